// The C grammar: table sizes, grouping, statements, syntax errors and
// their recovery, and #if expressions evaluated by the parser.
#include <cstdio>

#include "fixture.h"
#include "front.h"
#include "grammar.h"
#include "irtext.h"
#include "macros.h"
#include "preproc.h"
#include "source.h"

namespace qrparse_test {
namespace {

using Text = std::vector<std::string>;

class QrparseGrammar : public QrparseTest {
 protected:
  // Parses source as a unit and answers the parser's trace: expression
  // statements in parenthesised form and if/else events.
  Text parse(const std::string& source) {
    write("g.c", source);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Text trace;
    {
      const char* const noEnv[] = {nullptr};
      qrparse::Front f(nullptr, out, err, noEnv);
      try {
        f.ir.setStream(&f.stdOut);
        f.macros.EnterFirstGroup();
        f.settings.currentDir = "C:\\";
        qrparse::ReadOptions(f, {});
        f.settings.inputName = "g.c";
        f.settings.sourcePath = "C:\\g.c";
        f.source.OpenSource(f.settings.inputName);
        f.macros.EnterLateGroup();
        f.pp.SetupIncludePath();
        f.lexer.InitKeywords();
        f.parser = qrparse::MakeGrammarParser(f, [&](const std::string& line) { trace.push_back(line); });
        f.parser->parseUnit();
      } catch (const qrparse::RunStop&) {
        trace.push_back("stop");
      }
    }
    std::fclose(out);
    std::rewind(err);
    messages_.clear();
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) messages_.append(buf, n);
    std::fclose(err);
    return trace;
  }

