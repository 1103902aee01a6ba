// Typing, deleting, Tab and Back Tab, Enter, clipboard commands and
// insert-file of the edit window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/strings.h"
#include "view_support.h"
#include "win/textfile.h"

namespace {

using scribe_test::CodePageScope;
using scribe_test::EditViewTest;

TEST_F(EditViewTest, ADoubleByteCharacterArrivesAsTwoBytes) {
  CodePageScope cp(932);
  Load("ab");
  view().m_nCaretCol = 1;
  Char(0x82);
  EXPECT_EQ(view().m_nCaretCol, 1);
  EXPECT_EQ(view().m_nTypingState, 1);
  Char(0xA0);
  EXPECT_EQ(view().m_nCaretCol, 3);
  EXPECT_EQ(view().m_nTypingState, -1);
  EXPECT_EQ(LineText(1),
            "a\x82\xA0"
            "b");
  Command(ID_SEC_BACKSPACE);  // both bytes go
  EXPECT_EQ(LineText(1), "ab");
  EXPECT_EQ(view().m_nCaretCol, 1);
}

TEST_F(EditViewTest, TypingIntoAFullLineIsRefusedWithAMessageOnlyWhileRedrawing) {
  Load("w");
  EditLine* line = edit().GetLine(1);
  ASSERT_TRUE(edit().EnsureCapacity(line, kMaxLineColumns + 1));
  std::memset(line->m_pText, 'w', kMaxLineColumns);
  line->m_pText[kMaxLineColumns] = '\0';
  line->m_length = kMaxLineColumns;
  view().m_nCaretCol = 5;
  view().m_bRedraw = FALSE;
  EXPECT_EQ(view().InsertCharAtCaret('x', FALSE, TRUE), static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  Char('x');  // no message box without redraw
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  view().m_bRedraw = TRUE;
  zt::AnswerMessageBoxes({IDOK});
  Char('x');
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Cannot complete operation.  Maximum line length would be exceeded.");
  EXPECT_EQ(edit().GetLine(1)->m_length, kMaxLineColumns);
  EXPECT_EQ(edit().GetUndoGroup(), 0u);  // every group was closed
}

TEST_F(EditViewTest, BackTabStepsToThePreviousIndentStop) {
  Load("            text");
  edit().SetIndentSize(4);
  view().m_nCaretCol = 6;
  for (int expected : {4, 0, 0}) {
    Command(ID_SEC_BACKTAB);
    EXPECT_EQ(view().m_nCaretCol, expected);
  }
  EXPECT_EQ(LineText(1), "            text");
}

TEST_F(EditViewTest, TabFillsToTheNextIndentStop) {
  Load("ab");
  edit().SetIndentSize(4);
  edit().m_keepTabs = FALSE;
  view().m_nCaretCol = 1;
  Command(ID_SEC_TAB);
  EXPECT_EQ(LineText(1), "a   b");
  EXPECT_EQ(view().m_nCaretCol, 4);
  edit().m_keepTabs = TRUE;
  edit().SetTabSize(4);
  Load("x");
  edit().SetIndentSize(8);
  view().m_nCaretCol = 1;
  Command(ID_SEC_TAB);
  EXPECT_EQ(LineText(1), "x\t\t");
  EXPECT_EQ(view().m_nCaretCol, 8);
  edit().SetReadOnly(TRUE);
  Command(ID_SEC_TAB);
  EXPECT_EQ(LineText(1), "x\t\t");
}

TEST_F(EditViewTest, BackspaceAndDeleteJoinLinesAtTheirEnds) {
  Load("first\r\nsecond");
  view().GoToLine(2, 0, FALSE);
  Command(ID_SEC_BACKSPACE);
  EXPECT_EQ(LineText(1), "firstsecond");
  EXPECT_EQ(view().m_nCaretLine, 1);
  EXPECT_EQ(view().m_nCaretCol, 5);
  EXPECT_EQ(edit().m_lineCount, 1);
  view().CaretEnd(TRUE);
  EXPECT_EQ(view().DeleteCharAtCaret(TRUE, TRUE), 0);  // end of the last line
  Command(ID_EDIT_CLEAR);
  EXPECT_EQ(LineText(1), "firstsecond");
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  view().GoToLine(1, 0, FALSE);
  EXPECT_EQ(view().DeleteCharBeforeCaret(TRUE, TRUE), 0);  // first line, column 0
  Load("ab\r\ncd");
  view().CaretEnd(TRUE);
  Command(ID_EDIT_CLEAR);
  EXPECT_EQ(LineText(1), "abcd");
  view().m_bVirtualSpace = TRUE;
  view().m_nCaretCol = 8;
  Command(ID_SEC_BACKSPACE);  // beyond the text only the caret moves
  EXPECT_EQ(view().m_nCaretCol, 7);
  EXPECT_EQ(LineText(1), "abcd");
}

TEST_F(EditViewTest, ALetterRepaintsTheCaretRowAndAQuoteTheWindow) {
  Load("one\r\ntwo\r\nthree");
  view().GoToLine(2, 1, FALSE);
  const HWND hwnd = ctrl_->GetSafeHwnd();
  zui::SetInvalidationLogging(hwnd, true);
  Char('x');
  std::vector<zui::Invalidation> log = zui::InvalidationLog(hwnd);
  ASSERT_FALSE(log.empty());
  const int h = view().m_nLineHeight;
  EXPECT_EQ(log[0].rect.top, h);
  EXPECT_EQ(log[0].rect.bottom, 2 * h);
  EXPECT_FALSE(log[0].erase);
  edit().m_chroma = TRUE;
  zui::ClearInvalidationLog(hwnd);
  Char('"');
  log = zui::InvalidationLog(hwnd);
  ASSERT_FALSE(log.empty());
  CRect client;
  ctrl_->GetClientRect(&client);
  EXPECT_EQ(CRect(log[0].rect), client);
  zui::SetInvalidationLogging(hwnd, false);
  EXPECT_EQ(LineText(2), "tx\"wo");
}

TEST_F(EditViewTest, EnterWithASelectionCutsItAndOneUndoRestores) {
  Load("hello world");
  view().m_nCaretCol = 5;
  Command(ID_SEC_SELECT_WORD_RIGHT);
  ASSERT_TRUE(view().m_bSelection);
  Char('\r');
  EXPECT_EQ(ClipboardText(), " ");
  EXPECT_FALSE(GetColumnClipboardFlag());
  EXPECT_EQ(LineText(1), "hello");
  EXPECT_EQ(LineText(2), "world");
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 0);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(edit().m_lineCount, 1);
  EXPECT_EQ(LineText(1), "hello world");
}

TEST_F(EditViewTest, PastingLinesLeavesTheCaretAfterThemInView) {
  Load("top\r\nend", 3);
  SetClipboardText("one\r\ntwo\r\nthree\r\n");
  view().GoToLine(2, 0, FALSE);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(LineText(2), "one");
  EXPECT_EQ(LineText(4), "three");
  EXPECT_EQ(LineText(5), "end");
  EXPECT_EQ(view().m_nCaretLine, 5);
  EXPECT_EQ(view().m_nCaretCol, 0);
  EXPECT_TRUE(view().IsLineVisible(5));
  // A one-line text goes in at the caret and the caret follows it.
  SetClipboardText("XY");
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(LineText(5), "XYend");
  EXPECT_EQ(view().m_nCaretCol, 2);
}

TEST_F(EditViewTest, TextCopiedFromAColumnGoesInAsABlock) {
  Load("abc\r\ndef\r\nghi");
  SetClipboardText("12\r\n34");
  SetColumnClipboardFlag(TRUE);
  view().GoToLine(1, 1, FALSE);
  Command(ID_EDIT_PASTE);
  EXPECT_EQ(LineText(1), "a12bc");
  EXPECT_EQ(LineText(2), "d34ef");
  EXPECT_EQ(LineText(3), "ghi");
  EXPECT_EQ(view().m_nCaretCol, 1);
}

TEST_F(EditViewTest, PasteFromAnEmptyClipboardSaysSo) {
  Load("abc");
  ASSERT_TRUE(OpenClipboard(HWND()));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(view().PasteClipboard(FALSE, TRUE), static_cast<int>(IDS_SEC_CLIPBOARD_EMPTY));
  EXPECT_EQ(LineText(1), "abc");
}

TEST_F(EditViewTest, CutCopyAndLineCut) {
  Load("l1\r\nl2\r\nl3");
  edit().SetReadOnly(TRUE);
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 2}, FALSE);
  // Read-only: the Cut command is disabled, and the handler itself copies.
  view().OnEditCut();
  EXPECT_EQ(ClipboardText(), "l1");
  EXPECT_EQ(LineText(1), "l1");
  edit().SetReadOnly(FALSE);
  view().ClearSelection(FALSE);
  view().GoToLine(2, 1, FALSE);
  Command(ID_SEC_LINE_CUT);
  EXPECT_EQ(ClipboardText(), "l2\r\n");
  EXPECT_EQ(LineText(2), "l3");
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_EQ(view().m_pSelStartLine, nullptr);
  Command(ID_SEC_LINE_CUT);  // the last line: to its end
  EXPECT_EQ(ClipboardText(), "l3");
  // A selection ending inside a line is widened to the next line's start.
  Load("a1\r\na2\r\na3\r\na4");
  view().SelectPositions(TextPos{edit().GetLine(1), 1}, TextPos{edit().GetLine(2), 1}, FALSE);
  Command(ID_SEC_LINE_CUT);
  EXPECT_EQ(ClipboardText(), "a1\r\na2\r\n");
  EXPECT_EQ(LineText(1), "a3");
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(2), 2}, FALSE);
  Command(ID_EDIT_COPY);
  EXPECT_EQ(ClipboardText(), "a3\r\na4");
}

