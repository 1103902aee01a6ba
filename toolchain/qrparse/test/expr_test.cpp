// Function bodies: typed expressions, their optimisation and folding, the
// operation records, and the records of function definitions.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "fixture.h"

namespace qrparse_test {
namespace {

std::string BodyFixture(const std::string& name) { return TestData("body/" + name); }

// A statement of a function body after declarations, compiled with
// options, and the message it gives ("" for none).
struct StatementCase {
  const char* decls;
  const char* statement;
  std::vector<std::string> options;
  const char* message;
};

class QrparseBody : public QrparseTest {
 protected:
  void expectMessages(const std::vector<StatementCase>& cases);
};

using L = std::vector<std::string>;

// The messages hold message, or are empty when message is.
void ExpectMessage(const std::string& err, const char* message, const std::string& what) {
  if (*message)
    EXPECT_TRUE(Contains(err, message)) << what << err;
  else
    EXPECT_EQ(err, "") << what;
}

void QrparseBody::expectMessages(const std::vector<StatementCase>& cases) {
  for (const auto& c : cases) {
    compile(std::string(c.decls) + "\nvoid f(void) { " + c.statement + " }\n", c.options);
    ExpectMessage(last_.err, c.message, std::string(c.decls) + c.statement);
  }
}

TEST_F(QrparseBody, GoldenFixtures) {
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* messages;  // expected in this order, one per line
  } cases[] = {
      {"function", {}, ""},
      {"order", {}, ""},
      {"fold",
       {"-w2"},
       "C:\\a.c 3: QRPARSE-Warning-516: Integral overflow\nC:\\a.c 3: QRPARSE-Warning-516: Integral overflow\n"
       "C:\\a.c 3: QRPARSE-Error-390: Division/remainder by zero\n"},
      {"struct_return", {}, ""},
      {"pointers", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = BodyFixture(std::string(c.name) + ".c");
    ASSERT_FALSE(source.empty());
    std::string text = compile(source, c.options);
    if (std::getenv("QRPARSE_UPDATE_GOLDEN")) {
      std::ofstream(std::string(QRPARSE_TESTDATA) + "/body/" + c.name + ".ir", std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, BodyFixture(std::string(c.name) + ".ir"));
    EXPECT_EQ(last_.err, c.messages);
  }
}

TEST_F(QrparseBody, DefinitionRecords) {
  EXPECT_EQ(body("int f(int a) { int b; b = a + 1; return b; }\nint g(int c) { return c; }\n"),
            (L{"BEGIN,f", "\t64,x,\"f\",c,6,1", "\t,\"a\",6,1", "\t@_f,\"f\",64,4,1,3,0", "\tI1,\"b\",6,1,1", "\tT1,6",
               "\tT2,6", "+,P1,#1,T2", "=,I1,T2,T1", "\tT3,6", "=,A,I1,T3", "END,f", "END,f", "},1", "{,1",
               // The next function numbers its temporaries and parameters from 1
               // again; the same function type is shared.
               "BEGIN,g", "\t64,x,\"g\",c,6,1", "\t,\"c\",6,1", "\t@_g,\"g\",64,4,1,3,0", "\tT1,6", "=,A,P1,T1",
               "END,g", "END,g", "},1"}));
  EXPECT_EQ(last_.err, "");

  // "(void)" and "()" count no parameters; static definitions carry 5; a
  // register parameter 2.
  EXPECT_EQ(body("static void f(void) { }\n"),
            (L{"BEGIN,f", "\t64,x,\"f\",c,1,0", "\t@_f,\"f\",64,5,1,3,0", "END,f", "},1"}));
  EXPECT_EQ(body("void g() { }\n")[1], "\t64,x,\"g\",c,1,0");
  EXPECT_EQ(body("void h(register int r, char *s) { }\n")[2], "\t,\"r\",6,2");
  // A cdecl struct result comes back through a hidden first parameter,
  // which counts; adecl names start with "." and carry "a".
  L lines = body("struct S { long a; long b; };\nstruct S f(int a) { struct S s; return s; }\n");
  EXPECT_EQ(L(lines.begin(), lines.begin() + 4), (L{"BEGIN,f", "\t66,x,\"f\",c,64,2", "\t,\"\",65,1", "\t,\"a\",6,1"}));
  EXPECT_EQ(body("int __adecl f(int a) { return a; }\n")[1], "\t64,x,\"f\",a,6,1");
  EXPECT_EQ(body("int __adecl f(int a) { return a; }\n")[3], "\t@.f,\"f\",64,4,1,3,0");
  // Old-style parameters take the types of their declarations.
  EXPECT_EQ(body("int f(a, b) char a; long b; { return a; }\n")[2], "\t,\"a\",2,1");
  EXPECT_EQ(body("int f(a, b) char a; long b; { return a; }\n")[3], "\t,\"b\",8,1");
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseBody, DefinitionMessages) {
  std::string many;
  for (int i = 1; i <= 32; ++i) many += (i > 1 ? ", int a" : "int a") + std::to_string(i);
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* message;  // "" for none
  } cases[] = {
      {"int f(void) { }\n", {}, "QRPARSE-Warning-553: No return value in 'f'"},
      {"int f(void) { int x; x = 1; }\n", {"-w1"}, "QRPARSE-Warning-553: No return value in 'f'"},
      // At -w1 a prototype before the definition keeps quiet; not at -w2.
      {"int f(void);\nint f(void) { }\n", {"-w1"}, ""},
      {"int f(void);\nint f(void) { }\n", {"-w2"}, "QRPARSE-Warning-553"},
      {"int f(void) { return; }\n", {}, "QRPARSE-Warning-553"},
      {"int f(void) { return 1; }\n", {}, ""},
      {"void f(void) { }\n", {}, ""},
      {"void f(void) { return; return; }\n", {}, "QRPARSE-Warning-538: Statement not reached"},
      {"void f(void) { return 1; }\n", {}, "561: Cannot return value for void function"},
      {"double __adecl f(void) { return 1.0; }\n", {}, "QRPARSE-Error-373: Illegal function return type"},
      {"int __adecl f(int a, ...);\nint x;\n", {}, "QRPARSE-Error-374: Illegal parameter type list"},
      {"int __cdecl f(int a, ...);\nint x;\n", {}, ""},
      {"int f(int);\nint __adecl f(int a) { return a; }\n", {}, "QRPARSE-Error-262: Redeclaration of 'f'"},
      {"int f(void) { return 1; }\nint f(void) { return 2; }\n", {}, "QRPARSE-Error-262: Redeclaration of 'f'"},
      {"int f(int) { return 1; }\n", {}, "QRPARSE-Error-227"},
      {"typedef int f(void) { return 1; }\n", {}, "QRPARSE-Error-230: Illegal declaration 'typedef'"},
      {"__io(0x10) int f(void) { return 1; }\n", {}, "560: Bad storage class 'f'"},
  };
  for (const auto& c : cases) {
    compile(c.source, c.options);
    ExpectMessage(last_.err, c.message, c.source);
  }
  // A value that fails to build still returns a value: one return record,
  // one function end, no missing-value warning.
  for (const char* level : {"-w1", "-w3"}) {
    L lines = body("int f(void) {\n  return sizeof f;\n}\n", {level});
    EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-273: Illegal sizeof\n") << level;
    EXPECT_EQ(L(lines.begin() + 3, lines.end()), (L{"\t40000,p,64,1", "END,f", "END,f", "},1"})) << level;
  }
  compile("int f(" + many + ") { return 0; }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-364: Compiler limit, too many parameter")) << last_.err;
  compile("int f(" + many.substr(0, many.rfind(',')) + ") { return 0; }\n");
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseBody, PrototypesAndSharedFunctionTypes) {
  // A definition takes the type of its matching prototype; declared types
  // keep their line without a count.
  EXPECT_EQ(body("int f(int a);\nint f(int a) { return a; }\n")[1], "\t64,x,\"f\",c,6,1");
  EXPECT_EQ(tableLines("int f(int a);\nint g(int b);\nint h(char c);\nint x;\n"),
            (L{"\t64,x,\"\",c,6,-1", "\t@_f,\"f\",64,6,0,3,0", "\t@_g,\"g\",64,6,0,3,0", "\t65,x,\"\",c,6,-1",
               "\t@_h,\"h\",65,6,0,3,0", "\t@_x,\"x\",6,4,0,3,2"}));
  const struct {
    const char* source;
    const char* message;
  } cases[] = {
      {"int f(int a, long b);\nint f(int a, int b);\n", "QRPARSE-Warning-580: Illegal prototype in '2'th parameter"},
      {"int f(int a);\nint f(int a, int b);\n", "QRPARSE-Warning-584: Parameter number mismatch in prototype"},
      {"int f(char c);\nint f();\n", "QRPARSE-Warning-580: Illegal prototype in '1'th parameter"},
      {"int f(int a);\nint f(long a) { return 0; }\n", "581: Different declaration parameter list from definition"},
      {"int f(int a);\nint f(void) { return 0; }\n", "573: Illegal declaration without formal argument list"},
      {"int f(void);\nint f(int a) { return a; }\n", "571: Illegal declaration with formal argument list"},
      {"int f();\nint f(int a) { return a; }\n", ""},
      {"int f(int a[]);\nint f(int *a) { return 0; }\n", ""},
      {"int f(const int a);\nint f(int a) { return 0; }\n", ""},
  };
  for (const auto& c : cases) {
    compile(std::string(c.source) + "int x;\n");
    ExpectMessage(last_.err, c.message, c.source);
  }
}

TEST_F(QrparseBody, FunctionTypesOfDeclarationsInsideABodyAreSettledAtItsEnd) {
  // Each gets a type of the file's own after the body: a pointer to a
  // struct of the body becomes a pointer to int; char * stays.
  std::string text = compile(
      "void f(void) { struct L { int y; }; extern struct L *lf(void); extern int gf(long); extern char *hf(); "
      "lf(); gf(1); hf(); }\nvoid g(void) { }\n");
  EXPECT_EQ(last_.err, "");
  std::size_t end = text.find("END,f\n},1\n");
  ASSERT_NE(end, std::string::npos) << text;
  std::string after = text.substr(end + 10, text.find("{,1", end) - end - 10);
  EXPECT_EQ(after, "\t65,x,\"\",c,22,-1\n\t66,x,\"\",c,6,-1\n\t67,x,\"\",c,18,-1\nLINE,2,14\n") << text;
}

TEST_F(QrparseBody, OldStyleParametersArrivePromotedUnderStrictAnsi) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"int f(int);\nint f(c) char c; { return c; }\n", {"-Xa"}, ""},
      {"int f(double);\nint f(c) float c; { return 0; }\n", {"-Xa"}, ""},
      {"int f(int);\nint f(c) char c; { return c; }\n", {}, "581: Different declaration parameter list"},
      {"int f(long);\nint f(c) char c; { return c; }\n", {"-Xa"}, "581: Different declaration parameter list"},
      {"int f(int);\nint f(c) short c; { return c; }\n", {"-Xa"}, "581: Different declaration parameter list"},
  };
  for (const auto& c : cases) {
    compile(c.source, c.options);
    ExpectMessage(last_.err, c.message, c.source);
  }
}

