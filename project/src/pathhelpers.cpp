#include "projhub/pathhelpers.h"

#include <algorithm>

#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "kitbag/program.h"
#include "mfc/cstring.h"
#include "mfc/globals.h"
#include "projhub/prjsvcprofile.h"
#include "projinternal.h"
#include "res/res.h"
#include "win/file.h"
#include "win/module.h"

namespace projhub {

namespace {

HINSTANCE g_resourceModule;

// Selection sort by file-name part: the smallest (or largest) remaining
// element is swapped into each position.
void SortByFileName(StringArray& list, bool ascending) {
  if (list.size() < 2) return;
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    std::size_t pick = i;
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      int c = _stricmp(GetFileNamePart(list[j].c_str()).c_str(), GetFileNamePart(list[pick].c_str()).c_str());
      if (ascending ? c < 0 : c > 0) pick = j;
    }
    if (pick != i) std::swap(list[i], list[pick]);
  }
}

}  // namespace

int QuoteIfBlank(const char* path, std::string& out) {
  out = QuoteIfBlank(std::string(Str(path)));
  return 1;
}

int JoinQuotedPath(int quote, const char* drive, const char* folder, const char* name, const char* extension,
                   std::string& out) {
  std::string path = std::string(Str(drive)) + Str(folder) + Str(name) + "." + Str(extension);
  out = quote == 1 ? Quote(path) : path;
  return 1;
}

int MakeSiblingFileName(const char* path, const char* extension, std::string& out) {
  DWORD attributes = GetFileAttributesA(Str(path));
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  PathParts parts = SplitPathParts(Str(path));
  out = parts.drive + parts.dir + parts.fname + "." + Str(extension);
  return 1;
}

int MakeRelativePath(const char* base, const char* target, std::string& out) {
  CString text;
  CreateShortCutPath(Str(base), Str(target), text);
  out = text.str();
  return 1;
}

int MakeRelativePathDot(const char* base, const char* target, std::string& out) {
  MakeRelativePath(base, target, out);
  const bool hasDrive = out.size() >= 2 && out[1] == ':';
  const bool network = out.rfind("\\\\", 0) == 0;
  if (!hasDrive && !network && (out.empty() || out[0] != '.')) out = ".\\" + out;
  return 1;
}

std::string GetFileNamePart(const char* path) {
  std::string p = Str(path);
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < p.size();) {
    std::size_t len = zw::CharLengthAt(p, i);
    if (len == 0) len = 1;
    if (len == 1 && (p[i] == '\\' || p[i] == '/')) cut = i;
    i += len;
  }
  return cut == std::string::npos ? p : p.substr(cut + 1);
}

int SplitListBy(const char* text, StringArray& out, const char* delimiters) {
  out.clear();
  const std::string t = Str(text);
  const std::string d = Str(delimiters);
  int separators = 0;
  std::string piece;
  for (char c : t) {
    if (d.find(c) != std::string::npos) {
      ++separators;
      if (!piece.empty()) out.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) out.push_back(piece);
  return separators;
}

int StringToArray(const char* text, StringArray& out) { return SplitListBy(text, out, ";"); }

int SearchArrayByString(const char* text, const StringArray& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (SameNoCase(list[i], text)) return static_cast<int>(i);
  return -1;
}

int ArrayToString(std::string& text, const StringArray& list) {
  for (const std::string& item : list) text += item + ";";
  return 1;
}

void SortByFileNameAscending(StringArray& list) { SortByFileName(list, true); }
void SortByFileNameDescending(StringArray& list) { SortByFileName(list, false); }

int MakeAbsolutePath(const char* base, const char* path, std::string& out) {
  const std::string p = Str(path);
  PathParts b = SplitPathParts(Str(base));
  if (p.size() >= 2 && p[1] == ':') {
    out = p;
  } else if (p.empty() || p[0] != '\\') {
    out = FullPath(b.drive + b.dir + p);
  } else if (p.rfind("\\\\", 0) == 0) {
    out = p;
  } else {
    out = b.drive + p;
  }
  return 1;
}

int MakeAbsoluteList(const char* base, const StringArray& in, StringArray& out) {
  StringArray result;
  for (const std::string& item : in) {
    std::string path;
    MakeAbsolutePath(base, item.c_str(), path);
    result.push_back(path);
  }
  out = std::move(result);
  return 1;
}

int GetFileNameWithExt(const char* path, std::string& out) {
  PathParts parts = SplitPathParts(Str(path));
  out = parts.fname + parts.ext;
  return 1;
}

int GetFileTitle(const char* path, std::string& out) {
  out = SplitPathParts(Str(path)).fname;
  return 1;
}

int StripTrailingBackslash(const char* text, std::string& out) {
  out = DropBackslash(Str(text));
  return 1;
}

int VariantTOCString(const VARIANT& variant, std::string& out) {
  CString text;
  if (!::VariantTOCString(&variant, text)) return 0;
  out = text.str();
  return 1;
}

int SafeArrayToStringArray(VARIANT* variant, StringArray& out) {
  out.clear();
  CStringArray items;
  BOOL ok = FALSE;
  if (variant && (variant->vt & VT_ARRAY) && !(variant->vt & VT_BYREF)) {
    // An array passed by value stays the caller's: a copy is read.
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantCopy(&copy, variant))) return 0;
    ok = ::SafeArrayToStringArray(&copy, items);
    VariantClear(&copy);
  } else {
    ok = ::SafeArrayToStringArray(variant, items);
  }
  for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items.GetAt(i).str());
  return ok ? 1 : 0;
}

