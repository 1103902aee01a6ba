// Buffer settings and line marks through the edit window, its whole-text
// operations and the find history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/decor.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

TEST_F(EditViewTest, MarginScaleFollowsTheLineHeight) {
  Load("x");
  edit().m_showMargin = TRUE;
  view().m_nLineHeight = 15;
  ASSERT_TRUE(view().SetMarginScale(1, FALSE));
  for (int bad : {0, 5, -1}) {
    EXPECT_FALSE(view().SetMarginScale(bad, TRUE)) << bad;
    EXPECT_EQ(view().GetMarginScale(), 1);
    EXPECT_EQ(view().m_nGutterWidth, 8);
  }
  struct Case {
    int height;
    BOOL shown;
    int width;
    int gutter;
  };
  for (const Case& c : {Case{15, TRUE, 16, 16}, Case{16, TRUE, 32, 32}, Case{16, FALSE, 32, 0}}) {
    view().m_nLineHeight = c.height;
    edit().m_showMargin = c.shown;
    ASSERT_TRUE(view().SetMarginScale(2, FALSE));
    EXPECT_EQ(edit().m_marginWidth, c.width);
    EXPECT_EQ(view().m_nGutterWidth, c.gutter);
  }
}

TEST_F(EditViewTest, KeywordGroupsKeepTheColouringPassUntilAllAreRemoved) {
  Load("x");
  EXPECT_FALSE(edit().m_keywordGroupsOn);
  const int a = view().AddKeywordGroup(RGB(1, 2, 3), -1, 0, 0);
  view().AddKeywordGroup(RGB(4, 5, 6), -1, 0, 0);
  EXPECT_TRUE(edit().m_keywordGroupsOn);
  EXPECT_TRUE(view().RemoveKeywordGroups(a, FALSE));
  EXPECT_TRUE(edit().m_keywordGroupsOn);
  EXPECT_TRUE(view().RemoveKeywordGroups(-1, FALSE));
  EXPECT_FALSE(edit().m_keywordGroupsOn);
}

TEST_F(EditViewTest, SettingsForwardToTheBuffer) {
  Load("x");
  edit().m_chroma = TRUE;
  EXPECT_TRUE(view().SetChroma(FALSE, FALSE));
  EXPECT_FALSE(view().SetChroma(TRUE, FALSE));
  EXPECT_FALSE(view().AddKeywords("w\0", KEYWORD_COLOR_FROM_FILE, 0, 0, FALSE));
  const int pair = view().AddColorPair(RGB(9, 9, 9), RGB(8, 8, 8));
  COLORREF text = 0;
  COLORREF back = 0;
  EXPECT_EQ(view().GetColorPair(pair, &text, &back), 1);
  EXPECT_EQ(text, RGB(9, 9, 9));
  EXPECT_EQ(view().GetColorPair(pair + 5, &text, &back), 0);
  EXPECT_FALSE(view().SetColorPair(pair + 5, 0, 0, TRUE));
  EXPECT_NE(view().GetColorPairRecord(pair), nullptr);
  EXPECT_EQ(view().GetColorPairRecord(-1), nullptr);
  ASSERT_TRUE(view().DeleteColorPair(-1, FALSE));
  EXPECT_EQ(view().GetColorPairRecord(pair), nullptr);
  EXPECT_TRUE(view().SetCommentPair1("/*", "*/", TRUE));
  CString start;
  CString end;
  view().GetCommentPair1(start, end);
  EXPECT_EQ(std::string(end), "*/");
  view().SetRightMargin(TRUE, RGB(1, 1, 1), 2, FALSE);
  view().SetRightMarginCol(72, FALSE);
  EXPECT_TRUE(view().m_bRightMargin);
  EXPECT_EQ(view().m_nRightMarginCol, 72);
  EXPECT_FALSE(view().SetIndentSize(65));
  EXPECT_TRUE(view().SetIndentSize(2));
  EXPECT_EQ(view().GetIndentSize(), 2);
}

