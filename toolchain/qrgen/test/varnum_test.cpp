// Variable numbering, use counts, dead temporaries and utemps.
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

// Unlinks the first code whose dump text is text (a pass removing it).
void Drop(FlowUnit& u, const std::string& text) {
  qrgen::Gen& g = u.gen();
  for (qrgen::Code* c = g.codeHead; c; c = c->next)
    if (qrgen::CodeText(g, false, c).substr(9) == text) {
      if (c->prev) c->prev->next = c->next;
      if (c->next) c->next->prev = c->prev;
      return;
    }
  ADD_FAILURE() << "no code " << text;
}

}  // namespace

TEST(QrgenVarNum, UnusedAutoDropsOutOfTheNumbering) {
  FlowUnit u("\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n=,I1,P1\n=,I2,P2\n=,I3,I1\n=,A,I3\n", {"-w3"});
  ASSERT_EQ(u.status(), 0) << u.messages();
  Drop(u, "I2(SINT) = P2(SINT)");
  qrgen::Gen& g = u.gen();
  qrgen::SetVarNumber(g, 1);
  EXPECT_EQ(u.var("I1")->number, 0);
  EXPECT_EQ(u.var("I3")->number, 1);
  EXPECT_EQ(u.var("P1")->number, 8);
  EXPECT_EQ(u.var("P2")->number, 9);
  EXPECT_EQ(g.autoArr.size(), 2u);
  EXPECT_EQ(qrgen::GetNumSymPtr(g, 9), u.var("P2"));
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Warning-535: y removed by optimization in 'f'\n"));
}

TEST(QrgenVarNum, DeadTemporariesGo) {
  const struct {
    std::string body;
    std::string drop;  // the code a pass removed before the count
    L codes;
  } cases[] = {
      // A call keeps its place without a result.
      {"\tT1,6\n\tT2,6\nCCALL,@_f,#0,T1\n+,T1,#1,T2\n=,@_g,T2\n", "@_g(SINT) + T1(SINT),# 1", {" CCALL @_f(64) #0"}},
      // The sum goes, and with it the product only it read.
      {"\tT1,6\n\tT2,6\n\tT3,6\n*,P1,#3,T1\n+,T1,P2,T2\n*,T2,#2,T3\n=,@_g,T3\n=,A,P1\n",
       "@_g(SINT) * T2(SINT),# 2",
       {"A = P1(SINT)"}},
      // A branch to the label just after it goes with the label.
      {"\tT1,6\n\tT2,6\n*,P1,#3,T1\n<,P1,P2,T2\nTRUE,T2,,L1\nLAB,L1\n=,@_g,T1\n", "@_g(SINT) = T1(SINT)", {}},
      {"\tT1,6\n\tT2,6\n*,P1,#3,T1\n<,P1,P2,T2\nTRUE,T2,,L1\nLAB,L1\n=,@_g,T1\nJMP,L1\n",
       "@_g(SINT) = T1(SINT)",
       {"LAB,L1", "JMP,L1"}},
  };
  for (const auto& c : cases) {
    FlowUnit u("\t@_g,\"g\",6,4,2,3,0\n" + c.body, {"-zim"});
    ASSERT_EQ(u.status(), 0) << u.messages();
    Drop(u, c.drop);
    qrgen::ClearVarCount(u.gen(), 0x700);
    qrgen::CountVarUse(u.gen(), true);
    EXPECT_EQ(u.codes(), c.codes) << c.body;
    // Each deletion is traced; the call only loses its result.
    EXPECT_EQ(Contains(u.output(), ";Del-Temp "), c.codes != L{" CCALL @_f(64) #0"}) << c.body;
  }
}

TEST(QrgenVarNum, UtempGetsItsPlaceWhenJoined) {
  FlowUnit u("\tT1,6\n\tT2,6\n+,P1,#1,T1\n*,T1,P2,T2\n=,A,T2\n");
  qrgen::Gen& g = u.gen();
  qrgen::SetVarNumber(g, 1);
  qrgen::MakeBlock(g, false);
  qrgen::Code* mul = g.codeHead;
  while (qrgen::OpNum(mul->op) != qrgen::kMul) mul = mul->next;
  u.flow().curCode = mul;
  qrgen::Sym* t = qrgen::MakeUtempCode(g, 0x11, nullptr);
  EXPECT_EQ(u.codes(), (L{"T0(SINT) + P1(SINT),# 1", "U0(SINT) = T0(SINT)", "A * U0(SINT),P2(SINT)"}));
  qrgen::JoinUtemp(g, true);
  EXPECT_EQ(u.codes(), (L{"T0(SINT) + P1(SINT),# 1", "T1(SINT) = T0(SINT)", "A * T1(SINT),P2(SINT)"}));
  EXPECT_EQ(g.tempCount, 2);
  EXPECT_EQ(qrgen::GetNumSymPtr(g, 9), t);
  // Read-modify-write through a utemp: load before, store after.
  u.flow().curCode = mul;
  qrgen::MakeUtempCode(g, 0x03, nullptr);
  EXPECT_EQ(u.codes(), (L{"T0(SINT) + P1(SINT),# 1", "T1(SINT) = T0(SINT)", "U0(SINT) = A",
                          "U0(SINT) * T1(SINT),P2(SINT)", "A = U0(SINT)"}));
}

TEST(QrgenVarNum, UtempOfAnIndirectLeafHasThePointedToType) {
  FlowUnit u("\t@_g,\"g\",6,4,2,3,0\n\tT1,22\nADDR,@_g,,T1\n=,*T1,P1\n");
  ASSERT_EQ(u.status(), 0) << u.messages();
  qrgen::Code* store = u.gen().codeHead;
  while (store && !(store->re.kind & qrgen::kIndirect)) store = store->next;
  ASSERT_NE(store, nullptr);
  qrgen::Sym* t = nullptr;
  ASSERT_EQ(u.guard([&] { t = qrgen::MakeUtemp(u.gen(), store->re); }), 0) << u.messages();
  EXPECT_EQ(t->type, &u.gen().predefined[6]);
}

TEST(QrgenVarNum, UtempOfNoTypeIsAnInternalError) {
  FlowUnit u("=,A,P1\n");
  EXPECT_EQ(u.guard([&] { qrgen::MakeUtempSize(u.gen(), 0); }), 1);
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Compiler Error-754: Makecode error (makeUtempSize)\n"));
}

}  // namespace qrgen_test
