#include "kitbag/cpufamily.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "internal.h"
#include "kitbag/convert.h"
#include "kitbag/indexedkeys.h"
#include "kitbag/pathutil.h"
#include "kitbag/program.h"
#include "regwrite.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"

namespace {

const std::string kBuilder = KBG_BUILDER_KEY;

// The process's family list, rebuilt by GetCPUInfoInRegister.
std::mutex g_familyMutex;
kbg::StrVec g_families;

std::string WithoutSlashes(const char* family) {
  std::string f = family ? family : "";
  f.erase(std::remove(f.begin(), f.end(), '/'), f.end());
  return f;
}

// The installation root with a trailing "\": the program's folder without
// its last four characters ("bin\").
std::string RootFromFolder() {
  std::string folder = KbgGetProgramFolder();
  return folder.size() > 4 ? folder.substr(0, folder.size() - 4) : folder;
}

// The program's full path without the length of "bin\zelt.exe".
std::string RootFromProgramPath() {
  std::string path = KbgGetProgramPath();
  return path.size() > 12 ? path.substr(0, path.size() - 12) : std::string();
}

// The template folder as the registry refresh finds it: the program's
// path cut before its last two "\".
std::string TemplateFolderOfRefresh() {
  std::string path = KbgGetProgramPath();
  std::size_t last = kbg::LastSeparator(path, false);
  std::size_t cut =
      last == std::string::npos || last == 0 ? std::string::npos : kbg::LastSeparator(path.substr(0, last), false);
  std::string root = cut == std::string::npos ? std::string() : path.substr(0, cut);
  return root + "\\Config\\Builder\\Template\\";
}

bool Contains(const kbg::StrVec& list, const char* name) {
  for (const std::string& item : list)
    if (_stricmp(item.c_str(), name) == 0) return true;
  return false;
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder entry in its long form without trailing "\".
std::string NormalisedFolder(std::string entry) {
  CString longForm;
  if (CreateLongPathName(entry.c_str(), longForm)) entry = longForm.str();
  kbg::TrimTrailingBackslashes(entry);
  return entry;
}

int ProfileCount(const char* section, const char* key, const std::string& file) {
  int n = static_cast<int>(GetPrivateProfileIntA(section, key, 0, file.c_str()));
  return n < 0 ? 0 : n;
}

// The indexes i below count for which the section holds a key named
// prefix + i (i written plainly), in order.
std::vector<int> IndexedKeys(const char* section, const char* prefix, int count, const std::string& file) {
  std::vector<int> found;
  for (long long i : kbg::IndexedNames(kbg::ProfileKeyNames(section, file), prefix, count))
    found.push_back(static_cast<int>(i));
  return found;
}

kbg::StrVec EnumSubkeys(const std::string& key) {
  kbg::StrVec names;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD size = sizeof name;
    if (RegEnumKeyExA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  RegCloseKey(h);
  return names;
}

}  // namespace

// ---------------------------------------------------------------- sections

CCpuSection::CCpuSection() = default;

CCpuSection::CCpuSection(const char* section, const char* templatePath)
    : m_strSection(section ? section : ""),
      m_strTemplatePath(templatePath ? templatePath : ""),
      m_strSectionKey(m_strSection) {}

CCpuSection::~CCpuSection() = default;

BOOL CCpuSection::Load() {
  m_arrEntries.RemoveAll();
  const char* file = m_strTemplatePath;
  m_strName = kbg::ReadIniString(m_strSection, "Name", "", file);
  int n = ProfileCount(m_strSection, "File", m_strTemplatePath.str());
  // Entries missing below the count are empty; a count beyond any sensible
  // list ends after the last entry present.  Every entry becomes a registry
  // value, and each registry write rewrites the whole registry file.
  const std::vector<int> present = IndexedKeys(m_strSection, "File", n, m_strTemplatePath.str());
  constexpr int kMostEntries = 1024;
  if (n > kMostEntries) n = present.empty() ? 0 : present.back() + 1;
  auto next = present.begin();
  for (int i = 0; i < n; ++i) {
    if (next == present.end() || *next != i) {
      m_arrEntries.Add(CString(""));
      continue;
    }
    ++next;
    std::string key = "File" + std::to_string(i);
    m_arrEntries.Add(CString(kbg::ReadIniString(m_strSection, key.c_str(), "", file)));
  }
  return TRUE;
}

BOOL CCpuSection::Save() {
  // Without a family the key would land directly below the builder key.
  if (m_strFamilyKey.IsEmpty() || m_strSectionKey.IsEmpty()) return TRUE;
  kbg::RegWriter key(kBuilder + "\\" + m_strFamilyKey.str() + "\\" + m_strSectionKey.str());
  if (!key.ok()) return TRUE;
  key.SetString("name", m_strName.str());
  key.SetDword("file", static_cast<DWORD>(m_arrEntries.GetSize()));
  for (INT_PTR i = 0; i < m_arrEntries.GetSize(); ++i) {
    std::string entry = m_arrEntries[i].str();
    kbg::TrimTrailingBackslashes(entry);
    key.SetString(("file" + std::to_string(i)).c_str(), entry);
  }
  return TRUE;
}

BOOL CCpuSection::Trim() {
  for (INT_PTR i = m_arrEntries.GetSize(); i > 1; --i)
    if (m_arrEntries[i - 1].IsEmpty()) m_arrEntries.RemoveAt(i - 1);
  return TRUE;
}

CCpuSectionInReg::CCpuSectionInReg() = default;

CCpuSectionInReg::CCpuSectionInReg(int index, const char* familyKey, const char* sectionKey, const char* templatePath)
    : CCpuSection(sectionKey, templatePath) {
  m_nIndex = index;
  m_strFamilyKey = familyKey ? familyKey : "";
}

BOOL CCpuSectionInReg::Load() {
  m_arrEntries.RemoveAll();
  const std::string key = kBuilder + "\\" + m_strFamilyKey.str() + "\\" + m_strSectionKey.str();
  if (m_strFamilyKey.IsEmpty() || !kbg::RegKeyExists(key)) return TRUE;
  std::string name;
  kbg::RegReadString(key, "name", name);
  m_strName = name;
  DWORD n = 0;
  kbg::RegReadDword(key, "file", n);
  auto add = [this](const std::string& folder) {
    std::string entry = NormalisedFolder(folder);
    if (entry.empty() || SearchArrayByString(entry.c_str(), m_arrEntries) >= 0) return false;
    m_arrEntries.Add(CString(entry));
    return true;
  };
  for (long long i : kbg::IndexedNames(kbg::RegValueNames(key), "file", n)) {
    std::string value;
    if (kbg::RegReadString(key, ("file" + std::to_string(i)).c_str(), value)) add(value);
  }
  // Folders that the environment names join the list.
  std::string variable;
  if (_stricmp(m_strSection, "TMP") == 0)
    variable = "TMP";
  else if (_stricmp(m_strSection, "QRHOMExx") == 0 || _stricmp(m_strSection, "QRHOME") == 0)
    variable = m_strName.str();
  if (!variable.empty() && add(kbg::EnvValue(variable.c_str()))) Save();
  return TRUE;
}

// ---------------------------------------------------------------- families

CCpuFamily::CCpuFamily() = default;

CCpuFamily::CCpuFamily(const char* path) {
  kbg::PathParts parts = kbg::SplitParts(path ? path : "");
  m_strTemplatePath = parts.drive + parts.folder + parts.name + ".ini";
}

CCpuFamily::~CCpuFamily() = default;

BOOL CCpuFamily::Load() {
  m_sections.clear();
  const char* file = m_strTemplatePath;
  m_strName = kbg::ReadIniString("SYSTEM", "Name", "", file);
  m_strFamilyKey = m_strName;
  m_strSectionList = kbg::ReadIniString("SYSTEM", "Directorys", "", file);
  CStringArray names;
  StringToArray(m_strSectionList, names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    auto section = std::make_unique<CCpuSection>(names[i], file);
    section->m_strFamilyKey = m_strFamilyKey;
    m_sections.push_back(std::move(section));
    m_sections.back()->Load();
  }
  return TRUE;
}

BOOL CCpuFamily::Save() {
  if (m_strFamilyKey.IsEmpty()) return TRUE;
  {
    kbg::RegWriter key(kBuilder + "\\" + m_strFamilyKey.str() + "\\SYSTEM");
    key.SetString("Directorys", m_strSectionList.str());
    key.SetString("name", m_strName.str());
  }
  for (auto& section : m_sections) section->Save();
  return TRUE;
}

BOOL CCpuFamily::Trim() {
  for (auto& section : m_sections) section->Trim();
  return TRUE;
}

CCpuFamilyInReg::CCpuFamilyInReg() = default;

CCpuFamilyInReg::CCpuFamilyInReg(int index, const char* familyKey) {
  m_nIndex = index;
  m_strFamilyKey = familyKey ? familyKey : "";
}

BOOL CCpuFamilyInReg::Load() {
  m_sections.clear();
  const std::string key = kBuilder + "\\" + m_strFamilyKey.str() + "\\SYSTEM";
  if (m_strFamilyKey.IsEmpty() || !kbg::RegKeyExists(key)) return TRUE;
  std::string name, list;
  kbg::RegReadString(key, "name", name);
  kbg::RegReadString(key, "Directorys", list);
  m_strName = name;
  m_strSectionList = list;
  CStringArray names;
  StringToArray(m_strSectionList, names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    m_sections.push_back(std::make_unique<CCpuSectionInReg>(m_nIndex, m_strFamilyKey, names[i], nullptr));
    m_sections.back()->Load();
  }
  return TRUE;
}

// ---------------------------------------------------------------- functions

BOOL GetCPUInfoInRegister() {
  // The families already registered, then those of the template files.
  kbg::StrVec list = EnumSubkeys(kBuilder);
  const std::string folder = TemplateFolderOfRefresh();
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "*.ini").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      CCpuFamily family((folder + fd.cFileName).c_str());
      family.Load();
      if (family.m_strName.IsEmpty() || Contains(list, family.m_strName)) continue;
      list.push_back(family.m_strName.str());
      family.Save();
    } while (FindNextFileA(find, &fd));
    FindClose(find);
  }
  // Every family through the registry, which merges the environment.
  for (const std::string& name : list) {
    if (!kbg::RegKeyExists(kBuilder + "\\" + name + "\\SYSTEM")) continue;
    CCpuFamilyInReg family(-1, name.c_str());
    family.Load();
    family.Save();
  }
  BOOL any = FALSE;
  for (const std::string& name : list)
    if (kbg::RegKeyExists(kBuilder + "\\" + name)) {
      any = TRUE;
      break;
    }
  std::lock_guard<std::mutex> lock(g_familyMutex);
  g_families = list;
  return any;
}

