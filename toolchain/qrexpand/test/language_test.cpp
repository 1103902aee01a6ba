// The macro language: items, statements, blocks, macros and strings.
#include "fixture.h"

namespace {

using qrexpand_test::QrexpandTest;

class QrexpandLanguage : public QrexpandTest {};

TEST_F(QrexpandLanguage, LiteralItemsAndComments) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"?3(x)", "(x)"},
      {"?(a,b)", "a,b"},
      {"?(a(b)c)", "a(bc)"},  // the first ")" ends the item; "c)" is text
      {"?(x?1)y)", "x)y"},
      {"?0abc", "abc"},
      {"?9ab", "ab"},
      {"  ld a,(hl) ; ?x ?(", "  ld a,(hl) ; ?x ?("},
      {"\tdb 1\t;?eval(", "\tdb 1\t;?eval("},
  };
  std::string src, expected;
  for (const auto& c : cases) {
    src += std::string(c.in) + "\n";
    expected += std::string(c.out) + "\n";
  }
  EXPECT_EQ(expand(src), expected);
  EXPECT_EQ(last.rc, 0) << last.err;
}

TEST_F(QrexpandLanguage, AcceptanceExamples) {
  EXPECT_EQ(expand(" db ?eval(1+2*3)\n"), " db 0x7\n");
  EXPECT_EQ(expand(" db ?eval(10H+1)\n", {"-H"}), " db 011h\n");
  EXPECT_EQ(expand(" db ?substr(abcdef, 2, 3)\n"), " db bcd\n");
  EXPECT_EQ(expand(" db ?eval(7/0)\n", {"-zr"}),
            ";+ db ?eval(7/0)\n;+c:\\prog.mac 1 : QREXPAND-Error-203: Illegal expression\n");
  EXPECT_EQ(last.rc, -1);
}

TEST_F(QrexpandLanguage, KeywordsIgnoreCaseSymbolsDoNot) {
  EXPECT_EQ(expand("?DEFINE(X) (one)\n?Define(x) (two)\n db ?X,?x\n"), " db one,two\n");
  // Function names too: "?LEN" is len, and "?IN" reads the console.
  EXPECT_EQ(expand(" db ?LEN(abc)\n"), " db 0x3\n");
  EXPECT_EQ(expand("?defines\n", {"-zr"}), ";+?defines\n;+c:\\prog.mac 1 : QREXPAND-Error-205: Undefined symbol\n");
}

TEST_F(QrexpandLanguage, BadItemsAreReported) {
  struct {
    const char* line;
    int error;
  } cases[] = {{" db ?)", 201}, {" db ?,", 201}, {" db ?#", 202}, {" db ?", 202},   {"?then", 201},   {"?fi", 201},
               {"?local", 201}, {"?set N", 207}, {"?eval", 207},  {"?set(N)", 207}, {"?set(N,)", 207}};
  for (const auto& c : cases) {
    expand(std::string(c.line) + "\n");
    EXPECT_EQ(last.rc, -1) << c.line;
    EXPECT_NE(last.err.find("QREXPAND-Error-" + std::to_string(c.error) + ":"), std::string::npos)
        << c.line << ": " << last.err;
  }
}

TEST_F(QrexpandLanguage, TriggerCanBeChanged) {
  EXPECT_EQ(expand("?trigger(@)\n ?define\n@define(T) (tt)\n db @T,?T\n@trigger(?)\n db ?T\n"),
            " ?define\n db tt,?T\n db tt\n");
  expand("?trigger(#)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-202:"), std::string::npos);
}

TEST_F(QrexpandLanguage, MacroCommentsAndCommentLines) {
  // Before ";;" nothing is expanded and the comment is dropped; inside a
  // loop body ";;" is an ordinary comment.
  EXPECT_EQ(expand("?set(N, 5)\n db ?N ;; note\n db ?N ; kept\n?repeat(1) (\n db ?N ;; kept too\n)\n"),
            " db ?N \n db 0x5 ; kept\n db 0x5 ;; kept too\n");
  // "?" and a blank: a comment line of the macro language.
  EXPECT_EQ(expand("? just a note\n nop\n"), " nop\n");
  EXPECT_EQ(expand("? just a note\n nop\n", {"-ln"}), ";+? just a note\n nop\n");
}

