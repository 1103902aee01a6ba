// Char arithmetic computed in 8 bits where the low byte of the wide result
// depends only on the operands' low bytes.
#include "fixture.h"

namespace qrgen_test {

namespace {

// The front end's text for
//   char a, b, c;
//   unsigned char ua;
//   int i;
//   void add(void) { c = a + b; }
//   void addk(void) { c = a + 3; }
//   void mix(void) { c = a ^ ua; }
//   void quo(void) { c = a / b; }
//   void shr(void) { c = ua >> 1; }
//   void both(void) { c = i = a + b; }
const char kCharText[] = R"(FILE,C:\src\prog.c
LINE,1
	@_a,"a",2,4,0,3,2
	@_b,"b",2,4,0,3,2
	@_c,"c",2,4,0,3,2
	@_ua,"ua",3,4,0,3,2
	@_i,"i",6,4,0,3,2
LINE,4,16
{,1
BEGIN,add
	64,x,"add",c,1,0
	@_add,"add",64,4,1,3,0
	T1,2
	T2,6
	T3,6
	T4,6
=,T4,@_b,T4
=,T3,@_a,T3
+,T3,T4,T2
=,@_c,T2,T1
LINE,4,29
END,add
},1
LINE,5,17
{,1
BEGIN,addk
	64,x,"addk",c,1,0
	@_addk,"addk",64,4,1,3,0
	T1,2
	T2,6
	T3,6
=,T3,@_a,T3
+,T3,#3,T2
=,@_c,T2,T1
LINE,5,30
END,addk
},1
LINE,6,16
{,1
BEGIN,mix
	64,x,"mix",c,1,0
	@_mix,"mix",64,4,1,3,0
	T1,2
	T2,6
	T3,6
	T4,6
=,T4,@_ua,T4
=,T3,@_a,T3
^,T3,T4,T2
=,@_c,T2,T1
LINE,6,30
END,mix
},1
LINE,7,16
{,1
BEGIN,quo
	64,x,"quo",c,1,0
	@_quo,"quo",64,4,1,3,0
	T1,2
	T2,6
	T3,6
	T4,6
=,T4,@_b,T4
=,T3,@_a,T3
/,T3,T4,T2
=,@_c,T2,T1
LINE,7,29
END,quo
},1
LINE,8,16
{,1
BEGIN,shr
	64,x,"shr",c,1,0
	@_shr,"shr",64,4,1,3,0
	T1,2
	T2,6
	T3,6
=,T3,@_ua,T3
>>,T3,#1,T2
=,@_c,T2,T1
LINE,8,31
END,shr
},1
LINE,9,17
{,1
BEGIN,both
	64,x,"both",c,1,0
	@_both,"both",64,4,1,3,0
	T1,2
	T2,6
	T3,6
	T4,6
	T5,6
=,T5,@_b,T5
=,T4,@_a,T4
+,T4,T5,T3
=,@_i,T3,T2
=,@_c,T2,T1
LINE,9,34
END,both
},1
)";

// The instructions of one function, from its label to its "ret".
L FunctionLines(const std::string& out, const std::string& name) {
  L lines = Lines(out), body;
  bool in = false;
  for (const std::string& l : lines) {
    if (l == "_" + name + ":") in = true;
    if (!in || l.rfind(";", 0) == 0) continue;
    body.push_back(l);
    if (l == "\tret") break;
  }
  return body;
}

}  // namespace

class QrgenNarrowArithmetic : public QrgenTest {};

TEST_F(QrgenNarrowArithmetic, CharSumsAndLogicStayInBytes) {
  for (const char* level : {"-O0", "-O1"}) {
    Result r = run({level, "-zim"}, kCharText);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FunctionLines(r.out, "add"), (L{"_add:", "\tld\tA,(_a)", "\tadd\tA,(_b)", "\tld\t(_c),A", "\tret"}))
        << level;
    EXPECT_EQ(FunctionLines(r.out, "addk"), (L{"_addk:", "\tld\tA,(_a)", "\tinc\t0x3,A", "\tld\t(_c),A", "\tret"}))
        << level;
    EXPECT_EQ(FunctionLines(r.out, "mix"), (L{"_mix:", "\tld\tA,(_a)", "\txor\tA,(_ua)", "\tld\t(_c),A", "\tret"}))
        << level;
    EXPECT_EQ(Count(r.out, ";Peep-AsIf "), 3) << level;
    EXPECT_TRUE(Contains(r.out, ";Peep-AsIf ;   :   |@_c(SCHAR) + @_a(SCHAR),#C3")) << r.out;
    // A quotient and a right shift need the high byte; a sum that is also
    // stored whole is needed wide.
    for (const char* wide : {"quo", "shr", "both"}) {
      L body = FunctionLines(r.out, wide);
      EXPECT_TRUE(std::find_if(body.begin(), body.end(),
                               [](const std::string& l) {
                                 return l.rfind("\texts\t", 0) == 0 || l.rfind("\textz\t", 0) == 0;
                               }) != body.end())
          << wide << " " << level;
    }
  }
}

}  // namespace qrgen_test
