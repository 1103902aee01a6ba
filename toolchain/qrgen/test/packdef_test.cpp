// Copies between register variables after the last allocation.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

constexpr int kWA = 32, kBC = 34, kDE = 36, kHL = 38;

// x (I1) and y (I2) int; T1 and T2 int temporaries.
const std::string kPackVars = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tT1,6\n\tT2,6\n";

struct Reg {
  const char* var;
  int reg;
};

qrgen::Sym* Named(qrgen::Gen& g, const std::string& name) {
  int n = std::stoi(name.substr(1));
  if (name[0] == 'T') return qrgen::SymTempSch(g, n);
  if (name[0] == 'I') return qrgen::SymAutoSch(g, n);
  return g.params.at(static_cast<std::size_t>(n - 1));
}

L Packed(const std::string& body, const std::vector<Reg>& regs) {
  FlowUnit u(kPackVars + body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  for (const Reg& r : regs) {
    qrgen::Sym* s = Named(u.gen(), r.var);
    if (!s) {
      ADD_FAILURE() << r.var;
      return {};
    }
    s->allocMarks = r.reg < 0 ? 0x06 : 0x01;
    s->allocReg = static_cast<std::uint8_t>(r.reg < 0 ? 0 : r.reg);
  }
  // "=,A,T1" keeps the reading from folding the temporary; it goes before
  // the pass.
  qrgen::Gen& g = u.gen();
  for (qrgen::Code* c = g.codeHead; c;) {
    qrgen::Code* next = c->next;
    if (qrgen::CodeText(g, false, c).substr(9) == "A = T1(SINT)") {
      if (c->prev) c->prev->next = next;
      if (next) next->prev = c->prev;
    }
    c = next;
  }
  // The temporaries' use counts as the clean-up after allocation sees them.
  for (qrgen::Sym* s : u.gen().tempArr) s->uses = 0;
  qrgen::CountVarUse(u.gen(), true);
  EXPECT_EQ(u.guard([&] { qrgen::PackDefLD(u.gen()); }), 0) << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenPackDefLD, ACopyFoldsIntoItsDefinitionOrItsUse) {
  const struct {
    const char* what;
    std::string body;
    std::vector<Reg> regs;
    L codes;
  } cases[] = {
      {"t = a + b; x = t",
       "+,P1,P2,T1\n=,I1,T1\n=,A,T1\n=,A,I1\n",
       {{"P1", kWA}, {"P2", kBC}, {"T1", kDE}, {"I1", kHL}},
       {"I1(SINT) + P1(SINT),P2(SINT)", "A = I1(SINT)"}},
      // x in b's register would be written before b is read.
      {"x in an operand's register",
       "+,P1,P2,T1\n=,I1,T1\n=,A,T1\n=,A,I1\n",
       {{"P1", kWA}, {"P2", kBC}, {"T1", kDE}, {"I1", kBC}},
       {"T1(SINT) + P1(SINT),P2(SINT)", "I1(SINT) = T1(SINT)", "A = I1(SINT)"}},
      {"t used once more",
       "+,P1,P2,T1\n=,I1,T1\n+,I1,T1,A\n",
       {{"P1", kWA}, {"P2", kBC}, {"T1", kDE}, {"I1", kBC}},
       {"T1(SINT) + P1(SINT),P2(SINT)", "I1(SINT) = T1(SINT)", "A + I1(SINT),T1(SINT)"}},
      {"t = y; x = t + 1 reads y",
       "=,T1,I2\n+,T1,#1,I1\n=,A,T1\n=,A,I1\n",
       {{"T1", kDE}, {"I2", kBC}, {"I1", kWA}},
       {"I1(SINT) + I2(SINT),# 1", "A = I1(SINT)"}},
      {"a variable in memory",
       "+,P1,P2,T1\n=,I1,T1\n=,A,T1\n=,A,I1\n",
       {{"P1", kWA}, {"P2", kBC}, {"T1", kDE}, {"I1", -1}},
       {"T1(SINT) + P1(SINT),P2(SINT)", "I1(SINT) = T1(SINT)", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body, c.regs), c.codes) << c.what;
}

}  // namespace qrgen_test

namespace qrgen_test {

class QrgenChgReg : public QrgenTest {};

// twice() of opt.c at -O2: the sum's register and the answer's pull the
// copy's temporary back and forth; the walk ends after its fourth pass and
// the answer keeps its register.
TEST_F(QrgenChgReg, RenamesMovesForAtMostFourPassesAndNeverTheAnswer) {
  Result r = run({"-O2", "-zim"}, GenData("opt.ir"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::string out = r.out.substr(0, r.out.find("_arms:"));
  EXPECT_TRUE(Contains(out, ";IM_ASS    \t: Re( HL ->  BC)\t;   :   |T3(SINT) = T0(SINT)")) << out;
  EXPECT_TRUE(Contains(out, "; chgReg() -- 4-PASS")) << out;
  EXPECT_FALSE(Contains(out, "; chgReg() -- 5-PASS")) << out;
  for (const std::string& l : Lines(out))
    if (Contains(l, ";IM_")) {
      EXPECT_FALSE(Contains(l, "Re(") && Contains(l, "|A ")) << l;
    }
  // The copy into the answer is the one move left.
  EXPECT_TRUE(Contains(out, "\tadd\tBC,WA\r\n\tadd\tBC,WA\r\n\tld\tHL,BC\r\n")) << out;
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

struct Placed {
  const char* var;
  int reg;     // -1: spilled into memory
  bool utemp;  // made by a spill-in pass
};

// The codes after a merge pass on registers given by hand.
L Merged(const std::string& body, const std::vector<Placed>& vars, void (*pass)(qrgen::Gen&)) {
  FlowUnit u("\tI1,\"v\",6,1,1\n\tI2,\"x\",6,1,1\n\tI3,\"y\",6,1,1\n\tT1,6\n\tT2,6\n" + body, {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  for (const Placed& p : vars) {
    qrgen::Sym* s = Named(u.gen(), p.var);
    if (!s) {
      ADD_FAILURE() << p.var;
      return {};
    }
    s->allocMarks = p.reg < 0 ? 0x06 : 0x01;
    s->allocReg = static_cast<std::uint8_t>(p.reg < 0 ? 0 : p.reg);
    s->marks = p.reg < 0 ? 0x01 : p.utemp ? 0x04 : 0;
  }
  EXPECT_EQ(u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    pass(u.gen());
  }),
            0)
      << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenMergeLoads, ASecondLoadOfOneValueInOneRegisterBecomesAMove) {
  const std::string loads = "=,T1,I1\n+,T1,T1,I2\n=,T2,I1\n+,T2,T2,I3\n=,A,I3\n";
  const std::vector<Placed> same = {
      {"I1", -1, false}, {"T1", kDE, true}, {"T2", kDE, true}, {"I2", kWA, false}, {"I3", kBC, false}};
  L codes = Merged(loads, same, qrgen::MergeSpillIn);
  EXPECT_EQ(codes[2], "T2(SINT){MK} = T1(SINT){MK}") << testing::PrintToString(codes);
  // A store to the spilled variable between keeps both loads.
  codes = Merged("=,T1,I1\n+,T1,T1,I2\n=,I1,P1\n=,T2,I1\n+,T2,T2,I3\n=,A,I3\n", same, qrgen::MergeSpillIn);
  EXPECT_EQ(codes[3], "T2(SINT){MK} = I1(SINT){MO}") << testing::PrintToString(codes);
  // So does a code that writes the register between.
  std::vector<Placed> clobbered = same;
  clobbered[3].reg = kDE;
  codes = Merged(loads, clobbered, qrgen::MergeSpillIn);
  EXPECT_EQ(codes[2], "T2(SINT){MK} = I1(SINT){MO}") << testing::PrintToString(codes);
  // Constants: 5 and 5 share the register, 5 and 6 do not.
  codes = Merged("=,T1,#5\n+,T1,T1,I2\n=,T2,#5\n+,T2,T2,I3\n=,A,I3\n", same, qrgen::MergeConstLoad);
  EXPECT_EQ(codes[2], "T2(SINT){MK} = T1(SINT){MK}") << testing::PrintToString(codes);
  codes = Merged("=,T1,#5\n+,T1,T1,I2\n=,T2,#6\n+,T2,T2,I3\n=,A,I3\n", same, qrgen::MergeConstLoad);
  EXPECT_EQ(codes[2], "T2(SINT){MK} = # 6") << testing::PrintToString(codes);
}

}  // namespace qrgen_test
