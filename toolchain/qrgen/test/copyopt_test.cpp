// Copy propagation inside a block.
#include "flow_fixture.h"
#include "optpasses.h"

namespace qrgen_test {

namespace {

// Autos x (I1), y (I2) and z (I3) of type t.
std::string CopyAutos(int t) {
  std::string s = std::to_string(t);
  return "\tI1,\"x\"," + s + ",1,1\n\tI2,\"y\"," + s + ",1,1\n\tI3,\"z\"," + s + ",1,1\n";
}

L Copies(const std::string& body) {
  FlowUnit u(body);
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::MakeBlock(u.gen(), false);
    qrgen::CopyOpt(u.gen(), 1, 0);
  });
  EXPECT_EQ(status, 0) << u.messages();
  return u.codes();
}

}  // namespace

TEST(QrgenCopyOpt, ConstantsAndCopiesReachTheirUses) {
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"a constant into a dividend",
       CopyAutos(6) + "=,I1,#5\n/,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = # 5", "I2(SINT) / # 5,I3(SINT)", "A = I2(SINT)"}},
      {"zero never into a divisor",
       CopyAutos(6) + "=,I1,#0\n/,I3,I1,I2\n%,I3,I1,I3\n=,A,I2\n",
       {"I1(SINT) = # 0", "I2(SINT) / I3(SINT),I1(SINT)", "I3(SINT) % I3(SINT),I1(SINT)", "A = I2(SINT)"}},
      {"zero never into a divide-assign",
       CopyAutos(6) + "=,I1,#0\n/=,I2,I1\n=,A,I2\n",
       {"I1(SINT) = # 0", "I2(SINT) /= I1(SINT)", "A = I2(SINT)"}},
      {"a char constant narrowed, in its assignment too, and put second",
       CopyAutos(2) + "=,I1,#300\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SCHAR) = #C44", "I2(SCHAR) + I3(SCHAR),#C44", "A CONV I2(SCHAR)"}},
      {"a copy of a variable",
       CopyAutos(6) + "=,I1,P1\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = P1(SINT)", "I2(SINT) + P1(SINT),I3(SINT)", "A = I2(SINT)"}},
      {"the source changed in between",
       CopyAutos(6) + "=,I1,P1\n=,P1,#3\n+,I1,I3,I2\n=,A,I2\n",
       {"I1(SINT) = P1(SINT)", "P1(SINT) = # 3", "I2(SINT) + I1(SINT),I3(SINT)", "A = I2(SINT)"}},
      {"a constant first in a compare swaps it",
       CopyAutos(6) + "\tT1,6\n=,I1,#5\n<,I1,I3,T1\nTRUE,T1,,L1\n=,A,I3\nLAB,L1\n",
       {"I1(SINT) = # 5", "L1 BGT I3(SINT),# 5", "A = I3(SINT)", "LAB,L1"}},
      {"an unsigned char constant widened into a long compare takes the long's type",
       CopyAutos(8) + "\tI4,\"c\",3,1,1\n\tT1,6\n=,I4,#173\n=,I1,I4\n<,I1,I2,T1\nTRUE,T1,,L1\n=,A,I3\nLAB,L1\n",
       {"I4(UCHAR) = #CU173", "I1(SLONG) = #L173", "L1 BGT I2(SLONG),#L173", "A CONV I3(SLONG)", "LAB,L1"}},
      {"a store through a pointer before a use of an address-taken auto",
       CopyAutos(6) + "\tI5,\"r\",38,1,1\n\tT1,2\nADDR,I1,,T1\n=,I1,#5\n=,*I5,#3\n=,A,I1\n",
       {"I1(SINT) = # 5", "*I5(SINT N*) = # 3", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Copies(c.body), c.codes) << c.what;
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// Copy propagation in stage stage and mode mode, the variables numbered
// densely; the codes without the final return.
L CopyRun(const std::string& body, int mode, int stage, std::string* trace = nullptr) {
  L codes = RunDense(
      body, [&](qrgen::Gen& g) { qrgen::CopyOpt(g, mode, stage); }, trace);
  return codes;
}

}  // namespace

