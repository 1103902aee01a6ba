// Loop detection and invariant code motion.
#include <algorithm>

#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// i (I1), s (I2) and x (I3) int, r (I5) points to int; g an int static.
const std::string kLoopVars =
    "\tI1,\"i\",6,1,1\n\tI2,\"s\",6,1,1\n\tI3,\"x\",6,1,1\n\tI5,\"r\",38,1,1\n"
    "\t@_g,\"g\",6,4,2,3,0\n\t@_c,\"c\",6,4,2,3,0\n\tT1,16\n\tT2,16\n\tT3,6\n\tT4,6\n";

// for (i = 0; i < a; i = i + 1) { body }, tested at the top and the bottom.
std::string ForLoop(const std::string& body) {
  return "=,I2,#0\n=,I1,#0\n<,I1,P1,T1\nFALSE,T1,,L1\nLAB,L2\n" + body +
         "+,I1,#1,I1\n<,I1,P1,T2\nTRUE,T2,,L2\nLAB,L1\n";
}

L Loop(const std::string& body, std::string* trace = nullptr, bool* changed = nullptr,
       std::vector<std::string> options = {}) {
  options.push_back("-zim");
  FlowUnit u(kLoopVars + ForLoop(body) + "=,A,I2\n", options);
  EXPECT_EQ(u.status(), 0) << u.messages();
  bool made = false;
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    made = qrgen::MakeLoop(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  if (changed) *changed = made;
  L codes = u.codes();
  return L(codes.begin() + 2, codes.end() - 1);
}

}  // namespace

TEST(QrgenLoops, InvariantsMoveBeforeTheLoop) {
  std::string trace;
  L codes = Loop("*,P1,P2,T3\n+,I2,T3,I2\n", &trace);
  // The product is made once, after the test at the top; the step becomes
  // i += 1.
  EXPECT_EQ(codes, (L{"L1 BGE I1(SINT),P1(SINT)", "T3(SINT) * P1(SINT),P2(SINT)", "LAB,L2",
                      "I2(SINT) + I2(SINT),T3(SINT)", "I1(SINT) += # 1", "L2 BLT I1(SINT),P1(SINT)", "LAB,L1"}));
  EXPECT_TRUE(Contains(trace, ";Loop-MovConst ")) << trace;
  // A static read into a variable the loop sets: the load moves.
  codes = Loop("=,I3,@_g\n+,I2,I3,I2\n", &trace);
  EXPECT_EQ(codes, (L{"L1 BGE I1(SINT),P1(SINT)", "T2(SINT) = @_g(SINT)", "LAB,L2", "I3(SINT) = T2(SINT)",
                      "I2(SINT) + I2(SINT),I3(SINT)", "I1(SINT) += # 1", "L2 BLT I1(SINT),P1(SINT)", "LAB,L1"}));
  EXPECT_TRUE(Contains(trace, ";Loop-MemConst1 ")) << trace;
}

TEST(QrgenLoops, WhatMayChangeOrTrapStaysInTheLoop) {
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"an operand the loop sets", "*,I2,P2,T3\n+,I2,T3,I2\n"},
      {"a quotient (the loop may never run)", "/,P1,P2,T3\n+,I2,T3,I2\n"},
      {"a remainder", "%,P1,P2,T3\n+,I2,T3,I2\n"},
      {"a static read in a loop that stores through a pointer", "=,T3,@_g\n=,*I5,I2\n+,I2,T3,I2\n"},
      {"a static the loop stores", "=,T3,@_g\n+,I2,T3,I2\n=,@_g,I2\n"},
      {"a read through a pointer the loop stores through", "=,T3,*I5\n=,*I5,I2\n+,I2,T3,I2\n"},
  };
  for (const auto& c : cases) {
    L codes = Loop(c.body);
    ASSERT_GE(codes.size(), 2u) << c.what;
    EXPECT_EQ(codes[1], "LAB,L2") << c.what << "\n" << testing::PrintToString(codes);
  }
}

