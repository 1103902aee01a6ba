// Source input: line counts through comments and splices, trigraphs, the
// comment warnings, pushback, columns, double-byte text, the include stack.
#include "fixture.h"
#include "front.h"
#include "lexer.h"
#include "source.h"

namespace qrparse_test {
namespace {

class QrparseSource : public QrparseTest {
 protected:
  // The lines of a -P run, which copies the source with macros expanded.
  std::vector<std::string> lines(const std::string& source, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "-P");
    return Lines(compile(source, options));
  }
};

TEST_F(QrparseSource, CommentsAndSplicesKeepTheLineCount) {
  struct Case {
    const char* source;
    std::vector<std::string> expected;
  } cases[] = {
      // A comment holding two newlines reads as two newlines and a blank.
      {"a /* x\ny\nz */ b\n__LINE__\n", {"a ", "", "  b", "4"}},
      {"/* one */ x __LINE__\n", {"  x 1"}},
      // a, backslash-newline, b: "ab", and one extra newline after the line.
      {"a\\\nb\nc\n__LINE__\n", {"ab", "", "c", "4"}},
      {"x // note \\\n still note\n__LINE__\n", {"x ", "", " 3"}},
      // A comment that spans lines ends a directive line.
      {"#define X 1 /* c\n */ + 2\nX __LINE__\n", {"", "  + 2", "1 3"}},
      // A macro call across lines keeps the lines after it in place.
      {"#define f(a,b) a+b\nf(1,\n2) x\n__LINE__\n", {"", "1+2 x", "", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(lines(c.source), c.expected);
    EXPECT_EQ(last_.err, "");
  }
}

TEST_F(QrparseSource, Trigraphs) {
  EXPECT_EQ(lines("?\?=define X 1\nX ?\?( ?\?) ?\?! ?\?' ?\?- ?\?<?\?>\n"),
            (std::vector<std::string>{"", "1 [ ] | ^ ~ {}"}));
  // Two question marks before a character that ends no trigraph stay.
  EXPECT_EQ(lines("a?\?b ?\? ?\?\?=\n"), (std::vector<std::string>{"a?\?b ?\? ?#"}));
  // ?\?/ before a newline splices the lines.
  EXPECT_EQ(lines("a?\?/\nb\n"), (std::vector<std::string>{"ab", ""}));
}

TEST_F(QrparseSource, CommentWarnings) {
  struct Case {
    const char* source;
    std::vector<std::string> options;
    const char* message;
  } cases[] = {
      {"x */ y\n", {}, "C:\\a.c 1: QRPARSE-Warning-626: '*/' found outside of comment\n"},
      {"x */ y\n", {"-w0"}, ""},
      {"#ifdef NO\nx */ y\n#endif\n", {}, ""},
      {"/* a /* b */\n", {}, ""},
      {"\n/* a /* b */\n", {"-w3"}, "C:\\a.c 2: QRPARSE-Warning-631: '/*' found inside of comment\n"},
      {"/* a // b */\n", {"-w3"}, "C:\\a.c 1: QRPARSE-Warning-631: '//' found inside of comment\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::vector<std::string> options = c.options;
    options.push_back("-P");
    compile(c.source, options);
    EXPECT_EQ(last_.err, c.message);
  }
}

TEST_F(QrparseSource, KeptComments) {
  // -C: comments go out as they are; nothing inside them is expanded,
  // quoted or taken as a directive.
  const char* source = "#define X 1\nX /* it's X */ X // X\n/* multi\n#define Y 2\nX */ Y X\n";
  EXPECT_EQ(lines(source, {"-C"}),
            (std::vector<std::string>{"", "1 /* it's X */ 1 // X", "/* multi", "#define Y 2", "X */ Y 1"}));
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(lines(source), (std::vector<std::string>{"", "1   1 ", " ", "", "  Y 1"}));
  // Without -E or -P, -C changes nothing.
  EXPECT_EQ(compile(source, {"-C"}), compile(source));
}

TEST_F(QrparseSource, UnterminatedCommentIsFatal) {
  write("open.h", "int a; /* never closed\n");
  compile("#include \"open.h\"\nint b;\n");
  EXPECT_EQ(last_.status, 1);
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-163: Unexpected EOF in commnent"));
  // In the main file too, rather than reading past the end.
  compile("int b; /* never closed\n");
  EXPECT_EQ(last_.status, 1);
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-163: Unexpected EOF in commnent"));
}

TEST_F(QrparseSource, FourthPushbackEndsTheRun) {
  write("t.c", "");
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  int status = 0;
  {
    qrparse::Front f(nullptr, out, err, nullptr);
    f.settings.sourcePath = "C:\\t.c";
    f.source.OpenSource(std::string("t.c"));
    try {
      for (int c : {'a', 'b', 'c'}) f.source.ungetChar(c);
      EXPECT_EQ(f.source.GetChar(), 'c');
      f.source.ungetChar('c');
      f.source.ungetChar('d');
    } catch (const qrparse::RunStop& stop) {
      status = stop.status;
    }
  }
  std::rewind(err);
  char text[256] = {};
  std::fread(text, 1, sizeof text - 1, err);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Contains(text, "ungetChar : overflow 3 100\n"));
  EXPECT_TRUE(Contains(text, "QRPARSE-Compiler Error-701: ungetChar\n"));
}

TEST_F(QrparseSource, ColumnsFollowTabs) {
  write("t.c", "\tx\t\tyz\n  \tw");
  qrparse::Front f(nullptr, stdout, stderr, nullptr);
  f.settings.sourcePath = "C:\\t.c";
  f.source.OpenSource(std::string("t.c"));
  std::vector<int> columns;
  for (int c; (c = f.source.GetChar()) >= 0;)
    if (c != ' ' && c != '\t' && c != '\n') columns.push_back(f.source.column());
  EXPECT_EQ(columns, (std::vector<int>{9, 25, 26, 9}));
}

// A word is read across line splices; the columns and the kept length
// are those of its characters one by one.
TEST_F(QrparseSource, WordsReadAcrossSplicesKeepColumnsAndLength) {
  write("w.c", "\tabc\\\nde12 x\nabcdefgh;\n");
  qrparse::Front f(nullptr, stdout, stderr, nullptr);
  f.settings.sourcePath = "C:\\w.c";
  f.source.OpenSource(std::string("w.c"));
  EXPECT_EQ(f.source.GetChar(), '\t');
  std::string word;
  EXPECT_EQ(f.source.ReadWord(word, 100), 7u);
  EXPECT_EQ(word, "abcde12");
  EXPECT_EQ(f.source.lookahead(), ' ');
  EXPECT_EQ(f.source.physicalLine(), 2u);
  EXPECT_EQ(f.source.column(), 5);
  EXPECT_EQ(f.source.GetChar(), ' ');
  word.clear();
  EXPECT_EQ(f.source.ReadWord(word, 100), 1u);
  EXPECT_EQ(f.source.column(), 0);  // past the newline it looked at
  EXPECT_EQ(f.source.physicalLine(), 3u);
  EXPECT_EQ(f.source.GetChar(), '\n');
  EXPECT_EQ(f.source.GetChar(), '\n');  // the spliced one, after the line
  word = "<";
  EXPECT_EQ(f.source.ReadWord(word, 4), 8u);  // 324: only size - 1 are kept
  EXPECT_EQ(word, "<abc");
  EXPECT_EQ(f.source.GetChar(), ';');
  EXPECT_EQ(f.source.column(), 9);
}

TEST_F(QrparseSource, DoubleByteSecondByteIsNoBackslash) {
  // 0x83 0x5C is one character under -J; without it the 0x5C escapes the
  // closing quote.
  std::string source = "\"\x83\x5C\" x\n// \x83\x5C\ny\n";
  std::vector<Tok> toks = tokens(source, {"-J"});
  ASSERT_EQ(toks.size(), 3u);
  EXPECT_EQ(toks[0], (Tok{qrparse::STRING, "2:131,\"\\\""}));
  EXPECT_EQ(toks[1], (Tok{qrparse::IDENTIFIER, "x"}));
  EXPECT_EQ(toks[2], (Tok{qrparse::IDENTIFIER, "y"}));
  EXPECT_EQ(messages_, "");
  tokens(source);
  EXPECT_TRUE(Contains(messages_, "QRPARSE-Error-206: Newline in string"));
}

TEST_F(QrparseSource, TextModeInput) {
  // CR LF reads as LF, Ctrl+Z ends the text, a last line without newline
  // is complete.
  EXPECT_EQ(lines("a\r\nb\r\n\x1A"
                  "c\r\n"),
            (std::vector<std::string>{"a", "b"}));
  write("n.h", "x");
  std::vector<std::string> out = Lines(compile("#include \"n.h\"\nz\n", {"-E"}));
  std::vector<std::string> expected = {"#line 1 \"C:\\a.c\"", "",  "#line 2 \"C:\\a.c\"",
                                       "#line 1 \"C:\\n.h\"", "x", "#line 2 \"C:\\n.h\"",
                                       "#line 2 \"C:\\a.c\"", "z"};
  EXPECT_EQ(out, expected);
}

TEST_F(QrparseSource, IncludeNestingLimit) {
  write("self.h", "#include \"self.h\"\n");
  compile("#include \"self.h\"\n");
  EXPECT_EQ(last_.status, 1);
  EXPECT_TRUE(Contains(last_.err, "C:\\self.h 1: QRPARSE-Error-361: Compiler limit, too deep nesting of #include"));
  EXPECT_EQ(Count(last_.err, "\n"), 1);
}

// Lines past 65,535 are counted whole: in messages, through comments,
// includes and #line, in __LINE__ and in the line records.
TEST_F(QrparseSource, LinesPastSixteenBits) {
  const std::string blank(70000, '\n');
  write("h.h", "");
  struct Case {
    std::string source;
    unsigned line;
  } cases[] = {
      {"int v = 1;" + blank + "int v = 2;\n", 70001},
      {"int v = 1;/*" + blank + "*/ int v = 2;\n", 70001},
      {"int v = 1;" + blank + "#include \"h.h\"\nint v = 2;\n", 70002},
      {"#line 65535\n\n\nint v = 1;\nint v = 2;\n", 65538},
      {"#line 2147483646\nint v = 1;\nint v = 2;\n", 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    compile(c.source);
    EXPECT_EQ(last_.err, "C:\\a.c " + std::to_string(c.line) + ": QRPARSE-Error-262: Redeclaration of 'v'\n");
  }
  EXPECT_EQ(lines(blank + "__LINE__\n").back(), "70001");
  // The #line lines of -E text past 65,535 are read back as they were written.
  write("r.c", compile(blank + "#include \"h.h\"\nint v = 1;\nint v = 2;\n", {"-E"}));
  run({"r.c"});
  EXPECT_EQ(last_.err, "C:\\a.c 70003: QRPARSE-Error-262: Redeclaration of 'v'\n");
  const std::string text = compile(blank + "int f(int a)\n{\n  return a;\n}\n", {"-g"});
  EXPECT_TRUE(Contains(text, "\nLINE,70003,")) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
}

// A comment, splices or a macro call spanning hundreds of lines hand out
// every newline they swallowed: the -P text keeps the source's lines.
TEST_F(QrparseSource, LongSpansKeepThePreprocessedLines) {
  const std::string many(300, '\n');
  std::string splices;
  for (int k = 0; k < 300; ++k) splices += "\\\n";
  for (const std::string& span :
       {"a /*" + many + "*/ b\n", "a" + splices + "b\n", "#define f(x) x\nf(" + many + "b)\n"}) {
    const std::string source = span + "__LINE__\n";
    const std::vector<std::string> out = lines(source);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(Count(source, "\n"))) << span.substr(0, 4);
    EXPECT_EQ(out.back(), std::to_string(out.size()));
  }
}

// The unit that runs out of internal labels names the line where it did,
// however far down that is.
TEST_F(QrparseSource, LabelLimitNamesItsLine) {
  std::string functions;
  for (int k = 0; k < 30000; ++k) functions += "int f" + std::to_string(k) + "(int a){while(a)a--;return a;}\n";
  auto limitLine = [&](const std::string& source) -> long {
    compile(source);
    const std::string tail = ": QRPARSE-Fatal-137: Compiler limit, too many internal label\n";
    const std::size_t end = last_.err.find(tail);
    if (end == std::string::npos || last_.err.rfind("C:\\a.c ", end) != 0) return -1;
    return std::stol(last_.err.substr(7, end - 7));
  };
  const long near = limitLine(functions);
  ASSERT_GT(near, 1) << last_.err;
  ASSERT_LT(near, 30000) << last_.err;
  EXPECT_EQ(limitLine(std::string(70000, '\n') + functions), near + 70000) << last_.err;
}

TEST_F(QrparseSource, MissingSourceIsFatalWithoutPrefix) {
  Result r = run({"nope.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "QRPARSE-Fatal-121: Cannot open file \"C:\\nope.c\"\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace qrparse_test