TEST_F(QrexpandLanguage, OptionLikeLineInTheBodyIsAWarning) {
  EXPECT_EQ(expand(" nop\n  -x\n"),
            " nop\n;+  -x\n;+c:\\prog.mac 2 : QREXPAND-Warning-504 : Not allowed at this position\n");
  EXPECT_EQ(last.rc, 0) << "warnings keep the status and the output";
}

TEST_F(QrexpandLanguage, LocalNamesTakeTheCallSerial) {
  const char* src =
      "?define(P) (\n nop\n)\n"
      "?define(M(A)) local lp (\n?lp: ld a,?A\n jr ?lp\n)\n"
      " ?P\n ?M(5)\n ?P\n ?M(6)\n";
  EXPECT_EQ(expand(src), " nop\nlp000: ld a,5\n jr lp000\n nop\nlp001: ld a,6\n jr lp001\n");
}

TEST_F(QrexpandLanguage, ArgumentsFillParameters) {
  const char* defs = "?define(M(A, B)) (\n db <?A>,<?B>\n)\n";
  struct {
    const char* call;
    const char* out;
  } cases[] = {
      {" ?M(1)", " db <1>,<>\n"},
      {" ?M(1,2)", " db <1>,<2>\n"},
      {" ?M((a,b),c)", " db <(a,b)>,<c>\n"},
      {" ?M(f(x), y)", " db <f(x)>,< y>\n"},
      {" ?M(?eval(2*3),?(,))", " db <0x6>,<,>\n"},
      {" ?M(1) ; comment", " db <1>,<>\n"},
      {" ?M()", " db <>,<>\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(std::string(defs) + c.call + "\n"), c.out) << c.call;

  expand(std::string(defs) + " ?M(1,2,3)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-201:"), std::string::npos) << "surplus arguments";
  expand(std::string(defs) + " ?M\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-207:"), std::string::npos) << "no argument list";
  expand(std::string(defs) + " ?M(1,\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-208:"), std::string::npos) << "list not closed on the line";
}

TEST_F(QrexpandLanguage, CallLinesAreStatementLines) {
  const char* src = "?define(M(A)) (\n db ?A\n)\n nop ?M(1)\n";
  EXPECT_EQ(expand(src), " db 1\n") << "genonly: nothing of the call line";
  EXPECT_EQ(expand(src, {"-ln"}), ";+?define(M(A)) (\n;+ db ?A\n;+)\n;+ nop ?M(1)\n db 1\n");
  // A ";;" comment is cut off the echoed call line.
  EXPECT_EQ(expand("?define(M) (\n nop\n)\n ?M ;; why\n", {"-ln"}), ";+?define(M) (\n;+ nop\n;+)\n;+ ?M \n nop\n");
}

TEST_F(QrexpandLanguage, InnerMacroSeesTheParametersOfItsCaller) {
  const char* src =
      "?define(INNER) (\n db ?A\n)\n"
      "?define(OUTER(A)) (\n ?INNER\n)\n"
      " ?OUTER(7)\n";
  EXPECT_EQ(expand(src), " db 7\n");
}

TEST_F(QrexpandLanguage, LocalNamesAreNotReplacedInsideALoopBody) {
  const char* src =
      "?define(M(A)) local L (\n?L: db ?A\n?repeat(1) (\n db ?A,?L\n)\n)\n"
      " ?M(3)\n";
  EXPECT_EQ(expand(src, {"-zr"}), "L000: db 3\n;+ db 3,?L\n;+c:\\prog.mac 7 : QREXPAND-Error-205: Undefined symbol\n");
}

