// Directives: the include search, #line, #error, null and unknown
// directives, #pragma in the preprocess-only run, conditional groups.
#include <sys/stat.h>

#include "fixture.h"

namespace qrparse_test {
namespace {

class QrparseDirectives : public QrparseTest {
 protected:
  // The non-empty lines of a -P run.
  std::vector<std::string> text(const std::string& source, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "-P");
    std::vector<std::string> out;
    for (const std::string& line : Lines(compile(source, options)))
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    return out;
  }
  std::vector<std::string> runIn(const std::string& main, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "-P");
    options.push_back(main);
    std::vector<std::string> out;
    for (const std::string& line : Lines(run(options).out))
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    return out;
  }
};

using Text = std::vector<std::string>;

TEST_F(QrparseDirectives, QuotedIncludeSearchesTheMainSourceFolder) {
  write("src/m.c", "#include \"sub/h1.h\"\n");
  write("src/sub/h1.h", "#include \"h2.h\"\n");
  write("src/h2.h", "MAIN\n");
  write("src/sub/h2.h", "SUB\n");
  EXPECT_EQ(runIn("src\\m.c"), Text{"MAIN"});
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseDirectives, AngleIncludeSearch) {
  write("src/m.c", "#include <h3.h>\n");
  write("src/h3.h", "MAIN\n");
  // Never the main source's folder.
  runIn("src\\m.c");
  EXPECT_EQ(last_.err, "C:\\src\\m.c 1: QRPARSE-Error-310: Cannot open #include file \"h3.h\"\n");
  write("inc/h3.h", "INC\n");
  EXPECT_EQ(runIn("src\\m.c", {"-Iinc"}), Text{"INC"});
  // Without QRHOMEVorn and QRHOME: the -I folders, then the current folder.
  write("h3.h", "CWD\n");
  EXPECT_EQ(runIn("src\\m.c"), Text{"CWD"});
  // The home include folders come after -I, the family home first.
  write("fam/include/h3.h", "FAMILY\n");
  write("home/include/h3.h", "HOME\n");
  env("QRHOME=C:\\home");
  EXPECT_EQ(runIn("src\\m.c"), Text{"HOME"});
  env("QRHOMEVorn=C:\\fam\\");
  EXPECT_EQ(runIn("src\\m.c"), Text{"FAMILY"});
  EXPECT_EQ(runIn("src\\m.c", {"-I", "inc"}), Text{"INC"});
  // The current folder is not searched once a home is set.
  write("src/m.c", "#include <only.h>\n");
  write("only.h", "CWD\n");
  runIn("src\\m.c");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-310"));
}

TEST_F(QrparseDirectives, OnlyRegularFilesAreRead) {
  // A device that never ends, a FIFO with no writer and a folder are named, not read or waited on.
  ASSERT_EQ(::mkfifo((sandbox().root() + "/pipe.h").c_str(), 0600), 0);
  write("dir.h/x", "");
  const struct {
    std::string include, named;
  } cases[] = {
      {"/dev/zero", "/dev/zero"},
      {"pipe.h", "C:\\pipe.h"},
      {"dir.h", "C:\\dir.h"},
  };
  for (const auto& c : cases) {
    compile("int a;\n#include \"" + c.include + "\"\nint b;\n");
    EXPECT_NE(last_.status, 0) << c.include;
    EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-121: Cannot open file \"" + c.named + "\"")) << c.include << "\n"
                                                                                                << last_.err;
  }
  run({"/dev/zero"});
  EXPECT_NE(last_.status, 0);
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-121: Cannot open file")) << last_.err;
}

