// Jump optimisation, set-on-condition, constant jumps, compare chains and
// tail recursion.
#include <algorithm>

#include "flow_fixture.h"

namespace qrgen_test {

namespace {

const std::string kGlobal = "\t@_g,\"g\",6,4,2,3,0\n";

// Reads the body and runs the jump clean-up the driver starts with, then
// the label pass of the given mode (-1 none).
FlowUnit* Jumped(const std::string& body, std::vector<std::string> options, int mode = -1) {
  auto* u = new FlowUnit(kGlobal + body, options);
  EXPECT_EQ(u->status(), 0) << u->messages();
  int status = u->guard([&] {
    qrgen::PreOptBranch(u->gen());
    if (mode >= 0) qrgen::LabelPass(u->gen(), mode);
  });
  EXPECT_EQ(status, 0) << u->messages();
  return u;
}

// A switch-like chain: T1 = a; goto L20; L<i>: A = i; return; ...
// L20: if (T1 == i) goto L<i> ...; goto L21; L21: A = 0.
// The chain's i-th test compares with values[i - 1] (fewer than 20 tests).
std::string Chain(const std::vector<int>& values) {
  const int n = static_cast<int>(values.size());
  std::string s = "\tT1,6\n\tT2,6\n=,T1,P1\nJMP,L20\n";
  for (int i = 1; i <= n; ++i) s += "LAB,L" + std::to_string(i) + "\n=,A,#" + std::to_string(i) + "\nEND,f\n";
  s += "LAB,L20\n";
  for (int i = 1; i <= n; ++i)
    s += "==,T1,#" + std::to_string(values[i - 1]) + ",T2\nTRUE,T2,,L" + std::to_string(i) + "\n";
  s += "JMP,L21\nLAB,L21\n=,A,#0\n";
  return s;
}

std::string Chain(int n) {
  std::vector<int> values;
  for (int i = 1; i <= n; ++i) values.push_back(i);
  return Chain(values);
}

}  // namespace

TEST(QrgenJumps, BranchesOverJumpsAndJumpsToJumps) {
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      // if (a < b) goto L1; goto L2; L1: ... becomes one inverted branch.
      {"\tT1,6\n<,P1,P2,T1\nTRUE,T1,,L1\nJMP,L2\nLAB,L1\n=,@_g,#1\nLAB,L2\n=,A,P1\n",
       {"L2 BGE P1(SINT),P2(SINT)", "@_g(SINT) = # 1", "LAB,L2", "A = P1(SINT)"}},
      // A branch to a label holding only a jump goes to the jump's target.
      {"\tT1,6\n<,P1,P2,T1\nTRUE,T1,,L1\n=,@_g,#1\nJMP,L3\nLAB,L1\nJMP,L2\nLAB,L3\n=,@_g,#2\nLAB,L2\n=,A,P1\n",
       {"L2 BLT P1(SINT),P2(SINT)", "@_g(SINT) = # 1", "@_g(SINT) = # 2", "LAB,L2", "A = P1(SINT)"}},
      // A jump to a return is the return.
      {"\tT1,6\n<,P1,P2,T1\nTRUE,T1,,L1\n=,A,P2\nJMP,L2\nLAB,L1\n=,A,P1\nLAB,L2\nEND,f\nLAB,L3\n=,@_g,#1\n",
       {"L1 BLT P1(SINT),P2(SINT)", "A = P2(SINT)", "END", "LAB,L1", "A = P1(SINT)"}},
      // Unsigned compares with 0.
      {"\tI1,\"u\",7,1,1\n\tT1,6\n=,I1,P1\n<,I1,#0,T1\nTRUE,T1,,L1\n=,@_g,#1\nLAB,L1\n",
       {"I0(UINT) CONV P1(SINT)", "@_g(SINT) = # 1"}},
      {"\tI1,\"u\",7,1,1\n\tT1,6\n=,I1,P1\n>,I1,#0,T1\nTRUE,T1,,L1\n=,@_g,#1\nLAB,L1\n",
       {"I0(UINT) CONV P1(SINT)", "L1 BNE I0(UINT),# U0", "@_g(SINT) = # 1", "LAB,L1"}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<FlowUnit> u(Jumped(c.body, {}));
    EXPECT_EQ(u->codes(), c.codes) << c.body;
  }
}

TEST(QrgenJumps, CompareAndAssignBecomesSetOnCondition) {
  const std::string body =
      "\tI1,\"x\",6,1,1\n\tT1,6\n<,P1,P2,T1\nTRUE,T1,,L1\n=,I1,#0\nJMP,L2\nLAB,L1\n=,I1,#1\nLAB,L2\n=,A,I1\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O1", "-zim"}));
  EXPECT_EQ(u->codes(), (L{"I0(SINT) < P1(SINT),P2(SINT)", "A = I0(SINT)"}));
  EXPECT_TRUE(Contains(u->output(), ";SCC ;   :   |L1 BLT P1(SINT),P2(SINT)\r\n")) << u->output();
  // Without optimisation the branches stay.
  std::unique_ptr<FlowUnit> plain(Jumped(body, {}));
  EXPECT_EQ(plain->codes().size(), 7u);
}

