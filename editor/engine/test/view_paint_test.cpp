// Painting of the edit window, read from the drawing calls recorded on
// its device contexts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/decor.h"
#include "gdi/gdi.h"
#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

// Both colours differ from the black that Colour gives to plain text, so the colour of a recorded
// run tells which rule chose it.
constexpr COLORREF kKeywordRed = RGB(200, 0, 0);
constexpr COLORREF kCommentGreen = RGB(0, 128, 0);

// A control on a buffer it does not own, for two windows on one text.
class SharedEditCtrl : public SECEditCtrl {
 public:
  // Keeps just the pointer. The buffer must outlive the window, which holds in these tests because
  // it belongs to the fixture while the control is a local that is destroyed before the test ends.
  explicit SharedEditCtrl(SECEdit* edit) : shared_(edit) {}
  SECEdit* GetEdit() override { return shared_; }

 private:
  SECEdit* shared_;
};

class PaintTest : public EditViewTest {
 protected:
  // Yields the calls of a single paint. The old recording is dropped first, then the whole client
  // area is marked invalid, because UpdateWindow sends WM_PAINT at once but does so just when
  // there is something to update. Without Invalidate a second call could return an empty list.
  std::vector<zgdi::DrawOp> Paint(CWnd& wnd) {
    zgdi::ClearWindowRecording(wnd.GetSafeHwnd());
    wnd.Invalidate(FALSE);
    wnd.UpdateWindow();
    return zgdi::WindowRecording(wnd.GetSafeHwnd());
  }
  std::vector<zgdi::DrawOp> Paint() { return Paint(*ctrl_); }

  // The text runs drawn in a row.
  static std::vector<zgdi::DrawOp> TextsInRow(const std::vector<zgdi::DrawOp>& ops, int y) {
    // The y must match exactly. Row n, counted from 0, is drawn at n * m_nLineHeight, so callers
    // pass 0 for the first row and the line height for the second. The runs keep the order in
    // which they were drawn.
    std::vector<zgdi::DrawOp> out;
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == zgdi::DrawOp::Text && op.pt.y == y) out.push_back(op);
    return out;
  }
  // Matches the complete text of a run, blanks included, and returns the first one drawn, or null.
  // A word that was painted as part of a longer run is therefore not found, which lets the tests
  // check where runs are split. The pointer leads into ops, so the caller has to keep that vector
  // alive while using it.
  static const zgdi::DrawOp* FindText(const std::vector<zgdi::DrawOp>& ops, const std::string& text) {
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == zgdi::DrawOp::Text && op.text == text) return &op;
    return nullptr;
  }
  static int CountKind(const std::vector<zgdi::DrawOp>& ops, zgdi::DrawOp::Kind kind) {
    int n = 0;
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == kind) ++n;
    return n;
  }

  // Call it after Load and before Paint. It gives known colours to text and comments and adds the
  // first keyword group, which a later test addresses as group 0. A failed assertion here leaves
  // just this helper, not the test that called it.
  void Colour() {
    edit().m_chroma = TRUE;
    edit().Style().m_textColor = RGB(0, 0, 0);
    edit().Style().m_backColor = RGB(255, 255, 255);
    edit().Style().m_commentColor = kCommentGreen;
    edit().Style().m_commentBack = RGB(255, 255, 255);
    // The background of -1 is no RGB value and leaves the words on the background of their line.
    // The line mark test relies on this: its "int" runs must show white in row 1 and the mark's
    // green in row 2.
    const int group = edit().AddKeywordGroup(kKeywordRed, static_cast<COLORREF>(-1), 0, 0);
    // Words are separated by null characters and the list ends with an empty word. The terminator
    // that C++ adds after the written \0 supplies that second null.
    ASSERT_TRUE(edit().SetKeywordGroupWordList(group, "int\0return\0"));
  }
};

