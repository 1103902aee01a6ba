// A sandbox with an installation: the program is C:\Zelt\bin\zelt.exe.
#pragma once

#include <string>

#include "kitbag/program.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

namespace kbgtest {

class InstallTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  }
  void TearDown() override {
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
};

// A REG_SZ value below HKCU, or "<missing>".
inline std::string RegString(const std::string& key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != 0) return "<missing>";
  char data[4096] = {};
  DWORD size = sizeof data, type = 0;
  LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(h);
  return rc == 0 && type == REG_SZ ? std::string(data) : "<missing>";
}

// A REG_DWORD value below HKCU, or -1.
inline long long RegDword(const std::string& key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != 0) return -1;
  DWORD data = 0, size = sizeof data, type = 0;
  LONG rc = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  RegCloseKey(h);
  return rc == 0 && type == REG_DWORD ? static_cast<long long>(data) : -1;
}

inline void SetRegString(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

inline void SetRegDword(const std::string& key, const char* name, DWORD value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(h);
}

inline bool RegKeyOpens(const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != 0) return false;
  RegCloseKey(h);
  return true;
}

}  // namespace kbgtest
