// Writing registry values below HKEY_CURRENT_USER.
#pragma once

#include <string>

#include "win/base.h"

namespace kbg {

// An open key created below HKCU (full access), closed on destruction.
class RegWriter {
 public:
  explicit RegWriter(const std::string& key);
  ~RegWriter();
  RegWriter(const RegWriter&) = delete;
  RegWriter& operator=(const RegWriter&) = delete;

  bool ok() const { return key_ != nullptr; }
  bool SetString(const char* name, const std::string& value);
  bool SetDword(const char* name, DWORD value);

 private:
  HKEY key_ = nullptr;
};

}  // namespace kbg
