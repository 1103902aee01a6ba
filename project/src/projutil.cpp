#include "projhub/projutil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "kitbag/cpufamily.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/progfile.h"
#include "win/registry.h"
#include "win/text.h"

namespace projhub {

namespace {

// FindOptionToken from a position; the text before it holds no open quote.
int TokenFrom(const std::string& s, const std::string& token, std::size_t start) {
  bool quoted = false;
  for (std::size_t p = start; p < s.size(); ++p) {
    if (s[p] == '"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && s.compare(p, token.size(), token) == 0) return static_cast<int>(p);
  }
  return -1;
}

bool StartsWithAny(const std::string& s, std::size_t p, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes)
    if (s.compare(p, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

// The first "-o"/"-l" style option at a word start that is none of the
// look-alikes.
int FindOptionStart(const std::string& s, const char* option, std::initializer_list<const char*> lookAlikes) {
  std::size_t from = 0;
  for (;;) {
    int p = TokenFrom(s, option, from);
    if (p < 0) return -1;
    std::size_t u = static_cast<std::size_t>(p);
    if (!StartsWithAny(s, u, lookAlikes) && (u == 0 || IsBlankOrTab(s[u - 1]))) return p;
    from = u + 2;
  }
}

struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return _stricmp(a.c_str(), b.c_str()) < 0; }
};

void WalkFolders(const std::string& section, StringArray& list, const char* file,
                 std::set<std::string, NoCaseLess>& walked) {
  if (!walked.insert(section).second) return;
  ReadSourceList(section.c_str(), list, file);
  std::string folders;
  ReadProfileStringEx(section.c_str(), "Folder", folders, file);
  for (const std::string& sub : SplitNonEmpty(folders)) WalkFolders(sub, list, file, walked);
}

}  // namespace

BOOL ClearReadOnly(const char* path) {
  DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY))
    return FALSE;
  return TRUE;
}

BOOL IsReadOnlyFile(const char* path) {
  DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

int FindOptionToken(const char* text, const char* token) { return TokenFrom(text ? text : "", token ? token : "", 0); }

int ReadFirstWord(const char* text, std::string& word) {
  const std::string s = text ? text : "";
  std::size_t i = 0;
  while (i < s.size() && (IsBlankOrTab(s[i]) || s[i] == '\r' || s[i] == '\n')) ++i;
  word.clear();
  bool quoted = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '"') {
      quoted = !quoted;
      continue;
    }
    if (s[i] == ' ' && !quoted) break;
    word += s[i];
  }
  return static_cast<int>(i);
}

BOOL CutOption(const char* text, const char* token, std::string& out) {
  const std::string s = text ? text : "";
  const std::string t = token ? token : "";
  int p = TokenFrom(s, t, 0);
  if (p < 0) return FALSE;
  std::size_t i = static_cast<std::size_t>(p) + t.size();
  while (i < s.size() && s[i] != ' ') {
    if (s[i] == '"') {
      std::size_t close = s.find('"', i + 1);
      i = close == std::string::npos ? s.size() : close + 1;
    } else {
      ++i;
    }
  }
  out = s.substr(0, static_cast<std::size_t>(p)) + s.substr(i);
  return TRUE;
}

int FindOptionWord(const char* text, const char* word) {
  const std::string s = text ? text : "";
  const std::string w = word ? word : "";
  std::size_t from = 0;
  for (;;) {
    int p = TokenFrom(s, w, from);
    if (p < 0) return -1;
    std::size_t u = static_cast<std::size_t>(p), end = u + w.size();
    bool after = end >= s.size() || IsBlankOrTab(s[end]);
    bool before = u == 0 || IsBlankOrTab(s[u - 1]);
    if (after && before) return p;
    from = end > u ? end : u + 1;
  }
}

int FindOutputOption(const char* text) { return FindOptionStart(text ? text : "", "-o", {"-opndtrk"}); }

int FindListingOption(const char* text) {
  return FindOptionStart(text ? text : "", "-l", {"-licm", "-lvcm", "-loop_unroll", "-loop_rotation"});
}

