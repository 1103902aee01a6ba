// Line shifting, the indent step of Enter, smart indentation and the word
// runs it relies on, with CR LF and bare LF line ends alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/strings.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

// Loads a text written with "\n" in the buffer's line end of the given
// type (0 CR LF, 2 LF).
class IndentTest : public EditViewTest, public ::testing::WithParamInterface<int> {
 protected:
  void LoadLines(const std::vector<std::string>& lines) {
    const std::string eol = GetParam() == 0 ? "\r\n" : "\n";
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i + 1 < lines.size() ? eol : "");
    scribe_test::SetText(edit(), text, GetParam());
    ctrl_->MoveWindow(0, 0, 400, 20 * ctrl_->m_nLineHeight);
    view().ResetView();
    edit().m_keepTabs = FALSE;
    edit().SetIndentSize(4);
    edit().SetTabSize(8);
  }
  void CaretAt(int line, int col) { view().GoToLine(line, col, FALSE); }
  void SelectLines(int fromLine, int toLine, int toCol) {
    TextPos from{edit().GetLine(fromLine), 0};
    TextPos to{edit().GetLine(toLine), edit().ColumnToOffset(edit().GetLine(toLine), toCol)};
    view().SelectPositions(from, to, FALSE);
  }
};

TEST_P(IndentTest, TabOverSelectedLinesShiftsThemAndTheEndColumnDecidesTheLastLine) {
  struct Case {
    int endCol;
    bool lastShifted;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}}) {
    LoadLines({"a", "b", "c", "d", "e", "f", "g"});
    SelectLines(3, 6, c.endCol);
    Command(ID_SEC_TAB);
    EXPECT_EQ(LineText(2), "b");
    EXPECT_EQ(LineText(3), "    c");
    EXPECT_EQ(LineText(5), "    e");
    EXPECT_EQ(LineText(6), c.lastShifted ? "    f" : "f") << c.endCol;
    EXPECT_EQ(LineText(7), "g");
    EXPECT_TRUE(view().m_bSelection);
    // One undo takes the whole shift back.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(LineText(3), "c");
    EXPECT_EQ(LineText(5), "e");
  }
}

TEST_P(IndentTest, ShiftLeftFindsThePreviousIndentStop) {
  LoadLines({"\tx", "      y", "z", "  w"});
  SelectLines(1, 4, 1);  // into the last line: the shift runs to the end
  EXPECT_EQ(view().ShiftLines(TRUE, FALSE, TRUE), 0);
  EXPECT_EQ(LineText(1), "    x");  // the tab went below 4: four spaces put back
  EXPECT_EQ(LineText(2), "    y");
  EXPECT_EQ(LineText(3), "z");
  EXPECT_EQ(LineText(4), "w");
}

TEST_P(IndentTest, ABoxSelectionIsNotShifted) {
  LoadLines({"abc", "def"});
  TextPos from{edit().GetLine(1), 1};
  TextPos to{edit().GetLine(2), 2};
  view().SelectPositions(from, to, TRUE);
  EXPECT_EQ(view().ShiftLines(FALSE, FALSE, TRUE), static_cast<int>(IDS_SEC_STREAM_ONLY));
  EXPECT_EQ(view().ShiftLines(TRUE, FALSE, TRUE), static_cast<int>(IDS_SEC_STREAM_ONLY));
  EXPECT_EQ(LineText(1), "abc");
  EXPECT_EQ(edit().GetUndoGroup(), 0u);
}

TEST_P(IndentTest, EnterTakesTheIndentationOfTheLineAbove) {
  LoadLines({"    one", "", "x"});
  CaretAt(1, 7);
  Char('\r');
  EXPECT_EQ(view().m_nCaretCol, 4);
  EXPECT_EQ(LineText(2), "");  // no blanks until text comes
  // Below an empty line the caret stays at column 0.
  CaretAt(3, 0);
  Char('\r');
  EXPECT_EQ(view().m_nCaretCol, 0);
  EXPECT_EQ(LineText(4), "");
  // Splitting before text indents the text.
  LoadLines({"  ab"});
  CaretAt(1, 3);
  Char('\r');
  EXPECT_EQ(LineText(2), "  b");
  EXPECT_EQ(view().m_nCaretCol, 2);
}

TEST_P(IndentTest, SmartEnterIndentsUnderTheOpenBracket) {
  LoadLines({"    {"});
  edit().m_smartIndent = 1;
  CaretAt(1, 5);
  Char('\r');
  EXPECT_EQ(view().m_nCaretLine, 2);
  EXPECT_EQ(view().m_nCaretCol, 8);
  // Enter right before a closing brace lines it up with the opening line.
  LoadLines({"  if (x) {", "    y;}"});
  edit().m_smartIndent = 1;
  CaretAt(2, 6);
  Char('\r');
  EXPECT_EQ(LineText(3), "  }");
  EXPECT_EQ(view().m_nCaretCol, 2);
}

