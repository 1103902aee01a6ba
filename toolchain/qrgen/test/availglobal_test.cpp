// Available expressions across blocks.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos a (I1), b (I2), x (I3) and y (I4) of int, x and y from the
// parameters; c (I5) int.
const std::string kGlobalAutos =
    "\tI1,\"a\",6,1,1\n\tI2,\"b\",6,1,1\n\tI3,\"x\",6,1,1\n\tI4,\"y\",6,1,1\n"
    "\tI5,\"c\",6,1,1\n\tT1,6\n=,I3,P1\n=,I4,P2\n";

L Global(const std::string& body, std::string* trace = nullptr) {
  L codes = RunOnBlocks(kGlobalAutos + body + "+,I1,I2,A\n", qrgen::AvailOptGlobal, trace);
  return L(codes.begin() + 2, codes.end() - 1);
}

// if (c < 0) a = <first>; else b = <second>.
std::string IfElse(const std::string& first, const std::string& second, const std::string& before = "") {
  return "=,I5,P1\n" + before + "<,I5,#0,T1\nTRUE,T1,,L1\n" + first + "JMP,L2\nLAB,L1\n" + second + "LAB,L2\n";
}

}  // namespace

TEST(QrgenAvailGlobal, BothArmsOfABranchComputeTheValueOnceBeforeIt) {
  std::string trace;
  L codes = Global(IfElse("+,I3,I4,I1\n", "+,I4,I3,I2\n"), &trace);
  EXPECT_EQ(codes, (L{"I5(SINT) = P1(SINT)", "T0(SINT) + I3(SINT),I4(SINT)", "L1 BLT I5(SINT),# 0",
                      "I1(SINT) = T0(SINT)", "JMP,L2", "LAB,L1", "I2(SINT) = T0(SINT)", "LAB,L2"}));
  EXPECT_TRUE(Contains(trace, ";Av-HeadMerge-2 ")) << trace;
  const struct {
    const char* what;
    std::string body;
  } kept[] = {
      {"an operand set first in one arm", IfElse("+,I3,I4,I1\n", "=,I3,#1\n+,I3,I4,I2\n")},
      {"only one arm computes it", IfElse("+,I3,I4,I1\n", "-,I3,I4,I2\n")},
      {"a difference the other way round", IfElse("-,I3,I4,I1\n", "-,I4,I3,I2\n")},
  };
  for (const auto& c : kept) {
    L out = Global(c.body);
    // Each arm still computes its own value.
    int computed = 0;
    for (const std::string& line : out)
      if (Contains(line, "I3(SINT),I4(SINT)") || Contains(line, "I4(SINT),I3(SINT)")) ++computed;
    EXPECT_EQ(computed, 2) << c.what << "\n" << testing::PrintToString(out);
  }
}

TEST(QrgenAvailGlobal, AValueAvailableOnEveryPathIsReused) {
  // Computed before the branch and again after the join.
  L codes = Global(IfElse("=,I1,#1\n", "=,I2,#2\n", "+,I3,I4,I1\n") + "+,I3,I4,I2\n");
  EXPECT_EQ(codes,
            (L{"I5(SINT) = P1(SINT)", "T0(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = T0(SINT)", "L1 BLT I5(SINT),# 0",
               "I1(SINT) = # 1", "JMP,L2", "LAB,L1", "I2(SINT) = # 2", "LAB,L2", "I2(SINT) = T0(SINT)"}));
  // An arm that sets an operand kills the value on its path.
  codes = Global(IfElse("=,I3,#1\n", "=,I2,#2\n", "+,I3,I4,I1\n") + "+,I3,I4,I2\n");
  EXPECT_EQ(codes.back(), "I2(SINT) + I3(SINT),I4(SINT)");
  // Both arms compute it after an operand changes: each path brings the
  // value of another computation, none is available on both, and the join
  // computes it again.
  codes = Global(IfElse("=,I3,#1\n+,I3,I4,I1\n", "=,I3,#2\n+,I3,I4,I1\n") + "+,I3,I4,I2\n");
  EXPECT_EQ(codes.back(), "I2(SINT) + I3(SINT),I4(SINT)");
}

