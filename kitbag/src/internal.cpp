#include "internal.h"

#include <vector>

#include "win/crtpath.h"
#include "win/env.h"
#include "win/error.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/textfile.h"

namespace kbg {

void AppendAll(CStringArray& out, const StrVec& items) {
  for (const std::string& item : items) out.Add(CString(item));
}

StrVec ToVec(const CStringArray& items) {
  StrVec out;
  out.reserve(static_cast<std::size_t>(items.GetSize()));
  for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items[i].str());
  return out;
}

std::size_t LastSeparator(const std::string& path, bool slashToo) {
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t len = zw::CharLengthAt(path, i);
    if (len == 0) len = 1;
    if (len == 1 && (path[i] == '\\' || (slashToo && path[i] == '/'))) last = i;
    i += len;
  }
  return last;
}

void TrimTrailingBackslashes(std::string& text) {
  while (!text.empty() && text.back() == '\\') {
    // A trail byte 0x5C of a double-byte character is no separator.
    std::size_t last = LastSeparator(text, false);
    if (last != text.size() - 1) break;
    text.pop_back();
  }
}

namespace {

// Path parts by text rules, for paths too long for the C run time.
PathParts SplitLong(const std::string& p) {
  PathParts parts;
  std::size_t colon = p.find(":\\");
  if (colon == std::string::npos) colon = p.find(":/");
  std::size_t driveLength = 0;
  if (colon != std::string::npos) {
    driveLength = colon + 2;
  } else if ((colon = p.find(':')) != std::string::npos) {
    driveLength = colon + 1;
  }
  bool driveKept = driveLength > 0 && driveLength <= 3;
  if (driveKept) parts.drive = p.substr(0, 2);
  std::size_t sep = LastSeparator(p, true);
  std::size_t nameStart = 0;
  if (sep != std::string::npos) {
    parts.folder = p.substr(0, sep + 1);
    if (driveKept) parts.folder.erase(0, 2);
    nameStart = sep + 1;
  }
  std::string file = p.substr(nameStart);
  std::size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    parts.name = file;
    parts.extension = ".";  // a name without a dot: a lone "."
  } else {
    parts.name = file.substr(0, dot);
    parts.extension = file.substr(dot);
  }
  for (std::string* s : {&parts.folder, &parts.name, &parts.extension}) zw::SafeTruncate(*s, 255);
  return parts;
}

}  // namespace

PathParts SplitParts(const std::string& path) {
  if (path.size() >= 259) return SplitLong(path);
  char drive[_MAX_DRIVE] = {}, folder[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
  _splitpath(path.c_str(), drive, folder, name, ext);
  return PathParts{drive, folder, name, ext};
}

std::string ReadIniString(const char* section, const char* key, const char* defaultValue, const char* file) {
  const bool list = section == nullptr || key == nullptr;
  std::vector<char> buffer(1024);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD n = GetPrivateProfileStringA(section, key, defaultValue, buffer.data(), size, file);
    if ((list && n + 2 >= size) || (!list && n + 1 >= size)) {
      buffer.assign(buffer.size() * 2, '\0');
      continue;
    }
    return std::string(buffer.data(), n);
  }
}

StrVec ReadIniKeys(const char* section, const char* file) {
  std::string all = ReadIniString(section, nullptr, "", file);
  StrVec keys;
  for (std::string_view key : zw::SplitList(all, '\0'))
    if (!key.empty()) keys.emplace_back(key);
  return keys;
}

bool RegReadString(const std::string& key, const char* name, std::string& value) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool ok = false;
  if (RegQueryValueExA(h, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS) {
      value.assign(data.data());
      ok = true;
    }
  }
  RegCloseKey(h);
  return ok;
}

bool RegReadDword(const std::string& key, const char* name, DWORD& value) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  DWORD type = 0, data = 0, size = sizeof data;
  bool ok = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof data;
  if (ok) value = data;
  RegCloseKey(h);
  return ok;
}

bool RegKeyExists(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::string EnvValue(const char* name) {
  if (!name || !*name) return {};
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetEnvironmentVariableA(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.assign(n, '\0');
  }
}

}  // namespace kbg
