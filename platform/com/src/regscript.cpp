#include "com/regscript.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "win/error.h"
#include "win/registry.h"
#include "win/text.h"

namespace zc {

namespace {

struct RootName {
  const char* shortName;
  const char* longName;
  HKEY key;
};

const RootName kRoots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKU", "HKEY_USERS", HKEY_USERS},
};

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Replaces %NAME% and %%; false with a message for an unknown or unclosed
// variable.
bool Substitute(const std::string& in, const std::map<std::string, std::string>& vars, std::string& out,
                std::string& error) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    std::size_t close = in.find('%', i + 1);
    if (close == std::string::npos) {
      error = "unclosed variable after '%'";
      return false;
    }
    std::string name = in.substr(i + 1, close - i - 1);
    if (name.empty()) {
      out.push_back('%');
    } else {
      auto it = vars.find(name);
      if (it == vars.end()) {
        error = "unknown variable %" + name + "%";
        return false;
      }
      out += it->second;
    }
    i = close;
  }
  return true;
}

// A quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, std::size_t& pos, std::string& out, std::string& error) {
  out.clear();
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (pos + 1 >= s.size() || (s[pos + 1] != '\\' && s[pos + 1] != '"')) {
        error = "a backslash in quotes must be followed by \\ or \"";
        return false;
      }
      c = s[++pos];
    }
    out.push_back(c);
  }
  error = "missing closing quote";
  return false;
}

bool ParseKeyLine(const std::string& line, RegistryScript::Key& key, std::string& error) {
  if (line.back() != ']') {
    error = "a key line must end with ']'";
    return false;
  }
  std::string inner = line.substr(1, line.size() - 2);
  std::size_t slash = inner.find('\\');
  std::string root = inner.substr(0, slash);
  const RootName* found = nullptr;
  for (const auto& r : kRoots)
    if (zw::EqualNoCase(root, r.shortName) || zw::EqualNoCase(root, r.longName)) found = &r;
  if (!found) {
    error = "unknown root key '" + root + "'";
    return false;
  }
  key.root = found->key;
  key.path = slash == std::string::npos ? std::string() : inner.substr(slash + 1);
  if (key.path.empty()) {
    error = "a script may not write to a root key itself";
    return false;
  }
  return true;
}

bool ParseValueLine(const std::string& line, RegistryScript::Value& value, std::string& error) {
  std::size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (line[0] == '"') {
    if (!ReadQuoted(line, pos, value.name, error)) return false;
  } else {
    error = "expected a key line, '@' or a quoted value name";
    return false;
  }
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '=') {
    error = "expected '=' after the value name";
    return false;
  }
  ++pos;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  std::string rest = line.substr(pos);
  if (!rest.empty() && rest[0] == '"') {
    std::size_t p = 0;
    if (!ReadQuoted(rest, p, value.text, error)) return false;
    if (!Trim(rest.substr(p)).empty()) {
      error = "unexpected text after the closing quote";
      return false;
    }
    value.type = REG_SZ;
    return true;
  }
  if (rest.compare(0, 6, "dword:") == 0) {
    std::string digits = rest.substr(6);
    if (digits.empty() || digits.size() > 8 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
      error = "dword: takes 1 to 8 hexadecimal digits";
      return false;
    }
    value.type = REG_DWORD;
    value.number = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
    return true;
  }
  error = "a value is a quoted text or dword:<hex>";
  return false;
}

bool ValidPath(const std::string& path) {
  if (path.empty() || path.front() == '\\' || path.back() == '\\') return false;
  return path.find("\\\\") == std::string::npos;
}

std::size_t Depth(const std::string& path) { return std::count(path.begin(), path.end(), '\\'); }

bool KeyIsEmpty(HKEY root, const std::string& path) {
  HKEY k;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  LONG rc = RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

}  // namespace

bool RegistryScript::Parse(const std::string& text, const std::map<std::string, std::string>& variables,
                           std::string* error) {
  std::vector<Key> keys;
  std::string message;
  std::size_t lineNo = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNo;
    if (line.empty() || line[0] == ';') continue;
    bool ok;
    if (line[0] == '[') {
      Key key;
      std::string path;
      ok = ParseKeyLine(line, key, message) && Substitute(key.path, variables, path, message);
      if (ok && !ValidPath(path)) {
        message = "empty key name in '" + path + "'";
        ok = false;
      }
      key.path = path;
      if (ok) keys.push_back(std::move(key));
    } else if (keys.empty()) {
      message = "a value line before the first key line";
      ok = false;
    } else {
      Value value;
      ok = ParseValueLine(line, value, message);
      std::string name, text2;
      ok = ok && Substitute(value.name, variables, name, message) && Substitute(value.text, variables, text2, message);
      value.name = name;
      value.text = text2;
      if (ok) keys.back().values.push_back(std::move(value));
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
      return false;
    }
  }
  keys_ = std::move(keys);
  return true;
}

LONG RegistryScript::Apply() const {
  for (const Key& key : keys_) {
    HKEY k;
    LONG rc = RegCreateKeyExA(key.root, key.path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    for (const Value& v : key.values) {
      if (v.type == REG_DWORD)
        rc = RegSetValueExA(k, v.name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.number), sizeof(DWORD));
      else
        rc = RegSetValueExA(k, v.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.text.c_str()),
                            static_cast<DWORD>(v.text.size() + 1));
      if (rc != ERROR_SUCCESS) break;
    }
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

LONG RegistryScript::Remove() const {
  LONG first = ERROR_SUCCESS;
  auto note = [&first](LONG rc) {
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND && first == ERROR_SUCCESS) first = rc;
  };
  for (const Key& key : keys_) {
    if (key.values.empty()) continue;
    HKEY k;
    LONG rc = RegOpenKeyExA(key.root, key.path.c_str(), 0, KEY_SET_VALUE, &k);
    if (rc != ERROR_SUCCESS) {
      note(rc);
      continue;
    }
    for (const Value& v : key.values) note(RegDeleteValueA(k, v.name.c_str()));
    RegCloseKey(k);
  }
  // Deepest keys first, so that a parent is looked at after its children.
  std::vector<const Key*> order;
  for (const Key& key : keys_) order.push_back(&key);
  std::stable_sort(order.begin(), order.end(),
                   [](const Key* a, const Key* b) { return Depth(a->path) > Depth(b->path); });
  for (const Key* key : order)
    if (KeyIsEmpty(key->root, key->path)) note(RegDeleteKeyA(key->root, key->path.c_str()));
  return first;
}

}  // namespace zc
