#include <gtest/gtest.h>

#include <cstring>

#include "keywords.h"

namespace {

TEST(QrexpandKeywords, TableIsSortedForTheBinarySearch) {
  int count = 0;
  const qrexpand::Keyword* table = qrexpand::KeywordTable(&count);
  ASSERT_EQ(count, 57);
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      EXPECT_LT(std::strcmp(table[i - 1].spelling, table[i].spelling), 0) << table[i].spelling;
    }
    EXPECT_EQ(qrexpand::FindKeyword(table[i].spelling), &table[i]) << table[i].spelling;
  }
}

TEST(QrexpandKeywords, WordsKindsAndNumbers) {
  struct {
    const char* word;
    unsigned value;
  } cases[] = {{"assign", 0x06B1}, {"~", 0x05D9},    {"define", 0x01B0}, {"genonly", 0x12C0}, {"go", 0x12C0},
               {"in", 0x0EB2},     {"then", 0x20B3}, {")", 0x16DA},      {"|", 0x02D1},       {"include", 0x18C0}};
  for (const auto& c : cases) {
    const qrexpand::Keyword* k = qrexpand::FindKeyword(c.word);
    ASSERT_NE(k, nullptr) << c.word;
    EXPECT_EQ(k->word, c.value) << c.word;
  }
  EXPECT_EQ(qrexpand::FindKeyword("defines"), nullptr);
  EXPECT_EQ(qrexpand::FindKeyword("DEFINE"), nullptr) << "callers look up the lower-cased word";
  EXPECT_EQ(qrexpand::FindKeyword(""), nullptr);
  EXPECT_EQ(qrexpand::FindKeyword("genonlyx"), nullptr);
}

}  // namespace
