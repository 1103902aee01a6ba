// Selected functions as whole units against their assembler source, byte
// for byte (the inputs of qrtrans's tests).
#include <functional>

#include "alloc_fixture.h"

namespace qrgen_test {

namespace {

using namespace qrgen;

const std::string kCalled = "\t65,x,\"g\",c,6,-1\n\t@_g,\"g\",65,6,0,3,0\n";

}  // namespace

TEST(QrgenSelectGolden, Functions) {
  const struct {
    const char* golden;
    std::string unit;
    std::vector<std::string> options;
    std::function<void(Selection&)> allocate;
  } cases[] = {
      {"select_exit.asm",
       FunctionUnit('c', {}, "\tI1,\"a\",6,1,1\n", "=,I1,#5\nEND,f\nLAB,L2\nEND,f\n"),
       {},
       [](Selection& s) { s.mem(s.autoVar(1)); }},
      {"select_link.asm",
       FunctionUnit('a', {2, 6, 8, 6}, "", "=,P4,P2\n"),
       {"-gf"},
       [](Selection& s) { s.reg(s.param(1), 38); }},
      {"select_call.asm",
       FunctionUnit('c', {}, kCalled + "\tI1,\"c\",2,1,1\n\tI2,\"l\",8,1,1\n", ""),
       {},
       [](Selection& s) {
         Gen& g = s.gen();
         Sym* callee = SymbolSch(g, "_g");
         callee->usedInFunction = true;
         s.reg(s.autoVar(1), 4);
         s.reg(s.autoVar(2), kRegXBC);
         Code* a1 = s.code(kCarg, Selection::num(0x12345678, 3));
         a1->argSize = 4;
         Code* a2 = s.code(kCarg, Selection::var(s.autoVar(1)));
         a2->argSize = 2;
         a2->depth = 4;
         Code* call = s.code(kCcall, Selection::var(s.autoVar(2)), Selection::var(callee));
         call->bytes = 6;
         call->depth = 6;
         s.code(22, Selection::var(s.autoVar(2)), Selection::num(20));
         s.code(kBle, Selection::label(3), Selection::var(s.autoVar(2)), Selection::num(0, 3));
         s.code(kAddAssign, Selection::var(s.autoVar(2)), Selection::num(1, 3));
         s.code(kLab, Selection::label(3));
       }},
  };
  for (const auto& c : cases) {
    Selection s(c.unit, c.options);
    c.allocate(s);
    std::string text = s.unit();
    ASSERT_EQ(s.status(), 0) << c.golden << "\n" << s.messages();
    ExpectGolden(c.golden, text);
  }
}

}  // namespace qrgen_test
