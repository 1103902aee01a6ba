// The performance window's model over the performance command double: the
// timer rows, the distribution rows and percentages, the Cue script export
// and the stored column widths.
#include <gtest/gtest.h>

#include "../src/sections.h"
#include "com/objbase.h"
#include "debuggerfakes/fakeperformance.h"
#include "oleaut/safearray.h"
#include "testkit/sandbox.h"
#include "win/textfile.h"

namespace tvmodel {
namespace {

using timingview::ChartRow;
using timingview::Distribution;

// Each test gets a fresh double of the performance command and calls the model's free functions on
// it directly, with no window, host or add-in state. A test first fills the double's public fields
// (timer texts and values, sections) and then compares the rows, texts or files the model makes of
// them.
class SectionsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    perf_ = zc::MakeObject<dbgfake::FakePerformance>();
  }
  // The pointer is borrowed: perf_ keeps the reference, so it is valid while the fixture lives.
  pilothub::IPerformanceCommand* Command() { return static_cast<pilothub::IPerformanceCommand*>(perf_.Get()); }
  zc::ComPtr<zc::ComObject<dbgfake::FakePerformance>> perf_;
};

TEST_F(SectionsTest, TimerRowsCarryTheirLabelsTextsAndTheLapRatio) {
  perf_->timerTexts[0] = "200us";
  perf_->timerTexts[1] = "50us";
  // Read before timerValues is filled: the 100% of this row does not wait for the values set
  // below.
  const timingview::Row cpu = timingview::CpuRunTimeRow(Command());
  EXPECT_EQ((timingview::Row{"", "(CPU Run Time)", "1", "200us", "", "100%", "", "", ""}), cpu);
  perf_->timerValues[0] = 200;
  perf_->timerValues[1] = 50;
  // The lap ratio comes from the timer values, not the texts: 50 of 200 gives 25%.
  const timingview::Row lap = timingview::EventLapTimeRow(Command(), perf_.Get());
  EXPECT_EQ((timingview::Row{"", "(Event Lap Time)", "", "50us", "", "25%", "", "", ""}), lap);
  EXPECT_EQ("0%", timingview::LapRatioText(0, 50));
  // Without the timer command the ratio stays empty.
  EXPECT_EQ("", timingview::EventLapTimeRow(Command(), nullptr)[5]);
}

TEST_F(SectionsTest, SectionRowsTakeTheModuleTextsInColumnOrder) {
  const std::uint32_t h = perf_->AddSection(0, "0x1000", "0x10FF", "", "", 1);
  // Texts are stored by the module's index. Indexes 2 and 3 change places on the way to the row (3
  // goes to column 3, 2 to column 4); 0 and 1 go to columns 1 and 2, and 4 to 7 to columns 5 to 8.
  perf_->sections[0].texts = {"0x1000-0x10FF", "3", "exec", "sampling", "avg", "10%", "max", "min"};
  // The Id makes the "(4)" of column 0 and is what FindSection looks for. The section sits at
  // position 0, so a search by position would not find 4.
  perf_->sections[0].info->numbers["Id"] = 4;
  // Column 3 is the sampling total (the command's total-time text),
  // column 4 the execution total (its last-time text).
  perf_->sections[0].texts[2] = "last";
  perf_->sections[0].texts[3] = "total";
  EXPECT_EQ((timingview::Row{"(4)", "0x1000-0x10FF", "3", "total", "last", "avg", "10%", "max", "min"}),
            timingview::SectionRow(Command(), h));
  std::uint32_t found = 0;
  EXPECT_TRUE(timingview::FindSection(Command(), 4, found));
  EXPECT_EQ(h, found);
  EXPECT_FALSE(timingview::FindSection(Command(), 5, found));
}

// Builds a distribution from a result object, whose fields carry other meanings here than their
// names say: MaxTime holds the lower bound, TotalTime the upper bound and MinTime the total. Count
// becomes the sampling text.
Distribution Result(std::vector<LONG> counts, LONG lower, LONG upper, LONG minTime) {
  auto info = zc::MakeObject<dbgfake::FakePerformanceInfo>();
  info->counts = counts;
  info->numbers = {{"MaxTime", lower}, {"TotalTime", upper}, {"MinTime", minTime}, {"Count", 10}};
  Distribution d;
  EXPECT_TRUE(timingview::ReadDistribution(info.Get(), true, "main", d));
  return d;
}

