// The two emulator trace modules as the debugger server loads them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "dbgfunc/dbgfunction.h"

namespace fxhistkc {
namespace {

TEST(EmuTraceModules, EachOffersItsTraceFunctionAndTheFiveExports) {
  for (const char* path : {ZELT_FXHISTKC_MODULE, ZELT_FXHISTVORN_MODULE}) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the equally named exports of the two modules apart.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto get = reinterpret_cast<GetDbgFunctionObjectProc>(dlsym(module, dbgfunc::kGetDbgFunctionObject));
    ASSERT_NE(get, nullptr) << path;
    EXPECT_NE(get("TRACEFUNCTION"), nullptr) << path;
    // A name the module does not serve, and a null name, must both answer null.
    EXPECT_EQ(get("ExecutionFunction"), nullptr) << path;
    EXPECT_EQ(get(nullptr), nullptr) << path;
    // These four and the getter above are the five exports.
    for (const char* name :
         {dbgfunc::kOnConnect, dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
      EXPECT_NE(dlsym(module, name), nullptr) << path << " " << name;
    dlclose(module);
  }
}

}  // namespace
}  // namespace fxhistkc
