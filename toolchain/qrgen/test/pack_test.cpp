// Memory-form packs: address computations that only feed one load or store
// become the operand's addressing mode.
#include <algorithm>

#include "alloc.h"
#include "alloc_fixture.h"
#include "flow_fixture.h"

namespace qrgen_test {

namespace {

class QrgenPack : public QrgenTest {
 protected:
  // f's instructions at -O0 (comments and directives left out), and the
  // dump of the codes before selection under -zim.
  L Instructions(const std::vector<int>& params, const std::string& decls, const std::string& body, int ret = 6) {
    Result r = run({"-O0"}, FunctionUnit('c', params, decls, body, ret));
    EXPECT_EQ(r.status, 0) << r.err;
    L out;
    bool in = false;
    for (std::string line : Body(r.out)) {
      if (line == "_f:") in = true;
      if (!in || line.empty() || line[0] != '\t') continue;
      line = line.substr(0, line.find(';'));
      while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
      out.push_back(line);
    }
    return out;
  }
  static bool Has(const L& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return Contains(l, part); });
  }
};

// A pointer plus a constant, a static's address plus a constant, a constant
// address and a pointer plus a signed index: each load reads through one
// operand and no address is computed apart.
TEST_F(QrgenPack, AddressesFoldIntoTheOperand) {
  const std::string statics = "\t70,s,\"S\",4,2\n\t,\"a\",6,0\n\t,\"b\",6,2\n\t71,p,70,1\n\t@_s,\"s\",70,4,0,3,2\n";
  const struct {
    std::vector<int> params;
    std::string decls, body;
    const char* operand;
    int ret;
  } cases[] = {
      // *(p + 3) with p an int pointer: the sum stays in the pointer's
      // register and the displacement goes into the load.
      {{22}, "\tT1,22\n", "+,P1,#LU6,T1\n=,A,*T1\n", "+0x6)", 6},
      // s.b
      {{}, statics + "\tT1,71\n\tT2,22\n", "ADDR,@_s,,T1\n+,T1,#LU2,T2\n=,A,*T2\n", "(_s + 0x2)", 6},
      // *(int *)0x1000
      {{}, "\tT1,22\n", "=,T1,#PU4096\n=,A,*T1\n", "(0x1000)", 6},
      // q[i] for a char pointer and an int index: base plus index register.
      {{18, 6},
       "\tI1,\"q\",18,1,1\n\tI2,\"i\",6,1,1\n\tT1,18\n",
       "=,I1,P1\n=,I2,P2\n+,I1,I2,T1\n=,A,*T1\n",
       "(XBC+WA)",
       2},
  };
  for (const auto& c : cases) {
    L out = Instructions(c.params, c.decls, c.body, c.ret);
    EXPECT_TRUE(Has(out, c.operand)) << c.body << "\n" << Joined(out);
    EXPECT_FALSE(Has(out, "\tadd\t")) << c.body << "\n" << Joined(out);
  }
}

// '*p = x; p += 2' with an int pointer stores through the post-increment
// form (the code list that selection reads, under -zim); a byte step on a
// word pointer, or a pointer changed between its copy and the store, keeps
// the plain forms.
TEST_F(QrgenPack, StoresThatStepThePointerPostIncrement) {
  auto codes = [&](const std::string& decls, const std::string& body) {
    Result r = run({"-O0", "-zim"}, FunctionUnit('c', {22, 6}, decls, body, 1));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.substr(r.out.rfind(";<intermediate-code output>"));
  };
  std::string out = codes("", "=,*P1,P2\n+=,P1,#LU2\n=,*P1,P2\n+=,P1,#LU2\n=,*P1,P2\n");
  EXPECT_EQ(Count(out, "|@(P1(SINT F*)++(2)) = P2(SINT)"), 2) << out;
  EXPECT_FALSE(Contains(out, "++ #")) << out;

  out = codes("", "=,*P1,P2\n+=,P1,#LU1\n=,*P1,P2\n");
  EXPECT_FALSE(Contains(out, "++(")) << out;
  EXPECT_TRUE(Contains(out, "|P1(SINT F*) ++ #LU1")) << out;

  // T1 = p; p += 2; *T1 = x: the store goes to the old p through T1.
  out = codes("\tT1,22\n", "=,T1,P1\n+=,P1,#LU2\n=,*T1,P2\n");
  EXPECT_TRUE(Contains(out, "|*T0(SINT F*) = T1(0)(Def)")) << out;
}

