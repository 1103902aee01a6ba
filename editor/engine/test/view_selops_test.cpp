// Selection operations, select modes, bracket commands and position queries
// of the edit window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/strings.h"
#include "view_support.h"

namespace {

using scribe_test::CodePageScope;
using scribe_test::EditViewTest;

std::string SelectedText(SECEditCtrl& v) {
  CString text;
  v.GetSelectedTextString(text, nullptr);
  return std::string(text);
}

TEST_F(EditViewTest, SelectWordFollowsTheBuffersWordStartAndTerminatorCharacters) {
  struct Case {
    bool terminator;
    bool start;
    int caret;
    const char* expected;
  };
  const Case cases[] = {
      {true, false, 5, "def"},       // '#' ends a word on the left
      {false, true, 1, "abc"},       // '#' ends a word on the right
      {false, false, 5, "abc#def"},  // a word character only
  };
  for (const Case& c : cases) {
    Load("abc#def");
    edit().m_wordChars['#'] = 1;
    edit().m_terminatorChars['#'] = c.terminator;
    edit().m_startChars['#'] = c.start;
    view().m_nCaretCol = c.caret;
    view().SelectWord(TRUE);
    EXPECT_EQ(SelectedText(view()), c.expected);
  }
  // A blank, the end of the line and an empty line select nothing.
  for (int col : {3, 7}) {
    Load("abc def");
    view().m_nCaretCol = col;
    view().SelectWord(TRUE);
    EXPECT_FALSE(view().m_bSelection) << col;
  }
}

TEST_F(EditViewTest, SelectWordCommandTakesTheRunAtTheCaret) {
  Load("  foo(bar)  ");
  for (auto [col, expected] : {std::pair{3, "foo"}, {5, "("}, {0, "  "}}) {
    view().m_nCaretCol = col;
    Command(ID_SEC_SELECT_WORD);
    EXPECT_EQ(SelectedText(view()), expected);
  }
}

TEST_F(EditViewTest, LineSelectModeCoversWholeLinesAndF8TurnsItIntoAStream) {
  std::string text;
  for (int i = 1; i <= 12; ++i) text += "line " + std::to_string(i) + (i < 12 ? "\r\n" : "");
  Load(text, 20);
  view().GoToLine(10, 3, FALSE);
  Key(VK_F8, {VK_CONTROL});
  EXPECT_EQ(view().m_nStickySelect, 2);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(view().m_nCaretLine, 8);
  EXPECT_EQ(view().m_nCaretCol, 3);
  EXPECT_EQ(view().m_pSelStartLine, edit().GetLine(8));
  EXPECT_EQ(view().m_nSelStartCol, 0);
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(10));
  EXPECT_EQ(view().m_nSelEndCol, 7);
  Key(VK_F8);
  EXPECT_EQ(view().m_nStickySelect, 1);
  EXPECT_EQ(view().m_pSelStartLine, edit().GetLine(8));
  EXPECT_EQ(view().m_nSelStartCol, 3);
  EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(10));
  EXPECT_EQ(view().m_nSelEndCol, 3);
  Key(VK_F8);
  EXPECT_EQ(view().m_nStickySelect, 0);
  EXPECT_FALSE(view().m_bSelection);
}

TEST_F(EditViewTest, SelectLineAllAndRange) {
  Load("one\r\ntwo\r\nend");
  view().GoToLine(3, 1, FALSE);
  view().SelectLine(TRUE);  // the last line: to its end
  EXPECT_EQ(SelectedText(view()), "end");
  EXPECT_EQ(view().m_nCaretCol, 3);
  view().GoToLine(1, 2, FALSE);
  view().SelectLine(TRUE);
  EXPECT_EQ(SelectedText(view()), "one\r\n");
  EXPECT_EQ(view().m_nCaretLine, 2);
  Command(ID_EDIT_SELECT_ALL);
  EXPECT_EQ(SelectedText(view()), "one\r\ntwo\r\nend");
  Load("");
  Command(ID_EDIT_SELECT_ALL);
  EXPECT_FALSE(view().m_bSelection);
  // A match ending on a line end leaves the caret at the next line's start.
  Load("ab\r\ncd");
  TextPos at{edit().GetLine(1), 1};
  view().SelectRange(&at, 3, TRUE, TRUE);
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 0);
  EXPECT_EQ(SelectedText(view()), "b\r\n");
}