TEST(QrgenLoops, LoopsWithACallOrTooManyBlocksAreLeftAlone) {
  bool changed = true;
  L codes = Loop("*,P1,P2,T3\n+,I2,T3,I2\nCCALL,@_f,#0\n", nullptr, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(codes[1], "LAB,L2");
  EXPECT_EQ(codes[codes.size() - 3], "I1(SINT) + I1(SINT),# 1");
  // Fifteen more blocks in the body make sixteen.
  std::string body = "*,P1,P2,T3\n";
  for (int k = 0; k < 15; ++k)
    body += "==,I2,#" + std::to_string(k) + ",T1\nTRUE,T1,,L" + std::to_string(100 + k) + "\n+,I2,T3,I2\nLAB,L" +
            std::to_string(100 + k) + "\n";
  codes = Loop(body, nullptr, &changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(codes[1], "LAB,L2");
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// The loop of f with the variables of kLoopVars and T5 int, T6 a pointer
// to int; the codes after the loop.
L Counted(const std::string& loop, const std::string& after, std::string* trace) {
  FlowUnit u(kLoopVars + "\tT5,6\n\tT6,38\n\tT7,6\n" + loop + after, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::MakeLoop(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  *trace = u.output();
  return u.codes();
}

// for (i = 0; i op K; i++) r[i] = 0;
std::string ClearLoop(const std::string& k, const std::string& op = "<") {
  return "=,I1,#0\n" + op + ",I1,#" + k + ",T1\nFALSE,T1,,L1\nLAB,L2\n=,T4,I1\n*,T4,#2,T5\n+,T5,I5,T6\n" +
         "=,*T6,#0\n+,I1,#1,I1\n" + op + ",I1,#" + k + ",T2\nTRUE,T2,,L2\nLAB,L1\n";
}

}  // namespace

TEST(QrgenInduction, ACountedStoreLoopStepsAPointerAndLosesItsCounter) {
  std::string trace;
  L codes = Counted(ClearLoop("10"), "=,A,I2\n", &trace);
  // The pointer starts at r and the bound is r + 20, both before the loop;
  // the store goes through the stepped pointer itself.
  EXPECT_EQ(codes, (L{"I1(SINT) = # 0", "L1 BGE I1(SINT),# 10", "T3(SINT N*) = I5(SINT N*)",
                      "T4(SINT N*) = T3(SINT N*)", "T2(SINT N*) + T4(SINT N*),# U20", "LAB,L2", "*T4(SINT N*) = # 0",
                      "T4(SINT N*) += # U2", "L2 BLT T4(SINT N*),T2(SINT N*)", "LAB,L1", "A = I2(SINT)"}));
  EXPECT_TRUE(Contains(trace, ";Loop-NorInd ")) << trace;
  EXPECT_TRUE(Contains(trace, ";Loop-Judge3 ")) << trace;
  // The index doubled as i + i (a member added to itself) steps the
  // pointer by 2 as well, and the bound is r + 20.
  std::string loop = ClearLoop("10");
  loop.replace(loop.find("*,T4,#2,T5"), 10, "+,T4,T4,T5");
  codes = Counted(loop, "=,A,I2\n", &trace);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "T4(SINT N*) += # U2"), codes.end()) << testing::PrintToString(codes);
  EXPECT_NE(std::find(codes.begin(), codes.end(), "T2(SINT N*) + T4(SINT N*),# U20"), codes.end())
      << testing::PrintToString(codes);
}

TEST(QrgenInduction, TheCounterStaysWhereItIsNeededOrMayWrap) {
  const struct {
    const char* what;
    std::string loop, after;
  } cases[] = {
      {"i read after the loop", ClearLoop("10"), "=,A,I1\n"},
      {"a 16-bit counter up to 32767", ClearLoop("32767", "<="), "=,A,I2\n"},
  };
  for (const auto& c : cases) {
    std::string trace;
    L codes = Counted(c.loop, c.after, &trace);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), "I1(SINT) += # 1") != codes.end())
        << c.what << "\n"
        << testing::PrintToString(codes);
    EXPECT_FALSE(Contains(trace, ";Loop-Judge")) << c.what;
  }
}

TEST(QrgenInduction, ADoWhileThatFailsOnTheFirstStepLosesItsTest) {
  std::string trace;
  L codes = Counted("=,I1,#0\nLAB,L2\n=,@_g,I1\n+,I1,#1,I1\n<,I1,#1,T2\nTRUE,T2,,L2\n", "=,A,I2\n", &trace);
  EXPECT_EQ(codes, (L{"I1(SINT) = # 0", "LAB,L2", "@_g(SINT) = I1(SINT)", "I1(SINT) += # 1", "A = I2(SINT)"}));
  EXPECT_TRUE(Contains(trace, ";Loop-Del2 ")) << trace;
  // With a bound of 2 the loop runs twice: the test stays.
  codes = Counted("=,I1,#0\nLAB,L2\n=,@_g,I1\n+,I1,#1,I1\n<,I1,#2,T2\nTRUE,T2,,L2\n", "=,A,I2\n", &trace);
  EXPECT_EQ(codes[4], "L2 BLT I1(SINT),# 2");
}

}  // namespace qrgen_test