  // The non-empty lines of a preprocess-only run.
  Text pre(const std::string& source) {
    Text out;
    for (const std::string& line : Lines(compile(source, {"-P"})))
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    return out;
  }
};

TEST_F(QrparseGrammar, TableSizes) {
  EXPECT_EQ(qrparse::GrammarRuleCount(), 247);
  EXPECT_EQ(qrparse::GrammarStateCount(), 400);
  EXPECT_EQ(qrparse::GrammarNonterminalCount(), 91);
}

TEST_F(QrparseGrammar, OperatorGrouping) {
  const struct {
    const char* expr;
    const char* tree;
  } cases[] = {
      {"a = b = c", "(a = (b = c))"},
      {"a = b += c", "(a = (b op= c))"},
      {"a - b - c", "((a - b) - c)"},
      {"a ? b : c ? d : e", "(a ? b : (c ? d : e))"},
      {"a + b * c", "(a + (b * c))"},
      {"a << b + c", "(a << (b + c))"},
      {"a == b < c", "(a == (b < c))"},
      {"a || b && c | d ^ e & f", "(a || (b && (c | (d ^ (e & f)))))"},
      {"a, b = c", "(a , (b = c))"},
      {"x++", "(x++)"},
      {"++x", "(++x)"},
      {"-a * b", "((-a) * b)"},
      {"*p++", "(*(p++))"},
      {"f(a, b)[i]", "((f () (a , b)) [] i)"},
      {"s.m->n", "((s . m) -> n)"},
      {"(a + b) * c", "((a + b) * c)"},
  };
  // Comparisons, logical and conditional operators, commas and calls stop
  // at the optimiser until their rewrites exist (message 701, then "stop").
  const std::string names = "int a, b, c, d, e, i, x, *p;\nstruct T { int n; };\nstruct S { struct T *m; } s;\n";
  for (const auto& c : cases) {
    // f is a function for the call and an int for the others.
    std::string f = std::string(c.expr).find("f(") == 0 ? "int *f(int, int);\n" : "int f;\n";
    Text trace = parse(names + f + "void t(void) { " + c.expr + "; }\n");
    ASSERT_FALSE(trace.empty()) << c.expr;
    EXPECT_EQ(trace.front(), std::string("expr ") + c.tree) << c.expr;
    EXPECT_EQ(Count(messages_, "QRPARSE-"), Count(messages_, "QRPARSE-Compiler Error-701")) << c.expr << messages_;
  }
}

TEST_F(QrparseGrammar, DanglingElseBindsToTheInnerIf) {
  Text trace = parse("int a, b, x, y;\nvoid f(void) { if (x) if (y) a; else b; }\n");
  EXPECT_EQ(trace, (Text{"if", "expr x", "if", "expr y", "expr a", "else", "expr b", "end if-else", "end if"}));
  EXPECT_EQ(messages_, "");
  trace = parse("int a, b, x, y;\nvoid f(void) { if (x) { if (y) a; } else b; }\n");
  EXPECT_EQ(trace, (Text{"if", "expr x", "if", "expr y", "expr a", "end if", "else", "expr b", "end if-else"}));
}

TEST_F(QrparseGrammar, StatementsAndDeclarationsParse) {
  Text trace = parse(
      "typedef int T;\n"
      "struct S { char c; long l; } s, *ps;\n"
      "enum E { A, B = 3 };\n"
      "static unsigned char tab[4] = { 1, 2, 3 };\n"
      "int g(int a, char *b, ...);\n"
      "int old(a, b) int a; char b; { return a + b; }\n"
      "int f(void) {\n"
      "  int i;\n"
      "  for (i = 0; i < 10; i++) { if (i == 3) continue; }\n"
      "  while (i) i--;\n"
      "  do i++; while (i < 5);\n"
      "  switch (i) { case 1: break; default: ; }\n"
      "  goto out;\n"
      "out:\n"
      "  return sizeof(struct S) + sizeof i + (int)3;\n"
      "}\n");
  EXPECT_EQ(messages_, "");
  EXPECT_EQ(Count(testing::PrintToString(trace), "error"), 0);
}

TEST_F(QrparseGrammar, EmptyUnitAndLoneSemicolonAreAccepted) {
  for (const char* source : {"", ";", ";;\n;"}) {
    Result r = (compile(source), last_);
    EXPECT_EQ(r.err, "") << source;
    EXPECT_EQ(r.status, 0) << source;
  }
}

TEST_F(QrparseGrammar, SyntaxErrorIsReportedAndParsingRecovers) {
  compile("int x, a, b, c;\nvoid f(void) {\n  a = ;\n  b = c;\n}\n");
  EXPECT_EQ(last_.err, "C:\\a.c 3: QRPARSE-Error-216: Syntax error at or near column 7\n");
  EXPECT_NE(last_.status, 0);

  // Recovery: the statements after the bad one are still parsed, and only
  // one message is given while fewer than three tokens were shifted.
  Text trace = parse("void f(void) {\n  a = ;\n  b = c;\n}\n");
  EXPECT_EQ(Count(messages_, "QRPARSE-Error-216"), 1) << messages_;
  EXPECT_EQ(trace.back(), "expr (b = c)");

  // Two errors far apart give two messages.
  parse("void f(void) {\n  a = ;\n  b = c;\n  d = e;\n  ) ;\n  g = h;\n}\n");
  EXPECT_EQ(Count(messages_, "QRPARSE-Error-216"), 2) << messages_;

  // Errors at file level recover at the next declaration.
  trace = parse("int int int ) ;\nvoid f(void) { q = r; }\n");
  EXPECT_EQ(trace.back(), "expr (q = r)");
}

TEST_F(QrparseGrammar, IfExpressions) {
  EXPECT_EQ(pre("#define X 3\n#if defined(X) && X > 2\nYES\n#else\nNO\n#endif\n"), Text{"YES"});
  EXPECT_EQ(pre("#define X 2\n#if defined(X) && X > 2\nYES\n#else\nNO\n#endif\n"), Text{"NO"});
  EXPECT_EQ(pre("#if UNKNOWN\nYES\n#else\nNO\n#endif\n"), Text{"NO"});
  EXPECT_EQ(last_.err, "");
  const struct {
    const char* cond;
    bool value;
  } cases[] = {
      {"1 + 2 * 3 == 7", true},
      {"(1 + 2) * 3 == 7", false},
      {"-1 < 0", true},
      {"-1 < 0u", false},
      {"0 ? 1 : 2 == 2", true},
      {"1 ? 0 : 1", false},
      {"~0 == -1", true},
      {"!5", false},
      {"7 % 4 == 3", true},
      {"1 << 31 < 0", true},
      {"0x80000000 > 0", true},
      {"(2 || 0) + 1 == 2", true},
      {"-7 / 2 == -3", true},
      {"5 >> 1 == 2", true},
      {"3 & 6 ^ 1 | 8", true},
      // A division by zero in an operand that is never evaluated.
      {"0 && 1 / 0", false},
      {"1 || 1 % 0", true},
      {"0 ? 1 / 0 : 2", true},
      {"1 ? 0 : 1 / 0", false},
      {"0 && (1 ? 1 / 0 : 2)", false},
      {"1 ? (1 || 2 % 0) : 3", true},
      {"(0 && 5) ? 1 / 0 : 1", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pre(std::string("#if ") + c.cond + "\nT\n#else\nF\n#endif\n"), Text{c.value ? "T" : "F"}) << c.cond;
    EXPECT_EQ(last_.err, "") << c.cond;
  }
}

TEST_F(QrparseGrammar, BadIfExpressionsCountAsFalse) {
  EXPECT_EQ(pre("#if 1 +\nT\n#else\nF\n#endif\n"), Text{"F"});
  // The directive line has been read whole when its expression is parsed.
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Error-216: Syntax error at or near column 1\n");
  EXPECT_NE(last_.status, 0);
  EXPECT_EQ(pre("#if 1 / 0\nT\n#else\nF\n#endif\n"), Text{"F"});
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-390: Division/remainder by zero"));
  // Evaluated operands keep the error.
  for (const char* cond : {"1 && 1 / 0", "0 || 1 % 0", "1 ? 1 / 0 : 2", "0 ? 2 : 1 / 0", "0 && 1 ? 2 : 1 / 0"}) {
    pre(std::string("#if ") + cond + "\nT\n#endif\n");
    EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-390: Division/remainder by zero")) << cond;
  }
  // A malformed #elif does not take its group either.
  EXPECT_EQ(pre("#if 0\nA\n#elif )\nB\n#else\nC\n#endif\n"), Text{"C"});
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-216"));
}

TEST_F(QrparseGrammar, IfInsideADeclarationLeavesTheMainParseAlone) {
  Text trace = parse("int a, b, c;\nvoid f(void) { a = b\n#if 2 > 1\n + c\n#else\n - c\n#endif\n ; }\n");
  EXPECT_EQ(trace, Text{"expr (a = (b + c))"});
  EXPECT_EQ(messages_, "");
}

TEST_F(QrparseGrammar, StackOverflowIsFatal) {
  // 250 parentheses fit in the 500-entry stack; 600 do not.
  std::string fits = "#if " + std::string(250, '(') + "1" + std::string(250, ')') + "\nT\n#endif\n";
  EXPECT_EQ(pre(fits), Text{"T"});
  EXPECT_EQ(last_.err, "");
  std::string deep = "#if " + std::string(600, '(') + "1" + std::string(600, ')') + "\nT\n#endif\n";
  pre(deep);
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-138: Yacc stack overflow"));
  EXPECT_NE(last_.status, 0);
  compile("void f(void) { a = " + std::string(600, '(') + "b" + std::string(600, ')') + "; }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-138: Yacc stack overflow"));
}