TEST_F(EditViewTest, LineMarksThroughTheWindow) {
  std::string text;
  for (int i = 1; i <= 10; ++i) text += "l" + std::to_string(i) + "\r\n";
  Load(text);
  const int id = view().AddLineMarkType(3, 1, 7, FALSE, -1, -1, FALSE, 1, 0);
  ASSERT_TRUE(view().SetLineMark(id, 9, FALSE));
  ASSERT_TRUE(view().SetLineMark(id, 4, FALSE));
  int line = 0;
  ASSERT_TRUE(view().FindLineMark(id, &line));
  EXPECT_EQ(line, 4);
  int count = 0;
  int* ids = nullptr;
  ASSERT_TRUE(view().GetLineMarks(9, &count, &ids));
  EXPECT_EQ(ids[0], id);
  for (int bad : {8, -1}) EXPECT_FALSE(view().SetLineMarkLayer(id, bad, TRUE)) << bad;
  EXPECT_TRUE(view().SetLineMarkLayer(id, 7, FALSE));
  int layer = 0;
  ASSERT_TRUE(view().GetLineMarkLayer(id, &layer));
  EXPECT_EQ(layer, 7);
  EXPECT_TRUE(view().SetLineMarkUnderlineColor(id, RGB(3, 3, 3), FALSE));
  COLORREF color = 0;
  ASSERT_TRUE(view().GetLineMarkUnderlineColor(id, &color));
  EXPECT_EQ(color, RGB(3, 3, 3));
  EXPECT_EQ(view().GetLineMarkType(-1), nullptr);
  EXPECT_EQ(view().GetLineMarkType(id + 1), nullptr);
  EXPECT_EQ(view().GetLineMarkType(-7), nullptr);  // below -1: null like the buffer
  EXPECT_FALSE(view().SetLineMark(id + 1, 2, FALSE));
  ASSERT_TRUE(view().DeleteLineMarkType(id, FALSE));
  EXPECT_EQ(view().GetLineMarkType(id), nullptr);
  EXPECT_FALSE(view().GetLineMarkImage(id, &layer));
}

TEST_F(EditViewTest, LineAttributesAndUnderlinesCheckTheirLine) {
  Load("a\r\nb\r\nc");
  EXPECT_TRUE(view().SetLineAttr(2, 3, 1, 5, FALSE));
  int image = 0;
  ASSERT_TRUE(view().GetLineAttr(2, 3, 1, &image));
  EXPECT_EQ(image, 5);
  struct Case {
    int line, row, column;
  };
  for (const Case& c : {Case{2, 8, 0}, Case{2, 0, 4}, Case{4, 0, 0}, Case{-1, 0, 0}, Case{2, -1, 0}})
    EXPECT_FALSE(view().SetLineAttr(c.line, c.row, c.column, 1, FALSE)) << c.line << c.row << c.column;
  EXPECT_FALSE(view().ClearAttrRow(8, FALSE));
  ASSERT_TRUE(view().ClearAttrRow(-1, FALSE));
  ASSERT_TRUE(view().GetLineAttr(2, 3, 1, &image));
  EXPECT_EQ(image, -1);
  EXPECT_FALSE(view().SetLineUnderline(0, 1, 0, 0, FALSE));
  EXPECT_FALSE(view().SetLineUnderline(4, 1, 0, 0, FALSE));
  ASSERT_TRUE(view().SetLineUnderline(1, 1, 0, RGB(2, 2, 2), FALSE));
  ASSERT_TRUE(view().SetLineUnderline(3, 1, 0, RGB(2, 2, 2), FALSE));
  ASSERT_TRUE(view().ClearLineUnderline(-1, TRUE));
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(edit().GetLine(n)->m_flags & LINE_UNDERLINE) << n;
}

TEST_F(EditViewTest, LinesFromOneTextKeepOrDropEmptyLines) {
  struct Case {
    const char* text;
    bool tagged;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\n\r\nb", false, {"a", "", "b", "end"}},
      {"a\r\n\r\nb", true, {"a", "b", "end"}},
      {"\n\n", false, {"", "", "end"}},
      {"x\ry\n", false, {"x", "y", "end"}},
  };
  for (const Case& c : cases) {
    Load("end");
    const BOOL ok =
        c.tagged ? view().InsertTaggedLinesFromText(0, 1, c.text, FALSE) : view().InsertLinesFromText(1, c.text, FALSE);
    ASSERT_TRUE(ok);
    std::vector<std::string> got;
    for (int n = 1; n <= view().RenumberView(); ++n) got.push_back(LineText(n));
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ((edit().GetLine(1)->m_flags & LINE_CONTINUATION) != 0, c.tagged);
  }
  EXPECT_FALSE(view().InsertLinesFromText(0, "a", FALSE));
}

