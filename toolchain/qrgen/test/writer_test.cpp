// The assembler source: version lines, module header, data, declarations,
// debug directives and the text of instructions.
#include <algorithm>

#include "fixture.h"

namespace qrgen_test {

namespace {

std::string Defined(const std::string& name, const std::string& body) {
  return "LINE,3,1\n{,1\nBEGIN," + name + "\n\t64,x,\"" + name + "\",c,1,0\n\t@_" + name + ",\"" + name +
         "\",64,4,1,3,0\nLINE,4,3\n" + body + "END," + name + "\nLINE,5,1\n},1\n";
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

// The lines that follow `first`, `count` of them.
L After(const std::vector<std::string>& lines, const std::string& first, std::size_t count) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == first) return L(lines.begin() + i + 1, lines.begin() + std::min(lines.size(), i + 1 + count));
  return {};
}

}  // namespace

class QrgenWriter : public QrgenTest {};

TEST_F(QrgenWriter, VersionEchoFileComesFirst) {
  write("tmp/prog.ver", "; Vorn C Compiler - Driver (32) Version 1.82\r\n; Option : -g\r\n");
  env("TMP=C:\\tmp");
  Result r = run({"-g", "-O"}, kHead);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out),
            (L{"; Vorn C Compiler - Driver (32) Version 1.82", "; Option : -g",
               "; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45", "; Option: -g -O ",
               "; Vorn C Compiler - Package (32) Version 4.70", "; Copyright(C) Vantori Corporation", "\t$MAXIMUM",
               "\tmodule prog_c", "\tsymbol_a \"1.8n\",54,411,4", "\tfile \"C:\\src\\prog.c\",0,0,0",
               "\tsymbol_a \"_CVorn_VERSION\",16,0,1", "\tsymbol_a \"470\",16,0,2", "\tend"}));
  EXPECT_EQ(r.out.substr(0, 48), "; Vorn C Compiler - Driver (32) Version 1.82\r\n; ");
  EXPECT_TRUE(Contains(read("tmp/prog.ver"), "; Vorn C Compiler - Package (32) Version 4.70\r\n"));
}