TEST_F(EditViewTest, SelectionInfoReportsTheEndsAndText) {
  Load("abcdef\r\nghijkl");
  int sc = -1, sl = -1, ec = -1, el = -1;
  CString text("x");
  view().GoToLine(2, 4, FALSE);
  EXPECT_FALSE(view().GetSelectionInfo(&sc, &sl, &ec, &el, text));
  EXPECT_EQ(sc, 4);
  EXPECT_EQ(sl, 2);
  EXPECT_EQ(ec, 4);
  EXPECT_EQ(el, 2);
  EXPECT_TRUE(text.IsEmpty());
  view().SelectPositions(TextPos{edit().GetLine(2), 4}, TextPos{edit().GetLine(1), 1}, TRUE);
  ASSERT_TRUE(view().GetSelectionInfo(&sc, &sl, &ec, &el, text));
  EXPECT_EQ(sl, 1);
  EXPECT_EQ(sc, 1);
  EXPECT_EQ(el, 2);
  EXPECT_EQ(ec, 4);
  EXPECT_EQ(std::string(text), "bcd\r\nhij");
}

TEST_F(EditViewTest, NormalizeColumnSelectionOrdersTheCorners) {
  Load("0\r\n1\r\n2\r\n3\r\n4\r\n5");
  struct Case {
    int startLine, startCol, endLine, endCol;
  };
  for (const Case& c : {Case{5, 8, 2, 3}, Case{2, 8, 5, 3}, Case{2, 3, 5, 8}}) {
    view().m_nSelMode = 2;
    view().m_pSelStartLine = edit().GetLine(c.startLine);
    view().m_nSelStartCol = c.startCol;
    view().m_pSelEndLine = edit().GetLine(c.endLine);
    view().m_nSelEndCol = c.endCol;
    EXPECT_TRUE(view().NormalizeColumnSelection());
    EXPECT_EQ(view().m_pSelStartLine, edit().GetLine(2));
    EXPECT_EQ(view().m_nSelStartCol, 3);
    EXPECT_EQ(view().m_pSelEndLine, edit().GetLine(5));
    EXPECT_EQ(view().m_nSelEndCol, 8);
  }
  // A stream selection is left as it is.
  view().m_nSelMode = 1;
  view().m_nSelStartCol = 9;
  view().NormalizeColumnSelection();
  EXPECT_EQ(view().m_nSelStartCol, 9);
}