BOOL GetCPUNameInRegister(CStringArray& names) {
  kbg::StrVec list;
  {
    std::lock_guard<std::mutex> lock(g_familyMutex);
    list = g_families;
  }
  for (const std::string& name : list)
    if (kbg::RegKeyExists(kBuilder + "\\" + name)) names.Add(CString(name));
  return TRUE;
}

BOOL GetCpuList(CStringArray& names, CStringArray& displayNames) {
  CString full;
  KbgGetFullPathName((KbgGetProgramFolder() + "..\\Config\\Builder\\Template\\").c_str(), full);
  AppendLastSlash(full);
  const std::string folder = full.str();
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return TRUE;
  do {
    std::string entry = fd.cFileName;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.find('.') != std::string::npos) continue;
    std::string file = folder + entry + "\\" + entry + ".INI";
    if (!FileExists(file)) continue;
    displayNames.Add(CString(kbg::ReadIniString("SYSTEM", "DisplayName", "", file.c_str())));
    std::string name = kbg::ReadIniString("SYSTEM", "Name", "", file.c_str());
    CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
    names.Add(CString(name));
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return TRUE;
}

BOOL GetCPUInfoFolder(CString& text) {
  text = RootFromFolder() + "Config\\Builder\\Template\\";
  return TRUE;
}