TEST_F(EditViewTest, RemovingContinuationLinesKeepsTheCaretOnARealLine) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "l" + std::to_string(i) + "\r\n";
  Load(text);
  scribe_test::Words notes{"n1", "n2"};
  ASSERT_TRUE(view().InsertTaggedLines(0, 1, notes, FALSE));
  ASSERT_TRUE(view().InsertTaggedLines(0, 10, notes, FALSE));
  view().GoToLine(11, 0, FALSE);  // a continuation line
  view().SetTopLine(8, FALSE, FALSE);
  EXPECT_FALSE(view().RemoveContinuationLine(3, FALSE));  // an ordinary line
  ASSERT_TRUE(view().RemoveContinuationLine(10, FALSE));
  EXPECT_EQ(LineText(10), "n2");
  EXPECT_EQ(view().m_nTopLine, 8);
  ASSERT_TRUE(view().RemoveContinuationLines(TRUE));
  EXPECT_EQ(view().RenumberView(), 30);
  EXPECT_EQ(LineText(1), "l1");
  EXPECT_EQ(view().m_nTopLine, 1);
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(1));
  EXPECT_EQ(LineText(view().m_nCaretLine), "l7");
}

TEST_F(EditViewTest, ATextOfContinuationLinesOnlyKeepsOneLine) {
  Load("n1");
  edit().GetLine(1)->m_flags |= LINE_CONTINUATION;
  EXPECT_FALSE(view().RemoveContinuationLine(1, FALSE));  // the only line stays
  EXPECT_EQ(LineText(1), "n1");
  ASSERT_TRUE(view().RemoveContinuationLines(TRUE));
  EXPECT_EQ(view().RenumberView(), 1);
  EXPECT_EQ(LineText(1), "");
  EXPECT_EQ(view().m_pCaretLine, edit().GetLine(1));
  EXPECT_EQ(view().m_pTopLine, edit().GetLine(1));
}

TEST_F(EditViewTest, ReplaceWholeTextKeepsTheReadOnlyFlag) {
  Load("old\r\ntext");
  edit().SetReadOnly(TRUE);
  view().ReplaceWholeText("new\r\nlines\r\nhere");
  EXPECT_TRUE(edit().IsReadOnly());
  EXPECT_EQ(LineText(2), "lines");
  EXPECT_EQ(view().RenumberView(), 3);
  view().ReplaceWholeText("");
  EXPECT_EQ(view().RenumberView(), 1);
  EXPECT_EQ(LineText(1), "");
}

class FindHistoryTest : public EditViewTest {
 protected:
  void SetUp() override {
    EditViewTest::SetUp();
    app_ = std::make_unique<CWinApp>("ScribeHistory");
    app_->SetRegistryKey("Scribe");
  }
  void TearDown() override {
    app_.reset();
    EditViewTest::TearDown();
  }
  std::vector<std::string> Entries(const char* prefix) {
    std::vector<std::string> out;
    for (int i = 1; i <= 11; ++i) {
      CString v = app_->GetProfileString("Settings\\Find", (prefix + std::to_string(i)).c_str(), "");
      if (v.IsEmpty()) break;
      out.emplace_back(v);
    }
    return out;
  }
  std::unique_ptr<CWinApp> app_;
};

TEST_F(FindHistoryTest, NewestFirstWithoutRepeatsAndAtMostTen) {
  for (const char* t : {"a", "b", "c", "d", "e", "f"}) view().AddFindHistory(t);
  EXPECT_EQ(Entries("Find"), (std::vector<std::string>{"f", "e", "d", "c", "b", "a"}));
  view().AddFindHistory("f");
  EXPECT_EQ(Entries("Find").size(), 6u);
  view().AddFindHistory("b");  // entry 5 moves to the head
  EXPECT_EQ(Entries("Find"), (std::vector<std::string>{"b", "f", "e", "d", "c", "a"}));
  for (const char* t : {"g", "h", "i", "j", "k"}) view().AddFindHistory(t);
  EXPECT_EQ(Entries("Find"), (std::vector<std::string>{"k", "j", "i", "h", "g", "b", "f", "e", "d", "c"}));
  view().AddFindHistory("");
  EXPECT_EQ(Entries("Find").front(), "k");
  CString empty;
  view().AddReplaceHistory(empty);
  EXPECT_EQ(std::string(empty), "<OE empty string>");
  EXPECT_EQ(Entries("Replace"), (std::vector<std::string>{"<OE empty string>"}));
}

TEST_F(EditViewTest, CommentDelimiterCharacters) {
  Load("x");
  edit().SetCommentPair1("/*", "*/");
  edit().SetCommentPair2("", "");
  edit().AddExtraCommentType("--", "$$");
  for (char c : {'/', '*', '-', '$'}) EXPECT_TRUE(view().IsCommentDelimiterChar(&edit(), c)) << c;
  for (char c : {'a', '#', '\0'}) EXPECT_FALSE(view().IsCommentDelimiterChar(&edit(), c)) << c;
}

}  // namespace
