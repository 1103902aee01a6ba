// flowAnalysis: definitions, reaching definitions, live sets, the
// live-candidate counts and the live-across-call marks.
#include "alloc.h"
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

// i = 0; L1: if (i >= a) goto L2; i = i + 1; goto L3; L2: i = b; L3: if (i < 10) goto L1
const std::string kLoop =
    "\tI1,\"i\",6,1,1\n\tT5,6\n\tT6,6\n=,I1,#0\nLAB,L1\n>=,I1,P1,T5\nTRUE,T5,,L2\n+,I1,#1,I1\nJMP,L3\n"
    "LAB,L2\n=,I1,P2\nLAB,L3\n<,I1,#10,T6\nTRUE,T6,,L1\n";

// The definitions of a definition set as "<variable>@<block>".
std::string Defs(FlowUnit& u, const std::uint8_t* set) {
  std::string t;
  qrgen::FlowState& f = u.flow();
  for (int i = 0; i < f.defCount; ++i) {
    if (!qrgen::SetHas(set, i)) continue;
    const qrgen::DefRec* d = f.defTable[i];
    t += (t.empty() ? "" : " ") + qrgen::LeafText(u.gen(), false, d->code->re).substr(0, 2) + "@" +
         std::to_string(d->block->number);
  }
  return t;
}

void Prepare(FlowUnit& u, int mode) {
  qrgen::SetVarNumber(u.gen(), 1);
  qrgen::MakeBlock(u.gen(), false);
  qrgen::FlowAnalysis(u.gen(), mode);
}

}  // namespace

TEST(QrgenFlowSets, LiveVariablesAndCandidateCountsOfALoop) {
  FlowUnit u(kLoop);
  Prepare(u, 0x0A);
  qrgen::FlowState& f = u.flow();
  ASSERT_EQ(f.blockCount, 6);
  // The used-before-set check takes the parameters out of the entry's live
  // set: their placeholders define them there.
  const char* liveIn[] = {"", "I1 P1 P2", "I1 P1 P2", "P1 P2", "I1 P1 P2", ""};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u.varSet(f.blocks[i]->liveIn), liveIn[i]) << "block " << i;
  EXPECT_EQ(u.varSet(f.blocks[4]->liveOut), "I1 P1 P2");
  EXPECT_EQ(u.varSet(f.blocks[2]->use), "I1");
  EXPECT_EQ(u.varSet(f.blocks[2]->def), "I1");
  EXPECT_EQ(f.blocks[1]->varNum, 3);
  // The label keeps the count for the next rebuild.
  EXPECT_EQ(f.blocks[1]->codeStart->varNum, 3);
  EXPECT_EQ(f.blocks[0]->varNum, 2);
}

TEST(QrgenFlowSets, ReachingDefinitionsOfALoop) {
  FlowUnit u(kLoop);
  Prepare(u, 0x09);
  qrgen::FlowState& f = u.flow();
  ASSERT_EQ(f.defCount, 3);
  EXPECT_EQ(Defs(u, f.blocks[1]->dIn), "I0@0 I0@2 I0@3");
  EXPECT_EQ(Defs(u, f.blocks[4]->dIn), "I0@2 I0@3");
  EXPECT_EQ(Defs(u, f.blocks[2]->kill), "I0@0 I0@3");
  // Block 0 has no predecessor: nothing reaches it.
  EXPECT_EQ(Defs(u, f.blocks[0]->dIn), "");
}

TEST(QrgenFlowSets, OneDefinitionPerVariableAndBlockUnlessAllAreAsked) {
  const std::string body = "\tI1,\"i\",6,1,1\n=,I1,P1\n=,I1,P2\n=,A,I1\n";
  {
    FlowUnit u(body);
    Prepare(u, 0x09);
    ASSERT_EQ(u.flow().defCount, 1);
    EXPECT_EQ(qrgen::CodeText(u.gen(), false, u.flow().defTable[0]->code).substr(9), "I0(SINT) = P2(SINT)");
  }
  {
    FlowUnit u(body);
    Prepare(u, 0x05);
    qrgen::FlowState& f = u.flow();
    ASSERT_EQ(f.defCount, 2);
    // Numbered from the end of the block backwards.
    EXPECT_EQ(qrgen::CodeText(u.gen(), false, f.defTable[0]->code).substr(9), "I0(SINT) = P2(SINT)");
    EXPECT_EQ(qrgen::CodeText(u.gen(), false, f.defTable[1]->code).substr(9), "I0(SINT) = P1(SINT)");
  }
}

TEST(QrgenFlowSets, TemporaryKeepsItsDefiningCodeOnlyWithTwoReferences) {
  const struct {
    std::string body;
    bool kept;
  } cases[] = {
      {"\tT1,6\n\tT2,6\n+,P1,#1,T1\n*,T1,P2,T2\n=,A,T2\n", true},
      {"\tT1,6\n\tT2,6\n+,P1,#1,T1\n*,T1,T1,T2\n=,A,T2\n", false},
  };
  for (const auto& c : cases) {
    FlowUnit u(c.body);
    qrgen::Sym* t1 = u.var("T1");
    Prepare(u, 0x0A);
    EXPECT_EQ(t1->def != nullptr, c.kept) << c.body;
    if (c.kept) {
      EXPECT_EQ(qrgen::OpNum(t1->def->op), qrgen::kPlus);
    }
  }
}