TEST_F(PaintTest, KeywordsAndCommentsTakeTheirColours) {
  Load("int x; // note\r\nplain");
  Colour();
  edit().SetCommentPair1("//", "");
  const std::vector<zgdi::DrawOp> ops = Paint();
  const zgdi::DrawOp* keyword = FindText(ops, "int");
  ASSERT_NE(keyword, nullptr);
  EXPECT_EQ(keyword->textColor, kKeywordRed);
  // Text starts right of the gutter plus the line number shift. The shift is clamped at 0, so a
  // negative value does not move the expected position into the gutter.
  const int x0 = view().m_nGutterWidth + std::max<LONG>(0, edit().m_lineNumberShift);
  EXPECT_EQ(keyword->pt.x, x0);
  const zgdi::DrawOp* comment = FindText(ops, "// note");
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(comment->textColor, kCommentGreen);
  // "int x; " is seven characters long, so the comment starts seven cells after the text's left
  // edge.
  EXPECT_EQ(comment->pt.x, x0 + 7 * view().m_nCharWidth);
  // The plain text between the keyword and the comment comes as one run with its blanks, hence the
  // search for " x; " and not for "x;".
  const zgdi::DrawOp* plain = FindText(ops, " x; ");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->textColor, RGB(0, 0, 0));
}

TEST_F(PaintTest, ABlockCommentOfTheSecondKindCarriesIntoLaterRows) {
  Load("a /* open\r\nstill inside\r\nend */ int");
  Colour();
  edit().SetCommentPair2("/*", "*/");
  const std::vector<zgdi::DrawOp> ops = Paint();
  const int h = view().m_nLineHeight;
  const std::vector<zgdi::DrawOp> row2 = TextsInRow(ops, h);
  // No keyword or mark splits the middle row, so the comment state brought over from row 1 has to
  // colour it as a single run.
  ASSERT_EQ(row2.size(), 1u);
  EXPECT_EQ(row2[0].text, "still inside");
  EXPECT_EQ(row2[0].textColor, kCommentGreen);
  // The closing mark still belongs to the comment and shares its run. Colouring by keyword resumes
  // right after it, which the "int" in the same row shows.
  const zgdi::DrawOp* closing = FindText(ops, "end */");
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(closing->textColor, kCommentGreen);
  const zgdi::DrawOp* keyword = FindText(ops, "int");
  ASSERT_NE(keyword, nullptr);
  EXPECT_EQ(keyword->textColor, kKeywordRed);
}

TEST_F(PaintTest, StringsAreTheTextBetweenQuotes) {
  // The buffer receives s = "x\"y"; with a backslash before the inner quote. That quote must not
  // end the string, and the outer quotes are not part of the coloured run, so the expected run is
  // x\"y with its backslash.
  Load("s = \"x\\\"y\";");
  Colour();
  edit().Style().m_stringColors[0] = RGB(1, 2, 3);
  const std::vector<zgdi::DrawOp> ops = Paint();
  const zgdi::DrawOp* string = FindText(ops, "x\\\"y");
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->textColor, RGB(1, 2, 3));
}

TEST_F(PaintTest, AHighlightedBraceKeepsItsColoursInsideAString) {
  Load("s = \"(a)\"; // int");
  Colour();
  edit().SetCommentPair1("//", "");
  // Group 0 is the one Colour added. Its words become bold here, which the check of "int" inside
  // the comment at the end of the test needs.
  ASSERT_TRUE(edit().SetKeywordGroupColors(0, kKeywordRed, static_cast<COLORREF>(-1), 1, 0));
  edit().Style().m_stringColors[0] = RGB(1, 2, 3);
  constexpr COLORREF kBrace = RGB(128, 0, 0);
  edit().SetBraceColors(kBrace, static_cast<COLORREF>(-1));
  edit().m_braceHighlight = TRUE;
  view().m_bCaretCreated = TRUE;
  // Column 5 is the opening brace: s is 0, the equals sign 2, the quote 4, then "(" 5, "a" 6 and
  // ")" 7. This is why the match is expected at offset 7.
  view().m_nCaretCol = 5;
  view().UpdateBraceMatch();
  // Checked before painting, so that a match that was not found stops the test here and does not
  // show up later as a wrong colour.
  ASSERT_EQ(edit().m_matchOffset, 7);
  const std::vector<zgdi::DrawOp> ops = Paint();
  int braces = 0;
  // The highlight must split the string into three runs, "(", "a" and ")". The braces take the
  // brace colour while the "a" between them keeps the string colour. The count of 2 catches a
  // brace left inside a longer run, where the colour check would not see it.
  for (const zgdi::DrawOp& op : ops) {
    if (op.kind != zgdi::DrawOp::Text) continue;
    if (op.text == "(" || op.text == ")") {
      EXPECT_EQ(op.textColor, kBrace) << op.text;
      ++braces;
    }
    if (op.text == "a") {
      EXPECT_EQ(op.textColor, RGB(1, 2, 3));
    }
  }
  EXPECT_EQ(braces, 2);
  // A bold keyword inside a comment is drawn in the comment's colour.
  const zgdi::DrawOp* last = nullptr;
  // Keeps the last matching run and not the first: if the word is drawn more than once, the last
  // drawing is the one that stays on the screen.
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == "int") last = &op;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->textColor, kCommentGreen);
}

