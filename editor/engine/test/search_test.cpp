// Text search of the buffer, the character helpers and the bracket scanners.
#include "engine/search.h"

#include <gtest/gtest.h>

#include <string>

#include "buffer_support.h"
#include "engine/secedit.h"
#include "win/text.h"

namespace {

using scribe_test::SetText;

constexpr DWORD FW = SEC_FIND_FORWARD;
constexpr DWORD CASE = SEC_FIND_MATCHCASE;
constexpr DWORD RE = SEC_FIND_REGEX;
constexpr DWORD WHOLE = SEC_FIND_WHOLEWORD;

struct FindCase {
  const char* text;
  const char* pattern;
  DWORD flags;
  int line;  // start
  int offset;
  int endLine;  // 0: no end bound
  int endOffset;
  int found;  // expected: 0, or 1 with the position and length below
  int foundLine;
  int foundOffset;
  int length;
};

TEST(FindText, Table) {
  const FindCase cases[] = {
      // Plain text, with and without case.
      {"int Main()", "MAIN", FW, 1, 0, 0, 0, 1, 1, 4, 4},
      {"int Main()", "MAIN", FW | CASE, 1, 0, 0, 0, 0, 0, 0, 0},
      {"\xC3\x89"
       "COLE \xC3\xA9"
       "cole",
       "\xC3\xA9"
       "COLE",
       FW, 1, 0, 0, 0, 1, 1, 7, 6},  // multi-byte letters keep their case
      {"abc\r\nxyz", "xyz", FW, 1, 2, 0, 0, 1, 2, 0, 3},
      {"abc\r\nxyz", "abc", FW, 2, 3, 0, 0, 0, 0, 0, 0},  // from the very end of the last line
      {"\xC3\xA9"
       "a",
       "\xA9"
       "a",
       FW, 1, 0, 0, 0, 0, 0, 0, 0},  // never inside a character
      // Whole words.
      {"abc ab", "ab", FW | WHOLE, 1, 0, 0, 0, 1, 1, 4, 2},
      {"ab_ ab1 ab", "ab", FW | WHOLE, 1, 0, 0, 0, 1, 1, 8, 2},
      {"x\r\nab_\r\nab\xC3\xA9", "ab", FW | WHOLE, 1, 0, 0, 0, 1, 3, 0, 2},  // a multi-byte neighbour is a boundary
      {"cab ab", "ab", FW | WHOLE, 1, 1, 0, 0, 1, 1, 4, 2},  // the start position is no boundary of its own
      {"abc", "ab", WHOLE, 1, 2, 0, 0, 0, 0, 0, 0},          // ... nor is the backward search's start
      // Backward.
      {"aaaa", "aa", 0, 1, 4, 0, 0, 1, 1, 2, 2},
      {"key a\r\nb\r\nc", "key", 0, 3, 1, 0, 0, 1, 1, 0, 3},
      {"ab ab ab", "ab", 0, 1, 7, 0, 0, 1, 1, 3, 2},
      // End bounds.
      {"abcabc", "abc", FW, 1, 1, 1, 3, 0, 0, 0, 0},  // an occurrence must start before the bound
      {"abcabc", "abc", FW, 1, 1, 1, 4, 1, 1, 3, 3},
      {"l1 key\r\nl2\r\nl3 key", "key", FW, 1, 4, 2, 2, 0, 0, 0, 0},  // the end line is the last visited
      // Regular expressions.
      {"x = 1;\r\nlast", "$", FW | RE, 1, 0, 0, 0, 1, 1, 7, 0},
      {"first\r\nx = 1;", "$", FW | RE, 2, 0, 0, 0, 1, 2, 6, 0},
      {"xyz", "^", RE, 1, 3, 0, 0, 1, 1, 0, 0},
      {"int Main()", "main", FW | RE, 1, 0, 0, 0, 0, 0, 0, 0},  // always case-sensitive
      {"int Main()", "main", FW | RE | CASE, 1, 0, 0, 0, 0, 0, 0, 0},
      {"aaa", "a**", FW | RE, 1, 0, 0, 0, 0, 0, 0, 0},  // refused by the engine's compiler
      {"abc\r\nxyz 123", "[0-9]+", FW | RE, 1, 0, 0, 0, 1, 2, 4, 3},
      {"a1 a2 a3", "a.", RE, 1, 8, 0, 0, 1, 1, 6, 2},
      {"ba a\r\nab", "^a", FW | RE, 1, 1, 0, 0, 1, 2, 0, 1},  // '^' only at a line's start
      {"abc", "x*", FW | RE, 1, 0, 0, 0, 1, 1, 0, 1},         // an empty match counts one character
      {"x \xC3\xA9\xC3\xA9 y", "\xC3\xA9+", FW | RE, 1, 0, 0, 0, 1, 1, 2, 4},
      {"a1 a2 a3", "\\d", FW | RE, 1, 3, 1, 4, 0, 0, 0, 0},  // the bound holds for expressions too
  };
  for (const FindCase& c : cases) {
    SECEdit edit;
    SetText(edit, c.text);
    TextPos start{edit.GetLine(c.line), c.offset};
    const TextPos end{c.endLine != 0 ? edit.GetLine(c.endLine) : nullptr, c.endOffset};
    SEC_FIND_SPEC spec{c.flags, -1, c.pattern};
    const std::string label = std::string(c.text) + " / " + c.pattern;
    ASSERT_EQ(edit.FindText(start, end, spec), c.found) << label;
    if (!c.found) continue;
    EXPECT_EQ(start.line, edit.GetLine(c.foundLine)) << label;
    EXPECT_EQ(start.offset, c.foundOffset) << label;
    EXPECT_EQ(spec.matchLength, c.length) << label;
  }
}

TEST(FindText, StartOffsetIsClampedAndLongPatternsRefused) {
  SECEdit edit;
  SetText(edit, "abc");
  TextPos start{edit.GetLine(1), 99};
  SEC_FIND_SPEC spec{0, 0, "b"};
  ASSERT_EQ(edit.FindText(start, TextPos{nullptr, 0}, spec), 1);
  EXPECT_EQ(start.offset, 1);
  const std::string huge(kMaxFindPattern + 1, 'a');
  SEC_FIND_SPEC big{FW, 0, huge.c_str()};
  start = TextPos{edit.GetLine(1), 0};
  EXPECT_EQ(edit.FindText(start, TextPos{nullptr, 0}, big), 0);
}

TEST(FindText, LongLinesWithExpressionsDoNotExhaustTheStack) {
  std::string line;
  for (int i = 0; i < 8000; ++i) line += "ab";
  line += "c";
  SECEdit edit;
  SetText(edit, "first\r\n" + line);
  for (DWORD flags : {FW | RE, RE}) {
    TextPos start{edit.GetLine(flags & FW ? 1 : 2), flags & FW ? 0 : static_cast<LONG>(line.size())};
    SEC_FIND_SPEC spec{flags, 0, "(a|b)*c"};
    ASSERT_EQ(edit.FindText(start, TextPos{nullptr, 0}, spec), 1);
    EXPECT_EQ(start.line, edit.GetLine(2));
    EXPECT_EQ(start.offset, 0);  // backward: the first match reaches the end, so it is kept
  }
}

TEST(FindText, DoubleByteCodePage) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  struct {
    const char* text;
    const char* pattern;
    DWORD flags;
    int offset;  // -1: not found
  } cases[] = {
      {"\x82\x60`", "`", FW, 2},  // the first '`' is the trail byte of a character
      {"\x82\x41"
       "A",
       "A", FW | WHOLE | CASE, 2},  // the character before is a boundary
      {"\x82\x41"
       "A",
       "a", FW, 2},
      {"\x82\x60\x82\x60", "\x60\x82", FW, -1},
  };
  for (const auto& c : cases) {
    SECEdit edit;
    SetText(edit, c.text);
    TextPos start{edit.GetLine(1), 0};
    SEC_FIND_SPEC spec{c.flags, 0, c.pattern};
    const int found = edit.FindText(start, TextPos{nullptr, 0}, spec);
    EXPECT_EQ(found ? start.offset : -1, c.offset) << c.pattern;
  }
  SECEdit edit;
  SetText(edit, "[\x82\x5D]");  // the character's trail byte is ']'
  TextPos found{nullptr, -1};
  edit.FindBraceForward('[', ']', TextPos{edit.GetLine(1), 0}, found);
  EXPECT_EQ(found.offset, 3);
  found = TextPos{nullptr, -1};
  edit.FindBraceBackward(']', '[', TextPos{edit.GetLine(1), 3}, found, 0);
  EXPECT_EQ(found.offset, 0);
  zw::SetActiveCodePage(0);
}

