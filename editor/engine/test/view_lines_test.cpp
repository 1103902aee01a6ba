// Bookmarks, per-line attributes, the mark margin, appended lines and
// annotation lines through the edit window; the selection's per-line spans
// and the whole-text readers.
#include <gtest/gtest.h>

#include <string>

#include "engine/strings.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

std::string LinesUpTo(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "n" + std::to_string(i);
    if (i < count) text += "\r\n";
  }
  return text;
}

TEST_F(EditViewTest, ToggleBookmarkTwiceRestoresFlagAndCount) {
  Load("a\r\nb");
  Command(ID_SEC_TOGGLE_BOOKMARK);
  EXPECT_TRUE(edit().GetLine(1)->m_flags & LINE_BOOKMARK);
  EXPECT_EQ(edit().m_bookmarkCount, 1);
  Command(ID_SEC_TOGGLE_BOOKMARK);
  EXPECT_FALSE(edit().GetLine(1)->m_flags & LINE_BOOKMARK);
  EXPECT_EQ(edit().m_bookmarkCount, 0);
}

TEST_F(EditViewTest, BookmarkNavigationWrapsAround) {
  Load(LinesUpTo(12), 5);
  for (int n : {3, 9}) {
    view().GoToLine(n, 0, FALSE);
    Command(ID_SEC_TOGGLE_BOOKMARK);
  }
  view().GoToLine(9, 1, FALSE);
  Command(ID_SEC_NEXT_BOOKMARK);  // from the last marked line to the first
  EXPECT_EQ(view().m_nCaretLine, 3);
  EXPECT_EQ(view().m_nCaretCol, 0);
  Command(ID_SEC_PREV_BOOKMARK);
  EXPECT_EQ(view().m_nCaretLine, 9);
  EXPECT_TRUE(view().IsLineVisible(9));
  Command(ID_SEC_CLEAR_BOOKMARKS);
  EXPECT_EQ(view().CountBookmarks(), 0);
  // A single bookmark on the caret line keeps the caret there.
  view().GoToLine(4, 1, FALSE);
  Command(ID_SEC_TOGGLE_BOOKMARK);
  Command(ID_SEC_NEXT_BOOKMARK);
  EXPECT_EQ(view().m_nCaretLine, 4);
  EXPECT_EQ(view().m_nCaretCol, 0);
}

TEST_F(EditViewTest, LineColourAndUnderlineSettersTakeRanges) {
  Load(LinesUpTo(6));
  EXPECT_FALSE(view().EnableLineColors(0, 5, TRUE, FALSE));
  EXPECT_FALSE(edit().GetLine(1)->m_flags & LINE_HIGHLIGHT);
  EXPECT_TRUE(view().SetLineColors(0, 5, RGB(1, 1, 1), RGB(2, 2, 2), FALSE));
  for (int n = 1; n <= 6; ++n) EXPECT_TRUE(edit().GetLine(n)->m_flags & LINE_HIGHLIGHT) << n;
  EXPECT_TRUE(view().EnableLineColors(5, 2, FALSE, FALSE));  // either order
  COLORREF back = 0;
  COLORREF text = 0;
  EXPECT_FALSE(view().GetLineColors(3, &back, &text));
  EXPECT_EQ(back, RGB(2, 2, 2));
  EXPECT_TRUE(view().GetLineColors(6, nullptr, &text));
  EXPECT_TRUE(view().GetLineColors(99, nullptr, nullptr));  // past the end: the last line
  EXPECT_TRUE(view().EnableLineUnderline(2, 2, TRUE, FALSE));
  view().SetLineUnderlineWidth(2, 2, 3, FALSE);
  view().SetLineUnderlineStyle(2, 2, 2, FALSE);
  COLORREF colour = 1;
  int width = 0;
  int style = 0;
  EXPECT_TRUE(view().GetLineUnderline(2, &colour, &width, &style));
  EXPECT_EQ(width, 3);
  EXPECT_EQ(style, 2);
  EXPECT_FALSE(view().GetLineUnderline(0, &colour, &width, &style));
  EXPECT_EQ(width, 1);
  view().InsertAnnotationLines(2, "note", RGB(5, 5, 5), FALSE);
  view().ResetLineAttributes(FALSE, TRUE);
  for (EditLine* l = edit().GetLine(1); l != nullptr; l = l->m_pNext) {
    EXPECT_FALSE(l->m_flags & (LINE_HIGHLIGHT | LINE_UNDERLINE | LINE_CONTINUATION));
    EXPECT_EQ(l->m_underlineStyle, 1);
  }
}

