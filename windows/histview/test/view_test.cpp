// The trace view over the document and the trace double: what a paint
// records (cells, ellipses, colour pairs, marked pc cell, data highlight),
// the positions kept across a batch in front, keys, the stored column
// widths and the settings sheet; a picture of the view.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "headerwidths.h"
#include "support.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/ui.h"
#include "traceframe.h"
#include "tracedoc.h"
#include "traceview.h"
#include "ui/snapshot.h"
#include "win/text.h"
#include "ui/zui.h"

namespace hvtest {
namespace {

using histview::CTraceView;

// Opens the real trace window over the double and inspects either the drawing operations recorded
// by a paint or the view's own members.
class TraceViewTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    // Replaces the default header before the window opens. The records that Announce adds keep
    // their layout, so in Record(1), "1\t0010\tRD", the 0010 stands under PC and the RD under
    // Data.
    trace_->header = "Frame\tPC\tData";
    ASSERT_EQ(S_OK, Connect());
  }
  CTraceView* Open() {
    if (Service()->OpenWindow() != S_OK || !Doc()) return nullptr;
    POSITION at = Doc()->GetFirstViewPosition();
    auto* view = dynamic_cast<CTraceView*>(Doc()->GetNextView(at));
    if (view) {
      // A fixed frame size keeps the number of visible lines and the picture stable. The pump lets
      // the resize be handled before a test reads the view.
      if (CWnd* frame = view->GetParentFrame()) frame->SetWindowPos(nullptr, 0, 0, 480, 260, SWP_NOMOVE | SWP_NOZORDER);
      zt::PumpUntilIdle();
    }
    return view;
  }
  // The view painted afresh; what it drew.
  static std::vector<zgdi::DrawOp> Paint(CTraceView* view) {
    // Clearing first leaves only this paint in the recording, and RDW_UPDATENOW makes the paint
    // happen before RedrawWindow returns.
    zgdi::ClearWindowRecording(view->GetSafeHwnd());
    view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return zgdi::WindowRecording(view->GetSafeHwnd());
  }
  // The result points into ops, so it must not be used after that vector is assigned again.
  static const zgdi::DrawOp* TextOp(const std::vector<zgdi::DrawOp>& ops, const std::string& part) {
    for (const auto& op : ops)
      if (op.kind == zgdi::DrawOp::Text && op.text.find(part) != std::string::npos) return &op;
    return nullptr;
  }
  // Compares only the colour and the horizontal extent; it does not tell which line was filled.
  static bool Filled(const std::vector<zgdi::DrawOp>& ops, COLORREF colour, int left, int right) {
    return std::any_of(ops.begin(), ops.end(), [&](const zgdi::DrawOp& op) {
      return op.kind == zgdi::DrawOp::FillRect && op.brushColor == colour && op.rect.left == left &&
             op.rect.right == right;
    });
  }
  // The width travels as hint 4 with no sender, so each view of the document receives it. The hint
  // may live on the stack because UpdateAllViews returns only after the views have handled it.
  static void SetWidth(CTraceView* view, int item, int width) {
    histview::CHeaderWidthHint hint;
    hint.item = item;
    hint.width = width;
    view->TraceDocument()->UpdateAllViews(nullptr, 4, &hint);
  }
};

TEST_F(TraceViewTest, CellsAreFittedAndExtraCellsFollowTheLastColumn) {
  // Five cells meet three columns. The long third one must be cut, and the fourth and fifth are
  // drawn as one string behind the last column, with the tab between them kept.
  trace_->records[0].text = "0\t1000\t0123456789012345678901234567890123456789\t extra cell \tlast";
  trace_->records[1].text = "1\t1010\tABCDEF";
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 1);
  ASSERT_EQ(3, view->m_header.GetItemCount());
  std::vector<zgdi::DrawOp> ops = Paint(view);
  const zgdi::DrawOp* wide = TextOp(ops, "0123");
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ("...", wide->text.substr(wide->text.size() - 3)) << wide->text;
  const zgdi::DrawOp* extra = TextOp(ops, "extra cell");
  ASSERT_NE(nullptr, extra);
  EXPECT_EQ("extra cell \tlast", extra->text) << "trimmed at both ends";
  EXPECT_EQ(300, extra->rect.left) << "after the three columns of 100";
  // A column too narrow for a character and "..." shows less, or nothing.
  CClientDC dc(view);
  CFont* old = dc.SelectObject(&view->m_font);
  const int dots = dc.GetTextExtent("...", 3).cx;
  // One pixel less than "..." needs: the text starts as "A..." and loses characters from its end
  // until "A." fits. A width of 0 leaves nothing, and a wide cell keeps its text whole.
  const std::string narrow = histview::FitCellText(&dc, "ABCDEF", dots - 1);
  EXPECT_EQ("A.", narrow) << "\"A...\" shortened from its end";
  EXPECT_EQ("", histview::FitCellText(&dc, "ABCDEF", 0));
  EXPECT_EQ("ABCDEF", histview::FitCellText(&dc, "ABCDEF", 1000));
  // The original font goes back before the device context is destroyed, as a font still selected
  // there must not be deleted.
  dc.SelectObject(old);
  SetWidth(view, 2, 2);
  ops = Paint(view);
  EXPECT_EQ(nullptr, TextOp(ops, "ABC"));
}

