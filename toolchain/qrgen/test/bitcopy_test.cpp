// Bit-field copies of the optimising levels, selected from hand-built codes.
#include "alloc.h"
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

// Two extracted bits combined by "&=", "|=" or "^=" and inserted as one bit
// go through the carry flag: the other bit loaded, the inserted one
// combined with it, the result stored; when the inserted value starts as
// the destination's own bit, that bit is loaded in place.
TEST(QrgenBitFields, TwoExtractedBitsCombineThroughTheCarry) {
  const std::string decls = "\tI1,\"b\",3,1,1\n\tI2,\"d\",3,1,1\n\tI3,\"x\",3,1,1\n\tI4,\"y\",3,1,1\n";
  auto field = [](Code* c, int offset) {
    c->bfOffset = static_cast<std::uint8_t>(offset);
    c->bfWidth = 1;
    c->bfContainer = 8;
    c->bfUnsigned = 1;
  };
  const struct {
    int op;
    bool own;  // x is the destination's own bit (d, offset 2), else b's bit 0
    L out;
  } cases[] = {
      {23, false, {"<begin>", "<entry>", "ldcf 0x6,B", "andcf 0x7,B", "stcf 0x5,D", "ret", "<end>"}},
      {24, false, {"<begin>", "<entry>", "ldcf 0x6,B", "orcf 0x7,B", "stcf 0x5,D", "ret", "<end>"}},
      {25, true, {"<begin>", "<entry>", "ldcf 0x5,D", "xorcf 0x6,B", "stcf 0x5,D", "ret", "<end>"}},
  };
  for (const auto& c : cases) {
    Selection s(FunctionUnit('c', {}, decls, ""), {"-O1"});
    Sym* b = s.autoVar(1);
    Sym* d = s.autoVar(2);
    Sym* x = s.autoVar(3);
    Sym* y = s.autoVar(4);
    s.reg(b, 4);
    s.reg(d, 8);
    s.reg(x, kRegA);
    s.reg(y, 0);
    // y = b's bit 1; x = the other bit; x op= y; d's bit 2 = x.
    field(s.code(kBfext, Selection::var(y), Selection::var(b)), 1);
    field(s.code(kBfext, Selection::var(x), Selection::var(c.own ? d : b)), c.own ? 2 : 0);
    s.code(c.op, Selection::var(x), Selection::var(y));
    field(s.code(kBfins, Selection::var(d), Selection::var(x)), 2);
    EXPECT_EQ(s.select(), c.out) << c.op << "\n" << s.messages();
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// Before allocation a copy standing between two one-bit extractions moves
// in front of the first, so that the extractions stand together; a copy
// that reads the first extraction's result stays.
TEST(QrgenBitFields, ACopyBetweenTwoExtractionsMovesInFront) {
  const std::string decls = "\tI1,\"b\",3,1,1\n\tI2,\"x\",3,1,1\n\tI3,\"y\",3,1,1\n\tI4,\"z\",3,1,1\n";
  for (bool readsFirst : {false, true}) {
    Selection s(FunctionUnit('c', {}, decls, ""), {"-O1"});
    Sym* b = s.autoVar(1);
    Sym* x = s.autoVar(2);
    Sym* y = s.autoVar(3);
    Sym* z = s.autoVar(4);
    Code* first = s.code(kBfext, Selection::var(x), Selection::var(b));
    Code* copy = s.code(kAssign, Selection::var(z), Selection::var(readsFirst ? x : y));
    Code* second = s.code(kBfext, Selection::var(y), Selection::var(b));
    for (Code* e : {first, second}) {
      e->bfWidth = 1;
      e->bfContainer = 8;
      e->bfUnsigned = 1;
    }
    qrgen::CopyUtempPass(s.gen(), 0);
    if (readsFirst) {
      EXPECT_EQ(first->next, copy);
      EXPECT_EQ(copy->next, second);
    } else {
      EXPECT_EQ(copy->next, first);
      EXPECT_EQ(first->next, second);
    }
  }
}

}  // namespace qrgen_test

namespace qrgen_test {

// A field inserted from an auto that a later code reads again is inserted
// from a copy (the insertion masks and shifts its value in place); the
// auto's last use inserts it straight.
TEST(QrgenBitFields, AnInsertedAutoReadLaterIsInsertedFromACopy) {
  const std::string decls = "\tI1,\"v\",6,1,1\n\tI2,\"w\",6,1,1\n\tI3,\"s\",6,1,1\n";
  for (bool readLater : {true, false}) {
    Selection s(FunctionUnit('c', {}, decls, ""), {"-O1"});
    Sym* v = s.autoVar(1);
    Sym* w = s.autoVar(2);
    Sym* target = s.autoVar(3);
    Code* insert = s.code(kBfins, Selection::var(target), Selection::var(v));
    insert->bfWidth = 3;
    insert->bfContainer = 16;
    insert->bfUnsigned = 1;
    s.code(kAssign, Selection::var(w), Selection::var(readLater ? v : w));
    qrgen::CopyUtempPass(s.gen(), 0);
    if (readLater) {
      EXPECT_NE(insert->a1.sym, v);
      EXPECT_EQ(insert->a1.sym->kind, qrgen::SymKind::kTemp);
      ASSERT_NE(insert->prev, nullptr);
      EXPECT_EQ(insert->prev->a1.sym, v);
      EXPECT_EQ(insert->prev->re.sym, insert->a1.sym);
    } else {
      EXPECT_EQ(insert->a1.sym, v);
    }
  }
}

}  // namespace qrgen_test
