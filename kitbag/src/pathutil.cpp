#include "kitbag/pathutil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/version.h"

namespace {

const char* const kSourceExtensions[] = {"c", "asm", "app", "mac", "cpp", "cxx", "src", "cl", "mpp", "eas", "cc"};

bool IsNameByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || c == '_');
}

bool IsSourceExtension(const std::string& extWithDot) {
  if (extWithDot.empty() || extWithDot[0] != '.') return false;
  for (const char* e : kSourceExtensions)
    if (_stricmp(extWithDot.c_str() + 1, e) == 0) return true;
  return false;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Non-empty components of a folder text.
std::vector<std::string> Components(const std::string& folder) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < folder.size()) {
    std::size_t j = i;
    while (j < folder.size() && !IsSeparator(folder[j])) j += std::max<std::size_t>(1, zw::CharLengthAt(folder, j));
    if (j > i) out.push_back(folder.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

// The file name of a path from its parts.  The lone "." extension that a
// long path's name without a dot splits with is not part of the name.
std::string FileNameOf(const kbg::PathParts& parts, const std::string& path) {
  if (parts.extension == "." && (path.empty() || path.back() != '.')) return parts.name;
  return parts.name + parts.extension;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The full path by text rules, for paths the system cannot complete.
std::string FullPathByText(const std::string& path) {
  kbg::PathParts parts = kbg::SplitParts(path);
  std::string drive = parts.drive;
  if (drive.empty()) {
    char cur[MAX_PATH * 4] = {};
    GetCurrentDirectoryA(sizeof cur, cur);
    drive = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(cur[0] ? cur[0] : 'c')))) + ":";
  }
  std::string base;
  if (path.find(":\\") != std::string::npos || path.find(":/") != std::string::npos ||
      (!path.empty() && IsSeparator(path[0]))) {
    base = drive + "\\";
  } else {
    base = zw::DriveCurrentDir(drive[0]);
    if (base.empty() || base.back() != '\\') base += '\\';
  }
  std::vector<std::string> out = Components(base.substr(drive.size()));
  std::vector<std::string> rest = Components(parts.folder);
  const std::string file = FileNameOf(parts, path);
  if (!file.empty()) rest.push_back(file);
  for (const std::string& c : rest) {
    if (c == ".") continue;
    if (c == "..") {
      // ".." with nothing before it leaves no path at all.
      if (out.empty()) return std::string();
      out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  std::string full = drive + "\\";
  for (std::size_t i = 0; i < out.size(); ++i) full += (i ? "\\" : "") + out[i];
  return full;
}

void ListFiles(const std::string& folder, const char* extension, CStringArray& out) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*.*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (name.empty() || name[0] == '.') continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      ListFiles(folder + name + "\\", extension, out);
      continue;
    }
    std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (_stricmp(ext.c_str(), extension) == 0) out.Add(CString(folder + name));
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

}  // namespace

BOOL CheckFullPathName(const char*) { return TRUE; }

BOOL CheckFileName(const char* path) {
  kbg::PathParts parts = kbg::SplitParts(path ? path : "");
  if (parts.name.empty() || parts.extension == ".") return FALSE;
  for (char c : parts.name)
    if (!IsNameByte(c)) return FALSE;
  return TRUE;
}

BOOL CheckProjectName(const char* name) {
  for (const char* p = name ? name : ""; *p; ++p)
    if (!IsNameByte(*p)) return FALSE;
  return TRUE;
}

BOOL CheckFileString(const char* text) {
  const std::string_view t(text ? text : "");
  for (std::size_t i = 0; i < t.size();) {
    std::size_t len = zw::CharLengthAt(t, i);
    if (len == 0) len = 1;
    if (len > 1 || std::strchr("\\/:;\"<>|", t[i]) != nullptr) return FALSE;
    i += len;
  }
  return TRUE;
}

BOOL IsFullPath(const char* path) { return path && std::strlen(path) > 3 && path[1] == ':' && path[2] == '\\'; }

BOOL IsNetworkPath(const char* path) { return path && std::strlen(path) > 2 && path[0] == '\\' && path[1] == '\\'; }

BOOL IsRootPath(const char* path) { return path && path[0] == '\\' && path[1] != '\0' && path[1] != '\\'; }