TEST_F(QrgenWriter, HeaderWithoutEchoFileAndModuleNames) {
  const struct {
    std::vector<std::string> options;
    std::string path;
    L head;
  } cases[] = {
      {{},
       "C:\\src\\prog.c",
       {"; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45", "; Copyright(C) Vantori Corporation",
        "\t$MAXIMUM", "\tmodule prog_c"}},
      {{"-ms"},
       "C:\\src\\my-prog.c",
       {"; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45", "; Copyright(C) Vantori Corporation",
        "\t$MINIMUM", "\tmodule my_prog_c"}},
      {{"-zh"}, "D:1st.c", {"\t$MAXIMUM", "\tmodule _1st_c"}},
      {{},
       "C:\\src\\noext",
       {"; Vorn C Compiler - Code Generator (32) Version 1.8n.05.45", "; Copyright(C) Vantori Corporation",
        "\t$MAXIMUM", "\tmodule noext"}},
  };
  for (const auto& c : cases) {
    Result r = run(c.options, "FILE," + c.path + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    L lines = Lines(r.out);
    lines.resize(c.head.size());
    EXPECT_EQ(lines, c.head) << c.path;
  }
}

TEST_F(QrgenWriter, DataOfOutsideSymbolsAndStatics) {
  const struct {
    std::string table;
    L out;
  } cases[] = {
      {"\t@_x,\"x\",6,4,0,3,1\n\t,s5\n", {"f_data section data large align=2,2", "\tpublic _x", "_x:", "\tdw 5"}},
      {"\tS3,\"s\",68,5,0,3,1\n\t,Z\"abc\"\n\t,r1\n",
       {"f_data section data large align=2,2", "S3:", "\tdb \"abc\",0", "\talign 1", "\tdfb 1,0"}},
      {"\tS3,\"\",68,5,0,3,1\n\t,S\"\"\n\t,Z\"\"\n\t,r2,c1\n",
       {"f_data section data large align=2,2", "S3:", "\talign 1", "\tdb 0", "\talign 1", "\tdfb 2,0", "\talign 1",
        "\tdb 1"}},
      {"\t@_d,\"d\",11,5,0,3,3\n\t,D1.5\n\t,F2.5\n\t,X3.5\n\t,l_x+2\n",
       {"f_const section romdata large align=2,2", "_d:", "\tfdatad\t1.5 ", "\talign 1", "\tfdatas\t2.5F", "\talign 1",
        "\tfdatax\t3.5L", "\talign 1", "\tdl _x+2"}},
      {"\t@_e,\"e\",6,6,0,3,1\n", {"\textern large _e"}},
      {"\tS4,\"t\",6,5,0,2,1\n\t@_y,\"y\",2,4,0,3,1\n\t,c7\n",
       {"n_data section data medium align=2,2", "S4:", "\tdsb 2", "f_data section data large align=2,2", "\tpublic _y",
        "_y:", "\tdb 7"}},
  };
  for (const auto& c : cases) {
    Result r = run({}, kHead + "\t68,a,2,1,4\n" + c.table);
    ASSERT_EQ(r.status, 0) << c.table << r.err;
    L body = Body(r.out);
    L got(body.begin() + 2, body.end() - 1);
    EXPECT_EQ(got, c.out) << c.table;
  }
}

TEST_F(QrgenWriter, DeclarationsAtTheEndOfTheUnit) {
  std::string text = kHead;
  for (int i = 1; i <= 9; ++i) text += "\t@_e" + std::to_string(i) + ",\"e\",6,6,0,3,1\n";
  text += "\t@_n,\"n\",6,6,0,2,1\n\t@_b,\"b\",4,4,0,3,2\n\t@_c,\"c\",2,5,0,3,2\n\t@_b,\"b\",4,6,0,3,2\n";
  // (An argument push needs its call: the function only uses the symbols.)
  text += Defined("f", "=,@_e1,@_e9\n");
  Result r = run({}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L body = Body(r.out);
  EXPECT_EQ(L(body.end() - 10, body.end()),
            (L{"\textern large _e1,_e2,_e3,_e4,_e5,_e6,_e7,_e8", "\textern large _e9", "\textern medium _n",
               "f_area section data large align=2,2", "\tpublic _b", "_b:", "\tdsb 2", "_c:", "\tdsb 1", "\tend"}));
}

TEST_F(QrgenWriter, TraceModeWritesDumpsButNoInstructions) {
  std::string text = kHead + "\t@_x,\"x\",6,4,0,3,1\n\t,s5\n" + Defined("f", "\tT1,6\n=,T1,@_x\n=,@_x,T1\n");
  Result r = run({"-zio"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Body(r.out),
            (L{"\t$MAXIMUM", "\tmodule prog_c", "f_data section data large align=2,2", "\tpublic _x", "_x:", "\tdw 5",
               "f_code section code large align=1,1", "\tpublic _f", "_f:", ";<intermediate-code output>",
               ";   :   |FUNC_START", ";   :   |BEGIN", ";   :   |END", ";   :   |FUNC_END", "\tend"}));
  // As written, the dump at the stop names the block of each code that has
  // one (the function's braces stand outside the blocks).
  EXPECT_TRUE(Contains(r.raw, ";   :   |FUNC_START") && Contains(r.raw, ";  0:   |BEGIN")) << r.raw;
}

TEST_F(QrgenWriter, LineInfoOnlyWritesPositionsAndMarkersButNoSymbols) {
  std::string text = kHead + "\t64,s,\"S\",2,1\n\t,\"c\",2,0\n\t@_x,\"x\",6,4,0,3,1\n\t,s5\n" +
                     Defined("f", "\tI1,\"i\",6,1,1\n\tT1,6\n=,I1,#1\n=,@_x,I1\n");
  Result r = run({"-zl"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L body = Body(r.out);
  EXPECT_TRUE(Has(body, "\tfile \"C:\\src\\prog.c\",0,0,0"));
  EXPECT_TRUE(Has(body, "\tsymbol_b \"f\",5,0,1"));
  EXPECT_TRUE(Has(body, "\tline \"\",3,0,0"));
  EXPECT_TRUE(Has(body, "\tsymbol_b \"f\",6,0,1"));
  EXPECT_TRUE(Has(body, "\tsymbol_b \"f\",1,3,1"));
  EXPECT_TRUE(Has(body, "\tsymbol_b \"f\",2,5,1"));
  for (const std::string& l : body) {
    EXPECT_NE(l.rfind("\tsymbol_n", 0), 0u) << l;
    EXPECT_NE(l.rfind("\tsymbol_t", 0), 0u) << l;
    EXPECT_EQ(l.find(",8,0,0"), std::string::npos) << l;
  }

  Result g = run({"-g"}, text);
  L full = Body(g.out);
  EXPECT_TRUE(Has(full, "\tsymbol_t 64,S,\"S\",2,1,\"c\",2,0"));
  EXPECT_TRUE(Has(full, "\tsymbol_n \"x\",6,4,0"));
  EXPECT_TRUE(Has(full, "\tsymbol_a \"x\",8,0,0"));
  EXPECT_TRUE(Has(full, "\tsymbol_n \"i\",6,1,1"));
  EXPECT_EQ(After(full, "\tsymbol_a \"f\",8,0,0", 3), (L{"\tline \"\",3,1,0", "\tpublic _f", "_f:"}));
}

TEST_F(QrgenWriter, TypeDescriptions) {
  const struct {
    std::string line, directive;
  } cases[] = {
      {"\t64,a,6,2,3,-1", "\tsymbol_t 64,Z,\"\",6,2,\"\",3,0,\"\",-1,0"},
      {"\t64,b,7,5,3", "\tsymbol_t 64,gu,3,5"},  // position 5, width 3
      {"\t64,c,6", "\tsymbol_t 64,nc,6,0"},
      {"\t64,v,6", "\tsymbol_t 64,nv,6,0"},
      {"\t64,i,6,4096", "\tsymbol_t 64,nv,6,0"},
      {"\t64,p,6,1", "\tsymbol_t 64,P,6,1"},
      {"\t64,o,6,2", "\tsymbol_t 64,O,6,2"},
      {"\t64,l,6", "\tsymbol_t 64,L,6,1"},
      {"\t64,n,\"E\",2\n\t,\"A\",0\n\t,\"B\",-5", "\tsymbol_t 64,N,\"E\",4,2,\"A\",0,0,\"B\",-5,0"},
      {"\t64,u,\"U\",4,2\n\t,\"a\",6,0\n\t,\"b\",8,0", "\tsymbol_t 64,U,\"U\",4,2,\"a\",6,0,\"b\",8,0"},
      // An unnamed padding bit-field has no name to carry: the named members only.
      {"\t64,s,\"B\",2,3\n\t,\"a\",6,0\n\t,\"\",6,0\n\t,\"b\",6,0", "\tsymbol_t 64,S,\"B\",2,2,\"a\",6,0,\"b\",6,0"},
      {"\t64,t,\"T\",8", "\tsymbol_t 64,T,\"T\",8,0"},
      {"\t64,x,\"g\",-3,6,-1", "\tsymbol_t 64,x255,\"g\",6,-1"},
      {"\t64,x,\"g\",4,6,-1", "\tsymbol_t 64,x4,\"g\",6,-1"},
  };
  for (const auto& c : cases) {
    Result r = run({"-g"}, kHead + c.line + "\n");
    ASSERT_EQ(r.status, 0) << c.line << r.err;
    EXPECT_TRUE(Has(Lines(r.out), c.directive)) << c.line << "\n" << r.out;
  }
  Result variadic = run({"-g"}, kHead + Defined("v", "").substr(0, 0) +
                                    "{,1\nBEGIN,v\n\t64,x,\"v\",c,1,2\n\t,\"a\",6,1\n\t,\"\",0,0\n"
                                    "\t@_v,\"v\",64,4,1,3,0\nEND,v\n},1\n");
  ASSERT_EQ(variadic.status, 0) << variadic.err;
  EXPECT_TRUE(Has(Lines(variadic.out), "\tsymbol_t 64,xc,\"v\",1,1,\"a\",6,0,\"\",17,0"));
}

}  // namespace qrgen_test

namespace qrgen_test {

TEST_F(QrgenWriter, SectionLines) {
  const struct {
    std::string table;
    L out;
  } cases[] = {
      // An I/O section line only renames the section of I/O objects.
      {"\tN,4,ports\n", {}},
      {"\tN,1,abs1,4096\n\t@_a,\"a\",6,4,0,3,1\n\t,s1\n",
       {"abs1\tsection data abs=0x1000", "\tpublic _a", "_a:", "\tdw 1"}},
      {"\tN,1,abs1,c,16\n\tN,1,mine\n\t@_a,\"a\",6,4,0,3,1\n\t,s1\n",
       {"abs1\tsection data abs=0x10", "mine section data large align=2,2", "\tpublic _a", "_a:", "\tdw 1"}},
      {"\tN,3,f_const,f\n\tN,3,k,t\n\t@_a,\"a\",6,4,0,1,3\n\t,s1\n",
       {"k section romdata small align=2,2", "\tpublic _a", "_a:", "\tdw 1"}},
      {"\tN,0,fast,n\n", {"fast section code medium align=1,1"}},
      {"\tN,1,mydata,f\n\t@_n,\"n\",6,4,0,3,mydata\n\t@_o,\"o\",6,4,0,3,mydata\n\t@_m,\"m\",6,4,0,3,2\n",
       {"mydata section data large align=2,2", "mydata section data large align=2,2", "\tpublic _n", "_n:", "\tdsb 2",
        "\tpublic _o", "_o:", "\tdsb 2", "f_area section data large align=2,2", "\tpublic _m", "_m:", "\tdsb 2"}},
  };
  for (const auto& c : cases) {
    Result r = run({}, kHead + c.table);
    ASSERT_EQ(r.status, 0) << c.table << r.err;
    L body = Body(r.out);
    EXPECT_EQ(L(body.begin() + 2, body.end() - 1), c.out) << c.table;
  }
}

TEST_F(QrgenWriter, UnusedAutosAtWarningLevelThree) {
  const std::string text = kHead +
                           "LINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\n"
                           "\tI1,\"used\",6,1,1\n\tI2,\"idle\",6,1,1\nLINE,4,2\n=,I1,#1\nEND,f\n},1\n";
  Result quiet = run({}, text);
  EXPECT_EQ(quiet.err, "");
  Result loud = run({"-w3"}, text);
  EXPECT_EQ(loud.status, 0);
  EXPECT_EQ(loud.err, "C:\\src\\prog.c 3: qrgen-Warning-533: idle declared but not used in 'f'\n");
  Result named = run({"-w3", "-GN", "given.c"}, text);
  EXPECT_EQ(named.err, "given.c 3: qrgen-Warning-533: idle declared but not used in 'f'\n");
}

}  // namespace qrgen_test

namespace qrgen_test {

TEST_F(QrgenWriter, FunctionEndMarkCarriesTheNopsForMirra) {
  const std::string text =
      kHead + "LINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\nEND,f\nLINE,4,1\n},1\n";
  Result r = run({"-zperf2"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L body = Body(r.out);
  EXPECT_EQ(L(body.end() - 3, body.end()), (L{"\tnop\t; NOP for Mirra", "\tnop\t; NOP for Mirra", "\tend"}));
  Result plain = run({}, text);
  EXPECT_EQ(Count(plain.out, "NOP for Mirra"), 0);
}

// A function that ends in an included file leaves it at its end mark,
// before the nops.
TEST_F(QrgenWriter, TheEndMarkLeavesTheOpenFilesBeforeTheNops) {
  const std::string text =
      "FILE,C:\\src\\prog.c\nLINE,1\nLINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,1\n\t,\"a\",6,1\n"
      "\t@_f,\"f\",64,4,1,3,0\nLINE,4\nFILE,C:\\src\\tail.h\nLINE,1\n\tT1,6\n\tT2,6\n+,P1,#1,T2\n=,A,T2,T1\n"
      "END,f\nLINE,2,1\nEND,f\n},1\n";
  Result r = run({"-g", "-zperf2"}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  L body = Body(r.out);
  auto end = std::find(body.begin(), body.end(), "\tsymbol_b \"f\",2,2,1");
  ASSERT_NE(end, body.end()) << r.out;
  EXPECT_EQ(L(end + 1, end + 4),
            (L{"\tfile \"C:\\src\\prog.c\",0,0,0", "\tnop\t; NOP for Mirra", "\tnop\t; NOP for Mirra"}))
      << r.out;
}

}  // namespace qrgen_test

namespace qrgen_test {

TEST_F(QrgenWriter, PositionIndependentFunctionsAndData) {
  const std::string text =
      kHead + "\tS1,\"k\",6,5,0,13,1\n\t,s3\n" +
      "LINE,3,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,13,0\nEND,f\nLINE,4,1\n},1\n";
  Result r = run({}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Body(r.out), (L{"\t$MAXIMUM", "\tmodule prog_c", "near_pid_area section data large align=2,2",
                            "near_pid_data section data large align=2,2", "S1:", "\tdw 3",
                            "near_pic section code large align=1,1", "\tpublic _f", "_f:", "\tret", "\tend"}));
  Result dump = run({"-zio"}, text);
  EXPECT_TRUE(Contains(dump.out, ";   :   |FUNC_START <<<NEAR_PIC_FUNCTION>>>\r\n"));
}

}  // namespace qrgen_test
