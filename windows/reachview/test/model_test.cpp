// The coverage model, the reports and the filters over the doubles: rates
// from the line tables and the executed bits, the text forms, the data
// rows and the filter rules.
#include <gtest/gtest.h>

#include "datarows.h"
#include "filters.h"
#include "reachfixture.h"
#include "report.h"

namespace {

using reachview::CoverageRecord;
using reachview::Reports;
using reachview::SharedModel;

// Every test fills the fakes first (sources, functions, executed bytes) and then calls Attach(),
// which hands the host and the coverage command to the shared model. Expected numbers follow from
// two sections: P, 0x0000 to 0x0FFF, counts as program code, while D, 0x1000 to 0x1FFF, does not.
class CoverageModelTest : public reachtest::CoverageWorld {
 protected:
  void SetUp() override {
    reachtest::CoverageWorld::SetUp();
    Program().file = "C:\\prog\\demo.abs";
    Program().sections = {{"P", 0x0000, 0x1000, true}, {"D", 0x1000, 0x1000, false}};
  }
};

TEST_F(CoverageModelTest, RatesOfSourcesAndFunctions) {
  AddSource("C:\\src\\main.c", "main", 4, {{2, 0x100}, {3, 0x200}});
  // All code outside program sections.
  AddSource("C:\\src\\data.c", "data", 2, {{1, 0x1100}, {2, 0x1200}});
  coverage_->Execute(0x100, 1);
  coverage_->Execute(0x1100, 2);
  Attach();
  ASSERT_TRUE(SharedModel().LoadSourceList());
  // The list holds the program file at index 0 and then the two sources, so loops over sources
  // alone have to start at 1.
  ASSERT_EQ(3u, SharedModel().Sources().size());
  EXPECT_EQ("C:\\prog\\demo.abs", SharedModel().Sources()[0]);

  CoverageRecord r = SharedModel().CoverageOfSource("C:\\src\\main.c", "C:\\src\\main.c");
  EXPECT_EQ(2, r.total);
  EXPECT_EQ(1, r.executed);
  EXPECT_FLOAT_EQ(50.0f, r.rate);
  r = SharedModel().CoverageOfSource("C:\\src\\data.c", "C:\\src\\data.c");
  // With a total of 0 the rate is defined as 0 instead of coming from a division by zero.
  EXPECT_EQ(0, r.total);
  EXPECT_FLOAT_EQ(0.0f, r.rate);

  std::vector<std::string> lines;
  Reports reports(SharedModel());
  ASSERT_TRUE(reports.BuildSummary(lines, 1, false));
  // One row for each source plus the total, and none for the program file. The total adds the
  // counts, 2 + 0 and 1 + 0, and takes the rate from the sums; averaging the two rates would give
  // 25.
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("main.c,-,2,1,50.00\n", lines[0]);
  EXPECT_EQ("data.c,-,0,0,0.00\n", lines[1]);
  EXPECT_EQ("Total,-,2,1,50.00\n", lines[2]);
}

TEST_F(CoverageModelTest, FunctionRecordsAndAReversedFunction) {
  dbgfake::FakeSource& s = AddSource("C:\\src\\f.c", "f", 6, {{1, 0x100}, {2, 0x102}, {4, 0x104}, {5, 0x106}});
  s.functions = {{"up", 0x100, 0x103}, {"down", 0x106, 0x100}};
  coverage_->Execute(0x102, 1);
  Attach();
  SharedModel().LoadSourceList();
  std::vector<std::string> functions;
  ASSERT_TRUE(SharedModel().FunctionsOfSource("C:\\src\\f.c", functions));
  // The first entry is the source path itself; the functions follow in table order.
  EXPECT_EQ((std::vector<std::string>{"C:\\src\\f.c", "up", "down"}), functions);
  CoverageRecord up = SharedModel().CoverageOfSource("C:\\src\\f.c", "up");
  EXPECT_EQ(2, up.total);
  EXPECT_EQ(1, up.executed);
  // The end line (1) precedes the start line (5): nothing is counted.
  CoverageRecord down = SharedModel().CoverageOfSource("C:\\src\\f.c", "down");
  EXPECT_EQ(0, down.total);
  EXPECT_EQ(0, down.executed);
  // A function name that does not attach leaves the record empty.
  EXPECT_EQ(0, SharedModel().CoverageOfSource("C:\\src\\f.c", "nope").total);
}

TEST(CoverageMarksTest, DisplayFormsMarkExecutedOrUnexecutedCode) {
  // Form 0 marks code that did not run, form 1 marks code that did. A line without code is marked
  // in neither form, whatever its executed flag says.
  struct Case {
    short form;
    bool code, executed, marked;
  } cases[] = {{0, true, false, true}, {0, true, true, false},  {0, false, false, false},
               {1, true, true, true},  {1, true, false, false}, {1, false, false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.marked, reachview::IsMarked(c.form, c.code, c.executed)) << c.form << c.code << c.executed;
}

TEST_F(CoverageModelTest, NoticeWindowsAreAskedInOrderAndARefusalStops) {
  target_->configStrings["Coverage/NoticeWindow"] = "3,0x10";
  Attach();
  // The setting is a comma-separated list in which decimal and 0x numbers may be mixed, so "0x10"
  // arrives as 16.
  EXPECT_EQ((std::vector<short>{3, 16}), reachview::NoticeWindowNumbers("3,0x10"));
  EXPECT_TRUE(SharedModel().NotifyOtherWindows(1));
  ASSERT_EQ(2u, host_->Notifications().size());
  EXPECT_EQ(0x2600, host_->Notifications()[0].id);
  EXPECT_EQ(VT_I2, host_->Notifications()[0].firstType);
  // The first value is the number of the window being asked, the second is the argument of
  // NotifyOtherWindows.
  EXPECT_EQ(3u, host_->Notifications()[0].firstValue);
  EXPECT_EQ(1u, host_->Notifications()[0].secondValue);
  EXPECT_EQ(16u, host_->Notifications()[1].firstValue);
  host_->ClearNotifications();
  // The first refusal ends the round: window 3 answers no, window 16 is never asked, and one
  // notification is logged instead of two.
  host_->SetNotifyAnswer(false);
  EXPECT_FALSE(SharedModel().NotifyOtherWindows(1));
  EXPECT_EQ(1u, host_->Notifications().size());
}

TEST_F(CoverageModelTest, SummaryOfASourceWithoutFunctionsInEveryForm) {
  std::vector<std::pair<long, std::uint32_t>> code;
  for (long i = 0; i < 12; ++i) code.emplace_back(i + 1, 0x100 + 2 * static_cast<std::uint32_t>(i));
  AddSource("C:\\src\\main.c", "main", 14, code);
  for (int i = 0; i < 7; ++i) coverage_->Execute(0x100 + 2 * static_cast<std::uint32_t>(i), 1);
  Attach();
  SharedModel().LoadSourceList();
  Reports reports(SharedModel());
  std::vector<std::string> lines;
  reports.ExportLines(reachview::kViewSummary, lines, "", "", 1);
  EXPECT_EQ((std::vector<std::string>{"main.c,-,12,7,58.33\n", "Total,-,12,7,58.33\n"}), lines);
  // ExportLines replaces what the vector held, which is why the same vector serves for one form
  // after another.
  reports.ExportLines(reachview::kViewSummary, lines, "", "", 2);
  EXPECT_EQ("main.c\t-\t12\t7\t58.33\n", lines[0]);
  // Form 0 pads the columns to the widest cell: "Total" gets one blank to match the six characters
  // of "main.c", and a further blank separates the columns.
  reports.ExportLines(reachview::kViewSummary, lines, "", "", 0);
  EXPECT_EQ("main.c - 12 7 58.33 \n", lines[0]);
  EXPECT_EQ("Total  - 12 7 58.33 \n", lines[1]);
  // Form 4 is not a text form. The rows of the call before must be gone, not left standing.
  reports.ExportLines(reachview::kViewSummary, lines, "", "", 4);
  EXPECT_TRUE(lines.empty());
}

TEST_F(CoverageModelTest, SourceListingMarksByDisplayForm) {
  AddSource("C:\\src\\main.c", "main", 3, {{2, 0x100}, {3, 0x102}}, {"/* comment */", "a();", "b();"});
  coverage_->Execute(0x100, 1);
  Attach();
  Reports reports(SharedModel());
  std::vector<std::string> lines;
  SharedModel().displayForm = 0;
  reports.ExportLines(reachview::kViewSource, lines, "C:\\src\\main.c", "", 1);
  // Under display form 0 the comment line, without code, carries "*".
  EXPECT_EQ((std::vector<std::string>{"*,1,\"/* comment */\"\n", " ,2,\"a();\"\n", "*,3,\"b();\"\n"}), lines);
  SharedModel().displayForm = 1;
  reports.ExportLines(reachview::kViewSource, lines, "C:\\src\\main.c", "", 3, false);
  EXPECT_EQ((std::vector<std::string>{"  1 /* comment */\n", "* 2 a();\n", "  3 b();\n"}), lines);
  // A file shorter than the listing's last line gives nothing.
  sandbox().writeFile("src/main.c", "one\n");
  reports.ExportLines(reachview::kViewSource, lines, "C:\\src\\main.c", "", 1);
  EXPECT_TRUE(lines.empty());
}

TEST(SourceTextTest, EndsAndCarriageReturns) {
  // A carriage return before the line feed is dropped, as are 0x1A bytes at the end of the text. A
  // final line feed closes its line without opening another, so "a\n\n" gives two lines, not
  // three.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), reachview::SplitSourceText("a\r\nb"));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), reachview::SplitSourceText("a\nb\x1A\x1A"));
  EXPECT_EQ((std::vector<std::string>{"a", ""}), reachview::SplitSourceText("a\n\n"));
}

TEST_F(CoverageModelTest, CodeListingShowsFailedDisassemblyAndDoesNotWrap) {
  // Address 0x102 fails to disassemble; elsewhere an instruction is 2 bytes long and its text has
  // a second line, which the listing must cut off.
  target_->disassembler = [](std::uint32_t address, std::string& text, int& length) {
    if (address == 0x102) return false;
    text = "NOP\nsecond line";
    length = 2;
    return true;
  };
  coverage_->exAddSize = 6;
  coverage_->Execute(0x100, 1);
  Attach();
  Reports reports(SharedModel());
  std::vector<std::string> lines;
  reports.ExportLines(reachview::kViewCode, lines, "0x100", "", 1);
  EXPECT_EQ((std::vector<std::string>{"*,0x0100,\"NOP\"\n", " ,0x0102,\"???\"\n", " ,0x0103,\"NOP\"\n",
                                      " ,0x0105,\"NOP\"\n"}),
            lines);
  // A start near the top of the space: the end is computed in 64 bits.
  EXPECT_EQ(0xFFFFFFFFull, reachview::ListingEnd(0xFFFFFFF0u, 0x40, 0xFFFFFFFFu));
  EXPECT_EQ(0x110ull, reachview::ListingEnd(0x100, 0x10, 0xFFFF));
  target_->maxAddress = 0xFFFFFFFF;
  target_->mapped.clear();
  reports.ExportLines(reachview::kViewCode, lines, "0xFFFFFFFA", "", 1);
  // The end is held at 0xFFFFFFFF, so rows appear for 0xFFFFFFFA, 0xFFFFFFFC and 0xFFFFFFFE. With
  // a 32-bit address the next step would wrap to 0 and the loop would run on.
  EXPECT_EQ(3u, lines.size());
  // Beyond the maximum address: nothing.
  target_->maxAddress = 0xFF;
  reports.ExportLines(reachview::kViewCode, lines, "0x100", "", 1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(CoverageModelTest, DataRowsInTextFormThreeHaveNoBlanksBetweenCells) {
  target_->mapAreas = {{0x8000, 0x20, "RAM"}, {0x9000, 0x10, "RAM"}};
  coverage_->Execute(0x8000, 2);
  Attach();
  Reports reports(SharedModel());
  std::vector<std::string> lines;
  reports.ExportLines(reachview::kViewData, lines, "", "", 3);
  // One line for each 32-byte row that touches an area; the unmapped ranges around the areas give
  // no line. The second area is 16 bytes long, so the other half of its row is filled with "-".
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("0x00008000 **" + std::string(30, '.') + "\n", lines[0]);
  EXPECT_EQ("0x00009000 " + std::string(16, '.') + std::string(16, '-') + "\n", lines[1]);
  reports.ExportLines(reachview::kViewData, lines, "", "", 1);
  EXPECT_EQ(0u, lines[0].find("0x00008000,*,*,.,"));
}

TEST_F(CoverageModelTest, ResultListMarksByFlag) {
  coverage_->resultFlags = {1, 0};
  coverage_->resultNames = {"_main", "_idle"};
  Attach();
  Reports reports(SharedModel());
  std::vector<std::string> lines;
  reports.ExportLines(reachview::kViewResult, lines, "", "", 2);
  EXPECT_EQ((std::vector<std::string>{"*\t_main\n", " \t_idle\n"}), lines);
  // Flags and names are parallel lists. With two flags and one name they cannot be paired, and the
  // export gives nothing instead of a partial list.
  coverage_->resultNames = {"_main"};
  reports.ExportLines(reachview::kViewResult, lines, "", "", 2);
  EXPECT_TRUE(lines.empty());
}

TEST(SaveAsTextTest, TheExtensionChoosesTheForm) {
  struct Case {
    const char* path;
    int filter, form;
  } cases[] = {{"x.CSV", 1, 1}, {"x.txt", 4, 0}, {"x.txt", 2, 2}, {"x.prn", 1, 3}, {"x.dat", 1, -1}, {"x", 1, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.form, reachview::TextFormOfPath(c.path, c.filter)) << c.path;
}

TEST(DataRowsTest, AreasGapsAndTheTopOfTheSpace) {
  using reachview::BuildDataRows;
  // No mapped area: one "-" row.
  auto none = BuildDataRows({}, 0, 16, 0xFFFF);
  ASSERT_EQ(1u, none.rows.size());
  EXPECT_TRUE(none.rows[0].gap);
  // Two areas across the whole space: each gap is one row, computed per area.
  auto two = BuildDataRows({{0xFFFFFFC0u, 0x40}, {0x0, 0x40}}, 0, 32, 0xFFFFFFFFu);
  ASSERT_EQ(5u, two.rows.size());
  EXPECT_EQ(0u, two.rows[0].address);
  EXPECT_EQ(0x20u, two.rows[1].address);
  EXPECT_TRUE(two.rows[2].gap);
  EXPECT_EQ(0x40u, two.rows[2].address);
  EXPECT_EQ(0xFFFFFFC0u, two.rows[3].address);
  EXPECT_EQ(0xFFFFFFE0u, two.rows[4].address);
  // The candidates are all rows the space could have, 0x100000000 / 32 = 0x8000000, while just
  // five rows are stored.
  EXPECT_EQ(0x8000000ull, two.candidates);
  // Rows aligned on a base: 0, then 5, 13, 21 ...; an area from 8 to 15.
  auto based = BuildDataRows({{8, 8}}, 0x105, 8, 0x40);
  ASSERT_EQ(4u, based.rows.size());
  EXPECT_TRUE(based.rows[0].gap);
  EXPECT_EQ(5u, based.rows[1].address);
  EXPECT_EQ(13u, based.rows[2].address);
  EXPECT_TRUE(based.rows[3].gap);
  EXPECT_EQ(1, reachview::RowOfAddress(based, 5, 8));
  // An address inside a gap maps to the gap's row: 0x30 lies after the last data row, in row 3.
  EXPECT_EQ(3, reachview::RowOfAddress(based, 0x30, 8));
}

TEST(FilterTest, BuiltInAndUserFilters) {
  using reachview::FilterPasses;
  // User filters are numbered from 4, so these are 4 and 5. The second wants 5 to 20 lines and a
  // rate of at least 10; its last value, 0, sets no upper bound, which is why a rate of 100 passes
  // below.
  std::vector<reachview::UserFilter> users = {{0, 0, 0, 0}, {5, 20, 10, 0}};
  auto rec = [](int total, float rate) {
    CoverageRecord r;
    r.total = total;
    r.rate = rate;
    return r;
  };
  // Filter 1 needs at least 10 lines, filter 2 a rate of at most 50, filter 3 a rate of exactly 0.
  // The values on both sides of each limit are tried.
  EXPECT_FALSE(FilterPasses(1, rec(9, 0), users));
  EXPECT_TRUE(FilterPasses(1, rec(10, 0), users));
  EXPECT_TRUE(FilterPasses(2, rec(3, 50.0f), users));
  EXPECT_FALSE(FilterPasses(2, rec(3, 50.01f), users));
  EXPECT_TRUE(FilterPasses(3, rec(3, 0.0f), users));
  EXPECT_FALSE(FilterPasses(3, rec(3, 1.0f), users));
  // Both rates 0: no rate bound at all.
  EXPECT_TRUE(FilterPasses(4, rec(3, 100.0f), users));
  EXPECT_TRUE(FilterPasses(5, rec(5, 100.0f), users));
  EXPECT_FALSE(FilterPasses(5, rec(21, 50.0f), users));
  EXPECT_FALSE(FilterPasses(5, rec(10, 5.0f), users));
  EXPECT_TRUE(FilterPasses(0, rec(0, 0), users));
  EXPECT_TRUE(FilterPasses(-1, rec(0, 0), users));
}

TEST_F(CoverageModelTest, TreeFilterThreeKeepsOnlyUnexecutedFunctions) {
  dbgfake::FakeSource& s = AddSource("C:\\src\\f.c", "f", 4, {{1, 0x100}, {2, 0x102}, {3, 0x104}});
  s.functions = {{"hit", 0x100, 0x101}, {"missed", 0x102, 0x105}};
  coverage_->Execute(0x100, 1);
  Attach();
  std::vector<std::string> list;
  ASSERT_TRUE(reachview::FilteredFunctions(SharedModel(), "C:\\src\\f.c", 3, {}, list));
  // The source path stays at the front of a filtered list; "hit" is dropped because its one line
  // ran.
  EXPECT_EQ((std::vector<std::string>{"C:\\src\\f.c", "missed"}), list);
  ASSERT_TRUE(reachview::FilteredFunctions(SharedModel(), "C:\\src\\f.c", 0, {}, list));
  EXPECT_EQ(3u, list.size());
  // A user filter with both rates 0 lists the source's functions by lines only.
  EXPECT_FALSE(reachview::FilteredFunctions(SharedModel(), "C:\\src\\f.c", 4, {{10, 0, 0, 0}}, list));
}

}  // namespace

namespace {

TEST_F(CoverageModelTest, ACancelledSummaryKeepsItsRowsWithoutTheTotal) {
  AddSource("C:\\src\\a.c", "a", 2, {{1, 0x100}});
  AddSource("C:\\src\\b.c", "b", 2, {{1, 0x200}});
  Attach();
  SharedModel().LoadSourceList();
  Reports reports(SharedModel());
  std::vector<std::string> events;
  reports.progress.begin = [&](unsigned text, int count, bool cancel) {
    events.push_back("begin " + std::to_string(text) + " " + std::to_string(count) + " " + std::to_string(cancel));
  };
  reports.progress.step = [&](int position) { events.push_back("step " + std::to_string(position)); };
  // Cancelling is reported from the first question on, so the summary stops as early as it can.
  reports.progress.cancelled = [] { return true; };
  reports.progress.end = [&] { events.push_back("end"); };
  reports.progress.onCancel = [&] { events.push_back("cancelled"); };
  std::vector<std::string> lines;
  ASSERT_TRUE(reports.BuildSummary(lines, 1, true));
  EXPECT_EQ((std::vector<std::string>{"a.c,-,1,0,0.00\n"}), lines);
  // The count 3 includes the program file at index 0, so the first source is step 1. The cancel
  // question comes after the row is built, which keeps a.c, and "end" is sent even after a cancel.
  EXPECT_EQ((std::vector<std::string>{"begin 11230 3 1", "step 1", "cancelled", "end"}), events);
  // Without progress nothing is asked and the total row follows.
  events.clear();
  ASSERT_TRUE(reports.BuildSummary(lines, 1, false));
  EXPECT_EQ(3u, lines.size());
  EXPECT_TRUE(events.empty());
}

}  // namespace
