// Post-read normalisation, seen through the intermediate-code dump.
#include "fixture.h"

namespace qrgen_test {

namespace {

// The dump of f's codes between FUNC_START and FUNC_END, without BEGIN
// and END, and the assembler lines written before the dump.
struct Normalised {
  L codes;
  L before;
  L tail;
  std::string err;
  int status;
};

Normalised Normalise(QrgenTest& t, Result r) {
  Normalised n;
  n.err = r.err;
  n.status = r.status;
  bool in = false, dumped = false;
  for (const std::string& l : Body(r.out)) {
    if (l == ";   :   |FUNC_START") {
      in = true;
      continue;
    }
    if (l == ";   :   |FUNC_END") {
      in = false;
      dumped = true;
      continue;
    }
    if (in) {
      if (l != ";   :   |BEGIN" && l != ";   :   |END") n.codes.push_back(l.substr(9));
    } else if (dumped) {
      n.tail.push_back(l);
    } else if (l != ";<intermediate-code output>") {
      n.before.push_back(l);
    }
  }
  (void)t;
  return n;
}

const std::string kTables =
    "\t64,x,\"f\",c,6,1\n\t,\"a\",6,1\n\t@_f,\"f\",64,4,1,3,0\n"
    "\t@_x,\"x\",6,6,0,3,1\n\t@_c,\"c\",2,6,0,3,1\n\t@_d,\"d\",11,6,0,3,1\n\t@_e,\"e\",11,6,0,3,1\n"
    "\t@_g,\"g\",65,6,0,3,0\n";

std::string Unit(const std::string& types, const std::string& body) {
  return kHead + types + "\t65,x,\"g\",a,1,-1\nLINE,2,1\n{,1\nBEGIN,f\n" + kTables + body + "END,f\n},1\n";
}

}  // namespace

class QrgenNormalise : public QrgenTest {
 protected:
  Normalised of(const std::string& body, const std::string& types = "", std::vector<std::string> options = {}) {
    options.push_back("-zio");
    return Normalise(*this, run(options, Unit(types, body)));
  }
};

TEST_F(QrgenNormalise, ConstantsAndValueResults) {
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      // An 8-bit sum of an 8-bit variable and the constant 1 stays 8-bit.
      {"\tT1,2\n+,@_c,#1,T1\n=,@_c,T1\n", {"@_c(SCHAR) ++ #C1"}},
      // A constant takes the other operand's type.
      {"\tT1,6\n-,@_x,#LU3,T1\n=,A,T1\n", {"A - @_x(SINT),# 3"}},
      // A result of another type than its target's is converted.
      {"\tT1,8\n-,@_x,#LU3,T1\n=,A,T1\n", {"T0(SLONG) - @_x(SINT),# 3", "A CONV T0(SLONG)"}},
      // A value result read once is dropped; read twice it is copied.
      {"\tT1,6\n=,@_x,P1,T1\n", {"@_x(SINT) = P1(SINT)"}},
      {"\tT1,6\n=,@_x,P1,T1\nCARG,T1\nCARG,T1\n",
       {"T0(SINT) = P1(SINT)", "@_x(SINT) = T0(SINT)", "CARG T0(SINT) #2", "CARG T0(SINT) #2"}},
      {"\tI1,\"i\",6,1,1\n\tT1,6\n=,I1,#7,T1\nCARG,T1\nCARG,T1\n",
       {"I0(SINT) = # 7", "T0(SINT) = # 7", "CARG T0(SINT) #2", "CARG T0(SINT) #2"}},
      // A temporary nobody reads goes with its code.
      {"\tT1,6\n\tT2,6\n+,P1,#1,T1\n+,T1,#2,T2\n", {}},
      // "+" of two variables of different sizes.
      {"\tT1,6\n+,@_c,@_x,T1\n=,A,T1\n", {"A ADD @_x(SINT),@_c(SCHAR)"}},
      {"\tT1,6\n+,@_x,#0,T1\n=,@_x,T1\n", {}},
  };
  for (const auto& c : cases) {
    Normalised n = of(c.body);
    EXPECT_EQ(n.status, 0) << c.body << n.err;
    EXPECT_EQ(n.codes, c.codes) << c.body;
  }
}

TEST_F(QrgenNormalise, AssignmentsByType) {
  const std::string types =
      "\t66,s,\"S\",6,1\n\t,\"a\",6,0\n\t@_s,\"s\",66,6,0,3,1\n\t@_t,\"t\",66,6,0,3,1\n"
      "\t67,b,6,2,3\n\t68,p,67,1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {"=,@_s,@_t\n", {"@_s(66) LDIR @_t(66)"}},
      {"\tT1,68\n\tT2,68\n=,*T1,*T2\n", {"T2(SSHORT) BFEXT *T1(68)", "*T0(68) BFINS T2(SSHORT)"}},
      // The insert shifts its value in place: a variable goes in through a
      // copy, a temporary used once as it is.
      {"\tT1,68\n=,*T1,P1\n", {"T1(SSHORT) = P1(SINT)", "*T0(68) BFINS T1(SSHORT)"}},
      {"\tT1,68\n\tT2,6\n+,P1,#1,T2\n=,*T1,T2\n", {"T1(SINT) + P1(SINT),# 1", "*T0(68) BFINS T1(SINT)"}},
      {"=,@_c,@_x\n", {"@_c(SCHAR) CONV @_x(SINT)"}},
      {"=,@_x,GFZ\n", {"@_x(SINT) FLAG __ZF"}},
  };
  for (const auto& c : cases) {
    Normalised n = of(c.body, types);
    EXPECT_EQ(n.status, 0) << c.body << n.err;
    EXPECT_EQ(n.codes, c.codes) << c.body;
  }
}

