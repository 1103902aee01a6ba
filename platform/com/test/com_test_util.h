// Shared pieces of the COM tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "com/objbase.h"
#include "testkit/sandbox.h"
#include "win/module.h"
#include "win/pathmap.h"
#include "win/registry.h"

namespace comtest {

// The reference count of an object, left as it was.
inline ULONG Refs(IUnknown* p) {
  p->AddRef();
  return p->Release();
}

// A sandbox whose thread is in a single-threaded apartment.
class ComTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    zt::SandboxTest::TearDown();
  }

  // The test server's path in Windows form, as registration writes it.
  static std::string LibraryPath(const std::string& file = "ComTestLib.DLL") {
    return zw::ToWindows(zt::TestBinDir()) + "\\" + file;
  }

  // Loads ComTestLib and runs one of its registration entry points.
  static HRESULT RunEntry(const char* entry) {
    HMODULE m = LoadLibraryA(LibraryPath().c_str());
    if (!m) return CO_E_DLLNOTFOUND;
    auto fn = reinterpret_cast<HRESULT (*)()>(GetProcAddress(m, entry));
    HRESULT hr = fn ? fn() : E_FAIL;
    FreeLibrary(m);
    return hr;
  }
  static HRESULT Register() { return RunEntry("DllRegisterServer"); }
  static HRESULT Unregister() { return RunEntry("DllUnregisterServer"); }

  // A REG_SZ value below HKCR, or "<missing>".
  static std::string ClassesValue(const std::string& key, const char* name = nullptr) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != 0) return "<missing>";
    char data[1024];
    DWORD size = sizeof data, type = 0;
    LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    if (rc != 0 || type != 1 /* REG_SZ */) return "<missing>";
    return std::string(data);
  }
  static bool ClassesKeyExists(const std::string& key) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != 0) return false;
    RegCloseKey(k);
    return true;
  }
};

// Live objects in ComTestLib, or -1 when it is not loaded.
inline LONG TestLibObjects() {
  HMODULE m = GetModuleHandleA("ComTestLib.DLL");
  if (!m) return -1;
  auto fn = reinterpret_cast<LONG (*)()>(GetProcAddress(m, "ComTestLib_ObjectCount"));
  return fn ? fn() : -1;
}

}  // namespace comtest
