// Resizable docking bars (three sizes, the dragged inner edge, the
// minimum) and the views over list and tree controls.
#include <gtest/gtest.h>

#include "mfc/ctrlview.h"
#include "mfc/mfc.h"
#include "mfc/sizecbar.h"
#include "testkit/sandbox.h"

namespace {

class MfcSizingBar : public zt::SandboxTest {};

struct SizingFrame {
  CWinApp app{"MfcSizingBar"};
  CFrameWnd* frame = new CFrameWnd;
  CSizingControlBar bar;
  explicit SizingFrame(UINT dockBar) {
    EXPECT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 500)));
    EXPECT_TRUE(bar.Create("Pane", frame, CSize(120, 80), TRUE, 0xE820, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, dockBar);
    frame->RecalcLayout();
  }
  ~SizingFrame() { frame->DestroyWindow(); }
  void Drag(CPoint from, CPoint to) {
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  }
};

TEST_F(MfcSizingBar, SizesStartAtTheDefaultAndEachSideKeepsItsOwn) {
  CSizingControlBar plain;
  EXPECT_EQ(plain.m_szHorz, CSize(200, 200));
  EXPECT_EQ(plain.m_szVert, CSize(200, 200));
  EXPECT_EQ(plain.m_szFloat, CSize(200, 200));
  EXPECT_EQ(plain.m_szMin, CSize(32, 32));

  SizingFrame top(AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(top.bar.IsHorzDocked());
  EXPECT_EQ(top.bar.GetInnerEdge(), static_cast<UINT>(HTBOTTOM));
  EXPECT_EQ(top.bar.CalcFixedLayout(TRUE, TRUE), CSize(32767, 80));
  EXPECT_EQ(top.bar.CalcFixedLayout(FALSE, FALSE), CSize(120, 32767));
  CRect along;
  top.bar.GetWindowRect(&along);
  CRect client;
  top.frame->GetClientRect(&client);
  EXPECT_EQ(along.Width(), client.Width());
  // Dragging the bottom edge down 30 pixels grows only the horizontal size.
  CRect edge = top.bar.GetEdgeRect();
  EXPECT_EQ(edge.Height(), 6);
  top.Drag(CPoint(10, edge.top + 2), CPoint(10, edge.top + 32));
  EXPECT_FALSE(top.bar.IsTracking());
  EXPECT_EQ(top.bar.m_szHorz.cy, 110);
  EXPECT_EQ(top.bar.m_szVert, CSize(120, 80));
  EXPECT_EQ(top.bar.m_szFloat, CSize(120, 80));
  CRect placed;
  top.bar.GetWindowRect(&placed);
  EXPECT_EQ(placed.Height(), 110);
}

TEST_F(MfcSizingBar, TheEdgeFacesTheClientAndTheMinimumHolds) {
  SizingFrame right(AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_TRUE(right.bar.IsVertDocked());
  EXPECT_EQ(right.bar.GetInnerEdge(), static_cast<UINT>(HTLEFT));
  CRect edge = right.bar.GetEdgeRect();
  EXPECT_EQ(edge.left, 0);
  EXPECT_EQ(edge.Width(), 6);
  EXPECT_EQ(right.bar.GetInsideRect().left, 6);
  // Dragging the left edge far to the right shrinks it to the minimum only.
  right.Drag(CPoint(2, 10), CPoint(500, 10));
  EXPECT_EQ(right.bar.m_szVert.cx, 32);
  // Outside the edge a click starts nothing.
  right.bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
  EXPECT_FALSE(right.bar.IsTracking());

  // Floating, the bar keeps its own size, never below the minimum.
  EXPECT_EQ(right.bar.CalcDynamicLayout(10, LM_LENGTHY), CSize(120, 32));
  EXPECT_EQ(right.bar.CalcDynamicLayout(300, 0), CSize(300, 32));
  EXPECT_EQ(right.bar.CalcDynamicLayout(0, LM_VERTDOCK), CSize(32, 32767));

  SizingFrame bottom(AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(bottom.bar.GetInnerEdge(), static_cast<UINT>(HTTOP));
  bottom.Drag(CPoint(10, 2), CPoint(10, -18));  // up: taller
  EXPECT_EQ(bottom.bar.m_szHorz.cy, 100);
}

class MfcCtrlView : public zt::SandboxTest {};

TEST_F(MfcCtrlView, ListAndTreeViewsAreTheirControls) {
  CWinApp app("MfcCtrlView");
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  auto* list = new CListView;
  ASSERT_TRUE(list->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW | LVS_REPORT, CRect(0, 0, 200, 100), frame, 1));
  char cls[64] = {};
  ::GetClassNameA(list->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, WC_LISTVIEWA);
  CListCtrl& ctrl = list->GetListCtrl();
  EXPECT_EQ(ctrl.InsertColumn(0, "Time", LVCFMT_LEFT, 90), 0);
  EXPECT_EQ(ctrl.InsertItem(0, "12"), 0);
  EXPECT_EQ(ctrl.GetItemCount(), 1);
  EXPECT_EQ(ctrl.GetItemText(0, 0), CString("12"));

  auto* tree = new CTreeView;
  ASSERT_TRUE(tree->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 200, 100), frame, 2));
  ::GetClassNameA(tree->m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, WC_TREEVIEWA);
  HTREEITEM root = tree->GetTreeCtrl().InsertItem("RecordLens");
  EXPECT_EQ(tree->GetTreeCtrl().GetItemText(root), CString("RecordLens"));
  frame->DestroyWindow();
}

}  // namespace