TEST(SearchHelpers, CharacterFunctions) {
  const char text[] =
      "a\xC3\xA9"
      "b";
  EXPECT_EQ(GetMBCharType(text, 0), 0);
  EXPECT_EQ(GetMBCharType(text, 1), 1);
  EXPECT_EQ(GetMBCharType(text, 2), 2);
  EXPECT_EQ(GetMBCharType(text, -1), -1);
  EXPECT_EQ(GetMBCharType(text, 9), -1);
  EXPECT_EQ(CharsToBytes(text, 2), 3);
  EXPECT_EQ(CharsToBytes(text, 10), 4);
  EXPECT_EQ(CharsToBytes(text, 0), 0);
  EXPECT_EQ(CharsToBytes(nullptr, 1), -1);
  EXPECT_EQ(EndsWithLineBreak("a\n", 2), 1);
  EXPECT_EQ(EndsWithLineBreak("a\r", 2), 1);
  EXPECT_EQ(EndsWithLineBreak("\n", 1), 0);
  EXPECT_EQ(EndsWithLineBreak("ab", 2), 0);
  EXPECT_EQ(HasRegexSpecials("plain text"), 0);
  for (const char* special : {"a$", "*", "+", ".", "?", "[", "\\", "]", "^"}) EXPECT_EQ(HasRegexSpecials(special), 1);
}