TEST_F(PaintTest, AFontFromADescriptionRepaintsAndAFontObjectOnlyWhenAsked) {
  Load(std::string(300, 'x') + "\r\nshort");
  // Set directly, so nothing has scrolled yet and m_nLeftCol is still 0. Column 250 lies beyond a
  // window 400 pixels wide once a cell measures two pixels or more.
  view().m_nCaretCol = 250;
  LOGFONTA lf{};
  // Both calls below get the description of the font already in use. What differs between them is
  // thus the scrolling and painting of the two SetFont overloads, not the size of the text.
  view().m_font.GetLogFont(&lf);
  // The font object without redraw changes the metrics and paints nothing.
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  zgdi::ClearWindowRecording(view().GetSafeHwnd());
  view().SetFont(&font, FALSE);
  EXPECT_EQ(CountKind(zgdi::WindowRecording(view().GetSafeHwnd()), zgdi::DrawOp::Text), 0);
  EXPECT_EQ(view().m_nLeftCol, 0);
  // The description always brings the caret into view and paints at once.
  zgdi::ClearWindowRecording(view().GetSafeHwnd());
  view().SetFont(&lf);
  EXPECT_GT(view().m_nLeftCol, 0);
  EXPECT_GT(CountKind(zgdi::WindowRecording(view().GetSafeHwnd()), zgdi::DrawOp::Text), 0);
}

TEST_F(PaintTest, LineNumbersUseTheBufferFormats) {
  Load("one\r\ntwo\r\nthree");
  view().ShowLineNumbers(TRUE, FALSE);
  // A continuation line has no number of its own. The lines must be renumbered after the flag
  // changes, so that the third line counts as 2.
  edit().GetLine(2)->m_flags |= LINE_CONTINUATION;
  edit().RenumberLines(edit().m_pFirstLine);
  const std::vector<zgdi::DrawOp> ops = Paint();
  const int h = view().m_nLineHeight;
  // A number is recognised by its x: it starts at the gutter's right edge, where the line's text
  // would start without numbers. "(none)" cannot be mistaken for a number that was drawn blank.
  auto numberAt = [&](int row) -> std::string {
    for (const zgdi::DrawOp& op : TextsInRow(ops, row * h))
      if (op.pt.x == view().m_nGutterWidth) return op.text;
    return "(none)";
  };
  EXPECT_EQ(numberAt(0), "    1:");
  EXPECT_EQ(numberAt(1), "     :");
  EXPECT_EQ(numberAt(2), "    2:");
  EXPECT_EQ(numberAt(3), "      ");  // below the text
  const zgdi::DrawOp* text = FindText(ops, "one");
  ASSERT_NE(text, nullptr);
  // The number takes five cells and its colon a sixth, so the text moves right by six cells.
  EXPECT_EQ(text->pt.x, view().m_nGutterWidth + 6 * view().m_nCharWidth);
}

