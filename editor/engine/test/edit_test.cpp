// The editing primitives.
#include <gtest/gtest.h>

#include "buffer_support.h"
#include "engine/strings.h"
#include "testkit/sandbox.h"
#include "win/text.h"

using namespace scribe_test;

namespace {
// Runs SECEdit's typing, splitting, joining, deleting and inserting calls on in-memory buffers and
// checks the text, line fields and undo log they leave. A test loads text with SetText, gets a
// position from At, makes an edit and compares Text or Lines with the expected bytes, line ends
// included. Lines count from 1 and offsets from 0, and an offset may lie past the end of its line.
// The edits answer 0 on success and an IDS_SEC_ code when they refuse. Undo and Redo then show
// whether the log holds enough to rebuild both states.
class EditTest : public zt::SandboxTest {};

TEST_F(EditTest, TypingPastTheEndPadsFirst) {
  struct Case {
    BOOL keepTabs;
    BOOL padWithSpaces;
    int offset;
    const char* line;
  };
  // "ab" ends at column 2; typing X at offset 11 (column 11), tab size 4.
  const Case cases[] = {
      {TRUE, FALSE, 11, "ab\t\t   X"},     // two tabs to column 8, three spaces
      {FALSE, FALSE, 11, "ab         X"},  // spaces only
      {TRUE, TRUE, 11, "ab         X"},    // spaces forced
      {TRUE, FALSE, 4, "ab  X"},           // shorter than a tab: spaces
  };
  for (const Case& c : cases) {
    // A fresh buffer per case keeps tab settings and undo records from leaking into the next one.
    SECEdit e;
    e.SetTabSize(4);
    e.m_keepTabs = c.keepTabs;
    e.m_padWithSpaces = c.padWithSpaces;
    SetText(e, "ab\r\nnext\r\n");
    // With offset 4 the gap is two columns. A tab from column 2 would land exactly on column 4,
    // yet two spaces are expected, because the gap is narrower than a full tab of 4.
    TextPos pos = At(e, 1, c.offset);
    ASSERT_EQ(e.InsertChar(pos, 'X', TRUE, TRUE), 0);
    EXPECT_EQ(Lines(e)[0], std::string(c.line) + "\r\n") << c.line;
    EXPECT_EQ(pos.offset, c.offset);  // the caller's position does not move
    EXPECT_TRUE(e.IsModified());
    // One undo for the character, one for the padding.
    e.Undo();
    e.Undo();
    EXPECT_EQ(Text(e), "ab\r\nnext\r\n") << c.line;
  }
}

TEST_F(EditTest, TypingIntoTheLastLineGivesItALineEnd) {
  // The type numbers stand for 0 CR LF, 1 LF CR, 2 LF and 3 CR, the same order as the ends array
  // in the overwrite test below.
  for (int type = 0; type < 4; ++type) {
    SECEdit e;
    SetText(e, std::string("x") + (type == 0 ? "\r\n" : type == 1 ? "\n\r" : type == 2 ? "\n" : "\r") + "last", type);
    TextPos pos = At(e, 2, 4);
    ASSERT_EQ(e.InsertChar(pos, '!', TRUE, FALSE), 0);
    EditLine* last = e.GetLine(2);
    EXPECT_TRUE(e.EndsWithLineEnd(last)) << type;
    // m_pText includes the line end, and the one added must be the buffer's own m_lineEnd, not a
    // fixed CR LF.
    EXPECT_EQ(std::string(last->m_pText), std::string("last!") + e.m_lineEnd) << type;
  }
}

TEST_F(EditTest, OverwriteAtTheEndAppendsAndUndoDeletes) {
  const char* ends[] = {"\r\n", "\n\r", "\n", "\r"};
  for (int type = 0; type < 4; ++type) {
    SECEdit e;
    const std::string text = std::string("abc") + ends[type] + "def" + ends[type];
    SetText(e, text, type);
    // Offset 3 is the visible end of "abc". Overwriting there must not eat the line end, so Z is
    // appended, while Q in the next line replaces the e.
    TextPos end = At(e, 1, 3);
    ASSERT_EQ(e.InsertChar(end, 'Z', FALSE, TRUE), 0);
    TextPos mid = At(e, 2, 1);
    ASSERT_EQ(e.InsertChar(mid, 'Q', FALSE, TRUE), 0);
    EXPECT_EQ(Text(e), std::string("abcZ") + ends[type] + "dQf" + ends[type]) << type;
    // Undo runs newest first: the first call puts the e back, the second deletes the Z, since
    // there was no old character to restore.
    e.Undo();
    e.Undo();
    EXPECT_EQ(Text(e), text) << type;
    e.Redo();
    e.Redo();
    EXPECT_EQ(Text(e), std::string("abcZ") + ends[type] + "dQf" + ends[type]) << type;
  }
}

TEST_F(EditTest, SplittingMovesMarksOnlyFromTheMiddle) {
  SECEdit e;
  SetText(e, "hello world\r\nnext\r\n");
  EditLine* line = e.GetLine(1);
  line->m_flags |= LINE_BOOKMARK | LINE_HIGHLIGHT;
  line->m_loadNumber = 1;
  e.SetLineAttr(1, 2, 1, 9);
  TextPos mid = At(e, 1, 5);
  ASSERT_EQ(e.SplitLine(mid, TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"hello\r\n", " world\r\n", "next\r\n"}));
  EditLine* second = e.GetLine(2);
  EXPECT_FALSE(line->m_flags & (LINE_BOOKMARK | LINE_HIGHLIGHT));
  EXPECT_TRUE(second->m_flags & LINE_BOOKMARK);
  EXPECT_TRUE(second->m_flags & LINE_HIGHLIGHT);
  EXPECT_EQ(second->m_loadNumber, 1);
  // A load number of 0 is what the head is left with once its number has gone to the tail.
  EXPECT_EQ(line->m_loadNumber, 0);
  EXPECT_EQ(e.GetLineAttr(2, 2, 1), 9);
  EXPECT_EQ(e.GetLineAttr(1, 2, 1), -1);
  EXPECT_EQ(second->m_lineNumber, 2);  // renumbered
  EXPECT_EQ(e.GetLine(3)->m_lineNumber, 3);

