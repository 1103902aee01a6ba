// SEC2DTabWnd: tab order, the selected pane, clicks through the selection
// message, removal and the shared scroll bars.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testkit/sandbox.h"
#include "toolkit/tabwnd2d.h"

namespace {

// Records the selection messages that reach it.
class RecordingTabWnd : public SEC2DTabWnd {
 public:
  std::vector<int> selections;

 protected:
  afx_msg LRESULT OnSelect(WPARAM wParam, LPARAM lParam) {
    selections.push_back(static_cast<int>(wParam));
    return SEC2DTabWnd::OnTabSelect(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingTabWnd, SEC2DTabWnd)
ON_MESSAGE(WM_TABSELECT, OnSelect)
END_MESSAGE_MAP()

class TabWnd2D : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    parent.reset(new CWnd);
    ASSERT_TRUE(
        parent->CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0));
    ASSERT_TRUE(tabs.Create(parent.get(), WS_VISIBLE | TWS_TABS_ON_BOTTOM | TWS_TAB_HSCROLL | TWS_TAB_VSCROLL, 0xE900,
                            CRect(0, 0, 600, 300)));
  }
  void TearDown() override {
    panes.clear();
    if (tabs.GetSafeHwnd()) tabs.DestroyWindow();
    if (parent->GetSafeHwnd()) parent->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  CWnd* NewPane(UINT id) {
    panes.push_back(std::make_unique<CWnd>());
    EXPECT_TRUE(panes.back()->Create(nullptr, "pane", WS_CHILD, CRect(0, 0, 10, 10), &tabs, id));
    return panes.back().get();
  }
  std::string Label(int i) {
    std::string label;
    CWnd* pane = nullptr;
    tabs.GetTabInfo(i, label, pane);
    return label;
  }
  std::unique_ptr<CWnd> parent;
  RecordingTabWnd tabs;
  std::vector<std::unique_ptr<CWnd>> panes;
};

TEST_F(TabWnd2D, FirstTabIsSelectedAndOnlyTheSelectedPaneShows) {
  CWnd* a = NewPane(1);
  CWnd* b = NewPane(2);
  tabs.AddTab(a, "Build");
  tabs.AddTab(b, "Find");
  int active = -1;
  ASSERT_TRUE(tabs.GetActiveTab(active));
  EXPECT_EQ(active, 0);
  EXPECT_EQ(tabs.GetActiveView(), a);
  EXPECT_TRUE(a->IsWindowVisible());
  EXPECT_FALSE(b->IsWindowVisible());
  ASSERT_TRUE(tabs.ActivateTab(1));
  EXPECT_FALSE(a->IsWindowVisible());
  EXPECT_TRUE(b->IsWindowVisible());
  EXPECT_TRUE(tabs.selections.empty());  // direct activation sends no message
  EXPECT_FALSE(tabs.ActivateTab(2));
}

TEST_F(TabWnd2D, InsertInFrontKeepsTheSelectedTab) {
  tabs.AddTab(NewPane(1), "A");
  tabs.InsertTab(NewPane(2), 0, "B");
  EXPECT_EQ(Label(0), "B");
  EXPECT_EQ(Label(1), "A");
  int active = -1;
  tabs.GetActiveTab(active);
  EXPECT_EQ(active, 1);
  int found = -1;
  EXPECT_TRUE(tabs.FindTab(panes[1].get(), found));
  EXPECT_EQ(found, 0);
}

TEST_F(TabWnd2D, ClickOnALabelSelectsThroughTheSelectionMessage) {
  tabs.AddTab(NewPane(1), "A");
  tabs.AddTab(NewPane(2), "B");
  CRect second = tabs.GetTabRect(1);
  ASSERT_FALSE(second.IsRectEmpty());
  tabs.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(second.left + 2, second.top + 2));
  ASSERT_EQ(tabs.selections, std::vector<int>{1});
  EXPECT_EQ(tabs.GetActiveView(), panes[1].get());
  EXPECT_EQ(tabs.TabHitTest(CPoint(5, 5)), -1);  // the pane area is no label
}

TEST_F(TabWnd2D, DeletingTheSelectedTabPassesTheSelectionOn) {
  tabs.AddTab(NewPane(1), "A");
  tabs.AddTab(NewPane(2), "B");
  tabs.AddTab(NewPane(3), "C");
  tabs.ActivateTab(2);
  ASSERT_TRUE(tabs.DeleteTab(2));
  int active = -1;
  tabs.GetActiveTab(active);
  EXPECT_EQ(active, 1);
  EXPECT_TRUE(panes[1]->IsWindowVisible());
  ASSERT_TRUE(tabs.DeleteTab(0));
  tabs.GetActiveTab(active);
  EXPECT_EQ(active, 0);
  EXPECT_EQ(Label(0), "B");
  ASSERT_TRUE(tabs.DeleteTab(0));
  EXPECT_FALSE(tabs.GetActiveTab(active));
  EXPECT_EQ(tabs.GetActiveView(), nullptr);
  EXPECT_FALSE(tabs.DeleteTab(0));
}

