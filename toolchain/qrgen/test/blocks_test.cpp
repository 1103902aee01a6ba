// Basic blocks, depth-first order, dominators and the list editing.
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

// i = 0; L1: if (i >= a) goto L2; i = i + 1; goto L3; L2: i = b; L3: if (i < 10) goto L1
const std::string kDiamondLoop =
    "\tI1,\"i\",6,1,1\n\tT5,6\n\tT6,6\n=,I1,#0\nLAB,L1\n>=,I1,P1,T5\nTRUE,T5,,L2\n+,I1,#1,I1\nJMP,L3\n"
    "LAB,L2\n=,I1,P2\nLAB,L3\n<,I1,#10,T6\nTRUE,T6,,L1\n";

}  // namespace

TEST(QrgenBlocks, DiamondWithLoopOrderAndDominators) {
  FlowUnit u(kDiamondLoop);
  ASSERT_EQ(u.status(), 0) << u.messages();
  qrgen::Gen& g = u.gen();
  qrgen::MakeBlock(g, false);
  EXPECT_EQ(u.blocks(), (L{"0:00>1,-1", "1:30>2,3", "2:08>-1,4", "3:20>4,-1", "4:30>5,1", "5:04>-1,-1"}));
  qrgen::FlowState& f = u.flow();
  std::string dfn;
  for (int i = 0; i < f.dfnCount; ++i) dfn += std::to_string(f.dfn[i]->number);
  EXPECT_EQ(dfn, "012453");
  EXPECT_EQ(u.blockSet(f.blocks[4]->predecessor), "2 3");
  EXPECT_EQ(u.blockSet(f.blocks[1]->predecessor), "0 4");
  qrgen::MakeDominator(g);
  const char* expected[] = {"0", "0 1", "0 1 2", "0 1 3", "0 1 4", "0 1 4 5"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u.blockSet(f.blocks[i]->dominator), expected[i]) << "block " << i;
  EXPECT_NO_THROW(qrgen::ChkBlockTable(g));
}

TEST(QrgenBlocks, SelfLoopReachedOnlyFromItselfDominatesItselfOnly) {
  FlowUnit u("\tI1,\"i\",6,1,1\n\tT5,6\nJMP,L2\nLAB,L1\n+,I1,#1,I1\n<,I1,#3,T5\nTRUE,T5,,L1\nLAB,L2\n");
  qrgen::Gen& g = u.gen();
  qrgen::MakeBlock(g, false);
  qrgen::FlowState& f = u.flow();
  ASSERT_EQ(f.blockCount, 3);
  EXPECT_EQ(u.blockSet(f.blocks[1]->predecessor), "1");
  qrgen::MakeDominator(g);
  EXPECT_EQ(u.blockSet(f.blocks[1]->dominator), "1");
  // At -O0 the unreachable loop stays and comes last in the order.
  EXPECT_EQ(f.dfn[f.dfnCount - 1]->number, 1);
}

TEST(QrgenBlocks, UnreachableCodeGoesWhenOptimisingUnlessItHoldsAsm) {
  const std::string dead = "\tI1,\"i\",6,1,1\nJMP,L2\nLAB,L1\n=,I1,#1\nLAB,L2\n=,I1,#2\n";
  const std::string withAsm = "\tI1,\"i\",6,1,1\nJMP,L2\nLAB,L1\nasm, nop\n=,I1,#1\nLAB,L2\n=,I1,#2\n";
  const struct {
    std::string body;
    std::vector<std::string> options;
    L codes;
  } cases[] = {
      {dead, {}, {"JMP,L2", "LAB,L1", "I1(SINT) = # 1", "LAB,L2", "I1(SINT) = # 2"}},
      {dead, {"-O1"}, {"JMP,L2", "LAB,L2", "I1(SINT) = # 2"}},
      // The label block holds the asm line and stays; the block after it goes.
      {withAsm, {"-O1"}, {"JMP,L2", "LAB,L1", "asm, nop", "LAB,L2", "I1(SINT) = # 2"}},
  };
  for (const auto& c : cases) {
    FlowUnit u(c.body, c.options);
    qrgen::MakeBlock(u.gen(), false);
    EXPECT_EQ(u.codes(), c.codes) << c.body;
    EXPECT_NO_THROW(qrgen::ChkBlockTable(u.gen()));
  }
}