TEST_F(QrexpandLanguage, RedefinitionRules) {
  expand("?define(M) (\n nop\n)\n?define(M) (\n halt\n)\n ?M\n", {"-zr"});
  EXPECT_NE(last.err.find("prog.mac 4 : QREXPAND-Error-206:"), std::string::npos) << last.err;
  EXPECT_EQ(qrexpand_test::Lf(sandbox().readFile("prog.app")),
            ";+?define(M) (\n;+c:\\prog.mac 4 : QREXPAND-Error-206: Symbol already defined\n nop\n")
      << "the body of the refused definition is not run";

  EXPECT_EQ(expand("?set(N, 1)\n?set(N, ?N + 1)\n db ?N\n"), " db 0x2\n");
  expand("?define(S) (x)\n?set(S, 1)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-206:"), std::string::npos);
  expand("?define(M(A, A)) (\n)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-206:"), std::string::npos) << "parameter twice";
  expand("?define(M(A)) local A (\n)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-206:"), std::string::npos) << "local equal to a parameter";
  // A value symbol may become a macro.
  EXPECT_EQ(expand("?set(V, 1)\n?define(V) (\n nop\n)\n ?V\n"), " nop\n");
}

TEST_F(QrexpandLanguage, LocalListMayContinueOnFollowingLines) {
  const char* src =
      "?define(M)\nlocal a b\n c (\n?a ?b ?c\n)\n"
      " ?M\n";
  EXPECT_EQ(expand(src), "a000 b000 c000\n");
  expand("?define(M)\n(\n nop\n)\n");
  EXPECT_NE(last.err.find("prog.mac 1 : QREXPAND-Error-201:"), std::string::npos)
      << "a body cannot begin on the line after the define line";
}

TEST_F(QrexpandLanguage, StringsExpandWhenUsed) {
  EXPECT_EQ(expand("?set(N, 1)\n?define(S) (n=?N)\n db ?S\n?set(N, 2)\n db ?S\n"), " db n=0x1\n db n=0x2\n");
  EXPECT_EQ(expand("?assign(A, B)(one, two, three)\n db ?A/?B\n"), " db one/ two, three\n");
  EXPECT_EQ(expand("?assign(A, B)(alone)\n db <?A><?B>\n"), " db <alone><>\n");
  // A string that names itself stops at the nesting limit.
  expand("?define(S) (?S)\n db ?S\n");
  EXPECT_NE(last.err.find("prog.mac 2 : QREXPAND-Error-212: Macro nest overflow"), std::string::npos);
  // An assigned string whose text names itself stops too.
  expand("?assign(A, B)(?(?A))\n db ?A\n");
  EXPECT_NE(last.err.find("prog.mac 2 : QREXPAND-Error-212:"), std::string::npos) << last.err;
  // At most 127 characters of strings on one line.
  std::string sixty(60, 'x');
  EXPECT_EQ(expand("?define(S) (" + sixty + ")\n db ?S?S\n"), " db " + sixty + sixty + "\n");
  expand("?define(S) (" + sixty + ")\n db ?S?S?S\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-211: Text too long"), std::string::npos);
}

TEST_F(QrexpandLanguage, ExpansionStackLimit) {
  auto recursive = [](int params) {
    std::string list;
    for (int i = 0; i < params; ++i) list += (i ? ",p" : "p") + std::to_string(i);
    return "?define(R(" + list + ")) (\n ?R(x)\n)\n ?R(x)\n";
  };
  expand(recursive(63));
  EXPECT_NE(last.err.find("QREXPAND-Error-212:"), std::string::npos) << "eight calls fit, the ninth frame not";
  EXPECT_EQ(last.err.find("QREXPAND-Error-213:"), std::string::npos);
  expand(recursive(64));
  EXPECT_NE(last.err.find("QREXPAND-Error-213: Table overflow"), std::string::npos) << last.err;
}