TEST_F(QrparseDirectives, IncludeNames) {
  write("h5.h", "FIVE\n");
  struct Case {
    const char* source;
    Text expected;
    const char* message;
  } cases[] = {
      {"#define H \"h5.h\"\n#include H\n", {"FIVE"}, ""},
      {"#define H <h5.h>\n#include H\n", {"FIVE"}, ""},
      {"#define H h5.h\n#include <H>\n", {}, "C:\\a.c 2: QRPARSE-Error-310: Cannot open #include file \"H\"\n"},
      {"#include h5.h\n", {}, "C:\\a.c 1: QRPARSE-Error-318: Illegal #include filename\n"},
      {"#include \"h5.h\n",
       {"FIVE"},
       "C:\\a.c 1: QRPARSE-Error-206: Newline in string\nC:\\a.c 1: QRPARSE-Error-318: Illegal #include filename\n"},
      {"#include \"\"\n", {}, "C:\\a.c 1: QRPARSE-Error-318: Illegal #include filename\n"},
      {"#include \"h5.h\" x\n",
       {"FIVE"},
       "C:\\a.c 1: QRPARSE-Warning-599: Unexpected character after directive, ignored\n"},
      {"#include \"C:\\h5.h\"\n", {"FIVE"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(text(c.source), c.expected);
    EXPECT_EQ(last_.err, c.message);
  }
}

TEST_F(QrparseDirectives, LineDirective) {
  struct Case {
    const char* source;
    Text expected;
    const char* message;
  } cases[] = {
      {"#line 10 \"x.c\"\n__LINE__ __FILE__\n", {"10 \"x.c\""}, ""},
      {"#line 5\n__LINE__\n", {"5"}, ""},
      {"#line 0\n__LINE__\n", {"2"}, "C:\\a.c 1: QRPARSE-Error-320: Illegal #line number\n"},
      {"#line 65536\n__LINE__\n", {"65536"}, ""},
      {"#line 2147483648\n__LINE__\n", {"2"}, "C:\\a.c 1: QRPARSE-Error-320: Illegal #line number\n"},
      {"#line 0 \"x.c\"\n__LINE__\n", {"2"}, "C:\\a.c 1: QRPARSE-Error-320: Illegal #line number\n"},
      {"#line 7 \"y.c\n__LINE__ __FILE__\n",
       {"7 \"C:\\\\a.c\""},
       "C:\\a.c 1: QRPARSE-Error-206: Newline in string\nC:\\a.c 1: QRPARSE-Error-319: Illegal #line filename\n"},
      {"#line 7 \"y.c\" z\n__FILE__\n",
       {"\"y.c\""},
       "C:\\a.c 1: QRPARSE-Warning-599: Unexpected character after directive, ignored\n"},
      {"#define N 20\n#define F \"f.c\"\n#line N F\n__LINE__ __FILE__\n", {"20 \"f.c\""}, ""},
      {"#line abc\n__LINE__\n", {"2"}, "C:\\a.c 1: QRPARSE-Error-320: Illegal #line number\n"},
      {"#line 12 junk\n__LINE__\n", {"12"}, "C:\\a.c 1: QRPARSE-Error-319: Illegal #line filename\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(text(c.source), c.expected);
    EXPECT_EQ(last_.err, c.message);
  }
  // Messages name the new file and line.
  compile("#line 10 \"x.c\"\n\n@\n");
  EXPECT_EQ(last_.err, "x.c 11: QRPARSE-Error-201: Illegal character '0x40' at column 1\n");
}

TEST_F(QrparseDirectives, NullUnknownAndErrorDirectives) {
  EXPECT_EQ(Lines(compile("#\nx __LINE__\n", {"-P"})), (Text{"", "x 2"}));
  EXPECT_EQ(last_.err, "");
  text("#foo\n# 5\n#ifdef NO\n#bar\n#endif\n");
  EXPECT_EQ(last_.err,
            "C:\\a.c 1: QRPARSE-Error-329: Unknown preprocessor command\n"
            "C:\\a.c 2: QRPARSE-Error-329: Unknown preprocessor command\n");
  text("#define W world\n#error  hello W\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-331: #error 'hello world'\n");
  EXPECT_EQ(last_.status, 1);
}

TEST_F(QrparseDirectives, PragmaInThePreprocessedText) {
  EXPECT_EQ(Lines(compile("#define N 4\n#pragma pack(N)\nx __LINE__\n", {"-P"})), (Text{"", "#pragma pack(4)", "x 3"}));
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseDirectives, LineDirectivesOfThePreprocessedText) {
  write("h.h", "in_h\n");
  EXPECT_EQ(Lines(compile("a\n#include \"h.h\"\nb\n", {"-E"})),
            (Text{"#line 1 \"C:\\a.c\"", "a", "", "#line 3 \"C:\\a.c\"", "#line 1 \"C:\\h.h\"", "in_h",
                  "#line 2 \"C:\\h.h\"", "#line 3 \"C:\\a.c\"", "b"}));
  EXPECT_EQ(Lines(compile("a\n#include \"h.h\"\nb\n", {"-E", "-zF"})),
            (Text{"#line 1", "a", "", "#line 3", "#line 1", "in_h", "#line 2", "#line 3", "b"}));
}

TEST_F(QrparseDirectives, ConditionalGroups) {
  struct Case {
    const char* source;
    std::vector<std::string> options;
    Text expected;
    const char* message;
  } cases[] = {
      {"#if 1\na\n#elif 1\nb\n#else\nc\n#endif\n", {}, {"a"}, ""},
      {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#endif\n", {}, {"b"}, ""},
      {"#if 0\n#if 1\na\n#else\nb\n#endif\n#endif\nc\n", {}, {"c"}, ""},
      {"#ifdef X\na\n#else\nb\n#endif\n#ifndef X\nc\n#endif\n", {}, {"b", "c"}, ""},
      {"#ifdef X\na\n#else\nb\n#endif\n", {"-DX"}, {"a"}, ""},
      {"#if 1\na\n#else\nb\n#else\nc\n#endif\n", {}, {"a"}, "C:\\a.c 5: QRPARSE-Error-325: Too many #else\n"},
      {"#if defined(X) && X > 2\nyes\n#endif\n#if defined X && !defined(Y)\nalso\n#endif\n",
       {"-DX=3"},
       {"yes", "also"},
       ""},
      {"#if Y\nno\n#else\nelse\n#endif\n", {}, {"else"}, ""},
      {"#if (1 ? 2 : 0) * 3 == 6 && -1 < 0 && (7 >> 1) == 3\nyes\n#endif\n", {}, {"yes"}, ""},
      {"#endif\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-328: Unexpected #endif\n"},
      {"#else\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-317: Illegal #else\n"},
      {"#elif 1\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-316: Illegal #elif\n"},
      {"#if 0\n#else\n#elif 1\nx\n#endif\n", {}, {}, "C:\\a.c 3: QRPARSE-Error-330: #elif following #else\n"},
      {"#ifdef 9x\na\n#endif\n", {}, {}, "C:\\a.c 1: QRPARSE-Warning-591: Illegal/missing macro name\n"},
      {"#ifndef X junk\na\n#endif\n",
       {},
       {"a"},
       "C:\\a.c 1: QRPARSE-Warning-599: Unexpected character after directive, ignored\n"},
      {"#if 0\n#else junk\nb\n#endif x\n",
       {},
       {"b"},
       "C:\\a.c 2: QRPARSE-Warning-599: Unexpected character after directive, ignored\n"
       "C:\\a.c 4: QRPARSE-Warning-599: Unexpected character after directive, ignored\n"},
      {"#if 1\nx\n", {}, {"x"}, "C:\\a.c 3: QRPARSE-Error-327: Unexpected EOF in #if/#ifdef/#ifndef\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(text(c.source, c.options), c.expected);
    EXPECT_EQ(last_.err, c.message);
  }
  // An expression in error counts as false.
  EXPECT_EQ(text("#if 1 +\nx\n#else\ny\n#endif\n"), Text{"y"});
  EXPECT_TRUE(Contains(last_.err, "C:\\a.c 1: QRPARSE-Error-216: Syntax error at or near column"));
}

TEST_F(QrparseDirectives, NestingLimitOfGroups) {
  std::string source;
  for (int i = 0; i < 256; ++i) source += "#if 1\n";
  source += "x\n";
  for (int i = 0; i < 256; ++i) source += "#endif\n";
  EXPECT_EQ(text(source), Text{"x"});
  EXPECT_EQ(last_.err,
            "C:\\a.c 256: QRPARSE-Error-360: Compiler limit, too deep nesting of #if/#ifdef/#ifndef\n"
            "C:\\a.c 513: QRPARSE-Error-328: Unexpected #endif\n");
}

}  // namespace
}  // namespace qrparse_test
