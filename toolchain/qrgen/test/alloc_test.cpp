// The allocation stage's rewrites on hand-built code lists: operand copies
// into utemps, double-width products and quotients, and what the graph and
// colouring give whole functions.
#include <algorithm>

#include "alloc.h"
#include "flow_fixture.h"
#include "regalloc.h"

namespace qrgen_test {
namespace {

// Autos x, y, z (int) and c (char) of f(int a, int b).
const std::string kAutos = "\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n\tI3,\"z\",6,1,1\n\tI4,\"c\",2,1,1\n";

L AfterCopies(const std::string& body) {
  FlowUnit u(kAutos + body);
  qrgen::Gen& g = u.gen();
  EXPECT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::SetVarNumber(g, 1);
    qrgen::CopyUtempPass(g, 0);
  }),
            0);
  return u.codes();
}

L AfterWidening(const std::string& body) {
  FlowUnit u(kAutos + body);
  qrgen::Gen& g = u.gen();
  EXPECT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::MakeAriMDR(g);
  }),
            0);
  return u.codes();
}

TEST(QrgenCopyUtemp, ThreeAddressCodesBecomeTwoAddress) {
  const struct {
    const char* body;
    L codes;
  } cases[] = {
      // x = y + z: the result takes the first operand.
      {"+,I2,I3,I1\n=,A,I1\n", {"I0(SINT) = I1(SINT)", "I0(SINT) += I2(SINT)", "A = I0(SINT)"}},
      // x = y - x and x = y + x: the result is the second operand, so the
      // work is done in a utemp.
      {"-,I2,I1,I1\n=,A,I1\n",
       {"T0(SINT){MK} = I1(SINT)", "T0(SINT){MK} -= I0(SINT)", "I0(SINT) = T0(SINT){MK}", "A = I0(SINT)"}},
      {"+,I2,I1,I1\n=,A,I1\n",
       {"T0(SINT){MK} = I1(SINT)", "T0(SINT){MK} += I0(SINT)", "I0(SINT) = T0(SINT){MK}", "A = I0(SINT)"}},
      // y + y: the result added to itself.
      {"+,I2,I2,I1\n=,A,I1\n", {"I0(SINT) = I1(SINT)", "I0(SINT) += I0(SINT)", "A = I0(SINT)"}},
      // A byte result is computed in a utemp; an increment by a constant
      // from 1 to 8 becomes ++ unless a compare with 0 follows.
      {"+,I4,#1,I4\n=,A,I4\n",
       {"T0(SCHAR){MK} = I0(SCHAR)", "T0(SCHAR){MK} ++ #C1", "I0(SCHAR) = T0(SCHAR){MK}", "A CONV I0(SCHAR)"}},
      {"+,I2,#3,I1\n=,A,I1\n", {"I0(SINT) = I1(SINT)", "I0(SINT) ++ # 3", "A = I0(SINT)"}},
      {"-,I2,#3,I1\n\tT1,16\n!=,I1,#0,T1\nFALSE,T1,,L1\n=,A,I1\nLAB,L1\n",
       {"I0(SINT) = I1(SINT)", "I0(SINT) -= # 3", "L1 BEQ I0(SINT),# 0", "A = I0(SINT)", "LAB,L1"}},
      // t = a; a = b; b = t: an exchange pair.
      {"=,I3,I1\n=,I1,I2\n=,I2,I3\n=,A,I1\n", {"I1(SINT) EX ", "I0(SINT) EX ", "A = I0(SINT)"}},
      // A load of the place the previous code stored reads the stored value.
      {"\t@_g,\"g\",6,4,2,3,0\n=,@_g,I1\n=,I2,@_g\n=,A,I2\n",
       {"@_g(SINT) = I0(SINT)", "I1(SINT) = I0(SINT)", "A = I1(SINT)"}},
      // Negation works on a utemp loaded in front and stored behind.
      {"UMINUS,I2,,I1\n=,A,I1\n",
       {"T0(SINT){MK} = I1(SINT)", "T0(SINT){MK} NEG ", "I0(SINT) = T0(SINT){MK}", "A = I0(SINT)"}},
      // A shift count goes into a utemp that wants the accumulator.
      {"<<,I2,I3,I1\n=,A,I1\n",
       {"I0(SINT) = I1(SINT)", "T0(0){MK} = I2(SINT)", "I0(SINT) <<= T0(0){MK}", "A = I0(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AfterCopies(c.body), c.codes) << c.body;
}

// r = y - *r with r a pointer: the second operand is read through the
// result, so the result cannot take the first operand before the read; the
// difference is made in a utemp.
TEST(QrgenCopyUtemp, SecondOperandReadThroughTheResultKeepsItsPointer) {
  L got = AfterCopies("\tI5,\"r\",38,1,1\n-,I2,*I5,I5\nCARG,I5\nCCALL,@_f,#2\n");
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(L(got.begin(), got.begin() + 3),
            (L{"T0(SINT){MK} = I0(SINT)", "T0(SINT){MK} -= *I1(SINT N*)", "I1(SINT N*) = T0(SINT){MK}"}));
}

TEST(QrgenCopyUtemp, OperandsThatMustBeRegistersWantThemBeforeAllocation) {
  // A byte argument is pushed as a word, widened in a utemp.
  L pushed = AfterCopies("=,I4,#1\nCARG,I4\nCCALL,@_f,#2\n");
  EXPECT_EQ(pushed, (L{"I0(SCHAR) = #C1", "T0(0){MK} CONV I0(SCHAR)", "CARG T0(0){MK} #2", " CCALL @_f(64) #2"}));
  // Both sides of a comparison of two variables want basic registers.
  FlowUnit u(kAutos + "\tT1,6\n=,I2,P1\n=,I3,P2\n<,I2,I3,T1\nTRUE,T1,,L1\n=,I2,#0\nLAB,L1\n=,A,I2\n");
  ASSERT_EQ(u.status(), 0);
  qrgen::Gen& g = u.gen();
  ASSERT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::SetVarNumber(g, 1);
    qrgen::CopyUtempPass(g, 0);
  }),
            0);
  EXPECT_TRUE(u.var("I2")->allocMarks & 0x1000);
}