DWORD ReadProfileString(const char* section, const char* key, const char* defaultValue, std::string& value,
                        const char* file) {
  std::vector<char> buffer(32768);
  DWORD n =
      GetPrivateProfileStringA(section, key, defaultValue, buffer.data(), static_cast<DWORD>(buffer.size()), file);
  value.assign(buffer.data(), n);
  return n;
}

DWORD ReadProfileStringEx(const char* section, const char* key, std::string& value, const char* file) {
  const bool allKeys = key && std::strcmp(key, ".~ALL") == 0;
  std::vector<char> buffer(1024);
  DWORD n;
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    n = GetPrivateProfileStringA(section, allKeys ? nullptr : key, "", buffer.data(), size, file);
    // A cut value answers size-1, a cut list of names size-2.
    if (n + 1 == size || (allKeys && n + 2 == size)) {
      buffer.assign(buffer.size() * 2, '\0');
      continue;
    }
    break;
  }
  value.assign(buffer.data(), n);
  if (allKeys)
    for (char& c : value)
      if (c == '\0') c = ';';
  return n;
}

DWORD ReadMacroString(const char* configuration, const char* key, std::string& value, const char* file) {
  const std::string section = std::string("PROJECT!MACRO!") + (configuration ? configuration : "");
  return ReadProfileStringEx(section.c_str(), key, value, file);
}

StringArray ReadKeyNames(const char* section, const char* file) {
  std::string names;
  ReadProfileStringEx(section, ".~ALL", names, file);
  StringArray keys;
  std::size_t start = 0;
  for (std::size_t semi; (semi = names.find(';', start)) != std::string::npos; start = semi + 1)
    keys.push_back(names.substr(start, semi - start));
  return keys;
}

std::vector<long> PresentIndexes(const StringArray& keys, const char* prefix, long count) {
  const std::size_t length = std::strlen(prefix ? prefix : "");
  std::vector<long> indexes;
  for (const std::string& key : keys) {
    if (key.size() <= length || _strnicmp(key.c_str(), prefix, length) != 0) continue;
    const std::string digits = key.substr(length);
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long n = std::strtol(digits.c_str(), nullptr, 10);
    if (n < count && std::to_string(n) == digits) indexes.push_back(n);
  }
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

void ReadCountedList(const char* section, const char* countKey, const char* itemKey, const char* file,
                     StringArray& list) {
  list.clear();
  std::string count;
  ReadProfileStringEx(section, countKey, count, file);
  const long n = std::strtol(count.c_str(), nullptr, 10);
  if (n <= 0) return;
  const std::string base = std::string(itemKey) + "-";
  for (long i : PresentIndexes(ReadKeyNames(section, file), base.c_str(), n)) {
    std::string value;
    ReadProfileStringEx(section, (base + std::to_string(i)).c_str(), value, file);
    if (!value.empty()) list.push_back(value);
  }
}

void ReadSourceList(const char* section, StringArray& list, const char* file) {
  const long n = static_cast<int>(GetPrivateProfileIntA(section, "SOURCECOUNT", 0, file));
  for (long i : PresentIndexes(ReadKeyNames(section, file), "Source", n)) {
    list.emplace_back();
    ReadProfileStringEx(section, ("Source" + std::to_string(i)).c_str(), list.back(), file);
  }
}

void ReadFolderList(const char* section, StringArray& list, const char* file) {
  std::set<std::string, NoCaseLess> walked;
  WalkFolders(section ? section : "", list, file, walked);
}

void ExpandMacros(std::string& text, const StringArray& names, const StringArray& values) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text.find('$') == std::string::npos) return;
    ReplaceAll(text, "$(" + names[i] + ")", i < values.size() ? values[i] : std::string());
  }
}

void ExpandMacroLists(StringArray& list, const StringArray& names, const StringArray& values) {
  for (std::string& entry : list)
    if (entry.find('$') != std::string::npos) ExpandMacros(entry, names, values);
}

