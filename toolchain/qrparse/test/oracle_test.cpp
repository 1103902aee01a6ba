// qrparse -P against the system's C preprocessor (cpp -std=c89 -P): the
// same token sequence for macros, includes and conditionals, and the
// differences that qrparse's rules make.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "fixture.h"

namespace qrparse_test {
namespace {

std::vector<std::string> Tokenize(const std::string& text) {
  static const char* const kPunctuators[] = {"...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=",
                                             "&&",  "||",  "*=",  "/=", "%=", "+=", "-=", "&=", "^=", "|=", "##"};
  auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    std::size_t start = i;
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i < text.size() && ident(text[i])) ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))) {
      ++i;
      while (i < text.size() && (ident(text[i]) || text[i] == '.' ||
                                 ((text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
        ++i;
    } else if (c == '"' || c == '\'') {
      ++i;
      while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
      if (i < text.size()) ++i;
    } else {
      std::size_t length = 1;
      for (const char* p : kPunctuators)
        if (text.compare(i, std::strlen(p), p) == 0) {
          length = std::strlen(p);
          break;
        }
      i += length;
    }
    tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

std::string Joined(const std::vector<std::string>& tokens) {
  std::string s;
  for (const std::string& t : tokens) s += (s.empty() ? "" : " ") + t;
  return s;
}

bool HaveCpp() { return std::system("command -v cpp > /dev/null 2>&1") == 0; }

struct OracleCase {
  std::map<std::string, std::string> files;  // "main.c" is preprocessed
  std::vector<std::string> options;
};

class QrparseOracle : public QrparseTest {
 protected:
  void writeAll(const OracleCase& c) {
    for (const auto& [name, text] : c.files) write(name, text);
  }
  std::vector<std::string> qrparseTokens(const OracleCase& c) {
    std::vector<std::string> args = {"-P"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("main.c");
    return Tokenize(run(args).out);
  }
  std::vector<std::string> cppTokens(const OracleCase& c) {
    std::string command = "cpp -std=c89 -P";
    for (const std::string& o : c.options) command += " '" + o + "'";
    command += " '" + sandbox().native("main.c") + "' 2>/dev/null";
    std::FILE* p = popen(command.c_str(), "r");
    std::string text;
    char buf[4096];
    for (std::size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    if (p) pclose(p);
    return Tokenize(text);
  }
};

TEST_F(QrparseOracle, SameTokensAsTheSystemPreprocessor) {
  if (!HaveCpp()) GTEST_SKIP() << "cpp is not installed";
  const OracleCase cases[] = {
      {{{"main.c", "#define N 10\n#define SQ(x) ((x)*(x))\nint a = SQ(N+1);\n#define f(x) x+f(x)\nf(1) f(f(2))\n"}},
       {}},
      {{{"main.c",
         "#define A B\n#define B A\nA B\n#define g(x) <x>\n#define h(x) g(x) g(h(x))\nh(1)\n"
         "#define p(x) x\n#define q p(q)\nq p(q) p(p(3))\n"}},
       {}},
      {{{"main.c",
         "#define str(x) #x\n#define xstr(x) str(x)\n#define cat(a,b) a##b\n#define V 4\n"
         "str(a  +  \"b\\n\" 'c') xstr(cat(1,2)) xstr(V) cat(x,y) cat(V,V) str( spaced  out )\n"
         "#define OBJ left ## right\nOBJ\n"}},
       {}},
      {{{"main.c", "#define f(a,b) [a|b]\nf(1,\n2) next\nf((x,y),\"s,t\") f(f(1,2),3)\n#define e() E\ne() e\n(\n)\n"}},
       {}},
      {{{"main.c", "#include \"h1.h\"\nint m = H1 + H2;\n#include \"h1.h\"\n"},
        {"h1.h", "#ifndef H1\n#define H1 1\n#include \"h2.h\"\nint h1;\n#endif\n"},
        {"h2.h", "#define H2 2\nint h2 = H1;\n"}},
       {}},
      {{{"main.c",
         "#ifdef X\nx_defined\n#ifndef Y\nno_y\n#else\ny\n#endif\n#else\nx_undefined\n#endif\n"
         "#undef X\n#ifdef X\nstill\n#endif\n#if 0\nzero\n#else\none\n#endif\n#if 1\n#if "
         "0\nin\n#endif\nout\n#endif\n"}},
       {"-DX"}},
      {{{"main.c",
         "a/**/b // line comment\nlong \\\nline ?\?=define T 1\n/* multi\nline */ T ?\?( ?\?) ?\?<?\?> ?\?' ?\?! ?\?-\n"
         "#define LONG first \\\n second\nLONG\n"}},
       {}},
      {{{"main.c", "#define f(x) x\nint f; f (2) f\n(3) f;\n"}}, {}},
      {{{"main.c", "A B C\n"}}, {"-DA=alpha", "-DB", "-UC"}},
  };
  for (const OracleCase& c : cases) {
    SCOPED_TRACE(c.files.at("main.c"));
    writeAll(c);
    std::vector<std::string> ours = qrparseTokens(c);
    EXPECT_EQ(last_.status, 0) << last_.err;
    EXPECT_EQ(Joined(ours), Joined(cppTokens(c)));
  }
}

// Where qrparse's rules give other tokens than a standard preprocessor.
TEST_F(QrparseOracle, KnownDifferences) {
  struct Difference {
    OracleCase c;
    const char* ours;
    const char* standard;
    const char* message = "";
  } cases[] = {
      // Expansion is textual: a replacement joins the characters before it.
      {{{{"main.c", "#define M -1\nx = -M;\n"}}, {}}, "x = -- 1 ;", "x = - - 1 ;"},
      // A function-like macro name at the very end of the input looks for
      // its "(" there: error 326.
      {{{{"main.c", "#define f(x) x\nint f\n"}}, {}},
       "int f",
       "int f",
       "C:\\main.c 2: QRPARSE-Error-326: Unexpected EOF in macro 'f'\n"},
      // A comment holding a newline ends a directive line.
      {{{{"main.c", "#define X 1 /* note\n */ + 2\nX\n"}}, {}}, "+ 2 1", "1 + 2"},
      // __FILE__ is the full path with each backslash doubled.
      {{{{"main.c", "__FILE__\n"}}, {}}, "\"C:\\\\main.c\"", nullptr},
      // __STDC__ is 1 only with -Xa.
      {{{{"main.c", "__STDC__\n"}}, {}}, "0", "1"},
  };
  bool cpp = HaveCpp();
  for (const Difference& d : cases) {
    SCOPED_TRACE(d.c.files.at("main.c"));
    writeAll(d.c);
    EXPECT_EQ(Joined(qrparseTokens(d.c)), d.ours);
    EXPECT_EQ(last_.err, d.message);
    if (cpp && d.standard) {
      EXPECT_EQ(Joined(cppTokens(d.c)), d.standard);
    }
  }
}

}  // namespace
}  // namespace qrparse_test
