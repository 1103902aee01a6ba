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

}  // namespace qrgen_test
