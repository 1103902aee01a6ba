// The module's exports: one object per kind, found without regard to case.
#include <gtest/gtest.h>

#include "dbgfunc/dbgfunction.h"
#include "win/module.h"

namespace {

TEST(FxLinkKavelCModule, AnswersItsTwoKindsOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXLINKKAVELC);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  CDbgFunction* target = get("targetfunctionkavel");
  CDbgFunction* tuning = get("TuningFunction");
  EXPECT_NE(target, nullptr);
  EXPECT_NE(tuning, nullptr);
  EXPECT_NE(target, tuning);
  EXPECT_EQ(get("TargetFunction"), nullptr);
  EXPECT_EQ(get("ExecutionFunction"), nullptr);
  FreeLibrary(module);
}

}  // namespace
