#include <gtest/gtest.h>

#include <string>

#include "toolchain/names.h"

namespace {

TEST(ToolchainNames, IllegalFileChars) {
  struct {
    const char* name;
    bool illegal;
  } cases[] = {
      {"C:\\work\\prog.asm", false},
      {"a b~c", false},
      {"", false},
      {"a+b", true},
      {"x;y", true},
      {"[1]", true},
      {"a\xE9", false},  // a character of the code page
      {"caf\xC3\xA9", false},
      {"a\tb", true},
      {"a=b", true},
      {"a,b", true},
      {"a\x7F", true},
      {"/x/y:z.", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tc::has_illegal_file_chars(c.name), c.illegal) << c.name;
}

TEST(ToolchainNames, NameHash) {
  struct {
    const char* name;
    unsigned hash;
  } cases[] = {{"", 0}, {"A", 65}, {"abc", 43}, {"LD", 372}, {"NOP", 644}, {"XWA", 821}, {"\xE9t\xE9", 73}};
  for (const auto& c : cases) EXPECT_EQ(tc::name_hash(c.name), c.hash) << c.name;
}

TEST(ToolchainNames, CompareNoCase) {
  EXPECT_EQ(tc::compare_nocase("abc", "ABC"), 0);
  EXPECT_LT(tc::compare_nocase("abc", "abd"), 0);
  EXPECT_EQ(tc::compare_nocase("abc", "ab"), 1);
  EXPECT_EQ(tc::compare_nocase("ab", "abc"), -1);
  EXPECT_EQ(tc::compare_nocase(nullptr, nullptr), 0);
  EXPECT_EQ(tc::compare_nocase(nullptr, ""), -1);
  EXPECT_EQ(tc::compare_nocase("", nullptr), 1);
  EXPECT_LT(tc::compare_nocase("\xE9", "a"), 0) << "high bytes sort below 7-bit characters";
  EXPECT_EQ(tc::compare_nocase_n("abX", "ABy", 2), 0);
  EXPECT_NE(tc::compare_nocase_n("xb", "yb", 5), 0);
}

TEST(ToolchainNames, BaseName) {
  struct {
    const char* path;
    const char* base;
    const char* rest;  // what the answered pointer points at
  } cases[] = {
      {"dir\\prog.asm", "prog", ".asm"},    {"dir/sub.d/prog", "prog", ""},
      {"prog.rev.asm", "prog.rev", ".asm"}, {".asm", ".asm", ""},
      {"\\prog.asm", "\\prog", ".asm"},
  };
  for (const auto& c : cases) {
    char out[64];
    const char* stop = tc::base_name(c.path, out);
    EXPECT_STREQ(out, c.base) << c.path;
    EXPECT_STREQ(stop, c.rest) << c.path;
  }
  char out[8] = "junk";
  EXPECT_EQ(tc::base_name("dir\\", out), out);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(tc::base_name("", out), out);
  EXPECT_STREQ(out, "");
}

TEST(ToolchainNames, UpperCopy) {
  char out[16];
  tc::upper_copy("xwa'", out);
  EXPECT_STREQ(out, "XWA'");
  tc::upper_copy("", out);
  EXPECT_STREQ(out, "");
  tc::upper_copy("\xE9z", out);
  EXPECT_STREQ(out, "\xE9Z");
}

TEST(ToolchainNames, CaseOfStrings) {
  EXPECT_EQ(tc::upper_text("ab.Z9_\xE9"), "AB.Z9_\xE9");
  EXPECT_EQ(tc::lower_text("AB.z9_\xC9"), "ab.z9_\xC9");
  EXPECT_TRUE(tc::equal_nocase("QrHome", "QRHOME"));
  EXPECT_TRUE(tc::equal_nocase("", ""));
  EXPECT_FALSE(tc::equal_nocase("QRHOME1", "QRHOME"));
  EXPECT_FALSE(tc::equal_nocase("[", "{"));  // only letters fold
  EXPECT_FALSE(tc::equal_nocase("\xE9", "\xC9"));
}

TEST(ToolchainNames, ControlEscape) {
  const struct {
    int c;
    int code;
  } cases[] = {{'a', 7},  {'b', 8},  {'f', 12}, {'n', 10},  {'r', 13},        {'t', 9},
               {'v', 11}, {'A', -1}, {'N', -1}, {'x', -1},  {'0', -1},        {'\\', -1},
               {'"', -1}, {0, -1},   {-1, -1},  {0xE1, -1}, {'a' + 0x100, -1}};
  for (const auto& c : cases) EXPECT_EQ(tc::control_escape(c.c), c.code) << c.c;
}

}  // namespace
