// Available expressions inside a block.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos a (I1), b (I2), x (I3) and y (I4) of int.
const std::string kAvailAutos = "\tI1,\"a\",6,1,1\n\tI2,\"b\",6,1,1\n\tI3,\"x\",6,1,1\n\tI4,\"y\",6,1,1\n";

L Avail(const std::string& body, std::string* trace = nullptr) {
  FlowUnit u(kAvailAutos + "=,I3,P1\n=,I4,P2\n" + body + "+,I1,I2,A\n", {"-zim"});
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::AvailOptLocal(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  if (trace) *trace = u.output();
  L codes = u.codes();
  // Without the operand set-up and the final read.
  return L(codes.begin() + 2, codes.end() - 1);
}

}  // namespace

TEST(QrgenAvailLocal, RecomputationsTakeTheFirstValue) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"the same sum twice",
       "+,I3,I4,I1\n+,I3,I4,I2\n",
       {"T0(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)"}},
      {"operands the other way round",
       "+,I3,I4,I1\n+,I4,I3,I2\n",
       {"T0(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = T0(SINT)", "I2(SINT) = T0(SINT)"}},
      {"a difference the other way round",
       "-,I3,I4,I1\n-,I4,I3,I2\n",
       {"I1(SINT) - I3(SINT),I4(SINT)", "I2(SINT) - I4(SINT),I3(SINT)"}},
      {"an operand set in between",
       "+,I3,I4,I1\n=,I3,#1\n+,I3,I4,I2\n",
       {"I1(SINT) + I3(SINT),I4(SINT)", "I3(SINT) = # 1", "I2(SINT) + I3(SINT),I4(SINT)"}},
      {"the first result is an operand",
       "+,I3,I4,I3\n+,I3,I4,I2\n=,I1,I3\n",
       {"I3(SINT) + I3(SINT),I4(SINT)", "I2(SINT) + I3(SINT),I4(SINT)", "I1(SINT) = I3(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Avail(c.body), c.codes) << c.what;
  std::string trace;
  Avail("+,I3,I4,I1\n+,I3,I4,I2\n", &trace);
  EXPECT_TRUE(Contains(trace, ";Avail-Local ;   :   |I1(SINT) + I3(SINT),I4(SINT)")) << trace;
}

}  // namespace qrgen_test

namespace qrgen_test {

// a = x + y; b = x + y; then a * x and b * x: once a and b are copies of one
// utemp the products read it and match in the next round.  A copy assigned
// again in between is no copy any more.
TEST(QrgenAvailLocal, ValuesOfCopiesOfOneUtempMatchInTheNextRound) {
  const std::string vars = "\tI5,\"c\",6,1,1\n\tI6,\"d\",6,1,1\n";
  std::string trace;
  L codes = Avail(vars + "+,I3,I4,I1\n+,I3,I4,I2\n*,I1,I3,I5\n*,I2,I3,I6\n", &trace);
  EXPECT_TRUE(Contains(trace, ";Av-Copy ")) << trace;
  int products = 0;
  for (const std::string& l : codes)
    if (Contains(l, " * ")) ++products;
  EXPECT_EQ(products, 1) << testing::PrintToString(codes);
  EXPECT_EQ(codes.back(), "I6(SINT) = T1(SINT)") << testing::PrintToString(codes);

  codes = Avail(vars + "+,I3,I4,I1\n+,I3,I4,I2\n=,I2,#3\n*,I1,I3,I5\n*,I2,I3,I6\n");
  EXPECT_EQ(codes.back(), "I6(SINT) * I2(SINT),I3(SINT)") << testing::PrintToString(codes);
}

// More candidates than one collection may hold stop the run with fatal 136;
// the local form counts per block, the global form over the function.
TEST(QrgenAvailLocal, TooManyCandidatesStopTheRun) {
  // y = x + 1 (or z + 1: a use count stays within 16 bits) over and over,
  // or with x = y after each so that no two match.
  auto run = [](int perBlock, int blocks, void (*pass)(qrgen::Gen&), bool stepped = false) {
    std::string body = kAvailAutos + "\tI5,\"z\",6,1,1\n";
    std::string block;
    for (int i = 0; i < perBlock; ++i)
      block += stepped ? "+,I3,#1,I4\n=,I3,I4\n" : (i & 1) ? "+,I5,#1,I4\n" : "+,I3,#1,I4\n";
    for (int b = 0; b < blocks; ++b) body += block + "LAB,L" + std::to_string(b + 1) + "\n";
    FlowUnit u(body + "=,A,I3\n");
    EXPECT_EQ(u.status(), 0) << u.messages();
    int status = u.guard([&] {
      qrgen::MakeBlock(u.gen(), false);
      pass(u.gen());
    });
    return std::make_pair(status, u.messages());
  };
  auto [status, messages] = run(65535, 1, qrgen::AvailOptLocal);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(Contains(messages, "-136: Compiler limit, too many internal variables in 'f'")) << messages;
  std::tie(status, messages) = run(65534, 1, qrgen::AvailOptLocal);
  EXPECT_EQ(status, 0) << messages;
  std::tie(status, messages) = run(40000, 2, qrgen::AvailOptLocal, true);
  EXPECT_EQ(status, 0) << messages;
  std::tie(status, messages) = run(40000, 2, qrgen::AvailOptGlobal, true);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(Contains(messages, "-136:")) << messages;
}

}  // namespace qrgen_test

namespace qrgen_test {

// The candidates: a conversion, the operators + to ADDR (the unary ones and
// an address among them) and results in any variable (statics too): each
// computed twice in a block is computed once.
TEST(QrgenAvailLocal, EveryCandidateOperatorIsReused) {
  const std::string v =
      kAvailAutos + "\tI5,\"p\",22,1,1\n\t@_g,\"g\",6,4,2,3,0\n\t@_h,\"h\",6,4,2,3,0\n\tT1,22\n\tT2,22\n";
  const struct {
    const char* what;
    std::string body;
    const char* twice;  // the code that stays once
  } cases[] = {
      {"a conversion", "\tI6,\"l\",7,1,1\n\tI7,\"m\",7,1,1\n=,I6,P1\n=,I7,P1\n+,I6,I7,I6\n=,A,I1\n", " CONV P1(SINT)"},
      {"a negation", "UMINUS,P1,,I1\nUMINUS,P1,,I2\n+,I1,I2,A\n", " UMINUS P1(SINT)"},
      {"a complement", "~,P1,,I1\n~,P1,,I2\n+,I1,I2,A\n", " ~ P1(SINT)"},
      {"an address", "ADDR,I3,,T1\nADDR,I3,,T2\n=,*T1,#1\n=,*T2,#2\n=,A,#0\n", " ADDR I0(SINT)"},
      {"sums into statics", "+,P1,P2,@_g\n+,P1,P2,@_h\n=,A,#0\n", " + P1(SINT),P2(SINT)"},
  };
  for (const auto& c : cases) {
    L codes = RunDense(v + c.body, qrgen::AvailOptLocal);
    int n = 0;
    for (const std::string& l : codes)
      if (Contains(l, c.twice)) ++n;
    EXPECT_EQ(n, 1) << c.what << "\n" << testing::PrintToString(codes);
  }
}

}  // namespace qrgen_test