TEST(QrgenAvailGlobal, ADivisionOnOnlyOnePathIsNeverHoisted) {
  // The quotient is computed in one arm only: the other path must not
  // divide (the divisor may be zero there).
  L codes = Global(IfElse("/,I3,I4,I1\n", "=,I2,#0\n") + "/,I3,I4,I2\n");
  EXPECT_EQ(codes[1], "L1 BLT I5(SINT),# 0");
  EXPECT_EQ(codes.back(), "I2(SINT) / I3(SINT),I4(SINT)");
}

}  // namespace qrgen_test

namespace qrgen_test {

// One arm reaches its sum only through a block that jumps straight on,
// from operands the branching block does not set (the parameters): every
// path from the branch passes a member with nothing changing the operands,
// so the sum is computed once at the end of the branching block (head merge
// 1).  With the operands set in the branching block it is no predecessor
// that keeps the value, and the arms' first blocks do not share the branch
// as their merge block: nothing moves.  A quotient in an arm behind a
// second branch still meets its twin in the branching block above (head
// merge 2): both arms divide on every path through them, and a division by
// zero on this target only sets the overflow flag.
TEST(QrgenAvailGlobal, ValuesReachedThroughStraightBlocksAreHoisted) {
  const std::string autos = "\tI1,\"a\",6,1,1\n\tI2,\"b\",6,1,1\n\tI5,\"c\",6,1,1\n\tT1,6\n";
  // With dense variable numbers (as the jump clean-up leaves them): the
  // parameters have bits of their own in the blocks' sets.
  auto global = [&](const std::string& body, std::string* trace) {
    L codes = RunOnBlocks(
        autos + body + "+,I1,I2,A\n",
        [](qrgen::Gen& g) {
          qrgen::SetVarNumber(g, 1);
          qrgen::MakeBlock(g, false);
          qrgen::AvailOptGlobal(g);
        },
        trace);
    return L(codes.begin(), codes.end() - 1);
  };
  auto ifElse = [](const std::string& first, const std::string& second) {
    return "=,I5,P1\n<,I5,#0,T1\nTRUE,T1,,L1\n" + first + "JMP,L2\nLAB,L1\n" + second + "LAB,L2\n";
  };
  std::string trace;
  L codes = global(ifElse("=,I2,#1\nJMP,L3\nLAB,L3\n+,P1,P2,I1\n", "+,P2,P1,I2\n"), &trace);
  EXPECT_TRUE(Contains(trace, ";Av-HeadMerge-1 ")) << trace;
  EXPECT_EQ(codes[1], "T0(SINT) + P1(SINT),P2(SINT)") << testing::PrintToString(codes);
  EXPECT_EQ(codes[2], "L1 BLT I2(SINT),# 0") << testing::PrintToString(codes);

  codes = Global(IfElse("=,I2,#1\nJMP,L3\nLAB,L3\n+,I3,I4,I1\n", "+,I4,I3,I2\n"), &trace);
  EXPECT_FALSE(Contains(trace, ";Av-HeadMerge")) << trace;

  codes = Global(IfElse("=,I2,#1\n<,I4,#0,T1\nTRUE,T1,,L2\n/,I3,I4,I1\n", "/,I3,I4,I2\n"), &trace);
  EXPECT_TRUE(Contains(trace, ";Av-HeadMerge-2 ")) << trace;
  int quotients = 0;
  for (const std::string& l : codes)
    if (Contains(l, " / ")) ++quotients;
  EXPECT_EQ(quotients, 1) << testing::PrintToString(codes);
  EXPECT_EQ(codes[1], "T0(SINT) / I3(SINT),I4(SINT)") << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

// The counter of rewrites that take a value from another block: the flow
// optimiser clears it per function.
TEST(QrgenAvailGlobal, RewritesFromOtherBlocksAreCounted) {
  FlowUnit u(kGlobalAutos + IfElse("=,I1,#1\n", "=,I2,#2\n", "+,I3,I4,I1\n") + "+,I3,I4,I2\n+,I1,I2,A\n", {"-zim"});
  ASSERT_EQ(u.status(), 0) << u.messages();
  u.flow().availRewrites = 0;
  ASSERT_EQ(u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::AvailOptGlobal(u.gen());
  }),
            0)
      << u.messages();
  // The first computation fills the utemp, the one after the join reads it.
  EXPECT_EQ(u.flow().availRewrites, 2);
}

}  // namespace qrgen_test