TEST_F(PaintTest, OnlyTheViewThatLastHadTheFocusShowsTheSelection) {
  Load("selected text\r\nmore");
  SharedEditCtrl other(&edit());
  ASSERT_TRUE(other.Create(nullptr, "SECEdit", WS_CHILD | WS_VISIBLE, CRect(0, 300, 400, 500), parent_.get(), 101));
  other.ResetView();
  // Views keep pointers to the buffer's line records. After the text is set again both views are
  // reset, before either of them selects or paints.
  scribe_test::SetText(edit(), "selected text\r\nmore");
  view().ResetView();
  other.ResetView();
  // Both views get the same selection of eight characters, so a difference in the paints below can
  // come from the focus alone.
  for (SECEditCtrl* v : {static_cast<SECEditCtrl*>(ctrl_.get()), static_cast<SECEditCtrl*>(&other)}) {
    v->SelectPositions(TextPos{edit().GetLine(1), 0}, TextPos{edit().GetLine(1), 8}, FALSE);
    ASSERT_TRUE(v->m_bSelection);
  }
  other.SetFocus();
  ctrl_->SetFocus();  // this one last
  // Selected text is shown by inverting its rectangle with PatBlt and DSTINVERT. A selection
  // within one row gives one such call, and a view that hides its selection gives none.
  auto inversions = [&](CWnd& w) {
    int n = 0;
    for (const zgdi::DrawOp& op : Paint(w))
      if (op.kind == zgdi::DrawOp::PatBlt && op.rop == DSTINVERT) ++n;
    return n;
  };
  EXPECT_EQ(inversions(*ctrl_), 1);
  EXPECT_EQ(inversions(other), 0);
  other.SetFocus();
  EXPECT_EQ(inversions(other), 1);
  const std::vector<zgdi::DrawOp> ops = Paint(other);
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::PatBlt) {
      // "selected" is eight cells wide, and the selected line is the top row, so the rectangle
      // starts at y 0.
      EXPECT_EQ(op.rect.right - op.rect.left, 8 * other.m_nCharWidth);
      EXPECT_EQ(op.rect.top, 0);
    }
  other.DestroyWindow();
}

// A word of the keyword file has no background of its own: it keeps the
// plain background whichever group word was found before it, in this row
// or in an earlier paint.
TEST_F(PaintTest, AFileKeywordAfterAGroupWordKeepsThePlainBackground) {
  Load("grp kw\r\nkw");
  Colour();
  const int group = edit().AddKeywordGroup(RGB(1, 1, 1), RGB(7, 7, 7), 0, 0);
  ASSERT_TRUE(edit().SetKeywordGroupWordList(group, "grp\0"));
  std::vector<KeywordEntry> table(kKeywordSlots);
  // The word is entered in capitals, in the slot that KeywordHash gives for the capitals, while
  // the text holds "kw" in small letters. The lookup has to match without regard to case for the
  // colour to appear.
  std::strcpy(table[KeywordHash("KW")].m_word, "KW");
  table[KeywordHash("KW")].m_length = 2;
  table[KeywordHash("KW")].m_color = RGB(3, 3, 3);
  edit().m_pKeywordTable = table.data();
  // The second pass starts with whatever state the first one left. Within a pass, row 0 has the
  // group word before "kw" and row 1 does not, so the white background is checked in both
  // situations.
  for (int paint = 0; paint < 2; ++paint) {
    const std::vector<zgdi::DrawOp> ops = Paint();
    const zgdi::DrawOp* word = FindText(ops, "grp");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->textColor, RGB(1, 1, 1));
    EXPECT_EQ(word->bkColor, RGB(7, 7, 7));
    const int h = view().m_nLineHeight;
    for (int row = 0; row < 2; ++row) {
      const zgdi::DrawOp* keyword = nullptr;
      for (const zgdi::DrawOp& op : ops)
        if (op.kind == zgdi::DrawOp::Text && op.pt.y == row * h && op.text == "kw") keyword = &op;
      ASSERT_NE(keyword, nullptr) << row;
      EXPECT_EQ(keyword->textColor, RGB(3, 3, 3)) << row;
      EXPECT_EQ(keyword->bkColor, RGB(255, 255, 255)) << row;
    }
  }
  // The table is a local vector and the buffer belongs to the fixture, so the pointer is taken
  // back before the vector is freed.
  edit().m_pKeywordTable = nullptr;
}

