// The buffer object: construction, settings, text extraction, column
// conversion, prepared lines, quote queries and line attributes.
#include <gtest/gtest.h>

#include "buffer_support.h"
#include "engine/editstyle.h"
#include "engine/strings.h"
#include "mfc/app.h"
#include "mfc/ctrl.h"
#include "testkit/sandbox.h"
#include "win/syscolor.h"
#include "win/text.h"

using namespace scribe_test;

namespace {

class BufferTest : public zt::SandboxTest {};

TEST_F(BufferTest, NewBufferHasOneEmptyUnmodifiedLine) {
  SECEdit e;
  EXPECT_EQ(e.m_lineCount, 1);
  ASSERT_NE(e.m_pFirstLine, nullptr);
  EXPECT_EQ(e.m_pFirstLine->m_pNext, nullptr);
  EXPECT_EQ(e.m_pFirstLine->m_pPrev, nullptr);
  EXPECT_EQ(e.m_pFirstLine->m_length, 0);
  EXPECT_EQ(e.m_pFirstLine->m_lineNumber, 1);
  EXPECT_FALSE(e.IsModified());
  EXPECT_FALSE(e.IsReadOnly());
  EXPECT_EQ(e.GetTabSize(), 3);
  EXPECT_EQ(e.GetIndentSize(), 3);
  EXPECT_EQ(e.m_lineEndType, 0);
  // Line end type 0 is two bytes long, the CR LF that the other tests write into their texts.
  EXPECT_EQ(e.GetLineEndLength(), 2);
  EXPECT_EQ(e.m_fileType, "Default");
  EXPECT_EQ(e.m_profileSection, "Parameters");
  EXPECT_EQ(e.m_extKeysFile, "VuzuDidIver.ini");
  EXPECT_EQ(ToVector(e.m_smartIndentWords),
            (std::vector<std::string>{"if", "else", "switch", "case", "default", "for", "while", "do", "{"}));
  // Setting up the first line must not leave an undo record behind.
  EXPECT_EQ(e.m_pUndo, nullptr);
}

// Initialising a buffer that holds text (as the control does with the
// buffer its constructor set up) starts one empty line and lets the old
// records go; the asan preset sees the release.
TEST_F(BufferTest, InitialisingAgainReplacesTheTextWithOneEmptyLine) {
  SECEdit e;
  SetText(e, "a\r\nb\r\n");
  ASSERT_EQ(CountLines(e), 2);
  e.Initialize();
  EXPECT_EQ(CountLines(e), 1);
  EXPECT_EQ(e.m_lineCount, 1);
  EXPECT_EQ(e.m_pFirstLine->m_length, 0);
  EXPECT_EQ(e.m_pUndo, nullptr);
  EXPECT_FALSE(e.IsModified());
}

// Tab and indent size both accept 1 to 64. The cases sit on each side of both limits, where an
// off-by-one in the range check would show.
TEST_F(BufferTest, RangedSettersRefuseOutOfRangeAndKeepTheValue) {
  struct Case {
    const char* what;
    int value;
    bool accepted;
  };
  const Case tabCases[] = {
      {"tab 0", 0, false}, {"tab 65", 65, false}, {"tab 1", 1, true}, {"tab 64", 64, true}, {"tab -1", -1, false}};
  for (const Case& c : tabCases) {
    // Each case gets its own buffer, so a refused value must show the default 3 and not what an
    // earlier case stored.
    SECEdit e;
    EXPECT_EQ(e.SetTabSize(c.value), c.accepted ? TRUE : FALSE) << c.what;
    EXPECT_EQ(e.GetTabSize(), c.accepted ? c.value : 3) << c.what;
    EXPECT_EQ(e.SetIndentSize(c.value), c.accepted ? TRUE : FALSE) << c.what;
    EXPECT_EQ(e.GetIndentSize(), c.accepted ? c.value : 3) << c.what;
  }
  SECEdit e;
  // The scale runs from 1 to 4. Refused values must leave the margin width at its initial 16,
  // while scale 4 is accepted and brings the width down to 0.
  EXPECT_FALSE(e.SetMarginScale(0));
  EXPECT_FALSE(e.SetMarginScale(5));
  EXPECT_EQ(e.m_marginWidth, 16);
  EXPECT_TRUE(e.SetMarginScale(4));
  EXPECT_EQ(e.GetMarginScale(), 4);
  EXPECT_EQ(e.m_marginWidth, 0);
}

TEST_F(BufferTest, SettingsComeFromTheApplicationProfile) {
  // The application object has to exist before the profile is written and before the buffer reads
  // it.
  CWinApp app("ScribeTest");
  app.SetRegistryKey("Scribe");
  ASSERT_TRUE(app.WriteProfileInt("Parameters", "Tab size", 8));
  ASSERT_TRUE(app.WriteProfileInt("Parameters", "Keep tabs", 0));
  ASSERT_TRUE(app.WriteProfileString("Parameters", "Font name", "Courier"));
  ASSERT_TRUE(app.WriteProfileInt("Parameters", "Line end type", 2));
  SECEdit e;
  // Construction reads the unnamed section: defaults.
  EXPECT_EQ(e.GetTabSize(), 3);
  e.LoadSettings();
  EXPECT_EQ(e.GetTabSize(), 8);
  EXPECT_FALSE(e.m_keepTabs);
  EXPECT_EQ(e.m_fontName, "Courier");
  // The line end type is checked only after Initialize, which follows LoadSettings here. Type 2 is
  // a single LF, hence the length 1.
  e.Initialize();
  EXPECT_EQ(e.m_lineEndType, 2);
  EXPECT_EQ(e.GetLineEndLength(), 1);
  // A tab size that would break the tab arithmetic is not taken.
  ASSERT_TRUE(app.WriteProfileInt("Parameters", "Tab size", 0));
  e.LoadSettings();
  // The refused 0 falls back to the default 3, not to the 8 that was in force until now.
  EXPECT_EQ(e.GetTabSize(), 3);
}

TEST_F(BufferTest, MarkImagesGoIntoTwoImageListsThatGrow) {
  SECEdit e;
  EXPECT_EQ(e.m_smallMarkImages, nullptr);
  EXPECT_EQ(e.m_largeMarkImages, nullptr);
  HBITMAP small = CreateBitmap(8, 8, 1, 32, nullptr);
  HBITMAP large = CreateBitmap(16, 16, 1, 32, nullptr);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  // Both lists are null until the first call creates them; each call then adds one image to each
  // list, so after round n both hold n.
  for (int n = 1; n <= 2; ++n) {
    ASSERT_TRUE(e.SetMarkImages(small, large));
    ASSERT_NE(e.m_smallMarkImages, nullptr);
    ASSERT_NE(e.m_largeMarkImages, nullptr);
    EXPECT_EQ(e.m_smallMarkImages->GetImageCount(), n);
    EXPECT_EQ(e.m_largeMarkImages->GetImageCount(), n);
  }
  // Each list takes its icon size from its own bitmap, 8 by 8 and 16 by 16, so swapped arguments
  // would show here.
  int cx = 0, cy = 0;
  ASSERT_TRUE(e.m_smallMarkImages->GetIconSize(&cx, &cy));
  EXPECT_EQ(cx, 8);
  EXPECT_EQ(cy, 8);
  ASSERT_TRUE(e.m_largeMarkImages->GetIconSize(&cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  // The same two handles served both rounds and are deleted here, so SetMarkImages must leave
  // their ownership with the caller.
  DeleteObject(small);
  DeleteObject(large);
}

TEST_F(BufferTest, ExpandTabsUsesTheBufferTabSize) {
  SECEdit e;
  e.SetTabSize(4);
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\tb", "a   b"},
      {"\tx", "    x"},
      {"abcd\te", "abcd    e"},
      {"no tabs", "no tabs"},
      {"a\t\r\n\tb", "a   \r\n    b"},  // the column starts again after a line end
      {"", ""},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that the empty text proves the length is really written as 0.
    int out = -1;
    // The tab size argument is not used: 8 changes nothing.
    char* r = e.ExpandTabs(c.in.c_str(), static_cast<int>(c.in.size()), 8, 2, out);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r), c.out) << c.in;
    EXPECT_EQ(out, static_cast<int>(c.out.size())) << c.in;
    // The result is a malloc'd block that the caller owns, even for empty text.
    std::free(r);
  }
}

