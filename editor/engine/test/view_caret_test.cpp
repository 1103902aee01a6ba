// Caret placement and hit testing, caret movement and keyboard selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/strings.h"
#include "view_support.h"

namespace {

using scribe_test::CodePageScope;
using scribe_test::EditViewTest;

TEST_F(EditViewTest, SnappingStaysOutOfTabsAndStopsAtTheLineEnd) {
  Load("\tx\r\nnext");
  edit().SetTabSize(4);
  struct Case {
    int col;
    int snapped;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 4}, Case{5, 5}, Case{9, 5}})
    EXPECT_EQ(view().SnapCaretCol(c.col), c.snapped) << c.col;
  EXPECT_EQ(view().ColumnRightOf(0), 4);
  EXPECT_EQ(view().ColumnLeftOf(4), 0);
  EXPECT_EQ(view().ColumnRightOf(5), 5);  // at the end of the text
  Command(ID_SEC_END);
  EXPECT_EQ(view().m_nCaretCol, 5);
  view().m_bVirtualSpace = TRUE;
  EXPECT_EQ(view().SnapCaretCol(9), 9);
  view().m_bVirtualSpace = FALSE;
  view().m_bSelection = TRUE;  // a column selection allows virtual space too
  view().m_nSelMode = 2;
  EXPECT_EQ(view().SnapCaretCol(9), 9);
}

TEST_F(EditViewTest, DoubleByteCharactersAreOneStepOfTwoColumns) {
  CodePageScope cp(932);
  Load(
      "\x82\xA0"
      "ab");
  EXPECT_EQ(view().SnapCaretCol(1), 2);
  EXPECT_EQ(view().ColumnLeftOf(2), 0);
  EXPECT_EQ(view().ColumnRightOf(0), 2);
  Command(ID_SEC_RIGHT);
  EXPECT_EQ(view().m_nCaretCol, 2);
  Command(ID_SEC_LEFT);
  EXPECT_EQ(view().m_nCaretCol, 0);
}

TEST_F(EditViewTest, VerticalMovesKeepTheDesiredColumn) {
  Load("long line here\r\nab\r\nanother long line");
  view().m_nCaretCol = 9;
  view().EnsureCaretVisible();
  Command(ID_SEC_DOWN);
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 2);
  Command(ID_SEC_DOWN);
  EXPECT_EQ(view().m_nCaretLine, 3);
  EXPECT_EQ(view().m_nCaretCol, 9);
  EXPECT_EQ(view().CaretDown(TRUE), static_cast<int>(IDS_SEC_END_OF_FILE));
  EXPECT_EQ(view().m_nCaretLine, 3);
  view().GoToLine(1, 0, FALSE);
  EXPECT_EQ(view().CaretUp(TRUE), static_cast<int>(IDS_SEC_TOP_OF_FILE));
}

TEST_F(EditViewTest, CaretDownOffTheLastRowScrollsOneRow) {
  std::string text;
  for (int i = 1; i <= 20; ++i) text += "line" + std::to_string(i) + "\r\n";
  Load(text, 5);
  view().GoToLine(5, 0, FALSE);
  Command(ID_SEC_DOWN);
  EXPECT_EQ(view().m_nCaretLine, 6);
  EXPECT_EQ(view().m_nTopLine, 2);
  Command(ID_SEC_PAGE_DOWN);
  EXPECT_EQ(view().m_nCaretLine, 11);
  EXPECT_EQ(view().m_nTopLine, 7);
  Command(ID_SEC_PAGE_UP);
  EXPECT_EQ(view().m_nCaretLine, 6);
  EXPECT_EQ(view().m_nTopLine, 2);
  Command(ID_SEC_BOTTOM_OF_FILE);
  EXPECT_EQ(view().m_nCaretLine, 20);
  EXPECT_EQ(view().m_nTopLine, 16);
  EXPECT_EQ(view().m_nCaretCol, 6);
  Command(ID_SEC_TOP_OF_FILE);
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nTopLine, 1);
  EXPECT_EQ(view().GoToTop(TRUE), static_cast<int>(IDS_SEC_TOP_OF_FILE));
  view().GoToLine(500, 3, FALSE);
  EXPECT_EQ(view().m_nCaretLine, 20);
  EXPECT_EQ(view().m_pCaretLine, edit().GetLine(20));
}

TEST_F(EditViewTest, APointGoesToTheNearestCellBoundary) {
  Load("abcdef\r\nsecond\r\nthird", 10);
  const int w = view().m_nCharWidth;
  const int h = view().m_nLineHeight;
  const int left = view().m_nGutterWidth + std::max<LONG>(0, edit().m_lineNumberShift);
  struct Case {
    int x;
    int y;
    int line;
    int col;
  };
  const Case cases[] = {
      {left + 2 * w + w / 2 - 1, 0, 1, 2},  // left half of cell 2
      {left + 2 * w + w / 2 + 1, h, 2, 3},  // right half of cell 2
      {left + 100 * w, 0, 1, 6},            // beyond the text
      {0, 9 * h, 3, 0},                     // below the last line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view().PointToCaret(c.x, c.y), 0);
    EXPECT_EQ(view().m_nCaretLine, c.line) << c.x << "," << c.y;
    EXPECT_EQ(view().m_nCaretCol, c.col) << c.x << "," << c.y;
  }
  // A partly visible row counts as the row above it.
  Load("r1\r\nr2\r\nr3\r\nr4", 3);
  view().MoveWindow(0, 0, 400, 2 * h + h / 2);
  view().PointToCaret(0, 2 * h + 1);
  EXPECT_EQ(view().m_nCaretLine, 2);
}

