// The undo and redo log.
#include <gtest/gtest.h>

#include "buffer_support.h"
#include "testkit/sandbox.h"

using namespace scribe_test;

namespace {

class UndoTest : public zt::SandboxTest {};

// Types a text at a line's end the way the views do: one recorded
// character at a time, renumbering after each.
void Type(SECEdit& e, int line, const std::string& text) {
  for (char c : text) {
    TextPos pos{e.GetLine(line), e.VisibleLength(e.GetLine(line))};
    ASSERT_EQ(e.InsertChar(pos, c, TRUE, TRUE), 0);
    Refresh(e);
  }
}

TEST_F(UndoTest, TypingOnOneLineIsOneUndo) {
  SECEdit e;
  SetText(e, "\r\n\r\n");
  Type(e, 1, "hello");
  EXPECT_EQ(Text(e), "hello\r\n\r\n");
  EXPECT_EQ(e.Undo(), 1);
  EXPECT_EQ(Text(e), "\r\n\r\n");
  EXPECT_EQ(e.Undo(), 0);

  Type(e, 1, "ab");
  Type(e, 2, "cd");
  EXPECT_EQ(e.Undo(), 1);
  EXPECT_EQ(Text(e), "ab\r\n\r\n");
  EXPECT_EQ(e.Undo(), 1);
  EXPECT_EQ(Text(e), "\r\n\r\n");
  EXPECT_EQ(e.Redo(), 1);
  EXPECT_EQ(Text(e), "ab\r\n\r\n");
  EXPECT_EQ(e.Redo(), 1);
  EXPECT_EQ(Text(e), "ab\r\ncd\r\n");
  EXPECT_EQ(e.Redo(), 0);

  // Backspaces merge the same way, and typing that never merges does not.
  for (int i = 0; i < 2; ++i) {
    TextPos pos{e.GetLine(2), 1 - i};
    ASSERT_EQ(e.DeleteCharBack(pos, TRUE), 0);
  }
  EXPECT_EQ(Text(e), "ab\r\n\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "ab\r\ncd\r\n");
  for (char c : std::string("xy")) {
    TextPos pos{e.GetLine(1), 0};
    ASSERT_EQ(e.InsertChar(pos, c, TRUE, TRUE, TRUE), 0);
  }
  e.Undo();
  EXPECT_EQ(Text(e), "xab\r\ncd\r\n");
}

TEST_F(UndoTest, UndoStopsAtTheSavePoint) {
  SECEdit e;
  SetText(e, "\r\n");
  Type(e, 1, "ab");
  ASSERT_EQ(e.WriteFile(sandbox().native("saved.txt").c_str()), 0);
  EXPECT_EQ(e.m_undoState.savedPosition, 2);
  EXPECT_EQ(e.m_pUndo[1].mark, kUndoSavePoint);
  Type(e, 1, "cd");
  e.Undo();
  EXPECT_EQ(Text(e), "ab\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "\r\n");
  // Redo stops at the save point too.
  e.Redo();
  EXPECT_EQ(Text(e), "ab\r\n");
  e.Redo();
  EXPECT_EQ(Text(e), "abcd\r\n");
}

TEST_F(UndoTest, AFailedSaveIsNoSavePoint) {
  SECEdit e;
  SetText(e, "\r\n");
  Type(e, 1, "ab");
  EXPECT_NE(e.WriteFile(sandbox().native("no/such/folder/x.txt").c_str()), 0);
  EXPECT_EQ(e.m_pUndo[1].mark, 0);
  EXPECT_TRUE(e.IsModified());
  Type(e, 1, "cd");
  e.Undo();
  EXPECT_EQ(Text(e), "\r\n");
}

TEST_F(UndoTest, AGroupIsOneUndoAndOneRedo) {
  SECEdit e;
  SetText(e, "start\r\nend\r\n");
  e.BeginUndoGroup();
  EXPECT_NE(e.GetUndoGroup(), 0u);
  TextPos pos = At(e, 1, 5);
  ASSERT_EQ(e.InsertStream(pos, "one\r\ntwo\r\nthree", 15, TRUE), 0);
  Refresh(e);
  TextPos second = At(e, 4, 0);
  ASSERT_EQ(e.InsertString(second, ">>", TRUE, TRUE), 0);
  e.EndUndoGroup();
  EXPECT_EQ(e.GetUndoGroup(), 0u);
  const std::string pasted = Text(e);
  EXPECT_EQ(pasted, "startone\r\ntwo\r\nthree\r\n>>end\r\n");
  EXPECT_EQ(e.Undo(), 1);
  EXPECT_EQ(Text(e), "start\r\nend\r\n");
  EXPECT_EQ(e.Redo(), 1);
  EXPECT_EQ(Text(e), pasted);
}

TEST_F(UndoTest, GroupsOpenedInOneTickStaySeparate) {
  // The clock does not move: two commands still undo one at a time.
  SECEdit e;
  SetText(e, "a\r\nb\r\n");
  for (int i = 0; i < 2; ++i) {
    e.BeginUndoGroup();
    TextPos pos = At(e, 1, 0);
    ASSERT_EQ(e.InsertString(pos, i ? "2" : "1", TRUE, TRUE), 0);
    TextPos pos2 = At(e, 2, 0);
    ASSERT_EQ(e.InsertString(pos2, i ? "2" : "1", TRUE, TRUE), 0);
    e.EndUndoGroup();
  }
  EXPECT_EQ(Text(e), "21a\r\n21b\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "1a\r\n1b\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "a\r\nb\r\n");
  // Nested groups share the outer id; a stray close does not break the next group.
  e.EndUndoGroup();
  e.BeginUndoGroup();
  DWORD outer = e.GetUndoGroup();
  e.BeginUndoGroup();
  EXPECT_EQ(e.GetUndoGroup(), outer);
  e.EndUndoGroup();
  EXPECT_EQ(e.GetUndoGroup(), outer);
  e.EndUndoGroup();
  EXPECT_EQ(e.GetUndoGroup(), 0u);
}

TEST_F(UndoTest, TheLogDropsItsOldestRecords) {
  SECEdit e;
  SetText(e, "\r\n");
  for (int i = 0; i < 600; ++i) {
    // Each on its own line number so that nothing merges in the count.
    TextPos pos = At(e, 1, 0);
    ASSERT_EQ(e.InsertChar(pos, static_cast<char>('a' + i % 26), TRUE, TRUE, TRUE), 0);
  }
  EXPECT_EQ(e.m_undoState.count, 472);
  EXPECT_EQ(e.m_undoState.position, 472);
  // The oldest record kept is edit 129 (index 128).
  EXPECT_EQ(e.m_pUndo[0].character, static_cast<char>('a' + 128 % 26));
  int undone = 0;
  while (e.Undo()) ++undone;
  EXPECT_EQ(undone, 472);
  EXPECT_EQ(e.GetLine(1)->m_length, 128 + 2);
}

TEST_F(UndoTest, UndoingAJoinRestoresBothLinesMarks) {
  SECEdit e;
  SetText(e, "one\r\ntwo\r\nthree\r\n");
  e.GetLine(1)->m_flags |= LINE_BOOKMARK;
  e.GetLine(2)->m_flags |= LINE_BOOKMARK | LINE_UNDERLINE;
  e.GetLine(2)->m_underlineColors = e.Style().LineColors(RGB(1, 2, 3), 0);
  e.SetLineAttr(2, 1, 1, 5);
  TextPos pos = At(e, 1, 3);
  ASSERT_EQ(e.JoinLines(pos, TRUE), 0);
  Refresh(e);
  EXPECT_EQ(Text(e), "onetwo\r\nthree\r\n");
  e.Undo();
  EXPECT_EQ(Text(e), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(e.GetLine(1)->m_flags & LINE_BOOKMARK);
  EXPECT_FALSE(e.GetLine(1)->m_flags & LINE_UNDERLINE);
  EXPECT_TRUE(e.GetLine(2)->m_flags & LINE_BOOKMARK);
  EXPECT_TRUE(e.GetLine(2)->m_flags & LINE_UNDERLINE);
  EXPECT_EQ(e.Style().UnderlineColor(e.GetLine(2)), RGB(1, 2, 3));
  EXPECT_EQ(e.GetLineAttr(2, 1, 1), 5);
  EXPECT_FALSE(e.GetLine(3)->m_flags & LINE_BOOKMARK);
  e.Redo();
  EXPECT_EQ(Text(e), "onetwo\r\nthree\r\n");
}

TEST_F(UndoTest, AnEditAfterUndoEndsRedo) {
  SECEdit e;
  SetText(e, "\r\n\r\n\r\n");
  Type(e, 1, "a");
  Type(e, 2, "b");
  Type(e, 3, "c");
  e.Undo();
  e.Undo();
  EXPECT_EQ(e.m_undoState.count, 3);
  Type(e, 3, "z");
  EXPECT_EQ(e.m_undoState.count, 2);
  EXPECT_EQ(e.Redo(), 0);
  EXPECT_EQ(e.m_pUndo[2].kind, 0);
  EXPECT_EQ(e.m_pUndo[2].text, nullptr);
  EXPECT_EQ(Text(e), "a\r\n\r\nz\r\n");
}

TEST_F(UndoTest, ForgottenSnapshotMarksStayAway) {
  for (bool forget : {false, true}) {
    SECEdit e;
    SetText(e, "keep\r\nmarked\r\nend\r\n");
    EditLine* marked = e.GetLine(2);
    marked->m_markCount = 8;
    marked->m_marks = static_cast<LONG*>(std::malloc(8 * sizeof(LONG)));
    for (int i = 0; i < 8; ++i) marked->m_marks[i] = i == 0 ? 3 : -1;
    TextPos start = At(e, 1, 4);
    TextPos end = At(e, 2, 6);
    ASSERT_EQ(e.DeleteRange(start, end, TRUE), 0);
    Refresh(e);
    if (forget) e.ForgetSnapshotMarks();
    e.Undo();
    EXPECT_EQ(Text(e), "keep\r\nmarked\r\nend\r\n");
    EditLine* back = e.GetLine(2);
    if (forget) {
      EXPECT_EQ(back->m_markCount, 0);
      EXPECT_EQ(back->m_marks, nullptr);
    } else {
      ASSERT_EQ(back->m_markCount, 8);
      EXPECT_EQ(back->m_marks[0], 3);
    }
  }
}

TEST_F(UndoTest, UndoAllThenRedoAllRoundTrips) {
  SECEdit e;
  SetText(e, "alpha beta\r\ngamma\r\ndelta\r\n");
  const std::string original = Text(e);
  std::vector<std::string> states{original};
  auto step = [&](auto&& edit) {
    edit();
    Refresh(e);
    states.push_back(Text(e));
  };
  step([&] {
    TextPos p = At(e, 1, 5);
    e.SplitLine(p, TRUE);
  });
  step([&] {
    TextPos p = At(e, 3, 2);
    e.InsertString(p, "XYZ", TRUE, TRUE);
  });
  step([&] {
    TextPos a = At(e, 1, 2);
    TextPos b = At(e, 3, 1);
    e.DeleteRange(a, b, TRUE);
  });
  step([&] {
    TextPos p = At(e, 1, 0);
    e.InsertStream(p, "new\nlines\n", 10, TRUE);
  });
  step([&] {
    TextPos p = At(e, 2, 0);
    e.JoinLines(p, TRUE);
  });
  step([&] {
    TextPos p = At(e, 3, 1);
    e.InsertChar(p, '#', FALSE, TRUE);
  });
  for (size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_EQ(e.Undo(), 1);
    EXPECT_EQ(Text(e), states[i - 1]) << "undo to state " << i - 1;
  }
  for (size_t i = 1; i < states.size(); ++i) {
    ASSERT_EQ(e.Redo(), 1);
    EXPECT_EQ(Text(e), states[i]) << "redo to state " << i;
  }
}

}  // namespace
