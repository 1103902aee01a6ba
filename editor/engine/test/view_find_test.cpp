// Find and replace in the edit window: the dialogs and their buttons, Find
// Next/Previous, Mark All, the Direct commands and the direct searches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/finddlg.h"
#include "view_support.h"

namespace {

using scribe_test::At;
using scribe_test::Text;

class FindTest : public scribe_test::EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    app_ = std::make_unique<CWinApp>("ScribeFind");
    app_->SetRegistryKey("Scribe");
  }
  void TearDown() override {
    CloseDialogs();
    app_.reset();
    EditViewTest::TearDown();
  }
  void CloseDialogs() {
    if (!ctrl_) return;
    for (OEFindDlg* d : {view().m_pFindDlg, view().m_pReplaceDlg})
      if (d != nullptr && d->GetSafeHwnd()) d->DestroyWindow();
    view().m_pFindDlg = view().m_pReplaceDlg = nullptr;
    view().m_bFindOpen = view().m_bReplaceOpen = FALSE;
  }

  void SetInt(const char* key, int v) { app_->WriteProfileInt("Settings\\Find", key, v); }
  void SetString(const char* key, const char* v) { app_->WriteProfileString("Settings\\Find", key, v); }
  std::string GetString(const char* key) {
    return std::string(app_->GetProfileString("Settings\\Find", key, "").GetString());
  }

  HWND OpenFind() {
    Command(ID_EDIT_FIND);
    return view().m_pFindDlg != nullptr ? view().m_pFindDlg->GetSafeHwnd() : HWND();
  }
  HWND OpenReplace() {
    Command(ID_EDIT_REPLACE);
    return view().m_pReplaceDlg != nullptr ? view().m_pReplaceDlg->GetSafeHwnd() : HWND();
  }
  static void Press(HWND dlg, int id) { zui::PressDialogButton(dlg, id); }
  static void SetFindText(HWND dlg, const char* text) { SetDlgItemTextA(dlg, IDC_SEC_FIND_COMBO, text); }
  static void SetReplaceText(HWND dlg, const char* text) { SetDlgItemTextA(dlg, IDC_SEC_REPLACE_COMBO, text); }

  std::string Selected() {
    CString text;
    BOOL block = FALSE;
    view().GetSelectedTextString(text, &block);
    return std::string(text.GetString());
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& r : zui::MessageBoxLog()) out.push_back(r.text);
    return out;
  }
  std::vector<std::string> VisibleLines() {
    std::vector<std::string> out;
    for (int i = 1; i <= scribe_test::CountLines(edit()); ++i) out.push_back(LineText(i));
    return out;
  }
  void Caret(int line, int col) { view().GoToLine(line, col, FALSE); }
  void SelectText(int line1, int off1, int line2, int off2) {
    view().SelectPositions(At(edit(), line1, off1), At(edit(), line2, off2), FALSE);
  }

  std::unique_ptr<CWinApp> app_;
};

// ------------------------------------------------------------- the dialog

TEST_F(FindTest, FindOpensWithTheOptionsAndHistoryOfTheProfile) {
  Load("alpha\r\nbeta\r\n");
  SetInt("Match case", 1);
  SetInt("Forward", 0);
  SetInt("Wrap search", 0);
  SetInt("WordOnly", 1);
  for (int i = 1; i <= 11; ++i) SetString(("Find" + std::to_string(i)).c_str(), ("t" + std::to_string(i)).c_str());
  Caret(2, 4);  // after the last character: no word
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  EXPECT_TRUE(view().m_bFindOpen);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SEC_MATCH_CASE), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SEC_WHOLE_WORD), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SEC_UP), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_SEC_FIND_COMBO, CB_GETCOUNT, 0, 0), 10);
  char text[64] = {};
  GetDlgItemTextA(dlg, IDC_SEC_FIND_COMBO, text, sizeof text);
  EXPECT_STREQ(text, "t1");
  // A second Find only gives the dialog the focus; Replace does the same.
  Command(ID_EDIT_FIND);
  Command(ID_EDIT_REPLACE);
  EXPECT_EQ(view().m_pReplaceDlg, nullptr);
  EXPECT_EQ(::GetFocus(), dlg);
}