TEST_F(QrparseGrammar, IfNestingLimit) {
  std::string deep;
  for (int i = 0; i < 255; ++i) deep += "#if 1\n";
  deep += "IN\n";
  for (int i = 0; i < 255; ++i) deep += "#endif\n";
  EXPECT_EQ(pre(deep), Text{"IN"});
  EXPECT_EQ(last_.err, "");
  std::string over;
  for (int i = 0; i < 256; ++i) over += "#if 1\n";
  over += "IN\n";
  for (int i = 0; i < 255; ++i) over += "#endif\n";
  pre(over);
  EXPECT_TRUE(
      Contains(last_.err, "C:\\a.c 256: QRPARSE-Error-360: Compiler limit, too deep nesting of #if/#ifdef/#ifndef"));
  pre("#if 1\n#else\n#else\n#endif\n");
  EXPECT_TRUE(Contains(last_.err, "C:\\a.c 3: QRPARSE-Error-325"));
}

}  // namespace
}  // namespace qrparse_test

namespace qrparse_test {
namespace {

class QrparseInlineAsm : public QrparseTest {
 protected:
  // The lines of the intermediate text that hold assembler arguments.
  Text asmLines(const std::string& source) {
    Text out;
    for (const std::string& line : Lines(compile(source)))
      if (line.rfind("asm,", 0) == 0 || line.rfind("ASM,", 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(QrparseInlineAsm, ArgumentsBecomeLines) {
  EXPECT_EQ(asmLines("void f(void) { __asm(\"a\" \"b\", \"c\"); }\n"), (Text{"asm,ab", "asm,c"}));
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(last_.status, 0);
  // The upper-case keyword, file level, and escapes inside strings.
  EXPECT_EQ(asmLines("__ASM(\"mov \\\"x\\\"\" \"\\n\")  ;\n"), (Text{"ASM,mov \"x\"\\n"}));
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseInlineAsm, BadArguments) {
  // An unquoted word is reported and still written.
  EXPECT_EQ(asmLines("void f(void) { __asm(nop, \"x\"); }\n"), (Text{"asm,nop", "asm,x"}));
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Error-370: Bad inline assemble construction\n");
  // A ';' ends the statement after the pending text.
  EXPECT_EQ(asmLines("void f(void) { __asm(\"x\"; }\n"), (Text{"asm,x"}));
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-370"));
  EXPECT_EQ(Count(last_.err, "QRPARSE-Error-216"), 0);
  // A newline inside a string.
  asmLines("void f(void) { __asm(\"x\n\"); }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-206: Newline in string"));
}

TEST_F(QrparseInlineAsm, EndOfInputInsideTheStatement) {
  Result r = (compile("void f(void) { __asm(\"x\" "), last_);
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(Contains(r.err, "QRPARSE-Error-370: Bad inline assemble construction"));
}

}  // namespace
}  // namespace qrparse_test

namespace qrparse_test {
namespace {

TEST_F(QrparseGrammar, TypedefNames) {
  // A typedef name starts a declaration; declared again as an object in a
  // block, it is an identifier there and a type name again after the block.
  Text trace = parse(
      "typedef unsigned char BYTE;\n"
      "typedef struct P { BYTE x; } PT, *PP;\n"
      "BYTE b;\n"
      "PT pt; PP pp;\n"
      "void f(void) {\n"
      "  BYTE c;\n"
      "  { int BYTE; BYTE = 2; }\n"
      "  c = (BYTE)b + sizeof(BYTE);\n"
      "  pt.x = pp->x;\n"
      "}\n");
  EXPECT_EQ(messages_, "");
  EXPECT_EQ(trace, (Text{"expr (BYTE = 2)", "expr (c = (b + 1u))", "expr ((pt . x) = (pp -> x))"}));
  // A member or tag spelled like a typedef name stays an identifier.
  parse("typedef int T;\nstruct T { int T; } s;\nvoid f(void) { s.T = 1; }\n");
  EXPECT_EQ(messages_, "");
}

}  // namespace
}  // namespace qrparse_test
