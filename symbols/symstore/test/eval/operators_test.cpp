// Operators, conversions, casts, sizeof and the formatting functions.
#include <gtest/gtest.h>

#include <string>

#include "evalworld.h"

namespace evaltest {
namespace {

class Operators : public EvalWorld {};

TEST_F(Operators, IntegerResults) {
  const struct {
    const char* text;
    int kind;
    std::int32_t value;
  } rows[] = {
      {"7/2", 1, 3},
      {"-7/2", 1, -3},
      {"-7/2u", 1, 2147483644},
      {"-7%2", 1, -1},
      {"-1 < 1u", 2, 0},
      {"-1 < 1", 2, 1},
      {"(int)-2.9", 1, -2},
      {"(int)2.9", 1, 2},
      {"u1 + u2", 1, -5536},
      {"-2147483648 / -1", 1, static_cast<std::int32_t>(0x80000000u)},
      {"-2147483648 % -1", 1, 0},
      {"\"ab\" == \"ab\"", 2, 1},
      {"\"ab\" != \"ab\"", 2, 0},
      {"!0", 1, 1},
      {"0 && 1", 1, 0},
      {"2 || 0", 1, 1},
      {"0 && \"text\"", 1, 0},
      {"-1 >> 1", 1, -1},
      {"0xFFFFFFFFu >> 28", 1, 15},
      {"1 << 33", 1, 2},
      {"6 & 3 | 8 ^ 1", 1, 11},
      {"~0", 1, -1},
      {"a + 1", 5, 0x2012},
      {"&a[3] - &a[1]", 1, 4},
      {"p + 1", 5, 0x2051},
      {"1 + p", 5, 0x2051},
      {"sizeof bits", 1, 2},
      {"sizeof(int)", 1, 2},
      {"g * 3 - K", 1, 8},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(1, o.ok) << r.text << " error " << o.error;
    EXPECT_EQ(r.kind, o.kind) << r.text;
    EXPECT_EQ(r.value, o.integer) << r.text;
  }
}

TEST_F(Operators, Errors) {
  const struct {
    const char* text;
    std::int32_t error;
  } rows[] = {
      {"1/0", 126},
      {"1.0/0.0", 126},
      {"5%0", 126},
      {"5.0%2", 118},
      {"(1 < 2) + 1.5", 119},
      {"(1 < 2) << 1", 121},
      {"sizeof(1 < 2)", 125},
      {"fmtmem(0x2000, 11)", 156},
      {"fmtmem(0x2000, 0)", 156},
      {"fmtrdx(10, 3)", 157},
      {"\"a\" * 2", 116},
      {"\"a\" / 2", 117},
      {"\"a\" - 1", 120},
      {"\"a\" < 1", 122},
      {"\"a\" == 1", 123},
      {"1.5 & 1", 124},
      {"-\"a\"", 125},
      {"(int)\"a\"", 147},
      {"*g", 128},
      {"g[1]", 129},
      {"g.x", 130},
      {"bits.nope", 139},
      {"bits->f", 128},
      {"p->f", 130},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(0, o.ok) << r.text;
    EXPECT_EQ(r.error, o.error) << r.text;
  }
}

TEST_F(Operators, FloatingResults) {
  const struct {
    const char* text;
    double value;
    const char* shown;
  } rows[] = {
      {"1 + 2.5", 3.5, "3.5"}, {"1 + 0.1f", static_cast<float>(1.1f), "1.1"},
      {"fl * 2", 3.0, "3"},    {"(float)1 / 3", static_cast<float>(1.0f / 3.0f), "0.333333"},
      {"-fl", -1.5, "-1.5"},   {"(double)g / 4", 1.25, "1.25"},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    ASSERT_EQ(symstore::kEvalFloating, o.kind) << r.text << " error " << o.error;
    EXPECT_DOUBLE_EQ(r.value, o.floating) << r.text;
    EXPECT_EQ(r.shown, o.text) << r.text;
  }
}

TEST_F(Operators, FormattingFunctions) {
  EXPECT_EQ("0x0500", Eval("fmtmem(0x2000, 2)").text);
  EXPECT_EQ("0x0a000b000c", Eval("fmtmem(&a[0], 5)").text);
  EXPECT_EQ("0y00000000 00000000 00000000 00001010", Eval("fmtrdx(10, 2)").text);
  EXPECT_EQ("0x0000000a", Eval("fmtrdx(10, 16)").text);
  EXPECT_EQ("012", Eval("fmtrdx(10, 8)").text);
  EXPECT_EQ("5", Eval("fmtrdx(g, 10)").text);
}

}  // namespace
}  // namespace evaltest
