// The scroll view with 32-bit positions: thumb drags past 16 bits, line,
// page and end scrolls, and the mouse wheel with its line count.
#include <gtest/gtest.h>

#include "dbgwin/textscrollview32.h"
#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "ui/window.h"
#include "ui/zui.h"

namespace {

// Counts the draws, so a test can tell a repaint from a scroll that changed nothing.
class PaintCountingView : public CTextScrollView32 {
 public:
  void OnDraw(CDC*) override { ++paints; }
  int paints = 0;
};

class ScrollView32Test : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Frame and view are created with new and not deleted here: MFC frames and views delete
    // themselves when their windows are destroyed.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Scroll", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 400)));
    view_ = new PaintCountingView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 200, 300),
                              frame_, AFX_IDW_PANE_FIRST));
    view_->SetScrollSizes(150, 40000000, CSize(0, 300), CSize(0, 30));
    SetWheelLines(3);
  }
  void TearDown() override {
    // The wheel setting outlives the window, so the usual 3 is restored for later tests, and
    // before the view that is told of it goes away.
    SetWheelLines(3);
    if (frame_) frame_->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  void SetWheelLines(UINT lines) {
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
    // SystemParametersInfoA is called without the flag that broadcasts the change, so the view is
    // told directly. It may not exist yet if SetUp stopped early.
    if (view_ && view_->m_hWnd) view_->SendMessage(WM_SETTINGCHANGE, SPI_SETWHEELSCROLLLINES, 0);
  }
  int Y() const { return view_->GetScrollPosition().y; }
  // One wheel turn; the answer is the change of the vertical position.
  int Wheel(short delta, UINT keys = 0) {
    const int before = Y();
    view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), 0);
    return Y() - before;
  }
  void VScroll(UINT code, int track = 0) {
    // WM_VSCROLL has room for only 16 bits of the position: 39999000 arrives as 22040. The full
    // value is therefore placed in the scroll bar first, where the view can fetch it.
    zui::SetScrollTrackPosition(view_->m_hWnd, SB_VERT, track);
    view_->SendMessage(WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(track)), 0);
  }
  CFrameWnd* frame_ = nullptr;
  PaintCountingView* view_ = nullptr;
};

TEST_F(ScrollView32Test, TheThumbReachesPositionsBeyondSixteenBits) {
  VScroll(SB_THUMBTRACK, 39999000);
  EXPECT_EQ(39999000, Y());
  // The bottom stops at the bar's limit, the top at 0.
  VScroll(SB_BOTTOM);
  const int limit = view_->GetScrollLimit(SB_VERT);
  EXPECT_GT(limit, 39999000);
  EXPECT_EQ(limit, Y());
  VScroll(SB_LINEDOWN);
  EXPECT_EQ(limit, Y());
  VScroll(SB_TOP);
  EXPECT_EQ(0, Y());
  VScroll(SB_PAGEDOWN);
  EXPECT_EQ(300, Y());
  VScroll(SB_LINEUP);
  EXPECT_EQ(270, Y());
  // An unchanged position does not repaint.
  VScroll(SB_TOP);
  // Carries out the paint still pending from the move to the top, so that the count taken next
  // changes only if the line-up at 0 repaints.
  view_->UpdateWindow();
  const int paints = view_->paints;
  VScroll(SB_LINEUP);
  view_->UpdateWindow();
  EXPECT_EQ(paints, view_->paints);
  EXPECT_EQ(0, Y());
}

// Three lines of 30 give 90. Twenty lines would be 600, which is cut to one page of 300 downwards
// but not upwards.
TEST_F(ScrollView32Test, TheWheelScrollsLinesUpToOnePageDownwards) {
  EXPECT_EQ(90, Wheel(-120));
  SetWheelLines(20);
  EXPECT_EQ(300, Wheel(-120));
  // Leaves room above, since from the 390 reached so far the top would cut the upward turn short
  // of 600.
  view_->ScrollToPosition(0, 10000);
  EXPECT_EQ(-600, Wheel(120));
  // This special count asks for a page per turn in either direction.
  SetWheelLines(WHEEL_PAGESCROLL);
  EXPECT_EQ(300, Wheel(-120));
  EXPECT_EQ(-300, Wheel(120));
  SetWheelLines(3);
  // With Shift or Ctrl held, the wheel must leave the vertical position alone.
  EXPECT_EQ(0, Wheel(-120, MK_SHIFT));
  EXPECT_EQ(0, Wheel(-120, MK_CONTROL));
}

// Zero page and line sizes are replaced by a tenth of the total and a tenth of the page: 5000
// gives 500 and 50, 1000 gives 100 and 10.
TEST_F(ScrollView32Test, DefaultStepsFollowTheTotalSize) {
  view_->SetScrollSizes(1000, 5000, CSize(0, 0), CSize(0, 0));
  EXPECT_EQ(500, view_->m_pageHeight);
  EXPECT_EQ(50, view_->m_lineHeight);
  EXPECT_EQ(100, view_->m_pageWidth);
  EXPECT_EQ(10, view_->m_lineWidth);
}

}  // namespace
