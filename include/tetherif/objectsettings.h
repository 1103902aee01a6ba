// What the target objects read of their settings file (private-profile
// calls, never written) and of the debugger server's registry key.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "win/profile.h"
#include "win/registry.h"

namespace tetherif {

// The debugger server's key under the current user: the forced downloads.
inline constexpr const char* kDebuggerKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\PilotHub\\";

// A value of up to 1023 characters; "" when the key is missing.
inline std::string SettingText(const CString& file, const char* section, const char* key) {
  char buffer[1024] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file);
  return buffer;
}

// A value read as a C integer literal (0x hexadecimal, leading 0 octal).
inline int SettingInt(const CString& file, const char* section, const char* key, int fallback) {
  std::string text = SettingText(file, section, key);
  return text.empty() ? fallback : static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

// The first key of the section, in file order, whose number (-1 when it
// is no number) equals value; keys longer than 15 characters are passed
// over.  listBytes bounds the key list read.
inline CString SettingKeyOf(const CString& file, const char* section, int value, std::size_t listBytes) {
  std::vector<char> keys(listBytes);
  DWORD n = GetPrivateProfileStringA(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()), file);
  for (DWORD i = 0; i < n && keys[i];) {
    std::string key(&keys[i]);
    i += static_cast<DWORD>(key.size()) + 1;
    if (key.size() <= 15 && SettingInt(file, section, key.c_str(), -1) == value) return CString(key);
  }
  return CString();
}

// The result the section "ErrorCode" reports for r (key "0x%02x" of -r).
inline int RemapError(const CString& file, int r) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%02x", static_cast<unsigned>(-r));
  return SettingInt(file, "ErrorCode", key, r);
}

// The firmware download the section "Firmware" names for a code: the file
// of key "0x<code>" (at least `digits` hexadecimal digits), else of key
// "Pod0x<podCode & 0xF00>", in the settings file's folder, at the address
// of key "DownloadAddress<code>" (0x80000000 when it is missing).
struct FirmwareDownload {
  std::string path;
  unsigned long address;
};
inline FirmwareDownload FirmwareDownloadOf(const CString& file, unsigned long code, int digits, int podCode) {
  char key[32];
  std::snprintf(key, sizeof key, "0x%0*lx", digits, code);
  std::string name = SettingText(file, "Firmware", key);
  if (name.empty()) {
    std::snprintf(key, sizeof key, "Pod0x%04lx", static_cast<unsigned long>(podCode & 0xF00));
    name = SettingText(file, "Firmware", key);
  }
  std::string folder = file.str();
  std::size_t slash = folder.find_last_of('\\');
  folder.resize(slash == std::string::npos ? 0 : slash + 1);
  std::snprintf(key, sizeof key, "DownloadAddress%0*lx", digits, code);
  std::string address = SettingText(file, "Firmware", key);
  return {folder + name, address.empty() ? 0x80000000ul : std::strtoul(address.c_str(), nullptr, 0)};
}

// A 32-bit value under the debugger server's key; 0 when there is none.
inline DWORD ForcedDownload(const char* value) {
  HKEY key{};
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDebuggerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD data = 0, size = sizeof data, type = 0;
  LONG r = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<LPBYTE>(&data), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? data : 0;
}

}  // namespace tetherif