TEST_F(EditViewTest, BraceCommandsFindAndSelectThePartner) {
  Load("f(a, (b))");
  view().m_nCaretCol = 1;
  Key('E', {VK_CONTROL});
  EXPECT_EQ(view().m_nCaretCol, 8);
  view().m_nCaretCol = 1;
  Key('E', {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(SelectedText(view()), "(a, (b))");
  EXPECT_EQ(view().m_nCaretCol, 9);
  // Just after a closing bracket, across lines, backwards.
  Load("[x\r\n\r\n\r\n]");
  view().GoToLine(4, 1, FALSE);
  Command(ID_SEC_SELECT_BRACES);
  EXPECT_EQ(SelectedText(view()), "[x\r\n\r\n\r\n]");
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 0);
  // Unbalanced: nothing moves.
  Load("a < b");
  view().m_nCaretCol = 2;
  Command(ID_SEC_FIND_BRACES);
  Command(ID_SEC_SELECT_BRACES);
  EXPECT_EQ(view().m_nCaretCol, 2);
  EXPECT_FALSE(view().m_bSelection);
}

TEST_F(EditViewTest, BracketBytesOfDoubleByteCharactersAreNoBrackets) {
  CodePageScope cp(932);
  Load(
      "\x82\x5B"
      "x]");  // the trail byte 0x5B before the caret is no '['
  view().m_nCaretCol = 2;
  Command(ID_SEC_FIND_BRACES);
  EXPECT_EQ(view().m_nCaretCol, 2);
  // Highlighting: a trail byte 0x7D before the caret gives no pair.
  Load("{\x82\x7D");
  edit().m_braceHighlight = TRUE;
  view().m_bCaretCreated = TRUE;
  view().m_nCaretCol = 3;
  view().UpdateBraceMatch();
  EXPECT_EQ(edit().m_braceLine, nullptr);
  EXPECT_EQ(edit().m_matchOffset, -1);
}

TEST_F(EditViewTest, BraceHighlightRecordsThePairOnlyWithTheFocus) {
  Load("x(a)\r\n");
  edit().m_braceHighlight = TRUE;
  struct Case {
    BOOL focus;
    int caret;
    int brace;
    int match;
  };
  for (const Case& c : {Case{TRUE, 1, 1, 3}, Case{TRUE, 4, 3, 1}, Case{FALSE, 1, -1, -1}, Case{TRUE, 0, -1, -1}}) {
    view().m_bCaretCreated = c.focus;
    view().m_nCaretCol = c.caret;
    view().UpdateBraceMatch();
    EXPECT_EQ(edit().m_braceOffset, c.brace) << c.caret;
    EXPECT_EQ(edit().m_matchOffset, c.match) << c.caret;
  }
  // The opening bracket at the caret wins over a closing one before it.
  Load(")(x)");
  view().m_bCaretCreated = TRUE;
  view().m_nCaretCol = 1;
  view().UpdateBraceMatch();
  EXPECT_EQ(edit().m_braceOffset, 1);
  EXPECT_EQ(edit().m_matchOffset, 3);
  view().SetParenthesisBold(FALSE, FALSE);
  EXPECT_EQ(edit().m_matchLine, nullptr);
}

TEST_F(EditViewTest, HitTestCodesOfMarginAndText) {
  Load("abcdef\r\nxy");
  view().m_nCharWidth = 8;
  view().m_nGutterWidth = 16;
  edit().m_marginScale = 2;
  edit().m_lineNumberShift = 0;
  struct Case {
    int x;
    int column;
  };
  for (const Case& c : {Case{3, -1}, Case{9, -2}, Case{16, 0}, Case{18, 0}, Case{20, 1}, Case{16 + 8 * 10, -10}}) {
    int column = 0;
    int line = 0;
    ASSERT_TRUE(view().HitTest(c.x, 1, &column, &line)) << c.x;
    EXPECT_EQ(column, c.column) << c.x;
    EXPECT_EQ(line, 1);
  }
  int column = 0;
  int line = 0;
  EXPECT_FALSE(view().HitTest(30, view().m_nLineHeight * 5, &column, &line));
  EXPECT_EQ(column, -10);
  EXPECT_EQ(line, -1);
  edit().m_lineNumberShift = 24;
  ASSERT_TRUE(view().HitTest(30, 1, &column, &line));
  EXPECT_EQ(column, -11);
}

TEST_F(EditViewTest, WordAtAColumnStopsAtNonWordCharacters) {
  Load("foo_bar(x)\r\n\tab c");
  edit().SetTabSize(4);
  CString word;
  CString following;
  ASSERT_TRUE(view().GetWordAt(4, 1, word, following));
  EXPECT_EQ(std::string(word), "foo_bar");
  EXPECT_EQ(std::string(following), "(");
  EXPECT_FALSE(view().GetWordAt(7, 1, word, following));
  // Column 0 is a point like any other.
  ASSERT_TRUE(view().GetWordAt(0, 1, word, following));
  EXPECT_EQ(std::string(word), "foo_bar");
  ASSERT_TRUE(view().GetWordAt(8, 1, word, following));
  EXPECT_EQ(std::string(word), "x");
  EXPECT_EQ(std::string(following), ")");
  // The last word of a line has no following character.
  ASSERT_TRUE(view().GetWordAt(7, 2, word, following));
  EXPECT_EQ(std::string(word), "c");
  EXPECT_EQ(std::string(following), "");
  ASSERT_TRUE(view().GetWordAt(5, 2, word, following));
  EXPECT_EQ(std::string(word), "ab");
  EXPECT_FALSE(view().GetWordAt(1, 3, word, following));  // past the last line
}

TEST_F(EditViewTest, QuotedSpanKeepsTheKindWhenNothingIsFound) {
  Load("say <ab> 'c' x\r\nplain");
  int kind = 7;
  EXPECT_TRUE(view().GetQuotedSpan(6, 1, &kind));
  EXPECT_EQ(kind, 2);
  EXPECT_TRUE(view().GetQuotedSpan(11, 1, &kind));
  EXPECT_EQ(kind, 1);
  kind = 7;
  EXPECT_FALSE(view().GetQuotedSpan(3, 2, &kind));
  EXPECT_EQ(kind, 7);
  EXPECT_FALSE(view().GetQuotedSpan(2, 9, &kind));
  EXPECT_EQ(kind, 7);
}

TEST_F(EditViewTest, InCommentComparesDisplayColumns) {
  Load("ab/*cd*/xy\r\n\t/*\tc*/ z\r\n// all");
  edit().SetTabSize(4);
  edit().SetCommentPair1("//", "");
  edit().SetCommentPair2("/*", "*/");
  struct Case {
    int line;
    int column;
    BOOL inside;
  };
  const Case cases[] = {
      {1, 1, FALSE},
      {1, 4, TRUE},
      {1, 7, TRUE},
      {1, 8, FALSE},
      // the tab inside the comment is four columns wide: the end is at 9..10
      {2, 8, TRUE},
      {2, 10, TRUE},
      {2, 12, FALSE},
      {3, 0, TRUE},
      {3, 5, TRUE},
  };
  for (const Case& c : cases) {
    BOOL inside = 2;
    ASSERT_TRUE(view().IsInComment(c.column, c.line, &inside));
    EXPECT_EQ(inside, c.inside) << c.line << ":" << c.column;
  }
}

TEST_F(EditViewTest, InsertedLinesShowTheBufferFromItsFirstLine) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "l" + std::to_string(i) + "\r\n";
  Load(text);
  view().SetTopLine(40, FALSE, FALSE);
  scribe_test::Words lines{"new1", "new2"};
  ASSERT_TRUE(view().InsertLines(1, lines, FALSE, -1));
  EXPECT_EQ(view().m_nTopLine, 1);
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(1));
  EXPECT_EQ(LineText(1), "new1");
  EXPECT_EQ(view().m_nCaretLine, 3);
  EXPECT_EQ(view().m_nCaretCol, 0);
  EXPECT_EQ(view().m_pCaretLine, edit().GetLine(3));
  EXPECT_FALSE(view().InsertLines(0, lines, FALSE, -1));
  EXPECT_FALSE(view().InsertLines(view().RenumberView() + 1, lines, FALSE, -1));
}

