// Scroll views: scroll codes and offsets, the panes of a splitter row or
// column scrolling together, and the shared memory file.
#include <gtest/gtest.h>

#include <cstring>

#include "mfc/formview.h"
#include "mfc/mfc.h"
#include "mfc/splitter.h"
#include "testkit/sandbox.h"

namespace {

// Drives a two-by-two splitter of scroll views and checks that panes in a row share the vertical
// position and panes in a column the horizontal one. The view class reaches the splitter through
// the creation context, and each view sets its scroll sizes in its initial update, so that must
// run before any scrolling. A separate test passes bytes from one memory file to another through a
// detached global block.
class CSizedScroll : public CScrollView {
  DECLARE_DYNCREATE(CSizedScroll)
 public:
  void OnInitialUpdate() override {
    SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(50, 100), CSize(5, 10));
    CScrollView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(CSizedScroll, CScrollView)

class CScrollSplitFrame : public CFrameWnd {
 public:
  CSplitterWnd splitter;
  // The splitter starts with one pane; 2 by 2 is the maximum that later splits may reach.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return splitter.Create(this, 2, 2, CSize(10, 10), pContext);
  }
};

class MfcScrollView : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("MfcScrollView");
  }
  void TearDown() override {
    // The application object goes before the sandbox it was created in.
    app.reset();
    zt::SandboxTest::TearDown();
  }
  std::unique_ptr<CWinApp> app;
};

TEST_F(MfcScrollView, SplitterPanesFollowTheirRowAndColumn) {
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CSizedScroll);
  auto* frame = new CScrollSplitFrame;
  ASSERT_TRUE(
      frame->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 400), nullptr, nullptr, 0, &context));
  CSplitterWnd& s = frame->splitter;
  s.MoveWindow(0, 0, 400, 400);
  ASSERT_TRUE(s.SplitRow(200));
  ASSERT_TRUE(s.SplitColumn(200));
  // Scroll sizes are set only in OnInitialUpdate, so the panes the splits added need this message
  // too.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) s.GetPane(r, c)->SendMessage(WM_INITIALUPDATE);
  auto pane = [&](int r, int c) { return static_cast<CScrollView*>(s.GetPane(r, c)); };
  // A scroll code of one pane: its row takes the vertical part.
  EXPECT_TRUE(pane(0, 0)->OnScroll(MAKEWORD(SB_LINEDOWN, SB_PAGEDOWN), 0));
  // The low byte moves x by one line (5), the high byte moves y by one page (100).
  EXPECT_EQ(pane(0, 0)->GetScrollPosition(), CPoint(5, 100));
  EXPECT_EQ(pane(0, 1)->GetScrollPosition(), CPoint(0, 100));
  EXPECT_EQ(pane(1, 0)->GetScrollPosition(), CPoint(5, 0));
  EXPECT_EQ(pane(1, 1)->GetScrollPosition(), CPoint(0, 0));
  EXPECT_TRUE(s.DoScrollBy(pane(1, 1), CSize(20, 30), TRUE));
  EXPECT_EQ(pane(1, 1)->GetScrollPosition(), CPoint(20, 30));
  EXPECT_EQ(pane(1, 0)->GetScrollPosition(), CPoint(5, 30));
  // Row 0 keeps its y of 100; x becomes 20 because column 1 moved with the pane below.
  EXPECT_EQ(pane(0, 1)->GetScrollPosition(), CPoint(20, 100));
  // Without bDoScroll nothing moves; at the limit nothing can.
  EXPECT_TRUE(s.DoScrollBy(pane(0, 0), CSize(0, 10), FALSE));
  EXPECT_EQ(pane(0, 0)->GetScrollPosition(), CPoint(5, 100));
  EXPECT_TRUE(s.DoScroll(pane(0, 0), MAKEWORD(SB_TOP, SB_TOP), TRUE));
  EXPECT_EQ(pane(0, 0)->GetScrollPosition(), CPoint(0, 0));
  // Already at (0, 0), so a negative offset is clamped away and reports no movement.
  EXPECT_FALSE(pane(0, 0)->OnScrollBy(CSize(-5, -5)));
  // A thumb position from the scroll-bar message.
  pane(0, 0)->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 700));
  EXPECT_EQ(pane(0, 1)->GetScrollPosition().y, 700);
  int mode = 0;
  SIZE total{}, page{}, line{};
  pane(0, 0)->GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_TEXT);
  EXPECT_EQ(CSize(total), CSize(1000, 2000));
  EXPECT_EQ(CSize(page), CSize(50, 100));
  EXPECT_EQ(CSize(line), CSize(5, 10));
  frame->DestroyWindow();
}

TEST_F(MfcScrollView, SharedFilesTravelAsGlobalBlocks) {
  CSharedFile out(GMEM_MOVEABLE, 4096);
  out.Write("track object", 12);
  HGLOBAL block = out.Detach();
  ASSERT_TRUE(block);
  // The block has the 12 bytes written, not the 4096 growth step.
  EXPECT_EQ(GlobalSize(block), 12u);
  EXPECT_EQ(out.GetLength(), 0u);
  CSharedFile in;
  in.SetHandle(block, FALSE);
  // Zero-filled, because the terminator was never written to the file and the comparison below
  // needs one.
  char text[16] = {};
  EXPECT_EQ(in.Read(text, sizeof text), 12u);
  EXPECT_STREQ(text, "track object");
  GlobalFree(block);
  CSharedFile empty;
  EXPECT_FALSE(empty.Detach());
}

}  // namespace