TEST_F(QrparseBody, AValueReturnedFromAVoidFunction) {
  // Reported; the value is still computed into a result of its own type,
  // except in an inline body, which keeps nothing of it.
  const std::string source = "int h(void);\nvoid g(void){ return h() + 1; }\n";
  std::vector<std::string> r = records(source);
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-561: Cannot return value for void function")) << last_.err;
  EXPECT_EQ(r, (std::vector<std::string>{"CCALL,@_h,#0,T3", "+,T3,#1,T2", "=,A,T2,T1"}));
  r = records("int h(void);\n#pragma inline g\nvoid g(void){ return h() + 1; }\nvoid k(void){ g(); }\n");
  EXPECT_TRUE(Contains(last_.err, "561")) << last_.err;
  for (const std::string& line : r) EXPECT_EQ(line.find("@_h"), std::string::npos) << line;
}

TEST_F(QrparseBody, AHiddenResultOfAnotherTypeIsConvertedBeforeTheStore) {
  // The callee writes a double: into the target only when it is one.
  const std::vector<std::string> r = records("double f(void);\nint i; double d;\nvoid g(void){ i = f(); d = f(); }\n");
  const std::vector<std::string> expected = {"ADDR,T4,,T5", "CARG,T5",      "CCALL,@_f,#4,T3", "=,T2,T4,T2",
                                             "=,@_i,T2,T1", "ADDR,@_d,,T7", "CARG,T7",         "CCALL,@_f,#4,T6"};
  EXPECT_EQ(r, expected);
}

