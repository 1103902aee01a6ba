// The line assembler's constant expressions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quorcode/quor.h"

namespace quorcode_evaluate_test {

TEST(QuorEvaluate, ValuesAndPrecedence) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"1+2*3", 7},
      {"-2+5", 3},
      {"8>>1", 4},
      {"-1>>28", 15},
      {"1<<31", INT32_MIN},
      {"- -5", 5},
      {"~0", -1},
      {"!0", 1},
      {"!7", 0},
      {"-~1", 2},
      {"7%3", 1},
      {"-7/2", -3},
      {"1|2^3&2", 1},
      {"0x7fffffff+1", INT32_MIN},
      {"010", 8},
      {"0XfF", 255},
      {" 1 + 2 ", 3},
      {"\t4*\t4", 16},
      {"0xFFFFFFFF", -1},
      {"2 - -3", 5},
      {"1<<33", 2},
  };
  for (const auto& c : cases) {
    std::int32_t v = 12345;
    EXPECT_TRUE(quor::Evaluate(c.text, &v)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
  }
}

TEST(QuorEvaluate, Failures) {
  const char* const cases[] = {
      "",   "   ", "5/0", "5%0", "-2147483648/-1", "1 2", "1+",  "*2",  "(1)", "1)", "foo", "foo+1",
      "08", "0x",  "12Y", "1~2", "1 !2",           "$",   "1,2", "0x1g"};
  for (const char* text : cases) {
    std::int32_t v = 12345;
    EXPECT_FALSE(quor::Evaluate(text, &v)) << text;
  }
  // More than 32 pending operators or numbers.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "-";
  std::int32_t unused = 0;
  EXPECT_FALSE(quor::Evaluate((deep + "1").c_str(), &unused));
  std::string wide = "1";
  for (int i = 0; i < 40; ++i) wide += "+1";
  std::int32_t v = 0;
  EXPECT_TRUE(quor::Evaluate(wide.c_str(), &v));
  EXPECT_EQ(41, v);
}

}  // namespace quorcode_evaluate_test
