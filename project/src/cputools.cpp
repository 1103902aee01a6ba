/*
 * Answers, per CPU family, which tools it has and which include, library, program, temporary and
 * home folders belong to it. CCPUTools::Load fills a table of families, either with registered
 * ones or with one per template .ini file, and each query finds its family by name and passes the
 * question on. CCPUInfo takes its answers from the .ini file; CCPUInfoInReg takes its tools from
 * an .ini file but its folders from the registry. A family must be loaded before it is asked for a
 * home folder, because loading supplies the compiler name used to test candidates. The folder
 * lists are appended to, so one list can be built up from several calls.
 */
#include "projhub/cputools.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kitbag/convert.h"
#include "kitbag/cpufamily.h"
#include "kitbag/indexedkeys.h"
#include "kitbag/program.h"
#include "kitbag/settings.h"
#include "projinternal.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/profile.h"
#include "win/progfile.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

const std::string kBuilder = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder";

// A slash cannot stand in a file name, so family "A/B" has its settings in AB.ini. Registry paths
// use the name with its slash.
std::string WithoutSlashes(std::string family) {
  family.erase(std::remove(family.begin(), family.end(), '/'), family.end());
  return family;
}

std::string IniValue(const char* section, const char* key, const std::string& file) {
  CString value;
  GetProString(section, key, "", value, file.c_str());
  return value.str();
}

StringArray IniKeys(const char* section, const std::string& file) {
  CString text;
  // A null key asks for the names of all keys in the section, separated by NUL characters, hence
  // the split on '\0' below.
  GetProString(section, nullptr, "", text, file.c_str());
  const std::string& all = text.str();
  StringArray keys;
  for (std::string_view key : zw::SplitList(all, '\0'))
    if (!key.empty()) keys.emplace_back(key);
  return keys;
}

int IniCount(const char* section, const char* key, const std::string& file) {
  int n = static_cast<int>(GetPrivateProfileIntA(section, key, 0, file.c_str()));
  // A negative count is treated as 0, as is a missing one.
  return n < 0 ? 0 : n;
}

// The values of key0 up to key<n - 1> of a template section, n being the value of key itself.
StringArray NumberedValues(const char* section, const char* key, const std::string& file) {
  StringArray values;
  for (long long i : kbg::IndexedNames(IniKeys(section, file), key, IniCount(section, key, file)))
    values.push_back(IniValue(section, (std::string(key) + std::to_string(i)).c_str(), file));
  return values;
}

bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An open registry subkey of a family, closed on destruction.
class FamilyKey {
 public:
  // A failed open leaves the handle null, which ok() reports and the destructor relies on. The
  // readers do not test it, so callers check ok() first.
  FamilyKey(const std::string& family, const char* subkey) {
    path_ = kBuilder + "\\" + family + "\\" + subkey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~FamilyKey() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same handle a second time.
  FamilyKey(const FamilyKey&) = delete;
  FamilyKey& operator=(const FamilyKey&) = delete;
  bool ok() const { return key_ != nullptr; }

  // The first query gets type and size, the second the data. A missing value or one that is not a
  // string gives an empty string; variables in a REG_EXPAND_SZ value are not expanded.
  std::string String(const std::string& name) const {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      return std::string();
    // The registry may hold a string without its terminator, so one zero byte is added. "abc"
    // stored as 3 or as 4 bytes reads the same, since the return below stops at the first NUL.
    std::string data(size + 1, '\0');
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
      return std::string();
    return std::string(data.c_str());
  }
  // The values of name0 up to name<n - 1>, n being the value of name itself.
  StringArray Numbered(const char* name) const {
    StringArray values;
    // The names are listed through the path and the values read through the open handle, which is
    // why path_ is kept. A missing count or one that is not a REG_DWORD is 0.
    for (long long i : kbg::IndexedNames(kbg::RegValueNames(path_), name, Dword(name)))
      values.push_back(String(name + std::to_string(i)));
    return values;
  }
  DWORD Dword(const char* name) const {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      return 0;
    return value;
  }

 private:
  std::string path_;
  HKEY key_ = nullptr;
};

// Drops trailing backslashes, so that "C:\lib\" and "C:\lib" count as one folder when added to a
// list.
std::string TrimmedFolder(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

}  // namespace

// ---------------------------------------------------------------- CCPUInfo

CCPUInfo::CCPUInfo(const char* name, const char* templatePath)
    : m_name(name ? name : ""), m_templatePath(templatePath ? templatePath : "") {}

CCPUInfo::~CCPUInfo() = default;

// With CC=foo in the template, folder C:\K passes if C:\K\bin\foo.exe exists. Without a compiler
// name no folder passes, so Load has to come first.
bool CCPUInfo::HasCompiler(const std::string& folder) const {
  return !folder.empty() && !m_compiler.empty() && zw::ProgramFileExists(folder + "\\bin\\" + m_compiler + ".exe");
}

// Reads the TOOLS section into two parallel lists, a key and its value sharing one index;
// GetToolsText relies on that. The lists are cleared first so that loading again does not double
// them.
BOOL CCPUInfo::Load() {
  m_toolKeys.clear();
  m_toolValues.clear();
  m_compiler.clear();
  for (const std::string& key : IniKeys("TOOLS", m_templatePath)) {
    std::string value = IniValue("TOOLS", key.c_str(), m_templatePath);
    if (zw::EqualNoCase(key, "CC")) m_compiler = value;
    m_toolKeys.push_back(key);
    m_toolValues.push_back(value);
  }
  return TRUE;
}

BOOL CCPUInfo::ReadList(const char* section, const char* valueName, StringArray& list) {
  for (const std::string& entry : NumberedValues(section, valueName, m_templatePath))
    if (!entry.empty()) AddUnique(list, entry);
  return TRUE;
}

std::string CCPUInfo::FirstHomeWithCompiler(const char* section) const {
  for (const std::string& candidate : NumberedValues(section, "FILE", m_templatePath))
    if (HasCompiler(candidate)) return candidate;
  return std::string();
}

// Returns TRUE even when no candidate holds the compiler; the folder is then empty, and that is
// what callers must test.
BOOL CCPUInfo::FindHomeFolder(std::string& folder) {
  folder = FirstHomeWithCompiler("QRHOME");
  return TRUE;
}

BOOL CCPUInfo::GetSecondHome(std::string& name, std::string& folder) {
  name = IniValue("QRHOMExx", "NAME", m_templatePath);
  folder = FirstHomeWithCompiler("QRHOMExx");
  return TRUE;
}

// ---------------------------------------------------------------- CCPUInfoInReg

CCPUInfoInReg::CCPUInfoInReg(const char* name) : CCPUInfo(name, ""), m_familyKey(name ? name : "") {}

BOOL CCPUInfoInReg::Load() {
  CString folder;
  GetCPUInfoFolder(folder);
  // The path has to be set before the base Load, which reads the tools from it.
  m_templatePath = folder.str() + WithoutSlashes(m_name) + ".ini";
  CCPUInfo::Load();
  m_checkMap.clear();
  for (const std::string& key : IniKeys("CHECK", m_templatePath)) {
    std::string value = IniValue("CHECK", key.c_str(), m_templatePath);
    // Keys are stored in upper case because FindHomeFolder looks them up that way. If a key occurs
    // twice, emplace keeps the first.
    if (!value.empty()) m_checkMap.emplace(UpperText(key), value);
  }
  return TRUE;
}

BOOL CCPUInfoInReg::ReadList(const char* section, const char* valueName, StringArray& list) {
  FamilyKey key(m_familyKey, section);
  // A family without this key is not an error: the list stays as it was.
  if (!key.ok()) return TRUE;
  for (const std::string& value : key.Numbered(valueName)) {
    std::string entry = TrimmedFolder(value);
    if (!entry.empty()) AddUnique(list, entry);
  }
  return TRUE;
}

// Takes the first candidate that holds the compiler or, failing that, the file the CHECK section
// gives for the home's NAME. With NAME=foo, FOO=\bin\x.exe and candidate C:\K, the file tested is
// C:\K\bin\x.exe. The two are joined as they are, so the CHECK value must begin with its own
// backslash.
BOOL CCPUInfoInReg::FindHomeFolder(std::string& folder) {
  folder.clear();
  FamilyKey key(m_familyKey, "QRHOME");
  if (!key.ok()) return TRUE;
  const std::string name = key.String("NAME");
  auto check = m_checkMap.find(UpperText(name));
  for (const std::string& candidate : key.Numbered("FILE")) {
    if (HasCompiler(candidate) ||
        (check != m_checkMap.end() && !candidate.empty() && PathExists(candidate + check->second))) {
      folder = candidate;
      break;
    }
  }
  return TRUE;
}

BOOL CCPUInfoInReg::GetSecondHome(std::string& name, std::string& folder) {
  name.clear();
  folder.clear();
  FamilyKey key(m_familyKey, "QRHOMExx");
  if (!key.ok()) return TRUE;
  name = key.String("NAME");
  // Only the first folder is read, and it is not tested for a compiler as the template version
  // does.
  folder = key.String("FILE0");
  return TRUE;
}

// ---------------------------------------------------------------- CCPUTools

CCPUTools::CCPUTools() = default;
CCPUTools::~CCPUTools() { DeleteAll(); }

BOOL CCPUTools::Load() {
  // Destroys the earlier entries, so pointers obtained from FindFamily are invalid after a reload.
  DeleteAll();
  if (GetCPUInfoInRegister()) {
    CStringArray registered;
    GetCPUNameInRegister(registered);
    for (INT_PTR i = 0; i < registered.GetSize(); ++i) {
      const std::string& name = registered[i].str();
      // A registered family without its .ini file is left out of the table.
      if (!PathExists(KbgGetDefaultConfigIniPath(WithoutSlashes(name).c_str()).str())) continue;
      m_families.push_back(std::make_unique<CCPUInfoInReg>(name.c_str()));
      m_families.back()->Load();
    }
    // The template files are not tried after this, even if no registered family was kept.
    return TRUE;
  }
  // No family registered: the template files beside the installation.
  std::string path = KbgGetProgramPath();
  path = LowerAscii(path);
  for (int cut = 0; cut < 2; ++cut) {
    std::size_t sep = path.rfind('\\');
    // Each pass drops the last part: c:\a\bin\p.exe becomes c:\a\bin, then c:\a. A path with no
    // backslash left becomes empty.
    path.erase(sep == std::string::npos ? 0 : sep);
  }
  m_templateFolder = path + "\\Config\\Builder\\Template\\";
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((m_templateFolder + "*.ini").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return TRUE;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string file = fd.cFileName;
    std::size_t dot = file.rfind('.');
    // The family is named after the file up to its last dot, so AB.ini gives "AB".
    m_families.push_back(std::make_unique<CCPUInfo>(file.substr(0, dot).c_str(), (m_templateFolder + file).c_str()));
    m_families.back()->Load();
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return TRUE;
}

// Ignores case and treats null as an empty name. The table still owns the result; null means the
// family is unknown.
CCPUInfo* CCPUTools::FindFamily(const char* family) const {
  for (const auto& info : m_families)
    if (zw::EqualNoCase(info->GetName(), family ? family : "")) return info.get();
  return nullptr;
}

// Gives one key=value line per tool and an empty line to end the block, such as
// "CC=foo\nLD=bar\n\n". For an unknown family the text is left as it was.
BOOL CCPUTools::GetToolsText(const char* family, std::string& text) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  text.clear();
  for (std::size_t i = 0; i < info->GetToolKeys().size(); ++i)
    text += info->GetToolKeys()[i] + "=" + info->GetToolValues()[i] + "\n";
  text += "\n";
  return TRUE;
}

// The order is the family's own INC folders, then the second home's include folder, then the
// home's. The second home's name is not needed here.
BOOL CCPUTools::GetIncludeFolders(const char* family, StringArray& list) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  info->ReadList("INC", "FILE", list);
  std::string name, second, home;
  info->GetSecondHome(name, second);
  if (!second.empty()) AddUnique(list, second + "\\include");
  info->FindHomeFolder(home);
  if (!home.empty()) AddUnique(list, home + "\\include");
  return TRUE;
}

