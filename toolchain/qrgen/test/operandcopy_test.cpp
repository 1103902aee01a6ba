// Operand copies of the exchange pair and of a floating routine's result
// that is the function's answer.
#include <algorithm>

#include "fixture.h"

namespace qrgen_test {

namespace {

class QrgenOperandCopy : public QrgenTest {
 protected:
  // The unit of f (no parameters unless given) through qrgen -O0 -zim: the
  // last code dump and the instructions after the entry.
  struct Out {
    std::string codes;
    L instructions;
  };
  Out compile(const std::string& head, const std::string& body) {
    const std::string text =
        kHead + "LINE,2,1\n{,1\nBEGIN,f\n" + head + "\t@_f,\"f\",64,4,1,3,0\n" + body + "END,f\n},1\n";
    Result r = run({"-O0", "-zim"}, text);
    EXPECT_EQ(r.status, 0) << r.err;
    Out o;
    std::size_t dump = r.out.rfind(";<intermediate-code output>");
    if (dump != std::string::npos) o.codes = r.out.substr(dump);
    bool in = false;
    for (std::string line : Body(r.out)) {
      if (line == ";\tinto function") in = true;
      if (line == "\tret") in = false, o.instructions.push_back(line);
      if (!in || line.empty() || line[0] != '\t') continue;
      o.instructions.push_back(line.substr(0, line.find(';')));
    }
    return o;
  }
};

// EX x; EX i with x an outside variable (memory): x goes through a utemp
// loaded in front of the pair and stored behind it, the utemp's exchange
// second; with the memory operand second the pair keeps its order.
TEST_F(QrgenOperandCopy, ExchangeWithMemoryGoesThroughAUtemp) {
  const std::string head = "\t64,x,\"f\",c,6,0\n";
  const std::string decls = "\t@_x,\"x\",6,6,0,3,1\n\tI1,\"i\",6,1,1\n";
  for (const char* pair : {"EX,@_x\nEX,I1\n", "EX,I1\nEX,@_x\n"}) {
    Out o = compile(head, decls + "=,I1,#5\n" + pair + "=,A,I1\n");
    EXPECT_TRUE(Contains(o.codes,
                         "|T0(0) = @_x(SINT)\r\n;   :   |I0(SINT) EX \r\n;   :   |T0(0) EX \r\n"
                         ";   :   |@_x(SINT) = T0(0)"))
        << pair << o.codes;
    EXPECT_EQ(o.instructions, (L{"\tld\tHL,0x5", "\tld\tWA,(_x)", "\tex\tHL,WA", "\tld\t(_x),WA", "\tret"}))
        << pair << Joined(o.instructions);
  }
}

// A = a * b for floats written straight into the answer: the routine gets
// the address of a memory utemp, which is then loaded into the answer's
// register (the answer register itself holds no address).
TEST_F(QrgenOperandCopy, FloatingResultForTheAnswerIsWrittenToMemoryFirst) {
  Out o = compile("\t64,x,\"f\",c,10,2\n\t,\"a\",10,1\n\t,\"b\",10,1\n", "*,P1,P2,A\n");
  EXPECT_TRUE(Contains(o.codes, "|T2(0) ADDR T3(0){MM}")) << o.codes;
  EXPECT_TRUE(Contains(o.codes, "|T2(0) FCALL T0(FLOAT F*),T1(FLOAT F*) ._fmul_f\r\n;   :   |A = T3(0){MM}"))
      << o.codes;
  EXPECT_EQ(o.instructions, (L{"\tlda\tXBC,XSP+0x8", "\tlda\tXDE,XSP+0xc", "\tld\tXWA,XSP", "\tcal\t._fmul_f",
                               "\tld\tXHL,(XSP)", "\tinc\t0x4,XSP", "\tret"}))
      << Joined(o.instructions);
}

// g = a + b; g = 5: the sum is built in a utemp and stored; the second
// store sets the utemp instead and g is stored once, after it.
TEST_F(QrgenOperandCopy, AStoreOfAUtempThatTheNextCodeOverwritesMovesBehindIt) {
  Out o = compile("\t64,x,\"f\",c,6,2\n\t,\"a\",6,1\n\t,\"b\",6,1\n",
                  "\t@_g,\"g\",6,4,0,3,2\n+,P1,P2,@_g\n=,@_g,#5\n=,A,#0\n");
  EXPECT_TRUE(Contains(o.codes, "|T0(SINT) = # 5\r\n;   :   |@_g(SINT) = T0(SINT)")) << o.codes;
  EXPECT_EQ(std::count_if(o.instructions.begin(), o.instructions.end(),
                          [](const std::string& l) { return l.find("(_g)") != std::string::npos; }),
            1)
      << Joined(o.instructions);
}

}  // namespace
}  // namespace qrgen_test
