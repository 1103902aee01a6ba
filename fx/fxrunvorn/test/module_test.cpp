// The module as the debugger server loads it.
#include <gtest/gtest.h>

#include "dbgfunc/dbgfunction.h"
#include "win/module.h"

namespace {

TEST(FxRunVornModule, AnswersTheExecutionKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXRUNVORN);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("executionfunction"), nullptr);
  // The kind is matched without regard to case, and both spellings yield the same object.
  EXPECT_EQ(get("ExecutionFunction"), get("EXECUTIONFUNCTION"));
  EXPECT_EQ(get("TargetFunction"), nullptr);
  // The server finds these entry points by name, so each must be exported under exactly the
  // constant's text.
  for (const char* name :
       {dbgfunc::kOnConnect, dbgfunc::kOnDisconnect, dbgfunc::kOnTargetConnect, dbgfunc::kOnTargetDisconnect})
    EXPECT_TRUE(GetProcAddress(module, name)) << name;
  auto disconnect = reinterpret_cast<OnTargetDisconnectProc>(GetProcAddress(module, dbgfunc::kOnTargetDisconnect));
  // No target was connected before this call, and it must still answer 0.
  EXPECT_EQ(disconnect(), 0);
  FreeLibrary(module);
}

}  // namespace
