// Statements, conditions, logical operators, comparisons, pointer
// arithmetic and calls: their records and messages.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "fixture.h"

namespace qrparse_test {
namespace {

using QrparseFlow = QrparseTest;
using Records = std::vector<std::string>;

constexpr const char* kFlowNames = "int a, b, c, i, n, x, y; unsigned char uc; int *p, *q; char *cp; long l;\n";

TEST_F(QrparseFlow, GoldenFixtures) {
  // Statement, call and data fixtures; the code generator reads them too.
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"stmt/if_else", {}}, {"stmt/loops", {}}, {"stmt/switch", {}},  {"stmt/goto", {}},
      {"call/cdecl", {}},   {"call/adecl", {}}, {"data/statics", {}}, {"data/automatic", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = TestData(std::string(c.name) + ".c");
    ASSERT_FALSE(source.empty());
    std::string text = compile(source, c.options);
    EXPECT_EQ(last_.err, "");
    if (std::getenv("QRPARSE_UPDATE_GOLDEN")) {
      std::ofstream(std::string(QRPARSE_TESTDATA) + "/" + c.name + ".ir", std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, TestData(std::string(c.name) + ".ir"));
  }
}

TEST_F(QrparseFlow, StatementRecords) {
  const struct {
    const char* body;
    Records records;
  } cases[] = {
      // A constant condition writes no conditional jump.
      {"if (1) a = 1; else b = 2;", {"=,@_a,#1,T1", "JMP,L1", "=,@_b,#2,T2", "LAB,L1"}},
      {"if (0) a = 1;", {"JMP,L1", "=,@_a,#1,T1", "LAB,L1"}},
      {"if (a < b) x = 1; else x = 2;",
       {"<,@_a,@_b,T1", "FALSE,T1,,L1", "=,@_x,#1,T2", "JMP,L2", "LAB,L1", "=,@_x,#2,T3", "LAB,L2"}},
      // The constant goes to the right, the operator mirrored.
      {"if (5 < x) a = 1;", {">,@_x,#5,T1", "FALSE,T1,,L1", "=,@_a,#1,T2", "LAB,L1"}},
      // A plain loop condition is tested at the top and, negated, at the bottom.
      {"while (i < n) i += 1;",
       {"<,@_i,@_n,T1", "FALSE,T1,,L1", "LAB,L2", "+=,@_i,#1,T2", ">=,@_i,@_n,T3", "FALSE,T3,,L2", "LAB,L1"}},
      // A heavier one at the bottom only, after a jump to the test.
      {"while (a + b < x * y) i += 1;",
       {"JMP,L3", "LAB,L2", "+=,@_i,#1,T1", "LAB,L3", "*,@_x,@_y,T4", "+,@_a,@_b,T3", ">=,T3,T4,T2", "FALSE,T2,,L2",
        "LAB,L1"}},
      {"for (;;) { if (a) break; }",
       {"LAB,L2", "!=,@_a,#0,T1", "FALSE,T1,,L3", "JMP,L4", "LAB,L3", "JMP,L2", "LAB,L4"}},
      {"for (i = 0; i < 3; i += 1) { if (i == 1) continue; a += i; }",
       {"=,@_i,#0,T1", "<,@_i,#3,T2", "FALSE,T2,,L1", "LAB,L2", "==,@_i,#1,T3", "FALSE,T3,,L3", "JMP,L4", "LAB,L3",
        "+=,@_a,@_i,T4", "LAB,L4", "+=,@_i,#1,T5", ">=,@_i,#3,T6", "FALSE,T6,,L2", "LAB,L1"}},
      // do ... while (0) never jumps back; while (1) always does.
      {"do a = 1; while (0);", {"LAB,L1", "=,@_a,#1,T1", "LAB,L2"}},
      {"do a = 1; while (1);", {"LAB,L1", "=,@_a,#1,T1", "JMP,L1"}},
      {"do a = 1; while (a < b);", {"LAB,L1", "=,@_a,#1,T1", ">=,@_a,@_b,T2", "FALSE,T2,,L1", "LAB,L2"}},
      // The dispatch compares the cases last to first.
      {"switch (x) { case 1: a = 1; case 2: a = 2; break; case 3: a = 3; }",
       {"=,T1,@_x,T1", "JMP,L1", "LAB,L2", "=,@_a,#1,T2", "LAB,L3", "=,@_a,#2,T3", "JMP,L4", "LAB,L5", "=,@_a,#3,T4",
        "JMP,L4", "LAB,L1", "==,T1,#3,T5", "TRUE,T5,,L5", "==,T1,#2,T6", "TRUE,T6,,L3", "==,T1,#1,T7", "TRUE,T7,,L2",
        "LAB,L4"}},
      {"switch (x) { case 1: a = 1; break; default: a = 2; }",
       {"=,T1,@_x,T1", "JMP,L1", "LAB,L2", "=,@_a,#1,T2", "JMP,L3", "LAB,L4", "=,@_a,#2,T3", "JMP,L3", "LAB,L1",
        "==,T1,#1,T4", "TRUE,T4,,L2", "JMP,L4", "LAB,L3"}},
      {"L: a = 1; goto L;", {"LAB,L1", "=,@_a,#1,T1", "JMP,L1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string(kFlowNames) + "void f(void) { " + c.body + " }\n"), c.records) << c.body;
    EXPECT_EQ(last_.err, "") << c.body;
  }
}

TEST_F(QrparseFlow, ALoopConditionCopiesTheHiddenObjectOfItsCall) {
  // The bottom test is a copy of the condition: its call's hidden object is
  // one temporary, addressed by the argument and compared.
  Records r = records("double g(void);\nvoid f(double x) { while (g() < x) ; }\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(r, (Records{"JMP,L3", "LAB,L2", "LAB,L3", "ADDR,T3,,T4", "CARG,T4", "CCALL,@_g,#4,T2", ">=,T3,P1,T1",
                        "FALSE,T1,,L2", "LAB,L1"}));
}

TEST_F(QrparseFlow, StatementMessages) {
  const struct {
    const char* body;
    std::vector<std::string> options;
    const char* messages;
  } cases[] = {
      {"switch (x) { case 1: case 1: a = 1; }", {}, "C:\\a.c 2: QRPARSE-Error-260: Duplicate case in switch '1'\n"},
      {"switch (x) { default: default: a = 1; }", {}, "C:\\a.c 2: QRPARSE-Error-261: Duplicate default in switch\n"},
      {"switch (x) { case 70000: a = 1; }",
       {},
       "C:\\a.c 2: QRPARSE-Warning-541: Case constant '70000' too big for the type of switch expression\n"},
      {"switch (x) { a = 2; case 1: a = 1; }", {}, "C:\\a.c 2: QRPARSE-Warning-538: Statement not reached\n"},
      {"break;", {}, "C:\\a.c 2: QRPARSE-Error-211: Illegal break\n"},
      {"switch (x) { case 1: continue; }", {}, "C:\\a.c 2: QRPARSE-Error-212: Illegal continue\n"},
      {"case 1: a = 1;", {}, "C:\\a.c 2: QRPARSE-Error-215: Syntax error in 'case'\n"},
      {"goto M;", {}, "C:\\a.c 2: QRPARSE-Error-256: 'M' undefined\n"},
      {"M: ;", {"-w3"}, "C:\\a.c 2: QRPARSE-Warning-537: Label 'M' defined but not used in function\n"},
      {"M: ;", {"-w2"}, ""},
      {"M: ; M: ;", {}, "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'M'\n"},
      {"return; a = 1;", {}, "C:\\a.c 2: QRPARSE-Warning-538: Statement not reached\n"},
      {"if (0) a = 1;", {"-w3"}, "C:\\a.c 2: QRPARSE-Warning-543: Constant in conditional expression\n"},
      {"if (uc < 300) a = 1;", {"-w3"}, "C:\\a.c 2: QRPARSE-Warning-543: Constant in conditional expression\n"},
      {"if (uc < 300) a = 1;", {"-w2"}, ""},
      {"if (a = b) c = 1;", {"-w3"}, "C:\\a.c 2: QRPARSE-Warning-540: Assignment in conditional expression\n"},
      {"if (p == 1) a = 1;",
       {},
       "C:\\a.c 2: QRPARSE-Warning-549: Illegal pointer operation '==', indirection level mismatch\n"},
      {"if (p == 0) a = 1;", {}, ""},
  };
  for (const auto& c : cases) {
    compile(std::string(kFlowNames) + "void f(void) { " + c.body + " }\n", c.options);
    EXPECT_EQ(last_.err, c.messages) << c.body;
  }
}

TEST_F(QrparseFlow, DecidedComparisonEvaluatesItsOperandAndTakesTheThenBranch) {
  // The comparison is dropped; the condition always holds.
  EXPECT_EQ(records(std::string(kFlowNames) + "void f(void) { if (uc < 300) a = 1; }\n"),
            (Records{"LAB,L1", "=,@_a,#1,T1", "LAB,L2"}));
  EXPECT_EQ(records(std::string(kFlowNames) + "void f(void) { if (uc > 255) a = 1; }\n"),
            (Records{"JMP,L2", "LAB,L1", "=,@_a,#1,T1", "LAB,L2"}));
}

TEST_F(QrparseFlow, LogicalOperators) {
  const struct {
    const char* body;
    Records records;
  } cases[] = {
      // a true jumps to a new label placed before c's test; b and c false
      // jump to the false label.
      {"if ((a || b) && c) x = 1;",
       {"!=,@_a,#0,T1", "TRUE,T1,,L3", "!=,@_b,#0,T2", "FALSE,T2,,L2", "LAB,L3", "!=,@_c,#0,T3", "FALSE,T3,,L2",
        "LAB,L1", "=,@_x,#1,T4", "LAB,L2"}},
      {"if (a < b && c) x = 1;",
       {"<,@_a,@_b,T1", "FALSE,T1,,L2", "!=,@_c,#0,T2", "FALSE,T2,,L2", "LAB,L1", "=,@_x,#1,T3", "LAB,L2"}},
      // Negation by De Morgan.
      {"if (!(a < b && c != 0)) x = 1;",
       {">=,@_a,@_b,T1", "TRUE,T1,,L1", "==,@_c,#0,T2", "FALSE,T2,,L2", "LAB,L1", "=,@_x,#1,T3", "LAB,L2"}},
      {"x = !!a;", {"!=,@_a,#0,T2", "=,@_x,T2,T1"}},
      // Constants decide or drop out.
      {"if (1 && a) x = 1;", {"!=,@_a,#0,T1", "FALSE,T1,,L1", "=,@_x,#1,T2", "LAB,L1"}},
      {"if (a || 1) x = 1;", {"!=,@_a,#0,T1", "LAB,L1", "=,@_x,#1,T2", "LAB,L2"}},
      {"if (a && 0) x = 1;", {"!=,@_a,#0,T1", "JMP,L2", "LAB,L1", "=,@_x,#1,T2", "LAB,L2"}},
      // The same test twice is one test.
      {"if (x != 0 && x != 0) a = 1;", {"!=,@_x,#0,T1", "FALSE,T1,,L1", "=,@_a,#1,T2", "LAB,L1"}},
      // Bit tests of one operand merge into one mask.
      {"if ((x & 1) != 0 || (x & 4) != 0) a = 1;",
       {"=,T3,@_x,T3", "&,T3,#5,T2", "!=,T2,#0,T1", "FALSE,T1,,L1", "=,@_a,#1,T4", "LAB,L1"}},
      {"if ((x & 3) == 0 && (x & 4) == 0) a = 1;",
       {"=,T3,@_x,T3", "&,T3,#7,T2", "==,T2,#0,T1", "FALSE,T1,,L1", "=,@_a,#1,T4", "LAB,L1"}},
      // A logical value is 1 or 0.
      {"x = a && b;",
       {"=,T2,#0,T2", "!=,@_a,#0,T3", "FALSE,T3,,L5", "!=,@_b,#0,T4", "FALSE,T4,,L5", "LAB,L4", "=,T2,#1,T2", "LAB,L5",
        "LAB,L3", "=,@_x,T2,T1"}},
      // A conditional value in the plain mode, and a comma.
      {"x = a < b ? y : c;",
       {"<,@_a,@_b,T3", "FALSE,T3,,L2", "=,T2,@_y,T2", "JMP,L1", "LAB,L2", "=,T2,@_c,T2", "LAB,L1", "=,@_x,T2,T1"}},
      // The comma's value goes through a temporary of its own.
      {"x = (a = 1, b);", {"=,@_a,#1,T3", "=,T2,@_b,T2", "=,@_x,T2,T1"}},
      // A comma before a ! goes inside it.
      {"x = (a = 1, !b);", {"=,@_a,#1,T4", "=,T3,@_b,T3", "==,T3,#0,T2", "=,@_x,T2,T1"}},
      // A plain value as the condition of ?: is tested against 0; the
      // constant branch is set first.
      {"x = a ? b : 3;", {"=,T2,#3,T2", "!=,@_a,#0,T3", "FALSE,T3,,L1", "=,T2,@_b,T2", "LAB,L1", "=,@_x,T2,T1"}},
      {"if (a, b) x = 1;", {"=,@_a,#1,T1"}},
  };
  for (const auto& c : cases) {
    std::string source = std::string(kFlowNames) + "void f(void) { " + c.body + " }\n";
    if (std::string(c.body) == "if (a, b) x = 1;") {
      // The comma's left part runs, then b is tested.
      Records r = records(source);
      ASSERT_GE(r.size(), 2u);
      EXPECT_EQ(r[0], "!=,@_b,#0,T1") << c.body;
      continue;
    }
    EXPECT_EQ(records(source), c.records) << c.body;
    EXPECT_EQ(last_.err, "") << c.body;
  }
}

TEST_F(QrparseFlow, BitFieldTestsOfOneUnitMerge) {
  const std::string decls = "struct s { unsigned a : 3; unsigned b : 2; } v; int x;\n";
  // Two fields of one 2-byte unit: one test against the union of masks.
  Records r = records(decls + "void f(void) { if (v.a != 0 || v.b != 0) x = 1; }\n");
  EXPECT_EQ(r, (Records{"ADDR,@_v,,T5", "+,T5,#LU0,T4", "=,T3,*T4,T3", "&,T3,#U63488,T2", "!=,T2,#U0,T1",
                        "FALSE,T1,,L1", "=,@_x,#1,T6", "LAB,L1"}));
  // The same test twice is one; a test and its opposite stay two.
  r = records(decls + "void f(void) { if (v.a != 0 && v.a != 0) x = 2; }\n");
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("FALSE,", 0) == 0; }), 1);
  r = records(decls + "void f(void) { if (v.a != 0 && v.a == 0) x = 3; }\n");
  EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind("FALSE,", 0) == 0; }), 2);
}