TEST_F(TabWnd2D, SharedScrollBarsAndLayout) {
  CScrollBar* v = tabs.GetScrollBarCtrl(SB_VERT);
  CScrollBar* h = tabs.GetScrollBarCtrl(SB_HORZ);
  ASSERT_NE(v, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(v->GetDlgCtrlID(), static_cast<int>(kTabVScrollId));
  EXPECT_EQ(h->GetDlgCtrlID(), static_cast<int>(kTabHScrollId));
  CWnd* pane = NewPane(1);
  tabs.AddTab(pane, "A");
  CRect rc;
  pane->GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), 600 - SEC2DTabWnd::kScrollBarSize);
  EXPECT_EQ(rc.Height(), 300 - SEC2DTabWnd::kTabRowHeight);
  tabs.SetTabAreaWidth(300);
  CRect bar;
  h->GetWindowRect(&bar);
  EXPECT_EQ(bar.Width(), 300);
}

// A taller tab window repaints its pane where the old tab row stood;
// the same size again repaints nothing more than the tab row.
TEST_F(TabWnd2D, AResizedPaneIsRepaintedWhereTheOldTabRowStood) {
  CWnd* pane = NewPane(1);
  tabs.AddTab(pane, "A");
  ::ValidateRect(pane->m_hWnd, nullptr);
  ::ValidateRect(tabs.m_hWnd, nullptr);
  tabs.MoveWindow(0, 0, 600, 300, FALSE);
  CRect update;
  EXPECT_FALSE(::GetUpdateRect(pane->m_hWnd, &update, FALSE)) << "nothing moved";
  tabs.MoveWindow(0, 0, 600, 400, FALSE);
  ASSERT_TRUE(::GetUpdateRect(pane->m_hWnd, &update, FALSE));
  EXPECT_LE(update.top, 300 - SEC2DTabWnd::kTabRowHeight);
  EXPECT_GE(update.bottom, 300);
}

TEST_F(TabWnd2D, ScrollToTabBringsALabelIntoTheRow) {
  tabs.SetTabAreaWidth(2 * SEC2DTabWnd::kLabelWidth);
  for (UINT i = 0; i < 5; ++i) tabs.AddTab(NewPane(i + 1), "T");
  EXPECT_TRUE(tabs.GetTabRect(4).IsRectEmpty());
  tabs.ScrollToTab(4);
  EXPECT_EQ(tabs.GetFirstVisibleTab(), 3);
  EXPECT_FALSE(tabs.GetTabRect(4).IsRectEmpty());
  tabs.ScrollToTab(0);
  EXPECT_EQ(tabs.GetFirstVisibleTab(), 0);
}

// Fitted labels share a label area too narrow for them: every one stays
// in the row, side by side, the row filled; each keeps its text whole
// while the area has room for that.
TEST_F(TabWnd2D, FittedLabelsShareANarrowAreaAndStayInTheRow) {
  const char* labels[] = {"Debugger", "Files", "DependencyView"};
  for (UINT i = 0; i < 3; ++i) tabs.AddTab(NewPane(i + 1), labels[i]);
  int natural = 0;
  for (int i = 0; i < 3; ++i) natural += tabs.LabelWidth(i);
  tabs.SetFitLabels(TRUE);
  struct Case {
    int area;
    bool textsWhole;
  };
  for (const Case& c : {Case{natural + 40, true}, Case{natural, true}, Case{natural - 40, true}, Case{60, false}}) {
    SCOPED_TRACE(c.area);
    tabs.SetTabAreaWidth(c.area);
    tabs.ActivateTab(2);
    EXPECT_EQ(tabs.GetFirstVisibleTab(), 0);
    int left = 0;
    for (int i = 0; i < 3; ++i) {
      const CRect r = tabs.GetTabRect(i);
      ASSERT_FALSE(r.IsRectEmpty()) << labels[i];
      EXPECT_EQ(r.left, left) << labels[i];
      EXPECT_LE(r.Width(), tabs.LabelWidth(i)) << labels[i];
      if (c.textsWhole) {
        EXPECT_GE(r.Width(), tabs.TextWidth(i) + SEC2DTabWnd::kLabelMargin) << labels[i];
      }
      EXPECT_EQ(tabs.TabHitTest(r.CenterPoint()), i) << labels[i];
      left = r.right;
    }
    EXPECT_EQ(left, std::min(c.area, natural));
  }
  // Without fitting, the same narrow area scrolls the first labels away.
  tabs.SetFitLabels(FALSE);
  tabs.SetTabAreaWidth(natural - 40);
  tabs.ActivateTab(2);
  EXPECT_GT(tabs.GetFirstVisibleTab(), 0);
}

TEST_F(TabWnd2D, LabelFontsAreCopied) {
  LOGFONTA lf{};
  EXPECT_FALSE(tabs.GetTabFont(2, lf));
  {
    CFont bold;
    ASSERT_TRUE(bold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_SWISS, "Sans"));
    tabs.SetTabFont(2, &bold);
  }
  ASSERT_TRUE(tabs.GetTabFont(2, lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfHeight, -12);
}

}  // namespace
