// Variables used before they are set, through the whole program.
#include "fixture.h"

namespace qrgen_test {

namespace {

// qrparse -g of
//   int f(void) { int x; return x; }       (lines 1 to 5)
//   int h(int p) { p = 3; return p; }      (lines 6 to 10)
const std::string kUsedBeforeSet =
    "FILE,C:\\src\\ubs.c\nLINE,1\nLINE,2,1\n{,1\nBEGIN,f\n\t64,x,\"f\",c,6,0\n\t@_f,\"f\",64,4,1,3,0\n"
    "\tI1,\"x\",6,1,1\nLINE,4,13\n\tT1,6\n=,A,I1,T1\nEND,f\nLINE,5,1\nEND,f\n},1\nLINE,7,1\n{,1\nBEGIN,h\n"
    "\t65,x,\"h\",c,6,1\n\t,\"p\",6,1\n\t@_h,\"h\",65,4,1,3,0\nLINE,8,10\n\tT1,6\n=,P1,#3,T1\nLINE,9,13\n\tT2,6\n"
    "=,A,P1,T2\nEND,h\nLINE,10,1\nEND,h\n},1\n";

}  // namespace

class QrgenUsedBeforeSet : public QrgenTest {};

TEST_F(QrgenUsedBeforeSet, WarningsNameTheVariableAtLevelThreeOnly) {
  write("ubs.ir", kUsedBeforeSet);
  Result r = run({"-O1", "-w3", "-g", "ubs.ir", "ubs.asm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "C:\\src\\ubs.c 2: qrgen-Warning-556: x used before set in 'f'\n")) << r.err;
  EXPECT_TRUE(Contains(r.err, "C:\\src\\ubs.c 7: qrgen-Warning-554: Paramter p modified before referred in 'h'\n"))
      << r.err;
  r = run({"-O1", "-w2", "-g", "ubs.ir", "ubs.asm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace qrgen_test
