// regserver <folder>...: registers the COM servers of the modules in each
// folder (every "*.so" exporting DllRegisterServer), as an installation
// does, in the registry of the current user (or ZELT_REGISTRY's file).
// Prints a line per module; exits 1 when a registration failed.
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "win/module.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: regserver <folder>...\n");
    return 2;
  }
  int failures = 0;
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
      FreeLibrary(module);
    }
  }
  return failures ? 1 : 0;
}