int StringArrayToSafeArray(VARIANT* variant, const StringArray& list) {
  CStringArray items;
  for (const std::string& item : list) items.Add(CString(item.c_str()));
  return ::StringArrayToSafeArray(variant, items) ? 1 : 0;
}

int GetConvertConfigFolder(std::string& out) {
  PathParts parts = SplitPathParts(KbgGetProgramPath());
  std::string folder = parts.dir;
  if (folder.size() > 4) folder.resize(folder.size() - 4);
  out = parts.drive + folder + "Config\\Builder\\Convert" + "\\";
  return 1;
}

int GetConvertProjectTemplate(std::string& out) {
  GetConvertConfigFolder(out);
  out += "project.zbp";
  return 1;
}

int GetConvertLibraryTemplate(std::string& out) {
  GetConvertConfigFolder(out);
  out += "library.zbp";
  return 1;
}

int GetDefaultFolderKeys(StringArray& keys, StringArray& values) {
  const CPrjSvcProFile& settings = PrjSvcProFile();
  for (int i = 0; i < settings.m_nDefaultFolderCount; ++i) {
    keys.push_back("PROJECTFOLDER" + std::to_string(i));
    values.push_back(i < static_cast<int>(settings.m_arrDefaultFolderNames.size()) ? settings.m_arrDefaultFolderNames[i]
                                                                                   : std::string());
    keys.push_back("FOLDERFILTER" + std::to_string(i));
    values.push_back(i < static_cast<int>(settings.m_arrDefaultFolderFilters.size())
                         ? settings.m_arrDefaultFolderFilters[i]
                         : std::string());
  }
  return 1;
}

int RelocateBuildFolderPath(const char* projectPath, std::string& path) {
  if (path.empty()) return 0;
  PathParts project = SplitPathParts(Str(projectPath));
  const std::string folder = project.fname + ".BLD";
  const std::string lowerPath = LowerText(path);
  std::size_t at = lowerPath.find(LowerText(folder));
  if (at == std::string::npos) return 1;
  std::size_t end = at + folder.size();
  if (end < path.size() && (path[end] == '\\' || path[end] == '/')) ++end;
  path = project.drive + project.dir + folder + "\\" + path.substr(end);
  return 1;
}

void SetResourceModule(HINSTANCE module) { g_resourceModule = module; }
HINSTANCE GetResourceModule() { return g_resourceModule ? g_resourceModule : AfxGetResourceHandle(); }

int LoadResourceText(UINT id, std::string& out) {
  out.clear();
  if (g_resourceModule) {
    zres::LoadText(g_resourceModule, id, out);
  } else {
    CString text;
    text.LoadString(id);
    out = text.str();
  }
  zw::SafeTruncate(out, 1023);
  return 1;
}

std::string LoadResourceText(UINT id) {
  std::string text;
  LoadResourceText(id, text);
  return text;
}

}  // namespace projhub
