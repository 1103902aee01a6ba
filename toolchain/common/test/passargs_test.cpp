#include <gtest/gtest.h>

#include "toolchain/passargs.h"

namespace {

TEST(PassArgs, ReadsTheEnvironmentBlockAfterZAt) {
  const char* argv[] = {"qrbind", "-z@", nullptr};
  const char* env[] = {" ", " ", " ", " ", "/fam", " ", "/tmp/x", "-V", "a.rel", nullptr};
  auto a = tc::ReadPassArgs(2, argv, env);
  EXPECT_TRUE(a.fromEnvironment);
  EXPECT_EQ(a.familyHome, "/fam");
  EXPECT_EQ(a.home, "") << "a single blank means none";
  EXPECT_EQ(a.tmp, "/tmp/x");
  EXPECT_EQ(a.args, (std::vector<std::string>{"-V", "a.rel"}));
}

TEST(PassArgs, ShortBlockGivesNoArguments) {
  const char* argv[] = {"qrbind", "-z@", nullptr};
  const char* env[] = {" ", " ", " ", " ", "/fam", "/home", nullptr};
  auto a = tc::ReadPassArgs(2, argv, env);
  EXPECT_TRUE(a.args.empty());
  EXPECT_EQ(a.home, "/home");
  EXPECT_EQ(a.tmp, "");
}

TEST(PassArgs, OrdinaryStartUsesTheCommandLine) {
  const char* argv[] = {"qrprep", "-o", "x.i", "x.asm", nullptr};
  const char* env[] = {"PATH=/bin", nullptr};
  auto a = tc::ReadPassArgs(4, argv, env);
  EXPECT_FALSE(a.fromEnvironment);
  EXPECT_EQ(a.args, (std::vector<std::string>{"-o", "x.i", "x.asm"}));
}

TEST(PassArgs, BlockHasBlanksForMissingFolders) {
  auto b = tc::MakePassBlock("", "/h", "", {"-c", "x.c"});
  EXPECT_EQ(b, (std::vector<std::string>{" ", " ", " ", " ", " ", "/h", " ", "-c", "x.c"}));
}

}  // namespace
