// The filter's condition lines with the add-in's own texts: building and
// splitting lines, the status and event lists, the conversion into a find
// expression and the filter file's text.
#include <string>
#include <vector>

#include "filterline.h"
#include "support.h"

namespace hvtest {
namespace {

using histview::ComposeConditionLine;
using histview::ConvertFilterList;
using histview::SplitConditionLine;

class FilterLineTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
  }
  static int Row(UINT name) {
    const auto& items = histview::FilterItems();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].name == name) return static_cast<int>(i);
    return -1;
  }
  static std::string Convert(const std::vector<std::string>& lines, int events = 4) {
    std::string expression;
    EXPECT_TRUE(ConvertFilterList(lines, events, expression));
    return expression;
  }
};

TEST_F(FilterLineTest, LinesConvertToTermsJoinedByTheirCombination) {
  const std::string pc = ComposeConditionLine(Row(17302), false, true, "1000", "");
  EXPECT_EQ("AND [PC] == 1000", pc);
  EXPECT_EQ("%pc%1000", Convert({pc})) << "no leading operator";
  const std::string range = ComposeConditionLine(Row(17305), true, true, "0x10", "0x20");
  EXPECT_EQ("OR [Data] == 0x10-0x20", range);
  EXPECT_EQ("%pc%1000 | %data%0x10-0x20", Convert({pc, range}));
  const std::string status = ComposeConditionLine(Row(17306), false, false, "Fetch,Write", "");
  EXPECT_EQ("!%status%F & !%status%W", Convert({status}));
  EXPECT_EQ("%status%F | %status%W", Convert({ComposeConditionLine(Row(17306), true, true, "Fetch, Write", "")}))
      << "an OR line that is equal joins by OR";
  EXPECT_EQ("%trigger_st%TrOn & %trigger_st%EBrk",
            Convert({ComposeConditionLine(Row(17778), false, true, "TrOn,EBrk", "")}));
  const std::string events = ComposeConditionLine(Row(17307), false, true, "Ev1,Ev3", "");
  EXPECT_EQ("%ev_out%0101", Convert({events}, 4));
  EXPECT_EQ("%bus%16", Convert({ComposeConditionLine(Row(17309), false, true, "16Bit", "")}));
  EXPECT_EQ("%r_number%12", Convert({ComposeConditionLine(Row(17529), false, true, "r12", "")}));
  EXPECT_EQ("%pc%1 & (%data% 3)", Convert({ComposeConditionLine(Row(17302), false, true, "1", ""), "& (%data% 3)"}))
      << "expression lines stay as they are";
  EXPECT_EQ("", Convert({}));
}

TEST_F(FilterLineTest, BuildingRulesAndSplittingBack) {
  EXPECT_EQ("AND [PC] == 0x100", ComposeConditionLine(Row(17302), false, true, "", "0x100"))
      << "the second value alone becomes the single value";
  EXPECT_EQ("", ComposeConditionLine(Row(17302), false, true, "", ""));
  EXPECT_EQ("", ComposeConditionLine(99, false, true, "1", ""));
  std::vector<std::string> parts;
  ASSERT_TRUE(SplitConditionLine(1, "[Data] != -5-10", parts));
  EXPECT_EQ((std::vector<std::string>{"[", "Data", "-5", "10", "!="}), parts) << "a leading minus stays";
  ASSERT_TRUE(SplitConditionLine(1, "[PC] == 1000", parts));
  EXPECT_EQ((std::vector<std::string>{"[", "PC", "1000", "", "=="}), parts);
  ASSERT_TRUE(SplitConditionLine(3, "[Status] == Fetch,Write", parts));
  EXPECT_EQ("Fetch,Write", parts[2]);
  for (const char* bad : {"junk", "[PC] 1000", "[PC]", ""}) EXPECT_FALSE(SplitConditionLine(1, bad, parts)) << bad;
  std::string expression;
  EXPECT_FALSE(ConvertFilterList({"AND [PC]"}, 4, expression)) << "fewer than five parts";
  EXPECT_FALSE(ConvertFilterList({"AND nothing known"}, 4, expression));
  // The two "i-bus" rows: a line belongs to the first row whose name it holds.
  EXPECT_EQ(Row(17521), histview::FindConditionItem("AND [I-BUS data] == 3"));
}

TEST_F(FilterLineTest, StatusAndEventListsInBitOrder) {
  EXPECT_EQ("Fetch,Write", histview::FormatStatusNames(0x02 | 0x80));
  EXPECT_EQ(0x82u, histview::ParseStatusNames("Write,Fetch"));
  EXPECT_EQ("TrOn,EBrk", histview::FormatStatusNames(0x82, true));
  EXPECT_EQ("Ev1,Ev3", histview::FormatEventBits(0x5));
  EXPECT_EQ(0x5u, histview::ParseEventBits("Ev3,Ev1"));
}

TEST_F(FilterLineTest, TheFileTextHasOneLinePerConditionWithoutEmptyLines) {
  EXPECT_EQ("a\nc\n", histview::WriteFilterLines({"a", "", "c"}));
  EXPECT_EQ((std::vector<std::string>{"a", "", "c"}), histview::ReadFilterLines("a\r\n\r\nc\r\n"));
  EXPECT_TRUE(histview::ReadFilterLines("").empty());
}

}  // namespace
}  // namespace hvtest