TEST_F(FindTest, AGapInTheHistoryEndsTheListAndTheWordAtTheCaretComesFirst) {
  Load("alpha beta\r\n");
  SetString("Find1", "one");
  SetString("Find2", "two");
  SetString("Find4", "four");
  Caret(1, 7);
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(SendDlgItemMessageA(dlg, IDC_SEC_FIND_COMBO, CB_GETCOUNT, 0, 0), 2);
  char text[64] = {};
  GetDlgItemTextA(dlg, IDC_SEC_FIND_COMBO, text, sizeof text);
  EXPECT_STREQ(text, "beta");
}

TEST_F(FindTest, FindNextSelectsAMatchAndClosesOrReportsAndStays) {
  Load("one two\r\nthree two\r\n");
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  CheckRadioButton(dlg, 1056, 1057, 1057);
  SetFindText(dlg, "zzz");
  zt::AnswerMessageBoxes({IDOK});
  Press(dlg, IDOK);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The string 'zzz' was not found."}));
  EXPECT_TRUE(view().m_bFindOpen);
  EXPECT_TRUE(IsWindow(dlg));
  EXPECT_EQ(GetString("Find1"), "zzz");

  SetFindText(dlg, "two");
  Press(dlg, IDOK);
  EXPECT_FALSE(view().m_bFindOpen);
  EXPECT_EQ(view().m_pFindDlg, nullptr);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_EQ(Selected(), "two");
  EXPECT_EQ(view().m_nCaretLine, 1);
  // Find Next goes on from the keyboard.
  Command(ID_SEC_FIND_NEXT);
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(Selected(), "two");
}

TEST_F(FindTest, CancelClosesTheDialogAndForgetsIt) {
  Load("x\r\n");
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  Press(dlg, IDCANCEL);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(view().m_bFindOpen);
  EXPECT_EQ(view().m_pFindDlg, nullptr);
}

TEST_F(FindTest, MarkAllMarksEachMatchingLineOnceAndClosesTheDialog) {
  Load("ab ab\r\nxx\r\nab\r\nyy\r\n");
  const LONG before = edit().m_bookmarkCount;
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "ab");
  Press(dlg, IDC_SEC_MARK_ALL);
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(view().m_bFindOpen);
  EXPECT_EQ(edit().m_bookmarkCount, before + 2);
  EXPECT_TRUE(edit().GetLine(1)->m_flags & 0x4);
  EXPECT_FALSE(edit().GetLine(2)->m_flags & 0x4);
  EXPECT_TRUE(edit().GetLine(3)->m_flags & 0x4);
  // The first marked line after line 1.
  EXPECT_EQ(view().m_nCaretLine, 3);
}

TEST_F(FindTest, MarkAllOnOneLineWrapsToLineOneAndKeepsMarkedLinesCounted) {
  Load("ab ab\r\nxx\r\n");
  SEC_FIND_SPEC spec{0, 0, "ab"};
  view().MarkAll(spec);
  EXPECT_EQ(edit().m_bookmarkCount, 1);
  EXPECT_EQ(view().m_nCaretLine, 1);
  view().MarkAll(spec);
  EXPECT_EQ(edit().m_bookmarkCount, 1);
}

TEST_F(FindTest, EmptyMatchesMarkAndReplaceEachLineOnce) {
  Load("a\r\nb\r\nc");
  SEC_FIND_SPEC spec{SEC_FIND_REGEX, 0, "^"};
  view().MarkAll(spec);
  EXPECT_EQ(edit().m_bookmarkCount, 3);
  EXPECT_TRUE(view().ReplaceString("^", "// ", TRUE, FALSE, FALSE, FALSE, TRUE, FALSE));
  EXPECT_EQ(VisibleLines(), (std::vector<std::string>{"// a", "// b", "// c"}));
  EXPECT_TRUE(view().ReplaceString("$", ";", TRUE, FALSE, FALSE, FALSE, TRUE, FALSE));
  EXPECT_EQ(VisibleLines(), (std::vector<std::string>{"// a;", "// b;", "// c;"}));
  // An empty expression matches each character, then the empty end of the
  // line once (the insertion there does not repeat up to the line's limit).
  Load("cwo");
  EXPECT_TRUE(view().ReplaceString("", "x", TRUE, FALSE, FALSE, FALSE, TRUE, FALSE));
  EXPECT_EQ(VisibleLines(), std::vector<std::string>{"xxxx"});
}