namespace qrgen_test {

// if (a == 1 || x != 2) s += 5 in the loop: the two branches on values the
// loop never changes are decided once before it into a flag.
TEST(QrgenLoops, InvariantBranchChainsBecomeOneFlagTest) {
  const std::string chain =
      "\tT5,16\n\tT6,16\n==,P1,#1,T5\nTRUE,T5,,L3\n!=,I3,#2,T6\nTRUE,T6,,L4\nLAB,L3\n"
      "+,I2,#5,I2\nLAB,L4\n";
  std::string trace;
  L codes = Loop(chain, &trace);
  EXPECT_TRUE(Contains(trace, ";Loop-optBccConst ")) << trace;
  // Before the loop: the flag is 1, the branches, 0 where both fall
  // through or the first jumps; in the loop one test of the flag.
  auto at = [&](const std::string& text) { return std::find(codes.begin(), codes.end(), text) - codes.begin(); };
  std::ptrdiff_t header = at("LAB,L2");
  ASSERT_LT(header, static_cast<std::ptrdiff_t>(codes.size())) << testing::PrintToString(codes);
  std::ptrdiff_t one = -1, zero = -1, test = -1;
  for (std::size_t k = 0; k < codes.size(); ++k) {
    if (Contains(codes[k], " = # 1")) one = static_cast<std::ptrdiff_t>(k);
    if (Contains(codes[k], " = # 0")) zero = static_cast<std::ptrdiff_t>(k);
    if (Contains(codes[k], " BNE ") && Contains(codes[k], ",# 0")) test = static_cast<std::ptrdiff_t>(k);
  }
  EXPECT_TRUE(one >= 0 && one < zero && zero < header && header < test) << testing::PrintToString(codes);
  int inLoop = 0;
  for (std::size_t k = static_cast<std::size_t>(header); k < codes.size(); ++k)
    if (Contains(codes[k], "P1(SINT),# 1") || Contains(codes[k], "I3(SINT),# 2")) ++inLoop;
  EXPECT_EQ(inLoop, 0) << testing::PrintToString(codes);

  const struct {
    const char* what;
    std::string body;
    std::vector<std::string> options;
  } kept[] = {
      {"an operand the loop sets", "=,I3,I2\n" + chain, {}},
      {"one branch", "\tT5,16\n==,P1,#1,T5\nTRUE,T5,,L4\n+,I2,#5,I2\nLAB,L4\n", {}},
      {"code for size", chain, {"-XS"}},
  };
  for (const auto& c : kept) {
    Loop(c.body, &trace, nullptr, c.options);
    EXPECT_FALSE(Contains(trace, ";Loop-optBccConst ")) << c.what << "\n" << trace;
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// while (i < a) { s += a * b; i++; } laid out with its test at the bottom:
// the body runs on every pass that goes round again, so the product moves
// in front of the loop (not when optimising for size).
TEST(QrgenLoops, TheBodyBeforeABottomTestCountsAsAlwaysRun) {
  const std::string body = kLoopVars +
                           "=,I2,#0\n=,I1,#0\nJMP,L2\nLAB,L3\n*,P1,P2,T3\n+,I2,T3,I2\n+,I1,#1,I1\n"
                           "LAB,L2\n<,I1,P1,T1\nTRUE,T1,,L3\n=,A,I2\n";
  for (bool size : {false, true}) {
    std::vector<std::string> options = {"-zim"};
    if (size) options.push_back("-XS");
    FlowUnit u(body, options);
    ASSERT_EQ(u.status(), 0) << u.messages();
    ASSERT_EQ(u.guard([&] {
      qrgen::MakeBlock(u.gen(), false);
      qrgen::MakeLoop(u.gen());
    }),
              0)
        << u.messages();
    L codes = u.codes();
    auto product = std::find(codes.begin(), codes.end(), "T3(SINT) * P1(SINT),P2(SINT)");
    auto loop = std::find(codes.begin(), codes.end(), "LAB,L3");
    ASSERT_NE(product, codes.end()) << testing::PrintToString(codes);
    EXPECT_EQ(product < loop, !size) << size << "\n" << testing::PrintToString(codes);
  }
}

}  // namespace qrgen_test