TEST_F(QrexpandLanguage, Loops) {
  EXPECT_EQ(expand("?set(N, 0)\n?while(?N < 3) (\n db ?N\n?set(N, ?N + 1)\n)\n"), " db 0x0\n db 0x1\n db 0x2\n");
  EXPECT_EQ(expand("?while(0) (\n db 1\n)\n nop\n"), " nop\n");
  EXPECT_EQ(expand("?repeat(257) (\n db 1\n)\n"), " db 1\n") << "count modulo 256";
  EXPECT_EQ(expand("?repeat(3) (\n db 1\n?exit(1)\n db 2\n)\n"), " db 1\n");
  EXPECT_EQ(expand("?repeat(2) (\n db 1\n?exit(0)\n db 2\n)\n"), " db 1\n db 2\n db 1\n db 2\n");
  EXPECT_EQ(
      expand("?set(I, 0)\n?repeat(2) (\n?set(J, 0)\n?repeat(2) (\n db ?I?J\n?set(J, ?J+1)\n)\n?set(I, ?I+1)\n)\n"),
      " db 0x00x0\n db 0x00x1\n db 0x10x0\n db 0x10x1\n");
  // An exit in a macro leaves the macro, not the loop around the call.
  EXPECT_EQ(expand("?define(M) (\n db 1\n?exit\n db 2\n)\n?repeat(2) (\n ?M\n db 3\n)\n"),
            " db 1\n db 3\n db 1\n db 3\n");
  // In gen mode every new evaluation of the condition is echoed.
  EXPECT_EQ(expand("?set(N, 0)\n?while(?N < 1) (\n?set(N, ?N + 1)\n)\n", {"-ln"}),
            ";+?set(N, 0)\n;+?while(?N < 1) (\n;+?set(N, ?N + 1)\n;+)\n;+?set(N, ?N + 1)\n;+?N < 1\n");
}

TEST_F(QrexpandLanguage, LoopStatementErrors) {
  expand("?while(1) ( x\n)\n");
  EXPECT_NE(last.err.find("prog.mac 1 : QREXPAND-Error-201:"), std::string::npos) << "( must end the line";
  expand("?repeat(2) (\n db 1\n");
  EXPECT_NE(last.err.find("prog.mac 2 : QREXPAND-Error-214: Premature EOF"), std::string::npos) << last.err;
  expand("?repeat(1) (\n db 1\n nop )\n");
  EXPECT_NE(last.err.find("prog.mac 3 : QREXPAND-Error-201:"), std::string::npos) << "text before the closing )";
}

