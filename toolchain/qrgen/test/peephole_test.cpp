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
      {Autos(8) + "*,I2,#L10,I1\n",
       {"I1(SLONG) << I2(SLONG),# 2", "I1(SLONG) += I2(SLONG)", "I1(SLONG) <<= # 1"}},
      // 14 = 16 - 2.
      {Autos(8) + "*,I2,#L14,I1\n",
       {"I1(SLONG) << I2(SLONG),# 3", "I1(SLONG) -= I2(SLONG)", "I1(SLONG) <<= # 1"}},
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
  EXPECT_EQ(Peep(Autos(8) + "/,I2,#L4,I1\n", 1, {"-O1"}),
            (L{"T1(0) = I2(SLONG)", "T0(0) >> T1(0),# 31", "T0(0) &= #L3", "T0(0) += T1(0)", "I1(SLONG) >> T0(0),# 2"}));
  // Without optimisation it stays a division: a run-time call.
  EXPECT_EQ(Peep(Autos(8) + "/,I2,#L4,I1\n"), (L{"I1(SLONG) ARICALL I2(SLONG),#L4 ARICALL"}));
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
  } cases[] = {{"/", "qrgen-Fatal-160: Division by zero in 'f'\n"}, {"%", "qrgen-Fatal-161: Remainder by zero in 'f'\n"}};
  for (const auto& c : cases) {
    std::string text = kHead + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,1\n\t,\"a\",6,1\n\t@_f,\"f\",64,4,1,3,0\n"
                       "\tT1,6\n" + std::string(c.op) + ",P1,#0,T1\n=,A,T1\nEND,f\n},1\n";
    Result r = run({}, text);
    EXPECT_EQ(r.status, 1) << c.op;
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(QrgenPeepholeRun, LongUnsignedMultiplyCallsTheRunTimeRoutine) {
  std::string text = kHead + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,9,2\n\t,\"a\",9,1\n\t,\"b\",9,1\n"
                     "\t@_f,\"f\",64,4,1,3,0\n\tT1,9\n*,P1,P2,T1\n=,A,T1\nEND,f\n},1\n";
  Result r = run({"-zim"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  // Allocation copies the operands, each used once, into utemps first.
  EXPECT_TRUE(Contains(r.out, ";   :   |A ARICALL T")) << r.out;
  EXPECT_TRUE(Contains(r.out, "(ULONG) ARICALL\r\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "\textern large CVH_mullu\r\n\tend\r\n")) << r.out;
}

}  // namespace qrgen_test