TEST_F(QrparseBody, MembersOfAReturnedStruct) {
  // The members are read from the call's hidden object; under -Xa the
  // address of an array member is refused.
  const std::string source =
      "struct S { int x; int a[2]; };\nstruct S g(void);\nint i; int *p;\nvoid k(void){ i = g().x; p = g().a; }\n";
  const std::vector<std::string> r = records(source);
  EXPECT_EQ(last_.err, "");
  const std::vector<std::string> expected = {"ADDR,T5,,T6",      "CARG,T6",      "CCALL,@_g,#4,T4", "ADDR,T5,,T3",
                                             "+,T3,#LU0,T2",     "=,@_i,*T2,T1", "ADDR,T11,,T12",   "CARG,T12",
                                             "CCALL,@_g,#4,T10", "ADDR,T11,,T9", "+,T9,#LU2,T8",    "=,@_p,T8,T7"};
  EXPECT_EQ(r, expected);
  compile(source, {"-Xa"});
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-352: Illegal lvalue")) << last_.err;
  EXPECT_EQ(last_.err.find("352"), last_.err.rfind("352"));
  // A named struct's array member still decays under -Xa.
  compile("struct S { int a[2]; } s;\nint *p;\nvoid k(void){ p = s.a; }\n", {"-Xa"});
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseBody, MembersOfObjectsDeclaredBeforeTheirStruct) {
  // gs and gp were declared over the placeholder of S: their members are
  // reached through a pointer to S itself (index 66 after S's 64 and the
  // pointer 65 that gp's placeholder made), not a pointer to the placeholder.
  const std::string source =
      "struct S *gp;\nextern struct S gs;\nstruct S { int a; char b; };\n"
      "void f(void) { gs.b = 2; gp->b = 3; }\n";
  const std::vector<std::string> b = body(source);
  EXPECT_EQ(last_.err, "");
  auto typeOf = [&b](const std::string& temp) {
    for (const std::string& line : b)
      if (line.rfind("\t" + temp + ",", 0) == 0) return line.substr(temp.size() + 2);
    return std::string();
  };
  const std::vector<std::string> r = records(source);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], "ADDR,@_gs,,T3");
  EXPECT_EQ(r[3], "+,@_gp,#LU2,T5");
  EXPECT_TRUE(Contains(compile(source), "\t66,p,64,1\n")) << compile(source);
  EXPECT_EQ(typeOf("T3"), "66");
}

TEST_F(QrparseBody, QualifiersOfAddressesAndArrays) {
  // An array's element keeps the array's const, volatile and io (as
  // volatile); a struct's address drops volatile unless const comes first.
  const struct {
    const char* source;
    bool mismatch;
  } cases[] = {
      {"const int a[4]; int *p; void f(void){ p = a; }", true},
      {"__io(0x100) int a[4]; int *p; void f(void){ p = a; }", true},
      {"__io(0x100) int a[4]; volatile int *p; void f(void){ p = a; }", false},
      {"volatile struct S { int m; } v; struct S *q; void f(void){ q = &v; }", false},
      {"const struct S { int m; } v; struct S *q; void f(void){ q = &v; }", true},
      {"typedef const struct S { int m; } CS; CS v; struct S *q; void f(void){ q = &v; }", true},
      {"volatile int v; int *q; void f(void){ q = &v; }", true},
  };
  for (const auto& c : cases) {
    compile(std::string(c.source) + "\n");
    EXPECT_EQ(Contains(last_.err, "QRPARSE-Warning-545: Illegal assignment, const/volatile qualifier mismatch"),
              c.mismatch)
        << c.source << last_.err;
  }
}