TEST_F(BufferTest, ColumnsAndOffsetsConvertThroughTabs) {
  SECEdit e;
  e.SetTabSize(4);
  SetText(e, "\tx\r\n");
  EditLine* line = e.GetLine(1);
  // The tab at offset 0 covers columns 0 to 3, so all four convert to offset 0. The x at offset 1
  // stands in column 4, and the two line end bytes take columns 5 and 6.
  const int offsetOfColumn[] = {0, 0, 0, 0, 1, 2, 3, 4};
  for (int column = 0; column < 8; ++column)
    EXPECT_EQ(e.ColumnToOffset(line, column), offsetOfColumn[column]) << "column " << column;
  EXPECT_EQ(e.ColumnToOffset(line, -3), 0);
  EXPECT_EQ(e.OffsetToColumn(line, 0), 0);
  EXPECT_EQ(e.OffsetToColumn(line, 1), 4);
  EXPECT_EQ(e.OffsetToColumn(line, 2), 5);
  // The tab puts every later offset 3 columns ahead, and this goes on beyond the text: 10 + 3 =
  // 13.
  EXPECT_EQ(e.OffsetToColumn(line, 10), 13);  // past the end: one column each
  // A line without text converts one to one.
  EditLine* empty = e.NewLine(0);
  EXPECT_EQ(e.ColumnToOffset(empty, 7), 7);
  EXPECT_EQ(e.OffsetToColumn(empty, 7), 7);
  e.FreeLine(empty);
}

