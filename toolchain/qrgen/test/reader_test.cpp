// The intermediate-text reader: the stops, line ends, long texts, code
// building and the front end's own fixtures read in place.
#include <filesystem>

#include "fixture.h"

namespace qrgen_test {

namespace {

// A function f(int, int) with the given table lines and codes.
std::string TwoParamFunction(const std::string& body) {
  return kHead + "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,2\n\t,\"a\",6,1\n\t,\"b\",6,1\n\t@_f,\"f\",64,4,1,3,0\n" +
         body + "END,f\nLINE,9,1\n},1\n";
}

// The dump lines of -zio output (the codes between FUNC_START and FUNC_END).
std::vector<std::string> Dump(const std::string& out) {
  std::vector<std::string> codes;
  bool in = false;
  for (const std::string& l : Lines(out)) {
    if (l == ";   :   |FUNC_START") {
      in = true;
      continue;
    }
    if (l == ";   :   |FUNC_END") in = false;
    if (in && l != ";   :   |BEGIN" && l != ";   :   |END") codes.push_back(l.substr(9));
  }
  return codes;
}

}  // namespace

class QrgenReader : public QrgenTest {};

TEST_F(QrgenReader, StopsNameTheRecordLine) {
  const std::string prefix = "qrgen-Compiler Error-752: Syntax error tempfile ";
  const struct {
    std::string text, err;
  } cases[] = {
      {kHead + "\n", prefix + "3: 'empty code'\n"},
      {kHead + "LINE,2\r\n\r\n", prefix + "4: 'empty code'\n"},
      {TwoParamFunction("CARG,#x\n"), prefix + "10: 'unknown token'\n"},
      {TwoParamFunction("CARG,#Dq\n"), prefix + "10: 'unknown token'\n"},
      {TwoParamFunction("CARG,#D" + std::string(33, '1') + "\n"), prefix + "10: 'too long string'\n"},
      {TwoParamFunction("ABCDEFGHIJKL,T1\n"), prefix + "10: 'too long string'\n"},
      {TwoParamFunction("NOSUCHWORD,T1\n"), prefix + "10: 'NOSUCHWORD'\n"},
      {TwoParamFunction("CARG,P0\n"), prefix + "10: 'getToken:para'\n"},
      {TwoParamFunction("CARG,P3\n"), prefix + "10: 'getToken:para'\n"},
      {TwoParamFunction("\tT1,6\n=,T1,#1-2\n"), prefix + "11: 'getLNum'\n"},
      {TwoParamFunction("JMP,L1-\n"), prefix + "10: 'getNum'\n"},
      {TwoParamFunction("CARG,GCQ1\n"), prefix + "10: 'tokenReg'\n"},
      {TwoParamFunction("CARG,GFQ\n"), prefix + "10: 'tokenReg'\n"},
      {TwoParamFunction("\tT1,6\n\tT2,6\n=,T1,#1\nTRUE,T2,,L1\n"), prefix + "13: 'Condition Jump Error'\n"},
      {TwoParamFunction("\tT1,6\n+,T1,#1,T1\nTRUE,T1,,L1\n"), prefix + "12: 'Condition Jump Error'\n"},
      {TwoParamFunction("CARG,@_g\n"), prefix + "10: 'symbolSch'\n"},
      {kHead + "\tQ\n", prefix + "3: 'inputSym'\n"},
      {kHead + "\t64,q,6\n", prefix + "3: 'unknown type'\n"},
      {kHead + "\t64,pp,6,1\n", prefix + "3: 'too long string'\n"},
      {kHead + "\t64,s,\"S\",2,1\n\tx\n", prefix + "3: 'member'\n"},
      {kHead + "\tN,x,a\n", prefix + "3: 'symSection'\n"},
      {TwoParamFunction("END,g\n"), "qrgen-Compiler Error-756: Missmatch function 'f'\n"},
      {kHead + "{,1\nBEGIN,f\n", "qrgen-Compiler Error-756: Missmatch function 'f'\n"},
      {kHead + "\t64,p,13,1\n", "qrgen-Compiler Error-763: Unknown index tempfile 3: index-13\n"},
      {kHead + "\t64,p,0,1\n", "qrgen-Compiler Error-763: Unknown index tempfile 3: index-0\n"},
      {kHead + "\t64,p,70,1\n", "qrgen-Compiler Error-763: Unknown index tempfile 3: index-70\n"},
      {kHead + "\t13,p,6,1\n", "qrgen-Compiler Error-763: Unknown index tempfile 3: index-13\n"},
      {TwoParamFunction("CARG,I4\n"), "qrgen-Compiler Error-758: Optimize error (symAutoSch)\n"},
      {TwoParamFunction("CARG,T4\n"), "qrgen-Compiler Error-758: Optimize error (symTempSch)\n"},
      {"LINE,1\nFILE,C:\\a.c\n", "qrgen-Compiler Error-757: Top of code isn't FILE\n"},
      {"\tT1,6\nFILE,C:\\a.c\n", "qrgen-Compiler Error-757: Top of code isn't FILE\n"},
  };
  for (const auto& c : cases) {
    Result r = run({}, c.text);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
  }
}

TEST_F(QrgenReader, KeywordsUpToElevenCharactersAndRecordsThatOnlyChangeState) {
  Result r = run({"-zio"}, TwoParamFunction("FUNC_START,1\nOPT,2\nSECTION,x\nLOOP,1\nSTACK,1\nDISINT,3\nasm,\tnop\n"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Dump(r.out), (L{"asm,\tnop"}));
}

TEST_F(QrgenReader, CrLfAndBareLfReadAlike) {
  std::string text = TwoParamFunction("\tT1,6\n+,P1,P2,T1\n=,A,T1\n");
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  Result lf = run({"-zio", "-g"}, text);
  Result cr = run({"-zio", "-g"}, crlf);
  EXPECT_EQ(lf.status, 0) << lf.err;
  EXPECT_EQ(cr.status, 0) << cr.err;
  EXPECT_EQ(lf.out, cr.out);
  EXPECT_TRUE(Contains(lf.out, "A + P1(SINT),P2(SINT)\r\n"));
}

TEST_F(QrgenReader, LongAsmTextsAndDeepPathsAreRead) {
  std::string asmText(3000, 'x');
  std::string path = "C:\\" + std::string(600, 'd') + "\\prog.c";
  Result r =
      run({"-zio", "-g"}, "FILE," + path + "\n" + TwoParamFunction("asm," + asmText + "\n").substr(kHead.size()));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "\tfile \"" + path + "\",0,0,0\r\n"));
  EXPECT_TRUE(Contains(r.out, ";   :   |asm," + asmText + "\r\n"));
}

