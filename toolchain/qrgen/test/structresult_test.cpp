// A small structure returned in XHL is stored after the call that returns
// it, never before.
#include "fixture.h"

namespace qrgen_test {

namespace {

// struct point p = make(3, -4); return p.x;
const char* const kStructResult = R"(FILE,C:\src\sret.c
LINE,1
	64,s,"point",4,2
	,"x",6,0
	,"y",6,2
	65,p,64,1
	66,x,"",c,64,-1
	@_make,"make",66,6,0,3,0
LINE,4,1
{,1
BEGIN,first
	67,x,"first",c,6,0
	@_first,"first",67,4,1,3,0
	I1,"p",64,1,1
	40000,p,66,1
	T1,64
	T2,64
CARG,#-4
CARG,#3
CCALL,@_make,#4,T2
=,I1,T2,T1
	T3,6
	T4,22
	T5,65
ADDR,I1,,T5
+,T5,#LU0,T4
=,A,*T4,T3
END,first
LINE,7,1
END,first
},1
)";

}  // namespace

class QrgenStructResult : public QrgenTest {};

TEST_F(QrgenStructResult, StoredAfterTheCall) {
  for (const char* level : {"-O0", "-O3"}) {
    write("unit.ir", kStructResult);
    Result r = run({level, "unit.ir", "unit.asm"});
    ASSERT_EQ(r.status, 0) << level << "\n" << r.err;
    const std::string text = read("unit.asm");
    const std::size_t call = text.find("cal\t_make");
    const std::size_t store = text.find(",XHL");
    ASSERT_NE(call, std::string::npos) << level << "\n" << text;
    ASSERT_NE(store, std::string::npos) << level << "\n" << text;
    EXPECT_LT(call, store) << level << "\n" << text;
  }
}

}  // namespace qrgen_test