TEST_F(TraceViewTest, ColourPairsByKindTheMarkedPcCellAndTheDataHighlight) {
  trace_->records[0].text = "0\t1000\tAABBCCDD";
  // The 2 is an offset into the data cell: in "AABBCCDD" it points at the "BB" that is to be
  // highlighted.
  trace_->statusTexts[0] = {2, "BB"};
  trace_->namedCalls["GetSpConvExpectFlag"] = [](const VARIANT& in, VARIANT* out) {
    out->vt = VT_UI4;
    // Only record 0 gets the flag value 2, which marks its pc cell; the others answer 0.
    out->ulVal = in.lVal == 0 ? 2 : 0;
    return S_OK;
  };
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 2);
  Doc()->SetRowKinds(TRUE, FALSE, TRUE);
  // Five different colours let a fill be recognised by its colour alone.
  const COLORREF pairs[5] = {RGB(10, 0, 0), RGB(20, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)};
  for (int i = 0; i < 5; ++i) view->m_back[i] = pairs[i];
  view->m_selLine = -1;  // the receive selected the trigger line
  const std::vector<zgdi::DrawOp> ops = Paint(view);
  EXPECT_TRUE(Filled(ops, pairs[0], 0, CTraceView::kContentWidth)) << "kind-1 lines over the whole width";
  EXPECT_TRUE(Filled(ops, pairs[2], 0, CTraceView::kContentWidth)) << "record lines";
  EXPECT_TRUE(Filled(ops, pairs[4], 100, 200)) << "the marked pc cell of record 0";

  // A second fill in the marking colour would mean that another record is marked as well.
  EXPECT_FALSE(Filled(ops, pairs[4], 100, 200) && std::count_if(ops.begin(), ops.end(),
                                                                [&](const zgdi::DrawOp& op) {
                                                                  return op.kind == zgdi::DrawOp::FillRect &&
                                                                         op.brushColor == pairs[4];
                                                                }) > 1)
      << "only record 0 is marked";
  const zgdi::DrawOp* marked = nullptr;
  for (const auto& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == "BB") marked = &op;
  ASSERT_NE(nullptr, marked) << "the data highlight";
  CClientDC dc(view);
  CFont* old = dc.SelectObject(&view->m_font);
  // The data column starts at 200, after two columns of 100, and the highlight begins two
  // characters into it.
  EXPECT_EQ(200 + dc.GetTextExtent("  ", 2).cx, marked->rect.left);
  EXPECT_TRUE(
      Filled(ops, pairs[3], marked->rect.left, marked->rect.left + static_cast<int>(dc.GetTextExtent("BB", 2).cx)));
  dc.SelectObject(old);
}

TEST_F(TraceViewTest, ABatchInFrontKeepsTheLinesOnScreenAndPageDownStopsAtTheEnd) {
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  Announce(5, 44);
  // Without the live flag the receive does not jump to the trigger line.
  Doc()->SetTraceAccess(FALSE);
  view->ScrollToPosition(0, 3 * view->m_lineHeight);
  view->m_topLine = 3;
  view->m_selLine = 4;
  // Turns the top line into a record number, here 5 + 3 = 8. That number is what lets the next
  // batch find the same place again.
  view->ReadTopRecord();
  EXPECT_EQ(8, view->m_topRecord);
  Announce(0, 50);
  EXPECT_EQ(51, view->m_lineCount);
  EXPECT_EQ(8, view->m_topLine) << "moved by the five lines in front";
  EXPECT_EQ(9, view->m_selLine);
  EXPECT_EQ(8, view->m_topRecord);
  view->m_selLine = 50;
  view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(50, view->m_selLine) << "Page Down on the last line stays";
  view->SendMessage(WM_KEYDOWN, VK_PRIOR, 0);
  // A page is one line less than the visible count, so one line stays in common. With 10 visible
  // lines, Page Up goes from 50 to 41 and Up then to 40.
  EXPECT_EQ(50 - (view->VisibleLines() - 1), view->m_selLine);
  view->SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(50 - view->VisibleLines(), view->m_selLine);
}

