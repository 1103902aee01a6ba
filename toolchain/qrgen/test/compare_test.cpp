// Compares of a value converted by the code just before.
#include "alloc_fixture.h"

namespace qrgen_test {

using namespace qrgen;

// 'c = CONV l; if (c < 5)' compares the low byte of l's register, and the
// conversion, now a move onto itself, disappears.  When the converted
// value is named again, or the source lives in memory, the conversion
// stays and the compare reads its result.
TEST(QrgenCompare, ConvertedValueIsComparedInItsSourceRegister) {
  const struct {
    bool sourceInMemory;
    bool usedAgain;
    L want;
  } cases[] = {
      {false, false, {"<begin>", "<entry>", "cp C,0x5", "j lt,L7", "L7: ;1", "ret", "<end>"}},
      {false, true, {"<begin>", "<entry>", "ld A,C", "cp A,0x5", "j lt,L7", "ld E,A", "L7: ;1", "ret", "<end>"}},
      {true,
       false,
       {"<begin>", "dec 0x4,XSP", "<entry>", "ld A,(XSP)", "cp A,0x5", "j lt,L7", "L7: ;1", "inc 0x4,XSP", "ret",
        "<end>"}},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, "\tI1,\"c\",2,1,1\n\tI2,\"l\",8,1,1\n\tI3,\"d\",2,1,1\n", ""));
    Sym* ch = s.autoVar(1);
    Sym* l = s.autoVar(2);
    s.reg(ch, kRegA);
    if (c.sourceInMemory)
      s.mem(l);
    else
      s.reg(l, kRegXBC);
    s.reg(s.autoVar(3), 9);
    Code* conv = s.code(kConv, Selection::var(ch), Selection::var(l));
    ch->def = conv;
    s.code(kBlt, Selection::label(7), Selection::var(ch), Selection::num(5));
    if (c.usedAgain) s.code(kAssign, Selection::var(s.autoVar(3)), Selection::var(ch));
    s.code(kLab, Selection::label(7));
    L out = s.select();
    EXPECT_EQ(s.status(), 0) << s.messages();
    EXPECT_EQ(out, c.want);
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// 'p[0] &= v; if (m.f)': the flags of the update through p stand for
// another place than the field of m (both memory forms), so the compare
// stays; a test of the same form that the update wrote takes its flags.
TEST(QrgenCompare, AFlagsTestOfAnotherMemoryFormKeepsItsCompare) {
  const std::string decls = "\tI1,\"p\",18,1,1\n\tI2,\"v\",6,1,1\n\tI3,\"m\",6,1,1\n";
  for (bool samePlace : {false, true}) {
    Selection s(FunctionUnit('c', {}, decls, ""));
    s.reg(s.autoVar(1), kRegXIX);
    s.reg(s.autoVar(2), kRegWA);
    s.mem(s.autoVar(3));
    Pack through, field;
    through.type = 2;
    through.baseKind = kLeafAuto;
    through.base = s.autoVar(1);
    field.type = 2;
    field.baseKind = kLeafAuto | kAddressOf;
    field.base = s.autoVar(3);
    Leaf updated, tested;
    updated.kind = tested.kind = kLeafBaseDisp;
    updated.pack = &through;
    tested.pack = samePlace ? &through : &field;
    s.code(23, updated, Selection::var(s.autoVar(2)));
    s.code(kBne, Selection::label(7), tested, Selection::num(0));
    s.code(kLab, Selection::label(7));
    L out = s.select();
    EXPECT_EQ(s.status(), 0) << s.messages();
    bool compared = std::any_of(out.begin(), out.end(), [](const std::string& l) { return l.rfind("cp", 0) == 0; });
    EXPECT_EQ(compared, !samePlace) << Joined(out);
  }
}

}  // namespace qrgen_test
