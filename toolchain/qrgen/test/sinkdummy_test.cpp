// Entry placeholders of variables read before they are set move down to
// their first use, never past another definition of their variable.
#include "fixture.h"
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

L Sunk(const std::string& body) {
  FlowUnit u("\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tT1,16\n" + body);
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::SetVarNumber(u.gen(), 1);
    qrgen::MakeBlock(u.gen(), false);
    qrgen::FlowAnalysis(u.gen(), qrgen::kFlowLive);
    qrgen::CopyOpt(u.gen(), 2, 1);
  });
  EXPECT_EQ(status, 0) << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenSinkDummy, PlaceholdersMoveToTheirFirstUse) {
  const struct {
    const char* what;
    const char* body;
    L codes;
  } cases[] = {
      {"read first after a branch: both move there",
       "!=,P1,#0,T1\nFALSE,T1,,L1\n=,I2,#1\nLAB,L1\n+,I1,P2,I1\n=,A,I1\n",
       {"P1(SINT) PIN ", "L1 BEQ P1(SINT),# 0", "I1(SINT) = # 1", "LAB,L1", "I0(SINT) DUMMY ", "P2(SINT) PIN ",
        "I0(SINT) + I0(SINT),P2(SINT)", "A = I0(SINT)"}},
      {"set on one path: stays at the entry",
       "!=,P1,#0,T1\nFALSE,T1,,L1\n=,I1,#1\nLAB,L1\n=,A,I1\n",
       {"I0(SINT) DUMMY ", "P1(SINT) PIN ", "L1 BEQ P1(SINT),# 0", "I0(SINT) = # 1", "LAB,L1", "A = I0(SINT)"}},
      {"set later in a loop: stays out of the loop",
       "=,I2,#0\nLAB,L2\n+,I2,I1,I2\n=,I1,P2\n<,I2,P1,T1\nTRUE,T1,,L2\n=,A,I2\n",
       {"I0(SINT) DUMMY ", "I1(SINT) = # 0", "LAB,L2", "I1(SINT) + I1(SINT),I0(SINT)", "P2(SINT) PIN ",
        "I0(SINT) = P2(SINT)", "P1(SINT) PIN ", "L2 BLT I1(SINT),P1(SINT)", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sunk(c.body), c.codes) << c.what;
}

// Two predecessors that branch to a labelled block both carry the entry
// placeholder: the block is split, the branches meet at a new label in
// front of the old one and the fall-through stays as it was.  The reaching
// sets always show the variable's other definition at a predecessor's end
// in a real unit, so the sets are narrowed by hand to reach the split.
TEST(QrgenSinkDummy, CarriersMeetAtANewLabel) {
  FlowUnit u(
      "\tI1,\"x\",6,1,1\n\tT1,16\n!=,P1,#0,T1\nFALSE,T1,,L1\n!=,P2,#0,T1\nFALSE,T1,,L1\n=,I1,#1\n"
      "LAB,L1\n+,I1,P2,I1\n=,A,I1\n");
  ASSERT_EQ(u.status(), 0) << u.messages();
  bool moved = false;
  int status = u.guard([&] {
    qrgen::Gen& g = u.gen();
    qrgen::SetVarNumber(g, 1);
    qrgen::MakeBlock(g, false);
    qrgen::FlowAnalysis(g, qrgen::kFlowLive);
    qrgen::FlowAnalysis(g, qrgen::kFlowReaching | qrgen::kFlowDefSets);
    qrgen::MakeDominator(g);
    qrgen::Sym* x = u.var("I1");
    qrgen::FlowState& f = u.flow();
    for (int i = 0; i < f.blockCount; ++i)
      for (auto* d = static_cast<qrgen::DefRec*>(x->list); d; d = d->next)
        if (d->block == f.blocks[i] && d->code && qrgen::OpNum(d->code->op) != 2)
          f.blocks[i]->dOut[d->number >> 3] &= static_cast<std::uint8_t>(~(1u << (d->number & 7)));
    moved = qrgen::SinkPlaceholders(g);
  });
  ASSERT_EQ(status, 0) << u.messages();
  EXPECT_TRUE(moved);
  EXPECT_EQ(u.codes(),
            (L{"P2(SINT) PIN ", "I0(SINT) DUMMY ", "P1(SINT) PIN ", "L2 BEQ P1(SINT),# 0", "L2 BEQ P2(SINT),# 0",
               "I0(SINT) = # 1", "LAB,L2", "LAB,L1", "I0(SINT) + I0(SINT),P2(SINT)", "A = I0(SINT)"}));
}

}  // namespace qrgen_test
