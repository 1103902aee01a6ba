// Rows, columns and scrolling of the edit window: the 16-bit scale of the
// vertical bar, snapping back, the wheel, line and page scrolls, top-line
// repair and the one-line scroll commands.
#include <gtest/gtest.h>

#include <string>

#include "engine/strings.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

// Line n holds its own number as text, so reading a line shows whether the right one was reached.
// No break follows the last line, which keeps the line count at exactly count.
std::string ScrollTestLines(int count) {
  std::string text;
  text.reserve(static_cast<size_t>(count) * 4);
  for (int i = 1; i <= count; ++i) {
    text += std::to_string(i);
    if (i < count) text += "\r\n";
  }
  return text;
}

TEST_F(EditViewTest, VerticalBarScalesBeyond65535Lines) {
  struct Case {
    int lines;
    int scale;
    int max;
  };
  // The scale is the line count divided by 65535, rounded up, and the maximum is (lines - 1) /
  // scale. For 131071 lines that is 3 and 131070 / 3 = 43690.
  for (const Case& c : {Case{65535, 1, 65534}, Case{65536, 2, 32767}, Case{131071, 3, 43690}}) {
    Load(ScrollTestLines(c.lines));
    EXPECT_EQ(view().m_nVScrollScale, c.scale) << c.lines;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    ASSERT_TRUE(view().GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, c.max) << c.lines;
  }
  // The thumb at position p shows line 2p + 1.
  Load(ScrollTestLines(65536));
  view().SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1000), 0);
  EXPECT_EQ(view().m_nTopLine, 2001);
  EXPECT_EQ(LineText(view().m_nTopLine), "2001");
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(2001));
  EXPECT_EQ(view().GetScrollPos(SB_VERT), 1000);
  EXPECT_EQ(view().GetScrollPosEx(SB_VERT), 2000);
  EXPECT_FALSE(view().m_bScrolling);
}

TEST_F(EditViewTest, ATextThatFitsSnapsBackToLineOne) {
  Load(ScrollTestLines(30), 10);
  view().SetTopLine(12, FALSE, FALSE);
  ASSERT_EQ(view().m_nTopLine, 12);
  scribe_test::SetText(edit(), ScrollTestLines(5));
  view().m_pTopLine = edit().GetLine(5);
  view().m_nTopLine = 5;
  view().SetScrollRangeEx(SB_VERT, 0, edit().m_lineCount - 1, TRUE);
  EXPECT_EQ(view().m_nTopLine, 1);
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(1));
}

TEST_F(EditViewTest, AWindowLowerThanARowHasPageOneAndMaxTwo) {
  Load(ScrollTestLines(30), 10);
  // One pixel less than a row, so the count of whole rows is zero. The bar still gets a page of 1
  // and a maximum of 2, though the range asked for is empty.
  view().MoveWindow(0, 0, 400, view().m_nLineHeight - 1);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  view().SetScrollRangeEx(SB_VERT, 0, 0, TRUE);
  ASSERT_TRUE(view().GetScrollInfo(SB_VERT, &si));
  EXPECT_EQ(si.nMax, 2);
  EXPECT_EQ(si.nPage, 1u);
}

TEST_F(EditViewTest, AWheelNotchOfAnySizeScrollsThreeLines) {
  Load(ScrollTestLines(40), 10);
  // Just the sign of the delta counts. Three notches move the top from 1 to 10, and the one
  // upwards below brings it to 7.
  for (short delta : {-120, -1, -480}) {
    const int before = view().m_nTopLine;
    view().OnMouseWheel(0, delta, CPoint(0, 0));
    EXPECT_EQ(view().m_nTopLine, before + 3) << delta;
  }
  view().OnMouseWheel(0, 120, CPoint(0, 0));
  EXPECT_EQ(view().m_nTopLine, 7);
  view().SetTopLine(2, FALSE, FALSE);
  view().OnMouseWheel(0, 1, CPoint(0, 0));  // only one line can move
  EXPECT_EQ(view().m_nTopLine, 1);
}

TEST_F(EditViewTest, ScrollingPastTheEndsIsRefused) {
  Load(ScrollTestLines(3), 2);
  EXPECT_EQ(view().ScrollLineUp(TRUE), static_cast<int>(IDS_SEC_TOP_OF_FILE));
  EXPECT_EQ(view().ScrollPageUp(TRUE), static_cast<int>(IDS_SEC_TOP_OF_FILE));
  EXPECT_EQ(view().ScrollLineDown(TRUE), 0);
  EXPECT_EQ(view().ScrollLineDown(TRUE), 0);
  EXPECT_EQ(view().ScrollLineDown(TRUE), static_cast<int>(IDS_SEC_END_OF_FILE));
  EXPECT_EQ(view().ScrollPageDown(TRUE), static_cast<int>(IDS_SEC_END_OF_FILE));
  EXPECT_EQ(view().m_nTopLine, 3);
  EXPECT_EQ(view().m_nCaretLine, 1);  // the caret does not move
}