BOOL IsOnlyFileNamePath(const char* path) { return kbg::LastSeparator(path ? path : "", false) == std::string::npos; }

BOOL CompareFileNameAnsExt(const char* path1, const char* path2) {
  kbg::PathParts a = kbg::SplitParts(path1 ? path1 : "");
  kbg::PathParts b = kbg::SplitParts(path2 ? path2 : "");
  return _stricmp(a.name.c_str(), b.name.c_str()) == 0 && IsSourceExtension(a.extension) &&
         IsSourceExtension(b.extension);
}

BOOL SplitPath(const char* path, char** drive, char** folder, char** name, char** extension) {
  if (!drive || !folder || !name || !extension) return FALSE;
  char* d = static_cast<char*>(std::calloc(3, 1));
  char* f = static_cast<char*>(std::calloc(256, 1));
  char* n = static_cast<char*>(std::calloc(256, 1));
  char* e = static_cast<char*>(std::calloc(256, 1));
  if (!d || !f || !n || !e) {
    FreeSplitPath(d, f, n, e);
    return FALSE;
  }
  kbg::PathParts parts = kbg::SplitParts(path ? path : "");
  std::strncpy(d, parts.drive.c_str(), 2);
  std::strncpy(f, parts.folder.c_str(), 255);
  std::strncpy(n, parts.name.c_str(), 255);
  std::strncpy(e, parts.extension.c_str(), 255);
  *drive = d;
  *folder = f;
  *name = n;
  *extension = e;
  return TRUE;
}

BOOL FreeSplitPath(char* drive, char* folder, char* name, char* extension) {
  std::free(drive);
  std::free(folder);
  std::free(name);
  std::free(extension);
  return TRUE;
}

CString KbgGetFileName(const char* path) {
  std::string p = path ? path : "";
  std::size_t sep = kbg::LastSeparator(p, false);
  return CString(sep == std::string::npos ? p : p.substr(sep));
}

BOOL GetFileDirectory(const char* path, CString& folder) {
  std::string p = path ? path : "";
  std::size_t sep = kbg::LastSeparator(p, true);
  std::string f = sep == std::string::npos ? std::string() : p.substr(0, sep + 1);
  std::size_t colon = f.find(':');
  if (colon != std::string::npos) f.erase(0, colon + 1);
  folder = f;
  return TRUE;
}

BOOL ChangeExtend(const char* path, const char* extension, CString& out) {
  std::string p = path ? path : "";
  DWORD attributes = GetFileAttributesA(p.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  kbg::PathParts parts = kbg::SplitParts(p);
  out = parts.drive + parts.folder + parts.name + "." + (extension ? extension : "");
  return TRUE;
}

BOOL AppendLastSlash(CString& text) {
  if (!text.IsEmpty() && kbg::LastSeparator(text.str(), false) != text.str().size() - 1) text += '\\';
  return TRUE;
}

BOOL KbgGetFullPathName(const char* path, CString& out) {
  std::string p = path ? path : "";
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetFullPathNameA(p.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) break;
    if (n < buffer.size()) {
      out = CString(buffer.data(), static_cast<int>(n));
      return TRUE;
    }
    buffer.assign(n, '\0');
  }
  out = FullPathByText(p);
  return TRUE;
}