// Two windows on one buffer draw its lines in the colours of its one style.
TEST_F(PaintTest, TwoWindowsOnOneBufferDrawItsLineColours) {
  Load("first\r\nsecond");
  SharedEditCtrl other(&edit());
  ASSERT_TRUE(other.Create(nullptr, "SECEdit", WS_CHILD | WS_VISIBLE, CRect(0, 300, 400, 500), parent_.get(), 101));
  other.ResetView();
  // SetLineColors takes the text colour before the background, while GetLineColors below takes the
  // background first. The colours are set through one view and read through the other, which works
  // because they are kept with the shared buffer.
  ASSERT_TRUE(view().SetLineColors(2, 2, RGB(9, 8, 7), RGB(1, 2, 3), FALSE));
  for (CWnd* w : {static_cast<CWnd*>(ctrl_.get()), static_cast<CWnd*>(&other)}) {
    const std::vector<zgdi::DrawOp> ops = Paint(*w);
    const zgdi::DrawOp* plain = FindText(ops, "first");
    const zgdi::DrawOp* lit = FindText(ops, "second");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(plain->bkColor, RGB(255, 255, 255));
    EXPECT_EQ(lit->textColor, RGB(9, 8, 7));
    EXPECT_EQ(lit->bkColor, RGB(1, 2, 3));
  }
  COLORREF back = 0, text = 0;
  EXPECT_TRUE(other.GetLineColors(2, &back, &text));
  EXPECT_EQ(back, RGB(1, 2, 3));
  EXPECT_EQ(text, RGB(9, 8, 7));
  other.DestroyWindow();
}

// A line whose top mark colours nothing (the program counter over a
// breakpoint) takes the colours of the mark below it for its text as for the
// rest of the row.
TEST_F(PaintTest, ALineColourUnderATopMarkWithoutOneColoursTheWholeRow) {
  Load("int a;\r\nint b;");
  Colour();
  constexpr COLORREF kGreen = RGB(0, 255, 0);
  const COLORREF none = static_cast<COLORREF>(-1);
  const int coloured = edit().AddLineMarkType(4, 1, 4, TRUE, none, kGreen, FALSE, 1, 0);
  const int top = edit().AddLineMarkType(7, 0, 0, FALSE, none, none, FALSE, 1, 0);
  ASSERT_TRUE(edit().SetLineMark(coloured, 2));
  ASSERT_TRUE(edit().SetLineMark(top, 2));
  const std::vector<zgdi::DrawOp> ops = Paint();
  const int y = view().m_nLineHeight;
  const std::vector<zgdi::DrawOp> texts = TextsInRow(ops, y);
  // An empty row would let the loop below pass without checking a run.
  ASSERT_FALSE(texts.empty());
  for (const zgdi::DrawOp& text : texts) EXPECT_EQ(text.bkColor, kGreen) << text.text;
  for (const zgdi::DrawOp& text : TextsInRow(ops, 0)) EXPECT_EQ(text.bkColor, RGB(255, 255, 255)) << text.text;
}

TEST_F(PaintTest, UnderlinesSitHigherForWiderPens) {
  Load("under\r\nline");
  struct Case {
    int width;
    int offset;  // from y + height
  };
  // Pens of one and two pixels sit one pixel above the row's lower edge, wider ones width - 1
  // pixels above it. With a line height of 16 the second row ends at 32, so a pen of 5 is drawn at
  // y 28.
  for (const Case& c : {Case{1, -1}, Case{2, -1}, Case{3, -2}, Case{5, -4}}) {
    ASSERT_TRUE(view().EnableLineUnderline(2, 2, TRUE, FALSE));
    view().SetLineUnderlineWidth(2, 2, c.width, FALSE);
    view().SetLineUnderlineColor(2, 2, RGB(9, 9, 9), FALSE);
    const std::vector<zgdi::DrawOp> ops = Paint();
    const int h = view().m_nLineHeight;
    int found = 0;
    // The pen colour singles out the underline from other lines in the paint. The count makes sure
    // at least one was found, as the loop alone would pass without an underline.
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == zgdi::DrawOp::Line && op.penColor == RGB(9, 9, 9)) {
        EXPECT_EQ(op.pt.y, h + h + c.offset) << c.width;
        ++found;
      }
    EXPECT_GE(found, 1) << c.width;
  }
}

