/*
 * Keeps two registry-backed settings in function-local optionals. A getter fills its empty
 * optional through Read; a setter replaces the optional first and then calls Write, so after a
 * failed write this process still serves the new value while the registry keeps the old one.
 */
#include "settings.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "win/registry.h"

namespace osmocfg {

namespace {

constexpr const char* kKey = "Software\\Vantori\\Dararezidiziz\\OsmoCfgBridge";

std::optional<std::string>& EditValue() {
  static std::optional<std::string> value;
  return value;
}
std::optional<std::string>& FolderValue() {
  static std::optional<std::string> value;
  return value;
}

// A missing key, a missing value, a type other than REG_SZ or a text too long for the buffer all
// come back as an empty string.
std::string Read(const char* name, DWORD bufferSize) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  std::vector<char> buffer(bufferSize, '\0');
  // One byte is held back, so 64 admits 63 bytes and 30001 admits 30000.
  DWORD size = bufferSize - 1, type = 0;
  std::string text;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) == ERROR_SUCCESS &&
      type == REG_SZ)
    text.assign(buffer.data(), std::min<size_t>(size, bufferSize - 1));
  RegCloseKey(key);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// With `withZero` the stored size counts the terminating zero: "1" takes two bytes. Read trims
// trailing zeros, so both forms read back alike.
bool Write(const char* name, const std::string& text, bool withZero) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr,
                      &key, &disposition) != ERROR_SUCCESS)
    return false;
  const LONG rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + (withZero ? 1 : 0)));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace

bool EditByOsmoCfgEditor() {
  if (!EditValue()) EditValue() = Read("EditByOsmoCfgEditor", 64);
  // Text without a leading number gives 0, hence off; "2" is off too.
  return std::strtol(EditValue()->c_str(), nullptr, 10) == 1;
}

std::string FolderOfOsmoCfgEditor() {
  if (!FolderValue()) FolderValue() = Read("FolderOfOsmoCfgEditor", 30001);
  return *FolderValue();
}

bool SetEditByOsmoCfgEditor(bool on) {
  const std::string text = on ? "1" : "0";
  EditValue() = text;
  return Write("EditByOsmoCfgEditor", text, true);
}

bool SetFolderOfOsmoCfgEditor(const std::string& folder) {
  FolderValue() = folder;
  return Write("FolderOfOsmoCfgEditor", folder, false);
}

void ForgetSettings() {
  EditValue().reset();
  FolderValue().reset();
}

}  // namespace osmocfg
