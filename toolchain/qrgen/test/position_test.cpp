// Source positions and block scopes on the written instructions: line and
// file directives through an include, block markers of nested blocks, the
// register records of block variables, and what the assembler makes of it.
#include <algorithm>
#include <regex>

#include "fixture.h"

namespace qrgen_test {

namespace {

// The front end's text for
//   int g;
//   int f(int a, int b)
//   {
//       int x = a;
//       {
//           int y = b;
//           {
//               int z = y + 1;
//               g = z;
//               x += z;
//           }
//       }
//       {
//           int u;
//           {
//               x = x * 2;
//           }
//       }
//   #include "body.h"      (x = x * 3; g = x;)
//       return x;
//   }
// The front end leaves out the braces of a block without declarations:
// those of the innermost block (level 5) are written by hand.
const char kScopesText[] = R"(FILE,C:\src\prog.c
LINE,1
	@_g,"g",6,4,0,3,2
LINE,3,1
{,1
BEGIN,f
	64,x,"f",c,6,2
	,"a",6,1
	,"b",6,1
	@_f,"f",64,4,1,3,0
	I1,"x",6,1,1
LINE,4,14
	T1,6
=,I1,P1,T1
LINE,5,5
{,2
	I2,"y",6,1,2
LINE,6,18
	T2,6
=,I2,P2,T2
LINE,7,9
{,3
	I3,"z",6,1,3
LINE,8,26
	T3,6
	T4,6
+,I2,#1,T4
=,I3,T4,T3
LINE,9,18
	T5,6
=,@_g,I3,T5
LINE,10,19
	T6,6
+=,I1,I3,T6
LINE,11,9
},3
LINE,12,5
},2
LINE,13,5
{,4
	I4,"u",6,1,4
LINE,15,9
{,5
LINE,16,22
	T7,6
	T8,6
*,I1,#2,T8
=,I1,T8,T7
LINE,17,9
},5
LINE,18,5
},4
LINE,19
FILE,C:\src\body.h
LINE,1
LINE,1,14
	T9,6
	T10,6
*,I1,#3,T10
=,I1,T10,T9
LINE,2,10
	T11,6
=,@_g,I1,T11
LINE,2
FILE,C:\src\prog.c
LINE,20
LINE,20,13
	T12,6
=,A,I1,T12
END,f
LINE,21,1
END,f
},1
)";

// The front end's text for
//   int f(int n)
//   {
//       int i, s = 0;
//       for (i = 0; i < n; i++)
//           s += i;
//       return s;
//   }
const char kLoopText[] = R"(FILE,C:\src\prog.c
LINE,1
LINE,2,1
{,1
BEGIN,f
	64,x,"f",c,6,1
	,"n",6,1
	@_f,"f",64,4,1,3,0
	I1,"i",6,1,1
	I2,"s",6,1,1
LINE,3,17
	T1,6
=,I2,#0,T1
LINE,4,15
	T2,6
=,I1,#0,T2
	T3,16
<,I1,P1,T3
FALSE,T3,,L1
LAB,L2
LINE,5,15
	T4,6
+=,I2,I1,T4
LINE,4,27
	T5,6
=,T5,I1,T5
	T6,6
+=,I1,#1,T6
LINE,4,22
	T7,16
>=,I1,P1,T7
FALSE,T7,,L2
LAB,L1
LINE,6,13
	T8,6
=,A,I2,T8
END,f
LINE,7,1
END,f
},1
)";

// The lines of the function's text from its code-section marker to its
// end marker.
L FunctionText(const std::string& out) {
  L lines = Lines(out), text;
  bool in = false;
  for (const std::string& l : lines) {
    if (l == "\tsymbol_b \"f\",6,0,1") in = true;
    if (in) text.push_back(l);
    if (l == "\tsymbol_b \"f\",2,21,1") break;
  }
  return text;
}

std::string HexOf(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
    hex += ' ';
  }
  return hex;
}

}  // namespace

class QrgenPositions : public QrgenTest {};