TEST_F(EditViewTest, CaretPlacementByLineRefusesLinesOutsideTheText) {
  Load("abc\r\ndefgh");
  EXPECT_FALSE(view().SetCaretLineColumn(0, 1, FALSE));
  EXPECT_FALSE(view().SetCaretLineColumn(3, 1, FALSE));
  ASSERT_TRUE(view().SetCaretLineColumn(1, 40, FALSE));
  EXPECT_EQ(view().m_nCaretCol, 5);  // at most the line's bytes with its line end
  EXPECT_FALSE(view().MoveCaretTo(3, 0));
  EXPECT_FALSE(view().MoveCaretTo(3, view().m_nLineCount + 1));
  char* copy = view().GetLineText(9);  // past the end: the last line
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "defgh");
  std::free(copy);
  EXPECT_EQ(view().GetLineText(0), nullptr);
}

TEST_F(EditViewTest, PointInSelectionUsesTheTextColumn) {
  Load("0123456789abcdef\r\nxyz");
  view().SelectPositions(TextPos{edit().GetLine(1), 10}, TextPos{edit().GetLine(1), 12}, FALSE);
  view().m_nLeftCol = 8;
  const int left = view().GetLeftOfText();
  const int w = view().m_nCharWidth;
  EXPECT_TRUE(view().IsPointInSelection(left + 2 * w + 1, 1));
  EXPECT_TRUE(view().IsPointInSelection(left + 4 * w - 1, 1));
  EXPECT_FALSE(view().IsPointInSelection(left + 5 * w, 1));
  EXPECT_FALSE(view().IsPointInSelection(left + w, 1));
  view().m_nLeftCol = 0;
  EXPECT_FALSE(view().IsPointInSelection(left + 2 * w + 1, 1));
}

TEST_F(EditViewTest, ColumnBlocksInvertWholeDoubleByteCharacters) {
  CodePageScope cp(932);
  Load(
      "a\x82\xA0"
      "bc\r\nabcde");
  const int w = view().m_nCharWidth;
  const int left = view().GetLeftOfText();
  struct Case {
    int line, from, to;  // columns asked for
    int x, width;        // columns inverted
  };
  for (const Case& c : {Case{1, 2, 4, 1, 3}, Case{1, 1, 2, 1, 2}, Case{2, 2, 4, 2, 2}}) {
    zgdi::ClearWindowRecording(ctrl_->GetSafeHwnd());
    TextPos a{edit().GetLine(c.line), c.from};
    TextPos b{edit().GetLine(c.line), c.to};
    ASSERT_TRUE(view().InvertColumnBlock(&a, &b));
    std::vector<RECT> inverted;
    for (const zgdi::DrawOp& op : zgdi::WindowRecording(ctrl_->GetSafeHwnd()))
      if (op.kind == zgdi::DrawOp::PatBlt) inverted.push_back(op.rect);
    ASSERT_EQ(inverted.size(), 1u) << c.from;
    EXPECT_EQ(inverted[0].left, left + c.x * w) << c.from;
    EXPECT_EQ(inverted[0].right - inverted[0].left, c.width * w) << c.from;
  }
  TextPos none{nullptr, 0};
  TextPos a{edit().GetLine(1), 0};
  EXPECT_FALSE(view().InvertColumnBlock(&a, &none));
}

}  // namespace
