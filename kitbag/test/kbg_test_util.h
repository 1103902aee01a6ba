// A sandbox with an installation: the program is C:\Zelt\bin\zelt.exe.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "kitbag/kbgtypes.h"
#include "kitbag/program.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.str() << '"'; }

namespace kbgtest {

// The registry key of the family builder settings.
inline const std::string kBuilder = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder";

using Strs = std::vector<std::string>;

// A string array filled from a list.
struct Arr : CStringArray {
  Arr() = default;
  Arr(std::initializer_list<const char*> items) {
    for (const char* item : items) Add(CString(item));
  }
};

struct DwArr : CDWordArray {
  DwArr(std::initializer_list<DWORD> items) {
    for (DWORD item : items) Add(item);
  }
};

// The items of a string array, for comparisons.
inline Strs Vec(const CStringArray& items) {
  Strs out;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back(items[i].str());
  return out;
}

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
