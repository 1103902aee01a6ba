// regserver <folder>...: registers the COM servers of the modules in each
// folder (every "*.so" exporting DllRegisterServer), and the installed
// product that a folder's Product.ini describes, as an installation does,
// in the registry of the current user (or ZELT_REGISTRY's file).  Prints a
// line per module and product; exits 1 when a registration failed.
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "win/error.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/registry.h"

namespace {

// The machine's product key that the IDE's About box reads.
constexpr const char* kProductKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\Product";

std::string ProfileText(const std::string& file, const char* section, const char* key) {
  char buffer[1024] = {};
  GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file.c_str());
  return buffer;
}

bool SetText(HKEY key, const char* name, const std::string& value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// [Product] Info and PackageCnt, and [Package<n>] Name, Ver and Info for
// n = 1 .. PackageCnt, into the product key and its "Package<n>" keys.
bool RegisterProduct(const std::string& file) {
  HKEY product;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &product, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const DWORD count = GetPrivateProfileIntA("Product", "PackageCnt", 0, file.c_str());
  bool ok = SetText(product, "Info", ProfileText(file, "Product", "Info")) &&
            RegSetValueExA(product, "PackageCnt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count) ==
                ERROR_SUCCESS;
  for (DWORD i = 1; ok && i <= count; ++i) {
    const std::string section = "Package" + std::to_string(i);
    HKEY package;
    if (RegCreateKeyExA(product, section.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &package, nullptr) !=
        ERROR_SUCCESS) {
      ok = false;
      break;
    }
    for (const char* value : {"Name", "Ver", "Info"})
      ok = ok && SetText(package, value, ProfileText(file, section.c_str(), value));
    RegCloseKey(package);
  }
  RegCloseKey(product);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: regserver <folder>...\n");
    return 2;
  }
  int failures = 0;
  // Every registration goes into the file in one write, at the end.
  zw::RegistryBatch batch;
  // The modules stay loaded until every one is registered: the libraries
  // they share are then loaded (and bound) once, not once per module.
  std::vector<HMODULE> loaded;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<std::filesystem::path> modules;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
      if (entry.path().extension() == ".so") modules.push_back(entry.path());
    if (error) {
      std::fprintf(stderr, "%s: %s\n", argv[i], error.message().c_str());
      ++failures;
      continue;
    }
    std::sort(modules.begin(), modules.end());
    for (const auto& path : modules) {
      HMODULE module = LoadLibraryA(path.string().c_str());
      if (!module) continue;
      using RegisterFn = HRESULT (*)();
      if (auto reg = reinterpret_cast<RegisterFn>(GetProcAddress(module, "DllRegisterServer"))) {
        const HRESULT hr = reg();
        std::printf("%s %s\n", hr >= 0 ? "Registered" : "Failed to register", path.filename().string().c_str());
        if (hr < 0) ++failures;
      }
      loaded.push_back(module);
    }
    const std::filesystem::path product = std::filesystem::path(argv[i]) / "Product.ini";
    if (std::filesystem::exists(product, error)) {
      const bool ok = RegisterProduct(product.string());
      std::printf("%s %s\n", ok ? "Registered" : "Failed to register", product.filename().string().c_str());
      if (!ok) ++failures;
    }
  }
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) FreeLibrary(*it);
  if (const LONG rc = batch.finish(); rc != ERROR_SUCCESS) {
    std::fprintf(stderr, "regserver: the registry %s was not written: %s\n", zw::RegistryFile().c_str(),
                 zw::SystemErrorText(static_cast<DWORD>(rc)).c_str());
    ++failures;
  }
  return failures ? 1 : 0;
}
