// The message catalogue: texts by log version, argument orders, categories
// and the formatter.
#include "recordlens/catalogue.h"

#include <gtest/gtest.h>

namespace {

using recordlens::FormatMessageText;
using recordlens::FormatNumbers;
using recordlens::GetMessageCategory;

TEST(Catalogue, LinesByVersion) {
  const rllink::MessageRecord r{0x1000, 99, 7, 0, 0};
  auto Line = [&](const char* version, int kind) {
    rllink::MessageRecord m = r;
    m.kind = static_cast<std::uint8_t>(kind);
    return FormatMessageText(version, m);
  };
  struct Case {
    const char* version;
    int kind;
    const char* line;
  } cases[] = {
      {"6", 39, "SIMMESSAGE,0x00001000: INST = 7"},
      {"5", 39, "SIMMESSAGE,0x00001000: INST = 99"},
      {"4", 39, "SIMMESSAGE,0x00001000: INST = 99"},
      {"2", 38, ""},
      {"3", 38, ""},
      {"5", 38, "SIMMESSAGE,0x00001000: Logger off at 7"},
      {"6", 38, "SIMMESSAGE,0x00001000: Logger off at 7"},
      {"6", 46, ""},
      {"4", 40, ""},
      {"5", 40, "SIMMESSAGE,0x00001000: Unimplemented operation exception"},
      {"2", 37, "SIMMESSAGE,0x00001000: INST = 99 (LOAD = 7, STORE = 0)"},
      {"2", 73, "SIMDEVELOP,0x00001000: Invalid memory error (7)"},
      {"3", 74, ""},
      {"2", 0, ""},
      {"2", 10, "SIMMESSAGE,0x00001000: Coprocessor unavailable  exception"},
      {"4", 10, "SIMMESSAGE,0x00001000: Coprocessor unavailable  exception"},
      {"6", 10, "SIMMESSAGE,0x00001000: Coprocessor unavailable exception"},
      {"4", 36, "SIMMESSAGE,0x00001000: Change to reduced frequentcy mode (devided by 7)"},
      {"5", 36, "SIMMESSAGE,0x00001000: Change to reduced frequency mode (devided by 7)"},
      {"5", 18, "SIMMESSAGE,0x00001000: Undefined Exception Code = 0x00000007"},
      {"5", 29, "SIMMESSAGE,0x00001000: Trigger Stream (0x7) occurred at 0"},
      {"2", 41,
       "SIMWARN,0x00001000: Link register $31 must not be specified to register rs, which stores the branch condition"},
      {"2", 57, "SIMERROR,0x00001000: Undefined Instruction = 0x00000007"},
      // A text conversion is never fed a number.
      {"6", 2, "SIMMESSAGE,0x00001000: Create log file()"},
      // A conversion left without a number shows nothing.
      {"2", 28, "SIMMESSAGE,0x00001000: Trigger Transfer (from 0x00000007 to 0x00000000) occurred at "},
      {"7", 39, ""},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, Line(c.version, c.kind)) << c.version << " " << c.kind;
  EXPECT_TRUE(recordlens::IsFourArgumentKind("3", 37));
  EXPECT_FALSE(recordlens::IsFourArgumentKind("6", 39));
  EXPECT_FALSE(recordlens::IsFourArgumentKind("4", 37));
}

TEST(Catalogue, Categories) {
  struct Case {
    int kind, old, current;  // versions 2-3, versions 4-6
  } cases[] = {{0, 5, 5},  {2, 5, 5},  {3, 1, 1},   {12, 1, 1}, {13, 3, 3},  {15, 3, 3}, {16, 1, 1}, {18, 1, 1},
               {19, 5, 5}, {20, 7, 5}, {21, 7, 5},  {22, 7, 7}, {28, 7, 7},  {29, 6, 7}, {30, 5, 7}, {31, 5, 6},
               {32, 5, 5}, {36, 5, 5}, {37, -1, 5}, {38, 5, 5}, {39, 5, -1}, {40, 5, 5}, {255, 5, 5}};
  for (const Case& c : cases) {
    for (const char* v : {"2", "3"}) EXPECT_EQ(c.old, GetMessageCategory(v, c.kind)) << v << " " << c.kind;
    for (const char* v : {"4", "5", "6"}) EXPECT_EQ(c.current, GetMessageCategory(v, c.kind)) << v << " " << c.kind;
  }
  EXPECT_EQ(-1, GetMessageCategory("1", 3));
}

TEST(Catalogue, OnlyNumbersAreFormatted) {
  EXPECT_EQ("a 0x0000002a b   -1 c ff%", FormatNumbers("a 0x%08x b %4d c %x%%", {42, 0xFFFFFFFFu, 255}));
  EXPECT_EQ("[] [7] [A]", FormatNumbers("[%s] [%u] [%c]", {1, 7, 0x41}));
  EXPECT_EQ("x", FormatNumbers("x%", {1}));
  EXPECT_EQ("n=", FormatNumbers("n=%n", {1}));
  EXPECT_EQ("", FormatNumbers(nullptr, {}));
}

}  // namespace