TEST_F(QrgenReader, TensOfThousandsOfFileScopeSymbolsInARow) {
  // Each data record is followed directly by the next: declared only, with data, and static.
  const int n = 60000;
  std::string text = kHead;
  for (int i = 0; i < n; ++i) text += "\t@_d" + std::to_string(i) + ",\"d" + std::to_string(i) + "\",6,6,0,3,1\n";
  for (int i = 0; i < n; ++i)
    text += "\t@_g" + std::to_string(i) + ",\"g" + std::to_string(i) + "\",6,4,0,3,1\n\t,s" + std::to_string(i) + "\n";
  for (int i = 0; i < n; ++i) text += "\tS" + std::to_string(i + 1) + ",\"\",6,5,0,3,1\n\t,s1\n";
  Result r = run({}, text);
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(Count(r.raw, "\tpublic _g"), n);
  EXPECT_TRUE(Contains(r.raw, "_g59999:\r\n\tdw 59999\r\n"));
  EXPECT_EQ(Count(r.raw, "\nS"), n);
}

TEST_F(QrgenReader, CodesByOperatorGroup) {
  const struct {
    std::string body;
    L dump;
  } cases[] = {
      {"\tT1,6\n\tT2,6\n\tT5,6\nLAB,L3\n<,P1,P2,T5\nTRUE,T5,,L3\n", {"LAB,L3", "L3 BLT P1(SINT),P2(SINT)"}},
      {"\tT5,6\nLAB,L3\n<,P1,P2,T5\nFALSE,T5,,L3\n", {"LAB,L3", "L3 BGE P1(SINT),P2(SINT)"}},
      {"\tT5,6\nLAB,L4\n==,P1,P2,T5\nFALSE,T5,,L4\n", {"LAB,L4", "L4 BNE P1(SINT),P2(SINT)"}},
      {"\tT5,6\nLAB,L2\n=,T5,#1\nTRUE,T5,,L2\n", {"LAB,L2", "JMP,L2"}},
      {"\tT5,6\nLAB,L2\n=,T5,#0\nFALSE,T5,,L2\n", {"LAB,L2", "JMP,L2"}},
      {"LAB,L7\nJMP,L7\n", {"LAB,L7", "JMP,L7"}},
      {"CARG,#5\nCARG,#CU5\nCARG,#LU5\nCARG,#D1.5\nCARG,true\nCARG,GW2\nCARG,GFC\nCARG,GCL10\nCARG,GB1\n",
       {"CARG # 5 #2", "CARG #CU5 #2", "CARG #LU5 #4", "CFARG S50000(DOUBLE) #8", "CARG # 1 #2", "CARG G36 #2",
        "CARG __CF #2", "CARG GC84 #4", "CARG G1 #2"}},
      {"\tT1,6\nCCALL,@_f,#4,T1\n=,A,T1\n", {"A CCALL @_f(64) #4"}},
      {"\tT1,6\nCCALL,@_f,6,T1\n=,A,T1\n", {"A CCALL @_f(64) #6"}},
      {"\tT1,6\nUPLUS,P1,,T1\n=,A,T1\n", {"A = P1(SINT)"}},
      {"\tT1,6\n~,P1,,T1\n=,A,T1\n", {"T0(SINT) ~ P1(SINT)", "A = T0(SINT)"}},
      {"\tT1,6\nUMINUS,P1,,T1\n=,A,T1\n", {"A UMINUS P1(SINT)"}},
  };
  for (const auto& c : cases) {
    Result r = run({"-zio"}, TwoParamFunction(c.body));
    EXPECT_EQ(r.status, 0) << c.body << r.err;
    EXPECT_EQ(Dump(r.out), c.dump) << c.body;
  }
}

