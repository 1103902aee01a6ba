// Memory-form packs: address computations that only feed one load or store
// become the operand's addressing mode.
#include <algorithm>

#include "alloc_fixture.h"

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

}  // namespace

// A pointer plus a constant, a static's address plus a constant, a constant
// address and a pointer plus a signed index: each load reads through one
// operand and no address is computed apart.
TEST_F(QrgenPack, AddressesFoldIntoTheOperand) {
  const std::string statics =
      "\t70,s,\"S\",4,2\n\t,\"a\",6,0\n\t,\"b\",6,2\n\t71,p,70,1\n\t@_s,\"s\",70,4,0,3,2\n";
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
      {{18, 6}, "\tI1,\"q\",18,1,1\n\tI2,\"i\",6,1,1\n\tT1,18\n", "=,I1,P1\n=,I2,P2\n+,I1,I2,T1\n=,A,*T1\n",
       "(XBC+WA)", 2},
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

}  // namespace qrgen_test