TEST(QrgenFlowSets, LiveAcrossCallMarks) {
  // T1 = a + 1; A = ARICALL T1, b (extra: a later use of T1).
  const struct {
    const char* extra;
    bool marked;
  } cases[] = {{"", false}, {"=,@_g,T1\n", true}};
  for (const auto& c : cases) {
    FlowUnit u(std::string("\t@_g,\"g\",6,4,2,3,0\n\tT1,6\n\tT2,6\n+,P1,#1,T1\n+,T1,P2,T2\n=,A,T2\n") + c.extra);
    ASSERT_EQ(u.status(), 0) << u.messages();
    qrgen::Gen& g = u.gen();
    for (qrgen::Code* x = g.codeHead; x; x = x->next)
      if (qrgen::OpNum(x->op) == qrgen::kPlus && x->a1.sym == u.var("T1")) x->op = qrgen::OpWord(qrgen::kAricall);
    Prepare(u, 0x0A);
    EXPECT_EQ((u.var("T1")->allocMarks & qrgen::kAwCallLive) != 0, c.marked) << c.extra;
  }
  // A variable whose value is needed after an ordinary call.
  FlowUnit u("\tI1,\"i\",6,1,1\n=,I1,P1\nCCALL,@_f,#0\n=,A,I1\n");
  Prepare(u, 0x0A);
  EXPECT_NE(u.var("I1")->allocMarks & qrgen::kAwCallLive, 0);
  EXPECT_EQ(u.var("P2")->allocMarks & qrgen::kAwCallLive, 0);
  // The mode without the marks leaves them as they were.
  u.var("I1")->allocMarks &= static_cast<std::uint16_t>(~qrgen::kAwCallLive);
  qrgen::FlowAnalysis(u.gen(), 0x2A);
  EXPECT_EQ(u.var("I1")->allocMarks & qrgen::kAwCallLive, 0);
}

TEST(QrgenFlowSets, InconsistentBlockTableIsReported) {
  FlowUnit u(kLoop);
  qrgen::MakeBlock(u.gen(), false);
  qrgen::FlowState& f = u.flow();
  f.blocks[2]->codeCount = 1;
  EXPECT_EQ(u.guard([&] { qrgen::ChkBlockTable(u.gen()); }), 1);
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Compiler Error-760: Basic block link error (CodeStart & CodeLast)\n"));
}

}  // namespace qrgen_test

namespace qrgen_test {

// The dump's columns: the block of each code while the block table holds,
// the definition number with the flag's '>' when asked, and blanks for a
// code no analysis has seen or once the blocks are gone.
TEST(QrgenFlowSets, CodeDumpShowsBlockAndDefinitionColumns) {
  FlowUnit u(kLoop);
  Prepare(u, 0x09);
  qrgen::FlowState& f = u.flow();
  ASSERT_EQ(f.blockCount, 6);
  qrgen::Code* first = f.blocks[0]->codeLast;  // i = 0
  qrgen::Code* step = f.blocks[2]->codeStart;  // i = i + 1 (i += 1)
  qrgen::Code* test = f.blocks[1]->codeLast;   // the branch
  EXPECT_EQ(qrgen::CodeText(u.gen(), false, first), ";  0:   |I0(SINT) = # 0");
  EXPECT_EQ(qrgen::CodeText(u.gen(), true, first), ";  0:  0|I0(SINT) = # 0");
  // A definition that reads its own variable carries the flag.
  std::string s = qrgen::CodeText(u.gen(), true, step);
  EXPECT_EQ(s.substr(0, 9), ";  2:  1>") << s;
  // Branches have no definition column.
  EXPECT_EQ(qrgen::CodeText(u.gen(), true, test).substr(0, 9), ";  1:   |");
  // Once the scratch arenas are reset nothing stale is read.
  u.gen().arenas.reset(qrgen::kArenaScratch6);
  u.gen().arenas.reset(qrgen::kArenaScratch5);
  EXPECT_EQ(qrgen::CodeText(u.gen(), true, first), ";   :   |I0(SINT) = # 0");
}

}  // namespace qrgen_test

namespace qrgen_test {

// setTempDefCode: the pointer variables of a memory form count as reads, so
// a temporary read through a form and once more is not read once and keeps
// no defining code (a move of that code to the other read would leave the
// form without its base).
TEST(QrgenFlowSets, ATemporaryReadThroughAMemoryFormIsNotReadOnce) {
  for (int kind : {qrgen::kLeafBaseDisp, qrgen::kLeafPostInc}) {
    FlowUnit u("\tI1,\"x\",6,1,1\n\tT1,22\n\tT2,6\n=,T1,P1\n=,T2,*T1\n=,*T1,T2\n=,A,T2\n", {"-zim"});
    ASSERT_EQ(u.status(), 0) << u.messages();
    qrgen::Sym* t1 = u.var("T1");
    ASSERT_EQ(u.guard([&] {
      qrgen::SetVarNumber(u.gen(), 1);
      qrgen::MakeBlock(u.gen(), false);
      for (qrgen::Code* c = u.gen().codeHead; c; c = c->next) {
        if (!qrgen::HasA1(c) || !qrgen::IsVarLeaf(c->a1) || c->a1.sym != t1 || !(c->a1.kind & qrgen::kIndirect))
          continue;
        auto* p = u.gen().arenas.make<qrgen::Pack>(qrgen::kArenaCodes);
        p->type = 2;
        p->baseKind = qrgen::kLeafTemp;
        p->base = t1;
        p->disp = kind == qrgen::kLeafPostInc ? 2 : 4;
        c->a1 = qrgen::Leaf();
        c->a1.kind = static_cast<std::uint16_t>(kind);
        c->a1.pack = p;
      }
      qrgen::SetTempDefCode(u.gen());
    }),
              0)
        << u.messages();
    EXPECT_EQ(t1->uses, 3) << kind;
    EXPECT_EQ(t1->def, nullptr) << kind;
  }
}

}  // namespace qrgen_test