void ReadMacroFile(const char* text, StringArray& names, StringArray& values) {
  names.clear();
  values.clear();
  std::string t = text ? text : "";
  // A line end is a separator, CR LF as well as LF.
  ReplaceAll(t, "\r\n", ";");
  ReplaceAll(t, "\n", ";");
  for (const std::string& item : SplitNonEmpty(t)) {
    std::size_t eq = item.find('=');
    if (eq == std::string::npos) {
      names.emplace_back();
      values.push_back(item);
    } else {
      names.push_back(item.substr(0, eq));
      values.push_back(item.substr(eq + 1));
    }
  }
}

int RemoveOptionWord(std::string& text, const char* word) {
  const std::string w = word ? word : "";
  int p = FindOptionWord(text.c_str(), w.c_str());
  if (p < 0 || w.empty()) return -1;
  text.erase(static_cast<std::size_t>(p), w.size());
  return 1;
}

void CollectOptionValues(const char* text, StringArray& list, const char* option) {
  const std::string s = text ? text : "";
  const std::string o = option ? option : "";
  if (o.empty()) return;
  std::size_t from = 0;
  for (;;) {
    int p = TokenFrom(s, o, from);
    if (p < 0) return;
    std::size_t rest = static_cast<std::size_t>(p) + o.size();
    std::string value;
    int used = ReadFirstWord(s.c_str() + rest, value);
    if (!value.empty() && value.back() == '\\') value.pop_back();
    list.push_back(value);
    // Go on after the value; its quotes are balanced, so the walk outside
    // quotes stays in step.
    from = rest + static_cast<std::size_t>(used);
    if (from <= static_cast<std::size_t>(p)) from = static_cast<std::size_t>(p) + 1;
  }
}