TEST_F(QrparseBody, RegisterPseudoVariables) {
  // Registers are operands and targets; flag registers only test and
  // receive, and only "__CF" takes a value, an integer constant.
  const std::vector<std::string> r = records("void g(void){ int i; __CF = 1; i = __ZF; __WA = i; __WA += 2; }\n");
  EXPECT_EQ(r, (std::vector<std::string>{"=,GFC,#U1,T1", "=,I1,GFZ,T2", "=,GW0,I1,T3", "+=,GW0,#U2,T4"}));
  const struct {
    const char* body;
    const char* message;
  } cases[] = {
      {"__ZF = 1;", "403: Illegal assignment of flag register '__ZF'"},
      {"__CF = i;", "403: Illegal assignment of flag register '__CF'"},
      {"__CF += 1;", "403: Illegal assignment of flag register '__CF'"},
      {"i = __SF + 1;", "403: Illegal assignment of flag register '__SF'"},
      {"i = -__VF;", "403: Illegal assignment of flag register '__VF'"},
      {"d = __CF;", "403: Illegal assignment of flag register '__CF'"},
      {"d = (double)__ZF;", "403: Illegal assignment of flag register '__ZF'"},
      {"i = &__WA == 0;", "277: Unacceptable operand of '&'"},
      {"__CF = 0; i = __CF; if (__ZF == 1) i = 2; __WA++;", ""},
  };
  for (const auto& c : cases) {
    compile(std::string("void g(void){ int i; double d; ") + c.body + " }\n");
    ExpectMessage(last_.err, c.message, c.body);
  }
}

TEST_F(QrparseBody, ConstantExpressionsFoldAsTyped) {
  // Array bounds and enumerators fold in the types of their operands.
  EXPECT_EQ(tableLines("int a[sizeof(long) * 2];\n")[0], "\t64,a,6,1,8");
  EXPECT_EQ(tableLines("enum { K = (char)300 };\nint x;\n")[1], "\t,\"K\",44");
  EXPECT_EQ(tableLines("enum { K = 1 << 17 };\nint x;\n")[1], "\t,\"K\",2");
  compile("int v;\nint a[v];\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-210: Constant expected")) << last_.err;
}

TEST_F(QrparseBody, EvaluationOrderAndSteps) {
  const char* names = "int a, b, c, d, x, y, z; int *p; unsigned char *q;\n";
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      // Equal weights: the right product first, then the sum A1 first.
      {"z = a * b + c * d;", {"*,@_c,@_d,T4", "*,@_a,@_b,T3", "+,T3,T4,T2", "=,@_z,T2,T1"}},
      // A postfix step keeps the old value for its user.
      {"y = x++;", {"=,T2,@_x,T2", "+=,@_x,#1,T3", "=,@_y,T2,T1"}},
      {"y = x--;", {"=,T2,@_x,T2", "-=,@_x,#1,T3", "=,@_y,T2,T1"}},
      {"x += 2;", {"+=,@_x,#2,T1"}},
      // Through a pointer the object is the "*" operand.
      {"*p = x;", {"=,T2,@_p,T2", "=,*T2,@_x,T1"}},
      {"*q |= 3;", {"=,T2,@_q,T2", "|=,*T2,#3,T1"}},
      // A pointer steps by its element's size.
      {"p++;", {"=,T1,@_p,T1", "+=,@_p,#LU2,T2"}},
      {"x = -(-y);", {"UPLUS,@_y,,T2", "=,@_x,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string(names) + "void f(void) { " + c.statement + " }\n"), c.records) << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
}

TEST_F(QrparseBody, TemporaryTableLinePrecedesItsUse) {
  L lines = body("long l; int i; void f(void) { l = l + i; }\n");
  // i is widened to long by a conversion into its own temporary; of a
  // commutative pair the only temporary is written first.
  EXPECT_EQ(L(lines.begin() + 3, lines.end() - 2),
            (L{"\tT1,8", "\tT2,8", "\tT3,8", "=,T3,@_i,T3", "+,T3,@_l,T2", "=,@_l,T2,T1"}));
}

TEST_F(QrparseBody, ConversionAndPointerWarnings) {
  expectMessages({
      {"int i; double d;", "i = d;", {"-w2"}, "QRPARSE-Warning-514: Type conversion, possible loss of data"},
      {"int i; double d;", "i = d;", {"-w1"}, ""},
      {"int i; long l;", "i = l;", {"-w3"}, "QRPARSE-Warning-546: Illegal conversion, integral type mismatch"},
      {"int i; long l;", "i = l;", {"-w2"}, ""},
      {"float fl; long l;", "fl = l;", {"-w2"}, "QRPARSE-Warning-514"},
      {"float fl; int i;", "fl = i;", {"-w2"}, ""},
      {"int *p; const int *q;",
       "p = q;",
       {},
       "QRPARSE-Warning-545: Illegal assignment, const/volatile qualifier mismatch"},
      {"int *p; const int *q;", "q = p;", {}, ""},
      {"char *p; int *q;", "p = q;", {}, "QRPARSE-Warning-550: Illegal pointer operation '=', type mismatch"},
      {"int **pp; int *p;",
       "pp = p;",
       {},
       "QRPARSE-Warning-549: Illegal pointer operation '=', indirection level mismatch"},
      {"void *v; int *p;", "p = v; v = p;", {}, ""},
      {"int *p; int i;", "p = i;", {}, "QRPARSE-Warning-549"},
      {"int *p;", "p = 0;", {}, ""},
      // A near (2-byte) pointer cannot hold a default (4-byte) one.
      {"int __near *np; int *p;",
       "np = p;",
       {"-ms"},
       "QRPARSE-Warning-653: Illegal pointer operation '=', pointer size mismatch"},
      {"int __near *np; int *p;", "p = np;", {"-ms"}, ""},
      {"int x;", "x;", {"-w3"}, "QRPARSE-Warning-552: Meaningless statement"},
      {"int x;", "x;", {"-w2"}, ""},
      {"int x;", "x = 1;", {"-w3"}, ""},
  });
}

// Function pointers are compared by their function types, "?:" of two
// pointers has their merged type, and comparisons of pointers warn as
// comparisons, not as assignments.
TEST_F(QrparseBody, PointerPairsByTheirTargets) {
  expectMessages({
      {"int (*a)(int); int (*b)(char);",
       "a = b;",
       {},
       "QRPARSE-Warning-572: Illegal function's pointer type, different parameter lists"},
      {"int (*a)(int); int (*c)();", "c = a; a = c;", {}, ""},
      {"int (*a)(int); int (*b)(int);", "a = b;", {}, ""},
      {"int (*a)(int); long (*l)(int);",
       "l = a;",
       {},
       "QRPARSE-Warning-587: Illegal function's pointer type, different return type"},
      {"int (*a)(int, ...); int (*b)(int, int);", "a = b;", {}, "QRPARSE-Warning-572"},
      {"int h(char); int (*a)(int);", "a = h;", {}, "QRPARSE-Warning-572"},
      {"void (*a)(int *); void (*b)(const int *);", "a = b;", {}, "QRPARSE-Warning-572"},
      {"int (*p)[3]; int (*q)[4];",
       "p = q;",
       {},
       "QRPARSE-Warning-548: Illegal pointer operation '=', array's subscript mismatch"},
      {"int *p; const int *q; int i;", "i = p == q;", {"-w3"}, ""},
      {"char *p; int i;",
       "i = p == \"abc\";",
       {"-w3"},
       "QRPARSE-Warning-551: Logical operation '==' on address of string constant"},
      {"char *p; int i;", "i = p == \"abc\";", {"-w2"}, ""},
      {"int __near *n; int *p; int i;",
       "i = n == p;",
       {"-ms"},
       "QRPARSE-Warning-653: Illegal pointer operation '==', pointer size mismatch"},
      {"int c, *a; const int *d;", "*(c ? a : d) = 1;", {}, "QRPARSE-Error-296: Lvalue specifies const object"},
      {"int c, *a, *r; const int *d;",
       "r = c ? a : d;",
       {},
       "QRPARSE-Warning-545: Illegal assignment, const/volatile qualifier mismatch"},
      {"int c, *a, *r; volatile int *d;", "d = c ? a : d;", {}, ""},
      {"int c, *a, *r; long *b;", "r = c ? a : b;", {}, "QRPARSE-Warning-550: Illegal pointer operation '?'"},
      {"int c, *a, *r; void *v;", "v = c ? a : v;", {}, ""},
  });
  // An argument of a pointer type that does not fit is a mismatch of its
  // parameter.
  compile("void g(char *);\nint *q;\nvoid f(void) { g(q); }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-550: Illegal pointer operation 'argument', type mismatch\n"))
      << last_.err;
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-583: Parameter type mismatch, '1'th parameter of 'g'\n"))
      << last_.err;
  // Function pointers of two calling conventions do not mix.
  compile("#pragma adecl\nvoid (*ap)(void);\n#pragma cdecl\nvoid (*cp)(void);\nvoid f(void) { cp = ap; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 5: QRPARSE-Error-375: Illegal pointer type, different function attribute\n");
  // A near pointer compared with a far one is widened first.
  EXPECT_EQ(records("int __near *n; int *p; int i;\nvoid f(void) { i = n == p; }\n", {"-ms", "-w0"}),
            (L{"=,T3,@_n,T3", "==,T3,@_p,T2", "=,@_i,T2,T1"}));
}

// A compound assignment that leaves its object as it was is a read of it,
// except on a volatile or io object, whose access stays.
TEST_F(QrparseBody, AssignmentsThatChangeNothing) {
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      {"x += 0;", {"=,T1,@_x,T1"}},
      {"x *= 1;", {"=,T1,@_x,T1"}},
      {"x /= 1;", {"=,T1,@_x,T1"}},
      {"x <<= 0;", {"=,T1,@_x,T1"}},
      {"x |= 0;", {"=,T1,@_x,T1"}},
      {"x &= 0;", {"&=,@_x,#0,T1"}},
      {"v += 0;", {"+=,@_v,#0,T1"}},
      {"v |= 0;", {"|=,@_v,#0,T1"}},
      {"w *= 1;", {"*=,@_w,#1,T1"}},
      {"*vp -= 0;", {"=,T2,@_vp,T2", "-=,*T2,#0,T1"}},
      // Through a pointer only the address is left: the object is not read.
      {"*p += 0;", {"=,T1,@_p,T1"}},
      {"x = (*p *= 1);", {"=,T2,@_p,T2", "=,@_x,*T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string("int x, *p; volatile int v, *vp; typedef volatile int VI; VI w;\n"
                                  "void f(void) { ") +
                      c.statement + " }\n"),
              c.records)
        << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
}