TEST_F(PaintTest, MarginPatternMarksAndRightGuide) {
  Load("a\r\nb");
  edit().m_showMargin = TRUE;
  edit().m_marginScale = 1;
  edit().Style().m_marginColor = RGB(10, 20, 30);
  edit().GetLine(1)->m_flags |= LINE_BOOKMARK;
  view().m_bRightMargin = TRUE;
  view().m_nRightMarginCol = 10;
  const std::vector<zgdi::DrawOp> ops = Paint();
  // The gutter is 16 pixels wide, or 8 when a row is lower than 16. Its width is compared after
  // the paint.
  const int margin = view().m_nLineHeight < 16 ? 8 : 16;
  EXPECT_EQ(view().m_nGutterWidth, margin);
  int fills = 0;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::FillRect && op.rect.left == 0 && op.rect.right == margin) {
      EXPECT_EQ(op.brushColor, RGB(10, 20, 30));  // the pattern takes the margin colour
      EXPECT_EQ(op.bkColor, RGB(255, 255, 255));
      ++fills;
    }
  EXPECT_GE(fills, 2);
  // One line carries a bookmark, and the bookmark is the one shape drawn as a round rectangle.
  EXPECT_EQ(CountKind(ops, zgdi::DrawOp::RoundRect), 1);
  // The guide stands ten cells right of the gutter, at x 96 for cells of 8 pixels and a gutter of
  // 16. It is drawn in pieces, so at least two vertical lines must share this x.
  const int guideX = 10 * view().m_nCharWidth + margin;
  int guides = 0;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Line && op.pt.x == guideX && op.pt2.x == guideX) ++guides;
  EXPECT_GE(guides, 2);
}

TEST_F(PaintTest, ALineLongerThanTheWindowIsCutAndNotFilled) {
  const int columns = 400 / 1;  // wider than any window
  Load(std::string(static_cast<size_t>(columns), 'L') + "\r\nshort");
  const std::vector<zgdi::DrawOp> ops = Paint();
  const std::vector<zgdi::DrawOp> row = TextsInRow(ops, 0);
  ASSERT_EQ(row.size(), 1u);
  // The run may pass the right edge by a little but must not hold the whole line. With cells of 8
  // pixels visible is 49, so 49 to 58 of the 400 characters are accepted.
  const int visible = 400 / view().m_nCharWidth - 1;
  EXPECT_LE(static_cast<int>(row[0].text.size()), visible + 64 / view().m_nCharWidth + 1);
  EXPECT_GE(static_cast<int>(row[0].text.size()), visible);
  // The short line's row is filled after its text.
  const int h = view().m_nLineHeight;
  bool filled = false;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::FillRect && op.rect.top == h &&
        op.rect.left == view().m_nGutterWidth + 5 * view().m_nCharWidth)
      filled = true;
  EXPECT_TRUE(filled);
}

TEST_F(PaintTest, ADoubleByteCharacterCutByTheLeftColumnIsDrawnWhole) {
  // Must be in force before Load and stay so through the paint, because code page 932 makes 0x82 a
  // lead byte that forms one character with the 0xA0 after it.
  scribe_test::CodePageScope cp(932);
  // The escape \xA0 ends at the "x" because that is not a hexadecimal digit. A letter from a to f
  // in its place would become part of the escape.
  Load("\x82\xA0xyz");
  // Column 1 falls on the second byte of the pair. The character is therefore drawn from its first
  // byte, one cell left of the gutter's edge, and "xyz" follows as a run of its own.
  view().m_nLeftCol = 1;
  const std::vector<zgdi::DrawOp> ops = Paint();
  const zgdi::DrawOp* pair = FindText(ops, "\x82\xA0");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->pt.x, view().m_nGutterWidth - view().m_nCharWidth);
  EXPECT_NE(FindText(ops, "xyz"), nullptr);
}

}  // namespace