TEST(QrgenBlocks, CallsAndAsmLinesFormCallBlocks) {
  const struct {
    std::string body;
    bool merge;
    L blocks;
  } cases[] = {
      // A label before a call with a result keeps its own block.
      {"\tT1,6\nLAB,L1\nCCALL,@_f,#0,T1\n=,I1,T1\n", false, {"0:00>1,-1", "1:20>2,-1", "2:01>3,-1", "3:04>-1,-1"}},
      // A label and the asm lines after it are one call block.
      {"LAB,L1\nasm, nop\nasm, nop\n=,@_f,#1\n", false, {"0:00>1,-1", "1:21>2,-1", "2:04>-1,-1"}},
      // Calls without a result merge only when asked.
      {"CCALL,@_f,#0\nCCALL,@_f,#0\n", false, {"0:00>1,-1", "1:01>2,-1", "2:01>3,-1", "3:04>-1,-1"}},
      {"CCALL,@_f,#0\nCCALL,@_f,#0\n", true, {"0:00>1,-1", "1:01>2,-1", "2:04>-1,-1"}},
  };
  for (const auto& c : cases) {
    FlowUnit u("\tI1,\"i\",6,1,1\n" + c.body);
    ASSERT_EQ(u.status(), 0) << u.messages();
    qrgen::MakeBlock(u.gen(), c.merge);
    EXPECT_EQ(u.blocks(), c.blocks) << c.body;
  }
}

TEST(QrgenBlocks, JumpToMissingLabelStopsWithLabelLinkError) {
  FlowUnit u("JMP,L9\n");
  EXPECT_EQ(u.guard([&] { qrgen::MakeBlock(u.gen(), false); }), 1);
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Compiler Error-750: Label link error.  L9(searchJmpBlock)\n"));
  EXPECT_TRUE(Contains(u.output(), ";<intermediate-code output>\r\n"));
}

TEST(QrgenBlocks, EditingKeepsBlocksAndUseCounts) {
  FlowUnit u("\tT1,6\n\tT2,6\n+,P1,#1,T1\n*,T1,P2,T2\n=,A,T2\n");
  ASSERT_EQ(u.codes(), (L{"T1(SINT) + P1(SINT),# 1", "A * T1(SINT),P2(SINT)"}));
  qrgen::Gen& g = u.gen();
  qrgen::SetVarNumber(g, 1);
  qrgen::MakeBlock(g, false);
  qrgen::Sym* t1 = u.var("T1");
  qrgen::Code* def = g.codeHead;
  while (qrgen::OpNum(def->op) != qrgen::kPlus) def = def->next;
  t1->def = def;
  ASSERT_EQ(t1->uses, 2);
  qrgen::Code* use = def->next;
  qrgen::Block* b = qrgen::BlockOf(use);
  int count = b->codeCount;
  // A second use of the temporary: three references, no defining code.
  qrgen::Code* copy = qrgen::NewFlowCode(g, qrgen::kAssign);
  copy->re = use->a2;
  copy->a1 = use->a1;
  qrgen::InsCodeAfter(g, copy, use);
  EXPECT_EQ(t1->uses, 3);
  EXPECT_EQ(t1->def, nullptr);
  EXPECT_EQ(b->codeCount, count + 1);
  EXPECT_EQ(copy->block, b);
  qrgen::DelCode(g, copy);
  EXPECT_EQ(t1->uses, 2);
  EXPECT_EQ(b->codeCount, count);
  // A replacement takes the old code's place and counts.
  qrgen::Code* repl = qrgen::NewFlowCode(g, qrgen::kAssign);
  repl->re = def->re;
  repl->a1 = def->a1;
  qrgen::ChgCode(g, repl, def);
  EXPECT_EQ(t1->uses, 2);
  EXPECT_EQ(repl->block, b);
  EXPECT_NO_THROW(qrgen::ChkBlockTable(g));
  EXPECT_EQ(u.codes(), (L{"T0(SINT) = P1(SINT)", "A * T0(SINT),P2(SINT)"}));
}

}  // namespace qrgen_test