static std::string FamilyFolderFile(const char* family) {
  std::string f = WithoutSlashes(family);
  return RootFromFolder() + "Config\\Builder\\Template\\" + f + "\\" + f + ".INI";
}

BOOL GetCpuInfoString(const char* family, const char* section, const char* key, const char* defaultValue,
                      CString& text) {
  text = kbg::ReadIniString(section, key, defaultValue ? defaultValue : "", FamilyFolderFile(family).c_str());
  return TRUE;
}

BOOL GetCpuInfoDWORD(const char* family, const char* section, const char* key, DWORD defaultValue, DWORD* value) {
  if (!value) return FALSE;
  *value = GetPrivateProfileIntA(section, key, static_cast<INT>(defaultValue), FamilyFolderFile(family).c_str());
  return TRUE;
}

CString KbgGetDefaultConfigIniPath(const char* family) {
  return CString(RootFromProgramPath() + "config\\builder\\template\\" + (family ? family : "") + ".ini");
}

CString KbgGetBuilderConfigPath() { return CString(RootFromProgramPath() + "config\\builder\\builder.ini"); }

CString KbgGetLibraryNameByOption(const char* family, const char* option) {
  return CString(kbg::ReadIniString("LibraryInfo", option, "", KbgGetDefaultConfigIniPath(family)));
}