TEST_F(EditViewTest, SetTopLineByPhysicalAndLogicalNumber) {
  Load(ScrollTestLines(8), 3);
  // A number past the end is cut to the last line, here 8. The third argument chooses logical
  // numbers, which skip continuation lines.
  view().SetTopLine(50, FALSE, FALSE);
  EXPECT_EQ(view().m_nTopLine, 8);
  edit().GetLine(3)->m_flags |= LINE_CONTINUATION;
  edit().RenumberLines(edit().m_pFirstLine);
  view().SetTopLine(3, FALSE, TRUE);  // logical 3 is physical line 4
  EXPECT_EQ(view().m_nTopLine, 4);
  view().SetTopLine(99, FALSE, TRUE);
  EXPECT_EQ(view().m_nTopLine, 8);
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(8));
}

TEST_F(EditViewTest, HorizontalPageIsTheVisibleColumnsLessTen) {
  Load("x");
  struct Case {
    int columns;
    int page;
  };
  // With 100 columns a page is 90. With 8 the subtraction would give -2, and the page is all 8
  // columns.
  for (const Case& c : {Case{100, 90}, Case{8, 8}}) {
    view().MoveWindow(0, 0, c.columns * view().m_nCharWidth + edit().m_marginWidth, 100);
    view().m_nLeftCol = 0;
    view().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), 0);
    EXPECT_EQ(view().m_nLeftCol, c.page) << c.columns;
  }
  view().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, kMaxLineColumns), 0);
  view().SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  EXPECT_EQ(view().m_nLeftCol, kMaxLineColumns);
  // The bar's page of 32 columns keeps its thumb short of the end.
  EXPECT_EQ(view().GetScrollPos(SB_HORZ), kMaxLineColumns - 32 + 1);
}

TEST_F(EditViewTest, DeletingTheCaretLineRepairsCaretAndTop) {
  Load(ScrollTestLines(10), 4);
  view().GoToLine(6, 0, FALSE);
  // Lines 5 to 7 go; the caret's record is freed.
  TextPos a{edit().GetLine(5), 0};
  TextPos b{edit().GetLine(8), 0};
  ASSERT_EQ(edit().DeleteRange(a, b, FALSE), 0);
  edit().m_lineCount = edit().RenumberLines(edit().m_pFirstLine);
  SECEditHint hint(edit().GetLine(5));
  view().OnEditUpdate(nullptr, kSecHintDeleteLine, &hint);
  EXPECT_EQ(view().m_pCaretLine, edit().GetLine(6));
  EXPECT_EQ(view().m_nCaretLine, 6);
  EXPECT_EQ(view().m_pTopLine, view().m_pCaretLine);
  EXPECT_EQ(LineText(6), "9");
}

TEST_F(EditViewTest, GoToLineRecordCentresALineOutOfView) {
  Load(ScrollTestLines(100), 10);
  view().GoToLineRecord(edit().GetLine(50));
  EXPECT_EQ(view().m_nCaretLine, 50);
  EXPECT_EQ(view().m_nTopLine, 45);
  view().GoToLineRecord(edit().GetLine(52));  // in view: only kept visible
  EXPECT_EQ(view().m_nTopLine, 45);
}

TEST_F(EditViewTest, LineScrollCommandsMoveViewAndCaret) {
  Load(ScrollTestLines(30), 10);
  // Ctrl+Up with the caret on the last whole row moves the caret with the view.
  view().SetTopLine(5, FALSE, FALSE);
  view().GoToLine(14, 0, FALSE);
  Command(ID_SEC_LINE_SCROLL_UP);
  EXPECT_EQ(view().m_nCaretLine, 13);
  EXPECT_EQ(view().m_nTopLine, 4);
  // In the middle of the window only the view moves.
  view().GoToLine(8, 0, FALSE);
  Command(ID_SEC_LINE_SCROLL_UP);
  EXPECT_EQ(view().m_nTopLine, 3);
  EXPECT_EQ(view().m_nCaretLine, 8);
  // Ctrl+Down with the caret on the first row drags it along.
  view().GoToLine(3, 0, FALSE);
  Command(ID_SEC_LINE_SCROLL_DOWN);
  EXPECT_EQ(view().m_nTopLine, 4);
  EXPECT_EQ(view().m_nCaretLine, 4);
  // At the end of the file the view stays.
  view().SetTopLine(30, FALSE, FALSE);
  view().GoToLine(30, 0, FALSE);
  Command(ID_SEC_LINE_SCROLL_DOWN);
  EXPECT_EQ(view().m_nTopLine, 30);
}

TEST_F(EditViewTest, GeometryQueriesCountWholeRowsAndCells) {
  Load(ScrollTestLines(30), 10);
  EXPECT_EQ(view().GetVisibleLines(), 10);
  view().SetTopLine(5, FALSE, FALSE);
  // The top line counts as a row itself: 5 + 10 - 1 = 14.
  EXPECT_EQ(view().GetLastVisibleLine(), 14);
  EXPECT_FALSE(view().IsLineVisible(4));
  EXPECT_TRUE(view().IsLineVisible(14));
  EXPECT_FALSE(view().IsLineVisible(15));
  EXPECT_EQ(view().GetVisibleCols(), 400 / view().m_nCharWidth);
  EXPECT_EQ(view().ColumnsToPixels(0, 0, 3), 3 * view().m_nCharWidth);
}

}  // namespace
