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

TEST_F(QrparseSource, MissingSourceIsFatalWithoutPrefix) {
  Result r = run({"nope.c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "QRPARSE-Fatal-121: Cannot open file \"C:\\nope.c\"\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace qrparse_test
