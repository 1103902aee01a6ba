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
  EXPECT_EQ(codes, (L{"I5(SINT) = P1(SINT)", "T1(SINT) + I3(SINT),I4(SINT)", "L1 BLT I5(SINT),# 0",
                      "I1(SINT) = T1(SINT)", "JMP,L2", "LAB,L1", "I2(SINT) = T1(SINT)", "LAB,L2"}));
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
            (L{"I5(SINT) = P1(SINT)", "T1(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = T1(SINT)", "L1 BLT I5(SINT),# 0",
               "I1(SINT) = # 1", "JMP,L2", "LAB,L1", "I2(SINT) = # 2", "LAB,L2", "I2(SINT) = T1(SINT)"}));
  // An arm that sets an operand kills the value on its path.
  codes = Global(IfElse("=,I3,#1\n", "=,I2,#2\n", "+,I3,I4,I1\n") + "+,I3,I4,I2\n");
  EXPECT_EQ(codes.back(), "I2(SINT) + I3(SINT),I4(SINT)");
  // Both arms compute it after an operand changes: available at the join
  // from each of them.
  codes = Global(IfElse("=,I3,#1\n+,I3,I4,I1\n", "=,I3,#2\n+,I3,I4,I1\n") + "+,I3,I4,I2\n");
  EXPECT_EQ(codes.back(), "I2(SINT) = T1(SINT)");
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

// One arm reaches its sum only through a block that jumps straight on:
// every path from the branch still computes it, so it is computed once
// before the branch.  A block on the way that branches again leaves a path
// that never computes it, and a quotient must not move onto that path.
TEST(QrgenAvailGlobal, ValuesReachedThroughStraightBlocksAreHoisted) {
  std::string trace;
  L codes = Global(IfElse("=,I2,#1\nJMP,L3\nLAB,L3\n+,I3,I4,I1\n", "+,I4,I3,I2\n"), &trace);
  EXPECT_TRUE(Contains(trace, ";Av-HeadMerge-1 ")) << trace;
  EXPECT_EQ(codes[1], "T1(SINT) + I3(SINT),I4(SINT)") << testing::PrintToString(codes);
  EXPECT_EQ(codes[2], "L1 BLT I5(SINT),# 0") << testing::PrintToString(codes);

  codes = Global(IfElse("=,I2,#1\n<,I4,#0,T1\nTRUE,T1,,L2\n/,I3,I4,I1\n", "/,I3,I4,I2\n"), &trace);
  int quotients = 0;
  for (const std::string& l : codes)
    if (Contains(l, " / ")) ++quotients;
  EXPECT_EQ(quotients, 2) << testing::PrintToString(codes);
  EXPECT_EQ(codes[1], "L1 BLT I5(SINT),# 0") << testing::PrintToString(codes);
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
