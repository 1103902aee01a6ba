// Comment and keyword scanning: the text searches, the word scanner, the
// comment scanners and the keyword scanner.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buffer_support.h"
#include "engine/editstyle.h"
#include "engine/decor.h"
#include "engine/secedit.h"
#include "engine/startup.h"

namespace {

using scribe_test::SetText;
using scribe_test::TokenBack;
using scribe_test::TokenFore;
using scribe_test::Words;

// A buffer with C-style comments: pair 1 = /* */, pair 2 = // (line).
class ScanTest : public ::testing::Test {
 protected:
  // Types are numbered by slot: 1 and 2 are the two pairs, and added types count from 3. An empty
  // end delimiter makes a pair a line comment.
  void SetUp() override {
    edit.SetCommentPair1("/*", "*/");
    edit.SetCommentPair2("//", "");
  }

  // Returns a display column, not a byte offset, or -1 when no comment starts in the line.
  int CommentStart(const std::string& line, int* type) {
    *type = 0;
    return edit.FindCommentStart(line.c_str(), static_cast<int>(line.size()), type);
  }

  // The block-comment type each line begins in (0: none).
  std::vector<int> Types(const std::string& text) {
    SetText(edit, text);
    std::vector<int> types;
    for (EditLine* l = edit.GetFirstLine(edit.m_pFirstLine); l != nullptr; l = l->m_pNext) {
      int type = 0;
      // The out value counts only when the call returns true; otherwise the line is recorded as 0.
      types.push_back(edit.GetBlockCommentType(l, &type) ? type : 0);
    }
    return types;
  }

  std::vector<std::string> Keywords(const char* line) {
    // The scanner takes a pointer to a writable char pointer, so it works on a copy of the line.
    std::string text(line);
    char* p = text.data();
    int start = 0;
    int end = 0;
    std::vector<std::string> found;
    while (edit.FindNextKeyword(&p, &start, &end)) {
      found.emplace_back(p, static_cast<size_t>(end - start));
      // FindNextKeyword leaves p on the word it found. Stepping over its length makes the next
      // call go on behind it: in "exit abort" p moves from offset 0 to 4.
      p += end - start;
    }
    return found;
  }

