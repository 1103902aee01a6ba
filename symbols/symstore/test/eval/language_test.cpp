// The expression language: literals, the grammar's refusals, long lists,
// text constants and evaluations on several threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "../../src/evalcore.h"
#include "evalworld.h"

namespace evaltest {
namespace {

class Language : public EvalWorld {};

TEST_F(Language, EmptyTextsFailWithoutCode) {
  for (const char* text : {"", "   ", "\t", "# c", "  # only a comment"}) {
    const Outcome o = Eval(text);
    EXPECT_EQ(0, o.ok) << text;
    EXPECT_EQ(0, o.error) << text;
  }
}

TEST_F(Language, IntegerLiterals) {
  const struct {
    const char* text;
    std::int32_t value;
  } rows[] = {
      {"0129", 129},
      {"1Fh", 31},
      {"0FFh", 255},
      {"17o", 15},
      {"17q", 15},
      {"017", 15},
      {"0y1010", 10},
      {"1010b", 10},
      {"123d", 123},
      {"0x1FUL", 31},
      {"0x1Fu", 31},
      {"0Y101U", 5},
      {"'\\n'", 10},
      {"'\\''", 39},
      {"'A'", 65},
      {"4294967295", -1},
      {"1 < 2 < 3", 1},
      {"g;", 5},
      {"g", 5},
      {"g - -1", 6},
      {"!!g", 1},
      {"-(int)g", -5},
      {"(int)(char)321", 65},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(1, o.ok) << r.text << " error " << o.error;
    EXPECT_EQ(r.value, o.integer) << r.text;
  }
}

TEST_F(Language, SyntaxErrors) {
  for (const char* text : {"g;;", "a = 1", "a, b", "g ? 1 : 2", "g++", "main(1)", "4294967296", "(long long)1",
                           "(unsigned float)1", "@p@3", "'\\101'", "$1", "1 +", "(1"}) {
    const Outcome o = Eval(text);
    EXPECT_EQ(0, o.ok) << text;
    EXPECT_EQ(112, o.error) << text;
  }
}

TEST_F(Language, FloatingLiterals) {
  const struct {
    const char* text;
    double value;
  } rows[] = {{"1e5", 1e5}, {"1.5", 1.5}, {"1.5e-3f", static_cast<float>(1.5e-3)}, {"2.5L", 2.5}};
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    ASSERT_EQ(symstore::kEvalFloating, o.kind) << r.text;
    EXPECT_EQ(r.value, o.floating) << r.text;
  }
}

TEST_F(Language, ListsLongerThanTheFirstInstructionListCompile) {
  std::string sum = "1";
  for (int k = 1; k < 100; ++k) sum += " + 1";
  const Outcome o = Eval(sum.c_str());
  EXPECT_EQ(1, o.ok);
  EXPECT_EQ(100, o.integer);
}

TEST_F(Language, DeepNestingIsRefusedNotCrashed) {
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  const Outcome o = Eval(deep.c_str());
  EXPECT_EQ(0, o.ok);
  EXPECT_EQ(112, o.error);
  const std::string fine = std::string(50, '(') + "2" + std::string(50, ')');
  EXPECT_EQ(2, Eval(fine.c_str()).integer);
}

TEST_F(Language, TypeNamesForCastsAndSizeof) {
  const struct {
    const char* text;
    std::int32_t value;
  } rows[] = {
      {"sizeof(unsigned long int)", 4}, {"sizeof(struct B)", 2}, {"sizeof(unsigned char **)", 4},
      {"sizeof sizeof g", 4},           {"sizeof(short)", 2},    {"((struct B *)0x2030)->f", 5},
      {"(unsigned char)321", 65},
  };
  for (const auto& r : rows) {
    const Outcome o = Eval(r.text);
    EXPECT_EQ(1, o.ok) << r.text << " error " << o.error;
    EXPECT_EQ(r.value, o.integer) << r.text;
  }
}

TEST_F(Language, TextConstantsExpandAndStop) {
  const Outcome greeting = Eval("GREETING");
  EXPECT_EQ(symstore::kEvalString, greeting.kind);
  EXPECT_EQ("hello", greeting.text);
  // Constants that name each other end after a bounded number of rounds.
  const Outcome grow = Eval("GROW1");
  EXPECT_EQ(0, grow.ok);
  const Outcome loop = Eval("LOOP");
  EXPECT_EQ(symstore::kEvalString, loop.kind);
}

TEST_F(Language, ThreadsEvaluateApart) {
  auto worker = [this](const char* text, std::int32_t expected, int* wrong) {
    for (int k = 0; k < 200; ++k) {
      symstore::OEvaluate e;
      if (!e.Evaluate(text, {1, 0, 0}) || e.Value().Data.i != expected) ++*wrong;
    }
  };
  int wrongA = 0;
  int wrongB = 0;
  std::thread a(worker, "(1 + 2) * 3 + K", 16, &wrongA);
  std::thread b(worker, "0x100 - 1 - (2 << 3)", 239, &wrongB);
  a.join();
  b.join();
  EXPECT_EQ(0, wrongA);
  EXPECT_EQ(0, wrongB);
}

TEST_F(Language, NestedEvaluationsKeepTheirOwnContext) {
  symstore::OEvaluate outer;
  symstore::PushEvalContext();
  symstore::OEvaluate inner;
  EXPECT_EQ(1, inner.Evaluate("g + 1", {}));
  symstore::PopEvalContext();
  EXPECT_EQ(6, inner.Value().Data.i);
  EXPECT_EQ(1, outer.Evaluate("g * 2", {}));
  EXPECT_EQ(10, outer.Value().Data.i);
}

}  // namespace
}  // namespace evaltest
