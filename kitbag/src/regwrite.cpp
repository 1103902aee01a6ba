#include "regwrite.h"

#include "win/error.h"
#include "win/registry.h"

namespace kbg {

RegWriter::RegWriter(const std::string& key) {
  HKEY h = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                      nullptr) == ERROR_SUCCESS)
    key_ = h;
}

RegWriter::~RegWriter() {
  if (key_) RegCloseKey(key_);
}

bool RegWriter::SetString(const char* name, const std::string& value) {
  return key_ && RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool RegWriter::SetDword(const char* name, DWORD value) {
  return key_ &&
         RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

}  // namespace kbg