TEST_F(QrgenNormalise, FloatingConstantComparisonsFoldWithIeeeRules) {
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {"\tT1,6\n<,#D1.0,#D2.0,T1\n=,A,T1\n", {"T0(SINT) = # 1", "A = T0(SINT)"}},
      {"\tT1,6\n>,#D1.0,#D2.0,T1\n=,A,T1\n", {"T0(SINT) = # 0", "A = T0(SINT)"}},
      {"\tT1,6\n<=,#F2.5,#2,T1\n=,A,T1\n", {"T0(SINT) = # 0", "A = T0(SINT)"}},
      {"\tT1,6\nLAB,L3\n<,#D1.0,#D2.0,T1\nTRUE,T1,,L3\n=,@_x,#1\n", {"LAB,L3", "JMP,L3"}},
      {"\tT1,6\nLAB,L3\n<,#D1.0,#D2.0,T1\nFALSE,T1,,L3\n=,@_x,#1\n", {"@_x(SINT) = # 1"}},
      // An unordered pair is unequal and nothing else.
      {"\tT1,6\n==,#D-nan,#D-nan,T1\n=,A,T1\n", {"T0(SINT) = # 0", "A = T0(SINT)"}},
      {"\tT1,6\n!=,#D-nan,#D1.0,T1\n=,A,T1\n", {"T0(SINT) = # 1", "A = T0(SINT)"}},
      {"\tT1,6\n<=,#D-nan,#D1.0,T1\n=,A,T1\n", {"T0(SINT) = # 0", "A = T0(SINT)"}},
      {"\tT1,6\n>=,#D1.0,#D-nan,T1\n=,A,T1\n", {"T0(SINT) = # 0", "A = T0(SINT)"}},
      {"\tT1,6\nLAB,L4\n==,#D-nan,#D1.0,T1\nFALSE,T1,,L4\n=,@_x,#1\n", {"LAB,L4", "JMP,L4"}},
  };
  for (const auto& c : cases) {
    Normalised n = of(c.body);
    EXPECT_EQ(n.status, 0) << c.body << n.err;
    EXPECT_EQ(n.codes, c.codes) << c.body;
  }
}

TEST_F(QrgenNormalise, FloatingArgumentsAndOperationsBecomeCalls) {
  Normalised arg = of("CARG,#D1.5\nCARG,#F2.5\nCCALL,@_g,#12\n");
  EXPECT_EQ(arg.status, 0) << arg.err;
  EXPECT_EQ(arg.codes, (L{"CFARG S50000(DOUBLE) #8", "CFARG #F2.500000e+00 #4", " CCALL @_g(65) #12"}));
  EXPECT_EQ(L(arg.before.end() - 4, arg.before.end()), (L{"f_const section romdata large align=2,2", "\talign 2",
                                                          "S50000:", "\tfdatad\t1.50000000000000000000e+00 "}));

  Normalised sum = of("\tT1,11\n+,@_d,@_e,T1\n=,@_d,T1\n");
  EXPECT_EQ(sum.status, 0) << sum.err;
  EXPECT_EQ(sum.codes,
            (L{"T0(DOUBLE F*) ADDR @_d(DOUBLE)", "T1(DOUBLE F*) ADDR @_d(DOUBLE)", "T2(DOUBLE F*) ADDR @_e(DOUBLE)",
               "T1(DOUBLE F*) FCALL T0(DOUBLE F*),T2(DOUBLE F*) ._fadd_d"}));
  EXPECT_EQ(L(sum.tail.end() - 3, sum.tail.end() - 1),
            (L{"\textern large _x,_c,_d,_e,_g",
               "\textern large ._fneg_f,._fneg_d,._fneg_x,._fadd_f,._fadd_d,._fadd_x,"
               "._fsub_f,._fsub_d,._fsub_x,._fmul_f,._fmul_d,._fmul_x,._fdiv_f,._fdiv_d,"
               "._fdiv_x"}));

  Normalised cmp = of("\tT1,6\n<,@_d,#D0.0,T1\nTRUE,T1,,L2\nCCALL,@_g,#0\nLAB,L2\n");
  EXPECT_EQ(cmp.status, 0) << cmp.err;
  EXPECT_EQ(cmp.codes,
            (L{"T1(DOUBLE F*) ADDR @_d(DOUBLE)", "T0(SSHORT) FCALL T1(DOUBLE F*),#D0.000000e+00 ._fcmp_zd(<)",
               "L2 BNE T0(SSHORT),# 0", " CCALL @_g(65) #0", "LAB,L2"}));
}

TEST_F(QrgenNormalise, RegisterArgumentsAreBoundToTheirCall) {
  Normalised n = of("\tT1,6\nAARG,P1,4,1\nAARG,#5,4,2\nAARG,@_x,4,5\nACALL,@_g,4,T1\n=,A,T1\n");
  EXPECT_EQ(n.status, 0) << n.err;
  EXPECT_EQ(n.codes, (L{"T0(SSHORT) = P1(SINT)", "AARG # 5 #2,2", "AARG @_x(SINT) #2,5", "AARG T0(SSHORT) #2,1",
                        "A ACALL @_g(65)"}));
  Normalised lost = of("\tT1,6\nAARG,P1,9,1\nACALL,@_g,4,T1\n");
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err, "qrgen-Compiler Error-754: Makecode error (countAARG)\n");
}

}  // namespace qrgen_test