TEST_F(BufferTest, StreamTextIsCrLfAndLeavesOutTheEndLineEnd) {
  SECEdit e;
  // Type 2 stores the lines with LF alone, so the CR LF in the results below can only come from
  // GetStreamText.
  SetText(e, "first\nsecond\nthird\nlast", 2);
  // Starts at offset 2 of "first" and ends after all 5 characters of "third". The line end of the
  // last line is left out, while those in between are kept.
  EXPECT_EQ(Take(e.GetStreamText(At(e, 1, 2), At(e, 3, 5))), "rst\r\nsecond\r\nthird");
  EXPECT_EQ(Take(e.GetStreamText(At(e, 2, 1), At(e, 2, 4))), "eco");
  // An end offset past the visible text stops at it.
  EXPECT_EQ(Take(e.GetStreamText(At(e, 3, 0), At(e, 3, 99))), "third");
  // The head of a last line without line end is part of the text.
  EXPECT_EQ(Take(e.GetStreamText(At(e, 3, 3), At(e, 4, 4))), "rd\r\nlast");
}

TEST_F(BufferTest, ColumnTextPadsShortLinesAndKeepsWholeCharacters) {
  SECEdit e;
  e.SetTabSize(4);
  SetText(e, "abcdefgh\r\nab\r\n\tXYZ\r\n");
  EXPECT_EQ(Take(e.GetColumnText(At(e, 1, 2), At(e, 3, 6))), "cdef\r\n    \r\n  XY");
  // Either corner first.
  EXPECT_EQ(Take(e.GetColumnText(At(e, 3, 6), At(e, 1, 2))), "cdef\r\n    \r\n  XY");

  // Double-byte text in code page 932: the block edge at column 1 falls
  // inside a character, which is taken whole.
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  SECEdit j;
  SetText(j, "\x82\xa0\x82\xa2z\r\nabcde\r\n");
  // The right edge at column 3 cuts the second character just as the left edge cuts the first, so
  // both come out whole: four bytes for a block two columns wide.
  EXPECT_EQ(Take(j.GetColumnText(At(j, 1, 1), At(j, 1, 3))), "\x82\xa0\x82\xa2");
  // The code page outlives the buffers, so it is set back for the code that runs after this test.
  zw::SetActiveCodePage(0);
}

TEST_F(BufferTest, InsertLinesFromTextSplitsAtEveryBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // CR LF is one break, but LF CR is two and yields an empty line between. A last piece without a
  // break gets a line end, and a break at the very end adds no empty line.
  const Case cases[] = {
      {"a\n\nb", {"a\r\n", "\r\n", "b\r\n"}},
      {"a\r\nb\r\n", {"a\r\n", "b\r\n"}},
      {"a\n\rb", {"a\r\n", "\r\n", "b\r\n"}},
      {"a\rb", {"a\r\n", "b\r\n"}},
  };
  for (const Case& c : cases) {
    SECEdit e;
    SetText(e, "end\r\n");
    ASSERT_TRUE(e.InsertLinesFromText(1, c.text)) << c.text;
    std::vector<std::string> expected = c.lines;
    expected.push_back("end\r\n");
    EXPECT_EQ(Lines(e), expected) << c.text;
  }
  SECEdit e;
  EXPECT_FALSE(e.InsertLinesFromText(0, "x"));
  EXPECT_EQ(CountLines(e), 1);
}

