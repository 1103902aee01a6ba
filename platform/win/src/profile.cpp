// The profile functions (rules in win/profile.h).
#include "win/profile.h"

#include <sys/stat.h>

#include <cstring>

#include "profile_file.h"
#include "registry_util.h"
#include "win/error.h"
#include "win/pathmap.h"
#include "win/registry.h"

namespace {
// A name without a folder lives in the Windows folder.
bool bareName(std::string_view f) {
  return f.find_first_of("\\/") == std::string_view::npos && !(f.size() >= 2 && f[1] == ':');
}
}  // namespace

namespace zw {

std::string ProfileWindowsFolder() {
  std::string reg = RegistryFile();
  std::size_t slash = reg.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "" : reg.substr(0, slash);
  return dir + "/Windows";
}

std::string ProfileNativePath(const char* file) {
  std::string_view f = file ? file : "win.ini";
  if (f.empty()) return {};
  if (bareName(f)) return ToNative(ProfileWindowsFolder() + "/" + std::string(f));
  // An existing native path needs no resolution (one stat, not one per folder).
  struct stat st;
  if (f[0] == '/' && ::stat(file, &st) == 0) return std::string(f);
  return ToNative(f);
}

}  // namespace zw

namespace {

using zw::prof::Classify;
using zw::prof::Kind;
using zw::prof::Line;
using zw::prof::Lines;
using zw::regutil::EqualNoCase;

// The value as read: one pair of matching quotes around it removed.
std::string_view unquoted(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

DWORD copyValue(std::string_view s, LPSTR buffer, DWORD size) {
  if (size == 0) return 0;
  std::size_t n = s.size() < size ? s.size() : size - 1;
  std::memmove(buffer, s.data(), n);  // the default may be the buffer itself
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// items: each string with its NUL; the list's own final NUL is added here.
DWORD copyList(const std::string& items, LPSTR buffer, DWORD size) {
  if (size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  if (items.size() < size) {
    std::memcpy(buffer, items.data(), items.size());
    buffer[items.size()] = '\0';
    if (items.empty()) buffer[1] = '\0';
    return static_cast<DWORD>(items.size());
  }
  std::memcpy(buffer, items.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

std::shared_ptr<const zw::prof::Doc> load(LPCSTR file) {
  std::string path = zw::ProfileNativePath(file);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return nullptr;
  }
  auto doc = zw::prof::Load(path);
  if (doc && !doc->exists) SetLastError(ERROR_FILE_NOT_FOUND);
  return doc;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }
std::string_view firstLine(std::string_view s) { return s.substr(0, s.find_first_of("\r\n")); }

// Body ranges (header, end) of the sections with a name.
struct Range {
  std::size_t header, end;
};
std::vector<Range> ranges(const Lines& l, std::string_view section) {
  std::vector<Range> out;
  bool in = false;
  for (std::size_t i = 0; i < l.lines.size(); ++i) {
    std::string_view name;
    if (Classify(l.lines[i].text, &name) != Kind::Header) continue;
    if (in) out.back().end = i;
    in = EqualNoCase(name, section);
    if (in) out.push_back({i, l.lines.size()});
  }
  return out;
}

void insertLine(Lines& l, std::size_t pos, std::string text) {
  if (pos > 0 && l.lines[pos - 1].eol.empty()) l.lines[pos - 1].eol = l.newEol;
  l.lines.insert(l.lines.begin() + static_cast<std::ptrdiff_t>(pos), Line{std::move(text), l.newEol});
}

void appendSection(Lines& l, std::string_view section, const std::vector<std::string>& body) {
  insertLine(l, l.lines.size(), "[" + std::string(section) + "]");
  for (const auto& text : body) insertLine(l, l.lines.size(), text);
}

bool isEntry(const Line& line, std::string_view key) {
  std::string_view name;
  return Classify(line.text, &name) == Kind::Entry && EqualNoCase(name, key);
}

bool setKey(Lines& l, std::string_view section, std::string_view key, std::string_view value) {
  auto rs = ranges(l, section);
  for (const Range& r : rs) {
    for (std::size_t i = r.header + 1; i < r.end; ++i) {
      std::string_view name;
      if (Classify(l.lines[i].text, &name) != Kind::Entry || !EqualNoCase(name, key)) continue;
      std::string text = std::string(name) + "=" + std::string(value);
      if (l.lines[i].text == text) return false;
      l.lines[i].text = std::move(text);
      return true;
    }
  }
  std::string text = std::string(key) + "=" + std::string(value);
  if (rs.empty()) {
    appendSection(l, section, {text});
    return true;
  }
  std::size_t pos = rs[0].header + 1;
  for (std::size_t i = pos; i < rs[0].end; ++i)
    if (Classify(l.lines[i].text, nullptr) == Kind::Entry) pos = i + 1;
  insertLine(l, pos, std::move(text));
  return true;
}

bool deleteKey(Lines& l, std::string_view section, std::string_view key) {
  bool changed = false;
  auto rs = ranges(l, section);
  for (auto r = rs.rbegin(); r != rs.rend(); ++r) {
    for (std::size_t i = r->end; i-- > r->header + 1;) {
      if (!isEntry(l.lines[i], key)) continue;
      l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

void eraseRange(Lines& l, std::size_t from, std::size_t to) {
  l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(from), l.lines.begin() + static_cast<std::ptrdiff_t>(to));
}

bool deleteSection(Lines& l, std::string_view section) {
  auto rs = ranges(l, section);
  for (auto r = rs.rbegin(); r != rs.rend(); ++r) eraseRange(l, r->header, r->end);
  return !rs.empty();
}

bool replaceSection(Lines& l, std::string_view section, const std::vector<std::string>& body) {
  auto rs = ranges(l, section);
  if (rs.empty()) {
    appendSection(l, section, body);
    return true;
  }
  std::vector<std::string> before;
  for (const Line& line : l.lines) before.push_back(line.text + line.eol);
  for (std::size_t k = rs.size(); k-- > 1;) eraseRange(l, rs[k].header, rs[k].end);
  for (std::size_t i = rs[0].end; i-- > rs[0].header + 1;)
    if (Classify(l.lines[i].text, nullptr) == Kind::Entry)
      l.lines.erase(l.lines.begin() + static_cast<std::ptrdiff_t>(i));
  std::size_t pos = rs[0].header + 1;
  for (const auto& text : body) insertLine(l, pos++, text);
  std::vector<std::string> after;
  for (const Line& line : l.lines) after.push_back(line.text + line.eol);
  return before != after;
}

BOOL edit(LPCSTR file, bool create, const std::function<bool(Lines&)>& fn) {
  std::string path = zw::ProfileNativePath(file);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (bareName(file ? file : "win.ini") && create) zw::regutil::MakeFolders(zw::ProfileWindowsFolder());
  return zw::prof::Edit(path, create, fn);
}

BOOL invalidName(LPCSTR s) {
  if (s && hasLineBreak(s)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  auto doc = load(file);
  if (!doc) doc = zw::prof::Parse("", false);
  if (!section) {
    std::string items;
    for (const auto& s : doc->sections) {
      items += s.name;
      items += '\0';
    }
    return copyList(items, buffer, size);
  }
  if (!key) {
    std::string items;
    if (const auto* s = doc->section(section)) {
      for (std::size_t i = 0; i < s->entries.size(); ++i) {
        const auto& e = s->entries[i];
        if (s->first.at(zw::regutil::Fold(e.name)) != i) continue;  // a later duplicate
        items += e.name;
        items += '\0';
      }
    }
    return copyList(items, buffer, size);
  }
  if (const auto* e = doc->entry(section, key)) return copyValue(unquoted(e->value), buffer, size);
  std::string_view def = defaultValue ? defaultValue : "";
  while (!def.empty() && (def.back() == ' ' || def.back() == '\t')) def.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return copyValue(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  auto doc = load(file);
  const zw::prof::Entry* e = doc ? doc->entry(section, key) : nullptr;
  std::string_view v = e ? unquoted(e->value) : std::string_view();
  if (v.empty()) return static_cast<UINT>(defaultValue);
  std::size_t i = 0;
  bool negative = false;
  if (v[0] == '-' || v[0] == '+') {
    negative = v[0] == '-';
    ++i;
  }
  UINT n = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = n * 10 + static_cast<UINT>(v[i] - '0');
  return negative ? 0u - n : n;
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer || size == 0) return 0;
  auto doc = load(file);
  std::string items;
  if (const auto* s = (doc && section) ? doc->section(section) : nullptr) {
    for (const auto& e : s->entries) {
      items += e.name;
      if (e.hasEquals) items += "=" + e.value;
      items += '\0';
    }
  }
  return copyList(items, buffer, size);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file) {
  return GetPrivateProfileStringA(nullptr, nullptr, nullptr, buffer, size, file);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section) {
    if (!key && !value) return TRUE;  // flush: writes are on disk already
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (invalidName(section) || invalidName(key)) return FALSE;
  std::string sec(zw::prof::Strip(section));
  if (!key) return edit(file, false, [&](Lines& l) { return deleteSection(l, sec); });
  std::string k(zw::prof::Strip(key));
  if (!value) return edit(file, false, [&](Lines& l) { return deleteKey(l, sec, k); });
  std::string v(firstLine(value));
  return edit(file, true, [&](Lines& l) { return setKey(l, sec, k, v); });
}

BOOL WritePrivateProfileSectionA(LPCSTR section, LPCSTR data, LPCSTR file) {
  if (!section) {
    if (!data) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (invalidName(section)) return FALSE;
  std::string sec(zw::prof::Strip(section));
  if (!data) return edit(file, false, [&](Lines& l) { return deleteSection(l, sec); });
  std::vector<std::string> body;
  for (const char* p = data; *p; p += std::strlen(p) + 1) {
    std::string_view line = firstLine(p);
    if (!line.empty()) body.emplace_back(line);
  }
  return edit(file, true, [&](Lines& l) { return replaceSection(l, sec, body); });
}

BOOL GetPrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR file) {
  if (!section || !key || (!data && size)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto doc = load(file);
  const zw::prof::Entry* e = doc ? doc->entry(section, key) : nullptr;
  if (!e) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string_view hex = unquoted(e->value);
  if (hex.size() != 2 * (static_cast<std::size_t>(size) + 1)) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  auto digit = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : -1;
  };
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    bytes += static_cast<char>(hi * 16 + lo);
  }
  unsigned sum = 0;
  for (UINT i = 0; i < size; ++i) sum += static_cast<unsigned char>(bytes[i]);
  if ((sum & 0xFF) != static_cast<unsigned char>(bytes[size])) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  if (size) std::memcpy(data, bytes.data(), size);
  return TRUE;
}

BOOL WritePrivateProfileStructA(LPCSTR section, LPCSTR key, LPVOID data, UINT size, LPCSTR file) {
  if (!section || !key) return WritePrivateProfileStringA(section, key, nullptr, file);
  if (!data) return WritePrivateProfileStringA(section, key, nullptr, file);
  static const char hex[] = "0123456789ABCDEF";
  std::string text;
  unsigned sum = 0;
  const auto* p = static_cast<const unsigned char*>(data);
  for (UINT i = 0; i < size; ++i) {
    text += hex[p[i] >> 4];
    text += hex[p[i] & 15];
    sum += p[i];
  }
  text += hex[(sum >> 4) & 15];
  text += hex[sum & 15];
  return WritePrivateProfileStringA(section, key, text.c_str(), file);
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, "win.ini");
}
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, "win.ini");
}
DWORD GetProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size) {
  return GetPrivateProfileSectionA(section, buffer, size, "win.ini");
}
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, "win.ini");
}
BOOL WriteProfileSectionA(LPCSTR section, LPCSTR data) { return WritePrivateProfileSectionA(section, data, "win.ini"); }
