// The tuning settings' texts without a window: messages and their
// placeholders, size texts, stored column widths, stream intervals, the
// list's text forms, the Cue script and the input histories.
#include <gtest/gtest.h>

#include "../src/settings.h"
#include "com/objbase.h"
#include "debuggerfakes/faketuning.h"

namespace calibtest {
namespace {

using namespace calibview;

// Pins down the pure text rules that the tuning window builds on, mostly with tables of input and
// expected output. Messages, sizes, widths, intervals, list rows and histories are plain function
// calls, and only the script test needs COM objects as its source of settings. Several functions
// change the argument they are given, so the tests reset it between calls. For messages, each
// placeholder takes the same replacement in a single pass, and parentheses left empty go: "(%a)
// bad" with "" becomes "() bad", then " bad".
TEST(CalibMessages, PlaceholdersAreFilledOrDeletedWithTheirEmptyParentheses) {
  struct Case {
    const char* text;
    const char* replacement;
    const char* expected;
  } cases[] = {
      {"(%a) bad", "", " bad"},
      {"Value %d of (%a) is %i", "x", "Value x of (x) is x"},
      {"no %a here ()", "", "no  here "},
      {"keep (this)", "", "keep (this)"},
      {"%a%a", "%a", "%a%a"},  // a replacement holding a placeholder is not filled again
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, ComposeMessage(c.text, c.replacement)) << c.text;
}

TEST(CalibMessages, TheSettingContextFillsTheFirstPlaceholderKindItFinds) {
  SettingFields f;
  f.name = "&count";
  f.value = "12";
  const auto dma = [] { return std::string("dma on"); };
  // The kind decides and not the position: %a wins here although %d stands first in the text.
  EXPECT_EQ("&count", SettingReplacement("%d and %a", f, dma));
  EXPECT_EQ("12", SettingReplacement("value %d", f, dma));
  EXPECT_EQ("dma on", SettingReplacement("while %i", f, dma));
  EXPECT_EQ("", SettingReplacement("plain", f, dma));
}

TEST(CalibMessages, ErrorNumbersMapToTheirStringsAndCodes) {
  EXPECT_EQ(11466u, MessageStringOf(268));
  EXPECT_EQ(11469u, MessageStringOf(259));
  EXPECT_EQ(17756u, MessageStringOf(271));
  EXPECT_EQ(0u, MessageStringOf(0));
  EXPECT_EQ(0u, MessageStringOf(300));
  // 268 is 256 + 12, and 12 is the final C of both codes; the digit before it tells a collection
  // error (1) from an item error (2).
  EXPECT_EQ(0x411AA01Cu, CollectionErrorCode(268));
  EXPECT_EQ(0x411AA02Cu, ItemErrorCode(268));
  EXPECT_EQ(0x411AA001u, OwnErrorCode(0));
  // The own codes count from 1 while the index counts from 0, so index 8 ends in 9.
  EXPECT_EQ(0x411AA009u, OwnErrorCode(8));
  EXPECT_EQ(17595u, OwnErrorString(10));
  EXPECT_TRUE(IsTuningError(256));
  EXPECT_TRUE(IsTuningError(511));
  EXPECT_FALSE(IsTuningError(0));
  // 512 lies just past the range; the window tests send it as a question and not as an error.
  EXPECT_FALSE(IsTuningError(512));
}

TEST(CalibTexts, SizeCodesHaveListAndScriptTexts) {
  // Both arrays are indexed by the size code. Code 3 is four bytes and code 4 a float; codes 0 and
  // 5 fall back to "0" in the list but to "1" in a script.
  const char* list[] = {"0", "1", "2", "4", "4(float)", "0"};
  const char* script[] = {"1", "1", "2", "4", "float", "1"};
  for (SHORT code = 0; code <= 5; ++code) {
    EXPECT_EQ(list[code], ListSizeText(code)) << code;
    EXPECT_EQ(script[code], ScriptSizeText(code)) << code;
  }
  EXPECT_EQ("0", ListSizeText(7));
}

TEST(CalibTexts, StoredColumnWidthsRoundTripAndAShortTextKeepsTheOtherWidths) {
  std::array<int, kColumnCount> widths = kDefaultWidths;
  EXPECT_EQ("enable:50,address:200,size:150,value:200", FormatColumnWidths(widths));
  ParseColumnWidths("enable:30, address:120,size:80,value:90", widths);
  EXPECT_EQ((std::array<int, kColumnCount>{30, 120, 80, 90}), widths);
  widths = kDefaultWidths;
  // Names missing from the text keep the width passed in, which is why widths is reset before each
  // call.
  ParseColumnWidths("enable:40,address:99", widths);
  EXPECT_EQ((std::array<int, kColumnCount>{40, 99, 150, 200}), widths);
  widths = kDefaultWidths;
  ParseColumnWidths("", widths);
  EXPECT_EQ(kDefaultWidths, widths);
  // The width is cut to 16 bits: 70000 - 65536 = 4464.
  ParseColumnWidths("enable:70000", widths);  // 16 bits
  EXPECT_EQ(static_cast<SHORT>(70000), widths[0]);
}

TEST(CalibTexts, StreamIntervalsInTenthsOfASecond) {
  struct Case {
    // Two readings of the same text, both kept within 1 to 300 tenths. "0.26" is cut to 2 on OK
    // but rounded to 3 for a step, and "-2" becomes 300 on OK but 1 for a step.
    const char* text;
    LONG onOk, stepRead;
  } cases[] = {
      {"0.04", 1, 1},   {"45", 300, 300}, {"2.3", 23, 23}, {"0.05", 1, 1}, {"1.0", 10, 10},
      {"30", 300, 300}, {"-2", 300, 1},   {"0", 1, 1},     {"abc", 1, 1},  {"0.26", 2, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.onOk, IntervalOnOk(c.text)) << c.text;
    EXPECT_EQ(c.stepRead, IntervalOfText(c.text)) << c.text;
  }
  EXPECT_EQ("2.3", IntervalText(23));
  EXPECT_EQ("0.1", IntervalText(1));
  // The bare conversion has no lower limit: 0.05 gives 0 here, while both text readings above
  // raise it to 1.
  EXPECT_EQ(0, IntervalTenths(0.05));
  EXPECT_EQ(300, IntervalTenths(30.0));
  EXPECT_EQ(23, IntervalTenths(2.3));
}

TEST(CalibTexts, ListFilesByExtension) {
  std::string path = "list.PRN";
  EXPECT_TRUE(ListFilePath(path));
  EXPECT_EQ(" ", SeparatorOf(path));
  // The path is completed in place, so a name ending in a bare dot comes back with "txt" added.
  path = "list.";
  EXPECT_TRUE(ListFilePath(path));
  EXPECT_EQ("list.txt", path);
  path = "list.dat";
  EXPECT_FALSE(ListFilePath(path));
  // A dot in a folder name is no extension.
  path = "dir.csv/list";
  EXPECT_FALSE(ListFilePath(path));
  EXPECT_EQ(",", SeparatorOf("a.csv"));
  EXPECT_EQ("\t", SeparatorOf("a.txt"));
}

TEST(CalibTexts, DelimitedAndFormattedRows) {
  const std::vector<ListRow> rows = {{true, "&a(0x00001000)", "4(float)", "1.5"}, {false, "b", "1", "7"}};
  // The separator follows each field, the last one too, and an unchecked row has a space as its
  // mark, hence the two spaces before b.
  EXPECT_EQ("* &a(0x00001000) 4(float) 1.5 \n  b 1 7 \n", DelimitedText(rows, " "));
  // Columns are right-aligned to their longest text, two spaces apart, with four spaces at the
  // end: b takes 13 spaces of padding to match the 14 characters of the first address.
  EXPECT_EQ("*  &a(0x00001000)  4(float)  1.5    \n                b         1    7    \n", FormattedText(rows));
  EXPECT_EQ("", DelimitedText({}, ","));
}

TEST(CalibTexts, HistoriesKeepTheNewestFirstWithoutDoubles) {
  std::vector<std::string> history;
  // Eleven pushes into ten places drop "0", the oldest.
  for (int i = 0; i < 11; ++i) PushHistory(history, std::to_string(i), 10);
  ASSERT_EQ(10u, history.size());
  EXPECT_EQ("10", history.front());
  EXPECT_EQ("1", history.back());
  PushHistory(history, "5", 10);
  EXPECT_EQ("5", history.front());
  EXPECT_EQ(10u, history.size());
  std::vector<std::string> names = {"Abc"};
  // Case is ignored when looking for a double, and the spelling already stored stays.
  PushHistory(names, "aBC", 15);
  EXPECT_EQ(std::vector<std::string>{"Abc"}, names);
  PushHistory(names, "", 15);
  EXPECT_EQ(1u, names.size());
  std::vector<std::string> none;
  PushHistory(none, "x", 0);
  EXPECT_TRUE(none.empty());
}

TEST(CalibScript, SettingsBecomeAddBlocksWithQuotesDoubled) {
  CoInitialize(nullptr);
  auto a = zc::MakeObject<dbgfake::FakeTuningInfo>();
  a->name = "&\"m.c\":f:v";
  a->dataType = 4;
  a->value = "1.5";
  a->mode = 1;
  auto b = zc::MakeObject<dbgfake::FakeTuningInfo>();
  b->name = "b";
  // An unknown type is written to the script as size "1".
  b->dataType = 9;
  b->value = "say \"hi\"";
  b->mode = 0;
  auto c = zc::MakeObject<dbgfake::FakeTuningInfo>();
  c->name = "c";
  c->dataType = 3;
  c->value = "";
  c->mode = 1;
  const Settings settings = {Setting(static_cast<pilothub::ITuningInfo*>(a.Get())),
                             Setting(static_cast<pilothub::ITuningInfo*>(b.Get())),
                             Setting(static_cast<pilothub::ITuningInfo*>(c.Get()))};
  EXPECT_EQ(
      "Dim Tuning0\nset Tuning0 = Tunings.Add\nTuning0.AddressV = \"&\"\"m.c\"\":f:v\"\nTuning0.Size = \"float\"\n"
      "Tuning0.Value = \"1.5\"\nTuning0.Enable = TRUE\nTuning0.Set\n\n"
      "Dim Tuning1\nset Tuning1 = Tunings.Add(\"b\")\nTuning1.Size = \"1\"\nTuning1.Value = \"say \"\"hi\"\"\"\n"
      "Tuning1.Enable = FALSE\nTuning1.Set\n\n"
      "Dim Tuning2\nset Tuning2 = Tunings.Add(\"c\")\nTuning2.Size = \"4\"\nTuning2.Value = \"\"\n"
      "Tuning2.Enable = TRUE\nTuning2.Set\n\n",
      CueScript(settings));
  EXPECT_EQ("", CueScript({}));
  CoUninitialize();
}

}  // namespace
}  // namespace calibtest
