// The find conditions: the condition language, the number reader, the
// matcher of one trace line and the text search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find.h"

namespace hvtest {
namespace {

using histview::CFindStringInfo;
using histview::CFindStringView;
using histview::FindInText;
using histview::ParseNumber;

// The fields of a trace with frame, pc, data and status columns.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    histview::FindEnv().columns = [] { return std::vector<std::string>{"Frame", "PC", "Data", "Status", "Event out"}; };
    histview::FindEnv().text = [](UINT id) -> std::string {
      switch (id) {
        case 39493:
          return "%frame%";
        case 39494:
          return "%pc%";
        case 39497:
          return "%data%";
        case 39498:
          return "%status%";
        case 39499:
          return "%ev_out%";
        default:
          return "";
      }
    };
  }
  void TearDown() override { histview::FindEnv() = histview::FindEnvironment(); }

  // One line: its cells by field.
  int Match(CFindStringInfo& info, const std::string& data, const std::string& status, int format = 2,
            bool wholeWord = true, bool matchCase = false, const std::string& pc = "0") {
    std::vector<CFindStringView> cells = info.MakeCellList();
    for (CFindStringView& c : cells) c.cell = c.fieldId == 39497 ? data : c.fieldId == 39498 ? status : pc;
    return info.MatchLine(cells, format, wholeWord, matchCase);
  }
};

TEST_F(FindTest, RangesMatchInEitherOrderAfterTheNumbersAreRead) {
  for (const char* condition : {"%data% 0x10-0x20", "%data% 0x20-0x10"}) {
    SCOPED_TRACE(condition);
    CFindStringInfo info;
    ASSERT_TRUE(info.ParseCondition(condition));
    ASSERT_TRUE(info.PrepareNumbers(2));
    EXPECT_EQ(0, Match(info, "0xF", ""));
    EXPECT_EQ(1, Match(info, "0x10", ""));
    EXPECT_EQ(1, Match(info, "0x18", ""));
    EXPECT_EQ(1, Match(info, "0x20", ""));
    EXPECT_EQ(0, Match(info, "0x21", ""));
    EXPECT_EQ(0, Match(info, "zz", ""));  // a cell that does not read fails the term
  }
}

TEST_F(FindTest, OperatorsAndTheConditionsThatDoNotParse) {
  CFindStringInfo both;
  ASSERT_TRUE(both.ParseCondition("%data% 0x10 & %status% RD"));
  ASSERT_TRUE(both.PrepareNumbers(2));
  EXPECT_EQ(1, Match(both, "0x10", "RD"));
  EXPECT_EQ(0, Match(both, "0x10", "WR"));
  CFindStringInfo either;
  ASSERT_TRUE(either.ParseCondition("%data% 0x10 | %status% RD"));
  ASSERT_TRUE(either.PrepareNumbers(2));
  EXPECT_EQ(1, Match(either, "0x11", "RD"));
  EXPECT_EQ(0, Match(either, "0x11", "WR"));
  for (const char* bad : {"", "%data% 1 & %pc% 2 | %pc% 3", "%data%", "%nope% 1", "%data 1", "%data% %1%",
                          "%data% 1*-2", "%data% 1-2-3", "x"}) {
    SCOPED_TRACE(bad);
    CFindStringInfo info;
    EXPECT_FALSE(info.ParseCondition(bad));
    EXPECT_FALSE(info.success);
  }
  // Brackets and a negative second value.
  CFindStringInfo bracket;
  EXPECT_TRUE(bracket.ParseCondition("(%data% 1--2)"));
}

TEST_F(FindTest, NegatedStatusTermsRespectCase) {
  CFindStringInfo info;
  ASSERT_TRUE(info.ParseCondition("!%status% ERR"));
  ASSERT_TRUE(info.PrepareNumbers(2));
  EXPECT_EQ(0, Match(info, "0", "WR ERR"));
  EXPECT_EQ(1, Match(info, "0", "RD"));
  // The status field searches with case respected even without match-case.
  EXPECT_EQ(1, Match(info, "0", "wr err", 2, true, false));
}

TEST_F(FindTest, WildcardTermsCutTheNumberPrefixFromThePattern) {
  CFindStringInfo info;
  ASSERT_TRUE(info.ParseCondition("%data% 0x1*"));
  const histview::CFindString& term = info.terms.at(39497).front();
  EXPECT_TRUE(term.wildcard);
  EXPECT_EQ("1*", term.pattern);
  ASSERT_TRUE(info.PrepareNumbers(2));
  EXPECT_EQ(1, Match(info, "1F", ""));
  EXPECT_EQ(0, Match(info, "2F", ""));
  // A single number keeps its text; its pattern loses the prefix.
  CFindStringInfo single;
  ASSERT_TRUE(single.ParseCondition("%data% 0x12"));
  EXPECT_TRUE(single.terms.at(39497).front().single);
  EXPECT_EQ("12", single.terms.at(39497).front().pattern);
  // Without whole-word a single number is searched as text.
  ASSERT_TRUE(single.PrepareNumbers(2));
  EXPECT_EQ(1, Match(single, "0x123", "", 2, false));
  EXPECT_EQ(0, Match(single, "0x123", "", 2, true));
  EXPECT_EQ(1, Match(single, "0x12", "", 2, true));
}

