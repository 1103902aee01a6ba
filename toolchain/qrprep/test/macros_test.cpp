// Macro definition and expansion.
#include "qrprep_fixture.h"

namespace qrprep_test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(QrprepTest, Expansion) {
  struct Case {
    const char* definitions;  // one "#define" line each
    const char* line;
    const char* expected;
    std::string err;  // the messages of the line, without the position
  } cases[] = {
      {"#define F(a,b) a+b", "F(1,2)", "1+2", ""},
      {"#define F(a,b) a+b", "F (1,2) F( x , (2,3) )", "1+2 x+(2,3)", ""},
      {"#define F(a,b) b a", "F(x, y)", "y x", ""},
      {"#define F(arg) arg argument", "F(1)", "1 argument", ""},
      {"#define F(a) [a]", "F()", "[]", ""},
      {"#define F() x", "F() F( )", "x x", ""},
      {"#define S(a) <a>", "S(',') S(\")\")", "<','> <\")\">", ""},
      {"#define P(a) (a)", "P(f(1,2))", "(f(1,2))", ""},
      {"#define F(a,b) a+b", "F(1)", "F(1)",
       "QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters"},
      {"#define F(a,b) a+b", "F(1,2,3)", "F(1,2,3)",
       "QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters"},
      {"#define F(a,b) a+b", "F(1,", "F(1,",
       "QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters"},
      {"#define F() x", "F(1)", "F(1)", "QRPREP-Warning-503: Illegal macro call F , mismatched number of paramters"},
      {"#define A A", "A", "A", "QRPREP-Error-213: Macro A recursion"},
      {"#define A B\n#define B A", "A", "A", "QRPREP-Error-213: Macro A recursion"},
      {"#define A 1 A 2", "A.", "1 A 2.", "QRPREP-Error-213: Macro A recursion"},
      // The replacement is scanned with its macro marked: a nested call of
      // the same macro is recursion.
      {"#define F(x) x", "F(F(1))", "F(1)", "QRPREP-Error-213: Macro F recursion"},
      {"#define A B\n#define B C", "A B", "C C", ""},
      {"#define A B\n#define B C", "A+A", "C+C", ""},
      {"#define G F\n#define F(a,b) a*b", "G(2,3)", "2*3", ""},
      {"#define F(a,b) a+b\n#define ONE 1", "F(ONE,2)", "1+2", ""},
      {"#define E", "[E]", "[]", ""},
      {"#define X 1", "\"X\" 'X' X", "\"X\" 'X' 1", ""},
      {"#define FFH 9", "0FFH FFH 1.FFH", "0FFH 9 1.FFH", ""},
      {"#define ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 long", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678 x", "long x", ""},
      {"#define X 1\n#undef X", "X", "X", ""},
      {"#undef X\n#define X 2", "X", "2", ""},
      {"#define X 1\n#define X 1", "X", "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.definitions) + " / " + c.line);
    std::string source = std::string(c.definitions) + "\n" + c.line + "\n";
    int lineNo = 1;
    for (char ch : std::string(c.definitions))
      if (ch == '\n') ++lineNo;
    write("x.app", source);
    Result r = run({"-$", "x.app"});
    EXPECT_EQ(r.err, c.err.empty() ? std::string() : "x.app " + std::to_string(lineNo + 1) + ": " + c.err + "\n");
    if (r.status == 0) {
      Lines out = lines(read("x.asm"));
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out.back(), c.expected);
    } else {
      EXPECT_EQ(c.err.find("Error"), 7u) << "only errors fail the run";
    }
  }
}

TEST_F(QrprepTest, RedefinitionKeepsTheFirstDefinition) {
  write("x.app",
        "#define X 1\n#define X 2\n#define F(a) a\n#define F a\n#define E\n#define E\n"
        "#if X == 1\nkept\n#endif\n");
  Result r = run({"-$", "-l", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "x.app 2: QRPREP-Error-214: Macro X redefined\nx.app 4: QRPREP-Error-214: Macro F redefined\n");
  std::string listing = read("x.aed");
  EXPECT_TRUE(Contains(listing, "\r\nX                   1\r\n"));
  EXPECT_TRUE(Contains(listing, "\r\nF                   @@0000\r\n"));
  EXPECT_FALSE(exists("x.asm"));
}

TEST_F(QrprepTest, DefineErrors) {
  std::string params31;
  for (int i = 0; i < 31; ++i) params31 += (i ? ",p" : "p") + std::to_string(i);
  const std::string params32 = params31 + ",p31";
  struct Case {
    std::string source;
    std::string err;
  } cases[] = {
      {"#define 1X 2\n", "x.app 1: QRPREP-Error-205: Illegal macro name\n"},
      {"#define\n", "x.app 1: QRPREP-Error-205: Illegal macro name\n"},
      {"#undef \"x\"\n", "x.app 1: QRPREP-Error-205: Illegal macro name\n"},
      {"#define F(a\n", "x.app 1: QRPREP-Error-202: syntax error\n"},
      {"#define F(a,) a\n", "x.app 1: QRPREP-Error-202: syntax error\n"},
      {"#define F(1) a\n", "x.app 1: QRPREP-Error-202: syntax error\n"},
      {"#define F(" + params32 + ") p0\nF\n", "x.app 1: QRPREP-Error-227: Too many parameter\n"},
      {"#define F(" + params31 + ") p30\n", ""},
      {"#define X 1\n#undef X junk\n", "x.app 2: QRPREP-Warning-510: Unexpected character after directive, ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    write("x.app", c.source);
    Result r = run({"-$", "x.app"});
    EXPECT_EQ(r.err, c.err);
  }
}

TEST_F(QrprepTest, FunctionWithThirtyOneParameters) {
  std::string params, args;
  for (int i = 0; i < 31; ++i) {
    params += (i ? ",p" : "p") + std::to_string(i);
    args += (i ? "," : "") + std::to_string(i);
  }
  EXPECT_EQ(preprocess("#define F(" + params + ") p30 p0 p10\nF(" + args + ")\n"), (Lines{"", "30 0 10"}));
}

TEST_F(QrprepTest, TooLongExpansionAndBody) {
  write("x.app", "#define A " + std::string(1000, 'a') + "\nA A A A A\n");
  Result r = run({"-$", "x.app"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "x.app 2: QRPREP-Error-216: Too long token\n");

  std::string body;
  for (int i = 0; i < 5; ++i) body += std::string(1000, 'b') + " \\\n";
  write("x.app", "#define B " + body + "end\n");
  r = run({"-$", "x.app"});
  EXPECT_EQ(r.err, "x.app 6: QRPREP-Error-216: Too long token\n");

  // One name of 5000 characters over two continued lines.
  write("x.app", "#if " + std::string(2500, 'n') + "\\\n" + std::string(2500, 'n') + " == 0\n#endif\n");
  r = run({"-$", "x.app"});
  EXPECT_EQ(r.err, "x.app 2: QRPREP-Error-216: Too long token\n");
}

}  // namespace
}  // namespace qrprep_test