TEST(QrgenAriMDR, ProductsAndQuotientsWorkInADoubleWidthTemporary) {
  const struct {
    const char* body;
    L codes;
  } cases[] = {
      // Words: W = FORCE a; W *= b; r = LOW W with W long.
      {"*,I2,I3,I1\n=,A,I1\n", {"T0(0) FORCE I2(SINT)", "T0(0) *= I3(SINT)", "I1(SINT) LOW T0(0)", "A = I1(SINT)"}},
      // Bytes: W = CONV a; W %= b; r = HIGH W with W a word.
      {"\tI5,\"d\",2,1,1\n%,I4,I5,I4\n=,A,I4\n",
       {"T0(0) CONV I4(SCHAR)", "T0(0) %= I5(SCHAR)", "I4(SCHAR) HIGH T0(0)", "A CONV I4(SCHAR)"}},
      // Operands widened from bytes: the CONVs go and the product is made
      // from the bytes themselves.
      {"\tI5,\"d\",2,1,1\n\tT1,6\n\tT2,6\nCONV,T1,I4\nCONV,T2,I5\n*,T1,T2,I1\n=,A,I1\n",
       {"T2(0) FORCE I4(SCHAR)", "T2(0) *= I5(SCHAR)", "I1(SINT) = T2(0)", "A = I1(SINT)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AfterWidening(c.body), c.codes) << c.body;
  // The double-width temporary of a word product is a long.
  FlowUnit u(kAutos + "*,I2,I3,I1\n=,A,I1\n");
  qrgen::Gen& g = u.gen();
  ASSERT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::MakeAriMDR(g);
  }),
            0);
  EXPECT_EQ(g.tempArr.back()->word & 3, 3);
}