TEST_F(EditViewTest, MarginSettersChangeTheWindowWidth) {
  Load("x");
  edit().m_showMargin = FALSE;
  edit().m_marginScale = 2;
  view().UpdateCaretPos();
  EXPECT_EQ(view().m_nGutterWidth, 0);
  view().SetShowMarginEx(TRUE, TRUE);
  EXPECT_EQ(view().m_nGutterWidth, edit().m_marginWidth);
  view().SetMarginColorEx(RGB(3, 4, 5), FALSE);
  int width = -1;
  COLORREF colour = 0;
  EXPECT_TRUE(view().GetMarginInfo(&width, &colour));
  EXPECT_EQ(colour, RGB(3, 4, 5));
  EXPECT_EQ(width, view().m_nGutterWidthFull);
}

TEST_F(EditViewTest, AppendLineAddsOneLineBeforeTheLast) {
  Load("first\r\nlast");
  EditLine* added = nullptr;
  ASSERT_TRUE(view().AppendLine("abc\r\ndef", &added));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(std::string(added->m_pText, static_cast<size_t>(added->m_length)), "abc\r\n");
  EXPECT_EQ(edit().GetLine(2), added);
  EXPECT_EQ(LineText(3), "last");
  EXPECT_EQ(edit().m_lineCount, 3);
  EXPECT_EQ(added->m_lineNumber, 2);
  EXPECT_EQ(edit().GetLine(3)->m_lineNumber, 3);
}

TEST_F(EditViewTest, AFollowingWindowScrollsOneRowPerAppendedLine) {
  Load("", 4);
  view().GoToBottom(FALSE);
  for (int i = 1; i <= 3; ++i) view().AppendLine(("out" + std::to_string(i)).c_str(), nullptr);
  EXPECT_EQ(view().m_nTopLine, 1);  // not full yet
  for (int i = 4; i <= 6; ++i) {
    view().AppendLine(("out" + std::to_string(i)).c_str(), nullptr);
    EXPECT_EQ(view().m_nTopLine, i - 2) << i;
    EXPECT_EQ(view().m_pTopLine->m_lineNumber, view().m_nTopLine);
  }
  // With the caret elsewhere the window stays.
  view().GoToLine(1, 0, FALSE);
  const int top = view().m_nTopLine;
  view().AppendLine("more", nullptr);
  EXPECT_EQ(view().m_nTopLine, top);
  EXPECT_EQ(view().AppendText("text", 0, 0, 0, 0, FALSE), TRUE);
  EXPECT_EQ(LineText(edit().m_lineCount - 1), "text");
}

TEST_F(EditViewTest, RecordedAppendReplacesAnEmptyLastLineAndCanBeUndone) {
  Load("");
  EXPECT_EQ(view().AppendLineRecorded("one", FALSE, TRUE), 0);
  EXPECT_EQ(edit().m_lineCount, 1);
  EXPECT_EQ(LineText(1), "one");
  EXPECT_TRUE(edit().IsModified());
  EXPECT_EQ(view().AppendLineRecorded("two\r\nignored", FALSE, TRUE), 0);
  EXPECT_EQ(edit().m_lineCount, 2);
  EXPECT_EQ(LineText(2), "two");
  EXPECT_EQ(edit().m_undoState.position, 2);
  EXPECT_EQ(edit().m_pUndo[1].kind, UNDO_INSERT_LINES);
}

TEST_F(EditViewTest, AnnotationLinesGoAboveTheirLineWithItsLogicalNumber) {
  Load(LinesUpTo(12));
  ASSERT_TRUE(view().InsertAnnotationLines(10, "a\r\nb", RGB(7, 7, 7), FALSE));
  EXPECT_EQ(LineText(10), "a");
  EXPECT_EQ(LineText(11), "b");
  EXPECT_EQ(LineText(12), "n10");
  EXPECT_TRUE(view().IsAnnotationLine(10));
  EXPECT_TRUE(view().IsAnnotationLine(11));
  EXPECT_FALSE(view().IsAnnotationLine(12));
  EXPECT_FALSE(view().IsAnnotationLine(0));
  EXPECT_EQ(edit().GetLine(12)->m_logicalNumber, 10);
  COLORREF fore = 0, back = 0;
  edit().Style().HighlightColors(edit().GetLine(10), fore, back);
  EXPECT_EQ(fore, RGB(7, 7, 7));
  EXPECT_FALSE(view().InsertAnnotationLines(0, "x", 0, FALSE));
}