namespace {

int FindFilter(const std::string& section, const std::string& extension, std::string& found, const char* file,
               std::set<std::string, NoCaseLess>& walked) {
  if (!walked.insert(section).second) return 1;
  std::string filter;
  ReadProfileStringEx(section.c_str(), "FILTER", filter, file);
  for (const std::string& e : SplitNonEmpty(filter))
    if (_stricmp(e.c_str(), extension.c_str()) == 0) {
      found = section;
      return 0;
    }
  std::string folders;
  ReadProfileStringEx(section.c_str(), "Folder", folders, file);
  for (const std::string& sub : SplitNonEmpty(folders))
    if (FindFilter(sub, extension, found, file, walked) == 0) return 0;
  return 1;
}

// The local time of a UTC file time in `format` (year, month, day, hour,
// minute, second and the 100 ns units within the second); none (null) or
// one that cannot be converted gives 0 and -1.
std::string FormatLocalFileTime(const FILETIME* time, const char* format) {
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1, fraction = 0;
  const FILETIME utc = time ? *time : FILETIME{};
  FILETIME local{};
  SYSTEMTIME st{};
  if (time && FileTimeToLocalFileTime(&utc, &local) && FileTimeToSystemTime(&local, &st) && st.wYear <= 9999) {
    year = st.wYear;
    month = st.wMonth;
    day = st.wDay;
    hour = st.wHour;
    minute = st.wMinute;
    second = st.wSecond;
    fraction = static_cast<int>(((static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime) % 10000000);
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, year, month, day, hour, minute, second, fraction);
  return buffer;
}

std::string FormatLocalTime(long long time, const char* format) {
  // Checked before the time is scaled: a multiply out of range would overflow.
  if (time < -11644473600LL || time >= 253402300800LL) return FormatLocalFileTime(nullptr, format);
  const FILETIME utc = zw::FileTimeFromUnixMs(time * 1000);
  return FormatLocalFileTime(&utc, format);
}

}  // namespace

int FindFolderByFilter(const char* section, const char* extension, std::string& found, const char* file) {
  std::set<std::string, NoCaseLess> walked;
  return FindFilter(section ? section : "", extension ? extension : "", found, file, walked);
}

BOOL WriteProfileStringEx(const char* section, const char* key, const char* value, const char* file) {
  ClearReadOnly(file);
  BOOL ok = WritePrivateProfileStringA(section, key, value, file);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
  return ok;
}

void WriteFolderFilter(const char* value, const char* file, const char* section) {
  WritePrivateProfileStringA(section, "FILTER", value, file);
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

void AddUnique(StringArray& list, const std::string& text) {
  for (const std::string& entry : list)
    if (_stricmp(entry.c_str(), text.c_str()) == 0) return;
  list.push_back(text);
}

void AddUniqueList(StringArray& list, const StringArray& other) {
  for (const std::string& entry : other) AddUnique(list, entry);
}

std::string FormatTimeStamp(long long time) { return FormatLocalTime(time, "%04d-%02d-%02d %02d:%02d:%02d"); }

std::string FormatTimeStampCompact(long long time) { return FormatLocalTime(time, "%04d%02d%02d%02d%02d%02d"); }

std::string FormatTimeStampPrecise(const FILETIME& time) {
  return FormatLocalFileTime(&time, "%04d-%02d-%02d %02d:%02d:%02d.%07d");
}

BOOL IsFileInProject(const char* path, const char* projectKey) {
  const COneProjectData* project = FindProjectByKey(projectKey);
  if (!project) return FALSE;
  std::string p = path ? path : "";
  std::size_t sep = p.find_last_of("\\/:");
  const std::string name = sep == std::string::npos ? p : p.substr(sep + 1);
  for (const auto& source : project->m_sources)
    if (_stricmp(source->m_nameWithExt.c_str(), name.c_str()) == 0) return TRUE;
  return FALSE;
}

namespace {

// The template file of the project's CPU family: the tool table's, else
// the one beside the installation.
std::string FamilyTemplate(const COneProjectData& project) {
  if (const CCPUInfo* info = CPUTools().FindFamily(project.m_cpuFamily.c_str()))
    if (!info->GetTemplatePath().empty()) return info->GetTemplatePath();
  std::string family = project.m_cpuFamily;
  family.erase(std::remove(family.begin(), family.end(), '/'), family.end());
  return static_cast<const char*>(KbgGetDefaultConfigIniPath(family.c_str()));
}

std::string WithoutTrailingBackslash(std::string s) {
  if (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// The first folder of the section's FILE list that holds the compiler.
std::string FindCompilerHome(const std::string& file, const char* section) {
  std::string compiler;
  ReadProfileStringEx("TOOLS", "CC", compiler, file.c_str());
  const int count = static_cast<int>(GetPrivateProfileIntA(section, "FILE", 0, file.c_str()));
  for (int i = 0; i < count; ++i) {
    std::string folder;
    ReadProfileStringEx(section, ("FILE" + std::to_string(i)).c_str(), folder, file.c_str());
    if (!folder.empty() && !compiler.empty() && zw::ProgramFileExists(folder + "\\bin\\" + compiler + ".exe"))
      return folder;
  }
  return std::string();
}

}  // namespace

int GetProjectToolHome(const char* projectKey, std::string& folder) {
  if (const COneProjectData* project = FindProjectByKey(projectKey))
    folder = WithoutTrailingBackslash(FindCompilerHome(FamilyTemplate(*project), "QRHOME"));
  return 1;
}

int GetFamilyHomeVariable(const char* projectKey, std::string& name) {
  if (const COneProjectData* project = FindProjectByKey(projectKey)) {
    ReadProfileStringEx("QRHOMExx", "NAME", name, FamilyTemplate(*project).c_str());
    name = WithoutTrailingBackslash(name);
  }
  return 1;
}

int GetProjectFamilyHome(const char* projectKey, std::string& folder) {
  if (const COneProjectData* project = FindProjectByKey(projectKey))
    folder = WithoutTrailingBackslash(FindCompilerHome(FamilyTemplate(*project), "QRHOMExx"));
  return 1;
}

BOOL GetBuilderRegValue(const char* name, DWORD* value, DWORD defaultValue) {
  if (value) *value = defaultValue;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return FALSE;
  DWORD data = 0, size = sizeof data, type = 0;
  bool ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
            type == REG_DWORD;
  RegCloseKey(key);
  if (ok && value) *value = data;
  return ok ? TRUE : FALSE;
}

}  // namespace projhub
