// The line list: walking and numbering, line-end detection and
// conversion, and the splitting of text into records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "buffer_support.h"
#include "testkit/sandbox.h"
#include "win/text.h"

using namespace scribe_test;

namespace {
class LinesTest : public zt::SandboxTest {};

// A malloc'd copy, as ConvertLineEnds wants.
char* HeapCopy(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

TEST_F(LinesTest, LineLookupAtTheEdges) {
  SECEdit e;
  SetText(e, "1\r\n2\r\n3\r\n4");
  EditLine* first = e.GetFirstLine(e.m_pFirstLine);
  EditLine* last = e.GetLastLine(e.m_pFirstLine);
  EXPECT_EQ(e.GetLine(0), first);
  EXPECT_EQ(e.GetLine(-5), first);
  EXPECT_EQ(e.GetLine(1), first);
  EXPECT_EQ(e.GetLine(4), last);
  EXPECT_EQ(e.GetLine(5), nullptr);
  EXPECT_EQ(e.GetLineOrLast(5), last);
  EXPECT_EQ(e.GetLineOrLast(0), last);
  EXPECT_EQ(e.GetLineOrLast(2)->m_pText[0], '2');
  int position = 0;
  EXPECT_EQ(e.GetFirstLine(last, &position), first);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(e.GetFirstLine(nullptr), nullptr);
  EXPECT_EQ(e.GetLastLine(nullptr), nullptr);
  EXPECT_EQ(e.GetLineNumber(nullptr), -1);
  EXPECT_EQ(e.LinkAfter(nullptr, first), -1);
  EXPECT_EQ(e.Unlink(nullptr), -1);
  EXPECT_EQ(e.FreeLine(nullptr), -1);
  EXPECT_EQ(e.FreeLineList(nullptr), -1);
  EXPECT_EQ(e.FreeLineListAll(nullptr), 0);
}

TEST_F(LinesTest, LookupStaysRightWhileTheListChanges) {
  // GetLine remembers where it stopped; every link and unlink must be
  // seen.  Compare with a plain walk after each change.
  SECEdit e;
  SetText(e, "");
  auto walk = [&](int n) {
    EditLine* l = e.GetFirstLine(e.m_pFirstLine);
    for (int i = 1; l && i < n; ++i) l = l->m_pNext;
    return l;
  };
  unsigned seed = 7;
  for (int step = 0; step < 400; ++step) {
    seed = seed * 1103515245u + 12345u;
    int count = CountLines(e);
    int n = static_cast<int>(seed >> 8) % (count + 1) + 1;
    EditLine* line = walk(std::min(n, count));
    switch ((seed >> 20) % 4) {
      case 0:
      case 1:
        e.LinkAfter(e.NewLine(8), line);
        break;
      case 2:
        e.LinkBefore(e.NewLine(8), line);
        break;
      case 3:
        if (count > 1) {
          e.Unlink(line);
          e.FreeLine(line);
        }
        break;
    }
    count = CountLines(e);
    for (int probe : {1, count / 2, count, n, count + 1}) ASSERT_EQ(e.GetLine(probe), walk(probe)) << step;
  }
}

TEST_F(LinesTest, RenumberingSkipsContinuationLines) {
  SECEdit e;
  SetText(e, "a\r\nb\r\nc\r\n");
  EditLine* note = e.NewLine(8);
  note->m_flags |= LINE_CONTINUATION;
  note->m_logicalNumber = 77;
  e.LinkAfter(note, e.GetLine(2));
  EXPECT_EQ(e.RenumberLines(e.GetLine(3)), 4);
  const int physical[] = {1, 2, 3, 4};
  const int logical[] = {1, 2, 77, 3};
  int i = 0;
  for (EditLine* l = e.GetFirstLine(e.m_pFirstLine); l; l = l->m_pNext, ++i) {
    EXPECT_EQ(l->m_lineNumber, physical[i]);
    EXPECT_EQ(l->m_logicalNumber, logical[i]);
  }
  EXPECT_EQ(e.GetLineByLogicalNumber(3)->m_pText[0], 'c');
  EXPECT_EQ(e.GetLineByLogicalNumber(99), e.GetLastLine(e.m_pFirstLine));
}

TEST_F(LinesTest, DetectLineEndTakesTheFirstBreak) {
  SECEdit e;
  struct Case {
    std::string text;
    int type;
  };
  const Case cases[] = {{"a\rb", 3},     {"a\n\rb", 1}, {"abc", -1}, {"a\r\nb\nc", 0},
                        {"a\nb\r\n", 2}, {"ab\r", 3},   {"", -1}};
  for (const Case& c : cases) {
    std::string copy = c.text + "Z";
    EXPECT_EQ(e.DetectLineEnd(copy.data(), static_cast<int>(c.text.size())), c.type) << c.text;
    EXPECT_EQ(copy, c.text + "Z");  // the text is left as it was
  }
}

TEST_F(LinesTest, ConvertLineEndsRewritesEveryBreak) {
  SECEdit e;
  struct Case {
    std::string in;
    int type;
    std::string out;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", 2, "a\nb\n"},
      {"a\nb\n", 0, "a\r\nb\r\n"},
      {"a\r\nb\nc\r\n", 2, "a\nb\nc\n"},              // a bare LF among pairs is a break too
      {"a\rb\nc\rd\ne", 0, "a\r\nb\r\nc\r\nd\r\ne"},  // CR text holding LFs: every one grows
      {"a\n\rb", 1, "a\n\rb"},
      {"plain", 0, "plain"},
  };
  for (const Case& c : cases) {
    char* text = HeapCopy(c.in);
    int length = e.ConvertLineEnds(&text, static_cast<int>(c.in.size()), c.type);
    EXPECT_EQ(length, static_cast<int>(c.out.size())) << c.in;
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.out) << c.in;
    std::free(text);
  }
}

TEST_F(LinesTest, LongTextSplitsAtTheLineLimit) {
  for (int tab : {3, 4}) {
    SECEdit e;
    e.SetTabSize(tab);
    std::string text(40000, 'x');
    text += "\r\n";
    EditLine* first = e.TextToLines(text.c_str());
    ASSERT_NE(first, nullptr);
    std::vector<int> lengths;
    for (EditLine* l = first; l; l = l->m_pNext) lengths.push_back(l->m_length);
    EXPECT_EQ(lengths, (std::vector<int>{16382, 16382, 40000 - 2 * 16382 + 2})) << tab;
    EXPECT_FALSE(e.EndsWithLineEnd(first));
    EXPECT_TRUE(e.EndsWithLineEnd(e.GetLastLine(first)));
    e.FreeLineList(first);
  }
  // Tabs count by their width.
  SECEdit e;
  e.SetTabSize(4);
  std::string tabs(5000, '\t');
  EditLine* first = e.TextToLines(tabs.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_length, 4095);  // 4095 tabs = 16380 columns
  EXPECT_EQ(e.DisplayWidth(first->m_pText, first->m_length), 16380);
  e.FreeLineList(first);
  EXPECT_EQ(e.TextToLines(""), nullptr);
  EXPECT_EQ(e.TextToLines(nullptr), nullptr);
}

TEST_F(LinesTest, DoubleByteCharacterIsNotCutAtTheLimit) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  SECEdit e;
  // 16381 single bytes, then a double-byte character across the limit.
  std::string text(16381, 'a');
  text += "\x82\xa0zz";
  EditLine* first = e.TextToLines(text.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->m_pNext, nullptr);
  EXPECT_EQ(first->m_length, 16381);
  EXPECT_EQ(std::string(first->m_pNext->m_pText), "\x82\xa0zz");
  e.FreeLineList(first);
  zw::SetActiveCodePage(0);
}