TEST_F(BufferTest, InsertLinesMakesContinuationLinesAndKeepsOrderAtTheEnd) {
  SECEdit e;
  SetText(e, "one\r\ntwo\r\nthree\r\nfour\r\n");
  // The first text has no line end and the second brings its own; both lines must end in exactly
  // one. The last argument, 5, is stored in each line as its colour pair id.
  ASSERT_TRUE(e.InsertLines(3, Words{"c1", "c2\r\n"}, 5));
  EXPECT_EQ(Lines(e), (std::vector<std::string>{"one\r\n", "two\r\n", "c1\r\n", "c2\r\n", "three\r\n", "four\r\n"}));
  EXPECT_EQ(e.m_lineCount, 6);
  EditLine* c1 = e.GetLine(3);
  EXPECT_TRUE(c1->m_flags & LINE_CONTINUATION);
  EXPECT_EQ(c1->m_colorPairId, 5);
  EXPECT_EQ(e.GetLine(5)->m_logicalNumber, 3);  // "three" keeps its logical number
  EXPECT_EQ(e.GetLine(6)->m_logicalNumber, 4);
  EXPECT_EQ(e.GetLine(6)->m_lineNumber, 6);

  // Past the end the lines follow in the array's order.
  ASSERT_TRUE(e.InsertLinesPlain(99, Words{"x", "y", "z"}));
  std::vector<std::string> lines = Lines(e);
  ASSERT_EQ(lines.size(), 9u);
  // The vector counts from 0 and GetLine from 1, so lines[6] is the line that GetLine(7) answers
  // below.
  EXPECT_EQ(lines[6], "x\r\n");
  EXPECT_EQ(lines[7], "y\r\n");
  EXPECT_EQ(lines[8], "z\r\n");
  EXPECT_FALSE(e.GetLine(7)->m_flags & LINE_CONTINUATION);
}

TEST_F(BufferTest, PreparedLinesTakeTheBufferOwnLineEnd) {
  // A buffer with CR or LF CR line ends must not receive CR LF or LF.
  for (int type : {1, 2, 3}) {
    SECEdit e;
    SetText(e, "", type);
    ASSERT_TRUE(e.InsertLinesPlain(1, Words{"abc"}));
    EditLine* line = e.GetLine(1);
    EXPECT_TRUE(e.EndsWithLineEnd(line)) << type;
    // The visible length leaves out the line end and must be 3 whether the line end has one byte
    // or two.
    EXPECT_EQ(e.VisibleLength(line), 3) << type;
    EXPECT_EQ(std::string(line->m_pText), std::string("abc") + e.m_lineEnd) << type;
  }
}

TEST_F(BufferTest, IsInStringCountsQuotesAndEscapes) {
  SECEdit e;
  e.m_chroma = TRUE;
  // The text reads s = "ab\"cd"; t = 'x'; so the quote in the middle is escaped and must not close
  // the string.
  const std::string text = "s = \"ab\\\"cd\"; t = 'x';";
  struct Case {
    size_t position;
    BOOL inside;
  };
  const Case cases[] = {
      {2, FALSE},               // before any quote
      {text.find("ab"), TRUE},  // inside
      {text.find("cd"), TRUE},  // after an escaped quote, still inside
      {text.find(';'), FALSE},  // after the closed string
      {text.find('x'), TRUE},   // apostrophes count too
  };
  // Each position is passed as a pointer into the same text, because IsInString needs the start of
  // the line to count quotes from.
  for (const Case& c : cases) EXPECT_EQ(e.IsInString(text.c_str(), text.c_str() + c.position), c.inside) << c.position;
  // An open string that never closes is not a string.
  const char* open = "x = \"abc";
  // Position 6 is the b after the opening quote; only the missing closing quote makes the answer
  // FALSE.
  EXPECT_FALSE(e.IsInString(open, open + 6));
  // Without colouring only the buffer's own quote characters count.
  e.m_chroma = FALSE;
  // No quote character has been set yet, so the same place that was inside a string above is now
  // outside.
  EXPECT_FALSE(e.IsInString(text.c_str(), text.c_str() + text.find("ab")));
  e.SetQuote1("\"");
  EXPECT_TRUE(e.IsInString(text.c_str(), text.c_str() + text.find("ab")));
  // With colouring the buffer's own quote characters do not count.
  const char* ticks = "a `b` c";
  e.SetQuote1("`");
  // Position 3 is the b between the two backticks. It counts as quoted only while m_chroma is off,
  // as the next check shows.
  EXPECT_TRUE(e.IsInString(ticks, ticks + 3));
  e.m_chroma = TRUE;
  EXPECT_FALSE(e.IsInString(ticks, ticks + 3));
}

