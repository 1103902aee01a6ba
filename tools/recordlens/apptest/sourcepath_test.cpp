// The source search folders: a source found only through a folder the
// Path dialog adds shows its statements in the flow list and its lines in
// the coverage tables, though both were asked for before.
#include <filesystem>

#include "appworld.h"
#include "testkit/dialogs.h"

namespace rltest {
namespace {

// The road's logged run with its source in C:\src, where nothing looks.
class RlSourceElsewhere : public RlRoadSet {
 protected:
  void SetUp() override {
    RlRoadSet::SetUp();
    sandbox().writeFile("src\\x", "");
    std::filesystem::rename(sandbox().native("logged\\main.c"), sandbox().native("src\\main.c"));
  }
  void SetPath(const char* folders) {
    zt::ModalHookScope hook([&](HWND d) {
      SetDlgItemTextA(d, 1050, folders);
      zui::PressDialogButton(d, IDOK);
    });
    Frame().SendMessage(WM_COMMAND, 32864, 0);
  }
};

TEST_F(RlSourceElsewhere, ThePathCommandReadsTheStatementsAndCoverageAgain) {
  Start("-log C:\\logged\\quorsim.lvf");
  ASSERT_TRUE(app->document && app->document->loaded);
  auto* flow = dynamic_cast<CIEListView*>(Open(7));
  ASSERT_TRUE(flow);
  int row = -1;
  for (int r = 0; r < flow->RowCount() && row < 0; ++r)
    if (flow->CellText(r, 2) == "add" && flow->CellText(r, 3) == "6") row = r;
  ASSERT_GE(row, 0);
  EXPECT_EQ(flow->CellText(row, 5), "");
  CDBServer& db = app->db;
  ASSERT_TRUE(db.buildCoverage());
  bool text = false;
  for (int l = 0; l < db.getCoverageLineCount(); ++l) text |= *db.getLineText(l) != '\0';
  EXPECT_FALSE(text);

  SetPath("C:\\src");
  ASSERT_EQ(db.omf().GetSearchPaths(), std::vector<std::string>{"C:\\src"});
  // The rows stay grouped by line.
  ASSERT_EQ(flow->CellText(row, 2), "add");
  ASSERT_EQ(flow->CellText(row, 3), "6");
  EXPECT_NE(flow->CellText(row, 5).find("return a + b;"), std::string::npos) << flow->CellText(row, 5);
  EXPECT_EQ(db.getCoverageRowCount(), 0);
  EXPECT_FALSE(app->document->statementRows);
  ASSERT_TRUE(db.buildCoverage());
  for (int l = 0; l < db.getCoverageLineCount(); ++l) text |= *db.getLineText(l) != '\0';
  EXPECT_TRUE(text);
}

}  // namespace
}  // namespace rltest
