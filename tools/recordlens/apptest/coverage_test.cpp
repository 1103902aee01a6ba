// The source coverage view over logs of compiled programs: its tree, the
// statement list with its never-executed rows, the function table and the
// statement list's export; the profiles of the simulator road's log.
#include <algorithm>
#include <map>

#include "appworld.h"
#include "gdi/raster.h"
#include "recordlens/profile.h"
#include "rlcoverage.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"

namespace rltest {
namespace {

const std::string kCoverageGolden = RECORDLENS_GOLDEN_DIR;

// Opens the coverage view and chooses an item of its tree.
struct CoverageWindows {
  CIECodeFrame* frame = nullptr;
  CIECodeTreeView* tree = nullptr;
  CIECodeView* statements = nullptr;
  CIECodeList* table = nullptr;

  bool Open(CMainFrame& main) {
    frame = dynamic_cast<CIECodeFrame*>(main.viewList.tree.OpenView(10, nullptr));
    if (!frame || !frame->tree() || !frame->pane()) return false;
    tree = frame->tree();
    statements = frame->pane()->statements();
    table = frame->pane()->table();
    return statements && table;
  }
  // The function item of that name under any source; the program item for "".
  HTREEITEM Item(const std::string& function) {
    CTreeCtrl& t = tree->GetTreeCtrl();
    HTREEITEM program = t.GetRootItem();
    if (function.empty()) return program;
    for (HTREEITEM s = t.GetChildItem(program); s; s = t.GetNextSiblingItem(s))
      if (HTREEITEM f = tree->FindItem(function, s)) return f;
    return nullptr;
  }
  void Choose(const std::string& function) { tree->GetTreeCtrl().SelectItem(Item(function)); }
  std::vector<std::vector<std::string>> Rows(CComListView& view, int columns) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < view.RowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < columns; ++c) rows.back().push_back(view.CellText(r, c));
    }
    return rows;
  }
};

class RlCoverage : public RlLoggedApp {};

TEST_F(RlCoverage, TreeStatementListAndFunctionTable) {
  Start("-log " + log);
  CoverageWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  EXPECT_EQ(program.windows, std::string(w.tree->GetTreeCtrl().GetItemText(w.Item(""))));
  ASSERT_TRUE(w.Item("bump"));
  w.Choose("bump");
  EXPECT_EQ(1, w.frame->pane()->mode);
  EXPECT_TRUE(w.statements->IsWindowVisible());
  EXPECT_FALSE(w.table->IsWindowVisible());
  // bump: its first address ran once; the lines after it never ran.
  const auto rows = w.Rows(*w.statements, 4);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ("1", rows[0][1]);
  int never = 0;
  for (const auto& r : rows) never += r[1] == "0";
  EXPECT_GT(never, 0);
  EXPECT_EQ("bump", w.statements->functionName);

  // Next / previous never-executed rows pass over lines without code and stop at the ends.
  w.statements->SelectRow(0, 0, false);
  std::vector<int> visited;
  // The frame's "next" button, then the message itself.
  w.frame->SendMessage(WM_COMMAND, 1045, 0);
  visited.push_back(w.statements->currentIndex);
  EXPECT_NE(0, visited.back());
  for (int i = 0; i < 10; ++i) {
    w.statements->SendMessage(kMsgNextNeverExecuted, 0, 0);
    visited.push_back(w.statements->currentIndex);
  }
  for (int row : visited) EXPECT_EQ("0", rows[static_cast<std::size_t>(row)][1]) << row;
  const int last = visited.back();
  w.statements->SendMessage(kMsgPreviousNeverExecuted, 0, 0);
  EXPECT_LE(w.statements->currentIndex, last);

  // The program item: the function table with the total row.
  w.Choose("");
  EXPECT_EQ(2, w.frame->pane()->mode);
  EXPECT_TRUE(w.table->IsWindowVisible());
  const auto table = w.Rows(*w.table, 5);
  ASSERT_EQ(3u, table.size());  // bump, main, Total
  EXPECT_EQ("Total", table.back()[0]);
  EXPECT_EQ("-", table.back()[1]);
  const int statements = std::stoi(table[0][2]) + std::stoi(table[1][2]);
  const int executed = std::stoi(table[0][3]) + std::stoi(table[1][3]);
  EXPECT_EQ(std::to_string(statements), table.back()[2]);
  EXPECT_EQ(std::to_string(executed), table.back()[3]);
  char ratio[16];
  std::snprintf(ratio, sizeof ratio, "%.2f", executed * 100.0f / statements);
  EXPECT_EQ(ratio, table.back()[4]);
}

