// Colour pairs, line marks, keyword groups and their word hash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buffer_support.h"
#include "engine/editstyle.h"
#include "engine/decor.h"
#include "engine/secedit.h"
#include "win/syscolor.h"

namespace {

using scribe_test::Refresh;
using scribe_test::SetText;
using scribe_test::Words;

// All bits set, a value RGB() cannot produce because it leaves the top byte 0. It stands for "no
// colour given", so black remains usable as a real colour.
const COLORREF kNone = static_cast<COLORREF>(-1);

// Copies all slots of the line's mark array, so unused ones appear as -1 and the size is the
// capacity, not the number of marks. A line without an array gives an empty vector.
std::vector<LONG> Marks(SECEdit& edit, int line) {
  int count = 0;
  LONG* marks = nullptr;
  EXPECT_TRUE(edit.GetLineMarks(line, count, marks));
  return marks != nullptr ? std::vector<LONG>(marks, marks + count) : std::vector<LONG>();
}

TEST(ColourPairs, IdsAreReusedAfterDeletion) {
  SECEdit edit;
  EXPECT_EQ(edit.AddColorPair(RGB(1, 0, 0), RGB(0, 1, 0)), 0);
  EXPECT_EQ(edit.AddColorPair(RGB(2, 0, 0), RGB(0, 2, 0)), 1);
  EXPECT_EQ(edit.AddColorPair(RGB(3, 0, 0), RGB(0, 3, 0)), 2);
  EXPECT_TRUE(edit.DeleteColorPair(1));
  EXPECT_FALSE(edit.DeleteColorPair(1));
  COLORREF fore = 0;
  COLORREF back = 0;
  EXPECT_FALSE(edit.GetColorPair(1, fore, back));
  // A deleted id cannot be brought back by setting its colours; only AddColorPair hands it out
  // again.
  EXPECT_FALSE(edit.SetColorPair(1, 0, 0));
  // The gap at 1 is filled before a new id 3 would be used.
  EXPECT_EQ(edit.AddColorPair(RGB(4, 0, 0), RGB(0, 4, 0)), 1);
  ASSERT_TRUE(edit.GetColorPair(1, fore, back));
  EXPECT_EQ(fore, RGB(4, 0, 0));
  EXPECT_EQ(back, RGB(0, 4, 0));
  EXPECT_TRUE(edit.SetColorPair(2, RGB(5, 5, 5), kNone));
  ASSERT_TRUE(edit.GetColorPair(2, fore, back));
  EXPECT_EQ(fore, RGB(5, 5, 5));
  EXPECT_EQ(back, kNone);
  EXPECT_FALSE(edit.DeleteColorPair(7));
  EXPECT_FALSE(edit.GetColorPair(-2, fore, back));
  // -1 deletes every pair, after which numbering starts again at 0.
  EXPECT_TRUE(edit.DeleteColorPair(-1));
  EXPECT_FALSE(edit.GetColorPair(0, fore, back));
  EXPECT_EQ(edit.AddColorPair(0, 0), 0);
}

class LineMarkTest : public ::testing::Test {
 protected:
  void SetUp() override { SetText(edit, "one\r\ntwo\r\nthree\r\nfour"); }

  // By default a type has no colours of its own but still counts as colouring its line, which is
  // enough for tests that look only at ids and layers.
  int AddType(int layer, COLORREF text = kNone, COLORREF back = kNone, BOOL colorsLine = TRUE) {
    return edit.AddLineMarkType(layer, 0, layer, colorsLine, text, back, FALSE, 1, 0);
  }

