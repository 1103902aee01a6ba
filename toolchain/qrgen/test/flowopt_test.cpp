// The flow optimiser driver: which passes run by level and function size.
#include "fixture.h"

namespace qrgen_test {

namespace {

// f(a, b): x = 3; if (x == 3) goto L1 (a constant jump), fillers of two
// blocks each, and return f(a - 1, b) (a tail call).
std::string Unit(int fillers) {
  std::string t = kHead +
                  "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,2\n\t,\"a\",6,1\n\t,\"b\",6,1\n"
                  "\t@_f,\"f\",64,4,1,3,0\n\t@_g,\"g\",6,4,2,3,0\n\tI1,\"x\",6,1,1\n\tT1,6\n\tT2,6\n\tT3,6\n"
                  "=,I1,#3\n==,I1,#3,T1\nTRUE,T1,,L1\n=,@_g,#1\nLAB,L1\n=,@_g,I1\n";
  for (int i = 0; i < fillers; ++i) {
    std::string l = "L" + std::to_string(100 + i);
    t += "==,P1,#" + std::to_string(i) + ",T1\nTRUE,T1,," + l + "\n=,@_g,#" + std::to_string(i) + "\nLAB," + l + "\n";
  }
  t += "LINE,7,1\n-,P1,#1,T2\nCARG,P2\nCARG,T2\nCCALL,@_f,#4,T3\n=,A,T3\nEND,f\n},1\n";
  return t;
}

}  // namespace

class QrgenFlowOpt : public QrgenTest {};

TEST_F(QrgenFlowOpt, PassesByFunctionSize) {
  const std::string warning = "C:\\src\\prog.c 7: qrgen-Warning-634: Too large function 'f', optimize not performed\n";
  const struct {
    int fillers;
    std::vector<std::string> options;
    bool warned, constantJump, tailCall;
  } cases[] = {
      {2, {"-O3", "-w2"}, false, true, true},
      // 500 to 999 blocks: the local phase only (its copy propagation
      // decides the branch).
      {300, {"-O3", "-w2"}, true, true, true},
      {300, {"-O3"}, false, true, true},
      // 1000 blocks or more: no flow optimisation at all.
      {550, {"-O3", "-w2"}, true, false, false},
      // -O1 has no global phase and no tail calls.
      {2, {"-O1"}, false, true, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.push_back("-zio");
    Result r = run(args, Unit(c.fillers));
    std::string what = std::to_string(c.fillers) + " " + c.options[0];
    ASSERT_EQ(r.status, 0) << what << r.err;
    EXPECT_EQ(r.err, c.warned ? warning : "") << what;
    // The constant branch is decided by the jump clean-up or, earlier, by
    // copy propagation.
    EXPECT_EQ(Contains(r.out, ";Constant Jump ") || Contains(r.out, ";Copy-ConstJMP "), c.constantJump) << what;
    EXPECT_EQ(Contains(r.out, ";Tail-Recusion "), c.tailCall) << what;
  }
}

TEST_F(QrgenFlowOpt, FunctionOfThousandsOfBlocksIsStillCompiled) {
  Result r = run({"-O0"}, Unit(4200));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(QrgenFlowOpt, TraceModeTwoStopsBeforeAllocation) {
  Result dump = run({"-zio"}, Unit(2));
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_FALSE(Contains(dump.out, "; make temp count = "));
  EXPECT_TRUE(Contains(dump.out, ";<intermediate-code output>\r\n"));
  Result traced = run({"-zim"}, Unit(2));
  ASSERT_EQ(traced.status, 0) << traced.err;
  EXPECT_TRUE(Contains(traced.out, "; make temp count = 0\r\n"));
}

}  // namespace qrgen_test
