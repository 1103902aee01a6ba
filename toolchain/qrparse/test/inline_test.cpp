// Inline functions and builtin libraries: recording, expansion with
// renumbering, the library writer and reader.
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "fixture.h"

namespace qrparse_test {
namespace {

using QrparseInline = QrparseTest;
using Texts = std::vector<std::string>;

constexpr const char* kSquare =
    "#pragma inline sq\nint sq(int a) { int b; b = a * a; if (b > 100) return 100; return b; }\n";

TEST_F(QrparseInline, GoldenFixtures) {
  // The library is written with -Xb and read by the caller with -Zf.
  const std::string dir = std::string(QRPARSE_TESTDATA) + "/inline/";
  const bool update = std::getenv("QRPARSE_UPDATE_GOLDEN") != nullptr;
  std::string lib = compile(TestData("inline/library.c"), {"-Xb"});
  EXPECT_EQ(last_.err, "");
  if (update) std::ofstream(dir + "library.blt", std::ios::binary) << lib;
  EXPECT_EQ(lib, TestData("inline/library.blt"));
  write("library.blt", TestData("inline/library.blt"));
  const struct {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {{"caller", {"-Zflibrary.blt"}}, {"pragma_inline", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = compile(TestData(std::string("inline/") + c.name + ".c"), c.options);
    EXPECT_EQ(last_.err, "");
    if (update) {
      std::ofstream(dir + c.name + ".ir", std::ios::binary) << text;
      continue;
    }
    EXPECT_EQ(text, TestData(std::string("inline/") + c.name + ".ir"));
  }
}

// The type indexes that the text names before (or without) their type line;
// the start-up types below 64 have no line.
std::vector<std::string> TypesNamedBeforeTheirLine(const std::string& text) {
  std::set<unsigned long> defined;
  std::vector<std::string> faults;
  auto fields = [](const std::string& line) {
    std::vector<std::string> f;
    std::size_t at = 0;
    for (std::size_t c; (c = line.find(',', at)) != std::string::npos; at = c + 1) f.push_back(line.substr(at, c - at));
    f.push_back(line.substr(at));
    return f;
  };
  auto use = [&](const std::string& line, const std::string& field) {
    unsigned long t = std::strtoul(field.c_str(), nullptr, 10);
    if (t >= 64 && !defined.count(t)) faults.push_back(line);
  };
  int listed = 0;  // member or parameter lines still to come
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 2 || line[0] != '\t') continue;
    std::vector<std::string> f = fields(line.substr(1));
    if (listed > 0 && line[1] == ',') {
      --listed;
      if (f.size() > 2) use(line, f[2]);
      continue;
    }
    listed = 0;
    if (std::isdigit(static_cast<unsigned char>(line[1]))) {
      if (f.size() < 3) continue;
      const std::string& letter = f[1];
      if (letter == "x") {
        if (f.size() > 5) {
          use(line, f[4]);
          if (f[2] != "\"\"") listed = std::atoi(f[5].c_str());
        }
      } else if (letter == "s" || letter == "u") {
        if (f.size() > 4) listed = std::atoi(f[4].c_str());
      } else if (letter == "t") {
        use(line, f.back());
      } else if (letter != "n") {
        use(line, f[2]);
      }
      defined.insert(std::strtoul(f[0].c_str(), nullptr, 10));
    } else if (line[1] == 'T' && f.size() > 1) {
      use(line, f[1]);
    } else if ((line[1] == '@' || line[1] == 'I' || line[1] == 'S') && f.size() > 2) {
      use(line, f[2]);
    }
  }
  return faults;
}

TEST_F(QrparseInline, EveryTypeNamedHasItsLineFirst) {
  // A call of an inline function makes a pointer to its type, and later
  // declarations share it, though the definition's own line is recorded.
  const char* sources[] = {
      "#pragma inline twice\nint twice(int a) { return a + a; }\nint x, y;\n"
      "void f(void) { x = twice(y) + twice(x); }\n",
      // An inline function calling another while being recorded.
      "#pragma inline twice\nint twice(int a) { return a + a; }\n#pragma inline g\n"
      "int g(int a) { return twice(a) + 1; }\nint x;\nvoid f(void) { x = g(x); }\n",
      // Declarations of the same type after the definition.
      "#pragma inline twice\nint twice(int a) { return a + a; }\nint other(int);\nint (*p)(int);\n"
      "int x;\nvoid f(void) { x = other(x) + twice(x); x = (*p)(x); }\n",
      // Switched off: an ordinary call.
      "#pragma inline twice\nint twice(int a) { return a + a; }\n#pragma builtin_off twice\nint x;\n"
      "void f(void) { x = twice(x); }\n",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    std::string text = compile(source);
    EXPECT_EQ(last_.err, "");
    EXPECT_NE(Contains(text, "{,2,"), Contains(source, "builtin_off")) << text;
    EXPECT_EQ(TypesNamedBeforeTheirLine(text), Texts{}) << text;
  }
}

TEST_F(QrparseInline, TwoExpansionsAreDisjoint) {
  Texts r = records(std::string(kSquare) + "int x, y;\nvoid f(void) { x = sq(y) + sq(x); }\n");
  // Two bracket pairs with different block numbers.
  std::vector<std::string> brackets;
  for (const std::string& l : r)
    if (l.rfind("{,", 0) == 0 || l.rfind("},", 0) == 0) brackets.push_back(l);
  EXPECT_EQ(brackets, (Texts{"{,2,sq", "},2,sq", "{,3,sq", "},3,sq"}));
  std::string text = compile(std::string(kSquare) + "int x, y;\nvoid f(void) { x = sq(y) + sq(x); }\n");
  // The parameter becomes a new automatic each time, assigned its argument.
  EXPECT_TRUE(Contains(text, "\tI1,\"a\",6,1,2\n=,I1,@_x,I1\n")) << text;
  EXPECT_TRUE(Contains(text, "\tI3,\"a\",6,1,3\n=,I3,@_y,I3\n")) << text;
  // Each expansion has its own labels and exit label.
  EXPECT_TRUE(Contains(text, "FALSE,T8,,L3\n")) << text;
  EXPECT_TRUE(Contains(text, "FALSE,T14,,L5\n")) << text;
  EXPECT_TRUE(Contains(text, "LAB,L2\n=,T4,T5,T4\n},2,sq\n")) << text;
  EXPECT_TRUE(Contains(text, "LAB,L4\n=,T3,T11,T3\n},3,sq\n")) << text;
  // The function itself is not written out of line.
  EXPECT_FALSE(Contains(text, "BEGIN,sq")) << text;
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseInline, InnerBlocksAreKeptUnderTheTypeDebugLetter) {
  const std::string source =
      "#pragma inline sq\nint sq(int a) { int r; r = a; { int t; t = a * a; r = t; } return r; }\n"
      "int x;\nvoid f(void) { x = sq(x); x = sq(2); }\n";
  auto brackets = [](const std::string& text) {
    Texts out;
    for (const std::string& l : Lines(text))
      if (l.rfind("{,", 0) == 0 || l.rfind("},", 0) == 0) out.push_back(l);
    return out;
  };
  // Renumbered per expansion, the inner automatic declared in its block.
  std::string text = compile(source, {"-gt"});
  EXPECT_EQ(last_.err, "");
  EXPECT_EQ(brackets(text), (Texts{"{,1", "{,2,sq", "{,3", "},3", "},2,sq", "{,4,sq", "{,5", "},5", "},4,sq", "},1"}));
  EXPECT_TRUE(Contains(text, "{,3\n\tI3,\"t\",6,1,3\n")) << text;
  EXPECT_TRUE(Contains(text, "{,5\n\tI6,\"t\",6,1,5\n")) << text;
  // Dropped otherwise.
  text = compile(source);
  EXPECT_EQ(brackets(text), (Texts{"{,1", "{,2,sq", "},2,sq", "{,3,sq", "},3,sq", "},1"}));
  EXPECT_TRUE(Contains(text, "\tI3,\"t\",6,1,2\n")) << text;
}

TEST_F(QrparseInline, ResultsAndArguments) {
  // An int function without a return value gives 0.
  std::string text = compile("#pragma inline n\nint n(int a) { a = a + 1; }\nint x;\nvoid f(void) { x = n(2); }\n");
  EXPECT_TRUE(Contains(text, "=,T3,#0,T3\n=,T2,T3,T2\n")) << text;
  // Fewer arguments than parameters: 380, the parameter is not assigned.
  compile("#pragma inline n\nint n(int a, int b) { return a; }\nint x;\nvoid f(void) { x = n(2); }\n");
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Error-380: Illegal builtin-function call 'n', too few actual parameters"))
      << last_.err;
  // Switched off: an ordinary call.
  text = compile(std::string(kSquare) + "#pragma builtin_off sq\nint x;\nvoid f(void) { x = sq(x); }\n");
  EXPECT_TRUE(Contains(text, "CCALL,@_sq,#2,")) << text;
  text = compile(std::string(kSquare) +
                 "#pragma builtin_off\n#pragma builtin_on sq\nint x;\nvoid f(void) { x = sq(x); }\n");
  EXPECT_TRUE(Contains(text, "{,2,sq\n")) << text;
}

TEST_F(QrparseInline, PositionAfterAnExpansionKeepsTheColumn) {
  // Under the line-debug letter the position is written again before the
  // closing bracket, with the column of the line being read.
  std::string text = compile(std::string(kSquare) + "int x;\nvoid f(void) { x = sq(x); }\n", {"-gl"});
  EXPECT_TRUE(Contains(text, "FILE,C:\\a.c\nLINE,4,25\n},2,sq\n")) << text;
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparseInline, StaticsOfABodyAreOneObjectForEveryExpansion) {
  // A static of the recorded body is the file-local global "..S%u",
  // defined by the first expansion and named by every one.
  const std::string source =
      "#pragma inline next\n"
      "int next(int a) { static int k = 5; static const char *s = \"abc\" + 1; k += a; return k + *s; }\n"
      "int y;\nvoid f(void) { y = next(3); y = next(4); }\n";
  std::string text = compile(source);
  EXPECT_EQ(last_.err, "");
  Texts lines = Lines(text);
  auto count = [&lines](const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  };
  EXPECT_EQ(count("\t@..S1,\"k\",6,5,2,"), 1) << text;
  EXPECT_TRUE(Contains(text, "\t@..S1,\"k\",6,5,2,3,1\n\t,s5\n")) << text;
  // The string literal's object too, its offset behind its name.
  EXPECT_TRUE(Contains(text, "\t,l..S3+1\n")) << text;
  EXPECT_EQ(count("\t@..S3,\"\","), 1) << text;
  EXPECT_EQ(count("+=,@..S1,"), 2) << text;
  EXPECT_EQ(count("\tS"), 0) << text;
}

TEST_F(QrparseInline, AddressOfAnInlineFunction) {
  compile(std::string(kSquare) + "int (*p)(int);\nvoid f(void) { p = sq; }\n");
  EXPECT_EQ(last_.err, "C:\\a.c 4: QRPARSE-Error-385: Illegal function type for inline/builtin-function 'sq'\n");
}

TEST_F(QrparseInline, InlineNameOfAnotherKind) {
  compile("int v;\n#pragma inline v\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'v'\n");
  compile("int z;\nvoid __interrupt h(void);\n#pragma inline h\n");
  EXPECT_EQ(last_.err, "C:\\a.c 3: QRPARSE-Error-385: Illegal function type for inline/builtin-function 'h'\n");
}

TEST_F(QrparseInline, LibraryWrittenAndReadBack) {
  // Two functions: the header, two index lines of 1035 bytes, CR LF.
  std::string lib = compile("int sq(int a) { return a * a; }\nint dbl(int a) { return a + a; }\n", {"-Xb"});
  ASSERT_GT(lib.size(), 2080u);
  EXPECT_EQ(lib.substr(0, 10), "00000002\r\n");
  std::string first = lib.substr(10, 1035);
  EXPECT_EQ(first.substr(0, 3), "sq ");
  EXPECT_EQ(first.substr(1023), " ,00002080\r\n");
  EXPECT_EQ(lib.substr(10 + 1035, 4), "dbl ");
  // The second offset counts the bytes of the first text, CRs included.
  unsigned long second = std::strtoul(lib.substr(10 + 1035 + 1025, 8).c_str(), nullptr, 10);
  ASSERT_LT(second, lib.size());
  EXPECT_EQ(lib[second - 1], '\n');
  EXPECT_EQ(lib.find("\n"), lib.find("\r\n") + 1);
  for (std::size_t i = 0; i < lib.size(); ++i)
    if (lib[i] == '\n') {
      ASSERT_EQ(lib[i - 1], '\r') << i;
    }

  write("lib.blt", lib);
  std::string text = compile("int x;\nvoid f(void) { x = sq(x); x = dbl(3); }\n", {"-Zflib.blt"});
  EXPECT_TRUE(Contains(text, "{,2,sq\n")) << text;
  EXPECT_TRUE(Contains(text, "{,3,dbl\n")) << text;
  EXPECT_TRUE(Contains(text, "*,I1,I1,")) << text;
  EXPECT_TRUE(Contains(text, "+,I2,I2,")) << text;
  EXPECT_FALSE(Contains(text, "CCALL")) << text;
  EXPECT_EQ(last_.err, "");

  // The pragma reads it as well.
  text = compile("#pragma builtin_file \"lib.blt\"\nint x;\nvoid f(void) { x = dbl(x); }\n");
  EXPECT_TRUE(Contains(text, "{,2,dbl\n")) << text;
}

TEST_F(QrparseInline, NamesOfALibraryBodyMustBeDeclaredByTheCaller) {
  write("lib.blt",
        compile("int counter;\nint helper(int);\nint inc(int a) { counter += a; return helper(a); }\n", {"-Xb"}));
  ASSERT_EQ(last_.err, "");
  // A local of the same name does not declare the object; each name is
  // reported once.
  compile("int y;\nvoid f(void) { int counter; y = inc(y); y = inc(2); }\n", {"-Zflib.blt"});
  EXPECT_EQ(last_.err,
            "C:\\a.c 2: QRPARSE-Error-256: 'counter' undefined\nC:\\a.c 2: QRPARSE-Error-256: 'helper' undefined\n");
  EXPECT_NE(last_.status, 0);
  std::string text =
      compile("int counter;\nvoid f(void) { extern int helper(int); int y; y = inc(y); }\n", {"-Zflib.blt"});
  EXPECT_EQ(last_.err, "");
  EXPECT_TRUE(Contains(text, "+=,@_counter,")) << text;
}

TEST_F(QrparseInline, LibraryLineEnds) {
  std::string lib = compile("int sq(int a) { return a * a; }\n", {"-Xb"});
  // Written with plain line ends and offsets counting them: read alike.
  std::string plain;
  for (char c : lib)
    if (c != '\r') plain.push_back(c);
  std::string index = plain.substr(9, 1034);
  unsigned long offset = std::strtoul(index.substr(1025, 8).c_str(), nullptr, 10);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08lu", offset - 1 - 1);  // header and index line, one byte less each
  plain.replace(9 + 1025, 8, digits);
  write("plain.blt", plain);
  std::string text = compile("int x;\nvoid f(void) { x = sq(x); }\n", {"-Zfplain.blt"});
  EXPECT_TRUE(Contains(text, "{,2,sq\n")) << last_.err;
  // Line ends changed after writing: the offsets no longer fit, refused.
  std::string converted;
  for (char c : lib)
    if (c != '\r') converted.push_back(c);
  write("converted.blt", converted);
  compile("int x;\nvoid f(void) { x = sq(x); }\n", {"-Zfconverted.blt"});
  EXPECT_TRUE(Contains(last_.err, "QRPARSE-Fatal-124: Problems with input file")) << last_.err;
  compile("int x;\n", {"-Zfmissing.blt"});
  EXPECT_TRUE(Contains(last_.err, "Cannot open builtin-file 'missing.blt'")) << last_.err;
}

}  // namespace
}  // namespace qrparse_test