  SECEdit edit;
};

TEST_F(LineMarkTest, ColoursComeFromTheLowestLayerThatHasThem) {
  const int red = AddType(2, RGB(255, 0, 0), kNone);
  const int blueYellow = AddType(5, RGB(0, 0, 255), RGB(255, 255, 0));
  const int plain = AddType(1, RGB(9, 9, 9), RGB(9, 9, 9), FALSE);  // does not colour its line
  // The marks are set out of layer order, so that the order of setting cannot pass for the rule.
  ASSERT_TRUE(edit.SetLineMark(blueYellow, 2));
  ASSERT_TRUE(edit.SetLineMark(red, 2));
  ASSERT_TRUE(edit.SetLineMark(plain, 2));
  COLORREF fore = 0;
  COLORREF back = 0;
  ASSERT_TRUE(edit.GetLineMarkColors(edit.GetLine(2), fore, back));
  // Text and background are looked up separately. Layer 1 is passed over because it does not
  // colour its line, layer 2 gives the red text but has no background, so the yellow comes from
  // layer 5.
  EXPECT_EQ(fore, RGB(255, 0, 0));
  EXPECT_EQ(back, RGB(255, 255, 0));
  // A line without marks still answers TRUE, with both colours left at kNone; only a null line is
  // a failure.
  ASSERT_TRUE(edit.GetLineMarkColors(edit.GetLine(1), fore, back));
  EXPECT_EQ(fore, kNone);
  EXPECT_EQ(back, kNone);
  EXPECT_FALSE(edit.GetLineMarkColors(nullptr, fore, back));
}

TEST_F(LineMarkTest, TopMarkIsTheHighestLayerAndTheLaterOnTies) {
  const int a = AddType(3);
  const int b = AddType(3);
  const int low = AddType(1);
  edit.SetLineMark(a, 1);
  edit.SetLineMark(b, 1);
  edit.SetLineMark(low, 1);
  // Mark low is set last and still loses, so the layer decides first; b beats a only because both
  // are on layer 3.
  EXPECT_EQ(edit.GetTopLineMark(edit.GetLine(1)), b);
  EXPECT_EQ(edit.GetTopLineMark(edit.GetLine(2)), -1);
  EXPECT_TRUE(edit.DeleteLineMarkType(b));
  // Deleting a type also takes its mark off the line, which uncovers a.
  EXPECT_EQ(edit.GetTopLineMark(edit.GetLine(1)), a);
}

TEST_F(LineMarkTest, MarkArraysGrowInStepsOfEight) {
  std::vector<int> ids;
  // Layers end at 7, so the ninth type shares layer 0 with the first; its id is still its own.
  for (int i = 0; i < 9; ++i) ids.push_back(AddType(i % 8));
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(edit.SetLineMark(ids[static_cast<size_t>(i)], 3));
  EXPECT_EQ(Marks(edit, 3).size(), 8u);
  ASSERT_TRUE(edit.SetLineMark(ids[8], 3));
  const std::vector<LONG> marks = Marks(edit, 3);
  // The ninth mark does not fit into 8 slots, so the array grows to 16: the old marks keep their
  // places and the 7 slots left over read -1.
  ASSERT_EQ(marks.size(), 16u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(marks[static_cast<size_t>(i)], ids[static_cast<size_t>(i)]);
  for (size_t i = 9; i < 16; ++i) EXPECT_EQ(marks[i], -1);
  EXPECT_TRUE(edit.SetLineMark(ids[0], -1));  // line -1: nothing to do
  EXPECT_FALSE(edit.SetLineMark(99, 1));
  ASSERT_TRUE(edit.SetLineMark(ids[1], 100));  // past the end: the last line
  EXPECT_EQ(Marks(edit, 4)[0], ids[1]);
}

TEST_F(LineMarkTest, DeletingATypeTakesItOffEveryLine) {
  const int a = AddType(0);
  const int b = AddType(1);
  const int c = AddType(2);
  edit.SetLineMark(a, 1);
  edit.SetLineMark(b, 1);
  edit.SetLineMark(c, 1);
  edit.SetLineMark(b, 4);
  int line = 0;
  ASSERT_TRUE(edit.FindLineMark(b, line));
  EXPECT_EQ(line, 1);
  ASSERT_TRUE(edit.DeleteLineMarkType(b));
  const std::vector<LONG> first = Marks(edit, 1);
  EXPECT_EQ(first[0], a);
  // c moves down into the gap that b left, so the marks stay together at the front and -1 follows
  // them.
  EXPECT_EQ(first[1], c);
  EXPECT_EQ(first[2], -1);
  EXPECT_EQ(Marks(edit, 4)[0], -1);
  EXPECT_FALSE(edit.FindLineMark(b, line));
  // The freed id is reused by the next type and marks no line by itself.
  EXPECT_EQ(AddType(4), b);
  EXPECT_FALSE(edit.FindLineMark(b, line));
  EXPECT_FALSE(edit.DeleteLineMarkType(42));
  EXPECT_TRUE(edit.DeleteLineMarkType(-1));
  EXPECT_TRUE(Marks(edit, 1).empty());
  EXPECT_EQ(edit.GetLineMarkType(a), nullptr);
}

TEST_F(LineMarkTest, FieldAccessorsAndRanges) {
  // Layers run from 0 to 7 and columns from 0 to 3; this call and the next each pass the first
  // value beyond a limit. Neither uses up an id, so the valid type below still gets 0.
  EXPECT_EQ(edit.AddLineMarkType(8, 0, 0, FALSE, kNone, kNone, FALSE, 1, 0), -1);
  EXPECT_EQ(edit.AddLineMarkType(0, 4, 0, FALSE, kNone, kNone, FALSE, 1, 0), -1);
  const int id = edit.AddLineMarkType(7, 3, 12, FALSE, kNone, kNone, TRUE, 2, RGB(1, 2, 3));
  ASSERT_EQ(id, 0);
  const LineMarkType* type = edit.GetLineMarkType(id);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->m_column, 3);
  EXPECT_EQ(type->m_underlinePenStyle, 0);
  EXPECT_EQ(edit.GetLineMarkType(-1), nullptr);
  EXPECT_FALSE(edit.SetLineMarkLayer(id, 8));
  EXPECT_TRUE(edit.SetLineMarkLayer(id, 6));
  int value = 0;
  EXPECT_TRUE(edit.GetLineMarkLayer(id, value));
  // 6 is the layer just set; the refused 8 has left no trace.
  EXPECT_EQ(value, 6);
  EXPECT_TRUE(edit.SetLineMarkImage(id, 30));
  EXPECT_TRUE(edit.GetLineMarkImage(id, value));
  EXPECT_EQ(value, 30);
  EXPECT_TRUE(edit.SetLineMarkUnderlineWidth(id, 4));
  EXPECT_TRUE(edit.GetLineMarkUnderlineWidth(id, value));
  EXPECT_EQ(value, 4);
  COLORREF color = 0;
  EXPECT_TRUE(edit.SetLineMarkBackColor(id, RGB(7, 7, 7)));
  EXPECT_TRUE(edit.GetLineMarkBackColor(id, color));
  EXPECT_EQ(color, RGB(7, 7, 7));
  EXPECT_TRUE(edit.GetLineMarkUnderlineColor(id, color));
  EXPECT_EQ(color, RGB(1, 2, 3));
  BOOL on = FALSE;
  EXPECT_TRUE(edit.GetLineMarkUnderlineOn(id, on));
  EXPECT_EQ(on, TRUE);
  // Id 5 was never handed out, so setters and getters alike answer FALSE.
  EXPECT_FALSE(edit.SetLineMarkTextColor(5, 0));
  EXPECT_FALSE(edit.GetLineMarkColorsLine(5, on));
}

// A line carries only the id of its colours; the style resolves it, equal
// pairs share one id, and the id travels with the line through a split and
// its undo.
TEST(LineColours, LinesCarryIdsThatTheStyleResolves) {
  SECEdit edit;
  EditStyle& style = edit.Style();
  SetText(edit, "one\r\ntwo\r\n");
  COLORREF fore = 1, back = 1;
  style.HighlightColors(edit.GetLine(1), fore, back);
  EXPECT_EQ(fore, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(back, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(style.UnderlineColor(edit.GetLine(1)), 0u);

  const LONG a = style.LineColors(RGB(1, 1, 1), RGB(2, 2, 2));
  // 0 is never the id of a pair, which lets a line without colours be told apart.
  EXPECT_NE(a, 0);
  EXPECT_EQ(style.LineColors(RGB(1, 1, 1), RGB(2, 2, 2)), a);
  // Text and background are not interchangeable: the swapped pair needs an id of its own.
  EXPECT_NE(style.LineColors(RGB(2, 2, 2), RGB(1, 1, 1)), a);

  EXPECT_TRUE(edit.SetLineHighlight(1, 1, RGB(5, 6, 7), RGB(8, 9, 10)));
  EXPECT_TRUE(edit.SetLineUnderline(1, 2, 0, RGB(3, 4, 5)));
  TextPos pos{edit.GetLine(1), 1};
  ASSERT_EQ(edit.SplitLine(pos, TRUE), 0);
  // Lines are looked up by number below, so they must be renumbered after the split, and again
  // after the undo.
  Refresh(edit);
  COLORREF got[2] = {0, 0};
  EXPECT_TRUE(edit.GetLineHighlight(2, &got[1], &got[0]));
  EXPECT_EQ(got[0], RGB(5, 6, 7));
  EXPECT_EQ(got[1], RGB(8, 9, 10));
  EXPECT_EQ(style.UnderlineColor(edit.GetLine(2)), RGB(3, 4, 5));
  edit.Undo();
  Refresh(edit);
  EXPECT_EQ(scribe_test::Text(edit), "one\r\ntwo\r\n");
  EXPECT_TRUE(edit.GetLineHighlight(1, &got[1], &got[0]));
  EXPECT_EQ(got[0], RGB(5, 6, 7));
  EXPECT_EQ(style.UnderlineColor(edit.GetLine(1)), RGB(3, 4, 5));
  EXPECT_FALSE(edit.GetLineHighlight(0, &got[1], &got[0]));
  EXPECT_EQ(got[1], GetSysColor(COLOR_HIGHLIGHT));
}

TEST(PointerHashTest, KeysHashAsSignedBytes) {
  // Each step multiplies the hash by 16 and adds the character: 0x61, then 0x610 + 0x62 = 0x672,
  // then 0x6720 + 0x63 = 0x6783.
  EXPECT_EQ(PointerHash::HashKey("abc"), 0x6783u);
  // As a signed byte 0xFF is -1, which sets all 32 bits; folding and clearing the top four bits
  // then leaves 0x0FFFFF0F. Read unsigned, the byte would hash to 0xFF.
  EXPECT_EQ(PointerHash::HashKey("\xFF"), 0x0FFFFF0Fu);
  EXPECT_EQ(PointerHash::HashKey(""), 0u);
}

TEST(PointerHashTest, GrowsWhenAChainIsFull) {
  PointerHash hash;
  // Lookup answers 0 for an unknown word, so 0 cannot be stored as a value. Empty and null words
  // are refused as well.
  EXPECT_FALSE(hash.Add(0, "zero"));
  EXPECT_FALSE(hash.Add(1, ""));
  EXPECT_FALSE(hash.Add(1, nullptr));
  // Eleven words of one initial bucket (hash mod 8).
  std::vector<std::string> words;
  for (int i = 0; words.size() < 11; ++i) {
    std::string w = "w" + std::to_string(i);
    // Keeping only words with remainder 3 forces all eleven into one of the 8 starting buckets, so
    // one chain overflows while the others stay empty.
    if (PointerHash::HashKey(w.c_str()) % 8 == 3) words.push_back(w);
  }
  for (size_t i = 0; i < words.size(); ++i) ASSERT_TRUE(hash.Add(static_cast<LONG>(i + 1), words[i].c_str()));
  EXPECT_GE(hash.m_bucketCount, 16);
  EXPECT_EQ(hash.m_modulus, PointerHash::ModulusFor(hash.m_bucketCount));
  // The modulus is smaller than the bucket count: 16 buckets divide by the prime 13.
  EXPECT_EQ(PointerHash::ModulusFor(16), 13);
  EXPECT_EQ(hash.m_entryCount, 11);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(hash.Lookup(words[i].c_str()), static_cast<LONG>(i + 1));
  EXPECT_EQ(hash.Lookup("W0"), 0);  // exact case
  EXPECT_EQ(hash.Lookup("absent"), 0);
  // Checked right after a miss, which must not leave the entry of an earlier hit behind.
  EXPECT_EQ(hash.m_pLastEntry, nullptr);
  hash.Reset();
  EXPECT_EQ(hash.m_bucketCount, 8);
  EXPECT_EQ(hash.Lookup(words[0].c_str()), 0);
  EXPECT_TRUE(hash.Add(5, "again"));
  EXPECT_EQ(hash.Lookup("again"), 5);
}

TEST(PointerHashTest, EqualKeysEndGrowthInsteadOfLooping) {
  PointerHash hash;
  // Equal keys share a chain whatever the number of buckets, so growing cannot separate them. The
  // chain limit has to rise instead, and all twelve entries are kept.
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(hash.Add(i, "same"));
  EXPECT_EQ(hash.Lookup("same"), 12);  // the newest first
  EXPECT_EQ(hash.m_entryCount, 12);
  EXPECT_GE(hash.m_chainLimit, 12);
}

TEST(KeywordGroups, IndexesAreReusedAndWordsFound) {
  SECEdit edit;
  EXPECT_EQ(edit.AddKeywordGroup(RGB(1, 0, 0), kNone, 0, 0), 0);
  EXPECT_EQ(edit.AddKeywordGroup(RGB(2, 0, 0), kNone, 0, 0), 1);
  EXPECT_EQ(edit.AddKeywordGroup(RGB(3, 0, 0), kNone, 0, 0), 2);
  ASSERT_TRUE(edit.SetKeywordGroupWords(1, Words{"old"}));
  EXPECT_TRUE(edit.RemoveKeywordGroups(1));
  EXPECT_EQ(edit.GetKeywordGroup(1), nullptr);
  EXPECT_FALSE(edit.SetKeywordGroupWords(1, Words{"x"}));
  EXPECT_EQ(edit.AddKeywordGroup(RGB(4, 0, 0), RGB(5, 0, 0), 6, 7), 1);
  // The list holds words that each end in a zero byte; the literal's own terminator adds the
  // second zero that ends the list.
  ASSERT_TRUE(edit.SetKeywordGroupWordList(1, "alpha\0beta\0"));
  // The new group took over index 1 but must not find the words of the removed one.
  EXPECT_EQ(edit.GetKeywordGroupHash(1)->m_pHash->Lookup("old"), 0);
  EXPECT_EQ(edit.GetKeywordGroupHash(1)->m_pHash->Lookup("beta"), 1);

  std::string text = "x beta";
  char* p = text.data();
  int start = 0;
  int end = 0;
  // start and end count from where p stood before the call: "beta" covers 2 to 6 of "x beta".
  ASSERT_TRUE(edit.FindNextKeyword(&p, &start, &end));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 6);
  COLORREF fore = 0, back = 0;
  // TokenColors takes no word; it answers for the one FindNextKeyword found last, so the two calls
  // belong together in this order.
  edit.Style().TokenColors(edit, fore, back);
  EXPECT_EQ(fore, RGB(4, 0, 0));
  EXPECT_EQ(back, RGB(5, 0, 0));

  EXPECT_TRUE(edit.SetKeywordGroupColors(1, RGB(8, 0, 0), kNone, 1, 2));
  ASSERT_TRUE(edit.Style().GetKeywordGroupColors(1, fore, back));
  EXPECT_EQ(fore, RGB(8, 0, 0));
  EXPECT_EQ(edit.GetKeywordGroupHash(1)->m_attr2, 2);
  EXPECT_FALSE(edit.SetKeywordGroupColors(9, 0, 0, 0, 0));
  // -1 removes all groups, and the group array and the hash array must empty together because one
  // index serves both.
  EXPECT_TRUE(edit.RemoveKeywordGroups(-1));
  EXPECT_TRUE(edit.m_keywordGroups.IsEmpty());
  EXPECT_TRUE(edit.m_keywordGroupHashes.IsEmpty());
  EXPECT_FALSE(edit.RemoveKeywordGroups(0));
}

TEST(KeywordGroups, RemovedWordsAreNoLongerKeywords) {
  SECEdit edit;
  const int g = edit.AddKeywordGroup(kNone, kNone, 0, 0);
  ASSERT_TRUE(edit.SetKeywordGroupWords(g, Words{"red", "green", "blue"}));
  ASSERT_TRUE(edit.RemoveKeywordGroupWordList(g, "green\0"));
  // The removed word leaves an empty text in its slot, so "blue" keeps index 2.
  EXPECT_EQ(scribe_test::ToVector(edit.GetKeywordGroup(g)->m_words), (std::vector<std::string>{"red", "", "blue"}));
  std::string text = "green blue";
  char* p = text.data();
  int start = 0;
  int end = 0;
  ASSERT_TRUE(edit.FindNextKeyword(&p, &start, &end));
  // p now points at the word found, so the length end - start is enough to read it; "green" was
  // passed over.
  EXPECT_EQ(std::string(p, static_cast<size_t>(end - start)), "blue");
  EXPECT_FALSE(edit.RemoveKeywordGroupWords(5, Words{"red"}));

  // Deleting a group's words keeps the group and its colours.
  EXPECT_TRUE(edit.DeleteKeywordGroup(g));
  ASSERT_NE(edit.GetKeywordGroup(g), nullptr);
  EXPECT_TRUE(edit.GetKeywordGroup(g)->m_words.IsEmpty());
  EXPECT_EQ(edit.GetKeywordGroupHash(g)->m_pHash->Lookup("red"), 0);
  EXPECT_FALSE(edit.DeleteKeywordGroup(3));
  // With -1 the groups themselves go, unlike the call with one index above, so the lookup below
  // answers null.
  EXPECT_TRUE(edit.DeleteKeywordGroup(-1));
  EXPECT_EQ(edit.GetKeywordGroup(g), nullptr);
}

}  // namespace