// With the forms option a long divided by a word that is narrowed again
// divides by the word itself, where the quotient fits the word: a dividend
// widened from a word too, unsigned (a signed one may be -32768 / -1).
TEST(QrgenAriMDR, WideByNarrowDivisionWithTheFormsOption) {
  const std::string words =
      "\tI5,\"l\",8,1,1\n\tI6,\"u\",7,1,1\n\tI7,\"v\",7,1,1\n\tT1,8\n\tT2,8\n\tT3,9\n\tT4,9\n\tT5,9\n";
  const struct {
    const char* what;
    const char* body;
    L codes;  // empty: the quotient is made from the long operands
  } cases[] = {
      {"unsigned words widened",
       "CONV,T3,I6\nCONV,T4,I7\n/,T3,T4,T5\nCONV,I6,T5\n=,A,I6\n",
       {"T0(ULONG) CONV I6(UINT)", "T3(0) = T0(ULONG)", "T3(0) /= I7(UINT)", "I6(UINT) LOW T3(0)", "A CONV I6(UINT)"}},
      {"unsigned remainder",
       "CONV,T3,I6\nCONV,T4,I7\n%,T3,T4,T5\nCONV,I6,T5\n=,A,I6\n",
       {"T0(ULONG) CONV I6(UINT)", "T3(0) = T0(ULONG)", "T3(0) /= I7(UINT)", "I6(UINT) HIGH T3(0)", "A CONV I6(UINT)"}},
      {"a long dividend", "CONV,T1,I2\n/,I5,T1,T2\nCONV,I3,T2\n=,A,I3\n", {}},
      {"signed words widened", "CONV,T1,I2\nCONV,T2,I3\n%,T1,T2,T2\nCONV,I1,T2\n=,A,I1\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlowUnit u(kAutos + words + c.body, {"-XM"});
    qrgen::Gen& g = u.gen();
    ASSERT_EQ(u.guard([&] {
      qrgen::MakeBlock(g, false);
      qrgen::MakeAriMDR(g);
    }),
              0);
    L got = u.codes();
    if (!c.codes.empty()) {
      EXPECT_EQ(got, c.codes);
    } else {
      for (const std::string& code : got) EXPECT_EQ(code.find(" /= I"), std::string::npos) << code;
    }
  }
}

// With the forms option a word product only widened to a long is the long
// product itself; a product also read elsewhere, or kept in an auto, is
// still narrowed into its result.
TEST(QrgenAriMDR, WidenedProductStandsForTheConversionOnlyWhenNothingElseReadsIt) {
  const std::string longs = "\tI5,\"l\",8,1,1\n\tI6,\"k\",8,1,1\n\tT1,6\n";
  const struct {
    const char* what;
    const char* body;
    L codes;
  } cases[] = {
      {"only the conversion reads the product",
       "*,I2,I3,T1\nCONV,I5,T1\n=,A,I5\n",
       {"T1(0) FORCE I2(SINT)", "T1(0) *= I3(SINT)", "I5(SLONG) = T1(0)", "A CONV I5(SLONG)"}},
      {"the product is read again",
       "*,I2,I3,T1\nCONV,I5,T1\n=,I1,T1\n=,A,I5\n",
       {"T1(0) FORCE I2(SINT)", "T1(0) *= I3(SINT)", "T0(SINT) LOW T1(0)", "I5(SLONG) CONV T0(SINT)",
        "I1(SINT) = T0(SINT)", "A CONV I5(SLONG)"}},
      {"the product is an auto",
       "*,I2,I3,I1\nCONV,I5,I1\n+,I1,I5,I6\n=,A,I6\n",
       {"T0(0) FORCE I2(SINT)", "T0(0) *= I3(SINT)", "I1(SINT) LOW T0(0)", "I5(SLONG) CONV I1(SINT)",
        "I6(SLONG) ADD I5(SLONG),I1(SINT)", "A CONV I6(SLONG)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FlowUnit u(kAutos + longs + c.body, {"-XM"});
    qrgen::Gen& g = u.gen();
    ASSERT_EQ(u.guard([&] {
      qrgen::MakeBlock(g, false);
      qrgen::MakeAriMDR(g);
    }),
              0);
    EXPECT_EQ(u.codes(), c.codes);
  }
}

TEST(QrgenAriMDR, PointerStepMovesNextToTheAccess) {
  // x = *p; y = 3; z = 4; p++; x -= y: the step goes right behind the load.
  FlowUnit u(kAutos + "\tI5,\"p\",22,1,1\n=,I1,*I5\n=,I2,#3\n=,I3,#4\n-,I1,I2,I1\n=,A,I1\n");
  qrgen::Gen& g = u.gen();
  ASSERT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::Code* minus = g.codeHead;
    while (qrgen::OpNum(minus->op) != qrgen::kMinus) minus = minus->next;
    qrgen::Code* step = qrgen::NewFlowCode(g, 43);
    step->re.kind = qrgen::kLeafAuto;
    step->re.sym = u.var("I5");
    step->a1.kind = qrgen::IntConstKind(2);
    step->a1.value = 2;
    qrgen::InsCodeBefore(g, step, minus);
    qrgen::MakeAriMDR(g);
  }),
            0);
  L codes = u.codes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[0], "I1(SINT) = *I5(SINT F*)");
  EXPECT_EQ(codes[1].substr(0, 15), "I5(SINT F*) ++ ");
  EXPECT_EQ(codes[2], "I2(SINT) = # 3");
}

