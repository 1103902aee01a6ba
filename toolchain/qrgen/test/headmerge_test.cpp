// Head and tail merging.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// x (I1), y (I2) and c (I3) int; g a static.
const std::string kMergeVars =
    "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"c\",6,1,1\n\t@_g,\"g\",6,4,2,3,0\n"
    "\t@_h,\"h\",64,4,1,3,0\n\tT1,16\n=,I3,P1\n";

L Merged(const std::string& body, std::string* trace = nullptr) {
  L codes = RunOnBlocks(kMergeVars + body + "=,A,I1\n", qrgen::HeadMerge, trace);
  return L(codes.begin() + 1, codes.end() - 1);
}

// if (c == 0) { then } else { other }
std::string MergeIfElse(const std::string& then, const std::string& other) {
  return "==,I3,#0,T1\nFALSE,T1,,L1\n" + then + "JMP,L2\nLAB,L1\n" + other + "LAB,L2\n";
}

}  // namespace

TEST(QrgenHeadMerge, TheSameFirstCodesOfBothArmsMoveBeforeTheBranch) {
  std::string trace;
  L codes = Merged(MergeIfElse("=,I1,#1\nCCALL,@_f,#0\n", "=,I1,#1\nCCALL,@_h,#0\n"), &trace);
  EXPECT_EQ(codes, (L{"I1(SINT) = # 1", "L1 BNE I3(SINT),# 0", " CCALL @_f(64) #0", "JMP,L2", "LAB,L1",
                      " CCALL @_h(64) #0", "LAB,L2"}));
  EXPECT_TRUE(Contains(trace, ";Head-Merge ")) << trace;
  const struct {
    const char* what;
    std::string body;
  } kept[] = {
      {"different first codes", MergeIfElse("=,I1,#1\nCCALL,@_f,#0\n", "=,I1,#2\nCCALL,@_h,#0\n")},
      {"the branch tests what the code sets", MergeIfElse("=,I3,#1\nCCALL,@_f,#0\n", "=,I3,#1\nCCALL,@_h,#0\n")},
      {"the same call first", MergeIfElse("CCALL,@_f,#0\n=,I1,#1\n", "CCALL,@_f,#0\n=,I1,#2\n")},
  };
  for (const auto& c : kept) {
    L out = Merged(c.body);
    EXPECT_EQ(out[0].find("BNE"), 3u) << c.what << "\n" << testing::PrintToString(out);
  }
  // A store through a pointer may change the static the branch tests: it
  // stays behind the branch.
  codes = Merged("\tI4,\"p\",38,1,1\n==,@_g,#0,T1\nFALSE,T1,,L1\n=,*I4,#1\nJMP,L2\nLAB,L1\n=,*I4,#1\nLAB,L2\n");
  EXPECT_EQ(codes[0].find("BNE"), 3u) << testing::PrintToString(codes);
  // Through a block that only branches on: every path from the first
  // branch still begins with x = 1.
  codes = Merged("==,I3,#1,T1\nTRUE,T1,,L1\n" + MergeIfElse("=,I1,#1\n", "=,I1,#1\n"), &trace);
  EXPECT_EQ(codes, (L{"I1(SINT) = # 1", "L1 BEQ I3(SINT),# 1", "L1 BNE I3(SINT),# 0", "JMP,L2", "LAB,L1", "LAB,L2"}));
  // A target also entered from after the join.
  codes = Merged(MergeIfElse("=,I1,#1\n", "=,I1,#1\n") + "==,I3,#5,T1\nTRUE,T1,,L1\n");
  EXPECT_EQ(codes[0].find("BNE"), 3u) << testing::PrintToString(codes);
}