TEST_F(QrgenReader, StructureArgumentsBecomeBlockCopiesOfEvenSize) {
  std::string text = kHead + "\t65,s,\"S\",5,1\n\t,\"c\",2,0\n\t66,p,65,1\n\t@_s,\"s\",65,4,0,3,2\n" +
                     "LINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\n\tT1,66\n" +
                     "CARG,@_s\nADDR,@_s,,T1\nCARG,*T1\nEND,f\n},1\n";
  Result r = run({"-zio"}, text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Dump(r.out), (L{"CARG LDIR @_s(65) #6", "T0(66) ADDR @_s(65)", "CARG LDIR *T0(66) #6"}));
}

TEST_F(QrgenReader, FrontEndFixturesAreReadInPlace) {
  namespace fs = std::filesystem;
  int read = 0;
  for (const auto& entry : fs::recursive_directory_iterator(QRPARSE_TESTDATA)) {
    if (entry.path().extension() != ".ir") continue;
    std::string rel = fs::relative(entry.path(), QRPARSE_TESTDATA).string();
    std::string text = ParseData(rel);
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"-g", "-zio"}, {"-zl"}}) {
      Result r = run(options, text);
      if (text.rfind("FILE,", 0) == 0) {
        EXPECT_EQ(r.status, 0) << rel << "\n" << r.err;
        EXPECT_EQ(r.err, "") << rel;
        EXPECT_TRUE(Contains(r.out, "\tend\r\n")) << rel;
      } else {
        // Texts without a source file (qrparse -zF, writer pieces) give no
        // module header.
        EXPECT_EQ(r.status, 1) << rel;
        EXPECT_EQ(r.err, "qrgen-Compiler Error-757: Top of code isn't FILE\n") << rel;
      }
    }
    ++read;
  }
  EXPECT_GE(read, 10);
}

}  // namespace qrgen_test
