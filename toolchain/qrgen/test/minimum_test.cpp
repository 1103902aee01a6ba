// Minimum mode: the conversions it keeps and the ones it refuses.
#include "fixture.h"

namespace qrgen_test {

class QrgenMinimum : public QrgenTest {};

// A char quotient widens its operands from byte to word, which minimum mode
// refuses: an internal error that leaves no assembler source behind.
TEST_F(QrgenMinimum, RefusedConversionLeavesNoSource) {
  const std::string text = kHead +
                           "LINE,5,21\n{,1\nBEGIN,cq\n\t66,x,\"cq\",c,2,2\n\t,\"a\",2,1\n\t,\"b\",2,1\n"
                           "\t@_cq,\"cq\",66,4,1,3,0\n\tT1,2\n\tT2,6\n\tT3,6\n\tT4,6\n=,T4,P2,T4\n=,T3,P1,T3\n"
                           "/,T3,T4,T2\n=,A,T2,T1\nEND,cq\nLINE,5,41\nEND,cq\n},1\n";
  write("unit.ir", text);
  Result r = run({"-ms", "unit.ir", "unit.asm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "qrgen-Compiler Error-754: Makecode error (asmCONV(not support minimum mode))")) << r.err;
  EXPECT_FALSE(exists("unit.asm"));
  // Without minimum mode the same text compiles.
  EXPECT_EQ(run({"unit.ir", "unit.asm"}).status, 0);
  EXPECT_TRUE(exists("unit.asm"));
}

}  // namespace qrgen_test
