#include "kitbag/cpufamily.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "internal.h"
#include "kitbag/convert.h"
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
KbgStringArray g_families;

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

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A folder entry in its long form without trailing "\".
std::string NormalisedFolder(std::string entry) {
  std::string longForm;
  if (CreateLongPathName(entry.c_str(), longForm)) entry = longForm;
  kbg::TrimTrailingBackslashes(entry);
  return entry;
}

int ProfileCount(const char* section, const char* key, const std::string& file) {
  int n = static_cast<int>(GetPrivateProfileIntA(section, key, 0, file.c_str()));
  return n < 0 ? 0 : n;
}

KbgStringArray EnumSubkeys(const std::string& key) {
  KbgStringArray names;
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
  m_arrEntries.clear();
  const char* file = m_strTemplatePath.c_str();
  m_strName = kbg::ReadIniString(m_strSection.c_str(), "Name", "", file);
  int n = ProfileCount(m_strSection.c_str(), "File", m_strTemplatePath);
  for (int i = 0; i < n; ++i) {
    std::string key = "File" + std::to_string(i);
    m_arrEntries.push_back(kbg::ReadIniString(m_strSection.c_str(), key.c_str(), "", file));
  }
  return TRUE;
}

BOOL CCpuSection::Save() {
  // Without a family the key would land directly below the builder key.
  if (m_strFamilyKey.empty() || m_strSectionKey.empty()) return TRUE;
  kbg::RegWriter key(kBuilder + "\\" + m_strFamilyKey + "\\" + m_strSectionKey);
  if (!key.ok()) return TRUE;
  key.SetString("name", m_strName);
  key.SetDword("file", static_cast<DWORD>(m_arrEntries.size()));
  for (std::size_t i = 0; i < m_arrEntries.size(); ++i) {
    std::string entry = m_arrEntries[i];
    kbg::TrimTrailingBackslashes(entry);
    key.SetString(("file" + std::to_string(i)).c_str(), entry);
  }
  return TRUE;
}

BOOL CCpuSection::Trim() {
  for (std::size_t i = m_arrEntries.size(); i > 1; --i)
    if (m_arrEntries[i - 1].empty()) m_arrEntries.erase(m_arrEntries.begin() + static_cast<std::ptrdiff_t>(i - 1));
  return TRUE;
}

CCpuSectionInReg::CCpuSectionInReg() = default;

CCpuSectionInReg::CCpuSectionInReg(int index, const char* familyKey, const char* sectionKey, const char* templatePath)
    : CCpuSection(sectionKey, templatePath) {
  m_nIndex = index;
  m_strFamilyKey = familyKey ? familyKey : "";
}

BOOL CCpuSectionInReg::Load() {
  m_arrEntries.clear();
  const std::string key = kBuilder + "\\" + m_strFamilyKey + "\\" + m_strSectionKey;
  if (m_strFamilyKey.empty() || !kbg::RegKeyExists(key)) return TRUE;
  m_strName.clear();
  kbg::RegReadString(key, "name", m_strName);
  DWORD n = 0;
  kbg::RegReadDword(key, "file", n);
  auto add = [this](const std::string& folder) {
    std::string entry = NormalisedFolder(folder);
    if (entry.empty() || SearchArrayByString(entry.c_str(), m_arrEntries) >= 0) return false;
    m_arrEntries.push_back(entry);
    return true;
  };
  for (DWORD i = 0; i < n; ++i) {
    std::string value;
    if (kbg::RegReadString(key, ("file" + std::to_string(i)).c_str(), value)) add(value);
  }
  // Folders that the environment names join the list.
  std::string variable;
  if (_stricmp(m_strSection.c_str(), "TMP") == 0)
    variable = "TMP";
  else if (_stricmp(m_strSection.c_str(), "QRHOMExx") == 0 || _stricmp(m_strSection.c_str(), "QRHOME") == 0)
    variable = m_strName;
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
  const char* file = m_strTemplatePath.c_str();
  m_strName = kbg::ReadIniString("SYSTEM", "Name", "", file);
  m_strFamilyKey = m_strName;
  m_strSectionList = kbg::ReadIniString("SYSTEM", "Directorys", "", file);
  KbgStringArray names;
  StringToArray(m_strSectionList.c_str(), names);
  for (const std::string& name : names) {
    auto section = std::make_unique<CCpuSection>(name.c_str(), file);
    section->m_strFamilyKey = m_strFamilyKey;
    m_sections.push_back(std::move(section));
    m_sections.back()->Load();
  }
  return TRUE;
}