TEST_F(LinesTest, TextToLinesMakesTheBufferLineEnds) {
  struct Case {
    int type;
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0, "a\r\nb\r\n\r\nc", {"a\r\n", "b\r\n", "\r\n", "c"}},
      {2, "a\nb\n\nc", {"a\n", "b\n", "\n", "c"}},
      {3, "a\rb\r", {"a\r", "b\r"}},
      {0, "a\nb", {"a\r\n", "b"}},  // records carry the buffer's own line end
  };
  for (const Case& c : cases) {
    SECEdit e;
    SetText(e, c.text, c.type);
    EXPECT_EQ(Lines(e), c.lines) << c.type;
  }
}

TEST_F(LinesTest, EnsureCapacityGrowsInSixteenByteSteps) {
  SECEdit e;
  EditLine* line = e.NewLine(32);
  EXPECT_EQ(line->m_capacity, 33);
  std::strcpy(line->m_pText, "keep");
  line->m_length = 4;
  EXPECT_TRUE(e.EnsureCapacity(line, 40));
  EXPECT_EQ(line->m_capacity, 64);
  EXPECT_STREQ(line->m_pText, "keep");
  EXPECT_TRUE(e.EnsureCapacity(line, 41));
  EXPECT_EQ(line->m_capacity, 64);
  EXPECT_TRUE(e.EnsureCapacity(line, 63));
  EXPECT_EQ(line->m_capacity, 64);
  EXPECT_TRUE(e.EnsureCapacity(line, 64));
  EXPECT_EQ(line->m_capacity, 80);
  e.FreeLine(line);
  EditLine* bare = e.NewLine(0);
  EXPECT_EQ(bare->m_pText, nullptr);
  EXPECT_EQ(bare->m_colorPairId, 0);
  EXPECT_EQ(bare->m_capacity, 0);
  e.FreeLine(bare);
}

}  // namespace
