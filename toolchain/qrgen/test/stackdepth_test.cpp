// Stack depths in front of calls and arguments, combined pops, and the
// block dump.
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

// The argument bytes each call pops, in code order, and the depths every
// argument and call records.
std::pair<std::vector<int>, std::vector<int>> Pops(FlowUnit& u) {
  std::vector<int> pops, depths;
  for (qrgen::Code* c = u.gen().codeHead; c; c = c->next) {
    int n = qrgen::OpNum(c->op);
    if (n == qrgen::kCcall) pops.push_back(c->bytes);
    if (n == qrgen::kCcall || (n >= qrgen::kCarg && n <= qrgen::kAfarg)) depths.push_back(c->depth);
  }
  return {pops, depths};
}

}  // namespace

TEST(QrgenStackDepth, NeighbouringCallsShareOnePop) {
  const std::string twoInts = "CARG,P1\nCARG,P2\nCCALL,@_f,#4\nCARG,P1\nCARG,P2\nCCALL,@_f,#4\n";
  const std::string doubles =
      "CARG,#D1.5\nCARG,#D2.5\nCCALL,@_f,#16\nCARG,#D1.5\nCARG,#D2.5\nCCALL,@_f,#16\n"
      "CARG,#D1.5\nCARG,#D2.5\nCCALL,@_f,#16\n";
  const struct {
    std::string body;
    std::vector<std::string> options;
    std::vector<int> pops, depths;
  } cases[] = {
      {twoInts, {}, {0, 8}, {0, 2, 4, 4, 6, 8}},
      {twoInts, {"-Xns"}, {4, 4}, {0, 2, 4, 0, 2, 4}},
      // 16 + 16 stays within 32 bytes; a third call pops its own.
      {doubles, {}, {0, 32, 16}, {0, 8, 16, 16, 24, 32, 0, 8, 16}},
      // A label between the calls keeps the pops apart.
      {"CARG,P1\nCCALL,@_f,#2\nLAB,L1\nCARG,P1\nCCALL,@_f,#2\n", {}, {2, 2}, {0, 2, 0, 2}},
  };
  for (const auto& c : cases) {
    FlowUnit u(c.body, c.options);
    ASSERT_EQ(u.status(), 0) << u.messages();
    ASSERT_EQ(u.guard([&] { qrgen::CalcStackOffset(u.gen()); }), 0) << u.messages();
    auto [pops, depths] = Pops(u);
    EXPECT_EQ(pops, c.pops) << c.body;
    EXPECT_EQ(depths, c.depths) << c.body;
  }
}

TEST(QrgenStackDepth, UnbalancedStackAtTheEndIsAnInternalError) {
  FlowUnit u("CARG,P1\n");
  EXPECT_EQ(u.guard([&] { qrgen::CalcStackOffset(u.gen()); }), 1);
  EXPECT_TRUE(Contains(u.output(), "Error Block 0(offset=2)\r\n;<intermediate-code output>\r\n"));
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Compiler Error-758: Optimize error (calcStackOffset)\n"));
}

TEST(QrgenStackDepth, BlockDumpShowsTheSetsAndCodes) {
  FlowUnit u(
      "\tI1,\"i\",6,1,1\n\tT5,6\n=,I1,#0\nLAB,L1\n>=,I1,P1,T5\nTRUE,T5,,L2\n+,I1,#1,I1\nJMP,L1\nLAB,L2\n=,A,I1\n");
  qrgen::Gen& g = u.gen();
  qrgen::SetVarNumber(g, 1);
  qrgen::MakeBlock(g, false);
  qrgen::FlowAnalysis(g, 0x0A);
  qrgen::BlockOut(g, 0);
  L lines = Lines(u.output());
  const L expected = {"<blockOut>",      "Block DFN: 0 1 2 3", "Block:1 Flag:30", "Successor: 2 3",
                      "VarNum :2",       "Predecessor: 0 2",   "Use:I 0 P 0 ",    "Def:I P ",
                      "liveIn:I 0 P 0 ", "liveOut:I 0 P 0 ",   ";   :   |LAB,L1"};
  std::size_t at = 0;
  for (const std::string& l : lines)
    if (at < expected.size() && l == expected[at]) ++at;
  EXPECT_EQ(at, expected.size()) << "missing: " << (at < expected.size() ? expected[at] : "") << "\n" << u.output();
}

}  // namespace qrgen_test
