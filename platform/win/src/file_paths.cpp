// The current folder, full, short and long names, SearchPath, drives.
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fileobj.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/threaddir.h"
#include "win/env.h"

using namespace zw::file;

namespace {

bool hasDrive(std::string_view p) {
  // The cast matters: isalpha is undefined for negative values, which a plain char above 127 can
  // have.
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

// Copies a result the way the path functions answer: the length without
// the NUL when it fits, else the size needed with the NUL.
DWORD answer(const std::string& s, DWORD length, LPSTR buffer, LPSTR* filePart = nullptr) {
  // An equal length is too small, as the NUL needs room: "C:\a" has 4 characters, so a length of 4
  // answers 5. Nothing is written then, neither buffer nor filePart.
  if (!buffer || length <= s.size()) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  if (filePart) {
    // For "C:\a\b.txt" filePart points into the buffer at "b.txt"; for a result that ends in a
    // separator it is null.
    std::size_t slash = s.find_last_of("\\/");
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    *filePart = start < s.size() ? buffer + start : nullptr;
  }
  return static_cast<DWORD>(s.size());
}

// Full Windows path, also for drives that are not mapped (pure text).
std::string fullPath(const std::string& name) {
  if (name.size() >= 2 && name[0] == '\\' && name[1] == '\\') return name;  // UNC stays as given
  std::string full = zw::FullWindowsPath(name);
  // The text-only way below is taken just for names with a drive that FullWindowsPath gave no
  // answer for.
  if (!full.empty() || !hasDrive(name)) return full;
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  std::string_view rest = std::string_view(name).substr(2);
  std::vector<std::string> comps;
  auto fold = [&comps](std::string_view s) {
    std::size_t i = 0;
    while (i <= s.size()) {
      std::size_t j = i;
      while (j < s.size() && !isSep(s[j])) ++j;
      std::string_view c = s.substr(i, j - i);
      if (c == "..") {
        // At the root ".." has nothing to remove and is dropped, so "D:\..\x" becomes "D:\x".
        if (!comps.empty()) comps.pop_back();
      } else if (!c.empty() && c != ".") {
        comps.emplace_back(c);
      }
      i = j + 1;
    }
  };
  // Without a separator after the colon the name is relative to that drive's current folder: with
  // D:\a current, "d:x" becomes "D:\a\x", while "d:\x" becomes "D:\x".
  if (rest.empty() || !isSep(rest[0])) fold(std::string_view(zw::DriveCurrentDir(drive)).substr(2));
  fold(rest);
  std::string out = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < comps.size(); ++i) out += (i ? "\\" : "") + comps[i];
  // A trailing separator is kept, except for a bare root, which already ends in one.
  if (!comps.empty() && isSep(name.back())) out += '\\';
  return out;
}

std::string currentDir() { return zw::ToWindows(zw::CurrentDirectoryNative()); }

// The same name with every existing component in its case on disk.
bool diskCase(LPCSTR in, std::string& out) {
  std::string native;
  FileStat st;
  // Requires the whole name to exist; on failure out is left untouched.
  if (!StatName(in, native, st)) return false;
  std::string s(in);
  bool nativeForm = s[0] == '/';
  char sep = nativeForm ? '/' : '\\';
  std::size_t start = 0;
  if (hasDrive(s)) start = 2;
  std::string prefix = s.substr(0, start);
  while (start < s.size() && isSep(s[start])) prefix += sep, ++start;
  out = prefix;
  std::string walked = prefix;
  std::size_t i = start;
  bool first = true;
  while (i < s.size()) {
    std::size_t j = i;
    while (j < s.size() && !isSep(s[j])) ++j;
    std::string comp = s.substr(i, j - i);
    if (!comp.empty()) {
      walked += (first ? "" : std::string(1, sep)) + comp;
      // Dot components stay as written, because the lookup could put a real folder name in their
      // place.
      if (comp != "." && comp != "..") comp = BaseOf(zw::ToNative(walked));
      out += (first ? "" : std::string(1, sep)) + comp;
      first = false;
    }
    i = j + 1;
  }
  if (isSep(s.back()) && !out.empty() && out.back() != sep) out += sep;
  return true;
}

DWORD longName(LPCSTR in, LPSTR out, DWORD length) {
  if (!in) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string s;
  if (!diskCase(in, s)) return 0;
  return answer(s, length, out);
}

}  // namespace

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer) {
  std::string cur = currentDir();
  if (cur.empty()) {
    zw::SetLastErrorFromErrno();
    return 0;
  }
  return answer(cur, bufferLength, buffer);
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  std::string native;
  FileStat st;
  if (!StatName(path, native, st)) return FALSE;
  if (!IsDir(st)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // When the thread's own current folder takes the change, chdir is not called and the folder of
  // the whole process stays as it was.
  if (!zw::detail::SetThreadCurrentDirectoryNative(native) && ::chdir(native.c_str()) != 0) {
    SetErrorForName(native, errno);
    return FALSE;
  }
  std::string cur = currentDir();
  // Remembered for each drive, which is what fullPath uses for names such as "d:x". The folder is
  // read back first, so the stored form is the Windows one.
  if (hasDrive(cur)) zw::SetDriveCurrentDir(cur[0], cur);
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!*name) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string full = fullPath(name);
  if (full.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  return answer(full, bufferLength, buffer, filePart);
}

DWORD GetShortPathNameA(LPCSTR longPath, LPSTR shortPath, DWORD bufferLength) {
  // No separate short names are made: both directions give the name in its case on disk.
  return longName(longPath, shortPath, bufferLength);
}

DWORD GetLongPathNameA(LPCSTR shortPath, LPSTR longPath, DWORD bufferLength) {
  return longName(shortPath, longPath, bufferLength);
}

DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = fileName;
  std::string last = LastComponent(name);
  // The extension is added as given, and only if the last component has no dot: "tool" with ".exe"
  // becomes "tool.exe", "tool.v2" stays.
  if (extension && *extension && last.find('.') == std::string::npos) name += extension;

  std::vector<std::string> dirs;
  // A name with a folder or drive in it is tried alone, and the search list is ignored.
  bool hasDir = name.find_first_of("\\/") != std::string::npos || hasDrive(name);
  if (!hasDir) {
    auto split = [&dirs](const std::string& list, char sep) {
      std::size_t i = 0;
      while (i <= list.size()) {
        std::size_t j = list.find(sep, i);
        if (j == std::string::npos) j = list.size();
        // Empty entries, as from ";;", are skipped.
        if (j > i) dirs.push_back(list.substr(i, j - i));
        i = j + 1;
      }
    };
    if (path) {
      split(path, ';');
    } else {
      dirs.push_back(".");
      if (const std::optional<std::string> env = zw::GetEnvNative("PATH")) {
        std::string list = *env;
        // A single entry such as "C:\bin" has no semicolon, so a leading drive also marks the
        // Windows form; otherwise its colon would split it. "/usr/bin:/bin" is split at the colon.
        bool windowsForm = list.find(';') != std::string::npos || hasDrive(list);
        split(list, windowsForm ? ';' : ':');
      }
    }
  }
  auto candidate = [&name](const std::string& dir) {
    if (dir.empty()) return name;
    char sep = dir[0] == '/' ? '/' : '\\';
    return isSep(dir.back()) ? dir + name : dir + sep + name;
  };
  std::vector<std::string> tries;
  if (hasDir)
    tries.push_back(name);
  else
    for (const auto& d : dirs) tries.push_back(candidate(d));
  for (const auto& t : tries) {
    std::string native = zw::ToNative(t);
    FileStat st;
    // A folder of the wanted name does not end the search; the first match that is not a folder
    // wins.
    if (native.empty() || !StatPath(native, st) || IsDir(st)) continue;
    std::string full = fullPath(t);
    if (full.empty()) full = zw::ToWindows(native);
    return answer(full, bufferLength, buffer, filePart);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

UINT GetDriveTypeA(LPCSTR rootPath) {
  // A null root means the current folder's drive, taken from its first three characters, as "C:\".
  std::string root = rootPath ? rootPath : currentDir().substr(0, 3);
  if (root.size() >= 1 && root[0] == '/' && (root.size() == 1 || root == "//")) return DRIVE_FIXED;
  if (!hasDrive(root)) return DRIVE_NO_ROOT_DIR;
  std::string rest = root.substr(2);
  // Only the root itself is accepted: "C:" and "C:\" pass, "C:\dir" does not.
  if (!(rest.empty() || (rest.size() == 1 && isSep(rest[0])))) return DRIVE_NO_ROOT_DIR;
  return zw::DriveRoot(root[0]).empty() ? DRIVE_NO_ROOT_DIR : DRIVE_FIXED;
}

DWORD GetLogicalDrives() {
  // Bit 0 stands for A, so Z is bit 25. Z is reported without a lookup, and the loop stops before
  // it.
  DWORD mask = 1u << ('Z' - 'A');
  for (char d = 'A'; d < 'Z'; ++d)
    if (!zw::DriveRoot(d).empty()) mask |= 1u << (d - 'A');
  return mask;
}

BOOL GetDiskFreeSpaceExA(LPCSTR directory, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree) {
  std::string native;
  if (!ResolveName(directory ? directory : ".", native)) return FALSE;
  struct statvfs vfs;
  if (::statvfs(native.c_str(), &vfs) != 0) {
    SetErrorForName(native, errno);
    return FALSE;
  }
  // The block counts are in units of f_frsize; f_bsize serves only when that is zero.
  ULONGLONG unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out blocks reserved for the superuser, so this can be less than totalFree. The
  // cast makes the product 64-bit: 2,000,000 blocks of 4096 bytes would overflow 32 bits.
  if (freeToCaller) freeToCaller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * unit;
  if (total) total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * unit;
  if (totalFree) totalFree->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * unit;
  return TRUE;
}