TEST_F(QrgenPositions, LinesFilesBlocksAndRegisterRecordsWithSymbols) {
  Result r = run({"-g"}, kScopesText);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FunctionText(r.out),
            (L{"\tsymbol_b \"f\",6,0,1", "\tsymbol_b \"f\",1,3,1", "\tsymbol_a \"\",51,0,0", "\tline \"\",4,14,0",
               "\tsymbol_a \"\",9,1,38", "\tld\tHL,(XSP+0x4)", "\tline \"\",6,18,0", "\tsymbol_b \"f\",3,5,2",
               "\tsymbol_a \"\",9,2,32", "\tld\tWA,(XSP+0x6)",
               // z takes WA from here, but its block is not open yet: y's record ends alone.
               "\tsymbol_a \"\",9,0,32", "\tline \"\",8,26,0", "\tsymbol_b \"f\",3,7,3", "\tsymbol_a \"\",9,3,32",
               "\tinc\t0x1,WA", "\tline \"\",9,18,0", "\tld\t(_g),WA", "\tline \"\",10,19,0", "\tadd\tHL,WA",
               // Two blocks close at one instruction: the inner one first, and
               // z's register record ends with its block.
               "\tsymbol_b \"f\",4,11,3", "\tsymbol_a \"\",9,0,32", "\tsymbol_b \"f\",4,12,2",
               // The block of u has no instruction of its own: it spans the
               // block inside it, opened before it and closed after it.
               "\tline \"\",16,22,0", "\tsymbol_b \"f\",3,13,4", "\tsymbol_b \"f\",3,15,5", "\tadd\tHL,HL",
               "\tsymbol_b \"f\",4,17,5", "\tsymbol_b \"f\",4,18,4",
               // Into the included file and back, each time with the line.
               "\tfile \"C:\\src\\body.h\",0,0,0", "\tline \"\",1,14,0", "\tld\tWA,HL", "\tmuls\tXWA,0x3",
               "\tld\tHL,WA", "\tline \"\",2,10,0", "\tld\t(_g),HL", "\tfile \"C:\\src\\prog.c\",0,0,0",
               "\tline \"\",20,13,0", "\tret", "\tsymbol_b \"f\",2,21,1"}));
}

TEST_F(QrgenPositions, LineInformationAloneAndNoneAtAll) {
  Result lines = run({"-zl"}, kScopesText);
  ASSERT_EQ(lines.status, 0) << lines.err;
  L text = FunctionText(lines.out);
  EXPECT_EQ(Count(lines.out, "\tsymbol_n "), 0);
  EXPECT_EQ(std::count(text.begin(), text.end(), "\tline \"\",16,22,0"), 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), "\tsymbol_b \"f\",4,18,4"), 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), "\tfile \"C:\\src\\body.h\",0,0,0"), 1);

  Result none = run({}, kScopesText);
  ASSERT_EQ(none.status, 0) << none.err;
  for (const char* directive : {"\tline ", "\tsymbol_", "\tfile \"C:\\src\\body.h\""})
    EXPECT_EQ(Count(none.out, directive), 0) << directive << "\n" << none.out;
}

// The assembler takes the directives without a word and writes the nested
// blocks and the line records of both files.
TEST_F(QrgenPositions, AssembledWithDebugInformation) {
  write("unit.ir", kScopesText);
  Result r = run({"-g", "unit.ir", "unit.asm"});
  ASSERT_EQ(r.status, 0) << r.err;
  Result a = assemble({"-g", "unit.asm"});
  ASSERT_EQ(a.status, 0) << a.out << a.err;
  EXPECT_FALSE(Contains(a.out + a.err, "qrtrans-")) << a.out << a.err;
  const std::string hex = HexOf(read("unit.rel"));
  // A block record for each of the four nested blocks.
  EXPECT_EQ(Count(hex, "F8 06 84 "), 4) << hex;
  // Line records (line, column) of prog.c and of body.h.
  for (const char* record : {"07 04 0E E2 CE", "07 10 16 E2 CE", "07 01 0E E2 CE", "07 02 0A E2 CE", "07 14 0D E2 CE"})
    EXPECT_TRUE(Contains(hex, record)) << record << "\n" << hex;
  // body.h is a source of its own, opened inside prog.c.
  std::size_t body =
      hex.find(HexOf("\x0D"
                     "C:\\src\\body.h"));
  ASSERT_NE(body, std::string::npos) << hex;
  EXPECT_LT(hex.rfind("F8 05 84 ", body), body);
}