  // At the visible end the marks stay on the first line.
  TextPos end = At(e, 2, 6);
  ASSERT_EQ(e.SplitLine(end, FALSE), 0);
  EXPECT_TRUE(e.GetLine(2)->m_flags & LINE_BOOKMARK);
  EXPECT_FALSE(e.GetLine(3)->m_flags & LINE_BOOKMARK);
  EXPECT_EQ(Lines(e)[2], "\r\n");

  // Past the end of a last line without line end: the line gets one.
  SECEdit f;
  SetText(f, "abc");
  TextPos beyond = At(f, 1, 7);
  ASSERT_EQ(f.SplitLine(beyond, TRUE), 0);
  // No padding is written up to offset 7: the line gets its end and an empty line follows.
  EXPECT_EQ(Text(f), "abc\r\n\r\n");
  Refresh(f);
  f.Undo();
  // Undo takes back the split but not the line end given to "abc", so the text does not return to
  // the bare "abc" it started from.
  EXPECT_EQ(Text(f), "abc\r\n");
}

TEST_F(EditTest, JoinsWiderThanTheLimitAreRefused) {
  SECEdit e;
  e.SetTabSize(4);
  std::string a(10000, 'a');
  // 10000 + 6385 = 16385 columns, one more than the limit of 16384.
  std::string b(6385, 'b');
  SetText(e, a + "\r\n" + b + "\r\n");
  const std::string before = Text(e);
  TextPos pos = At(e, 1, 0);
  EXPECT_EQ(e.JoinLines(pos, TRUE), static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  EXPECT_EQ(Text(e), before);
  // An unchanged undo count shows that the width is checked before anything is recorded.
  EXPECT_EQ(e.m_undoState.count, 0);
  // A tab in the second line counts by its width at the join point.
  SetText(e, std::string(16380, 'a') + "\r\n\tb\r\n");
  pos = At(e, 1, 0);
  EXPECT_EQ(e.JoinLines(pos, TRUE), static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  // Exactly 16384 columns fit.
  SetText(e, std::string(16380, 'a') + "\r\nbbbb\r\n");
  pos = At(e, 1, 0);
  // The position is at offset 0, inside the line, yet the second line is attached at the visible
  // end and nothing is cut.
  EXPECT_EQ(e.JoinLines(pos, TRUE), 0);
  // m_length counts the two bytes of CR LF, which the column limit leaves out.
  EXPECT_EQ(e.GetLine(1)->m_length, 16384 + 2);
  // The last line has nothing to join.
  pos = At(e, 1, 0);
  EXPECT_EQ(e.JoinLines(pos, TRUE), static_cast<int>(IDS_SEC_END_OF_FILE));
}

TEST_F(EditTest, JoinPadsToThePositionAndMergesMarks) {
  SECEdit e;
  e.m_keepTabs = FALSE;
  SetText(e, "ab\r\ncd\r\n");
  e.GetLine(2)->m_flags |= LINE_BOOKMARK2;
  e.GetLine(2)->m_loadNumber = 2;
  // Offset 4 lies two columns past the end of "ab", so two spaces go in before "cd" is attached.
  TextPos pos = At(e, 1, 4);
  ASSERT_EQ(e.JoinLines(pos, TRUE), 0);
  EXPECT_EQ(Text(e), "ab  cd\r\n");
  EXPECT_EQ(pos.offset, 4);
  EXPECT_TRUE(e.GetLine(1)->m_flags & LINE_BOOKMARK2);
  EXPECT_EQ(e.GetLine(1)->m_loadNumber, 2);
  EXPECT_EQ(e.m_lineCount, 1);
  // The padding and the join are one group: one undo takes both back.
  Refresh(e);
  e.Undo();
  EXPECT_EQ(Text(e), "ab\r\ncd\r\n");
  // Position 0 means that no applied record is left, so the single undo consumed the whole group.
  EXPECT_EQ(e.m_undoState.position, 0);
}

TEST_F(EditTest, DeleteCharAtTheVisibleEndAsksForAJoin) {
  SECEdit e;
  SetText(e, "ab\r\nlast");
  struct Case {
    int line;
    int offset;
    int result;
    const char* text;
  };
  // The cases share one buffer and run in order, so the last one starts from the "b" left by the
  // case before it. The end of the last line gives the join code too, although no line follows;
  // finding that out is left to JoinLines.
  const Case cases[] = {
      {1, 2, IDS_SEC_JOIN_LINE, "ab\r\nlast"},
      {1, 5, IDS_SEC_JOIN_LINE, "ab\r\nlast"},
      {2, 4, IDS_SEC_JOIN_LINE, "ab\r\nlast"},
      {1, 0, 0, "b\r\nlast"},
      {2, 3, 0, "b\r\nlas"},
  };
  for (const Case& c : cases) {
    TextPos pos = At(e, c.line, c.offset);
    EXPECT_EQ(e.DeleteChar(pos, TRUE), c.result) << c.line << ":" << c.offset;
    EXPECT_EQ(Text(e), c.text);
  }
  TextPos back = At(e, 2, 0);
  EXPECT_EQ(e.DeleteCharBack(back, TRUE), 0);
  // position counts the applied records, so the newest one sits at position - 1.
  EXPECT_EQ(e.m_pUndo[e.m_undoState.position - 1].kind, UNDO_DELETE_CHAR_BACK);
}

TEST_F(EditTest, DeleteCharsRecordsOnlyWhatWent) {
  SECEdit e;
  SetText(e, "abcdef\r\nx\r\n");
  TextPos pos = At(e, 1, 4);
  // Ten characters are asked for but two remain before the line end. The delete stops there, and
  // the record ends at 4 + 2 = 6, not at 14.
  ASSERT_EQ(e.DeleteChars(pos, 10, TRUE), 0);
  EXPECT_EQ(Text(e), "abcd\r\nx\r\n");
  const UndoRecord& r = e.m_pUndo[0];
  EXPECT_EQ(r.kind, UNDO_DELETE_TEXT);
  EXPECT_STREQ(r.text, "ef");
  EXPECT_EQ(r.endOffset, 6);
  e.Undo();
  EXPECT_EQ(Text(e), "abcdef\r\nx\r\n");
}

TEST_F(EditTest, DeleteRangeOverThreeLinesKeepsHeadAndTail) {
  SECEdit e;
  SetText(e, "first line\r\nmiddle\r\nlast line\r\nafter\r\n");
  e.GetLine(2)->m_flags |= LINE_BOOKMARK;
  e.GetLine(3)->m_flags |= LINE_HIGHLIGHT;
  TextPos start = At(e, 1, 5);
  TextPos end = At(e, 3, 4);
  ASSERT_EQ(e.DeleteRange(start, end, TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"first line\r\n", "after\r\n"}));
  EXPECT_EQ(e.m_lineCount, 2);
  EXPECT_STREQ(e.m_pUndo[0].text, " line\r\nmiddle\r\nlast");
  Refresh(e);
  e.Undo();
  EXPECT_EQ(Text(e), "first line\r\nmiddle\r\nlast line\r\nafter\r\n");
  EXPECT_TRUE(e.GetLine(2)->m_flags & LINE_BOOKMARK);
  EXPECT_FALSE(e.GetLine(3)->m_flags & LINE_BOOKMARK);
  EXPECT_TRUE(e.GetLine(3)->m_flags & LINE_HIGHLIGHT);
  EXPECT_FALSE(e.GetLine(1)->m_flags & LINE_HIGHLIGHT);
  e.Redo();
  EXPECT_EQ(Text(e), "first line\r\nafter\r\n");

  // To the end of a last line without line end.
  SECEdit f;
  SetText(f, "a\r\nbc");
  TextPos s = At(f, 1, 0);
  TextPos t = At(f, 2, 2);
  ASSERT_EQ(f.DeleteRange(s, t, TRUE), 0);
  // Deleting all the text leaves an empty buffer, and the undo below must still rebuild both
  // lines, the last without a line end.
  EXPECT_EQ(Text(f), "");
  Refresh(f);
  f.Undo();
  EXPECT_EQ(Text(f), "a\r\nbc");
}

TEST_F(EditTest, DeletingWholeLinesFromTheirStartKeepsTheSurvivorsLoadNumbers) {
  // Line 2 selected from its start to the start of line 3, and an empty
  // line joined with the next: the remaining text keeps its own number
  // and the deleted line's number is gone, marks included.
  SECEdit e;
  SetText(e, "one\r\ntwo\r\n\r\nfour\r\n");
  for (int n = 1; n <= 4; ++n) e.GetLine(n)->m_loadNumber = n;
  const int type = e.AddLineMarkType(1, 0, 0, FALSE, 0, 0xFFFFFF, FALSE, 1, 0);
  ASSERT_TRUE(e.SetLineMark(type, 2));
  TextPos start = At(e, 2, 0);
  TextPos end = At(e, 3, 0);
  ASSERT_EQ(e.DeleteRange(start, end, TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"one\r\n", "\r\n", "four\r\n"}));
  EXPECT_EQ(e.GetLine(2)->m_loadNumber, 3);
  int at = 0;
  // The mark must vanish with its line rather than pass to the line that is now second.
  EXPECT_FALSE(e.FindLineMark(type, at));
  TextPos empty = At(e, 2, 0);
  ASSERT_EQ(e.JoinLines(empty, TRUE), 0);
  // The empty line contributes no text to the join, so the number of "four" wins.
  EXPECT_EQ(e.GetLine(2)->m_loadNumber, 4);
  Refresh(e);
  e.Undo();
  e.Undo();
  EXPECT_EQ(e.GetLine(2)->m_loadNumber, 2);
  EXPECT_EQ(e.GetLine(3)->m_loadNumber, 3);
}