CString KbgGetConvertOptionByOption(const char* family, const char* option) {
  return CString(kbg::ReadIniString("ConvertInfo", option, "", KbgGetDefaultConfigIniPath(family)));
}

static std::string QuorTemplate() { return KbgGetProgramFolder() + "..\\config\\builder\\Template\\Quor.ini"; }

BOOL IsSupportQuor() { return FileExists(QuorTemplate()) ? TRUE : FALSE; }

BOOL IsSupportCPP() {
  char cc[20] = {};
  GetPrivateProfileStringA("TOOLS", "CC", "", cc, sizeof cc, QuorTemplate().c_str());
  return _stricmp(cc, "qrdriveQuorIP") == 0 || _stricmp(cc, "qrdriveQuorIP.exe") == 0;
}

BOOL GetProjectPathForLodra(CString& text) {
  text = KbgGetProgramFolder() + "Config\\Convert\\" + "project.zep";
  return TRUE;
}

BOOL GetLibraryPathForLodra(CString& text) {
  text = KbgGetProgramFolder() + "Config\\Convert\\" + "library.zep";
  return TRUE;
}

namespace kbg {

std::vector<long long> IndexedNames(const std::vector<std::string>& names, const char* prefix, long long count) {
  const std::size_t plen = std::strlen(prefix);
  std::vector<long long> found;
  for (const std::string& k : names) {
    if (k.size() <= plen || k.size() > plen + 18 || _strnicmp(k.c_str(), prefix, plen) != 0) continue;
    const std::string digits = k.substr(plen);
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
      continue;
    const long long i = std::stoll(digits);
    if (i < count) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

std::vector<std::string> ProfileKeyNames(const char* section, const std::string& file) {
  std::vector<char> names(1 << 16);
  for (;;) {
    DWORD got =
        GetPrivateProfileStringA(section, nullptr, "", names.data(), static_cast<DWORD>(names.size()), file.c_str());
    if (got + 2 < names.size() || names.size() >= (1u << 24)) break;
    names.resize(names.size() * 2);
  }
  std::vector<std::string> keys;
  for (const char* k = names.data(); *k; k += std::strlen(k) + 1) keys.emplace_back(k);
  return keys;
}

std::vector<std::string> RegValueNames(const std::string& key) {
  std::vector<std::string> names;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[1024];
    DWORD size = sizeof name;
    LONG r = RegEnumValueA(h, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  RegCloseKey(h);
  return names;
}

}  // namespace kbg
