// Tail merging of runs that compute alike from differing variables.
#include <algorithm>

#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// x (I1), c (I3) int, p (I4) and q (I5) point to int; g a static.
const std::string kTailVars =
    "\tI1,\"x\",6,1,1\n\tI3,\"c\",6,1,1\n\tI4,\"p\",38,1,1\n\tI5,\"q\",38,1,1\n"
    "\t@_g,\"g\",6,4,2,3,0\n\tT1,16\n\tT2,6\n\tT3,6\n\tT4,6\n\tT5,6\n=,I3,P1\n";

// if (c == 0) { then } else { other } g = x;
L TailMerged(const std::string& then, const std::string& other, std::string* trace = nullptr) {
  L codes = RunOnBlocks(
      kTailVars + "==,I3,#0,T1\nFALSE,T1,,L1\n" + then + "JMP,L2\nLAB,L1\n" + other + "LAB,L2\n=,@_g,I1\n=,A,I1\n",
      qrgen::HeadMerge, trace);
  return L(codes.begin() + 1, codes.end() - 1);
}

}  // namespace

TEST(QrgenTailMergeOperands, ARunThatDiffersInOneVariableStaysOnceAndReadsAUtemp) {
  std::string trace;
  // x = a * 3 + c on one arm, x = b * 3 + c on the other.
  L codes = TailMerged("*,P1,#3,T2\n+,T2,I3,I1\n", "*,P2,#3,T3\n+,T3,I3,I1\n", &trace);
  // (The utemp is numbered T1 among the temporaries once the pass ends.)
  EXPECT_EQ(codes,
            (L{"L1 BNE I3(SINT),# 0", "T1(SINT) = P1(SINT)", "JMP,L3", "LAB,L1", "T1(SINT) = P2(SINT)", "LAB,L3",
               "T0(SINT)(Def) * T1(SINT),# 3", "I1(SINT) + T0(SINT)(Def),I3(SINT)", "LAB,L2", "@_g(SINT) = I1(SINT)"}))
      << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";Tail-Merge ;   :   |T2(SINT)(Def) * P1(SINT),# 3")) << trace;
  // Read through differing pointers: the pointer is passed, the read stays
  // where it was.
  codes = TailMerged("+,*I4,#1,T2\n*,T2,I3,I1\n", "+,*I5,#1,T3\n*,T3,I3,I1\n");
  EXPECT_EQ(codes, (L{"L1 BNE I3(SINT),# 0", "T1(SINT N*) = I4(SINT N*)", "JMP,L3", "LAB,L1",
                      "T1(SINT N*) = I5(SINT N*)", "LAB,L3", "T0(SINT)(Def) + *T1(SINT N*),# 1",
                      "I1(SINT) * T0(SINT)(Def),I3(SINT)", "LAB,L2", "@_g(SINT) = I1(SINT)"}))
      << testing::PrintToString(codes);
}

TEST(QrgenTailMergeOperands, RunsThatDifferTooMuchStayApart) {
  const struct {
    const char* what;
    std::string then, other;
  } cases[] = {
      {"one code, one difference", "+,P1,I3,I1\n", "+,P2,I3,I1\n"},
      {"two codes, two differences", "*,P1,I3,T2\n+,T2,P1,I1\n", "*,P2,I3,T3\n+,T3,P2,I1\n"},
      {"a constant that differs", "*,P1,#3,T2\n+,T2,I3,I1\n", "*,P1,#5,T3\n+,T3,I3,I1\n"},
      {"variables of different types", "*,P1,#3,T2\n+,T2,I3,I1\n", "*,I4,#3,T3\n+,T3,I3,I1\n"},
      {"different operators", "*,P1,#3,T2\n+,T2,I3,I1\n", "-,P2,#3,T3\n+,T3,I3,I1\n"},
      {"different results", "*,P1,#3,T2\n+,T2,I3,I1\n", "*,P2,#3,T3\n+,T3,I3,I3\n"},
      // p = &x on one arm, p = &c on the other: a copy of the value is no
      // stand-in for the variable whose address is taken.
      {"addresses of differing variables", "ADDR,I1,,T2\n=,I4,T2\n", "ADDR,I3,,T3\n=,I4,T3\n"},
  };
  for (const auto& c : cases) {
    std::string trace;
    L codes = TailMerged(c.then, c.other, &trace);
    EXPECT_FALSE(Contains(trace, ";Tail-Merge ")) << c.what << "\n" << testing::PrintToString(codes);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "JMP,L2"), 1) << c.what << "\n" << testing::PrintToString(codes);
  }
}

// The master copy's own label stays in front of the utemp copies: a jump
// from elsewhere to it sets them too.
TEST(QrgenTailMergeOperands, AnotherJumpToTheMastersLabelSetsTheUtempToo) {
  L codes = RunOnBlocks(kTailVars +
                            "==,I3,#0,T1\nFALSE,T1,,L1\n==,I3,#5,T4\nTRUE,T4,,L1\n*,P1,#3,T2\n+,T2,I3,I1\n"
                            "JMP,L2\nLAB,L1\n*,P2,#3,T3\n+,T3,I3,I1\nLAB,L2\n=,A,I1\n",
                        qrgen::HeadMerge);
  L want = {"L1 BNE I3(SINT),# 0",
            "L1 BEQ I3(SINT),# 5",
            "T1(SINT) = P1(SINT)",
            "JMP,L3",
            "LAB,L1",
            "T1(SINT) = P2(SINT)",
            "LAB,L3",
            "T0(SINT)(Def) * T1(SINT),# 3",
            "I1(SINT) + T0(SINT)(Def),I3(SINT)",
            "LAB,L2"};
  EXPECT_EQ(L(codes.begin() + 1, codes.end() - 1), want) << testing::PrintToString(codes);
}

}  // namespace qrgen_test

namespace qrgen_test {

class QrgenTailMergeUnit : public QrgenTest {};

// testdata/tailmerge.c at -O2: the arms that differ in a variable share one
// copy; the unit assembles cleanly.
TEST_F(QrgenTailMergeUnit, ArmsDifferingInAVariableShareOneCopy) {
  write("unit.ir", GenData("tailmerge.ir"));
  Result r = run({"-O2", "-zim", "unit.ir", "unit.asm"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string listing = read("unit.asm");
  EXPECT_EQ(Count(listing, ";Tail-Merge "), 6) << listing;
  // One product in tm and in tp; tk's arms, whose constants differ, keep
  // theirs.
  EXPECT_EQ(Count(listing, "\tmuls\t"), 4) << listing;
  ExpectGoldenAssembles({"-O2"}, "asm_tailmerge_o2.asm");
}

}  // namespace qrgen_test