TEST(QrgenJumps, AssignedConstantDecidesTheBranch) {
  const std::string body = "\tI1,\"x\",6,1,1\n\tT1,6\n=,I1,#3\n==,I1,#3,T1\nTRUE,T1,,L1\n=,@_g,#1\nLAB,L1\n=,A,I1\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O2", "-zim"}, 2));
  EXPECT_EQ(u->codes(), (L{"I0(SINT) = # 3", "A = I0(SINT)"}));
  EXPECT_TRUE(Contains(u->output(), ";Constant Jump ")) << u->output();
  // The same code at -O0 keeps its test.
  std::unique_ptr<FlowUnit> plain(Jumped(body, {}, 2));
  EXPECT_EQ(plain->codes().size(), 5u);
}

TEST(QrgenJumps, ConstantJumpsRoundALoopEnd) {
  // Both tests hold while x is 3: each jumps to the other.
  const std::string body =
      "\tI1,\"x\",6,1,1\n\tT1,6\n\tT2,6\n=,I1,#3\nLAB,L1\n==,I1,#3,T1\nTRUE,T1,,L2\n=,@_g,#1\n"
      "LAB,L2\n==,I1,#3,T2\nTRUE,T2,,L1\n=,A,I1\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O2"}, 2));
  EXPECT_FALSE(u->codes().empty());
}

TEST(QrgenJumps, CompareChainsReachedByAJump) {
  std::unique_ptr<FlowUnit> eight(Jumped(Chain(8), {}));
  L codes = eight->codes();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes[0], "T0(SINT) = P1(SINT)");
  EXPECT_EQ(codes[1], "T0(SINT) Switch L1 L2 L3 L4 L5 L6 L7 L8");
  qrgen::Code* sw = eight->gen().codeHead;
  while (sw && qrgen::OpNum(sw->op) != qrgen::kSwitch) sw = sw->next;
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->caseCount, 8);
  ASSERT_NE(sw->ranges, nullptr);
  EXPECT_EQ(sw->ranges->count, 8);
  EXPECT_EQ(sw->ranges->bound, 1);
  EXPECT_EQ(sw->ranges->cases[7].label, 8);
  // Five tests only move to the jump site.
  std::unique_ptr<FlowUnit> five(Jumped(Chain(5), {}));
  codes = five->codes();
  ASSERT_GE(codes.size(), 7u);
  EXPECT_EQ(codes[1], "L1 BEQ T0(SINT),# 1");
  EXPECT_EQ(codes[5], "L5 BEQ T0(SINT),# 5");
}

TEST(QrgenJumps, EveryDenseRangeOfAChainIsACaseList) {
  // 1..6 and 101..107 are two ranges; 50 belongs to none and stays a test
  // in front of the switch.  The chain holds the highest range first.
  std::unique_ptr<FlowUnit> u(Jumped(Chain({1, 2, 3, 4, 5, 6, 50, 101, 102, 103, 104, 105, 106, 107}), {}));
  qrgen::Code* sw = u->gen().codeHead;
  while (sw && qrgen::OpNum(sw->op) != qrgen::kSwitch) sw = sw->next;
  ASSERT_NE(sw, nullptr);
  EXPECT_EQ(sw->caseCount, 13);
  const qrgen::SwitchRange* high = sw->ranges;
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->bound, 101);
  EXPECT_EQ(high->count, 7);
  EXPECT_EQ(high->cases[0].label, 8);
  const qrgen::SwitchRange* low = high->next;
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(low->bound, 1);
  EXPECT_EQ(low->count, 6);
  EXPECT_EQ(low->cases[5].label, 6);
  EXPECT_EQ(low->next, nullptr);
  EXPECT_EQ(u->codes()[1], "L7 BEQ T0(SINT),# 50");
}

TEST(QrgenJumps, SelfCallAtTheEndLoops) {
  const std::string body =
      "\tT1,6\n\tT2,6\n\tT3,6\n<=,P1,#0,T2\nFALSE,T2,,L1\n=,A,P2\nEND,f\nLAB,L1\n-,P1,#1,T1\nCARG,P2\nCARG,T1\n"
      "CCALL,@_f,#4,T3\n=,A,T3\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O2", "-zim"}, 0));
  L codes = u->codes();
  EXPECT_TRUE(Contains(u->output(), ";Tail-Recusion ")) << u->output();
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes[0], "LAB,L" + std::to_string(u->gen().lastLabel));
  EXPECT_EQ(codes.back(), "JMP,L" + std::to_string(u->gen().lastLabel));
  for (const std::string& c : codes) EXPECT_EQ(c.find("CCALL"), std::string::npos) << c;
  // Both parameters are assigned after every argument value is made.
  int assigns = 0;
  for (const std::string& c : codes)
    if (c.rfind("P1(SINT) = ", 0) == 0 || c.rfind("P2(SINT) = ", 0) == 0) ++assigns;
  EXPECT_EQ(assigns, 2);
}

