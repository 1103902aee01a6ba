// Macros: definition and redefinition, the options, predefined macros,
// expansion with recursion stops, # and ##, arguments, DEFINE records.
#include "fixture.h"

namespace qrparse_test {
namespace {

using Text = std::vector<std::string>;

class QrparseMacros : public QrparseTest {
 protected:
  Text text(const std::string& source, std::vector<std::string> options = {}) {
    options.insert(options.begin(), "-P");
    Text out;
    for (const std::string& line : Lines(compile(source, options)))
      if (line.find_first_not_of(' ') != std::string::npos) out.push_back(line);
    return out;
  }
};

struct Case {
  const char* source;
  std::vector<std::string> options;
  Text expected;
  const char* message;
};

TEST_F(QrparseMacros, Expansion) {
  const Case cases[] = {
      {"#define A A\nA\n", {}, {"A"}, ""},
      {"#define f(x) x+f(x)\nf(1)\n", {}, {"1+f(1)"}, ""},
      {"#define A B\n#define B A\nA B\n", {}, {"A B"}, ""},
      {"#define str(x) #x\nstr(\"a\\n\")\n", {}, {"\"\\\"a\\\\n\\\"\""}, ""},
      {"#define str(x) # x\nstr( a  +\t'\"' )\n", {}, {"\"a + '\\\"'\""}, ""},
      {"#define cat(a,b) a##b\ncat(x,1)\n", {}, {"x1"}, ""},
      {"#define cat(a,b) a ## b\n#define A B\ncat(A,B) cat(A,)\n",
       {},
       {"AB B"},
       "C:\\a.c 3: QRPARSE-Warning-592: Illegal macro call 'cat', mismatched number of parameters\n"},
      {"#define xy 5\n#define cat(a,b) a##b\ncat(x,y)\n", {}, {"5"}, ""},
      {"#define OBJ a ## b c\nOBJ\n", {}, {"ab c"}, ""},
      {"#define f (x)\nf\n", {}, {"(x)"}, ""},
      {"#define f(x) [x]\nf f (1) f\n(2)\n", {}, {"f [1] [2]"}, ""},
      {"#define g(x) <x>\n#define f(x) g(x) g(f(x))\nf(1)\n", {}, {"<1> <f(1)>"}, ""},
      {"#define id(x) x\n#define N 3\nid(N) id(id(N))\n", {}, {"3 3"}, ""},
      {"#define f() zero\nf() f(1)\n",
       {},
       {"zero zero"},
       "C:\\a.c 2: QRPARSE-Warning-592: Illegal macro call 'f', mismatched number of parameters\n"},
      {"#define f(a,b) a-b\nf(1) f(1,2,3)\n",
       {},
       {"1- 1-2"},
       "C:\\a.c 2: QRPARSE-Warning-592: Illegal macro call 'f', mismatched number of parameters\n"
       "C:\\a.c 2: QRPARSE-Warning-592: Illegal macro call 'f', mismatched number of parameters\n"},
      {"#define f(a) (a)\nf((1,2)) f(\"a,b\")\n", {}, {"((1,2)) (\"a,b\")"}, ""},
      {"#define X 1\n\"X\" 'X' 1X .5X X\n", {}, {"\"X\" 'X' 1X .5X 1"}, ""},
      {"defined(X) __STDC__ __Vorn__ __VANTORI__ __Xmsdos__\n", {}, {"defined(X) 0 1 1 1"}, ""},
      {"__STDC__\n", {"-Xa"}, {"1"}, ""},
      // Bytes of the code range in a body stay characters.
      {"#define f(x) x\xC4\x81x\xA0\nf(1)\n",
       {},
       {"1\xC4\x81"
        "1\xA0"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(text(c.source, c.options), c.expected);
    EXPECT_EQ(last_.err, c.message);
  }
}

TEST_F(QrparseMacros, DefinitionsAndRedefinitions) {
  const Case cases[] = {
      {"#define X 1\n#define X 2\nX\n", {}, {"1"}, "C:\\a.c 2: QRPARSE-Error-322: Macro 'X' redefined\n"},
      {"#define X  1  +  2 \n#define X 1 + 2\nX\n", {}, {"1 + 2"}, ""},
      {"#define f(a) a\n#define f(b) b\nf(3)\n", {}, {"3"}, "C:\\a.c 2: QRPARSE-Error-322: Macro 'f' redefined\n"},
      {"#define f(a) a\n#define f(a) a\n#define f 1\n", {}, {}, "C:\\a.c 3: QRPARSE-Error-322: Macro 'f' redefined\n"},
      {"#define X+1\nX\n", {}, {"X"}, "C:\\a.c 1: QRPARSE-Error-313: Illegal macro name\n"},
      {"#define 9x 1\n#define\n",
       {},
       {},
       "C:\\a.c 1: QRPARSE-Error-313: Illegal macro name\nC:\\a.c 2: QRPARSE-Error-313: Illegal macro name\n"},
      {"#define f(a,a) a\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-314: Illegal macro paramter 'a'\n"},
      {"#define f(a b) a\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-314: Illegal macro paramter 'ab'\n"},
      {"#define f(a\n", {}, {}, "C:\\a.c 1: QRPARSE-Error-314: Illegal macro paramter ''\n"},
      {"#define X ## a\n#define Y a ##\n",
       {},
       {},
       "C:\\a.c 1: QRPARSE-Warning-596: Illegal ##, beginning of a macro definition\n"
       "C:\\a.c 2: QRPARSE-Warning-597: Illegal ##, ending of a macro definition\n"},
      {"#define s(x) #y\n", {}, {}, "C:\\a.c 1: QRPARSE-Warning-598: Macro formal parameter expected after #\n"},
      {"#undef __LINE__\n__LINE__\n", {}, {"2"}, ""},
      {"__LINE__ __FILE__\n", {"-U__LINE__"}, {"__LINE__ \"C:\\\\a.c\""}, ""},
      {"__LINE__ __FILE__ __DATE__ __STDC__\n", {"-u"}, {"__LINE__ __FILE__ __DATE__ 0"}, ""},
      {"#define X 1\n#undef X\n#undef 9\nX\n",
       {},
       {"X"},
       "C:\\a.c 3: QRPARSE-Warning-591: Illegal/missing macro name\n"},
      {"A B C\n", {"-DA", "-DB=2", "-DC=x y"}, {"1 2 x y"}, ""},
      {"A\n", {"-DA=1", "-DA=1", "-DA=2"}, {"1"}, "QRPARSE-Error-322: Macro 'A' redefined\n"},
      {"\n", {"-D9", "-DA+"}, {}, "QRPARSE-Error-313: Illegal macro name\nQRPARSE-Error-313: Illegal macro name\n"},
      {"\n", {"-D__Vorn__=2"}, {}, "C:\\a.c 1: QRPARSE-Error-322: Macro '__Vorn__' redefined\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(text(c.source, c.options), c.expected);
    EXPECT_EQ(last_.err, c.message);
  }
}

TEST_F(QrparseMacros, FileNameDoublesBackslashes) {
  write("src/a.c", "__FILE__\n");
  EXPECT_EQ(Lines(run({"-P", "C:\\src\\a.c"}).out), Text{"\"C:\\\\src\\\\a.c\""});
}

TEST_F(QrparseMacros, DateAndTimeFollowTheProgramTime) {
  sandbox().setEnv("SOURCE_DATE_EPOCH", "1700000000");
  sandbox().setEnv("TZ", "UTC");
  EXPECT_EQ(text("__DATE__ __TIME__\n"), Text{"\"Nov 14 2023\" \"22:13:20\""});
  sandbox().setEnv("SOURCE_DATE_EPOCH", "1699920000");
  EXPECT_EQ(text("__DATE__\n"), Text{"\"Nov 14 2023\""});
  sandbox().setEnv("SOURCE_DATE_EPOCH", "1704067200");
  EXPECT_EQ(text("__DATE__\n"), Text{"\"Jan 01 2024\""});
}

TEST_F(QrparseMacros, DefineRecordsWithDebugInformation) {
  const char* source = "#define N 10\n#define S \"s\"\n#define E\n#define F(x) x\n";
  EXPECT_EQ(compile(source, {"-gd"}), "FILE,C:\\a.c\nLINE,1\nDEFINE,N,10\n");
  EXPECT_EQ(compile(source), "FILE,C:\\a.c\nLINE,1\n");
  EXPECT_EQ(Lines(compile(source, {"-P", "-g"})), (Text{"#pragma define N 10", "", "", ""}));
  std::string longName(1100, 'n');
  EXPECT_EQ(compile("#define " + longName + " 1\n", {"-gd", "-w0"}),
            "FILE,C:\\a.c\nLINE,1\nDEFINE," + longName.substr(0, 1023) + ",1\n");
}

}  // namespace
}  // namespace qrparse_test