TEST_F(EditViewTest, SelectionSpansPerLine) {
  Load("0123456789\r\nabcdefgh\r\nABCDEFGH\r\nxyz\r\nlast");
  view().SelectPositions(TextPos{edit().GetLine(2), 3}, TextPos{edit().GetLine(4), 2}, FALSE);
  struct Case {
    int line;
    BOOL inside;
    int first;
    int count;
  };
  const Case stream[] = {{1, FALSE, 0, 0}, {2, TRUE, 3, 5}, {3, TRUE, 0, 8}, {4, TRUE, 0, 2}, {5, FALSE, 0, 0}};
  for (const Case& c : stream) {
    EditLine* l = edit().GetLine(c.line);
    SECSelSpan span{-1, -1};
    const int e = edit().VisibleLength(l);
    EXPECT_EQ(view().GetSelSpanInLine(l, e, &span), c.inside) << c.line;
    if (c.inside) {
      EXPECT_EQ(span.first, c.first) << c.line;
      EXPECT_EQ(span.count, c.count) << c.line;
    }
  }
  // A column block between columns 7 and 2 spans {2, 5} on every line.
  view().SelectPositions(TextPos{edit().GetLine(3), 7}, TextPos{edit().GetLine(1), 2}, TRUE);
  for (int n = 1; n <= 3; ++n) {
    SECSelSpan span{-1, -1};
    EXPECT_TRUE(view().GetSelSpanInLine(edit().GetLine(n), 8, &span)) << n;
    EXPECT_EQ(span.first, 2);
    EXPECT_EQ(span.count, 5);
  }
  SECSelSpan span{-1, -1};
  EXPECT_FALSE(view().GetSelSpanInLine(edit().GetLine(4), 3, &span));
  // A block on one line covers that line only.
  view().SelectPositions(TextPos{edit().GetLine(2), 1}, TextPos{edit().GetLine(2), 4}, TRUE);
  EXPECT_TRUE(view().GetSelSpanInLine(edit().GetLine(2), 8, &span));
  for (int n : {1, 3, 4}) EXPECT_FALSE(view().GetSelSpanInLine(edit().GetLine(n), 8, &span)) << n;
  EXPECT_EQ(view().ClearSelection(FALSE), 0);
  EXPECT_EQ(view().ClearSelection(FALSE), static_cast<int>(IDS_SEC_NO_TEXT));
}

TEST_F(EditViewTest, BlockCopySetsTheSharedColumnFlag) {
  Load("abcd\r\nefgh");
  view().SelectPositions(TextPos{edit().GetLine(1), 1}, TextPos{edit().GetLine(2), 3}, TRUE);
  ASSERT_EQ(view().m_nSelMode, 2);
  Command(ID_EDIT_COPY);
  EXPECT_TRUE(GetColumnClipboardFlag());
  EXPECT_EQ(ClipboardText(), "bc\r\nfg");
  view().SelectPositions(TextPos{edit().GetLine(1), 1}, TextPos{edit().GetLine(2), 3}, FALSE);
  Command(ID_EDIT_COPY);
  EXPECT_FALSE(GetColumnClipboardFlag());
}

TEST_F(EditViewTest, WholeTextReaders) {
  Load("ab\r\ncd");
  EXPECT_EQ(view().GetContentLength(), 6);
  char buffer[8];
  EXPECT_EQ(view().CopyContent(buffer, 3), 3);
  EXPECT_STREQ(buffer, "ab\r");
  CString all("x");
  view().GetContent(all);
  EXPECT_STREQ(all, "xab\r\ncd");
  TextPos a{};
  TextPos b{};
  BOOL block = TRUE;
  EXPECT_FALSE(view().GetSelection(&a, &b, &block));
  EXPECT_EQ(a.line, view().m_pCaretLine);
}

}  // namespace