TEST_F(QrparseFlow, BitFieldTruthIsABitTestOfItsUnit) {
  const std::string decls = "struct s { unsigned a : 3; unsigned b : 2; } v; int x;\n";
  const struct {
    const char* body;
    Records records;
  } cases[] = {
      // The unit masked with the field's bits (bit positions count from the top).
      {"if (v.a) x = 1;",
       {"ADDR,@_v,,T5", "+,T5,#LU0,T4", "=,T3,*T4,T3", "&,T3,#U57344,T2", "!=,T2,#U0,T1", "FALSE,T1,,L1", "=,@_x,#1,T6",
        "LAB,L1"}},
      {"if (v.b && x) x = 2;",
       {"ADDR,@_v,,T5", "+,T5,#LU0,T4", "=,T3,*T4,T3", "&,T3,#U6144,T2", "!=,T2,#U0,T1", "FALSE,T1,,L2", "!=,@_x,#0,T6",
        "FALSE,T6,,L2", "LAB,L1", "=,@_x,#2,T7", "LAB,L2"}},
      // Two fields of one unit: one test of both masks.
      {"if (v.a || v.b) x = 4;",
       {"ADDR,@_v,,T5", "+,T5,#LU0,T4", "=,T3,*T4,T3", "&,T3,#U63488,T2", "!=,T2,#U0,T1", "FALSE,T1,,L1", "=,@_x,#4,T6",
        "LAB,L1"}},
      // Under a plain "!" the field is read and compared with 0.
      {"if (!v.b) x = 3;",
       {"ADDR,@_v,,T4", "+,T4,#LU0,T3", "=,T2,*T3,T2", "==,T2,#U0,T1", "FALSE,T1,,L1", "=,@_x,#3,T5", "LAB,L1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(decls + "void f(void) { " + c.body + " }\n"), c.records) << c.body;
    EXPECT_EQ(last_.err, "") << c.body;
  }
}

TEST_F(QrparseFlow, PointerArithmetic) {
  const struct {
    const char* body;
    std::vector<std::string> options;
    Records records;
  } cases[] = {
      {"cp = (cp + 2) + 3;", {}, {"+,@_cp,#5,T2", "=,@_cp,T2,T1"}},
      {"x = q - p;", {}, {"-,@_q,@_p,T3", "/,T3,#L2,T2", "=,@_x,T2,T1"}},
      {"p = p + 3;", {}, {"+,@_p,#6,T2", "=,@_p,T2,T1"}},
      {"p = p - 3;", {}, {"+,@_p,#-6,T2", "=,@_p,T2,T1"}},
      // A variable index is widened and multiplied by the element size.
      {"p = p + i;", {}, {"=,T4,@_i,T4", "*,T4,#LU2,T3", "+,T3,@_p,T2", "=,@_p,T2,T1"}},
      {"p = p - i;", {}, {"=,T4,@_i,T4", "*,T4,#LU2,T3", "-,@_p,T3,T2", "=,@_p,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string(kFlowNames) + "void f(void) { " + c.body + " }\n", c.options), c.records) << c.body;
  }
  // A constant index beyond a 10-element array.
  for (const char* index : {"10", "-1", "9"}) {
    compile(std::string("int w[10], x;\nvoid f(void) { x = w[") + index + "]; }\n", {"-w3"});
    EXPECT_EQ(Contains(last_.err, "QRPARSE-Warning-559: Out of range for array"), std::string(index) != "9")
        << index << last_.err;
  }
  compile("int w[10], x;\nvoid f(void) { x = w[10]; }\n", {"-w2"});
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseFlow, Calls) {
  const std::string decls =
      "struct s1 { char a; } one; struct s3 { char a[3]; } three; struct s8 { long a, b; } eight;\n"
      "int f3(struct s1, struct s3, long); struct s8 g(void); void __adecl h(int, int, int, int, int);\n"
      "int k(int); int v(void); int e(int, ...); int x;\n";
  const struct {
    const char* body;
    Records records;
  } cases[] = {
      // Last argument first; each odd size rounds up to a word.
      {"x = f3(one, three, 1L);", {"CARG,#L1", "CARG,@_three", "CARG,@_one", "CCALL,@_f3,#10,T2", "=,@_x,T2,T1"}},
      // A struct result is written by the callee straight into the object.
      {"eight = g();", {"ADDR,@_eight,,T2", "CARG,T2", "CCALL,@_g,#4,T1"}},
      // Behind a comma, it comes back through the address of a temporary.
      {"eight = (one, g());", {"ADDR,T3,,T4", "CARG,T4", "CCALL,@_g,#4,T2", "=,@_eight,T3,T1"}},
      // adecl: arguments 4 and 5 first, then 1 to 3; one call number.
      {"h(1, 2, 3, 4, 5);",
       {"AARG,#4,1,4", "AARG,#5,1,5", "AARG,#1,1,1", "AARG,#2,1,2", "AARG,#3,1,3", "ACALL,@.h,1,T1"}},
      {"x = e(1, 2L);", {"CARG,#L2", "CARG,#1", "CCALL,@_e,#6,T2", "=,@_x,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(decls + "void f(void) { " + c.body + " }\n", {"-Xp1"}), c.records) << c.body;
    EXPECT_EQ(last_.err, "") << c.body;
  }
  // After the definition of a struct-returning function its parameters
  // are still counted (the hidden one apart).
  std::string text = compile(decls +
                             "struct s8 mk(long a, long b) { struct s8 r; r.a = a; return r; }\n"
                             "void f(void) { eight = mk(1L, 2L); }\n");
  EXPECT_TRUE(Contains(text, "CARG,#L2\nCARG,#L1\n")) << text;
  EXPECT_TRUE(Contains(text, "CCALL,@_mk,#12,")) << text;
  EXPECT_EQ(last_.err, "");
  const struct {
    const char* body;
    const char* message;
  } wrong[] = {
      {"x = k(1, 2);", "QRPARSE-Warning-578: Illegal function call 'k', too many actual parameters"},
      {"x = k();", "QRPARSE-Warning-577: Illegal function call 'k', too few actual parameters"},
      {"x = v(1);", "QRPARSE-Warning-574: Illegal function call 'v', declared with void"},
      {"irq();", "QRPARSE-Error-372: Illegal function call, function defined __interrupt or __regbank"},
  };
  for (const auto& c : wrong) {
    compile(decls + "void __interrupt irq(void);\nvoid f(void) { " + c.body + " }\n");
    EXPECT_TRUE(Contains(last_.err, c.message)) << c.body << last_.err;
  }
}

TEST_F(QrparseFlow, PrototypesInsideABodyConvertTheArguments) {
  // The long parameters take 4-byte arguments; the body's own parameter
  // stays known after the prototypes.
  Records r = records("int f(int a) { extern int gf(long); int (*fp)(long, ...); a += gf(1); return fp(2, a) + a; }\n",
                      {"-w3"});
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(r, (Records{"CARG,#L1", "CCALL,@_gf,#4,T2", "+=,P1,T2,T1", "CARG,P1", "CARG,#L2", "CCALP,I1,#6,T5",
                        "+,T5,P1,T4", "=,A,T4,T3"}));
}

TEST_F(QrparseFlow, StringLiteralOperandIsTheAddressOfItsObject) {
  std::vector<std::string> b = body("char *p;\nvoid f(void) { p = \"hi\"; }\n");
  EXPECT_EQ(b, (Records{"BEGIN,f", "\t64,x,\"f\",c,1,0", "\t@_f,\"f\",64,4,1,3,0", "\t40000,c,2", "\t40001,p,40000,1",
                        "\t40002,a,40000,1,3", "\t40003,p,40002,1", "\tS1,\"\",40002,3,1,3,3", "\t,Z\"hi\"", "\tT1,18",
                        "\tT2,40001", "ADDR,S1,,T2", "=,@_p,T2,T1", "END,f", "},1"}));
  // As an argument it is a pointer, as the prototype wants.
  compile("int puts(const char *);\nvoid f(void) { puts(\"x\"); }\n", {"-w3"});
  EXPECT_EQ(last_.err, "");
  // Indexed, on either side of the brackets.
  Records r = records("char c; int i;\nvoid f(void) { c = \"abc\"[1]; c = i[\"abc\"]; }\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(r, (Records{"ADDR,S1,,T3", "+,T3,#1,T2", "=,@_c,*T2,T1", "ADDR,S2,,T6", "+,T6,@_i,T5", "=,@_c,*T5,T4"}));
}

TEST_F(QrparseFlow, ImplicitFunctionDeclaration) {
  std::vector<std::string> b = body("void g(void) { f(1); f(2); }\n", {"-w3"});
  // The function also becomes known at file scope, with a type of its own.
  EXPECT_EQ(b, (Records{"BEGIN,g", "\t64,x,\"g\",c,1,0", "\t@_g,\"g\",64,4,1,3,0", "\t40000,x,\"\",c,6,-1",
                        "\t@_f,\"f\",40000,6,1,3,0", "\t65,x,\"\",c,6,-1", "\tT1,6", "CARG,#1", "CCALL,@_f,#2,T1",
                        "\t40001,p,40000,1", "\tT2,6", "CARG,#2", "CCALL,@_f,#2,T2", "END,g", "},1"}));
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-521: Undefined return type in 'f'")) << last_.err;
  // A later function calls the file-scope one: no second implicit declaration.
  b = body("void g(void) { f(1); }\nvoid k(void) { f(2); }\nint n = sizeof(f(3));\n", {"-w3"});
  EXPECT_EQ(Count(last_.err, "QRPARSE-Warning-521"), 1) << last_.err;
  std::string all;
  for (const std::string& line : b) all += line + "\n";
  EXPECT_EQ(Count(all, "@_f,\"f\""), 1) << all;
  EXPECT_TRUE(Contains(all, "\t40001,p,65,1\n\tT1,6\nCARG,#2\nCCALL,@_f,#2,T1")) << all;
  compile("void g(void) { f(1); f(2); }\n", {"-w2"});
  EXPECT_EQ(Count(last_.err, "QRPARSE-Warning-582: No function prototype 'f'"), 1) << last_.err;
  EXPECT_TRUE(Contains(compile("void g(void) { f(1); }\n", {"-Xr"}), "\t@.f,\"f\","));
}

}  // namespace
}  // namespace qrparse_test