TEST(QrgenHeadMerge, TheSameLastCodesBeforeOneLabelStayOnce) {
  std::string trace;
  L codes = Merged(MergeIfElse("=,I1,#1\n+,P1,P2,I2\n", "=,I1,#2\n+,P1,P2,I2\n") + "=,@_g,I2\n", &trace);
  EXPECT_EQ(codes, (L{"L1 BNE I3(SINT),# 0", "I1(SINT) = # 1", "JMP,L3", "LAB,L1", "I1(SINT) = # 2", "LAB,L3",
                      "I2(SINT) + P1(SINT),P2(SINT)", "LAB,L2", "@_g(SINT) = I2(SINT)"}));
  EXPECT_TRUE(Contains(trace, ";Tail-Merge ;   :   |I2(SINT) + P1(SINT),P2(SINT)")) << trace;
  // Different last codes stay.
  codes = Merged(MergeIfElse("+,P1,P2,I2\n", "-,P1,P2,I2\n") + "=,@_g,I2\n");
  EXPECT_EQ(codes[1], "I2(SINT) + P1(SINT),P2(SINT)") << testing::PrintToString(codes);
  EXPECT_EQ(codes[2], "JMP,L2") << testing::PrintToString(codes);
}

TEST(QrgenHeadMerge, TheSameLastCodesBeforeTwoReturnsStayOnce) {
  std::string trace;
  L codes = RunOnBlocks(kMergeVars +
                            "==,I3,#0,T1\nFALSE,T1,,L1\n=,@_g,#1\n=,A,I1\nEND,f\nLAB,L1\n=,@_g,#2\n"
                            "=,@_g,#1\n=,A,I1\n",
                        qrgen::HeadMerge, &trace);
  EXPECT_EQ(codes, (L{"I3(SINT) = P1(SINT)", "L1 BNE I3(SINT),# 0", "JMP,L2", "LAB,L1", "@_g(SINT) = # 2", "LAB,L2",
                      "@_g(SINT) = # 1", "A = I1(SINT)"}));
  EXPECT_TRUE(Contains(trace, ";Tail-Merge ;   :   |@_g(SINT) = # 1")) << trace;
}

// A label inside the dropped copy's run moves into the copy that stays:
// the jumps to it land there, and the run goes on before it.  Labels in
// the master copy's run are passed and stay where they are.
TEST(QrgenHeadMerge, ALabelInsideTheDroppedRunMovesIntoTheCopyThatStays) {
  // if (c == 7) goto L5; if (c == 0) { then } else { other } g = y;
  const std::string jumpIn = "==,I3,#7,T1\nTRUE,T1,,L5\n";
  const L inRun = {"L5 BEQ I3(SINT),# 7",
                   "L1 BNE I3(SINT),# 0",
                   "I1(SINT) = # 1",
                   "JMP,L6",
                   "LAB,L1",
                   "I1(SINT) = # 2",
                   "LAB,L6",
                   "@_g(SINT) = # 3",
                   "LAB,L5",
                   "I2(SINT) + P1(SINT),P2(SINT)",
                   "LAB,L2",
                   "@_g(SINT) = I2(SINT)"};
  const struct {
    const char* what;
    std::string then, other;
    L want;
  } cases[] = {
      {"a label in the dropped run", "=,I1,#1\n=,@_g,#3\nLAB,L5\n+,P1,P2,I2\n", "=,I1,#2\n=,@_g,#3\n+,P1,P2,I2\n",
       inRun},
      // It follows the run's last code: it moves behind the master's last
      // code, which goes on to the same place.
      {"a label after the run's last code",
       "=,I1,#1\n+,P1,P2,I2\nLAB,L5\n=,@_g,#3\n",
       "=,I1,#2\n+,P1,P2,I2\n=,@_g,#3\n",
       {"L5 BEQ I3(SINT),# 7", "L1 BNE I3(SINT),# 0", "I1(SINT) = # 1", "JMP,L6", "LAB,L1", "I1(SINT) = # 2", "LAB,L6",
        "I2(SINT) + P1(SINT),P2(SINT)", "LAB,L5", "@_g(SINT) = # 3", "LAB,L2", "@_g(SINT) = I2(SINT)"}},
      {"a label in the master run", "=,I1,#1\n=,@_g,#3\n+,P1,P2,I2\n", "=,I1,#2\n=,@_g,#3\nLAB,L5\n+,P1,P2,I2\n",
       inRun},
  };
  for (const auto& c : cases) {
    std::string trace;
    L codes = Merged(jumpIn + MergeIfElse(c.then, c.other) + "=,@_g,I2\n", &trace);
    EXPECT_EQ(codes, c.want) << c.what << "\n" << testing::PrintToString(codes);
    for (const char* merged : {"@_g(SINT) = # 3", "I2(SINT) + P1(SINT),P2(SINT)"})
      EXPECT_TRUE(Contains(trace, std::string(";Tail-Merge ;   :   |") + merged)) << c.what << "\n" << trace;
  }
}

