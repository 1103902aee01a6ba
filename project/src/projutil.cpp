#include "projhub/projutil.h"

#include <cstring>
#include <set>

#include "win/error.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"

namespace projhub {

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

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

StringArray SplitNonEmpty(const std::string& text) {
  StringArray items;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find(';', i);
    if (j == std::string::npos) j = text.size();
    if (j > i) items.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return items;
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

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  std::size_t p = 0;
  while ((p = text.find(from, p)) != std::string::npos) {
    text.replace(p, from.size(), to);
    p += to.size();
  }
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

int GetFirstWord(const char* text, std::string& word) {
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

int FindListOption(const char* text) {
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

void ReadSourceList(const char* section, StringArray& list, const char* file) {
  int n = static_cast<int>(GetPrivateProfileIntA(section, "SOURCECOUNT", 0, file));
  for (int i = 0; i < n; ++i) {
    std::string entry;
    ReadProfileStringEx(section, ("Source" + std::to_string(i)).c_str(), entry, file);
    list.push_back(entry);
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
