// Peephole simplification and constant folding.
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

// Autos x (I1) and y (I2) of type t, and z (I3) of type t as well.
std::string Autos(int t) {
  std::string s = std::to_string(t);
  return "\tI1,\"x\"," + s + ",1,1\n\tI2,\"y\"," + s + ",1,1\n\tI3,\"z\"," + s + ",1,1\n";
}

L Peep(const std::string& body, int phase = 1, std::vector<std::string> options = {}) {
  FlowUnit u(body, options);
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] { qrgen::PeepOpt(u.gen(), phase); });
  EXPECT_EQ(status, 0) << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenPeephole, StrengthReduction) {
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {Autos(6) + "*,I2,#8,I1\n", {"I1(SINT) << I2(SINT),# 3"}},
      {Autos(6) + "*,I2,#2,I1\n", {"I1(SINT) + I2(SINT),I2(SINT)"}},
      {Autos(6) + "*,I2,#1,I1\n", {"I1(SINT) = I2(SINT)"}},
      {Autos(6) + "*,I2,#0,I1\n", {"I1(SINT) = # 0"}},
      {Autos(6) + "*,I2,#-1,I1\n", {"I1(SINT) UMINUS I2(SINT)"}},
      // 32 bits, 10 = 8 + 2.
      {Autos(8) + "*,I2,#L10,I1\n", {"I1(SLONG) << I2(SLONG),# 2", "I1(SLONG) += I2(SLONG)", "I1(SLONG) <<= # 1"}},
      // 14 = 16 - 2.
      {Autos(8) + "*,I2,#L14,I1\n", {"I1(SLONG) << I2(SLONG),# 3", "I1(SLONG) -= I2(SLONG)", "I1(SLONG) <<= # 1"}},
      {Autos(7) + "/,I2,#U4,I1\n", {"I1(UINT) >> I2(UINT),# 2"}},
      {Autos(7) + "%,I2,#U8,I1\n", {"I1(UINT) & I2(UINT),# U7"}},
      {Autos(6) + "+,I2,#-3,I1\n", {"I1(SINT) - I2(SINT),# 3"}},
      {Autos(6) + "-,I2,#0,I1\n", {"I1(SINT) = I2(SINT)"}},
      {Autos(6) + "<<,I2,#1,I1\n", {"I1(SINT) + I2(SINT),I2(SINT)"}},
      // x = x - y is x -= y; x = y + x is x += y.
      {Autos(6) + "-,I1,I2,I1\n", {"I1(SINT) -= I2(SINT)"}},
      {Autos(6) + "+,I2,I1,I1\n", {"I1(SINT) += I2(SINT)"}},
      // x += 3 counts up, unless a register x is compared with 0 next.
      {Autos(6) + "+=,I1,#3\n", {"I1(SINT) ++ # 3"}},
      {Autos(6) + "\tT1,6\n+=,I1,#3\n<,I1,#0,T1\nTRUE,T1,,L1\nLAB,L1\n=,A,I1\n",
       {"I1(SINT) += # 3", "L1 BLT I1(SINT),# 0", "LAB,L1", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Peep(c.body), c.codes) << c.body;
}

TEST(QrgenPeephole, SignedPowerOfTwoDivisionRoundsTowardZero) {
  EXPECT_EQ(Peep(Autos(8) + "/,I2,#L4,I1\n", 1, {"-O1"}), (L{"T1(0) = I2(SLONG)", "T0(0) >> T1(0),# 31", "T0(0) &= #L3",
                                                             "T0(0) += T1(0)", "I1(SLONG) >> T0(0),# 2"}));
  // Without optimisation it stays a division: a run-time call.
  EXPECT_EQ(Peep(Autos(8) + "/,I2,#L4,I1\n"), (L{"I1(SLONG) ARICALL I2(SLONG),#L4 CVH_divls"}));
}

TEST(QrgenPeephole, BitTestsAndConstantBranches) {
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {"\tT1,6\n\tT2,6\n&,P1,#8,T1\n!=,T1,#0,T2\nTRUE,T2,,L1\n=,A,P2\nLAB,L1\n",
       {"L1 JRBS P1(SINT),# 3", "A = P2(SINT)", "LAB,L1"}},
      {"\tT1,6\n\tT2,6\n&,P1,#8,T1\n==,T1,#0,T2\nTRUE,T2,,L1\n=,A,P2\nLAB,L1\n",
       {"L1 JRBC P1(SINT),# 3", "A = P2(SINT)", "LAB,L1"}},
      // Branches on equal operands are decided.
      {"\tT1,6\n<=,P1,P1,T1\nTRUE,T1,,L1\n=,A,P2\nLAB,L1\n", {"JMP,L1", "A = P2(SINT)", "LAB,L1"}},
      {"\tT1,6\n<,P1,P1,T1\nTRUE,T1,,L1\n=,A,P2\nLAB,L1\n", {"A = P2(SINT)", "LAB,L1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Peep(c.body), c.codes) << c.body;
}

TEST(QrgenPeephole, OverwrittenStoreGoesOnlyWhenOptimising) {
  const std::string g = "\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n";
  EXPECT_EQ(Peep(g + "=,@_g,P1\n=,@_g,P2\n", 1, {"-O1"}), L{"@_g(SINT) = P2(SINT)"});
  EXPECT_EQ(Peep(g + "=,@_g,P1\n=,@_g,P2\n"), (L{"@_g(SINT) = P1(SINT)", "@_g(SINT) = P2(SINT)"}));
  // The second store reads memory that may be the first one's.
  EXPECT_EQ(Peep(g + "=,@_g,P1\n=,@_g,@_h\n", 1, {"-O1"}), (L{"@_g(SINT) = P1(SINT)", "@_g(SINT) = @_h(SINT)"}));
}

TEST(QrgenPeephole, ConstantArithmetic) {
  qrgen_test::Direct d;
  qrgen::Gen& g = d.gen();
  g.funcName = "f";
  auto k = [](std::int32_t v, int t) {
    qrgen::Leaf l;
    l.kind = qrgen::IntConstKind(t);
    l.value = v;
    return l;
  };
  const struct {
    int op;
    std::int32_t a, b;
    int type;
    std::int32_t value;
  } cases[] = {
      {qrgen::kDiv, INT32_MIN, -1, 3, INT32_MIN},
      {30, INT32_MIN, -1, 3, 0},
      {qrgen::kDiv, -7, 2, 2, -3},
      {qrgen::kDiv, -7, 2, 6, static_cast<std::int32_t>(0xFFFFFFF9u / 2)},
      {32, -16, 2, 2, -4},
      {32, -16, 2, 6, static_cast<std::int32_t>(0xFFFFFFF0u >> 2)},
      {31, 1, 17, 2, 2},  // 16-bit counts use the low 4 bits
      {31, 1, 33, 3, 2},  // 32-bit counts the low 5
      {qrgen::kLt, -1, 1, 2, 1},
      {qrgen::kLt, -1, 1, 6, 0},
  };
  for (const auto& c : cases) {
    qrgen::Leaf r, a = k(c.a, c.type), b = k(c.b, c.type);
    qrgen::CalcIntNum(g, c.op, &r, a, &b);
    EXPECT_EQ(r.value, c.value) << c.op << " " << c.a << " " << c.b;
  }
}

class QrgenPeepholeRun : public QrgenTest {};

TEST_F(QrgenPeepholeRun, DivisionByConstantZeroStops) {
  const struct {
    const char* op;
    const char* err;
  } cases[] = {{"/", "qrgen-Fatal-160: Division by zero in 'f'\n"},
               {"%", "qrgen-Fatal-161: Remainder by zero in 'f'\n"}};
  for (const auto& c : cases) {
    std::string text = kHead +
                       "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,1\n\t,\"a\",6,1\n\t@_f,\"f\",64,4,1,3,0\n"
                       "\tT1,6\n" +
                       std::string(c.op) + ",P1,#0,T1\n=,A,T1\nEND,f\n},1\n";
    Result r = run({}, text);
    EXPECT_EQ(r.status, 1) << c.op;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(QrgenPeepholeRun, LongUnsignedMultiplyCallsTheRunTimeRoutine) {
  std::string text = kHead +
                     "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,9,2\n\t,\"a\",9,1\n\t,\"b\",9,1\n"
                     "\t@_f,\"f\",64,4,1,3,0\n\tT1,9\n*,P1,P2,T1\n=,A,T1\nEND,f\n},1\n";
  Result r = run({"-zim"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  // Allocation copies the operands, each used once, into utemps first.
  EXPECT_TRUE(Contains(r.out, ";   :   |A ARICALL T")) << r.out;
  EXPECT_TRUE(Contains(r.out, "(ULONG) CVH_mullu\r\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\textern large CVH_mullu\r\n\tend\r\n")) << r.out;
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// A code put in front of the function's last END.
qrgen::Code* AddCode(FlowUnit& u, int op, const qrgen::Leaf& re, const qrgen::Leaf& a1 = {},
                     const qrgen::Leaf& a2 = {}) {
  qrgen::Gen& g = u.gen();
  qrgen::Code* end = g.codeTail;
  while (end && qrgen::OpNum(end->op) != qrgen::kEnd) end = end->prev;
  qrgen::Code* c = qrgen::NewFlowCode(g, op);
  c->re = re;
  c->a1 = a1;
  c->a2 = a2;
  qrgen::InsCodeBefore(g, c, end);
  return c;
}

qrgen::Leaf VarLeaf(qrgen::Sym* s) {
  qrgen::Leaf l;
  l.kind = s->kind == qrgen::SymKind::kTemp ? qrgen::kLeafTemp : qrgen::kLeafAuto;
  l.sym = s;
  return l;
}

qrgen::Leaf Num(std::int32_t v, int t = 2) {
  qrgen::Leaf l;
  l.kind = qrgen::IntConstKind(t);
  l.value = v;
  return l;
}

}  // namespace

TEST(QrgenPeepholeFields, ConstantsStoredIntoBitFields) {
  const struct {
    int width, offset;
    std::int32_t value;
    L codes;
  } cases[] = {
      {1, 2, 1, {"I1(UCHAR) BSET # 5"}},
      {1, 2, 0, {"I1(UCHAR) BCLR # 5"}},
      {3, 2, 5, {"I1(UCHAR) &= #CU199", "I1(UCHAR) |= #CU40"}},
      {3, 2, 7, {"I1(UCHAR) |= #CU56"}},
      {3, 2, 0, {"I1(UCHAR) &= #CU199"}},
  };
  for (const auto& c : cases) {
    FlowUnit u("\tI1,\"x\",3,1,1\n=,I1,#1\n");
    qrgen::Code* first = u.gen().codeHead;
    while (qrgen::OpNum(first->op) != qrgen::kAssign) first = first->next;
    qrgen::Leaf x = first->re;
    qrgen::DelCode(u.gen(), first);
    qrgen::Code* b = AddCode(u, qrgen::kBfins, x, Num(c.value));
    b->bfWidth = static_cast<std::uint8_t>(c.width);
    b->bfOffset = static_cast<std::uint8_t>(c.offset);
    b->bfContainer = 8;
    b->bfUnsigned = 1;
    ASSERT_EQ(u.guard([&] { qrgen::PeepOpt(u.gen(), 1); }), 0) << u.messages();
    EXPECT_EQ(u.codes(), c.codes) << c.width << " " << c.offset << " " << c.value;
  }
}

TEST(QrgenPeepholeFields, OneBitFieldTestedByABranch) {
  const struct {
    int branch;
    std::int32_t against;
    L codes;
  } cases[] = {
      {qrgen::kBne, 0, {"L1 JRBS I1(UCHAR),# 5", "LAB,L1"}},
      {qrgen::kBeq, 0, {"L1 JRBC I1(UCHAR),# 5", "LAB,L1"}},
      {qrgen::kBne, 1, {"L1 JRBC I1(UCHAR),# 5", "LAB,L1"}},
      // A one-bit field never equals 2: the branch goes, the dead field
      // goes with the next count of uses.
      {qrgen::kBeq, 2, {"T1(UCHAR) BFEXT I1(UCHAR)", "LAB,L1"}},
  };
  for (const auto& c : cases) {
    FlowUnit u("\tI1,\"x\",3,1,1\n\tT1,3\n=,I1,#1\n=,T1,I1\nCARG,T1\nCARG,T1\nCCALL,@_f,#2\n");
    qrgen::Gen& g = u.gen();
    qrgen::Sym* x = u.var("I1");
    qrgen::Sym* t = u.var("T1");
    ASSERT_NE(t, nullptr);
    // Only the field and the branch stay.
    for (qrgen::Code* k = g.codeHead; k;) {
      qrgen::Code* next = k->next;
      int n = qrgen::OpNum(k->op);
      if (n == qrgen::kAssign || n == qrgen::kCarg || n == qrgen::kCcall) qrgen::DelCode(g, k);
      k = next;
    }
    qrgen::Code* e = AddCode(u, qrgen::kBfext, VarLeaf(t), VarLeaf(x));
    e->bfWidth = 1;
    e->bfOffset = 2;
    e->bfContainer = 8;
    e->bfUnsigned = 1;
    qrgen::Leaf label;
    label.kind = qrgen::kLeafLabel;
    label.value = 1;
    AddCode(u, c.branch, label, VarLeaf(t), Num(c.against));
    qrgen::Code* lab = AddCode(u, qrgen::kLab, label);
    lab->label = 1;
    ASSERT_EQ(u.guard([&] { qrgen::PeepOpt(g, 1); }), 0) << u.messages();
    EXPECT_EQ(u.codes(), c.codes) << c.branch << " " << c.against;
  }
}

TEST(QrgenPeephole, ValuesReusedAndRegistersExchanged) {
  const std::string vars = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"t\",6,1,1\n\t@_g,\"g\",6,4,2,3,0\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      // What was just loaded from or stored into memory is reused.
      {vars + "=,I1,@_g\n=,I2,@_g\n=,A,I2\n", {"I1(SINT) = @_g(SINT)", "I2(SINT) = I1(SINT)", "A = I2(SINT)"}},
      {vars + "=,@_g,I1\n=,I2,@_g\n=,A,I2\n", {"@_g(SINT) = I1(SINT)", "I2(SINT) = I1(SINT)", "A = I2(SINT)"}},
      // t = x; x = y; y = t with t used nowhere else: one exchange.
      {vars + "=,I1,P1\n=,I2,P2\n=,I3,I1\n=,I1,I2\n=,I2,I3\n=,@_g,I1\n=,A,I2\n",
       {"I1(SINT) = P1(SINT)", "I2(SINT) = P2(SINT)", "I2(SINT) EX ", "I1(SINT) EX ", "@_g(SINT) = I1(SINT)",
        "A = I2(SINT)"}},
      // A jump to a load from memory that the jumping block just made.
      {vars + "\tT1,6\n<,P1,P2,T1\nTRUE,T1,,L2\n=,I1,@_g\nJMP,L1\nLAB,L2\n=,@_g,#5\nLAB,L1\n=,I2,@_g\n=,A,I2\n",
       {"L2 BLT P1(SINT),P2(SINT)", "I1(SINT) = @_g(SINT)", "I2(SINT) = I1(SINT)", "JMP,L3", "LAB,L2",
        "@_g(SINT) = # 5", "LAB,L1", "I2(SINT) = @_g(SINT)", "LAB,L3", "A = I2(SINT)"}},
      // A temporary read once computes straight into the result.
      {vars + "\tT1,6\n*,P1,P2,T1\n+,T1,#3,I1\n=,A,I1\n",
       {"I1(SINT) * P1(SINT),P2(SINT)", "I1(SINT) += # 3", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Peep(c.body), c.codes) << c.body;
}

}  // namespace qrgen_test
