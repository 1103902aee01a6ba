// #pragma directives of a compile run.
#include "fixture.h"

namespace qrparse_test {
namespace {

using QrparsePragma = QrparseTest;

TEST_F(QrparsePragma, RecordsAndMessages) {
  const struct {
    const char* source;
    std::vector<std::string> options;
    const char* record;   // expected in the output, or null
    const char* message;  // the whole standard error
  } cases[] = {
      {"#pragma check_stack on\n", {}, "\nSTACK,1\n", ""},
      {"#pragma check_stack off\n", {}, "\nSTACK,0\n", ""},
      {"#pragma check_stack yes\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Warning-611: #pragma [on | off] expected\n"},
      {"#pragma loop_opt on\n", {}, "\nLOOP,1\n", ""},
      {"#pragma opt 12\n", {}, "\nOPT,9\n", ""},
      {"#pragma opt 3\n", {}, "\nOPT,3\n", ""},
      {"#pragma pack(3)\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Warning-612: #pragma [1 | 2 | 4] expected\n"},
      {"#pragma section data mydata 0x80\n", {}, "\n\tN,1,mydata,128\n", ""},
      {"#pragma section data mydata near\n", {}, "\n\tN,1,mydata,n\n", ""},
      {"#pragma section code mycode tiny\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Error-402: Illegal section size\n"},
      {"#pragma foo\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Warning-618: Unknown #pragma\n"},
      {"#pragma\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Warning-610: #pragma keyword expected, 'newline' found\n"},
      {"#pragma warningoff 200\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Warning-615: Unexpected #pragma token '200'\n"},
      {"#pragma check_stack on off\n",
       {},
       "\nSTACK,1\n",
       "C:\\a.c 1: QRPARSE-Warning-615: Unexpected #pragma token 'off'\n"},
      {"#pragma define X 5\n", {"-gd"}, "\nDEFINE,X,5\n", ""},
      {"#pragma near_pic_on\n#pragma near_pic_on\n",
       {},
       nullptr,
       "C:\\a.c 2: QRPARSE-Error-328: Unexpected #pragma near_pic_on\n"},
      {"#pragma near_pic_on\n#pragma far_pic_off\n",
       {},
       nullptr,
       "C:\\a.c 2: QRPARSE-Error-328: Unexpected #pragma far_pic_off\n"},
      {"#pragma io P 0x1000000\n", {}, nullptr, "C:\\a.c 1: QRPARSE-Error-402: Illegal section size\n"},
      {"void f(void) {\n#pragma io P 0x20\n}\n",
       {},
       nullptr,
       "C:\\a.c 2: QRPARSE-Error-407: Cannot declare io variable in block-scoped\n"},
      {"int x = {\n#pragma opt 1\n1};\n",
       {},
       nullptr,
       "C:\\a.c 2: QRPARSE-Warning-619: Cannot use #pragma in initializing\n"},
  };
  for (const auto& c : cases) {
    std::string text = compile(c.source, c.options);
    if (c.record) {
      EXPECT_TRUE(Contains(text, c.record)) << c.source << text;
    }
    EXPECT_EQ(last_.err, c.message) << c.source;
  }
}

TEST_F(QrparsePragma, DefineWritesNothingWithoutTheOptionAndDefinesNoMacro) {
  std::string text = compile("#pragma define X 5\n#ifdef X\nint bad;\n#endif\n");
  EXPECT_FALSE(Contains(text, "DEFINE")) << text;
  EXPECT_FALSE(Contains(text, "bad")) << text;
}

TEST_F(QrparsePragma, WarningSuppression) {
  const std::string body =
      "int i;\nvoid f(void) {\n#pragma warningoff 514\n i = 1.5;\n#pragma endwarningoff 514\n"
      " i = 2.5;\n}\n";
  compile(body, {"-w2"});
  EXPECT_EQ(last_.err, "C:\\a.c 6: QRPARSE-Warning-514: Type conversion, possible loss of data\n");
  // Without a number the level drops to 0 and comes back to the -w level.
  compile("int i;\nvoid f(void) {\n#pragma warningoff\n i = 1.5;\n#pragma endwarningoff\n i = 2.5;\n}\n", {"-w2"});
  EXPECT_EQ(last_.err, "C:\\a.c 6: QRPARSE-Warning-514: Type conversion, possible loss of data\n");
}

TEST_F(QrparsePragma, PackingAndDefaultAttribute) {
  // pack(1) lays a struct out without holes; pack() returns to -Xp.
  std::string text = compile(
      "#pragma pack(1)\nstruct a { char c; int i; } x;\n#pragma pack()\n"
      "struct b { char c; int i; } y;\n");
  EXPECT_TRUE(Contains(text, "s,\"a\",3,2\n")) << text;
  EXPECT_TRUE(Contains(text, "s,\"b\",4,2\n")) << text;
  // adecl makes the functions after it adecl.
  EXPECT_TRUE(Contains(compile("#pragma adecl\nvoid f(void) { }\n"), "\t@.f,\"f\","));
}

TEST_F(QrparsePragma, IoNameTakesTheTypeOfItsDeclaration) {
  std::string text = compile("#pragma io PORT 0x20\nunsigned char PORT;\n");
  EXPECT_TRUE(Contains(text, "\t64,i,3,32\n")) << text;
  EXPECT_TRUE(Contains(text, "\t@_PORT,\"PORT\",64,")) << text;
  EXPECT_EQ(last_.err, "");
  compile("int PORT;\n#pragma io PORT 0x20\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'PORT'\n");
}

TEST_F(QrparsePragma, IoNameOfAnArray) {
  // The array as a whole is the io object at the address.
  std::string text = compile("#pragma io R 0x40\nunsigned char R[4];\n");
  EXPECT_TRUE(Contains(text, "\t64,a,3,1,4\n")) << text;
  EXPECT_TRUE(Contains(text, ",i,64,64\n")) << text;
  EXPECT_EQ(last_.err, "");
}

TEST_F(QrparsePragma, DisinterruptMarksTheDefinition) {
  EXPECT_TRUE(Contains(compile("#pragma disinterrupt (2) f\nvoid f(void) { }\n"), "DISINT,2\n{,1\nBEGIN,f\n"));
  EXPECT_TRUE(Contains(compile("#pragma disinterrupt () f, g\nvoid g(void) { }\n"), "DISINT,0\n{,1\nBEGIN,g\n"));
  compile("int v;\n#pragma disinterrupt (1) v\n");
  EXPECT_EQ(last_.err, "C:\\a.c 2: QRPARSE-Error-262: Redeclaration of 'v'\n");
  compile("#pragma disinterrupt f\nint v;\n");
  EXPECT_EQ(last_.err, "C:\\a.c 1: QRPARSE-Warning-610: #pragma keyword expected, 'f' found\n");
}

TEST_F(QrparsePragma, PreprocessOnlyCopiesThePragma) {
  EXPECT_TRUE(Contains(preprocess("#pragma foo bar\n", {"-E"}), "#pragma foo bar"));
  EXPECT_EQ(last_.err, "");
}

}  // namespace
}  // namespace qrparse_test