// What a substitution leaves is simplified: constants fold (sums, products,
// negations, conversions, compares), a constant goes second in a compare,
// x + 0 and x * 1 become copies, an assignment to itself goes, a temporary
// nobody reads goes, and an op= on a known constant becomes the assignment
// of the result.
TEST(QrgenCopyOpt, ASubstitutedCodeIsSimplified) {
  const std::string v = CopyAutos(6) + "\tT1,6\n\tT2,6\n";
  const struct {
    const char* what;
    std::string body;
    L codes;
  } cases[] = {
      {"a product of constants",
       v + "=,I1,#6\n*,I1,#7,I2\n=,A,I2\n",
       {"I0(SINT) = # 6", "I1(SINT) = # 42", "A = # 42"}},
      {"a negation of a constant",
       v + "=,I1,#6\nUMINUS,I1,,I2\n=,A,I2\n",
       {"I0(SINT) = # 6", "I1(SINT) = # -6", "A = # -6"}},
      {"a compare of constants", v + "=,I1,#6\n<,I1,#7,I2\n=,A,I2\n", {"I0(SINT) = # 6", "I1(SINT) = # 1", "A = # 1"}},
      {"a constant first in a compare",
       v + "=,I1,#6\n<,I1,P1,I2\n=,A,I2\n",
       {"I0(SINT) = # 6", "I1(SINT) > P1(SINT),# 6", "A = I1(SINT)"}},
      {"a sum with zero",
       v + "=,I1,#0\n+,P1,I1,I2\n=,A,I2\n",
       {"I0(SINT) = # 0", "I1(SINT) = P1(SINT)", "A = P1(SINT)"}},
      {"a product by one",
       v + "=,I1,#1\n*,P1,I1,I2\n=,A,I2\n",
       {"I0(SINT) = # 1", "I1(SINT) = P1(SINT)", "A = P1(SINT)"}},
      {"an assignment to itself", v + "=,I1,P1\n=,P1,I1\n=,A,P1\n", {"I0(SINT) = P1(SINT)", "A = P1(SINT)"}},
      {"an op= on a known constant",
       v + "=,I1,#5\n+=,I1,#3\n=,A,I1\n",
       {"I0(SINT) = # 5", "I0(SINT) = # 8", "A = # 8"}},
      {"an op= dividing by zero stays",
       v + "=,I1,#5\n/=,I1,#0\n=,A,I1\n",
       {"I0(SINT) = # 5", "I0(SINT) /= # 0", "A = I0(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyRun(c.body, 1, 0), c.codes) << c.what;
}

}  // namespace qrgen_test

namespace qrgen_test {

// Through a pointer: a use through a temporary copied from another
// temporary of the same type reads through that one; a pointer whose
// value is a known small address becomes an absolute memory form in the
// global stage (stage 0 keeps it); a temporary nothing reads any more goes
// when the pass runs again.
TEST(QrgenCopyOpt, UsesThroughPointersAndDeadTemporaries) {
  const std::string v = CopyAutos(6) + "\tI4,\"p\",22,1,1\n\tT1,22\n\tT2,22\n\tT3,6\n";
  std::string trace;
  L codes = CopyRun(v + "+,I4,#2,T2\n=,T1,T2\n=,*T1,#3\n=,*T2,#4\n=,A,#0\n", 1, 0, &trace);
  EXPECT_EQ(codes, (L{"T1(SINT F*) ADD I0(SINT F*),# 2", "T0(SINT F*)(Def) = T1(SINT F*)", "*T1(SINT F*) = # 3",
                      "*T1(SINT F*) = # 4", "A = # 0"}))
      << testing::PrintToString(codes);
  EXPECT_TRUE(Contains(trace, ";Copy-Nor2 ;   :   |T0(SINT F*)(Def) = T1(SINT F*)")) << trace;
  EXPECT_TRUE(Contains(trace, ";Copy-Nor3 ;   :   |*T0(SINT F*)(Def) = # 3")) << trace;
  codes = CopyRun(v + "=,T1,#256\n=,*T1,#7\n=,A,#0\n", 2, 1);
  EXPECT_EQ(codes, (L{"T0(SINT F*)(Def) = #LU256", "@(+256) = # 7", "A = # 0"}));
  codes = CopyRun(v + "=,T1,#256\n=,*T1,#7\n=,A,#0\n", 2, 0);
  EXPECT_EQ(codes, (L{"T0(SINT F*)(Def) = #LU256", "*T0(SINT F*)(Def) = # 7", "A = # 0"}));
  // A temporary an earlier pass left without readers.
  codes = RunDense(
      v + "=,I1,#4\n+,I1,#1,I2\n=,A,I2\n",
      [](qrgen::Gen& g) {
        qrgen::Sym* t = qrgen::MakeUtempSize(g, 2);
        qrgen::JoinUtemp(g, true);
        qrgen::Leaf tl, k;
        tl.kind = qrgen::kLeafTemp;
        tl.sym = t;
        k.kind = qrgen::IntConstKind(2);
        k.value = 9;
        qrgen::InsertNewCode(g, qrgen::Flow(g).blocks[0]->codeLast, true, qrgen::kAssign, tl, k);
        qrgen::CopyOpt(g, 1, 0);
      },
      &trace);
  EXPECT_TRUE(Contains(trace, ";Copy-TempDEL ;   :   |T0(0) = # 9")) << trace;
  EXPECT_EQ(codes, (L{"I0(SINT) = # 4", "I1(SINT) = # 5", "A = # 5"})) << testing::PrintToString(codes);
}

}  // namespace qrgen_test