TEST_F(SectionsTest, EightCountsGiveEightRowsAndTheMinTimeTotal) {
  const Distribution d = Result({1, 2, 3, 4, 5, 6, 7, 8}, 100, 180, 77);
  EXPECT_FALSE(d.withOutOfRange);
  // With eight counts the total is taken from MinTime, not summed: the counts would add up to 36.
  EXPECT_EQ(77u, d.total);
  EXPECT_EQ("10", d.sampling);
  const std::vector<ChartRow> rows = timingview::ChartRows(d);
  ASSERT_EQ(8u, rows.size());
  // w = (180 - 100) >> 3 = 10.
  EXPECT_EQ("100 us", rows[0].from);
  EXPECT_EQ("-", rows[0].separator);
  // A class ends one below the start of the next, 100 + 10 - 1 = 109. The last one starts at 100 +
  // 7 x 10 = 170 and ends at 179, so 180 lies outside the classes.
  EXPECT_EQ("109 us", rows[0].to);
  EXPECT_EQ("170 us", rows[7].from);
  EXPECT_EQ("179 us", rows[7].to);
  EXPECT_EQ(8u, rows[7].count);
}

TEST_F(SectionsTest, TenCountsAddTheOutOfRangeRowsAndSumTheTotal) {
  const Distribution d = Result({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 100, 180, 77);
  EXPECT_TRUE(d.withOutOfRange);
  // With ten counts the total is their sum, 1 + 2 + ... + 10 = 55, and the 77 in MinTime is
  // ignored.
  EXPECT_EQ(55u, d.total);
  const std::vector<ChartRow> rows = timingview::ChartRows(d);
  ASSERT_EQ(10u, rows.size());
  EXPECT_EQ("", rows[0].from);
  EXPECT_EQ("<", rows[0].separator);
  EXPECT_EQ("100 us", rows[0].to);
  // The two extra counts stand behind the eight classes in the input, but the one below the range
  // is shown first: counts[8] = 9 goes to row 0 and counts[9] = 10 to row 9.
  EXPECT_EQ(9u, rows[0].count);
  EXPECT_EQ("180 us", rows[9].from);
  EXPECT_EQ("=<", rows[9].separator);
  EXPECT_EQ("", rows[9].to);
  EXPECT_EQ(10u, rows[9].count);
}

TEST_F(SectionsTest, MeasuredValuesAndPercentages) {
  // With the flag set the value counts tenths of a microsecond, so 1234 is 123.4 us.
  EXPECT_EQ("123.4 us", timingview::MeasuredText(1234, true));
  EXPECT_EQ("1234 us", timingview::MeasuredText(1234, false));
  // A total of zero gives 0 instead of a division by zero.
  EXPECT_EQ(0u, timingview::Percentage(5, 0));
  EXPECT_EQ(100u, timingview::Percentage(7, 7));
  EXPECT_EQ(33u, timingview::Percentage(1, 3));
  // count x 100 exceeds 32 bits: still the right share.
  EXPECT_EQ(50u, timingview::Percentage(0x7FFFFFFFu, 0xFFFFFFFEu));
  EXPECT_EQ(100u, timingview::Percentage(0xFFFFFFFFu, 0xFFFFFFFFu));
  // The 100 ns flag needs the set-up's S_OK and mode bit 4.
  auto info = zc::MakeObject<dbgfake::FakePerformanceInfo>();
  info->counts = {1, 1, 1, 1, 1, 1, 1, 1};
  info->numbers = {{"Mode", 4}};
  Distribution d;
  ASSERT_TRUE(timingview::ReadDistribution(info.Get(), true, "", d));
  EXPECT_TRUE(d.in100ns);
  ASSERT_TRUE(timingview::ReadDistribution(info.Get(), false, "", d));
  EXPECT_FALSE(d.in100ns);
  // A result without counts is refused, so callers must check the answer before they use the
  // distribution.
  info->counts.clear();
  EXPECT_FALSE(timingview::ReadDistribution(info.Get(), true, "", d));
}

TEST_F(SectionsTest, PassCountsAboveALongAnswerTheLargestLong) {
  EXPECT_EQ(5, timingview::PassCount(0, 5));
  // The first argument is the upper half of the count, the second the lower. 0x80000000 is one
  // more than a LONG can hold and would turn negative; it is held at the maximum, as is a count
  // with a nonzero upper half.
  EXPECT_EQ(0x7FFFFFFF, timingview::PassCount(0, static_cast<LONG>(0x80000000u)));
  EXPECT_EQ(0x7FFFFFFF, timingview::PassCount(1, 0));
  EXPECT_DOUBLE_EQ(12.5, timingview::LeadingNumber("12.5us"));
  EXPECT_DOUBLE_EQ(0, timingview::LeadingNumber("us"));
  EXPECT_EQ("main.c:main", timingview::AreaTitle("  main.c:main *(2) "));
}

TEST_F(SectionsTest, TheScriptRecreatesRangeAndFunctionSections) {
  // The first argument is the kind: 0 a range, 1 a function, 2 source lines. The last one becomes
  // the SubModule line of the script.
  perf_->AddSection(0, "0x1000", "0x10FF", "", "", 0);
  perf_->AddSection(1, "", "", "main.c", "main", 1);
  EXPECT_EQ(
      "Performances.DeleteAll\n"
      "Set Performance0 = Performances.AddAtRange(\"0x1000\" , \"0x10FF\")\n"
      "Performance0.SubModule = False\n"
      "Set Performance1 = Performances.AddAtFunction(\"main.c:main\")\n"
      "Performance1.SubModule = True\n",
      timingview::CueScript(Command()));
}

TEST_F(SectionsTest, QuotesInNamesAreDoubledAndLineSectionsKeepTheirLines) {
  // Without a file name the function stands alone in the script, with no colon before it. VBScript
  // writes a quote inside a string as two quotes.
  perf_->AddSection(1, "", "", "", "odd\"name", 1);
  perf_->AddSection(2, "", "", "a\"b.c", "", 1);
  perf_->sections[1].info->numbers["LineS"] = 10;
  perf_->sections[1].info->numbers["LineE"] = 12;
  EXPECT_EQ(
      "Performances.DeleteAll\n"
      "Set Performance0 = Performances.AddAtFunction(\"odd\"\"name\")\n"
      "Performance0.SubModule = True\n"
      "Set Performance1 = Performances.AddAtLine(\"a\"\"b.c\" , 10 , 12)\n"
      "Performance1.SubModule = True\n",
      timingview::CueScript(Command()));
}

TEST_F(SectionsTest, ScriptFilesAreZisOnlyAndNotWrittenWithoutSections) {
  const std::string path = sandbox().native("perf.zis");
  EXPECT_EQ(timingview::WriteResult::Empty, timingview::WriteCueScript(Command(), path));
  std::string text;
  EXPECT_FALSE(zw::ReadTextFile(path, text));
  perf_->AddSection(0, "0x1000", "0x10FF", "", "", 1);
  EXPECT_EQ(timingview::WriteResult::Refused, timingview::WriteCueScript(Command(), sandbox().native("perf.txt")));
  // The extension is compared without regard to case, and the file keeps the name as given.
  EXPECT_EQ(timingview::WriteResult::Written, timingview::WriteCueScript(Command(), sandbox().native("perf.ZIS")));
  ASSERT_TRUE(zw::ReadTextFile(sandbox().native("perf.ZIS"), text));
  EXPECT_EQ(0u, text.find("Performances.DeleteAll\n"));
}

TEST_F(SectionsTest, ListTextsAndStoredWidths) {
  const std::vector<timingview::Row> rows = {{"(0)", "main", "12", "", "", "", "", "", ""},
                                             {"(10)", "f", "3", "", "", "", "", "", ""}};
  // Empty columns keep their separators, so nine columns give eight commas on each line.
  EXPECT_EQ("(0),main,12,,,,,,\n(10),f,3,,,,,,\n", timingview::SeparatedText(rows, ","));
  // The number column is right aligned to its longest text, "(10)", hence the blank before "(0)".
  EXPECT_EQ(" (0)  main  12  ..", timingview::AlignedText(rows).substr(0, 16) + "..");
  EXPECT_EQ(",", timingview::SeparatorOf("a.CSV"));
  EXPECT_EQ(" ", timingview::SeparatorOf("a.prn"));
  EXPECT_EQ("\t", timingview::SeparatorOf("a.txt"));
  EXPECT_FALSE(timingview::ListExtension("a.zis"));
  const auto widths = timingview::ParseColumnWidths("No:40,max:0x50,Count");
  int w = 0;
  // Names are matched without regard to case, and 0x50 is read as hexadecimal, 80. A name stored
  // without a number is found with width 0, unlike a name that is not stored. Writing back uses
  // decimal and keeps the stored spelling and order.
  EXPECT_TRUE(timingview::StoredWidth(widths, "Max", w));
  EXPECT_EQ(80, w);
  EXPECT_TRUE(timingview::StoredWidth(widths, "Count", w));
  EXPECT_EQ(0, w);
  EXPECT_FALSE(timingview::StoredWidth(widths, "Min", w));
  EXPECT_EQ("No:40,max:80,Count:0", timingview::FormatColumnWidths(widths));
}

}  // namespace
}  // namespace tvmodel