TEST_F(FindTest, ReplacingALineBreakJoinsTheLines) {
  // A plain "\n" matches inside a line's "\r\n": replacing it joins the
  // lines (it once padded the line with a blank per turn up to its limit).
  struct Case {
    const char* text;
    BOOL wholeWord;
    const char* replacement;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"\r\n", TRUE, "", {""}},          {"a\r\nb\r\n", FALSE, "", {"ab"}}, {"a\r\nb\r\nc", FALSE, " ", {"a b c"}},
      {"a\r\n\r\nb", FALSE, "", {"ab"}}, {"a\nb", FALSE, "-", {"a-b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Load(c.text);
    EXPECT_TRUE(view().ReplaceString("\n", c.replacement, TRUE, FALSE, c.wholeWord, FALSE, FALSE, TRUE));
    EXPECT_EQ(VisibleLines(), c.lines);
  }
}

// ----------------------------------------------------------- the Replace dialog

TEST_F(FindTest, ReplaceFindsFirstThenReplacesAndFinishes) {
  Load("cat dog\r\ncat\r\n");
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SEC_SCOPE_FILE), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SEC_SCOPE_SELECTION)));
  CheckDlgButton(dlg, IDC_SEC_FIND_WRAP, BST_UNCHECKED);
  SetFindText(dlg, "cat");
  SetReplaceText(dlg, "cow");
  Press(dlg, IDC_SEC_REPLACE);  // finds only
  EXPECT_EQ(Text(edit()), "cat dog\r\ncat\r\n");
  EXPECT_EQ(Selected(), "cat");
  Press(dlg, IDC_SEC_REPLACE);  // replaces and finds the next
  EXPECT_EQ(Text(edit()), "cow dog\r\ncat\r\n");
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(Selected(), "cat");
  zt::AnswerMessageBoxes({IDOK});
  Press(dlg, IDC_SEC_REPLACE);  // the last one
  EXPECT_EQ(Text(edit()), "cow dog\r\ncow\r\n");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Finished searching for 'cat'."}));
  EXPECT_FALSE(IsWindow(dlg));
  EXPECT_FALSE(view().m_bReplaceOpen);
  EXPECT_EQ(GetString("Replace1"), "cow");
  // One undo step per replacement.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Text(edit()), "cow dog\r\ncat\r\n");
}

TEST_F(FindTest, ASelectionTheUserChangedIsSearchedNotReplaced) {
  Load("cat cat\r\n");
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  CheckDlgButton(dlg, IDC_SEC_FIND_WRAP, BST_UNCHECKED);
  SetFindText(dlg, "cat");
  SetReplaceText(dlg, "cow");
  Press(dlg, IDC_SEC_REPLACE);
  EXPECT_EQ(Selected(), "cat");
  SelectText(1, 1, 1, 3);  // "at"
  Press(dlg, IDC_SEC_REPLACE);
  EXPECT_EQ(Text(edit()), "cat cat\r\n");
  EXPECT_EQ(view().m_nSelStartCol, 4);
  EXPECT_EQ(Selected(), "cat");
  zt::AnswerMessageBoxes({IDOK});
  Press(dlg, IDC_SEC_REPLACE);
  EXPECT_EQ(Text(edit()), "cat cow\r\n");
}

TEST_F(FindTest, TheTypedEmptyStringDeletesTheMatches) {
  Load("a-b-c\r\n");
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "-");
  SetReplaceText(dlg, "<empty string>");
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Text(edit()), "abc\r\n");
  EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(FindTest, ReplaceOverASelectionStartsInTheSelectionScope) {
  Load("x1 x2\r\nx3 x4\r\nx5\r\n");
  SelectText(1, 3, 2, 2);  // "x2\r\nx3"
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SEC_SCOPE_SELECTION), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDC_SEC_REPLACE)));
  SetFindText(dlg, "x");
  SetReplaceText(dlg, "yy");
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Text(edit()), "x1 yy2\r\nyy3 x4\r\nx5\r\n");
  EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(FindTest, ReplaceAllInASelectionNeverTouchesTextAfterIt) {
  // The replacements on the end line make it longer: the end bound moves
  // with them.
  Load("aaaa\r\n");
  SelectText(1, 0, 1, 2);
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "a");
  SetReplaceText(dlg, "bbb");
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Text(edit()), "bbbbbbaa\r\n");
}