TEST(QrgenAriMDR, StackParameterUsedOnceStaysInItsSlot) {
  FlowUnit u(kAutos + "=,I1,P1\n+,I1,P2,I2\n+,I2,P2,I3\n+,I3,P2,I1\n=,A,I1\n");
  qrgen::Gen& g = u.gen();
  ASSERT_EQ(u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::MakeAriMDR(g);
  }),
            0);
  EXPECT_EQ(u.var("P1")->allocMarks & 0x02, 0x02);
  EXPECT_EQ(u.var("P2")->allocMarks & 0x02, 0);
  EXPECT_EQ(u.var("P1")->passing, 0x02);
}

}  // namespace
}  // namespace qrgen_test

namespace qrgen_test {
namespace {

class QrgenAllocRun : public QrgenTest {};

TEST_F(QrgenAllocRun, SymbolRecordsOfTheSavedRegistersAndRegisterVariables) {
  Result r = run({"-g"}, GenData("arith.ir"));
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // calls() keeps x and the first call's result across the second call in
  // IZ and QIZ: the whole of XIZ is saved.
  EXPECT_TRUE(has("\tsymbol_a \"calls\",6,251658240,0"));
  EXPECT_TRUE(has("\tsymbol_a \"x\",2,44,0"));
  EXPECT_TRUE(has("\tsymbol_a \"x\",7,1,0"));
  // A leaf function saves nothing; its autos in registers are declared
  // with their register, then their number + 1, with their scope.
  EXPECT_TRUE(has("\tsymbol_a \"sum\",6,0,0"));
  EXPECT_TRUE(has("\tsymbol_a \"s\",2,38,1"));
  EXPECT_TRUE(has("\tsymbol_a \"s\",7,1,1"));
  Result plain = run({}, GenData("arith.ir"));
  EXPECT_EQ(Count(plain.out, "symbol_a"), 0);
}

TEST_F(QrgenAllocRun, ARegisterTakingASecondVariableIsFreedFirst) {
  // x and y never live at once and share one register.
  std::string text = kHead +
                     "\t@_g,\"g\",6,4,0,3,1\n\t,s0\nLINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n"
                     "\t@_f,\"f\",64,4,1,3,0\n\tI1,\"x\",6,1,1\n\tI2,\"y\",6,1,1\n"
                     "=,I1,@_g\n+=,I1,#1\n=,@_g,I1\n=,I2,@_g\n+=,I2,#2\n=,@_g,I2\nEND,f\nLINE,5,1\n},1\n";
  Result r = run({"-g"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L records;
  for (const std::string& l : Lines(r.out))
    if (l.rfind("\tsymbol_a \"\",9,", 0) == 0) records.push_back(l);
  ASSERT_EQ(records.size(), 3u) << r.out;
  const std::string reg = records[0].substr(records[0].rfind(',') + 1);
  EXPECT_EQ(records, (L{"\tsymbol_a \"\",9,1," + reg, "\tsymbol_a \"\",9,0," + reg, "\tsymbol_a \"\",9,2," + reg}));
}

TEST_F(QrgenAllocRun, FloatAssignedToTheAnswerTravelsAsALong) {
  std::string text = kHead +
                     "\t@_fv,\"fv\",10,4,0,3,1\n\t,s0\nLINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,10,0\n"
                     "\t@_f,\"f\",64,4,1,3,0\nFASS,A,@_fv\nEND,f\nLINE,5,1\n},1\n";
  Result r = run({"-zim"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  const L dump = {";   :   |T0(0)(Def){MK} = @_fv(FLOAT)", ";   :   |A = T0(0)(Def){MK}"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), dump.begin(), dump.end()), lines.end()) << r.out;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tld\tXHL,(_fv)"), lines.end()) << r.out;
}

TEST_F(QrgenAllocRun, InterruptFunctionThatCallsSavesEveryRegister) {
  auto unit = [](const std::string& body) {
    return kHead +
           "\t@_g,\"g\",6,4,0,3,1\n\t,s0\n\t65,x,\"h\",c,1,0\n\t@_h,\"h\",65,6,0,3,0\nLINE,3,1\n{,1\n"
           "BEGIN,f\n\t64,x,\"f\",i,1,0\n\t@_f,\"f\",64,4,1,3,0\n" +
           body + "END,f\nLINE,5,1\n},1\n";
  };
  Result calls = run({}, unit("CCALL,@_h,#0\n"));
  ASSERT_EQ(calls.status, 0) << calls.err;
  for (const char* r : {"XWA", "XBC", "XDE", "XHL", "XIX", "XIY", "XIZ"})
    EXPECT_TRUE(Contains(calls.out, std::string("\tpush\t") + r + "\r\n")) << r << "\n" << calls.out;
  // Without a call only what the code touches.
  Result leaf = run({}, unit("\tT1,6\n*,@_g,#3,T1\n=,@_g,T1\n"));
  ASSERT_EQ(leaf.status, 0) << leaf.err;
  EXPECT_TRUE(Contains(leaf.out, "\tpush\tXWA\r\n")) << leaf.out;
  EXPECT_FALSE(Contains(leaf.out, "\tpush\tXIZ\r\n")) << leaf.out;
}

TEST_F(QrgenAllocRun, FarPositionIndependentStaticsAreAddressedThroughTheBaseRegister) {
  const struct {
    int section;  // section index + 1 of the static: 14 far PID, 13 near PID
    std::vector<std::string> dump;
  } cases[] = {
      {14,
       {";   :   |T0(0)<FarPid> ADDR S1(SINT)<FarPid>", ";   :   |T0(0)<FarPid> += G53",
        ";   :   |I0(SINT) = *T0(0)<FarPid>"}},
      {13, {";   :   |I0(SINT) = S1(SINT)<NearPid>"}},
  };
  for (const auto& c : cases) {
    std::string text = kHead + "\tS1,\"k\",6,5,0," + std::to_string(c.section) + ",1\n\t,s3\n" +
                       "\t@_g,\"g\",6,4,0,3,1\n\t,s0\nLINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n"
                       "\t@_f,\"f\",64,4,1,3,0\n\tI1,\"y\",6,1,1\n=,I1,S1\n=,@_g,I1\nEND,f\nLINE,5,1\n},1\n";
    Result r = run({"-zim"}, text);
    ASSERT_EQ(r.status, 0) << r.err;
    L lines = Lines(r.out);
    auto at = std::search(lines.begin(), lines.end(), c.dump.begin(), c.dump.end());
    EXPECT_NE(at, lines.end()) << c.section << "\n" << r.out;
  }
}

TEST_F(QrgenAllocRun, DirectCallOfAFarPositionIndependentFunctionGoesThroughItsAddress) {
  std::string text = kHead +
                     "\t64,x,\"h\",c,1,-1\n\t@_h,\"h\",64,6,0,14,0\nLINE,3,1\n{,1\nBEGIN,f\n"
                     "\t65,x,\"f\",c,1,0\n\t@_f,\"f\",65,4,1,3,0\nCCALL,@_h,#0\nEND,f\nLINE,5,1\n},1\n";
  Result r = run({"-zim"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  const L dump = {";   :   |T0(64)<FarPic> ADDR @_h(64)<FarPic>", ";   :   |T0(64)<FarPic> += G52",
                  ";   :   | CCALP T0(64)<FarPic> #0"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), dump.begin(), dump.end()), lines.end()) << r.out;
}

TEST_F(QrgenAllocRun, CallsOfAFunctionWithReservedBaseRegistersKeepThem) {
  // An argument, a call taking it and a call without arguments in one call
  // block: one BASEPUSH in front of the argument, one BASEPOP behind the
  // second call.
  std::string text = kHead +
                     "\tS1,\"k\",6,5,0,14,1\n\t,s3\n\t@_g,\"g\",6,4,0,3,1\n\t,s0\n"
                     "\t64,x,\"h\",c,1,-1\n\t@_h,\"h\",64,6,0,3,0\nLINE,3,1\n{,1\nBEGIN,f\n\t65,x,\"f\",c,1,0\n"
                     "\t@_f,\"f\",65,4,1,3,0\n\tI1,\"y\",6,1,1\n=,I1,S1\nCARG,I1\nCCALL,@_h,#2\nCCALL,@_h,#0\n"
                     "=,@_g,I1\nEND,f\nLINE,5,1\n},1\n";
  Result r = run({}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  const L around = {"\tpush\tXIX", "\tpush\tXIY",    "\tpush\tIZ", "\tcal\t_h",
                    "\tcal\t_h",   "\tinc\t0x2,XSP", "\tpop\tXIY", "\tpop\tXIX"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), around.begin(), around.end()), lines.end()) << r.out;
  EXPECT_EQ(Count(r.out, "push\tXIX"), 1);
}

}  // namespace
}  // namespace qrgen_test

namespace qrgen_test {
namespace {

// The whole stage on f(int a, int b); answers the status.
int Allocate(FlowUnit& u) {
  qrgen::Gen& g = u.gen();
  return u.guard([&] {
    qrgen::MakeBlock(g, false);
    qrgen::allocateRegisters(g);
    qrgen::finishAllocation(g);
  });
}

TEST(QrgenRegAllo, UnusedParameterIsNamedBare) {
  FlowUnit u("=,A,P1\n", {"-w3", "-gt"});
  ASSERT_EQ(u.status(), 0) << u.messages();
  ASSERT_EQ(Allocate(u), 0) << u.output();
  EXPECT_TRUE(Contains(u.messages(), "qrgen-Warning-535: b removed by optimization in 'f'\n")) << u.messages();
}

TEST(QrgenRegAllo, AnswerRegisterBySize) {
  const struct {
    int returnType;
    std::vector<std::string> options;
    int reg;
  } cases[] = {
      {2, {}, 13},       // char: L
      {6, {}, 38},       // int: HL
      {8, {}, 51},       // long: XHL
      {8, {"-ms"}, 52},  // long in the minimum mode: XIX
  };
  for (const auto& c : cases) {
    std::string body = "\t@_h,\"h\",6,4,0,3,1\n\t,s0\n=,A,@_h\n";
    FlowUnit u(body, c.options);
    u.gen().retSym->word = static_cast<std::uint16_t>(c.returnType == 8 ? 3 : c.returnType == 2 ? 1 : 2);
    ASSERT_EQ(Allocate(u), 0);
    EXPECT_EQ(u.gen().retSym->allocReg, c.reg) << c.returnType;
    EXPECT_EQ(u.gen().retSym->allocMarks, 1);
  }
}

TEST(QrgenRegAllo, CopiesShareARegisterAndConflictsDoNot) {
  // y = a; x = y (y dies at the copy): x and y are partners and share one
  // register; z lives with x and gets another.
  FlowUnit u(kAutos + "=,I2,P1\n=,I1,I2\n=,I3,P2\n+,I1,I3,I1\n=,A,I1\n");
  ASSERT_EQ(Allocate(u), 0) << u.output();
  qrgen::Sym* x = u.var("I1");
  qrgen::Sym* y = u.var("I2");
  qrgen::Sym* z = u.var("I3");
  for (qrgen::Sym* s : {x, y, z}) ASSERT_EQ(s->allocMarks & 7, 1) << s->number;
  EXPECT_EQ(x->allocReg, y->allocReg);
  EXPECT_NE(x->allocReg, z->allocReg);
  EXPECT_TRUE(u.gen().regAllocDone);
}

TEST(QrgenRegAllo, PressureAboveTheRegistersSpillsToTheSharedArea) {
  // Nine longs all live at once: 36 bytes against 28 of registers.
  std::string decls, defs, uses = "=,A,I1\n";
  for (int i = 1; i <= 9; ++i) {
    decls += "\tI" + std::to_string(i) + ",\"v" + std::to_string(i) + "\",8,1,1\n";
    defs += "=,I" + std::to_string(i) + ",#L" + std::to_string(i) + "\n";
  }
  std::string sum;
  for (int i = 2; i <= 9; ++i) sum += "+=,I1,I" + std::to_string(i) + "\n";
  FlowUnit u(decls + defs + sum + uses);
  u.gen().retSym->word = 3;
  ASSERT_EQ(Allocate(u), 0) << u.output();
  int inMemory = 0, inRegisters = 0;
  std::uint32_t taken = 0;
  for (int i = 1; i <= 9; ++i) {
    qrgen::Sym* s = u.var("I" + std::to_string(i));
    if ((s->allocMarks & 7) == 2) {
      ++inMemory;
      EXPECT_EQ(s->marks & 1, 1u);
      EXPECT_EQ(s->frameOffset % 4, 0);
    } else {
      ++inRegisters;
      EXPECT_EQ(taken & qrgen::RegMapOf(s->allocReg), 0u);
      taken |= qrgen::RegMapOf(s->allocReg);
    }
  }
  EXPECT_GE(inMemory, 2);
  EXPECT_EQ(inMemory + inRegisters, 9);
  EXPECT_EQ(u.gen().sharedSize, 4 * inMemory);
}

TEST(QrgenRegAllo, LongLivingAcrossACallTakesXizOrMemory) {
  FlowUnit u(
      "\t@_k,\"k\",8,4,0,3,1\n\t,s0\n\tI1,\"v\",8,1,1\n\tI2,\"w\",8,1,1\n=,I1,#L1\n=,I2,#L2\n"
      "CCALL,@_f,#0\n+=,I1,I2\n=,@_k,I1\n");
  ASSERT_EQ(u.status(), 0);
  ASSERT_EQ(Allocate(u), 0) << u.output();
  qrgen::Sym* v = u.var("I1");
  qrgen::Sym* w = u.var("I2");
  int xiz = 0, memory = 0;
  for (qrgen::Sym* s : {v, w}) {
    if ((s->allocMarks & 7) == 1) {
      EXPECT_TRUE(s->allocMarks & 0x40);
      EXPECT_EQ(s->allocReg, 54);
      ++xiz;
    } else {
      // Spilled: its allocation word is exactly "in memory".
      EXPECT_EQ(s->allocMarks, 2);
      ++memory;
    }
  }
  EXPECT_EQ(xiz, 1);
  EXPECT_EQ(memory, 1);
  EXPECT_EQ(u.gen().regMask & 0x0F000000u, 0x0F000000u);
}

}  // namespace
}  // namespace qrgen_test