// ReadList returns TRUE in both classes, so FALSE here means that the family is unknown.
BOOL CCPUTools::AppendList(const char* family, const char* section, StringArray& list) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  return info->ReadList(section, "FILE", list);
}

BOOL CCPUTools::GetLibraryFolders(const char* family, StringArray& list) const {
  return AppendList(family, "LIB", list);
}

BOOL CCPUTools::GetExecFolders(const char* family, StringArray& list) const { return AppendList(family, "EXE", list); }

BOOL CCPUTools::GetTempFolders(const char* family, StringArray& list) const { return AppendList(family, "TMP", list); }

BOOL CCPUTools::AppendHomeFolder(const char* family, StringArray& list) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  std::string home;
  info->FindHomeFolder(home);
  if (!home.empty()) AddUnique(list, home);
  return TRUE;
}

BOOL CCPUTools::AppendSecondHome(const char* family, std::string& name, StringArray& list) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  std::string folder;
  // The name is passed back even when there is no folder to add.
  info->GetSecondHome(name, folder);
  if (!folder.empty()) AddUnique(list, folder);
  return TRUE;
}

BOOL CCPUTools::GetToolHome(const char* family, std::string& folder) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  return info->FindHomeFolder(folder);
}

BOOL CCPUTools::GetSecondHome(const char* family, std::string& name, std::string& folder) const {
  CCPUInfo* info = FindFamily(family);
  if (!info) return FALSE;
  return info->GetSecondHome(name, folder);
}

void CCPUTools::DeleteAll() { m_families.clear(); }

// One table shared by all callers, built on the first call. It starts empty and finds no family
// until Load has run.
CCPUTools& CPUTools() {
  static CCPUTools table;
  return table;
}

}  // namespace projhub