// A pointer stepped by a constant is one compound assignment with the step
// in bytes; by a variable, the sum is computed and stored.
TEST_F(QrparseBody, PointerCompoundAssignments) {
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      {"p += 2;", {"+=,@_p,#LU4,T1"}},
      {"p -= 3;", {"-=,@_p,#LU6,T1"}},
      {"p += -1;", {"+=,@_p,#LU4294967294,T1"}},
      {"lp += 3;", {"+=,@_lp,#LU12,T1"}},
      {"p += i;", {"=,T4,@_i,T4", "*,T4,#LU2,T3", "+,T3,@_p,T2", "=,@_p,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string("int *p, i; long *lp;\nvoid f(void) { ") + c.statement + " }\n"), c.records)
        << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
  EXPECT_EQ(records("long __near *q;\nvoid f(void) { q += 5; }\n", {"-ms"}), L{"+=,@_q,#U20,T1"});
}

TEST_F(QrparseBody, OperandErrors) {
  const struct {
    const char* decls;
    const char* statement;
    const char* message;
  } cases[] = {
      {"int a, b;", "(a + b) = 1;", "QRPARSE-Error-295: Lvalue required '='"},
      {"int a, *q;", "q = &(a + 1);", "QRPARSE-Error-277: Unacceptable operand of '&'"},
      {"int x;", "(x + 1)++;", "QRPARSE-Error-301: '++' needs lvalue"},
      {"const int c;", "c = 1;", "QRPARSE-Error-296: Lvalue specifies const object"},
      {"struct S { int m; } *p; int i;", "i = p.m;", "QRPARSE-Error-274: Illegal struct/union type, use '->'"},
      {"struct S { int m; } s; int i;", "i = s->m;", "QRPARSE-Error-275: Illegal struct/union pointer type, use '.'"},
      {"struct S { int m; } s; int i;", "i = s.n;", "QRPARSE-Error-278"},
      // A struct without its body, named or reached otherwise.
      {"struct T *q; int i;", "i = q->a;", "QRPARSE-Error-253: Undefined struct/union 'q', left of '->'"},
      {"struct T *q[2]; int i;", "i = q[1]->a;", "QRPARSE-Error-251"},
      {"struct Q *q; int i;", "i = *q;", "QRPARSE-Error-254: Unknown size 'Q'"},
      {"const struct S { int m; } s;", "s.m = 1;", "QRPARSE-Error-296: Lvalue specifies const object"},
      {"struct S { int m; } const *cp;", "cp->m = 1;", "QRPARSE-Error-296: Lvalue specifies const object"},
      {"int x;", "x = (char[4])x;", "QRPARSE-Error-282: Illegal cast to array type"},
      {"unsigned x;", "x = sizeof f;", "QRPARSE-Error-273: Illegal sizeof"},
      {"int i;", "i = *i;", "QRPARSE-Error-272: Illegal indirection"},
      {"int i; double d;", "i = d % 2;", "QRPARSE-Error-270: Bad left/right operand '%'"},
      {"int *p, *q;", "p = p + q;", "QRPARSE-Error-292: Invalid addition, pointer to pointer"},
      {"int *p; int i;", "i = i - p;", "QRPARSE-Error-294: Invalid subtraction, pointer from non-pointer"},
  };
  for (const auto& c : cases) {
    compile(std::string(c.decls) + "\nvoid f(void) { " + c.statement + " }\n");
    EXPECT_TRUE(Contains(last_.err, c.message)) << c.statement << last_.err;
  }
}

TEST_F(QrparseBody, SizeofAndUndeclaredNames) {
  const struct {
    const char* statement;
    const char* record;
  } cases[] = {
      {"x = sizeof a;", "=,@_x,#U20,T1"},
      {"x = sizeof \"abc\";", "=,@_x,#U4,T1"},
      {"x = sizeof(long);", "=,@_x,#U4,T1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string("int a[10]; unsigned x;\nvoid f(void) { ") + c.statement + " }\n"), L{c.record})
        << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
  // An undeclared name is reported once and stands in as an int.
  EXPECT_EQ(records("int x;\nvoid f(void) { x = y + y; }\n"), (L{"+,I1,I1,T2", "=,@_x,T2,T1"}));
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-256: 'y' undefined\n");
  // So is one that stands as the condition of ?:.
  records("int x;\nvoid f(void) { x = y ? 1 : 2; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-256: 'y' undefined\n");
  // sizeof of an undeclared name: reported once, then the size of an int.
  EXPECT_EQ(records("unsigned x;\nvoid f(void) { x = sizeof y; x = sizeof(y); }\n"),
            (L{"=,@_x,#U2,T1", "=,@_x,#U2,T2"}));
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-256: 'y' undefined\n");
}

TEST_F(QrparseBody, SizeofOfUntypedOperands) {
  // g is known by a pragma only: a function without a type.
  const char* decls = "#pragma disinterrupt() g\nint a[4]; unsigned x;\nvoid f(void) { ";
  const struct {
    const char* statement;
    const char* err;  // the messages, whole
    L records;
  } cases[] = {
      // A named operand without type names itself; any other gives the column.
      {"x = sizeof g;", "C:\\a.c 3: QRPARSE-Error-215: Syntax error in 'g'\n", {}},
      {"x = sizeof(g);", "C:\\a.c 3: QRPARSE-Error-215: Syntax error in 'g'\n", {}},
      {"x = sizeof(1, g);", "C:\\a.c 3: QRPARSE-Error-216: Syntax error at or near column 32\n", {}},
      // The operand is optimised for its messages; the size stands.
      {"x = sizeof(a[5]);", "C:\\a.c 3: QRPARSE-Warning-559: Out of range for array\n", {"=,@_x,#U2,T1"}},
      {"x = sizeof a;", "", {"=,@_x,#U8,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string(decls) + c.statement + " }\n", {"-w3"}), c.records) << c.statement;
    EXPECT_EQ(last_.err, c.err) << c.statement;
  }
  // Inside an initializer the operand is still no initializer: its comma
  // is allowed and only the size is stored.
  const std::string sized = compile("int x; int y = sizeof(x++, 2);\n");
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(sized, compile("int x; int y = 2;\n"));
}

TEST_F(QrparseBody, CastOfAFreshCastIsThatCast) {
  const auto convs = [this](const char* statement) {
    compile(std::string("typedef long L; long x; char c;\nvoid f(void) { ") + statement + " }\n", {"-zT"});
    return Count(last_.out, "Op \"conv\"");
  };
  EXPECT_EQ(convs("x = (long)(long)c;"), 1);
  EXPECT_EQ(convs("x = (L)(long)c;"), 1);
  EXPECT_EQ(convs("x = (long)(unsigned long)c;"), 2);
  EXPECT_EQ(convs("x = (long)c;"), 1);
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseBody, ConstantFolding) {
  const char* names = "unsigned u; int x, y; long l; char c;\n";
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      // Shift counts are masked to the result's width.
      {"x = 1 << 17;", {"=,@_x,#2,T1"}},
      {"l = 1L << 17;", {"=,@_l,#L131072,T1"}},
      {"x = -7 % 2;", {"=,@_x,#-1,T1"}},
      {"u = 0xFFF9u % 2;", {"=,@_u,#U1,T1"}},
      // The most negative long by -1 folds to 0 (the divide would trap).
      {"l = (-2147483647L - 1) % -1L;", {"=,@_l,#L0,T1"}},
      {"l = -7L % 2L;", {"=,@_l,#L-1,T1"}},
      {"x = ~5;", {"=,@_x,#-6,T1"}},
      {"x = 2 + 3 * 4;", {"=,@_x,#14,T1"}},
      // Reassociation of constant terms.
      {"y = (x - 3) + 5;", {"+,@_x,#2,T2", "=,@_y,T2,T1"}},
      {"y = (x + 3) - 5;", {"-,@_x,#2,T2", "=,@_y,T2,T1"}},
      {"y = (x * 2) * 4;", {"*,@_x,#8,T2", "=,@_y,T2,T1"}},
      {"y = (x + 1) * 3;", {"*,@_x,#3,T3", "+,T3,#3,T2", "=,@_y,T2,T1"}},
      // Negations are absorbed; constants move outwards.
      {"y = x + -y;", {"-,@_x,@_y,T2", "=,@_y,T2,T1"}},
      {"y = x - -y;", {"+,@_x,@_y,T2", "=,@_y,T2,T1"}},
      {"y = -x + y;", {"-,@_y,@_x,T2", "=,@_y,T2,T1"}},
      {"y = (x + 1) + y;", {"+,@_x,@_y,T3", "+,T3,#1,T2", "=,@_y,T2,T1"}},
      // A constant further down the left chain joins the outer one.
      {"y = (x + 1 + y) + 2;", {"+,@_x,@_y,T3", "+,T3,#3,T2", "=,@_y,T2,T1"}},
      {"y = x + 1 - y + 5;", {"-,@_x,@_y,T3", "+,T3,#6,T2", "=,@_y,T2,T1"}},
      {"y = (x - 1 + y) - 2;", {"+,@_x,@_y,T3", "-,T3,#3,T2", "=,@_y,T2,T1"}},
      // The constants of two sums meet; a constant left operand of a
      // difference takes the outer constant.
      {"y = (x + 1) + (y + 2);", {"+,@_x,@_y,T3", "+,T3,#3,T2", "=,@_y,T2,T1"}},
      {"y = (x + 1) + (y + (x + 2));", {"+,@_x,#3,T4", "+,T4,@_y,T3", "+,T3,@_x,T2", "=,@_y,T2,T1"}},
      {"y = (5 - x) + 3;", {"-,#8,@_x,T2", "=,@_y,T2,T1"}},
      {"y = ((5 - x) - y) - 3;", {"-,#2,@_x,T3", "-,T3,@_y,T2", "=,@_y,T2,T1"}},
      // Division by a zero constant leaves the dividend.
      {"y = x / 0;", {"=,@_y,@_x,T1"}},
      // A constant stored into a narrower object is converted.
      {"c = 300;", {"=,@_c,#44,T1"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(records(std::string(names) + "void f(void) { " + c.statement + " }\n"), c.records) << c.statement;

  compile(std::string(names) + "void f(void) { u = 40000u * 2; }\n", {"-w2"});
  EXPECT_EQ(Count(last_.err, "QRPARSE-Warning-516: Integral overflow"), 2) << last_.err;
  EXPECT_EQ(records(std::string(names) + "void f(void) { u = 40000u * 2; }\n"), L{"=,@_u,#U14464,T1"});
  compile(std::string(names) + "void f(void) { u = 40000u * 2; }\n", {"-w1"});
  EXPECT_EQ(last_.err, "");
  compile(std::string(names) + "void f(void) { y = x / 0; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-390: Division/remainder by zero\n");
  compile(std::string(names) + "void f(void) { y = (0 && x / 0) + (1 || x % 0) + (0 ? 1 / 0 : x); }\n");
  EXPECT_EQ(last_.err, "");
  compile(std::string(names) + "void f(void) { y = x && 1 / 0; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-390: Division/remainder by zero\n");
  compile("double d;\nvoid f(void) { d = 1e308 * 10.0; }\n", {"-w2"});
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-510: Floating-point overflow")) << last_.err;
}

TEST_F(QrparseBody, BitFieldStores) {
  const std::string decls = "struct s { int a : 3; int b : 3; } v; struct l { long a : 3; long b : 3; } w; int x;\n";
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      // 0 clears the field, all ones sets it, anything else is merged.
      {"v.a = 0;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "&=,*T2,#U8191,T1"}},
      {"v.a = 7;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "|=,*T2,#U57344,T1"}},
      {"v.a = 5;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T4,*T2,T4", "&,T4,#U8191,T5", "|,T5,#U40960,T6", "=,*T2,T6,T1"}},
      // The stored value read back when it is used.
      {"x = (v.b = 2);",
       {"ADDR,@_v,,T4", "+,T4,#LU0,T3", "=,T5,*T3,T5", "&,T5,#U58367,T6", "|,T6,#U2048,T7", "=,*T3,T7,T2", "=,T8,T3,T8",
        "=,T2,*T8,T2", "=,@_x,T2,T1"}},
      // A condition stores 1 or 0.
      {"v.a = x < 3;",
       {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "<,@_x,#3,T4", "FALSE,T4,,L2", "=,T5,*T2,T5", "&,T5,#U8191,T6",
        "|,T6,#U8192,T7", "=,*T2,T7,T1", "JMP,L1", "LAB,L2", "&=,*T2,#U8191,T1", "LAB,L1"}},
      // One field into another of a 4-byte unit: masked, shifted, merged.
      {"w.a = w.b;",
       {"ADDR,@_w,,T4", "+,T4,#LU0,T2", "ADDR,@_w,,T5", "+,T5,#LU0,T3", "=,T6,*T3,T6", "&,T6,#LU469762048,T7",
        "<<,T7,#3,T8", "=,T9,*T2,T9", "&,T9,#LU536870911,T10", "|,T10,T8,T11", "=,*T2,T11,T1"}},
      {"w.a = w.a | 4;",
       {"ADDR,@_w,,T4", "+,T4,#LU0,T2", "ADDR,@_w,,T5", "+,T5,#LU0,T3", "=,T6,*T3,T6", "|,T6,#LU2147483648,T7",
        "&,T7,#LU3758096384,T8", "=,T9,*T2,T9", "&,T9,#LU536870911,T10", "|,T10,T8,T11", "=,*T2,T11,T1"}},
      // A compound assignment of a constant: the unit fetched twice, stored once.
      {"v.a |= 4;",
       {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T4,*T2,T4", "|,T4,#U32768,T5", "&,T5,#U57344,T6", "=,T7,*T2,T7",
        "&,T7,#U8191,T8", "|,T8,T6,T9", "=,*T2,T9,T1"}},
      // A field is read through its unit's address.
      {"x = v.b;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,@_x,*T2,T1"}},
      // Steps, and operators whose result depends on the whole value, fetch
      // the field's value and store the result into the field.
      {"v.a++;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T1,*T2,T1", "+,T1,#1,T4", "=,*T2,T4,T5"}},
      {"x = v.b--;", {"ADDR,@_v,,T4", "+,T4,#LU0,T3", "=,T2,*T3,T2", "-,T2,#1,T5", "=,*T3,T5,T6", "=,@_x,T2,T1"}},
      {"v.b += x;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T4,*T2,T4", "+,T4,@_x,T5", "=,*T2,T5,T1"}},
      {"v.a *= 3;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T4,*T2,T4", "*,T4,#3,T5", "=,*T2,T5,T1"}},
      {"v.a <<= 1;", {"ADDR,@_v,,T3", "+,T3,#LU0,T2", "=,T4,*T2,T4", "<<,T4,#1,T5", "=,*T2,T5,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(decls + "void f(void) { " + c.statement + " }\n"), c.records) << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
}

TEST_F(QrparseBody, FieldValuesAreWorkedOnInTheirPromotedType) {
  // The fetched and the computed values of a step are ints, never of the
  // field's type: the code generator extracts on the fetch and inserts on
  // the store.
  std::vector<std::string> b = body("struct s { int a : 3; } v;\nvoid f(void) { v.a++; }\n");
  EXPECT_EQ(last_.err, "");
  for (const char* t : {"\tT1,6", "\tT4,6", "\tT5,6"}) EXPECT_NE(std::find(b.begin(), b.end(), t), b.end()) << t;
}

TEST_F(QrparseBody, AnOperationInAWiderTypeIsStoredIntoItsObject) {
  const std::string decls = "char c, *cp; long l;\n";
  const struct {
    const char* statement;
    L records;
  } cases[] = {
      {"c *= l;", {"=,T3,@_c,T3", "*,T3,@_l,T2", "=,@_c,T2,T1"}},
      {"*cp /= l;", {"=,T4,@_cp,T4", "=,T3,*T4,T3", "/,T3,@_l,T2", "=,*T4,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(decls + "void f(void) { " + c.statement + " }\n"), c.records) << c.statement;
    EXPECT_EQ(last_.err, "") << c.statement;
  }
}

TEST_F(QrparseBody, ComparisonOfAComparisonWithAConstant) {
  // Decided for both values of the inner comparison: the inner comparison is
  // evaluated and the constant taken; for one of them: the inner comparison
  // or its negation.
  const struct {
    const char* expr;
    L records;
  } cases[] = {
      {"a < b < 5", {"=,T2,#0,T2", "<,@_a,@_b,T3", "LAB,L4", "=,T2,#1,T2", "LAB,L5", "LAB,L3", "=,@_x,T2,T1"}},
      {"a < b > 5",
       {"=,T2,#0,T2", "<,@_a,@_b,T3", "JMP,L5", "LAB,L4", "=,T2,#1,T2", "LAB,L5", "LAB,L3", "=,@_x,T2,T1"}},
      {"a < b == 1", {"<,@_a,@_b,T2", "=,@_x,T2,T1"}},
      {"0 == (a < b)", {">=,@_a,@_b,T2", "=,@_x,T2,T1"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(records(std::string("int a, b, x;\nvoid f(void) { x = ") + c.expr + "; }\n", {"-w3"}), c.records)
        << c.expr;
    EXPECT_TRUE(Contains(last_.err, "QRPARSE-Warning-558: Multiple comparison operator in expression"))
        << c.expr << last_.err;
  }
  compile("int a, b, x;\nvoid f(void) { x = a < b < 5; }\n", {"-w2"});
  EXPECT_FALSE(Contains(last_.err, "558")) << last_.err;
}

TEST_F(QrparseBody, FloatConstantLimits) {
  const struct {
    const char* constant;
    bool accepted;
  } cases[] = {
      // The smallest normal and the largest float, and just beyond each.
      {"1.17549435e-38F", true},        {"3.40282347e38F", true}, {"1.1754942e-38F", false},
      {"3.4028236e38F", false},         {"0.0F", true},           {"2.2250738585072014e-308", true},
      {"1.7976931348623157e308", true}, {"1e-310", false},        {"1e309", false},
  };
  for (const auto& c : cases) {
    compile(std::string("double d;\nvoid f(void) { d = ") + c.constant + "; }\n");
    if (c.accepted)
      EXPECT_EQ(last_.err, "") << c.constant;
    else
      EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-342: Constant too big")) << c.constant << last_.err;
  }
}

}  // namespace
}  // namespace qrparse_test
