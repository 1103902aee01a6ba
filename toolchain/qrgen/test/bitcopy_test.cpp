// Bit-field copies of the optimising levels, selected from hand-built codes.
#include "alloc_fixture.h"

namespace qrgen_test {

using namespace qrgen;

// A bit flipped in place becomes one "chg"; a field stepped by a constant on
// its way to another field is masked, shifted, stepped and masked again.
TEST(QrgenBitFields, FlippedBitAndSteppedField) {
  const std::string decls = "\tI1,\"c\",3,1,1\n\tI2,\"x\",3,1,1\n";
  auto field = [](Code* c, int offset, int width) {
    c->bfOffset = static_cast<std::uint8_t>(offset);
    c->bfWidth = static_cast<std::uint8_t>(width);
    c->bfContainer = 8;
    c->bfUnsigned = 1;
  };
  {
    Selection s(FunctionUnit('c', {}, decls, ""), {"-O1"});
    Sym* c = s.autoVar(1);
    Sym* x = s.autoVar(2);
    s.reg(c, 4);
    s.reg(x, kRegA);
    field(s.code(kBfext, Selection::var(x), Selection::var(c)), 2, 1);
    s.code(42, Selection::var(x));
    field(s.code(kBfins, Selection::var(c), Selection::var(x)), 2, 1);
    EXPECT_EQ(s.select(), (L{"<begin>", "<entry>", "chg 0x5,B", "ret", "<end>"})) << s.messages();
  }
  {
    Selection s(FunctionUnit('c', {}, decls, ""), {"-O1"});
    Sym* c = s.autoVar(1);
    Sym* x = s.autoVar(2);
    s.reg(c, 4);
    s.reg(x, kRegA);
    field(s.code(kBfext, Selection::var(x), Selection::var(c)), 0, 3);
    s.code(43, Selection::var(x), Selection::num(1, 3));
    field(s.code(kBfins, Selection::var(c), Selection::var(x)), 5, 3);
    EXPECT_EQ(s.select(), (L{"<begin>", "<entry>", "ld A,B", "and A,0xe0", "srl 0x5,A", "add A,0x1", "and A,0x7",
                             "and B,0xf8", "or B,A", "ret", "<end>"}))
        << s.messages();
  }
}

}  // namespace qrgen_test
