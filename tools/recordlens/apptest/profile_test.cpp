// The function profiler and the function detail profiler over the log of
// a compiled program.
#include "appworld.h"
#include "rlprofile.h"

namespace rltest {
namespace {

class RlProfilers : public RlLoggedApp {
 protected:
  static std::vector<std::vector<std::string>> CellsOf(CComListView& view, int columns) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < view.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < columns; ++c) rows.back().push_back(view.CellText(r, c));
    }
    return rows;
  }
};

using Table = std::vector<std::vector<std::string>>;

TEST_F(RlProfilers, TheFunctionProfileOfTheCheckedItems) {
  Start("-log " + log);
  auto* frame = dynamic_cast<CIEProfileFrame*>(Frame().viewList.tree.OpenView(8, nullptr));
  ASSERT_TRUE(frame);
  auto* tree = dynamic_cast<CIEProfileTreeView*>(frame->splitter.GetPane(0, 0));
  CProfileTableView* table = frame->tableView();
  ASSERT_TRUE(tree && table);
  // Everything starts checked: main and bump have two records of five each.
  EXPECT_EQ(Table({{"bump", "2", "40.00"}, {"main", "2", "40.00"}, {"Total", "5", ""}}), CellsOf(*table, 3));
  CTreeCtrl& t = tree->GetTreeCtrl();
  HTREEITEM program = t.GetRootItem();
  HTREEITEM source = t.GetChildItem(program);
  HTREEITEM bump = tree->FindItem("bump", source);
  ASSERT_TRUE(bump);
  tree->Toggle(bump);
  EXPECT_FALSE(t.GetCheck(bump));
  EXPECT_EQ(Table({{"main", "2", "40.00"}, {"Total", "5", ""}}), CellsOf(*table, 3));
  // Unchecking the program leaves no rows, not even the total.
  tree->Toggle(program);
  EXPECT_FALSE(t.GetCheck(program));
  EXPECT_EQ(0, table->RowCount());
  tree->Toggle(source);
  EXPECT_TRUE(t.GetCheck(bump));
  EXPECT_EQ(3, table->RowCount());
  // "Open View" on bump's row: the detail profiler with bump chosen.
  table->SelectRow(0, 0, false);
  table->SendMessage(WM_COMMAND, 151, 0);
  auto* detail = dynamic_cast<CIEDtlProfileFrame*>(Frame().viewList.tree.firstFrame[9]);
  ASSERT_TRUE(detail);
  EXPECT_EQ("bump", dynamic_cast<CIEDtlProfileTreeView*>(detail->splitter.GetPane(0, 0))->table->functionName);
  EXPECT_EQ(1, detail->tableView()->RowCount());
}

TEST_F(RlProfilers, TheDetailProfileOfOneCallAndOfNone) {
  Start("-log " + log);
  auto* frame = dynamic_cast<CIEDtlProfileFrame*>(Frame().viewList.tree.OpenView(9, nullptr));
  ASSERT_TRUE(frame);
  auto* tree = dynamic_cast<CIEDtlProfileTreeView*>(frame->splitter.GetPane(0, 0));
  CProfileTableView* table = frame->tableView();
  ASSERT_TRUE(tree && table);
  CTreeCtrl& t = tree->GetTreeCtrl();
  HTREEITEM source = t.GetChildItem(t.GetRootItem());
  // bump is called once from main: one row and no summary rows.
  t.SelectItem(tree->FindItem("bump", source));
  EXPECT_EQ(Table({{"1", "1", "2", "2", "100.00", "0", "0.00"}}), CellsOf(*table, 7));
  // main is never entered from elsewhere: one row of zeros.
  t.SelectItem(tree->FindItem("main", source));
  EXPECT_EQ(Table({{"1", "0", "0", "0", "0.0", "0", "0.00"}}), CellsOf(*table, 7));
  // The export: the names, the fixed titles and every cell but the time.
  auto* detail = dynamic_cast<CIEDtlProfileView*>(table);
  ASSERT_TRUE(detail);
  ASSERT_TRUE(detail->ExportCalls("C:\\run\\calls.csv"));
  const std::string text = Read("run/calls.csv");
  EXPECT_NE(std::string::npos, text.find("\nView,Function Detail Profiler View\nSource,logged.c\nFunction,main\n\n"
                                         "No,Total,This,Ratio(%),Sub,Ratio(%)\n1,0,0,0.0,0,0.00\n"))
      << text;
}

class RlRoadProfile : public RlRoadSet {};

TEST_F(RlRoadProfile, TheDetailProfilerOfAddListsTenCalls) {
  Start("-log C:\\logged\\quorsim.lvf");
  auto* frame = dynamic_cast<CIEDtlProfileFrame*>(Frame().viewList.tree.OpenView(9, nullptr));
  ASSERT_TRUE(frame);
  auto* tree = dynamic_cast<CIEDtlProfileTreeView*>(frame->splitter.GetPane(0, 0));
  CTreeCtrl& t = tree->GetTreeCtrl();
  HTREEITEM add = nullptr;
  for (HTREEITEM s = t.GetChildItem(t.GetRootItem()); s && !add; s = t.GetNextSiblingItem(s))
    add = tree->FindItem("add", s);
  ASSERT_TRUE(add);
  t.SelectItem(add);
  CProfileTableView* table = frame->tableView();
  ASSERT_EQ(14, table->RowCount());
  EXPECT_EQ("10", table->CellText(9, 0));
  std::vector<std::string> summaries;
  for (int r = 10; r < 14; ++r) summaries.push_back(table->CellText(r, 0) + " " + table->CellText(r, 1));
  EXPECT_EQ((std::vector<std::string>{"MAX -", "MIN -", "AVE -", "TOTAL -"}), summaries);
}

}  // namespace
}  // namespace rltest