TEST_F(QrexpandLanguage, Conditionals) {
  struct {
    const char* src;
    const char* out;
  } cases[] = {
      {"?if(1) then (\n yes\n) else (\n no\n) fi\n", " yes\n"},
      {"?if(0) then (\n yes\n) else (\n no\n) fi\n", " no\n"},
      {"?if(0) then (\n yes\n) fi\n nop\n", " nop\n"},
      {"?if(1)\nthen (\n yes\n)\nelse (\n no\n)\nfi\n", " yes\n"},
      {"?if(0)\n  THEN (\n yes\n)\n  Else (\n no\n)\n  FI ; done\n", " no\n"},
      {"?if(1) then (\n?if(0) then (\n a\n) else (\n b\n) fi\n) else (\n?if(1) then (\n c\n) fi\n) fi\n", " b\n"},
      {"?set(X, 1)\n?if(0) then (\n?undefined ?set(X, 2)\n ld a,(hl)\n) fi\n db ?X\n", " db 0x1\n"},
      {"?set(N, 3)\n?if(?N == 3) then (\n db ?N\n) fi\n", " db 0x3\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expand(c.src), c.out) << c.src;
    EXPECT_EQ(last.rc, 0) << c.src << last.err;
  }
  // A skipped branch is echoed only in gen mode, as statement lines.
  EXPECT_EQ(expand("?if(0) then (\n yes\n) fi\n", {"-ln"}), ";+?if(0) then (\n;+ yes\n;+) fi\n");
}

TEST_F(QrexpandLanguage, ConditionalErrors) {
  struct {
    const char* src;
    const char* message;
  } cases[] = {
      {"?if(1) (\n a\n) fi\n", "prog.mac 1 : QREXPAND-Error-209:"},
      {"?if(1)\n a\n", "prog.mac 1 : QREXPAND-Error-209:"},
      {"?if(1) then\n a\n", "prog.mac 1 : QREXPAND-Error-209:"},
      {"?if(1) then (\n a\n)\n b\n", "prog.mac 3 : QREXPAND-Error-209:"},
      {"?if(1) then (\n a\n) else (\n b\n) else\n", "prog.mac 5 : QREXPAND-Error-209:"},
      {"?if(1) then (\n a\n) fi x\n", "prog.mac 3 : QREXPAND-Error-201:"},
      {"?if(1) then (\n a\n", "prog.mac 2 : QREXPAND-Error-214:"},
      // Lines replayed from memory are reported at the file line that replays them.
      {"?repeat(1) (\n?if(1) then (\n?exit\n) fi\n)\n", "prog.mac 5 : QREXPAND-Error-201:"},
      {"?exit\n", "prog.mac 1 : QREXPAND-Error-201:"},
  };
  for (const auto& c : cases) {
    expand(c.src);
    EXPECT_NE(last.err.find(c.message), std::string::npos) << c.src << "\n" << last.err;
  }
  // A line that is neither "else" nor "fi" is still processed after 209.
  expand("?if(1) then (\n a\n)\n b\n", {"-zr"});
  EXPECT_EQ(qrexpand_test::Lf(sandbox().readFile("prog.app")),
            " a\n;+)\n;+c:\\prog.mac 3 : QREXPAND-Error-209: Illegal IF macro\n b\n");
}

TEST_F(QrexpandLanguage, ControlStackHoldsEightFrames) {
  auto nested = [](int n) {
    std::string src;
    for (int i = 0; i < n; ++i) src += "?if(1) then (\n";
    src += " deep\n";
    for (int i = 0; i < n; ++i) src += ") fi\n";
    return src;
  };
  EXPECT_EQ(expand(nested(8)), " deep\n");
  EXPECT_EQ(last.rc, 0) << last.err;
  expand(nested(9));
  EXPECT_NE(last.err.find("prog.mac 9 : QREXPAND-Error-212: Macro nest overflow"), std::string::npos) << last.err;
}

TEST_F(QrexpandLanguage, BuiltInFunctions) {
  struct {
    const char* ref;
    const char* out;
  } cases[] = {
      {"?len(abc)", "0x3"},
      {"?len(ab?(,)cd)", "0x5"},
      {"?len()", "0x0"},
      {"?substr(abcdef, 2, 3)", "bcd"},
      {"?substr(abcdef, 5, 9)", "ef"},
      {"?substr(abcdef, 0, 2)", ""},
      {"?substr(abcdef, 7, 1)", ""},
      {"?substr(abcdef, 1, 0)", ""},
      {"?substr(abc, 1+1, 2*1)", "bc"},
      {"?eqs(AB, AB)", "0x0"},
      {"?eqs(AB,AB)", "0xffffffff"},
      {"?nes(AB,AB)", "0x0"},
      {"?gts(b,a)", "0xffffffff"},
      {"?gts(a,a)", "0x0"},
      {"?ges(a,a)", "0xffffffff"},
      {"?lts(ab,abc)", "0xffffffff"},
      {"?les(abc,ab)", "0x0"},
      {"?gts(\xC3\xA9,z)", "0xffffffff"},  // bytes compare unsigned
      {"?eval(?len(xyz)*2)", "0x6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expand(std::string(" db ") + c.ref + "\n"), std::string(" db ") + c.out + "\n") << c.ref;
    EXPECT_EQ(last.rc, 0) << c.ref << last.err;
  }
  struct {
    const char* ref;
    int error;
  } errors[] = {{"?substr(, 1, 2)", 207}, {"?substr(abc, 1)", 207}, {"?eqs(a)", 207},    {"?eqs(a,b", 207},
                {"?eval()", 203},         {"?len(a,b)", 201},       {"?eval(1,2)", 201}, {"?len", 207}};
  for (const auto& c : errors) {
    expand(std::string(" db ") + c.ref + "\n");
    EXPECT_NE(last.err.find("QREXPAND-Error-" + std::to_string(c.error) + ":"), std::string::npos)
        << c.ref << ": " << last.err;
  }
}

TEST_F(QrexpandLanguage, SuffixNumberStyle) {
  EXPECT_EQ(expand("?set(N, 0FFH)\n db ?N,?eval(?N+1),?eval(-1)\n", {"-H"}), " db 0ffh,0100h,0ffffffffh\n");
  expand(" db ?eval(10H+1)\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-201:"), std::string::npos) << "radix letter in C style";
}

TEST_F(QrexpandLanguage, ConsoleInputAndOutput) {
  sandbox().writeFile("prog.mac", "?out(name: ?in)\n db ?in, ?len(?in)\n");
  auto r = run({"-$", "prog.mac"}, "first\nsecond\nthird line\n");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.out, ">name: first\n>>");
  EXPECT_EQ(qrexpand_test::Lf(sandbox().readFile("prog.app")), " db second, 0xa\n");
}

