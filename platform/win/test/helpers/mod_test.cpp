// A library for the module tests: an entry point that records its calls and
// opens its resource module the way add-ins do, and a few exports.
#include <cstdlib>
#include <string>

#include "win/base.h"
#include "win/error.h"
#include "win/module.h"

namespace {
int g_attach = 0;
HINSTANCE g_self;
HMODULE g_resource;
std::string g_ownName;
void (*g_detachHook)(HINSTANCE, void*) = nullptr;
void* g_detachContext = nullptr;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ++g_attach;
    g_self = instance;
    // Own path by own handle, cut at the last '.', plus "RES.DLL".
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(instance, path, MAX_PATH);
    g_ownName.assign(path, n);
    std::string res = g_ownName.substr(0, g_ownName.rfind('.')) + "RES.DLL";
    g_resource = LoadLibraryA(res.c_str());
    DisableThreadLibraryCalls(instance);
    return std::getenv("MODTEST_FAIL_ATTACH") ? FALSE : TRUE;
  }
  if (reason == DLL_PROCESS_DETACH && g_detachHook) g_detachHook(instance, g_detachContext);
  return TRUE;
}

__attribute__((visibility("default"))) int ModTest_Add(int a, int b) { return a + b; }

__attribute__((visibility("default"))) int ModTest_AttachCount() { return g_attach; }
__attribute__((visibility("default"))) DWORD ModTest_Self() { return static_cast<DWORD>(g_self); }
__attribute__((visibility("default"))) DWORD ModTest_Resource() { return static_cast<DWORD>(g_resource); }
__attribute__((visibility("default"))) const char* ModTest_OwnName() { return g_ownName.c_str(); }

__attribute__((visibility("default"))) void ModTest_SetDetachHook(void (*hook)(HINSTANCE, void*), void* context) {
  g_detachHook = hook;
  g_detachContext = context;
}

// Loads a library from inside this module: the search starts in this
// module's folder.
__attribute__((visibility("default"))) DWORD ModTest_Load(const char* name) {
  return static_cast<DWORD>(LoadLibraryA(name));
}

__attribute__((visibility("default"))) int ModTest_Data = 42;

}  // extern "C"