TEST_F(FindTest, JoiningLinesInASelectionKeepsItsEnd) {
  // The end bound lies on a line the replacement joins away: it moves onto
  // the joined line, so text after the selection stays.
  Load("a\r\nb\r\nc\r\nd\r\n");
  SelectText(1, 0, 3, 1);
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "\n");
  SetReplaceText(dlg, "+");
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Text(edit()), "a+b+c\r\nd\r\n");
}

TEST_F(FindTest, ReplaceAllWithoutAMatchKeepsTheCaretAndReports) {
  Load("abc\r\ndef\r\n");
  Caret(2, 1);
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "zz");
  SetReplaceText(dlg, "y");
  zt::AnswerMessageBoxes({IDOK});
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The string 'zz' was not found."}));
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 1);
  EXPECT_TRUE(IsWindow(dlg));
}

TEST_F(FindTest, ReplaceAllInAReadOnlyBufferReportsTheRefusal) {
  Load("abc\r\n");
  edit().SetReadOnly(TRUE);
  HWND dlg = OpenReplace();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, "b");
  SetReplaceText(dlg, "x");
  zt::AnswerMessageBoxes({IDOK});
  Press(dlg, IDC_SEC_REPLACE_ALL);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The file is read only."}));
  EXPECT_EQ(Text(edit()), "abc\r\n");
  EXPECT_FALSE(view().ReplaceString("b", "x", TRUE, FALSE, FALSE, FALSE, FALSE, FALSE));
  EXPECT_FALSE(view().ReplaceString("b", "x", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE));
}

TEST_F(FindTest, DestroyingTheWindowDestroysBothDialogs) {
  Load("x\r\n");
  HWND find = OpenFind();
  OEFindDlg* findDlg = view().m_pFindDlg;
  view().m_bFindOpen = FALSE;
  view().m_pFindDlg = nullptr;
  HWND replace = OpenReplace();
  view().m_bFindOpen = TRUE;
  view().m_pFindDlg = findDlg;
  ASSERT_TRUE(find && replace);
  ctrl_->DestroyWindow();
  ctrl_.reset();
  EXPECT_FALSE(IsWindow(find));
  EXPECT_FALSE(IsWindow(replace));
}

// ------------------------------------------------- Find Next and Previous

TEST_F(FindTest, FindNextWithAnEmptyHistoryOpensTheFindDialog) {
  Load("abc\r\n");
  // (The command itself is disabled then; a caller may still run it.)
  view().OnFindNext();
  EXPECT_TRUE(view().m_bFindOpen);
  EXPECT_FALSE(view().m_bFound);
}

TEST_F(FindTest, FindPreviousWrapsOnlyWhenAsked) {
  Load("key 1\r\nmid\r\nkey 2\r\nkey 3\r\n");
  SetString("Find1", "key");
  SetInt("WordOnly", 0);
  SetInt("Wrap search", 0);
  Caret(2, 1);
  // Only below the caret: not found.
  SetString("Find1", "3");
  zt::AnswerMessageBoxes({IDOK});
  Command(ID_SEC_FIND_PREVIOUS);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The string '3' was not found."}));
  EXPECT_FALSE(view().m_bFound);
  SetInt("Wrap search", 1);
  Command(ID_SEC_FIND_PREVIOUS);
  EXPECT_TRUE(view().m_bFound);
  EXPECT_EQ(view().m_nCaretLine, 4);
  EXPECT_EQ(Selected(), "3");
}

TEST_F(FindTest, FindNextWithWritesTheNewestEntryAndReportsTheResult) {
  Load("Word word\r\n");
  EXPECT_TRUE(view().FindNextWith("word", TRUE, TRUE));
  EXPECT_EQ(view().m_nCaretCol, 9);
  EXPECT_EQ(GetString("Find1"), "word");
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(view().FindNextWith("WORD", TRUE, FALSE));
}