TEST_F(RlCoverage, TheStatementListExportsItsRows) {
  Start("-log " + log);
  CoverageWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.Choose("bump");
  ASSERT_TRUE(w.statements->ExportStatements("C:\\run\\bump.csv"));
  const std::string text = Read("run/bump.csv");
  EXPECT_NE(std::string::npos, text.find("\nView,Source Coverage View\nSource,")) << text;
  EXPECT_NE(std::string::npos, text.find("\nFunction,bump\n\nCount,Line,Statement\n1,")) << text;
  // The statement text in double quotes, cut at its line end.
  EXPECT_NE(std::string::npos, text.find(",\"    calls++;\"\n")) << text;
}

TEST_F(RlCoverage, TheSavedLayoutNamesEachAnalysisViewOnce) {
  Start("-log " + log);
  for (int type : {10, 12, 8, 9, 5, 16, 20}) ASSERT_TRUE(Frame().viewList.tree.OpenView(type, nullptr)) << type;
  app->saveViewList();
  std::vector<std::string> names;
  const int n = static_cast<int>(app->GetProfileInt("ChildView", "Number", 0));
  for (int i = 1; i <= n; ++i) {
    const std::string line =
        static_cast<const char*>(app->GetProfileString("ChildView", ("View" + std::to_string(i)).c_str(), ""));
    names.push_back(line.substr(0, line.find(' ')));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"CIECodeTreeView", "CIEDtlProfileView", "CIEProfileView", "CLODSptView",
                                      "CLOISptView", "CSTChartView", "CSnapShotTreeView"}),
            names);
}

TEST(CoverageSteps, NeverExecutedRowsFromEitherSide) {
  const std::vector<int> counts = {-1, 0, 3, -1, 0, 2};
  auto Of = [&](int r) { return counts[static_cast<std::size_t>(r)]; };
  struct Case {
    int from, direction, found;
  } cases[] = {{0, 1, 1}, {1, 1, 4}, {4, 1, -1}, {5, 1, -1}, {5, -1, 4}, {4, -1, 1}, {1, -1, -1}, {0, -1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.found, FindNeverExecuted(6, c.from, c.direction, Of)) << c.from << " " << c.direction;
}

class RlCoveragePictures : public RlLoggedApp {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    RlLoggedApp::SetUp();
  }
  void TearDown() override {
    RlLoggedApp::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(RlCoveragePictures, NeverExecutedStatementsAreRed) {
  Start("-log " + log);
  CoverageWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.frame->MoveWindow(0, 0, 640, 220, TRUE);
  w.Choose("bump");
  w.statements->SelectRow(0, 0, false);
  w.statements->SetFocus();  // the focused row shows the marker
  w.frame->UpdateWindow();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(w.frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, kCoverageGolden, "coverage_statements.png"));
}

// The simulator road's logged run.
class RlRoadCoverage : public RlRoadSet {};

TEST_F(RlRoadCoverage, AddRunsOncePerCall) {
  Start("-log C:\\logged\\quorsim.lvf");
  ASSERT_TRUE(app->document && app->document->loaded) << ::testing::PrintToString(Messages(app->db));
  CoverageWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.Choose("add");
  std::string lineSix;
  for (const auto& r : w.Rows(*w.statements, 4))
    if (r[2] == "6") lineSix = r[1];
  EXPECT_EQ("10", lineSix);
  // main: a line without code has no count; the endless loop's line is reached only mid-line.
  w.Choose("main");
  std::map<std::string, std::string> counts;
  for (const auto& r : w.Rows(*w.statements, 4)) counts[r[2]] = r[1];
  EXPECT_EQ("", counts["11"]);
  EXPECT_EQ("0", counts["13"]);

  // The detail profile of add: ten calls from main and the four summary rows.
  recordlens::ProfileTable profile(app->db);
  std::unique_ptr<recordlens::ProfileRowList> calls = profile.BuildCallProfile(nullptr, "add");
  ASSERT_TRUE(calls);
  ASSERT_EQ(14, calls->count);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(i + 1, calls->rows[static_cast<std::size_t>(i)]->value);
  EXPECT_EQ(recordlens::kProfileMax, calls->rows[10]->value);
  EXPECT_EQ(recordlens::kProfileTotal, calls->rows[13]->value);
  EXPECT_GT(calls->rows[13]->total, 0);
  EXPECT_EQ(0, calls->rows[13]->sub);
}

}  // namespace
}  // namespace rltest