TEST_F(EditTest, DeleteRangeRefusesBeforeChangingAnything) {
  SECEdit e;
  SetText(e, std::string(10000, 'a') + "\r\nm\r\n" + std::string(10000, 'b') + "\r\n");
  const std::string before = Text(e);
  TextPos start = At(e, 1, 9000);
  // 9000 columns of head plus 10000 - 1000 = 9000 of tail give the 18000.
  TextPos end = At(e, 3, 1000);
  // The joined line would be 18000 columns wide.
  EXPECT_EQ(e.DeleteRange(start, end, TRUE), static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  EXPECT_EQ(Text(e), before);
  EXPECT_EQ(e.m_undoState.count, 0);
  TextPos same = At(e, 2, 0);
  EXPECT_EQ(e.DeleteRange(same, same, TRUE), static_cast<int>(IDS_SEC_NO_SELECTION));
  // An end line before the start line is no range.
  TextPos late = At(e, 3, 0);
  TextPos early = At(e, 1, 0);
  EXPECT_EQ(e.DeleteRange(late, early, TRUE), static_cast<int>(IDS_SEC_NO_SELECTION));
  EXPECT_EQ(Text(e), before);
}

TEST_F(EditTest, InsertStreamConvertsLineEnds) {
  SECEdit e;
  SetText(e, "0123\r\n");
  TextPos pos = At(e, 1, 2);
  int inserted = 0;
  ASSERT_EQ(e.InsertStream(pos, "a\nb", 3, TRUE, &inserted), 0);
  // The count is of characters stored, not passed in: the LF became CR LF, so 3 turned into 4.
  EXPECT_EQ(inserted, 4);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"01a\r\n", "b23\r\n"}));
  EXPECT_EQ(e.m_lineCount, 2);
  EXPECT_EQ(e.GetLine(2)->m_lineNumber, 2);
  e.Undo();
  EXPECT_EQ(Text(e), "0123\r\n");
  e.Redo();
  EXPECT_EQ(Text(e), "01a\r\nb23\r\n");
  // Back to "0123" so that the next insertion starts from known text.
  e.Undo();

  // Text within one line, in the middle: undo takes exactly it back.
  pos = At(e, 1, 3);
  ASSERT_EQ(e.InsertStream(pos, "xy", 2, TRUE), 0);
  EXPECT_EQ(Text(e), "012xy3\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "0123\r\n");

  // A text ending with a line end splits the line.
  pos = At(e, 1, 1);
  ASSERT_EQ(e.InsertStream(pos, "A\r\nB\r\n", 6, TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"0A\r\n", "B\r\n", "123\r\n"}));
  e.Undo();
  EXPECT_EQ(Text(e), "0123\r\n");
}

