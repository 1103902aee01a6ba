#include "toolchain/samefile.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"

namespace tc_samefile_test {

using TcSameFile = zt::SandboxTest;

TEST_F(TcSameFile, OneFileUnderEverySpelling) {
  sandbox().writeFile("Work/a.c", "a");
  sandbox().writeFile("Work/b.c", "b");
  EXPECT_TRUE(tc::SameFile("C:\\Work\\a.c", "c:/work/A.C"));
  EXPECT_TRUE(tc::SameFile("C:\\Work\\a.c", sandbox().native("Work/a.c")));
  EXPECT_TRUE(tc::SameFile("C:\\Work", "C:\\work\\"));
  EXPECT_FALSE(tc::SameFile("C:\\Work\\a.c", "C:\\Work\\b.c"));
  EXPECT_FALSE(tc::SameFile("C:\\Work\\none.c", "C:\\Work\\none.c")) << "only existing files";
}

}  // namespace tc_samefile_test