TEST(QrgenJumps, LoopEntryJumpBecomesTheInvertedTest) {
  const std::string body = "\tT1,6\nJMP,L2\nLAB,L1\n+=,@_g,#1\nLAB,L2\n<,@_g,P1,T1\nTRUE,T1,,L1\n=,A,@_g\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O2", "-zim"}, 2));
  EXPECT_EQ(u->codes(), (L{"L2 BGE @_g(SINT),P1(SINT)", "LAB,L1", "@_g(SINT) += # 1", "L1 BLT @_g(SINT),P1(SINT)",
                           "LAB,L2", "A = @_g(SINT)"}));
  EXPECT_TRUE(Contains(u->output(), "; optCrossCbra JMP->CBRA ;   :   |JMP,L2\r\n")) << u->output();
}

TEST(QrgenJumps, BlockReachedOnlyByAJumpMovesToIt) {
  std::unique_ptr<FlowUnit> u(Jumped("JMP,L2\nLAB,L1\n=,A,P1\nEND,f\nLAB,L2\n=,@_g,#1\nJMP,L1\n", {"-zim"}));
  EXPECT_EQ(u->codes(), (L{"@_g(SINT) = # 1", "A = P1(SINT)"}));
  EXPECT_TRUE(Contains(u->output(), ";Block-Mov ;   :   |JMP,L2\r\n")) << u->output();
}

TEST(QrgenJumps, TestBeforeAJumpBackIsReachedInsteadOfRepeatedWhenSmall) {
  const std::string body =
      "\tT1,6\n\tT2,6\n<,P1,P2,T1\nTRUE,T1,,L2\nLAB,L1\n+=,@_g,#1\n>=,P1,P2,T2\nTRUE,T2,,L1\nLAB,L2\n=,A,@_g\n";
  std::unique_ptr<FlowUnit> u(Jumped(body, {"-O2", "-XS", "-zim"}, 2));
  EXPECT_EQ(u->codes(),
            (L{"JMP,L3", "LAB,L1", "@_g(SINT) += # 1", "LAB,L3", "L1 BGE P1(SINT),P2(SINT)", "A = @_g(SINT)"}));
  EXPECT_TRUE(Contains(u->output(), "; optCrossCbra CBRA->JMP ")) << u->output();
  // Without -XS the test stays where it is.
  std::unique_ptr<FlowUnit> fast(Jumped(body, {"-O2"}, 2));
  EXPECT_EQ(fast->codes()[0], "L2 BLT P1(SINT),P2(SINT)");
}

TEST(QrgenJumps, ChainTestingAValueTwiceLetsItsFirstTestDecide) {
  std::string chain = Chain(8);
  std::size_t at = chain.find("JMP,L21\n");
  chain.insert(at, "==,T1,#3,T2\nTRUE,T2,,L8\n");
  std::unique_ptr<FlowUnit> u(Jumped(chain, {}));
  qrgen::Code* sw = u->gen().codeHead;
  while (sw && qrgen::OpNum(sw->op) != qrgen::kSwitch) sw = sw->next;
  ASSERT_NE(sw, nullptr);
  ASSERT_NE(sw->ranges, nullptr);
  EXPECT_EQ(sw->ranges->count, 8);
  EXPECT_EQ(sw->ranges->cases[2].value, 3);
  EXPECT_EQ(sw->ranges->cases[2].label, 3);
}

TEST(QrgenJumps, DuplicateLabelIsALabelLinkError) {
  FlowUnit u(kGlobal + "LAB,L1\n=,@_g,#1\nLAB,L1\n");
  EXPECT_EQ(u.guard([&] { qrgen::PreOptBranch(u.gen()); }), 1);
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Compiler Error-750: Label link error.  L1(setLabTab)\n"));
}

}  // namespace qrgen_test

namespace qrgen_test {

class QrgenJumpsRun : public QrgenTest {};

// Every label a switch table names is defined in the function's text (the
// global phase of -O2 makes these cases a table of constants).
TEST_F(QrgenJumpsRun, SwitchTableLabelsAreDefined) {
  for (const char* level : {"-O0", "-O1"}) {
    Result r = run({level}, GenData("switch_table.ir"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> named, defined;
    for (const std::string& l : Lines(r.out)) {
      if (l.rfind("\tdw\tL", 0) == 0) named.push_back(l.substr(4, l.find('-') - 4));
      if (!l.empty() && l[0] == 'L' && l.find(':') != std::string::npos) defined.push_back(l.substr(0, l.find(':')));
    }
    EXPECT_EQ(named.size(), 8u) << level << "\n" << r.out;
    for (const std::string& n : named)
      EXPECT_NE(std::find(defined.begin(), defined.end(), n), defined.end()) << level << " " << n << "\n" << r.out;
  }
}

}  // namespace qrgen_test