  SECEdit edit;
};

TEST_F(ScanTest, FindMatchFoldsCaseAndKeepsTheText) {
  char text[] = "say Hello there";
  // Must be a writable array, because the search folds the pattern to upper case in place.
  char pattern[] = "hello";
  edit.m_caseSensitive = FALSE;
  EXPECT_EQ(edit.FindMatch(pattern, text, 15), text + 4);
  EXPECT_STREQ(text, "say Hello there");
  EXPECT_STREQ(pattern, "HELLO");                         // the pattern keeps its folded form
  EXPECT_EQ(edit.FindMatch(pattern, text, 4), nullptr);   // must start within the first n bytes
  EXPECT_EQ(edit.FindMatch(pattern, text, 5), text + 4);  // ... but may run past them
  edit.m_caseSensitive = TRUE;
  // The pattern is "HELLO" by now, folded by the earlier calls, so an exact comparison with
  // "Hello" fails.
  EXPECT_EQ(edit.FindMatch(pattern, text, 15), nullptr);
  char empty[] = "";
  EXPECT_EQ(edit.FindMatch(empty, text, 15), nullptr);
}

TEST_F(ScanTest, FindLastMatchIsCaseSensitive) {
  const char text[] = "ab AB ab ab";
  // The lower-case occurrences start at 0, 6 and 9. With all 11 bytes the one at 9 wins; with a
  // limit of 9 the search falls back to 6.
  EXPECT_EQ(edit.FindLastMatch("ab", text, 11), text + 9);
  EXPECT_EQ(edit.FindLastMatch("ab", text, 9), text + 6);
  EXPECT_EQ(edit.FindLastMatch("AB", text, 11), text + 3);
  EXPECT_EQ(edit.FindLastMatch("aa", text, 11), nullptr);
}

TEST_F(ScanTest, FirstWord) {
  // Makes '$' a word character, so that "\t$abc!" yields the four bytes "$abc" as one word.
  edit.m_wordChars[static_cast<unsigned char>('$')] = '$';
  // Leading blanks are skipped, and a run of symbols such as "++" counts as a word too. A text of
  // a single character has no word, although "a,b" gives the one-byte word "a".
  struct {
    const char* text;
    int offset;  // -1: no word
    int length;
  } cases[] = {
      {"  (abc", 2, 1},  {"abc+def", 0, 3},
      {"x", -1, 0},      {"  \r\n", -1, 0},
      {"abc\r\n", 0, 3}, {"ab_c d", 0, 4},
      {"++x", 0, 2},     {"\t$abc!", 1, 4},
      {"a,b", 0, 1},     {"\xC3\xA9t\xC3\xA9 x", 0, 5},  // a run of multi-byte text up to the blank
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Starts at a value no word can have, so a call that leaves the length unset is noticed.
    int length = -1;
    char* word = edit.GetFirstWord(text.data(), &length);
    if (c.offset < 0) {
      EXPECT_EQ(word, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(word, nullptr) << c.text;
    EXPECT_EQ(word - text.data(), c.offset) << c.text;
    EXPECT_EQ(length, c.length) << c.text;
  }
}

TEST_F(ScanTest, CommentStartInALine) {
  // Makes the column differ from the byte offset: after one tab the "//" is at byte 1 but column
  // 4.
  edit.m_tabSize = 4;
  // When both kinds start in a line the earlier one decides, as in the first two rows. If that
  // first start is quoted, the search does not go on to a later one, so the real comment in the
  // fourth row is not reported.
  struct {
    const char* line;
    int column;
    int type;
  } cases[] = {
      {"x = 1; // a /* b", 7, 2},     {"a /* b // c", 2, 1}, {"\t// tab", 4, 2},  // a display column
      {"s = \"//\"; // real", -1, 0},                                             // the first start lies in a string
      {"no comment", -1, 0},          {"a/", -1, 0},
  };
  for (const auto& c : cases) {
    int type = 0;
    EXPECT_EQ(CommentStart(c.line, &type), c.column) << c.line;
    if (c.column >= 0) {
      EXPECT_EQ(type, c.type) << c.line;
    }
  }
}

TEST_F(ScanTest, ExtraCommentTypesTakeOverOnlyWhenStrictlyEarlier) {
  // The return value is the type number that later searches report.
  ASSERT_EQ(edit.AddExtraCommentType("#", ""), 3);
  ASSERT_EQ(edit.AddExtraCommentType("/*!", "!*/"), 4);
  int type = 0;
  EXPECT_EQ(CommentStart("a # b // c", &type), 2);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(CommentStart("a /*! b", &type), 2);
  EXPECT_EQ(type, 1);  // same column as pair 1: the pair stays
  SECEdit plain;       // no pairs, only an extra type
  // Numbering starts at 3 even when neither pair is set. With the buffer's default case setting
  // "REM" also finds "rem", here at column 3.
  ASSERT_EQ(plain.AddExtraCommentType("REM", ""), 3);
  std::string line = "10 rem x";
  EXPECT_EQ(plain.FindCommentStart(line.c_str(), static_cast<int>(line.size()), &type), 3);
  EXPECT_EQ(type, 3);
}

TEST_F(ScanTest, CommentEnd) {
  // Gives pair 2 a real end delimiter, since the fixture's line comment has none to search for.
  edit.SetCommentPair2("<!", "!>");
  ASSERT_EQ(edit.AddExtraCommentType("(*", "*)"), 3);
  struct {
    const char* text;
    int type;
    int result;  // -1: the text's length
    BOOL inComment;
  } cases[] = {
      {"abc */ def", 1, 6, FALSE},    {"abc def", 1, -1, TRUE},    {"*", 1, -1, TRUE},  // shorter than the delimiter
      {"x \"!>\" !> y", 2, -1, TRUE},  // for pair 2 a first delimiter in a string does not count
      {"x !> \"!>\"", 2, 4, FALSE},   {"x \"*/\" z", 1, 5, FALSE},  // for pair 1 it does
      {"a *) b", 3, 4, FALSE},
  };
  for (const auto& c : cases) {
    const int length = static_cast<int>(std::strlen(c.text));
    // Set to the opposite of the expected value, so the check passes only if the call writes the
    // flag.
    edit.m_inComment = !c.inComment;
    EXPECT_EQ(edit.FindCommentEnd(c.text, length, c.type), c.result < 0 ? length : c.result) << c.text;
    EXPECT_EQ(edit.m_inComment, c.inComment) << c.text;
  }
  EXPECT_EQ(edit.FindCommentEnd("abc", 3, 9), 0);  // no such extra type
  edit.SetCommentPair2("//", "");
  // A line comment cannot reach into the next line, so the call must clear this flag.
  edit.m_inComment = TRUE;
  EXPECT_EQ(edit.FindCommentEnd("abc", 3, 2), 3);  // line comment: to the end
  EXPECT_EQ(edit.m_inComment, FALSE);
}

TEST_F(ScanTest, BlockCommentStateAtLineStarts) {
  struct {
    const char* text;
    std::vector<int> types;
  } cases[] = {
      {"int a; /* start\r\ninside\r\nend */ x\r\nafter", {0, 1, 1, 0}},
      {"s = \"/*\";\r\nnext", {0, 0}},
      {"x // /* not\r\nnext", {0, 0}},
      {"url = \"http://x\"; /* open\r\nnext", {0, 1}},  // the quoted // is passed over
      {"/* a */ /* b\r\nnext", {0, 1}},
      {"/* a \"*/\"\r\nnext", {0, 1}},  // the end lies in a string
      {"/* a\r\nb \"*/\" c\r\nd", {0, 1, 1}},
      {"/* a // b */\r\nnext", {0, 0}},
      {"a /* b /* c */ d\r\ne", {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(Types(c.text), c.types) << c.text;
}

TEST_F(ScanTest, BlockCommentTypesOfPairTwoAndExtras) {
  // Swaps the roles of the pairs, so that a block comment must be reported as type 2 and a line
  // comment in slot 1 must hide the '{' after it.
  edit.SetCommentPair1("#", "");
  edit.SetCommentPair2("{", "}");
  EXPECT_EQ(Types("a { b\r\nc } d\r\ne"), (std::vector<int>{0, 2, 0}));
  EXPECT_EQ(Types("a # { b\r\nc"), (std::vector<int>{0, 0}));  // pair 1 is a line comment
  ASSERT_EQ(edit.AddExtraCommentType("(*", "*)"), 3);
  EXPECT_EQ(Types("x (* y\r\nz\r\n*) w"), (std::vector<int>{0, 3, 3}));
}

TEST_F(ScanTest, KeywordGroupsAreFoundWithTheirExactCase) {
  const int group = edit.AddKeywordGroup(RGB(1, 1, 1), static_cast<COLORREF>(-1), 5, 6);
  ASSERT_TRUE(edit.SetKeywordGroupWords(group, Words{"main", "exit"}));
  // A distinct background shows that the group's -1 is replaced by this colour.
  edit.Style().m_backColor = RGB(9, 9, 9);
  // "Main" is passed over because group words match in exact case. The token fields checked next
  // belong to the last word found, "exit"; the final call that finds nothing leaves them alone.
  EXPECT_EQ(Keywords("int Main() { main(); exit(0); }"), (std::vector<std::string>{"main", "exit"}));
  EXPECT_EQ(TokenFore(edit), RGB(1, 1, 1));
  EXPECT_EQ(TokenBack(edit), RGB(9, 9, 9));  // -1: the buffer's background
  EXPECT_EQ(edit.m_tokenAttr1, 5);
  EXPECT_EQ(edit.m_tokenAttr2, 6);

  // The process-wide groups come after the buffer's own.
  SECKeyWord* shared = edit.GetSharedKeywords();
  ASSERT_NE(shared, nullptr);
  const int sharedGroup = shared->AddKeywordGroup(RGB(2, 2, 2), RGB(3, 3, 3), 0, 0);
  // "exit" is in both sets on purpose: found alone below, it must carry the colour of the buffer's
  // own group, not the shared one.
  shared->SetKeywordGroupWords(sharedGroup, Words{"exit", "abort"});
  EXPECT_EQ(Keywords("exit abort"), (std::vector<std::string>{"exit", "abort"}));
  EXPECT_EQ(TokenFore(edit), RGB(2, 2, 2));
  Keywords("exit");
  EXPECT_EQ(TokenFore(edit), RGB(1, 1, 1));
  // The shared set outlives this test's buffer, so its group has to go or later tests would find
  // these words as well.
  shared->RemoveKeywordGroups(sharedGroup);
}

TEST_F(ScanTest, KeywordTableWordsIgnoreCaseUnlessTheFileAsksForIt) {
  std::vector<KeywordEntry> table(kKeywordSlots);
  // An entry must sit in the slot given by the hash of its upper-case word, with its length filled
  // in; the other slots stay zeroed.
  std::strcpy(table[KeywordHash("WHILE")].m_word, "WHILE");
  table[KeywordHash("WHILE")].m_length = 5;
  table[KeywordHash("WHILE")].m_color = RGB(4, 4, 4);
  edit.m_pKeywordTable = table.data();
  // "While" is found through the upper-case entry, while "awhile" is not, since only whole words
  // count.
  EXPECT_EQ(Keywords("While (x) WHILE; awhile"), (std::vector<std::string>{"While", "WHILE"}));
  EXPECT_EQ(TokenFore(edit), RGB(4, 4, 4));
  edit.m_caseSensitive = TRUE;
  EXPECT_EQ(Keywords("While (x) WHILE"), (std::vector<std::string>{"WHILE"}));
  // The fixture's buffer outlives this local table, so the pointer is cleared before the vector is
  // freed.
  edit.m_pKeywordTable = nullptr;
}

}  // namespace