TEST_F(FindTest, EventOutComparesAsABitMask) {
  CFindStringInfo info;
  ASSERT_TRUE(info.ParseCondition("%ev_out% 4"));
  ASSERT_TRUE(info.PrepareNumbers(2));
  std::vector<CFindStringView> cells = info.MakeCellList();
  ASSERT_EQ(1u, cells.size());
  cells[0].cell = "6";
  EXPECT_EQ(1, info.MatchLine(cells, 2, true, false));
  cells[0].cell = "3";
  EXPECT_EQ(0, info.MatchLine(cells, 2, true, false));
}

TEST(FindNumberTest, NumberFormats) {
  struct Case {
    const char* text;
    int flag, format;
    bool ok;
    std::int64_t value;
  };
  const Case cases[] = {
      {"101", 1, 0, true, 5},   {"101", 1, 2, true, 101},   {"12G", 1, 0, false, 0},  {"129", 1, 0, true, 129},
      {"1F", 1, 0, true, 0x1F}, {"0x1F", 1, 2, true, 0x1F}, {"0y101", 1, 2, true, 5}, {"-5", 1, 1, true, -5},
      {"-5", 1, 2, true, 0},    {"+5", 1, 2, true, 5},      {"FF", 0, 2, true, 0xFF}, {"-FF", 0, 2, false, 0},
      {"", 1, 0, false, 0},     {"101", 1, 7, true, 5},     {"12", 1, 7, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" format ") + std::to_string(c.format));
    std::int64_t v = -1;
    EXPECT_EQ(c.ok, ParseNumber(c.text, v, c.flag, c.format));
    if (c.ok) {
      EXPECT_EQ(c.value, v);
    }
  }
}

TEST(FindTextTest, ManyStarsThatCannotMatchEndAtOnce) {
  // Each extra star multiplied the placements tried before.
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "a*";
  pattern += "b";
  EXPECT_EQ(-1, FindInText(std::string(200, 'a'), pattern, 0, true, true, false));
  EXPECT_EQ((201 << 16) | 0, FindInText(std::string(200, 'a') + "b", pattern, 0, true, true, false));
  EXPECT_EQ((7 << 16) | 2, FindInText("xxa1a2bb", "a*a*b", 0, true, true, false));
}

TEST(FindTextTest, PlainAndWildcardSearches) {
  // Backward before position 5 finds the second occurrence; forward from 0 the first.
  EXPECT_EQ((5 << 16) | 3, FindInText("ab ab", "ab", 5, false, true, false));
  EXPECT_EQ((2 << 16) | 0, FindInText("ab ab", "ab", 0, true, true, false));
  EXPECT_EQ((5 << 16) | 3, FindInText("ab ab", "ab", 1, true, true, false));
  EXPECT_EQ(-1, FindInText("ab", "ab", 2, true, true, false));
  // Whole words.
  EXPECT_EQ(-1, FindInText("abc", "ab", 0, true, true, true));
  EXPECT_EQ(-1, FindInText("_ab", "ab", 0, true, true, true));
  EXPECT_EQ((5 << 16) | 3, FindInText("ab-ab", "ab", 1, true, true, true));
  // Case.
  EXPECT_EQ(-1, FindInText("ABC", "abc", 0, true, true, false));
  EXPECT_EQ((3 << 16) | 0, FindInText("ABC", "abc", 0, true, false, false));
  // Wildcards: "?" one character, "*" any run, "\" a literal.
  EXPECT_EQ((3 << 16) | 0, FindInText("a1c", "a?c", 0, true, true, false));
  EXPECT_EQ((6 << 16) | 1, FindInText("xa12bc", "a*b?", 0, true, true, false));
  EXPECT_EQ((3 << 16) | 1, FindInText("xa*c", "a\\*", 0, true, true, false));
  EXPECT_EQ(-1, FindInText("xab", "a\\*", 0, true, true, false));
  // A multi-byte character matches "??" and never one "?".
  EXPECT_EQ(-1, FindInText("a\xC3\xA9"
                           "c",
                           "a?c", 0, true, true, false));
  EXPECT_EQ((4 << 16) | 0, FindInText("a\xC3\xA9"
                                      "c",
                                      "a??c", 0, true, true, false));
}

TEST(FindTextTest, AMatchEndingBeyondSixteenBitsIsNotFound) {
  std::string text(70000, 'x');
  text += "needle";
  EXPECT_EQ(-1, FindInText(text, "needle", 0, true, true, false));
  EXPECT_EQ(-1, FindInText(text, "n*e", 0, true, true, false));
  EXPECT_EQ((6 << 16) | 0, FindInText("needle" + text, "needle", 0, true, true, false));
}

}  // namespace
}  // namespace hvtest