TEST_F(EditViewTest, IndentQueriesOfALine) {
  Load(" \t x\r\n   \r\n");
  edit().SetTabSize(4);
  int offset = -1;
  EXPECT_TRUE(view().FirstNonBlank(edit().GetLine(1), &offset));
  EXPECT_EQ(offset, 3);
  EXPECT_TRUE(view().FirstNonBlank(edit().GetLine(2), &offset));
  EXPECT_EQ(offset, 3);
  offset = -1;
  EXPECT_FALSE(view().FirstNonBlank(edit().GetLine(3), &offset));
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(view().StripIndent(edit().GetLine(1), FALSE), 6);
  EXPECT_EQ(LineText(1), "x");
  EXPECT_EQ(view().LineLengthNoEol(edit().GetLine(1)), 1);
}

TEST_F(EditViewTest, WordStepsFollowTheCharacterClasses) {
  Load("int foo(bar)  \r\nnext word");
  view().CaretEnd(TRUE);
  Command(ID_SEC_WORD_LEFT);
  EXPECT_EQ(view().m_nCaretCol, 11);  // the closing parenthesis
  Command(ID_SEC_WORD_LEFT);
  EXPECT_EQ(view().m_nCaretCol, 8);  // b
  view().GoToLine(2, 0, FALSE);
  Command(ID_SEC_WORD_LEFT);  // to the start of the last word above
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 11);
  view().GoToLine(1, 0, FALSE);
  Command(ID_SEC_WORD_RIGHT);
  EXPECT_EQ(view().m_nCaretCol, 4);
  Command(ID_SEC_WORD_RIGHT);
  EXPECT_EQ(view().m_nCaretCol, 7);
  view().GoToLine(2, 0, FALSE);
  view().CaretEnd(TRUE);
  EXPECT_EQ(view().WordRight(TRUE), 0);  // at the end of the last line it stays
  EXPECT_EQ(view().m_nCaretCol, 9);
}

TEST_F(EditViewTest, CaretRightWrapsOnlyOntoANonEmptyLine) {
  Load("ab\r\ncd\r\n");
  view().CaretEnd(TRUE);
  Command(ID_SEC_RIGHT);
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 0);
  view().CaretEnd(TRUE);
  Command(ID_SEC_SELECT_RIGHT);  // the last line is empty: no wrap
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_FALSE(view().m_bSelection);
  Command(ID_SEC_LEFT);
  view().GoToLine(1, 0, FALSE);
  Command(ID_SEC_LEFT);  // at the very start nothing happens
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 0);
}

TEST_F(EditViewTest, SelectCommandsExtendFromTheAnchor) {
  Load("abcdef\r\nghijkl\r\nmnopqr");
  view().GoToLine(1, 2, FALSE);
  Command(ID_SEC_SELECT_DOWN);
  Command(ID_SEC_SELECT_RIGHT);
  ASSERT_TRUE(view().m_bSelection);
  EXPECT_EQ(view().m_pSelStartLine, edit().GetLine(1));
  EXPECT_EQ(view().m_nSelStartCol, 2);
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(2));
  EXPECT_EQ(view().m_nSelEndCol, 3);
  BOOL block = TRUE;
  char* text = view().GetSelectedText(&block);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "cdef\r\nghi");
  EXPECT_FALSE(block);
  std::free(text);
  // Back at the anchor the selection is gone; beyond it the ends swap.
  Command(ID_SEC_SELECT_LEFT);
  Command(ID_SEC_SELECT_UP);
  EXPECT_FALSE(view().m_bSelection);
  Command(ID_SEC_SELECT_LEFT);
  ASSERT_TRUE(view().m_bSelection);
  EXPECT_EQ(view().m_nSelStartCol, 1);
  EXPECT_EQ(view().m_nSelEndCol, 2);
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(1));
  // A movement command drops the selection.
  Command(ID_SEC_SELECT_END);
  ASSERT_TRUE(view().m_bSelection);
  Command(ID_SEC_HOME);
  EXPECT_FALSE(view().m_bSelection);
  Command(ID_SEC_SELECT_TO_BOTTOM);
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(3));
  EXPECT_EQ(view().m_nSelEndCol, 6);
  EXPECT_TRUE(edit().GetLine(3)->m_flags & LINE_SELEND);
}

TEST_F(EditViewTest, SelectLeftAtTheStartOfTheFileLeavesNoSelection) {
  Load("abc");
  Command(ID_SEC_SELECT_LEFT);
  EXPECT_FALSE(view().m_bSelection);
}

TEST_F(EditViewTest, CaretPositionAndTopOfWindowCommands) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "row" + std::to_string(i) + "\r\n";
  Load(text, 6);
  view().SetTopLine(10, FALSE, FALSE);
  view().GoToLine(12, 2, FALSE);
  Command(ID_SEC_TOP_OF_WINDOW);
  EXPECT_EQ(view().m_nCaretLine, 10);
  EXPECT_EQ(view().m_nCaretCol, 0);
  Command(ID_SEC_BOTTOM_OF_WINDOW);
  EXPECT_EQ(view().m_nCaretLine, 15);
  // A caret left of the first shown column is put out of sight.
  ctrl_->SetFocus();
  view().m_nLeftCol = 4;
  view().m_nCaretCol = 1;
  view().UpdateCaretPos();
  EXPECT_EQ(CWnd::GetCaretPos().x, -10);
}

}  // namespace