TEST_F(FindTest, FindNextDirectSelectsTheWordFirstThenFinds) {
  Load("foo bar foo\r\n");
  SetInt("WordOnly", 1);
  Caret(1, 0);
  Command(ID_SEC_FIND_NEXT_DIRECT);
  EXPECT_EQ(Selected(), "foo");
  EXPECT_EQ(view().m_nCaretCol, 3);
  EXPECT_EQ(GetString("Find1"), "foo");
  Command(ID_SEC_FIND_NEXT_DIRECT);
  EXPECT_EQ(Selected(), "foo");
  EXPECT_EQ(view().m_nCaretCol, 11);

  // From the middle of a word the search runs at once.
  view().ClearSelection(FALSE);
  view().m_pSelStartLine = view().m_pSelEndLine = nullptr;
  Caret(1, 5);
  Command(ID_SEC_FIND_PREVIOUS_DIRECT);
  EXPECT_EQ(GetString("Find1"), "bar");
}

TEST_F(FindTest, GetFindTextTakesAOneLineSelectionOrTheWordAtTheCaret) {
  Load("xx abc yy\r\nline_two\r\n");
  CString out;
  SelectText(1, 3, 1, 6);
  EXPECT_TRUE(view().GetFindText(out));
  EXPECT_STREQ(out, "abc");
  SelectText(1, 4, 2, 2);  // two lines: the word at the caret (line 2)
  EXPECT_TRUE(view().GetFindText(out));
  EXPECT_STREQ(out, "line_two");
  view().ClearSelection(FALSE);
  Caret(1, 9);  // after the last character
  EXPECT_FALSE(view().GetFindText(out));
  EXPECT_STREQ(out, "");
}

// ---------------------------------------------------- the direct searches

TEST_F(FindTest, FindStringStartsOnTheSideOfTheSelectionItSearches) {
  Load("ab ab ab\r\n");
  SelectText(1, 3, 1, 5);
  EXPECT_TRUE(view().FindString("ab", TRUE, FALSE, FALSE, FALSE, 0));
  EXPECT_EQ(view().m_nCaretCol, 2);  // the first "ab", before the selection
  SelectText(1, 3, 1, 5);
  EXPECT_TRUE(view().FindString("ab", FALSE, FALSE, FALSE, FALSE, 0));
  EXPECT_EQ(view().m_nCaretCol, 8);  // the last one, after it
  // Wrapping follows the buffer's setting.
  edit().m_wrapSearch = FALSE;
  EXPECT_FALSE(view().FindString("ab", FALSE, FALSE, FALSE, FALSE, 0));
  edit().m_wrapSearch = TRUE;
  EXPECT_TRUE(view().FindString("ab", FALSE, FALSE, FALSE, FALSE, 0));
  EXPECT_EQ(view().m_nCaretCol, 2);
}

TEST_F(FindTest, ReplaceStringAllEndsAfterOnePassAndCanMark) {
  Load("a b a\r\nccc\r\na\r\n");
  Caret(2, 1);
  EXPECT_TRUE(view().ReplaceString("a", "aa", TRUE, FALSE, FALSE, FALSE, FALSE, TRUE));
  EXPECT_EQ(Text(edit()), "aa b aa\r\nccc\r\naa\r\n");
  EXPECT_EQ(edit().m_bookmarkCount, 2);
  // Nothing found: the caret stays.
  Caret(2, 1);
  EXPECT_TRUE(view().ReplaceString("zz", "y", TRUE, FALSE, FALSE, FALSE, FALSE, FALSE));
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 1);
  EXPECT_FALSE(view().ReplaceString("zz", "y", FALSE, FALSE, FALSE, FALSE, FALSE, FALSE));
}

TEST_F(FindTest, TextsOverTheLimitAreRefused) {
  Load("abc\r\n");
  const CString big(std::string(16385, 'a').c_str());
  EXPECT_FALSE(view().FindString(big, FALSE, FALSE, FALSE, FALSE, 0));
  EXPECT_FALSE(view().ReplaceString(big, "x", TRUE, FALSE, FALSE, FALSE, FALSE, FALSE));
  EXPECT_FALSE(view().ReplaceString("a", big, TRUE, FALSE, FALSE, FALSE, FALSE, FALSE));
  EXPECT_EQ(Text(edit()), "abc\r\n");
  // From the dialog: no search, no message, the dialog stays.
  HWND dlg = OpenFind();
  ASSERT_TRUE(dlg);
  SetFindText(dlg, big);
  Press(dlg, IDOK);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(view().m_bSelection);
  EXPECT_TRUE(IsWindow(dlg));
}

}  // namespace