// The codes after normalisation and makePack of f(int a, int b) with these
// lines.
L Packed(const std::string& body) {
  FlowUnit u(body);
  EXPECT_EQ(u.status(), 0) << u.messages();
  int status = u.guard([&] {
    qrgen::NormaliseFunction(u.gen());
    qrgen::MakeBlock(u.gen(), false);
    qrgen::MakePack(u.gen());
  });
  EXPECT_EQ(status, 0) << u.messages();
  return u.codes();
}

// Statics: a far char array ca, a near one nc, a near int ns and a far fs;
// type 72 points to int.
const std::string kPackStatics =
    "\t70,a,2,1,10\n\t@_ca,\"ca\",70,4,0,3,2\n\t@_nc,\"nc\",70,4,0,2,2\n\t@_ns,\"ns\",6,4,0,2,2\n"
    "\t@_fs,\"fs\",6,4,0,3,2\n\t72,p,6,1\n";

// a[i + c]: the index's constant goes into the array's address (a near
// static's address only when it is not 0) and the element is read at the
// address plus i; an unsigned index, or an index whose value is redefined
// before the read, leaves the codes alone.
TEST(QrgenPackRules, AnIndexConstantGoesIntoTheArraysAddress) {
  const std::string sum = kPackStatics + "\tT1,18\n\tT2,18\n\tT3,6\n";
  const std::string read = "+,T2,T3,T1\n=,A,*T1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {sum + "+,P1,#1,T3\nADDR,@_ca,,T2\n" + read,
       {"T2(SCHAR F*)(Def) ADDR @_ca(70)[+1]", "A CONV @(T2(SCHAR F*)(Def)+P1(SINT))"}},
      {sum + "-,P1,#2,T3\nADDR,@_ca,,T2\n" + read,
       {"T2(SCHAR F*)(Def) ADDR @_ca(70)[-2]", "A CONV @(T2(SCHAR F*)(Def)+P1(SINT))"}},
      {sum + "+,P1,#0,T3\nADDR,@_nc,,T2\n" + read,
       {"T2(SCHAR F*)(Def) ADDR @_nc(70)", "A CONV @(T2(SCHAR F*)(Def)+P1(SINT))"}},
      {sum + "+,P1,#3,T3\nADDR,@_nc,,T2\n" + read,
       {"T2(SCHAR F*)(Def) ADDR @_nc(70)[+3]", "A CONV @(T2(SCHAR F*)(Def)+P1(SINT))"}},
      // A local array: its frame address takes the constant.
      {sum + "\tI2,\"la\",70,1,1\n+,P1,#1,T3\nADDR,I2,,T2\n" + read,
       {"T2(SCHAR F*)(Def) ADDR I2(70)[+1]", "A CONV @(T2(SCHAR F*)(Def)+P1(SINT))"}},
      {kPackStatics + "\tI1,\"u\",7,1,1\n\tT1,18\n\tT2,18\n\tT3,7\n+,I1,#1,T3\nADDR,@_ca,,T2\n" + read,
       {"T3(UINT)(Def) ADD I1(UINT),# 1", "T2(SCHAR F*)(Def) ADDR @_ca(70)",
        "T1(SCHAR F*)(Def) ADD T2(SCHAR F*)(Def),T3(UINT)(Def)", "A CONV *T1(SCHAR F*)(Def)"}},
      {sum + "+,P1,#3,T3\n=,P1,#0\nADDR,@_ca,,T2\n" + read,
       {"T3(SINT) + P1(SINT),# 3", "P1(SINT) = # 0", "T2(SCHAR F*)(Def) ADDR @_ca(70)",
        "A CONV @(T2(SCHAR F*)(Def)+T3(SINT))"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// s[i].b with a signed index: the member's offset goes into the array's
// address and the member is read at that address plus the index; with an
// unsigned index the address stays a sum.
TEST(QrgenPackRules, AnIndexedMembersOffsetGoesIntoTheArraysAddress) {
  const std::string codes = "ADDR,@_ca,,T4\n+,T4,I1,T3\n+,T3,#LU1,T2\n=,A,*T2\n";
  const std::string temps = "\tT1,18\n\tT2,18\n\tT3,18\n\tT4,18\n";
  EXPECT_EQ(Packed(kPackStatics + "\tI1,\"i\",6,1,1\n" + temps + "=,I1,P1\n" + codes),
            (L{"I1(SINT) = P1(SINT)", "T4(SCHAR F*)(Def) ADDR @_ca(70)[+1]", "A CONV @(T4(SCHAR F*)(Def)+I1(SINT))"}));
  L unsignedIndex = Packed(kPackStatics + "\tI1,\"u\",7,1,1\n" + temps + "=,I1,P1\n" + codes);
  EXPECT_EQ(unsignedIndex.at(1), "T4(SCHAR F*)(Def) ADDR @_ca(70)") << Joined(unsignedIndex);
  EXPECT_EQ(unsignedIndex.back(), "A CONV @(T3(SCHAR F*)(Def)+1)") << Joined(unsignedIndex);
}

// 'T = q; q += 4; s += *T' with q a long pointer reads through the
// post-increment form of q; an int pointer (a step of 2 against a long
// copy) is left alone; a code between that reads q keeps the address in T
// ('T = ADDR (q+)'); 'T = q; T += 4; A = *T' reads at q plus 4.
TEST(QrgenPackRules, ACopiedPointerThatStepsReadsThroughPostIncrement) {
  const std::string longs = "\tI1,\"q\",24,1,1\n\tI2,\"s\",8,1,1\n\tT1,24\n=,I1,P1\n=,T1,I1\n+=,I1,#LU4\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {longs + "+=,I2,*T1\n=,A,I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I2(SLONG) += @(I1(SLONG F*)++(4))", "A CONV I2(SLONG)"}},
      {"\tI1,\"q\",22,1,1\n\tI2,\"s\",6,1,1\n\tT1,22\n=,I1,P1\n=,T1,I1\n+=,I1,#LU2\n+=,I2,*T1\n=,A,I2\n",
       {"I1(SINT F*) CONV P1(SINT)", "T1(SINT F*) = I1(SINT F*)", "I1(SINT F*) += #LU2", "I2(SINT) += *T1(SINT F*)",
        "A = I2(SINT)"}},
      {longs + "=,I2,I1\n+=,I2,*T1\n=,A,I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "T1(SLONG F*) ADDR @(I1(SLONG F*)++(4))", "I2(SLONG) CONV I1(SLONG F*)",
        "I2(SLONG) += *T1(SLONG F*)", "A CONV I2(SLONG)"}},
      {"\tI1,\"q\",24,1,1\n\tT1,24\n=,I1,P1\n=,T1,I1\n+=,T1,#LU4\n=,A,*T1\n",
       {"I1(SLONG F*) CONV P1(SINT)", "A CONV @(I1(SLONG F*)+4)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// A near static's address is an operand of its own: copied, and compared
// with the operands exchanged; a far static's address stays a code, and so
// does an address subtracted from (it would be a word there).
TEST(QrgenPackRules, ANearStaticsAddressIsAnOperand) {
  const std::string compare = "\tT1,72\n\tT2,16\n\tI1,\"p\",72,1,1\n=,I1,P1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {kPackStatics + "\tT1,72\nADDR,@_ns,,T1\n=,A,T1\n", {"A CONV &@_ns(SINT)"}},
      {kPackStatics + compare + "ADDR,@_ns,,T1\n<,T1,I1,T2\n=,A,T2\n",
       {"I1(72) CONV P1(SINT)", "T2(16)(Def) > I1(72),&@_ns(SINT)", "A = T2(16)(Def)"}},
      {kPackStatics + compare + "ADDR,@_ns,,T1\n==,I1,T1,T2\n=,A,T2\n",
       {"I1(72) CONV P1(SINT)", "T2(16)(Def) == I1(72),&@_ns(SINT)", "A = T2(16)(Def)"}},
      {kPackStatics + compare + "ADDR,@_fs,,T1\n<,T1,I1,T2\n=,A,T2\n",
       {"I1(72) CONV P1(SINT)", "T1(72)(Def) ADDR @_fs(SINT)", "T2(16)(Def) < T1(72)(Def),I1(72)", "A = T2(16)(Def)"}},
      {kPackStatics + "\tT1,72\n\tT2,8\n\tI1,\"p\",72,1,1\n=,I1,P1\nADDR,@_ns,,T1\n-,T1,I1,T2\n=,A,T2\n",
       {"I1(72) CONV P1(SINT)", "T1(72)(Def) ADDR @_ns(SINT)", "T2(SLONG)(Def) - T1(72)(Def),I1(72)",
        "A CONV T2(SLONG)(Def)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// A pointer sum into a long register pointer becomes one address: a
// constant (added or subtracted) is the displacement, a signed index the
// index register.  A sum of longs that are no pointers, a pointer minus a
// variable and a word result keep their codes.
TEST(QrgenPackRules, APointerSumIntoALongRegisterIsOneAddress) {
  const std::string vars = "\tI1,\"q\",24,1,1\n\tI2,\"r\",24,1,1\n\tI3,\"i\",6,1,1\n\tI4,\"l\",8,1,1\n=,I1,P1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {vars + "+,I1,#8,I2\n=,A,*I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I2(SLONG F*) ADDR @(I1(SLONG F*)+8)", "A CONV *I2(SLONG F*)"}},
      {vars + "-,I1,#4,I2\n=,A,*I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I2(SLONG F*) ADDR @(I1(SLONG F*)-4)", "A CONV *I2(SLONG F*)"}},
      {vars + "=,I3,P2\n+,I1,I3,I2\n=,A,*I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I3(SINT) = P2(SINT)", "I2(SLONG F*) ADDR @(I1(SLONG F*)+I3(SINT))",
        "A CONV *I2(SLONG F*)"}},
      {vars + "+,I4,#8,I4\n=,A,I4\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I4(SLONG) ADD I4(SLONG),# 8", "A CONV I4(SLONG)"}},
      {vars + "=,I4,P2\n-,I1,I4,I2\n=,A,*I2\n",
       {"I1(SLONG F*) CONV P1(SINT)", "I4(SLONG) CONV P2(SINT)", "I2(SLONG F*) - I1(SLONG F*),I4(SLONG)",
        "A CONV *I2(SLONG F*)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// A far array indexed by an unsigned long (no index register): the array's
// address becomes an operand of the sum, on either side, and its code
// goes; a near array's address is folded as an operand before.
TEST(QrgenPackRules, AFarStaticsAddressJoinsASumWithoutIndex) {
  const std::string vars = kPackStatics + "\tI1,\"u\",7,1,1\n\tT1,18\n\tT2,18\n\tT3,9\n=,T3,I1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {vars + "ADDR,@_ca,,T2\n+,T2,T3,T1\n=,A,*T1\n",
       {"T3(ULONG)(Def) CONV I1(UINT)", "T1(SCHAR F*)(Def) + &@_ca(70),T3(ULONG)(Def)", "A CONV *T1(SCHAR F*)(Def)"}},
      {vars + "ADDR,@_ca,,T2\n+,T3,T2,T1\n=,A,*T1\n",
       {"T3(ULONG)(Def) CONV I1(UINT)", "T1(SCHAR F*)(Def) + &@_ca(70),T3(ULONG)(Def)", "A CONV *T1(SCHAR F*)(Def)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// 'p = x; *p = y; x += e' with nothing else naming p stores through the
// post-increment form of x, the copy gone (through a temporary copy of p
// too); p read later, a step other than the stored size, or a char
// pointer x stepped by 1 under an int store keep the codes.
TEST(QrgenPackRules, AStoreThroughACopyStepsTheCopiedPointer) {
  const std::string vars = "\tI1,\"p\",22,1,1\n\tI2,\"x\",22,1,1\n\tI3,\"c\",18,1,1\n\tT1,22\n=,I2,P1\n=,I3,P1\n";
  const struct {
    std::string body;
    L codes;
  } cases[] = {
      {vars + "=,I1,I2\n=,*I1,P2\n+=,I2,#LU2\n=,A,*I2\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "@(I2(SINT F*)++(2)) = P2(SINT)",
        "A = *I2(SINT F*)"}},
      {vars + "=,I1,I2\n=,T1,I1\n=,*T1,P2\n+=,I2,#LU2\n=,A,*I2\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "@(I2(SINT F*)++(2)) = P2(SINT)",
        "A = *I2(SINT F*)"}},
      {vars + "=,I1,I3\n=,*I1,P2\n+=,I3,#LU2\n=,A,*I3\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "@(I3(SCHAR F*)++(2)) = P2(SINT)",
        "A CONV *I3(SCHAR F*)"}},
      {vars + "=,I1,I2\n=,*I1,P2\n+=,I2,#LU2\n=,A,*I1\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "I1(SINT F*) = I2(SINT F*)",
        "*I1(SINT F*) = P2(SINT)", "I2(SINT F*) += #LU2", "A = *I1(SINT F*)"}},
      {vars + "=,I1,I2\n=,*I1,P2\n+=,I2,#LU4\n=,A,*I2\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "I1(SINT F*) = I2(SINT F*)",
        "*I1(SINT F*) = P2(SINT)", "I2(SINT F*) += #LU4", "A = *I2(SINT F*)"}},
      {vars + "=,I1,I3\n=,*I1,P2\n+=,I3,#LU1\n=,A,*I3\n",
       {"I2(SINT F*) CONV P1(SINT)", "I3(SCHAR F*) CONV P1(SINT)", "I1(SINT F*) = I3(SCHAR F*)",
        "*I1(SINT F*) = P2(SINT)", "I3(SCHAR F*) += #LU1", "A CONV *I3(SCHAR F*)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.body), c.codes) << c.body;
}

// A far position-independent static's address plus a constant, kept in a
// pointer or read through, is computed from the base register: no
// absolute address of it reaches an operand.
TEST_F(QrgenPack, AFarPositionIndependentStaticIsNoBase) {
  const std::string text = kHead +
                           "\tS1,\"k\",6,5,0,14,1\n\t,s3\n\t@_g,\"g\",6,4,0,3,1\n\t,s0\nLINE,3,1\n{,1\nBEGIN,f\n"
                           "\t64,x,\"f\",c,1,0\n\t@_f,\"f\",64,4,1,3,0\n\tI1,\"y\",22,1,1\n\tT1,22\n\tT2,22\n\tT3,22\n"
                           "\tT4,22\nADDR,S1,,T1\n+,T1,#2,T2\n=,I1,T2\n=,@_g,*I1\nADDR,S1,,T3\n+,T3,#4,T4\n=,@_g,*T4\n"
                           "END,f\nLINE,5,1\n},1\n";
  Result r = run({}, text);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Count(r.out, "\tadd\tXWA,XIY\r\n"), 2) << r.out;
  EXPECT_FALSE(Contains(r.out, "S1 + 0x")) << r.out;
}

}  // namespace
}  // namespace qrgen_test