// The numbers of the front end's LINE records, or of the line directives
// and of the line fields of the block markers, moved down by lines.
std::string ShiftedLines(const std::string& text, unsigned lines) {
  static const std::regex kLine(R"((^LINE,|\tline "",|\tsymbol_b "[^"]*",[123478],)([0-9]+))");
  std::string out;
  for (const std::string& l : Lines(text)) {
    std::smatch m;
    if (std::regex_search(l, m, kLine))
      out += m.prefix().str() + m[1].str() + std::to_string(std::stoul(m[2].str()) + lines) + m.suffix().str();
    else
      out += l;
    out += "\n";
  }
  return out;
}

// Source lines past 65,535 reach the directives, the block markers and the
// warnings whole; so do the lines of the intermediate text itself.
TEST_F(QrgenPositions, LinesPastSixteenBits) {
  Result near = run({"-g"}, kScopesText);
  Result far = run({"-g"}, ShiftedLines(kScopesText, 70000));
  ASSERT_EQ(near.status, 0) << near.err;
  ASSERT_EQ(far.status, 0) << far.err;
  EXPECT_TRUE(Contains(far.out, "\tsymbol_b \"f\",2,70021,1")) << far.out;
  EXPECT_EQ(ShiftedLines(near.out, 70000), ShiftedLines(far.out, 0));

  const std::string noReturn =
      "LINE,70002,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,0\n\t@_f,\"f\",64,4,1,3,0\n"
      "LINE,70003,1\nEND,f\n},1\n";
  Result warned = run({"-w3"}, kHead + noReturn);
  EXPECT_EQ(warned.err, "C:\\src\\prog.c 70002: qrgen-Warning-553: No return value in 'f'\n");

  std::string records = kHead;
  for (int k = 0; k < 70000; ++k) records += "LINE,2\n";
  Result stopped = run({}, records + "\n");
  EXPECT_EQ(stopped.err, "qrgen-Compiler Error-752: Syntax error tempfile 70003: 'empty code'\n");
}

// At a block's start the register records follow the variables live there:
// after the loop only s is, and the records of i and n end.
TEST_F(QrgenPositions, BlockStartsKeepOnlyLiveRegisterVariables) {
  Result r = run({"-g", "-O1"}, kLoopText);
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  auto at = std::find(lines.begin(), lines.end(), "\tj\tlt,L2");
  ASSERT_NE(at, lines.end()) << r.out;
  EXPECT_EQ(L(at, at + 5),
            (L{"\tj\tlt,L2", "\tsymbol_a \"\",9,0,34", "\tsymbol_a \"\",9,0,32", "\tline \"\",6,13,0", "\tret"}))
      << r.out;
  // s (number 1) keeps HL to the end.
  EXPECT_EQ(Count(r.out, "\tsymbol_a \"\",9,2,38"), 1) << r.out;
  EXPECT_EQ(Count(r.out, "\tsymbol_a \"\",9,0,38"), 0) << r.out;
}

}  // namespace qrgen_test

namespace qrgen_test {

// The front end's text for
//   int add(int a, int b);
//   int g;
//   int main(void)
//   {
//       int r;
//       r = add(2, 3);
//       r = r + 4;
//       g = r;
//       return 0;
//   }
const char kCallResultText[] = R"(FILE,C:\src\call.c
LINE,1
	64,x,"",c,6,-1
	@_add,"add",64,6,0,3,0
	@_g,"g",6,4,0,3,2
LINE,4,1
{,1
BEGIN,main
	65,x,"main",c,6,0
	@_main,"main",65,4,1,3,0
	I1,"r",6,1,1
	40000,p,64,1
LINE,6,18
	T1,6
	T2,6
CARG,#3
CARG,#2
CCALL,@_add,#4,T2
=,I1,T2,T1
LINE,7,14
	T3,6
	T4,6
+,I1,#4,T4
=,I1,T4,T3
LINE,8,10
	T5,6
=,@_g,I1,T5
LINE,9,13
	T6,6
=,A,#0,T6
END,main
LINE,10,1
END,main
},1
)";