BOOL CreateLongPathName(const char* path, CString& out) {
  out.Empty();
  if (!path || !*path) return FALSE;
  std::vector<char> buffer(MAX_PATH);
  DWORD n;
  for (;;) {
    n = GetLongPathNameA(path, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return FALSE;
    if (n < buffer.size()) break;
    buffer.assign(n, '\0');
  }
  std::string longForm(buffer.data(), n);
  if (_stricmp(longForm.c_str(), path) == 0) return FALSE;
  out = longForm;
  return TRUE;
}

BOOL CreateShortCutPath(const char* base, const char* path, CString& out) {
  const std::string p = path ? path : "";
  kbg::PathParts b = kbg::SplitParts(base ? base : "");
  kbg::PathParts t = kbg::SplitParts(p);
  if (t.drive.empty() && t.folder.compare(0, 2, "\\\\") == 0) {
    out = p;
    return TRUE;
  }
  if (_stricmp(b.drive.c_str(), t.drive.c_str()) != 0) {
    out = p;
    return TRUE;
  }
  if (_stricmp(b.folder.c_str(), t.folder.c_str()) == 0) {
    out = CString(FileNameOf(t, p));
    return TRUE;
  }
  std::vector<std::string> bc = Components(b.folder), tc = Components(t.folder);
  std::size_t common = 0;
  while (common < bc.size() && common < tc.size() && _stricmp(bc[common].c_str(), tc[common].c_str()) == 0) ++common;
  if (common == 0) {
    out = p;
    return TRUE;
  }
  std::string rel;
  for (std::size_t i = common; i < bc.size(); ++i) rel += "..\\";
  for (std::size_t i = common; i < tc.size(); ++i) rel += tc[i] + "\\";
  out = CString(rel + FileNameOf(t, p));
  return TRUE;
}

BOOL CreateFolderAPI(const char* path) {
  const std::string p = path ? path : "";
  if (p.empty() || p == "\\" || Exists(p)) return TRUE;
  if (IsNetworkPath(p.c_str())) {
    // "\\server\share\a\b\file": \\server\share, \\server\share\a, ...
    std::size_t serverEnd = p.find('\\', 2);
    std::size_t last = kbg::LastSeparator(p, false);
    if (serverEnd == std::string::npos) return TRUE;
    for (std::size_t i = p.find('\\', serverEnd + 1); i != std::string::npos && i <= last; i = p.find('\\', i + 1))
      CreateDirectoryA(p.substr(0, i).c_str(), nullptr);
    return TRUE;
  }
  kbg::PathParts parts = kbg::SplitParts(p);
  std::string text = parts.folder;
  if (text.empty()) {
    if (!parts.extension.empty()) return TRUE;
    text = parts.name;
  }
  if (text.empty()) return TRUE;
  // A path without drive or leading separator stays relative.
  std::string made = parts.drive;
  if (!made.empty() || IsSeparator(text[0])) made += '\\';
  bool first = true;
  for (const std::string& c : Components(text)) {
    made += (first ? "" : "\\") + c;
    first = false;
    CreateDirectoryA(made.c_str(), nullptr);
  }
  return TRUE;
}

CString KbgGetTemporaryFile() {
  char folder[MAX_PATH * 4] = {};
  char name[MAX_PATH * 4] = {};
  if (GetTempPathA(sizeof folder, folder) == 0) return CString();
  if (GetTempFileNameA(folder, "std", 0, name) == 0) return CString();
  DeleteFileA(name);
  return name;
}

BOOL GetFiles(const char* folder, const char* extension, CStringArray& out) {
  out.RemoveAll();
  CString f = folder ? folder : "";
  AppendLastSlash(f);
  ListFiles(f.str(), extension ? extension : "", out);
  return TRUE;
}

BOOL GetFileInfo(const char* file, const CStringArray& keys, CStringArray& out) {
  out.RemoveAll();
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!file || !GetFileAttributesExA(file, GetFileExInfoStandard, &data)) return FALSE;
  FILETIME local;
  SYSTEMTIME st = {};
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &st);
  out.Add(CString(
      zw::Format("%04d/%02d/%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond)));
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(file, &handle);
  if (size == 0) return TRUE;
  std::vector<char> block(size);
  if (!GetFileVersionInfoA(file, handle, size, block.data())) return TRUE;
  static const char* const kBlocks[] = {"041104B0", "040904B0", "04090000"};
  for (INT_PTR k = 0; k < keys.GetSize(); ++k) {
    const std::string& key = keys[k].str();
    std::string text = " ";
    for (const char* b : kBlocks) {
      void* value = nullptr;
      UINT len = 0;
      std::string sub = std::string("\\StringFileInfo\\") + b + "\\" + key;
      if (VerQueryValueA(block.data(), sub.c_str(), &value, &len) && value) {
        text = static_cast<const char*>(value);
        break;
      }
    }
    out.Add(CString(text));
  }
  return TRUE;
}

namespace kbg {

std::string ExtensionOf(std::string_view path) {
  const std::string name = zw::FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string StemOf(std::string_view path) {
  std::string name = zw::FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace kbg
