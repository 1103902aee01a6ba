// The trace frame: its tool bar's places and the upload button, the
// splitter's header placement and hints, the message it passes to the
// active pane, and a picture of the frame split in two over a 32-bit
// scroll view showing row 1,000,000.
#include <cstdio>

#include "addin/addin.h"
#include "dbgwin/textscrollview32.h"
#include "mfc/gdi.h"
#include "mfc/resscope.h"
#include "support.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "traceview.h"
#include "ui/snapshot.h"

namespace hvtest {
namespace {

using histview::CTraceFrame;

// A listing of 2,000,000 numbered rows of 16 pixels.
class RowView : public CTextScrollView32 {
  DECLARE_DYNCREATE(RowView)
 public:
  static constexpr int kRow = 16;
  void OnInitialUpdate() override {
    SetScrollSizes(300, 2000000 * kRow, CSize(0, 0), CSize(0, kRow));
    CTextScrollView32::OnInitialUpdate();
  }
  void OnDraw(CDC* pDC) override {
    pDC->SetViewportOrg(0, 0);
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(255, 255, 255));
    const int y0 = GetScrollPosition().y;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(0, 0, 160));
    for (int y = -(y0 % kRow), row = y0 / kRow; y < client.bottom; y += kRow, ++row) {
      char text[32];
      std::snprintf(text, sizeof text, "row %d", row);
      pDC->TextOut(4, y, text, static_cast<int>(std::strlen(text)));
    }
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == histview::kPaneMessage) return static_cast<LRESULT>(wParam + lParam);
    return CTextScrollView32::WindowProc(message, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(RowView, CTextScrollView32)

class RowDoc : public CDocument {
  DECLARE_DYNCREATE(RowDoc)
};
IMPLEMENT_DYNCREATE(RowDoc, CDocument)

class TraceFrameTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
  }
  void TearDown() override {
    if (tmpl_) {
      tmpl_->CloseAllDocuments(TRUE);
      CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
      if (POSITION at = list.Find(tmpl_)) list.RemoveAt(at);
      delete tmpl_;
    }
    zgdi::SetRasterEnabled(false);
    HistViewTest::TearDown();
  }
  CTraceFrame* OpenRowFrame() {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    tmpl_ = new CMultiDocTemplate(histview::kTemplateId, RUNTIME_CLASS(RowDoc), RUNTIME_CLASS(CTraceFrame),
                                  RUNTIME_CLASS(RowView));
    AfxGetApp()->AddDocTemplate(tmpl_);
    CDocument* doc = tmpl_->OpenDocumentFile(nullptr, TRUE);
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    return view ? dynamic_cast<CTraceFrame*>(view->GetParentFrame()) : nullptr;
  }
  CMultiDocTemplate* tmpl_ = nullptr;
};

TEST_F(TraceFrameTest, TheToolBarHoldsFifteenPlacesAndTheUploadButtonFollowsTheUpload) {
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  CTraceFrame* frame = histview::TraceFrame();
  ASSERT_NE(nullptr, frame);
  SECToolBar& bar = frame->ToolBar();
  ASSERT_EQ(15, bar.GetCount());
  const UINT places[] = {39391, 39393, 0, 39394, 0, 39395, 39397, 39396, 0, 39401, 39402, 39403, 0, 39398, 39399};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(places[i], bar.GetItemID(i)) << i;
  // A running upload: the button becomes stop (same image), then upload again.
  trace_->uploading = 1;
  Doc()->OnUploadOrStop();
  EXPECT_EQ(39406u, bar.GetItemID(1));
  trace_->uploading = 0;
  Doc()->OnUploadOrStop();
  EXPECT_EQ(39393u, bar.GetItemID(1));
  // 39170 hides and shows the tool bar.
  frame->SendMessage(WM_COMMAND, histview::kToolBarId, 0);
  EXPECT_FALSE(frame->IsToolBarVisible());
  frame->SendMessage(WM_COMMAND, histview::kToolBarId, 0);
  EXPECT_TRUE(frame->IsToolBarVisible());
}

TEST_F(TraceFrameTest, SplittingMovesTheTopHeaderAndHintsTheViews) {
  ASSERT_EQ(S_OK, Service()->OpenWindow());
  CTraceFrame* frame = histview::TraceFrame();
  ASSERT_NE(nullptr, frame);
  HintLog log;
  AttachHintLog(Doc(), log);
  histview::CTraceSplitterWnd& splitter = frame->Splitter();
  ASSERT_TRUE(splitter.SplitRow(100));
  EXPECT_EQ(2, splitter.GetRowCount());
  auto* top = dynamic_cast<histview::CTraceView*>(splitter.GetPane(0, 0));
  ASSERT_NE(nullptr, top);
  EXPECT_FALSE(top->HeaderAtTop());
  EXPECT_EQ((std::vector<LPARAM>{5}), log.Hints());
  // A drag of the bar that the button ends is taken: the views hear of it.
  const CRect bar = splitter.GetRowBarRect(0);
  ASSERT_FALSE(bar.IsRectEmpty());
  const CPoint from = bar.CenterPoint();
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + 10));
  splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(from.x, from.y + 10));
  EXPECT_EQ(2, splitter.GetRowCount());
  EXPECT_EQ((std::vector<LPARAM>{5, 3}), log.Hints());
  // One that another window ends by taking the pointer is not.
  splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y + 10));
  ::ReleaseCapture();
  EXPECT_EQ((std::vector<LPARAM>{5, 3}), log.Hints());
  splitter.DeleteRow(1);
  EXPECT_EQ(1, splitter.GetRowCount());
  top = dynamic_cast<histview::CTraceView*>(splitter.GetPane(0, 0));
  ASSERT_NE(nullptr, top);
  EXPECT_TRUE(top->HeaderAtTop());
  EXPECT_TRUE(top->HeaderShown());
  EXPECT_EQ((std::vector<LPARAM>{5, 3, 5}), log.Hints());
  DetachHintLogs(Doc());
}

TEST_F(TraceFrameTest, TheFrameSplitInTwoOverRowOneMillion) {
  zgdi::SetRasterEnabled(true);
  CTraceFrame* frame = OpenRowFrame();
  ASSERT_NE(nullptr, frame);
  frame->SetWindowPos(nullptr, 0, 0, 420, 330, SWP_NOMOVE | SWP_NOZORDER);
  zt::PumpUntilIdle();
  ASSERT_TRUE(frame->Splitter().SplitRow(130));
  auto* top = dynamic_cast<RowView*>(frame->Splitter().GetPane(0, 0));
  auto* bottom = dynamic_cast<RowView*>(frame->Splitter().GetPane(1, 0));
  ASSERT_TRUE(top && bottom);
  frame->Splitter().SetActivePane(1, 0);
  bottom->ScrollToPosition(0, 1000000 * RowView::kRow);
  EXPECT_EQ(1000000 * RowView::kRow, bottom->GetScrollPosition().y);
  // The frame passes its message to the active pane.
  EXPECT_EQ(7, frame->SendMessage(histview::kPaneMessage, 3, 4));
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, HISTVIEW_GOLDEN_DIR, "trace_frame_split.png"));
}

}  // namespace
}  // namespace hvtest