BOOL CCpuFamily::Save() {
  if (m_strFamilyKey.empty()) return TRUE;
  {
    kbg::RegWriter key(kBuilder + "\\" + m_strFamilyKey + "\\SYSTEM");
    key.SetString("Directorys", m_strSectionList);
    key.SetString("name", m_strName);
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
  const std::string key = kBuilder + "\\" + m_strFamilyKey + "\\SYSTEM";
  if (m_strFamilyKey.empty() || !kbg::RegKeyExists(key)) return TRUE;
  m_strName.clear();
  m_strSectionList.clear();
  kbg::RegReadString(key, "name", m_strName);
  kbg::RegReadString(key, "Directorys", m_strSectionList);
  KbgStringArray names;
  StringToArray(m_strSectionList.c_str(), names);
  for (const std::string& name : names) {
    m_sections.push_back(std::make_unique<CCpuSectionInReg>(m_nIndex, m_strFamilyKey.c_str(), name.c_str(), nullptr));
    m_sections.back()->Load();
  }
  return TRUE;
}

// ---------------------------------------------------------------- functions

BOOL GetCPUInfoInRegister() {
  // The families already registered, then those of the template files.
  KbgStringArray list = EnumSubkeys(kBuilder);
  const std::string folder = TemplateFolderOfRefresh();
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "*.ini").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      CCpuFamily family((folder + fd.cFileName).c_str());
      family.Load();
      if (family.m_strName.empty() || SearchArrayByString(family.m_strName.c_str(), list) >= 0) continue;
      list.push_back(family.m_strName);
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

BOOL GetCPUNameInRegister(KbgStringArray& names) {
  KbgStringArray list;
  {
    std::lock_guard<std::mutex> lock(g_familyMutex);
    list = g_families;
  }
  for (const std::string& name : list)
    if (kbg::RegKeyExists(kBuilder + "\\" + name)) names.push_back(name);
  return TRUE;
}

BOOL GetCpuList(KbgStringArray& names, KbgStringArray& displayNames) {
  std::string folder;
  KbgGetFullPathName((KbgGetProgramFolder() + "..\\Config\\Builder\\Template\\").c_str(), folder);
  AppendLastSlash(folder);
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return TRUE;
  do {
    std::string entry = fd.cFileName;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.find('.') != std::string::npos) continue;
    std::string file = folder + entry + "\\" + entry + ".INI";
    if (!FileExists(file)) continue;
    displayNames.push_back(kbg::ReadIniString("SYSTEM", "DisplayName", "", file.c_str()));
    std::string name = kbg::ReadIniString("SYSTEM", "Name", "", file.c_str());
    CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
    names.push_back(name);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return TRUE;
}

BOOL GetCPUInfoFolder(KbgString& text) {
  text = RootFromFolder() + "Config\\Builder\\Template\\";
  return TRUE;
}

static std::string FamilyFolderFile(const char* family) {
  std::string f = WithoutSlashes(family);
  return RootFromFolder() + "Config\\Builder\\Template\\" + f + "\\" + f + ".INI";
}

BOOL GetCpuInfoString(const char* family, const char* section, const char* key, const char* defaultValue,
                      KbgString& text) {
  text = kbg::ReadIniString(section, key, defaultValue ? defaultValue : "", FamilyFolderFile(family).c_str());
  return TRUE;
}

BOOL GetCpuInfoDWORD(const char* family, const char* section, const char* key, DWORD defaultValue, DWORD* value) {
  if (!value) return FALSE;
  *value = GetPrivateProfileIntA(section, key, static_cast<INT>(defaultValue), FamilyFolderFile(family).c_str());
  return TRUE;
}

KbgString KbgGetDefaultConfigIniPath(const char* family) {
  return RootFromProgramPath() + "config\\builder\\template\\" + (family ? family : "") + ".ini";
}

KbgString KbgGetBuilderConfigPath() { return RootFromProgramPath() + "config\\builder\\builder.ini"; }

KbgString KbgGetLibraryNameByOption(const char* family, const char* option) {
  return kbg::ReadIniString("LibraryInfo", option, "", KbgGetDefaultConfigIniPath(family).c_str());
}

KbgString KbgGetConvertOptionByOption(const char* family, const char* option) {
  return kbg::ReadIniString("ConvertInfo", option, "", KbgGetDefaultConfigIniPath(family).c_str());
}

static std::string QuorTemplate() { return KbgGetProgramFolder() + "..\\config\\builder\\Template\\Quor.ini"; }

BOOL IsSupportQuor() { return FileExists(QuorTemplate()) ? TRUE : FALSE; }

BOOL IsSupportCPP() {
  char cc[20] = {};
  GetPrivateProfileStringA("TOOLS", "CC", "", cc, sizeof cc, QuorTemplate().c_str());
  return _stricmp(cc, "qrdriveQuorIP") == 0 || _stricmp(cc, "qrdriveQuorIP.exe") == 0;
}

BOOL GetProjectPathForLodra(KbgString& text) {
  text = KbgGetProgramFolder() + "Config\\Convert\\" + "project.zep";
  return TRUE;
}

BOOL GetLibraryPathForLodra(KbgString& text) {
  text = KbgGetProgramFolder() + "Config\\Convert\\" + "library.zep";
  return TRUE;
}
