// The check marks of the menus the views share: the tab size of a list
// (the main window's context menu) and the chart's Synchronous.
#include "appworld.h"
#include "rlchart.h"

namespace rltest {
namespace {

// The check a view gives a command's menu item.
int CheckOf(CCmdTarget* target, UINT id) {
  struct Probe : CCmdUI {
    int check = -1;
    void SetCheck(int c) override { check = c; }
  } probe;
  probe.m_nID = id;
  probe.DoUpdate(target, FALSE);
  return probe.check;
}

TEST_F(RlLoggedApp, TheTabSizeAndTheChartsSynchronousCarryTheirCheckMarks) {
  Start("-log " + log);
  CComListView* flow = Open(7);
  ASSERT_TRUE(flow);
  EXPECT_EQ((std::vector<int>{CheckOf(flow, 32843), CheckOf(flow, 32844), CheckOf(flow, 32845)}),
            (std::vector<int>{0, 1, 0}));
  flow->SendMessage(WM_COMMAND, 32845, 0);
  EXPECT_EQ(flow->tabSize, 8);
  EXPECT_EQ((std::vector<int>{CheckOf(flow, 32843), CheckOf(flow, 32844), CheckOf(flow, 32845)}),
            (std::vector<int>{0, 0, 1}));

  CFrameWnd* made = Frame().viewList.tree.OpenView(12, nullptr);
  ASSERT_TRUE(made);
  auto* chart = dynamic_cast<CSTChartFrame*>(made)->chart();
  ASSERT_TRUE(chart);
  EXPECT_EQ(CheckOf(chart, 32861), 0);
  chart->SendMessage(WM_COMMAND, 32861, 0);
  EXPECT_EQ(CheckOf(chart, 32861), 1);
}

}  // namespace
}  // namespace rltest

namespace rltest {
namespace {

// The first window of a kind becomes "- 1" when a second opens, with the
// suffix when it is synchronous: the chart and the snapshot too.
TEST_F(RlLoggedApp, TheFirstChartAndSnapshotKeepTheirSynchronousSuffix) {
  Start("-log " + log);
  CFrameWnd* chart = Frame().viewList.tree.OpenView(12, nullptr);
  CFrameWnd* snapshot = Frame().viewList.tree.OpenView(5, nullptr);
  ASSERT_TRUE(chart && snapshot);
  dynamic_cast<CSTChartFrame*>(chart)->chart()->SendMessage(WM_COMMAND, 32861, 0);
  snapshot->SendMessage(WM_COMMAND, 32861, 0);
  ASSERT_TRUE(Frame().viewList.tree.OpenView(12, nullptr));
  ASSERT_TRUE(Frame().viewList.tree.OpenView(5, nullptr));
  CString text;
  chart->GetWindowText(text);
  EXPECT_EQ(std::string(text), "State Transition Chart View - 1 [Synchronous]");
  snapshot->GetWindowText(text);
  EXPECT_EQ(std::string(text), "Snapshot Data View - 1 [Synchronous]");
}

}  // namespace
}  // namespace rltest