// A call's result that becomes a register variable without a load: the
// variable's record starts at the call, which writes the register (a
// location starts after the instruction at its address), so the variable
// holds at the return, where a step out of the callee stops; the call does
// not end it, and it lasts over the argument clean-up and the next line.
TEST_F(QrgenPositions, ACallsResultVariableStartsAtTheCall) {
  Result r = run({"-g"}, kCallResultText);
  ASSERT_EQ(r.status, 0) << r.err;
  L lines = Lines(r.out);
  auto call = std::find(lines.begin(), lines.end(), "\tcal\t_add");
  ASSERT_NE(call, lines.end()) << r.out;
  EXPECT_EQ(*(call - 1), "\tsymbol_a \"\",9,1,38") << r.out;
  EXPECT_EQ(Count(r.out, "\tsymbol_a \"\",9,1,38"), 1) << r.out;
  auto next = std::find(call, lines.end(), "\tline \"\",8,10,0");
  ASSERT_NE(next, lines.end()) << r.out;
  EXPECT_EQ(std::count(call, next, "\tsymbol_a \"\",9,0,38"), 0) << "r's record ends before its next line\n" << r.out;
}

}  // namespace qrgen_test

namespace qrgen_test {

namespace {

// The front end's text for
//   int g1, g2;
//   int f(int n)
//   {
//       int x;
//       {   int y = n + g1;
//
//           x = y + 1;
//           g1 = y;
//       }
//       g2 = x;
//       return x + n;
//   }
const char kOuterSetInsideText[] = R"(FILE,C:\src\prog.c
LINE,1
	@_g1,"g1",6,4,0,3,2
	@_g2,"g2",6,4,0,3,2
LINE,2,1
{,1
BEGIN,f
	64,x,"f",c,6,1
	,"n",6,1
	@_f,"f",64,4,1,3,0
	I1,"x",6,1,1
LINE,5,3
{,2
	I2,"y",6,1,2
LINE,5,19
	T1,6
+,P1,@_g1,T1
=,I2,T1
LINE,7,14
	T2,6
+,I2,#1,T2
=,I1,T2
LINE,8,11
=,@_g1,I2
LINE,9,3
},2
LINE,10,9
=,@_g2,I1
LINE,11,15
	T3,6
+,I1,P1,T3
=,A,T3
END,f
LINE,12,1
END,f
},1
)";

}  // namespace

// x is set inside the block of y, which holds a register variable: x's
// register record starts at the first instruction back in x's own block
// (after the inner block's end), while y's starts where y is set.
TEST_F(QrgenPositions, AnOuterVariableSetInsideABlockWithRegisterVariablesStartsBackInItsBlock) {
  Result r = run({"-O2", "-g"}, kOuterSetInsideText);
  ASSERT_EQ(r.status, 0) << r.err;
  L text = Lines(r.out);
  auto at = [&](const std::string& line) { return std::find(text.begin(), text.end(), line) - text.begin(); };
  const auto xStarts = at("\tsymbol_a \"\",9,1,38"), yStarts = at("\tsymbol_a \"\",9,2,34");
  const auto innerEnds = at("\tsymbol_b \"f\",4,9,2"), store = at("\tld\t(_g2),HL");
  ASSERT_LT(store, static_cast<long>(text.size())) << r.out;
  EXPECT_GT(xStarts, innerEnds) << r.out;
  EXPECT_EQ(xStarts + 1, store) << r.out;
  EXPECT_EQ(text[static_cast<std::size_t>(yStarts + 1)], "\tld\tBC,WA") << r.out;
}

}  // namespace qrgen_test