TEST_F(QrexpandLanguage, IncludeFiles) {
  sandbox().writeFile("src/prog.mac", "?include \"Local.INC\"\n?include <lib.inc>\n?include <home.inc>\n db 9\n");
  sandbox().writeFile("src/local.inc", " db 1\n?include \"nested.inc\"\n");
  sandbox().writeFile("src/nested.inc", " db 2\n");
  sandbox().writeFile("inc/lib.inc", " db 3\n");
  sandbox().writeFile("home/include/home.inc", " db 4\n");
  env.push_back("QRHOME=" + sandbox().root() + "/home");
  auto r = run({"-I", "inc", "src\\prog.mac"});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(qrexpand_test::Lf(sandbox().readFile("prog.app")), " db 1\n db 2\n db 3\n db 4\n db 9\n");

  sandbox().writeFile("prog.mac", " nop\n?include \"missing.inc\"\n");
  r = run({"prog.mac"});
  EXPECT_EQ(r.rc, -1);
  EXPECT_NE(r.err.find("c:\\prog.mac 2 : QREXPAND-Fatal-20 Can't open \"c:\\home\\include\\missing.inc\""),
            std::string::npos)
      << r.err;
  // No half-written output: the earlier run's stays as it was.
  EXPECT_EQ(qrexpand_test::Lf(sandbox().readFile("prog.app")), " db 1\n db 2\n db 3\n db 4\n db 9\n");
}

TEST_F(QrexpandLanguage, IncludeLimits) {
  sandbox().writeFile("f.inc", " db 1\n");
  expand("?repeat(2) (\n?include <f.inc>\n)\n");
  EXPECT_EQ(std::count(last.err.begin(), last.err.end(), '\n'), 2) << last.err;
  EXPECT_NE(last.err.find("QREXPAND-Error-216: Illegal INCLUDE"), std::string::npos);
  for (int i = 1; i <= 9; ++i)
    sandbox().writeFile("i" + std::to_string(i) + ".inc",
                        i < 9 ? "?include \"i" + std::to_string(i + 1) + ".inc\"\n" : " deepest\n");
  expand("?include \"i2.inc\"\n");
  EXPECT_EQ(last.rc, 0) << "eight levels" << last.err;
  expand("?include \"i1.inc\"\n");
  EXPECT_NE(last.err.find("c:\\i8.inc 1 : QREXPAND-Error-216:"), std::string::npos) << last.err;
  expand(" nop ?include \"f.inc\"\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-201:"), std::string::npos) << "a directive comes first on its line";
}