TEST_P(IndentTest, SmartTypingReindentsClosingBracketsAndLabels) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    std::string typed;
    std::string expected;
    int caret;
  };
  const std::vector<Case> cases = {
      // "}" first on its line aligns with the "{" line.
      {{"  f() {", "        x;", "        "}, 3, "}", "  }", 3},
      // "}" after other text changes nothing.
      {{"  f() {", "        x"}, 2, "}", "        x}", 10},
      // A case label lines up with the line that opened its block ...
      {{"    switch (v) {", "            case 1"}, 2, ":", "    case 1:", 11},
      // ... and goes to column 0 outside any block.
      {{"x;", "      default"}, 2, ":", "default:", 8},
  };
  for (const Case& c : cases) {
    LoadLines(c.lines);
    edit().m_smartIndent = 1;
    CaretAt(c.line, edit().OffsetToColumn(edit().GetLine(c.line), edit().VisibleLength(edit().GetLine(c.line))));
    Type(c.typed);
    EXPECT_EQ(LineText(c.line), c.expected) << c.expected;
    EXPECT_EQ(view().m_nCaretCol, c.caret) << c.expected;
  }
}

INSTANTIATE_TEST_SUITE_P(LineEnds, IndentTest, ::testing::Values(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param == 0 ? "CrLf" : "Lf"; });

TEST(WordRunTest, RunsAroundAnOffset) {
  struct Case {
    const char* text;
    int pos;
    BOOL ok;
    int start;
    int end;
  };
  const Case cases[] = {
      {"ab_1 cd\r\n", 1, TRUE, 0, 4}, {"ab_1 cd\r\n", 4, TRUE, 4, 5}, {"ab_1 cd\r\n", 6, TRUE, 5, 7},
      {"ab_1 cd\n", 6, TRUE, 5, 7},   {"ab_1 cd", 6, TRUE, 5, 7},     {"\r\n", 0, FALSE, 0, 0},
      {"}\n", 0, TRUE, 0, 1},         {"a(\n", 2, FALSE, -5, -5},
  };
  for (const Case& c : cases) {
    int s = -5;
    int e = -5;
    EXPECT_EQ(SECEditCoreImpl::WordBoundsAt(c.text, c.pos, &s, &e), c.ok) << c.text << c.pos;
    EXPECT_EQ(s, c.start) << c.text << c.pos;
    EXPECT_EQ(e, c.end) << c.text << c.pos;
  }
  EXPECT_EQ(std::string(SECEditCoreImpl::FirstTokenOf("    case 1:\n")), "case");
  EXPECT_EQ(std::string(SECEditCoreImpl::FirstTokenOf("}\n")), "}");
  EXPECT_EQ(std::string(SECEditCoreImpl::FirstTokenOf("}\r\n")), "}");
  EXPECT_EQ(std::string(SECEditCoreImpl::FirstTokenOf(nullptr)), "");
}

TEST(WordRunTest, ADoubleByteCharacterBeforeAnIdentifierIsNotPartOfIt) {
  scribe_test::CodePageScope cp(932);
  int s = 0;
  int e = 0;
  ASSERT_TRUE(
      SECEditCoreImpl::WordBoundsAt("\x82\x61"
                                    "ab\r\n",
                                    3, &s, &e));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
}

TEST(WordRunTest, BracketPartners) {
  char p = 0;
  EXPECT_EQ(SECEditCoreImpl::BracePartner('>', &p), 1);
  EXPECT_EQ(p, '<');
  EXPECT_EQ(SECEditCoreImpl::BracePartner('[', &p), 0);
  EXPECT_EQ(p, ']');
  EXPECT_EQ(SECEditCoreImpl::BracePartnerParenCurly('>', &p), -1);
  EXPECT_EQ(SECEditCoreImpl::BracePartnerParenCurly('{', &p), 0);
  EXPECT_EQ(p, '}');
  EXPECT_EQ(SECEditCoreImpl::BracePartner('x', &p), -1);
}

TEST_F(EditViewTest, DisplayTabsShowTheirFirstCellWhenAsked) {
  char out[64];
  edit().m_showTabs = FALSE;
  EXPECT_EQ(view().ExpandTabsForDisplay("a\tb", out, 3, 4, 2), 5);
  EXPECT_STREQ(out, "a   b");
  edit().m_showTabs = TRUE;
  EXPECT_EQ(view().ExpandTabsForDisplay("a\tb\r\n\tc", out, 7, 4, 2), 12);
  EXPECT_STREQ(out, "a^  b\r\n^   c");
}

}  // namespace