TEST_F(TraceViewTest, StoredWidthsComeBackAndOnlyChangesAreWritten) {
  // The stored names are in lower case and still match the columns PC and Data. Frame has no entry
  // and gets the default of 100.
  trace_->profileStrings["DebuggerFrames/TraceHeader"] = "pc:60,data:80,";
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 3);
  HDITEM item{};
  item.mask = HDI_WIDTH;
  view->m_header.GetItem(1, &item);
  EXPECT_EQ(60, item.cxy) << "PC";
  view->m_header.GetItem(2, &item);
  EXPECT_EQ(80, item.cxy) << "Data";
  view->m_header.GetItem(0, &item);
  EXPECT_EQ(100, item.cxy) << "Frame: none stored";
  // Frame at 100 is new: the list is written once.
  ASSERT_EQ(S_OK, Service()->CloseWindow());
  ASSERT_EQ(1u, trace_->profileWrites.size());
  // The list follows the column order, uses the header's spelling and ends with a comma.
  EXPECT_EQ("DebuggerFrames/TraceHeader=Frame:100,PC:60,Data:80,", trace_->profileWrites[0]);
  EXPECT_TRUE(trace_->profileModified);
  // Unchanged: nothing; changed with SaveWindowState 0: nothing either.
  view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 3);
  ASSERT_EQ(S_OK, Service()->CloseWindow());
  EXPECT_EQ(1u, trace_->profileWrites.size());
  trace_->configInts["Window/SaveWindowState"] = 0;
  view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 3);
  // A real change this time, so only the setting of 0 can keep the write from happening.
  SetWidth(view, 0, 44);
  ASSERT_EQ(S_OK, Service()->CloseWindow());
  EXPECT_EQ(1u, trace_->profileWrites.size());
  // Empty parts between commas are skipped, and 0x50 is read as 80.
  EXPECT_EQ((histview::HeaderWidths{{"pc", 60}, {"data", 80}}), histview::ParseHeaderWidths(" pc:60 ,, data:0x50,"))
      << "parts trimmed, C numbers";
}

// Column names compare without the case of ASCII letters only: in code page
// 932 the trail bytes of two different characters ("\x83\x41" and
// "\x83\x61") are not folded into one name.
TEST(HeaderWidths, NamesMatchWithoutCaseButDoubleByteCharactersStayApart) {
  histview::HeaderWidths widths{{"PC", 60}};
  // The existing entry is updated and keeps its own spelling, so no second one is added.
  histview::RememberHeaderWidth(widths, "pc", 64);
  EXPECT_EQ((histview::HeaderWidths{{"PC", 64}}), widths);
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // The trail bytes 41 and 61 are "A" and "a" when taken alone. Folding byte by byte would let the
  // 90 overwrite the 70 and leave two entries instead of three.
  histview::RememberHeaderWidth(widths, "\x83\x41", 70);
  histview::RememberHeaderWidth(widths, "\x83\x61", 90);
  EXPECT_EQ(70, histview::HeaderWidthOf(widths, "\x83\x41", 0));
  EXPECT_EQ(90, histview::HeaderWidthOf(widths, "\x83\x61", 0));
  EXPECT_EQ(3u, widths.size());
  // The code page outlives the test, so it is put back for those that follow.
  zw::SetActiveCodePage(0);
}

TEST_F(TraceViewTest, TheSettingsSheetHasOkAndCancelOnly) {
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  bool seen = false;
  zt::ModalHookScope hook([&](HWND sheet) {
    if (seen) return;
    seen = true;
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet, IDOK)));
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(sheet, IDCANCEL)));
    HWND apply = ::GetDlgItem(sheet, 0x3021), help = ::GetDlgItem(sheet, IDHELP);
    // A button that does not exist is as good as a hidden one.
    EXPECT_TRUE(!apply || !::IsWindowVisible(apply));
    EXPECT_TRUE(!help || !::IsWindowVisible(help));
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  // Returns only once the hook has cancelled the sheet, so seen is final afterwards.
  view->RunSettings();
  EXPECT_TRUE(seen);
}

TEST_F(TraceViewTest, TheViewWithHeaderMarkedPcCellDataHighlightAndSelection) {
  trace_->statusTexts[1] = {1, "01"};
  trace_->namedCalls["GetSpConvExpectFlag"] = [](const VARIANT& in, VARIANT* out) {
    out->vt = VT_UI4;
    out->ulVal = in.lVal == 2 ? 2 : 0;
    return S_OK;
  };
  // Switched on before the window opens, so that its painting produces pixels for the picture, and
  // off again at the end for the other tests.
  zgdi::SetRasterEnabled(true);
  CTraceView* view = Open();
  ASSERT_NE(nullptr, view);
  Announce(0, 9);
  // Fixed colours and a fixed selected line keep the picture independent of the configured ones
  // and of the line that the receive selected.
  const COLORREF backs[5] = {RGB(230, 240, 255), RGB(240, 255, 240), RGB(255, 255, 255), RGB(255, 230, 120),
                             RGB(255, 170, 170)};
  for (int i = 0; i < 5; ++i) view->m_back[i] = backs[i];
  view->m_selLine = 4;
  CWnd* frame = view->GetParentFrame();
  // Painting starts at the frame and includes all children, so the header control is up to date in
  // the picture too.
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(view->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, HISTVIEW_GOLDEN_DIR, "trace_view.png"));
  zgdi::SetRasterEnabled(false);
}

}  // namespace
}  // namespace hvtest