TEST_F(BufferTest, QuoteAndCommentGettersAnswerTheStoredTexts) {
  SECEdit e;
  // Filled with "x" beforehand, so the empty results prove that the getters write their output
  // even if no quote is set.
  CString first = "x", second = "x";
  EXPECT_TRUE(e.GetQuote1(first));
  EXPECT_TRUE(e.GetQuote2(second));
  EXPECT_STREQ(first, "");
  EXPECT_STREQ(second, "");
  e.SetQuote1("'");
  // Only the first character is kept as the quote; the rest of the text is dropped.
  e.SetQuote2("\"ignored");
  e.GetQuote1(first);
  e.GetQuote2(second);
  EXPECT_STREQ(first, "'");
  EXPECT_STREQ(second, "\"");
  ASSERT_TRUE(e.SetCommentPair1("/*", "*/"));
  // A pair may have an empty closing text, which is stored and answered as it is.
  ASSERT_TRUE(e.SetCommentPair2("//", ""));
  EXPECT_TRUE(e.GetCommentPair1(first, second));
  EXPECT_STREQ(first, "/*");
  EXPECT_STREQ(second, "*/");
  EXPECT_TRUE(e.GetCommentPair2(first, second));
  EXPECT_STREQ(first, "//");
  EXPECT_STREQ(second, "");
}

TEST_F(BufferTest, QuotedSpansFindTheEnclosingPair) {
  SECEdit e;
  SetText(e, "#include <stdio.h> \"name\" 'c'\r\n");
  struct Case {
    int column;
    BOOL found;
    int kind;
    const char* text;
  };
  // Kind 0 is a pair of double quotes, 1 a pair of apostrophes and 2 angle brackets. Without an
  // enclosing pair the kind is -1.
  const Case cases[] = {
      {12, TRUE, 2, "stdio.h"},
      {21, TRUE, 0, "name"},
      {28, TRUE, 1, "c"},
      {3, FALSE, -1, ""},
  };
  for (const Case& c : cases) {
    CString text;
    // 99 is none of the kinds, so a call that left the output alone would be noticed, also when
    // nothing is found.
    int kind = 99;
    EXPECT_EQ(e.GetQuotedText(c.column, 1, &text, &kind), c.found) << c.column;
    EXPECT_EQ(kind, c.kind) << c.column;
    if (c.found) {
      EXPECT_STREQ(text, c.text) << c.column;
    }
  }
  int kind = 0;
  EXPECT_FALSE(e.GetQuotedSpan(1, 5, &kind));  // no such line
}