TEST_F(EditTest, InsertStreamThatWouldOverflowALineChangesNothing) {
  SECEdit e;
  SetText(e, std::string(16000, 'a') + "\r\n");
  const std::string before = Text(e);
  TextPos pos = At(e, 1, 8000);
  // The last piece and the tail would make 17000 columns.
  const std::string text = std::string(1, 'x') + "\r\n" + std::string(9000, 'y');
  EXPECT_EQ(e.InsertStream(pos, text.c_str(), static_cast<int>(text.size()), TRUE),
            static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  EXPECT_EQ(Text(e), before);
  EXPECT_EQ(e.m_undoState.count, 0);
  pos = At(e, 1, 8000);
  // The same rule without a line end in the text: 16000 + 500 is over 16384.
  EXPECT_EQ(e.InsertStream(pos, std::string(500, 'x').c_str(), 500, TRUE), static_cast<int>(IDS_SEC_LINE_TOO_LONG));
  EXPECT_EQ(Text(e), before);
}

TEST_F(EditTest, InsertBlockPadsAndExtendsTheBuffer) {
  SECEdit e;
  e.m_keepTabs = FALSE;
  SetText(e, "0123456789abc\r\nshort");
  TextPos pos = At(e, 1, 10);
  // The block goes in at column 10 on successive lines. "short" gets five spaces and the line end
  // it lacked, CC gets a new line with ten spaces, and the final line end leaves an empty,
  // unpadded line.
  ASSERT_EQ(e.InsertBlock(pos, "AA\r\nBB\r\nCC\r\n", 12, TRUE), 0);
  EXPECT_EQ(Lines(e),
            (std::vector<std::string>{"0123456789AAabc\r\n", "short     BB\r\n", "          CC\r\n", "\r\n"}));
  EXPECT_EQ(e.m_lineCount, 4);
}

TEST_F(EditTest, DeleteBlockCutsAColumnOnEachLine) {
  SECEdit e;
  e.SetTabSize(4);
  SetText(e, "abcdef\r\nab\r\n\txyz\r\nabcdef\r\n");
  // The corners are given bottom right first, so DeleteBlock has to order them itself. Columns 1
  // to 4 remove "bcd" from "abcdef". In the third line column 1 falls inside the tab, so the cut
  // starts at the tab and takes three characters, leaving "z".
  TextPos a = At(e, 4, 4);
  TextPos b = At(e, 1, 1);
  ASSERT_EQ(e.DeleteBlock(a, b, TRUE), 0);
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"aef\r\n", "a\r\n", "z\r\n", "aef\r\n"}));
  // The column of a tab is the whole tab.  One group: one undo.
  Refresh(e);
  e.Undo();
  EXPECT_EQ(Text(e), "abcdef\r\nab\r\n\txyz\r\nabcdef\r\n");
}