// Copies that go on to one label share their last codes with a later
// copy, also when the copy that falls into the label differs.
TEST(QrgenHeadMerge, AnArmSharesItsLastCodesWithALaterArmThatHasThem) {
  std::string trace;
  // if (c == 0) { x = 1; y = a + b; } else if (c == 1) { x = 2; y = a + b; }
  // else y = a - b;
  L codes = Merged(
      "==,I3,#0,T1\nFALSE,T1,,L1\n=,I1,#1\n+,P1,P2,I2\nJMP,L2\nLAB,L1\n==,I3,#1,T1\nFALSE,T1,,L3\n"
      "=,I1,#2\n+,P1,P2,I2\nJMP,L2\nLAB,L3\n-,P1,P2,I2\nLAB,L2\n=,@_g,I2\n",
      &trace);
  EXPECT_EQ(codes, (L{"L1 BNE I3(SINT),# 0", "I1(SINT) = # 1", "JMP,L4", "LAB,L1", "L3 BNE I3(SINT),# 1",
                      "I1(SINT) = # 2", "LAB,L4", "I2(SINT) + P1(SINT),P2(SINT)", "JMP,L2", "LAB,L3",
                      "I2(SINT) - P1(SINT),P2(SINT)", "LAB,L2", "@_g(SINT) = I2(SINT)"}))
      << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";Tail-Merge ;   :   |I2(SINT) + P1(SINT),P2(SINT)")) << trace;
}

// Calls at the end of arms stay once, with the codes after them; their
// arguments are pushed in each arm, which then jumps to the call.  Calls
// to other routines or with other argument bytes stay in their arms.
TEST(QrgenHeadMerge, TheSameLastCallsStayOnce) {
  std::string trace;
  L codes = Merged(MergeIfElse("=,I1,#1\nCCALL,@_f,#0\n", "=,I1,#2\nCCALL,@_f,#0\n") + "=,@_g,I2\n", &trace);
  EXPECT_EQ(codes, (L{"L1 BNE I3(SINT),# 0", "I1(SINT) = # 1", "JMP,L3", "LAB,L1", "I1(SINT) = # 2", "LAB,L3",
                      " CCALL @_f(64) #0", "LAB,L2", "@_g(SINT) = I2(SINT)"}))
      << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";Tail-Merge ;   :   | CCALL @_f(64) #0")) << trace;
  codes = Merged(MergeIfElse("=,I1,#1\nCARG,I1\nCCALL,@_f,#2\n", "=,I1,#2\nCARG,I1\nCCALL,@_f,#2\n") + "=,@_g,I2\n");
  EXPECT_EQ(codes, (L{"L1 BNE I3(SINT),# 0", "I1(SINT) = # 1", "CARG I1(SINT) #2", "JMP,L3", "LAB,L1", "I1(SINT) = # 2",
                      "CARG I1(SINT) #2", "LAB,L3", " CCALL @_f(64) #2", "LAB,L2", "@_g(SINT) = I2(SINT)"}))
      << testing::PrintToString(codes);
  const struct {
    const char* what;
    std::string body;
  } kept[] = {
      {"other routines", MergeIfElse("=,I1,#1\nCCALL,@_f,#0\n", "=,I1,#2\nCCALL,@_h,#0\n")},
      {"other argument bytes", MergeIfElse("CARG,I1\nCCALL,@_f,#2\n", "CARG,I1\nCARG,I1\nCCALL,@_f,#4\n")},
  };
  for (const auto& c : kept) {
    L out = Merged(c.body + "=,@_g,I2\n");
    EXPECT_EQ(std::count(out.begin(), out.end(), "JMP,L2"), 1) << c.what << "\n" << testing::PrintToString(out);
  }
}

}  // namespace qrgen_test
