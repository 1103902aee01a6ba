// The error holder, growable texts and the text pool.
#include <gtest/gtest.h>

#include <string>

#include "symstore/evaltext.h"

namespace symstoretest {
namespace {

class Holder : public ECLASS {};

TEST(EvalText, SpliceGrowsByWhatItNeeds) {
  const struct {
    const char* start;
    int offset, count;
    const char* text;
    const char* result;
    unsigned capacity;
  } rows[] = {
      {"abcdef", 2, 2, "XYZ", "abXYZef", 8}, {"abcdef", 0, 0, "--", "--abcdef", 9},
      {"abcdef", 1, 4, "", "af", 7},         {"abcdef", 6, 0, "gh", "abcdefgh", 9},
      {"abcdef", 2, 99, "Z", "abZ", 7},      {"abcdef", 3, 1, nullptr, "abcef", 7},
  };
  for (const auto& r : rows) {
    DynString* s = NewDynString(r.start);
    EXPECT_EQ(7u, s->capacity);
    SpliceDynString(s, r.offset, r.count, r.text);
    EXPECT_STREQ(r.result, s->text);
    EXPECT_EQ(static_cast<int>(std::string(r.result).size()), s->length);
    EXPECT_EQ(r.capacity, s->capacity) << r.result;
    FreeDynString(s);
  }
}

TEST(EvalText, AssignAppendFormatGrow) {
  DynString* s = NewDynString(nullptr);
  EXPECT_STREQ("", s->text);
  EXPECT_EQ(1u, s->capacity);
  AppendDynString(s, nullptr);
  EXPECT_STREQ("", s->text);
  AssignDynString(s, "hello");
  EXPECT_EQ(6u, s->capacity);
  AppendDynString(s, " world");
  EXPECT_STREQ("hello world", s->text);
  AppendDynString(s, s->text);  // its own text
  EXPECT_STREQ("hello worldhello world", s->text);
  AssignFormatDynString(s, "%ld-%s", 42, "x");
  EXPECT_STREQ("42-x", s->text);
  AppendFormatDynString(s, "%s", std::string(2000, 'a').c_str());
  EXPECT_EQ(4 + 1023, s->length) << "a formatted text is cut at 1023 characters";
  const unsigned before = s->capacity;
  GrowDynString(s);
  EXPECT_EQ(before * 2, s->capacity);
  FreeDynString(s);
}

TEST(EvalText, ErrorHolder) {
  Holder h;
  EXPECT_EQ(1, h.IsSuccess());
  EXPECT_STREQ("", h.GetErrorText());
  const struct {
    int code;
    int success;
  } rows[] = {{0, 1}, {0x25, 1}, {0xF0, 1}, {0x5F, 1}, {0x60, 0}, {0xE1, 0}, {0xEF, 0}, {0xFF, 0}, {0x1060, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(0, h.SetError(r.code, "t"));
    EXPECT_EQ(r.success, h.IsSuccess()) << std::hex << r.code;
  }
  EXPECT_STREQ("t", h.GetErrorText());
  h.ClearError();
  EXPECT_EQ(0, h.GetErrorCode());
  EXPECT_STREQ("", h.GetErrorText());
}

TEST(EvalText, TextPool) {
  TextPool* pool = NewTextPool();
  FreeTextPool(pool);  // empty: nothing to do
  EXPECT_EQ(pool, pool->next);
  char* a = TextPoolConcat(pool, "ab", "cd", "", "e", nullptr);
  char* b = TextPoolFormat(pool, "%s=%ld", "x", 7);
  char* c = TextPoolConcat(pool, "only", nullptr);
  EXPECT_STREQ("abcde", a);
  EXPECT_STREQ("x=7", b);
  EXPECT_STREQ("only", c);
  EXPECT_STREQ(std::string(255 + 2, 'q').c_str(), TextPoolFormat(pool, "%s", std::string(600, 'q').c_str()))
      << "cut at the format's length plus 255";
  FreeTextPool(pool);
  EXPECT_EQ(pool, pool->next);
  EXPECT_STREQ("again", TextPoolConcat(pool, "again", nullptr));
  DeleteTextPool(pool);
}

}  // namespace
}  // namespace symstoretest