TEST_F(EditTest, ReadOnlyBuffersNeverChange) {
  SECEdit e;
  SetText(e, "abc\r\ndef\r\n");
  e.SetReadOnly(TRUE);
  const int ro = IDS_SEC_READONLY;
  TextPos p = At(e, 1, 1);
  TextPos q = At(e, 2, 1);
  // Offset 9 is past the end of "abc", so these calls would have to pad first; the refusal must
  // come before the padding.
  TextPos far = At(e, 1, 9);
  EXPECT_EQ(e.InsertChar(p, 'x', TRUE, TRUE), ro);
  EXPECT_EQ(e.InsertChar(far, 'x', TRUE, TRUE), ro);
  EXPECT_EQ(e.InsertString(p, "xy", TRUE, TRUE), ro);
  EXPECT_EQ(e.PadToOffset(far, TRUE), ro);
  EXPECT_EQ(e.SplitLine(p, TRUE), ro);
  EXPECT_EQ(e.JoinLines(p, TRUE), ro);
  EXPECT_EQ(e.DeleteChar(p, TRUE), ro);
  EXPECT_EQ(e.DeleteCharBack(p, TRUE), ro);
  EXPECT_EQ(e.DeleteChars(p, 2, TRUE), ro);
  EXPECT_EQ(e.DeleteRange(p, q, TRUE), ro);
  EXPECT_EQ(e.DeleteBlock(p, q, TRUE), ro);
  EXPECT_EQ(e.InsertStream(p, "a\r\nb", 4, TRUE), ro);
  EXPECT_EQ(e.InsertBlock(p, "a\r\nb", 4, TRUE), ro);
  // One check after all the calls is enough, since a change by any of them would still show in the
  // text, the modified flag or the undo count.
  EXPECT_EQ(Text(e), "abc\r\ndef\r\n");
  EXPECT_FALSE(e.IsModified());
  EXPECT_EQ(e.m_undoState.count, 0);
}

TEST_F(EditTest, InsertStringRecordsOneRecord) {
  SECEdit e;
  SetText(e, "ad\r\n");
  TextPos pos = At(e, 1, 1);
  ASSERT_EQ(e.InsertString(pos, "bc", TRUE, TRUE), 0);
  EXPECT_EQ(Text(e), "abcd\r\n");
  EXPECT_EQ(e.m_undoState.count, 1);
  EXPECT_EQ(e.m_pUndo[0].kind, UNDO_INSERT_TEXT);
  EXPECT_EQ(e.m_pUndo[0].startOffset, 1);
  // The end offset is the start plus the inserted length, 1 + 2.
  EXPECT_EQ(e.m_pUndo[0].endOffset, 3);
  // With FALSE as the third argument the string overwrites: XY replaces "bc" at offset 1, which
  // also shows that the first insertion did not move pos.
  ASSERT_EQ(e.InsertString(pos, "XY", FALSE, FALSE), 0);
  EXPECT_EQ(Text(e), "aXYd\r\n");
}

}  // namespace
