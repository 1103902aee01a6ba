// Floating constants stored into float, double and long double variables:
// a float constant travels as a long, a double or long double one is
// stored in parts, at every optimisation level.
#include "fixture.h"

namespace qrgen_test {

namespace {

// f = 1.5f; d = -2.25; x = 3.0 (float, double and long double statics).
const char* const kFloatConstants = R"(FILE,C:\src\fconst.c
LINE,1
	@_d,"d",11,4,0,3,2
	@_f,"f",10,4,0,3,2
	@_x,"x",12,4,0,3,2
	64,x,"set",c,6,0
LINE,3,1
{,1
BEGIN,set
	@_set,"set",64,4,1,3,0
LINE,4,3
=,@_f,#F1.5
=,@_d,#D-2.25
=,@_x,#X3
=,A,#2
END,set
LINE,9,1
},1
)";

// d = d - 0.5; f = f * 3.0f: the routines take the constants by address.
const char* const kConstantOperands = R"(FILE,C:\src\fop.c
LINE,1
	@_d,"d",11,4,0,3,2
	@_f,"f",10,4,0,3,2
	64,x,"step",c,6,0
LINE,3,1
{,1
BEGIN,step
	@_step,"step",64,4,1,3,0
LINE,4,3
	T1,11
-,@_d,#D0.5,T1
=,@_d,T1
	T2,10
*,@_f,#F3,T2
=,@_f,T2
=,A,#0
END,step
LINE,9,1
},1
)";

}  // namespace

class QrgenFloatConstants : public QrgenTest {};

TEST_F(QrgenFloatConstants, StoredAtEveryLevel) {
  for (const char* level : {"-O0", "-O1", "-O3"}) {
    write("unit.ir", kFloatConstants);
    Result r = run({level, "unit.ir", "unit.asm"});
    ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
    EXPECT_EQ(r.err, "") << level;
    const std::string text = read("unit.asm");
    EXPECT_NE(text.find("fims(1.5)"), std::string::npos) << level << "\n" << text;
    EXPECT_NE(text.find("fimdl(-2.25)"), std::string::npos) << level << "\n" << text;
    EXPECT_NE(text.find("fimdh(-2.25)"), std::string::npos) << level << "\n" << text;
    EXPECT_NE(text.find("fimxh(3)"), std::string::npos) << level << "\n" << text;
    Result a = assemble({"unit.asm"});
    EXPECT_EQ(a.status, 0) << level << "\n" << a.err << text;
  }
}

TEST_F(QrgenFloatConstants, ArithmeticOperandsAreLabelledConstants) {
  for (const char* level : {"-O0", "-O3"}) {
    write("unit.ir", kConstantOperands);
    Result r = run({level, "unit.ir", "unit.asm"});
    ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
    const std::string text = read("unit.asm");
    EXPECT_NE(text.find("fdatad\t5.00000000000000000000e-01"), std::string::npos) << level << "\n" << text;
    EXPECT_NE(text.find("fdatas\t3.0"), std::string::npos) << level << "\n" << text;
    EXPECT_EQ(text.find("fims("), std::string::npos) << level << "\n" << text;
    EXPECT_EQ(text.find("fimdl("), std::string::npos) << level << "\n" << text;
    Result a = assemble({"unit.asm"});
    EXPECT_EQ(a.status, 0) << level << "\n" << a.err << text;
  }
}

}  // namespace qrgen_test