TEST_F(BufferTest, LineNumbersAndHighlightDefaults) {
  SECEdit e;
  SetText(e, "a\r\nb\r\n");
  EXPECT_TRUE(e.SetShowLineNumbers(TRUE));
  EXPECT_EQ(e.m_lineNumberShift, -6);
  EXPECT_TRUE(e.IsShowLineNumbers());
  e.SetShowLineNumbers(FALSE);
  EXPECT_EQ(e.m_lineNumberShift, 0);

  // Preset to 1 to show that a FALSE answer still fills both colours, here with the system's
  // highlight colours. Null pointers are accepted when only the answer matters.
  COLORREF back = 1, text = 1;
  EXPECT_FALSE(e.GetLineHighlight(0, &back, &text));
  EXPECT_EQ(back, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(text, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_FALSE(e.GetLineHighlight(1, nullptr, nullptr));
  e.SetLineHighlight(2, 1, RGB(1, 2, 3), RGB(4, 5, 6));
  EXPECT_TRUE(e.GetLineHighlight(2, &back, &text));
  EXPECT_EQ(back, RGB(4, 5, 6));
  EXPECT_EQ(text, RGB(1, 2, 3));
  EXPECT_FALSE(e.EnableLineHighlight(0, 2, FALSE));
  EXPECT_TRUE(e.EnableLineHighlight(2, 2, FALSE));
  EXPECT_FALSE(e.GetLineHighlight(2, nullptr, nullptr));
  EXPECT_TRUE(e.GetLineHighlight(1, nullptr, nullptr));
  // A number past the end is the last line.
  e.SetLineUnderline(99, 2, 1, RGB(9, 9, 9));
  EXPECT_TRUE(e.GetLine(2)->m_flags & LINE_UNDERLINE);
  // The style sits in the low byte and the next argument in the byte above: 2 | 1 << 8 is 258.
  EXPECT_EQ(e.GetLine(2)->m_underlineStyle, 2 | 1 << 8);
  e.ClearLineUnderline(-1);
  EXPECT_FALSE(e.GetLine(2)->m_flags & LINE_UNDERLINE);
}

TEST_F(BufferTest, LineAttributeTableStaysInsideItsBounds) {
  SECEdit e;
  SetText(e, "a\r\nb\r\n");
  // -1 means "no value", both for a line without a table and for cells not yet written once a
  // table exists.
  EXPECT_EQ(e.GetLineAttr(1, 0, 0), -1);
  EXPECT_TRUE(e.SetLineAttr(1, 7, 3, 42));
  EXPECT_EQ(e.GetLineAttr(1, 7, 3), 42);
  EXPECT_EQ(e.GetLineAttr(1, 0, 0), -1);
  // Cells outside the 8 x 4 table are refused, not written.
  EXPECT_FALSE(e.SetLineAttr(1, 8, 0, 1));
  EXPECT_FALSE(e.SetLineAttr(1, 0, 4, 1));
  EXPECT_FALSE(e.SetLineAttr(1, -1, 0, 1));
  EXPECT_EQ(e.GetLineAttr(1, 8, 0), -1);
  // Clearing one row empties its cells but keeps the table; only -1 lets go of the table itself,
  // as the null pointer below shows.
  EXPECT_TRUE(e.ClearAttrRow(7));
  EXPECT_EQ(e.GetLineAttr(1, 7, 3), -1);
  EXPECT_NE(e.GetLine(1)->m_attrTable, nullptr);
  EXPECT_TRUE(e.ClearAttrRow(-1));
  EXPECT_EQ(e.GetLine(1)->m_attrTable, nullptr);
}

TEST_F(BufferTest, DefaultColorsReplaceAutomaticValues) {
  SECEdit e;
  e.SetDefaultColors(0xFFFFFFFFu, 0xFFFFFFFFu);
  // The style holds the resolved colours, black on white, while GetDefaultColors still answers the
  // automatic value, so a caller can tell it from a chosen black.
  EXPECT_EQ(e.Style().m_textColor, 0u);
  EXPECT_EQ(e.Style().m_backColor, RGB(255, 255, 255));
  COLORREF t = 0, b = 0;
  e.GetDefaultColors(t, b);
  EXPECT_EQ(t, 0xFFFFFFFFu);
  e.SetDefaultColors(RGB(1, 1, 1), RGB(2, 2, 2));
  EXPECT_EQ(e.Style().m_textColor, RGB(1, 1, 1));
  EXPECT_EQ(e.Style().m_backColor, RGB(2, 2, 2));
}

TEST_F(BufferTest, MessagesInEnglishAndJapanese) {
  EXPECT_EQ(LoadEngineStringLang(22575, 0x0409), "The file is read only.");
  EXPECT_EQ(LoadEngineStringLang(22616, 0x0409), "There are multiple types of line break code.");
  EXPECT_EQ(LoadEngineStringLang(22575, 0x0411), "このファイルは読み取り専用です");
  // Texts without a Japanese variant answer in English.
  EXPECT_EQ(LoadEngineStringLang(22589, 0x0411), "Join line.");
  // An unknown number answers an empty text.
  EXPECT_EQ(LoadEngineStringLang(12345, 0x0409), "");
  // The Japanese text comes in the active code page.
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // No language has been chosen yet, so code page 932 alone selects the Japanese text.
  EXPECT_EQ(LoadEngineString(22579), "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1");
  // A chosen language wins over the code page, which is still 932 here.
  SetEngineLanguage(0x0409);
  EXPECT_EQ(LoadEngineString(22579), "Out of memory.");
  // Language 0 hands the choice back to the code page, so English returns only once that is reset
  // too. Both settings outlive the test and must be put back.
  SetEngineLanguage(0);
  zw::SetActiveCodePage(0);
  EXPECT_EQ(LoadEngineString(22579), "Out of memory.");
}

}  // namespace