TEST_F(EditViewTest, EscapeRemovesOnlyTheSelection) {
  Load("abc");
  Char(27);
  EXPECT_EQ(LineText(1), "abc");
  Command(ID_SEC_SELECT_RIGHT);
  ASSERT_TRUE(view().m_bSelection);
  Char(27);
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_EQ(LineText(1), "abc");
}

TEST_F(EditViewTest, TypingWithTheMouseButtonDownInsertsNothing) {
  Load("abc");
  zui::SetKeyState(VK_LBUTTON, true);
  Char('z');
  zui::SetKeyState(VK_LBUTTON, false);
  EXPECT_EQ(LineText(1), "abc");
  edit().SetInsertMode(FALSE);
  Char('z');
  EXPECT_EQ(LineText(1), "zbc");
}

TEST_F(EditViewTest, InsertFileReplacesTheSelectionOrReportsAMissingFile) {
  Load("head tail");
  zt::AnswerMessageBoxes({IDOK});
  view().InsertFile("C:\\missing.txt");
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "'C:\\missing.txt' This file is not found.");
  EXPECT_EQ(LineText(1), "head tail");
  ASSERT_TRUE(zw::WriteTextFile("C:\\merge.txt", "mid"));
  view().SelectPositions(TextPos{edit().GetLine(1), 4}, TextPos{edit().GetLine(1), 5}, FALSE);
  view().InsertFile("C:\\merge.txt");
  EXPECT_EQ(LineText(1), "headmidtail");
}

TEST_F(EditViewTest, CaseChangesReplaceTheSelection) {
  Load("Mixed Case");
  view().SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 5}, FALSE);
  view().UpperCaseSelection();
  EXPECT_EQ(LineText(1), "MIXED Case");
}

}  // namespace
