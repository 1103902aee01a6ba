// Reading whole files and captured streams.
#include <gtest/gtest.h>

#include <cstdio>

#include "toolchain/wholefile.h"

namespace {

TEST(TakeStreams, JoinsBothTextsFromTheirStart) {
  std::FILE* a = std::tmpfile();
  std::FILE* b = std::tmpfile();
  ASSERT_TRUE(a && b);
  std::fputs("out\n", a);
  std::fputs("err\n", b);
  EXPECT_EQ(tc::take_streams(a, b), "out\nerr\n");
  std::FILE* c = std::tmpfile();
  ASSERT_TRUE(c);
  EXPECT_EQ(tc::take_streams(c, nullptr), "");
}

}  // namespace