// A file operand is "name" or <name>, not empty, and ends its line; the
// run ends with no output.
TEST_F(QrexpandLanguage, BadFileOperands) {
  sandbox().writeFile("f.inc", " db 1\n");
  for (const char* src : {"?include f.inc\n", "?include \"\"\n", "?include \"f.inc\n", "?include <f.inc> x\n",
                          "?maclib f.inc\n", "?maclib <>\n", "?maclib \"f.inc\" x\n"}) {
    EXPECT_EQ(expand(src), "<no output>") << src;
    EXPECT_NE(last.err.find("prog.mac 1 : QREXPAND-Error-201:"), std::string::npos) << src << last.err;
  }
}

TEST_F(QrexpandLanguage, MacroLibraries) {
  sandbox().writeFile("macs.lib",
                      "; a library\n?define(OTHER) (\n bad\n)\n"
                      "  ?define(LIBM(A)) (\n db ?A\n?LIBS\n)\n?define(LIBS) (lib string)\n");
  EXPECT_EQ(expand("?maclib \"macs.lib\"\n ?LIBM(5)\n ?LIBM(6)\n", {"-l"}), " db 5\nlib string\n db 6\nlib string\n");
  EXPECT_EQ(last.rc, 0) << last.err;
  std::string listing = qrexpand_test::Lf(sandbox().readFile("prog.med"));
  EXPECT_NE(listing.find("LIBM             MAC"), std::string::npos) << listing;
  EXPECT_NE(listing.find("LIBS             STR"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("OTHER"), std::string::npos) << "only the wanted definition is taken";

  expand("?maclib \"macs.lib\"\n ?NOWHERE\n");
  EXPECT_NE(last.err.find("prog.mac 2 : QREXPAND-Error-205:"), std::string::npos);
  expand("?if(1) then (\n?maclib \"macs.lib\"\n) fi\n");
  EXPECT_NE(last.err.find("QREXPAND-Error-210: Illegal MACLIB call"), std::string::npos);
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "?maclib \"macs.lib\"\n";
  expand(nine);
  EXPECT_NE(last.err.find("prog.mac 9 : QREXPAND-Error-215: Too many MACLIB files"), std::string::npos);
  expand("?maclib \"none.lib\"\n");
  EXPECT_NE(last.err.find("QREXPAND-Fatal-20 Can't open"), std::string::npos);
}

TEST_F(QrexpandLanguage, LinesAreAtMost1024Characters) {
  std::string longLine = " db " + std::string(1100, 'x');
  expand(longLine + "\n nop\n", {"-zr"});
  EXPECT_NE(last.err.find("prog.mac 1 : QREXPAND-Error-211:"), std::string::npos);
  std::string out = qrexpand_test::Lf(sandbox().readFile("prog.app"));
  EXPECT_EQ(out, ";+" + longLine.substr(0, 1024) + "\n;+c:\\prog.mac 1 : QREXPAND-Error-211: Text too long\n nop\n");
  // 1024 characters before the CR LF or LF are a whole line; one more is
  // too long, with or without the CR.
  const std::string full = " db " + std::string(1020, 'x');
  for (const char* end : {"\r\n", "\n"}) {
    EXPECT_EQ(expand(full + end + " nop\n"), full + "\n nop\n");
    EXPECT_EQ(last.err.find("211"), std::string::npos) << last.err;
    expand(full + "y" + end + " nop\n");
    EXPECT_NE(last.err.find("prog.mac 1 : QREXPAND-Error-211:"), std::string::npos);
  }
  // A CR inside the line is its text.
  EXPECT_EQ(expand(" db a\rb\n"), " db a\rb\n");
}

TEST_F(QrexpandLanguage, DoubleByteText) {
  // 0x82 0xA0 is one character with -J; its trail byte is not taken for "(".
  std::string ch = "\x82\x28";
  EXPECT_EQ(expand("?define(M) (\n db ?len(" + ch + "a)\n)\n ?M\n", {"-J"}), " db 0x2\n");
  EXPECT_EQ(expand(" db ?1" + ch + "b\n", {"-J"}), " db " + ch + "b\n");
}

}  // namespace