TEST(SearchHelpers, RegexFirstMatchCountsCharacters) {
  const char text[] = "a\xC3\xA9\xC3\xA9 b";
  SEC_FIND_SPEC spec{0, 0, "\xC3\xA9+"};
  EXPECT_EQ(RegexFirstMatch(spec, text), text + 1);
  EXPECT_EQ(spec.matchLength, 4);
  SEC_FIND_SPEC bad{0, 0, "("};
  EXPECT_EQ(RegexFirstMatch(bad, text), nullptr);
  SEC_FIND_SPEC none{0, 0, "z"};
  EXPECT_EQ(RegexFirstMatch(none, text), nullptr);
}

TEST(Brackets, ForwardAndBackward) {
  SECEdit edit;
  SetText(edit, "if (a &&\r\n    b) { f(a, b); }");
  struct {
    char up;
    char down;
    bool forward;
    int line;
    int offset;
    int stopDepth;
    int foundLine;  // 0: not found
    int foundOffset;
  } cases[] = {
      {'(', ')', true, 1, 3, 0, 2, 5},    // from an opening bracket: its partner
      {'(', ')', true, 2, 11, 0, 2, 15},  // from inside: the closing bracket
      {'{', '}', true, 2, 7, 0, 2, 18},    {'[', ']', true, 1, 0, 0, 0, 0},
      {')', '(', false, 2, 5, 0, 1, 3},     // back from a closing bracket
      {')', '(', false, 2, 13, -1, 2, 10},  // from inside: the opening bracket
      {')', '(', false, 1, 2, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TextPos found{nullptr, -7};
    const TextPos from{edit.GetLine(c.line), c.offset};
    const int result = c.forward ? edit.FindBraceForward(c.up, c.down, from, found)
                                 : edit.FindBraceBackward(c.up, c.down, from, found, c.stopDepth);
    EXPECT_EQ(result, 1);
    if (c.foundLine == 0) {
      EXPECT_EQ(found.line, nullptr);
      EXPECT_EQ(found.offset, -7);
      continue;
    }
    EXPECT_EQ(found.line, edit.GetLine(c.foundLine)) << c.line << ":" << c.offset;
    EXPECT_EQ(found.offset, c.foundOffset) << c.line << ":" << c.offset;
  }
}

}  // namespace
