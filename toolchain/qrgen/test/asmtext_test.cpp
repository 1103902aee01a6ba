// The text of hand-made instruction records.
#include <cstddef>
#include <cstdint>

#include "fixture.h"

namespace qrgen_test {

namespace {

// Size codes are 1 for a byte, 2 for a word and 3 for a long. They also set the width of an
// immediate beside the register: -1 prints as 0xff next to A.
qrgen::AsmOperand Reg(int code, int size) {
  qrgen::AsmOperand o{};
  o.kind = qrgen::kOpndReg;
  o.value = code;
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

// Leaves the size 0, so the width has to come from the other operand.
qrgen::AsmOperand Imm(long value) {
  qrgen::AsmOperand o{};
  o.kind = qrgen::kOpndImm;
  o.value = static_cast<std::int32_t>(value);
  return o;
}

// Prints as an address relative to XIZ with the sign written out: -4 gives (XIZ-0x4).
qrgen::AsmOperand Frame(long offset, int size) {
  qrgen::AsmOperand o{};
  o.kind = 0x0088;
  o.value = static_cast<std::int32_t>(offset);
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

// The number becomes the whole code word, with no bits above the mnemonic unless the caller sets
// them afterwards. The condition is part of the number: 66 is ret and 67 is ret z.
qrgen::AsmCode Instr(int mnemonic, qrgen::AsmOperand a = {}, qrgen::AsmOperand b = {}) {
  qrgen::AsmCode c{};
  c.code = static_cast<std::uint16_t>(mnemonic);
  c.op1 = a;
  c.op2 = b;
  return c;
}

constexpr int kA = 1, kWA = 32, kXWA = 48, kXHL = 51;

}  // namespace

TEST(QrgenInstrText, OperandsSuffixesAndComments) {
  // A size suffix appears where no register shows the width, as in ldw or incb. Masks are
  // commented in binary at the operand's width, 8 digits for A and 16 for WA. Negative values show
  // both readings, 255 / -1 for a byte.
  const struct {
    qrgen::AsmCode code;
    std::string text, comment;
  } cases[] = {
      {Instr(0, Reg(kA, 1), Imm(0x41)), "\tld\tA,0x41", "65"},
      {Instr(32, Reg(kA, 1), Imm(0x41)), "\tcp\tA,0x41", "'A' 65"},
      {Instr(32, Reg(kA, 1), Imm(5)), "\tcp\tA,0x5", ""},
      {Instr(20, Reg(kA, 1), Imm(0x0F)), "\tand\tA,0xf", "00001111b"},
      {Instr(21, Reg(kWA, 2), Imm(0x100)), "\tor\tWA,0x100", "0000000100000000b"},
      {Instr(0, Reg(kA, 1), Imm(5)), "\tld\tA,0x5", ""},
      {Instr(0, Reg(kA, 1), Imm(-1)), "\tld\tA,0xff", "255 / -1"},
      {Instr(0, Reg(kXWA, 3), Imm(-2)), "\tld\tXWA,0xfffffffe", "4294967294 / -2"},
      {Instr(0, Frame(-4, 2), Imm(300)), "\tldw\t(XIZ-0x4),0x12c", "300"},
      {Instr(0, Reg(kWA, 2), Frame(6, 2)), "\tld\tWA,(XIZ+0x6)", ""},
      {Instr(34, Imm(1), Frame(2, 1)), "\tincb\t0x1,(XIZ+0x2)", ""},
      {Instr(16, Imm(1), Frame(2, 2)), "\tslaw\t(XIZ+0x2)", ""},
      {Instr(13, Reg(kXWA, 3), Imm(10)), "\tmul\tXWA,0xa", "10"},
      {Instr(37, Reg(kXHL, 3)), "\tpush\tXHL", ""},
      {Instr(66), "\tret", ""},
      {Instr(67), "\tret\tz", ""},
  };
  for (const auto& c : cases) {
    Direct d;
    std::string line = c.text;
    // Comments start at a fixed column, a tab counting as one character: "\tld\tA,0x41" has 10, so
    // 20 spaces follow. A commented text may not exceed 30 characters, as the subtraction is
    // unsigned.
    if (!c.comment.empty()) line += std::string(30 - c.text.size(), ' ') + "\t;\t" + c.comment;
    EXPECT_EQ(qrgen::InstrText(d.gen(), c.code), line);
  }
}

TEST(QrgenInstrText, LabelsJumpsAndMarks) {
  Direct d;
  qrgen::AsmCode label = Instr(qrgen::kMnLabel);
  label.label = 12;
  EXPECT_EQ(qrgen::InstrText(d.gen(), label), "") << "an unreferenced label writes nothing";
  label.refs = 2;
  EXPECT_EQ(qrgen::InstrText(d.gen(), label), "L12:  ;2 ");
  qrgen::AsmOperand target{};
  target.kind = qrgen::kOpndLabel;
  target.value = 12;
  EXPECT_EQ(qrgen::InstrText(d.gen(), Instr(89, target)), "\tj\tL12");
  EXPECT_EQ(qrgen::InstrText(d.gen(), Instr(95, target)), "\tj\tz,L12");
  // The code model is changed only after the plain jumps are checked, since it turns the same
  // record into jpic.
  d.gen().opt.codeModel = 12;
  EXPECT_EQ(qrgen::InstrText(d.gen(), Instr(89, target)), "\tjpic\tL12");
  qrgen::AsmOperand text{};
  text.kind = qrgen::kOpndText;
  text.name = "\tnop";
  EXPECT_EQ(qrgen::InstrText(d.gen(), Instr(qrgen::kMnText, text)), "\tnop");
  EXPECT_EQ(d.messages(), "");
}

TEST(QrgenInstrText, BadRegisterAndMnemonicStop) {
  Direct d;
  EXPECT_THROW(qrgen::InstrText(d.gen(), Instr(0, Reg(99, 1), Imm(1))), qrgen::RunStop);
  EXPECT_EQ(d.messages(), "Reg = 99\nqrgen-Compiler Error-754: Makecode error (oprandOut(register number))\n");
  // A second Direct keeps the messages apart, because the first still holds its own error text.
  Direct e;
  EXPECT_THROW(qrgen::InstrText(e.gen(), Instr(120)), qrgen::RunStop);
  EXPECT_TRUE(Contains(e.messages(), "qrgen-Compiler Error-754: Makecode error (asmCodeSwitch)\n"));
}

TEST(QrgenArenas, ChunksLimitsAndResets) {
  Direct d;
  qrgen::Arenas& a = d.gen().arenas;
  // The request does not fit in what is left of the first chunk, so a second one is opened; the
  // reset gives it back.
  EXPECT_NE(a.alloc(2, 65532), nullptr);
  EXPECT_EQ(a.chunks(2), 2u) << "65532 bytes fill a fresh chunk";
  a.reset(2);
  EXPECT_EQ(a.chunks(2), 1u);
  auto* p = static_cast<unsigned char*>(a.alloc(2, 10));
  EXPECT_EQ(p[0] | p[9], 0) << "memory is handed out zero-filled";
  // Dirties the first byte so that the allocation after the reset shows whether reused memory is
  // cleared again.
  p[0] = 7;
  a.reset(2);
  EXPECT_EQ(static_cast<unsigned char*>(a.alloc(2, 10))[0], 0);
  a.reset(5);
  EXPECT_EQ(a.chunks(5), 1u);
  // Every object is placed for its type, whatever the sizes before it.
  for (std::size_t size : {1u, 4u, 6u, 8u, 12u, 65532u, 3u}) {
    const auto at = reinterpret_cast<std::uintptr_t>(a.alloc(4, size));
    EXPECT_EQ(at % alignof(std::max_align_t), 0u) << size;
  }
  // One byte above the 65532 that fits. The same failure is reported as error 142 with the
  // function's name while optimising is set.
  EXPECT_THROW(a.alloc(3, 65533), qrgen::RunStop);
  EXPECT_EQ(d.messages(), "qrgen-Fatal-130: Compiler limit, out of space\n");
  Direct e;
  e.gen().funcName = "f";
  e.gen().arenas.optimising = true;
  EXPECT_THROW(e.gen().arenas.alloc(3, 70000), qrgen::RunStop);
  EXPECT_EQ(e.messages(), "qrgen-Fatal-142: Too large function for optimization in 'f'\n");
}

// A table of pointers is limited by its count, as if each took 4 bytes: a
// function's 16,382 variables fit, whatever this host's pointer width.
TEST(QrgenArenas, PointerTablesOutgrowAChunk) {
  Direct d;
  qrgen::Arenas& a = d.gen().arenas;
  // The largest table allowed: 16383 entries count as 65532 bytes, whereas one more would count as
  // 65536 and stop the run.
  void** table = a.table<void>(5, 16383);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table[0], nullptr);
  EXPECT_EQ(table[16382], nullptr);
  // Marks the last slot, so that the table made after the reset proves to be cleared to its very
  // end.
  table[16382] = table;
  a.reset(5);
  EXPECT_EQ(a.table<void>(5, 16383)[16382], nullptr) << "a new table is zero-filled";
  EXPECT_EQ(a.chunks(5), 1u);
  a.freeAll();
  Direct e;
  e.gen().funcName = "f";
  e.gen().arenas.optimising = true;
  EXPECT_THROW(e.gen().arenas.table<void>(5, 16384), qrgen::RunStop);
  EXPECT_EQ(e.messages(), "qrgen-Fatal-142: Too large function for optimization in 'f'\n");
}

}  // namespace qrgen_test

namespace qrgen_test {

// Offsets outside -0x8000 to 0x7FFF need XSP moved to the slot and back. 40000 is 0x9c40, undone
// as 0x8000 + 0x1c40; -70000 is undone as 0x7fff + 0x7fff + 0x1172, which is 70000. The last two
// cases are the limits that still need no move.
TEST(QrgenFunctionText, FarStackSlotsMoveXspThereAndBack) {
  const struct {
    long offset;
    L lines;
  } cases[] = {
      {40000,
       {"\tadd\tXSP,0x9c40\t;for adjust XSP", "\tld\tWA,(XSP+0x0)", "\tlda\tXSP,XSP-0x8000\t\t;for adjust XSP",
        "\tlda\tXSP,XSP-0x1c40\t;for adjust XSP"}},
      {-70000,
       {"\tsub\tXSP,0x11170\t;for adjust XSP", "\tld\tWA,(XSP+0x0)", "\tlda\tXSP,XSP+0x7fff\t\t;for adjust XSP",
        "\tlda\tXSP,XSP+0x7fff\t\t;for adjust XSP", "\tlda\tXSP,XSP+0x1172\t;for adjust XSP"}},
      {0x7FFF, {"\tld\tWA,(XSP+0x7fff)"}},
      {-0x8000, {"\tld\tWA,(XSP-0x8000)"}},
  };
  for (const auto& c : cases) {
    Direct d;
    qrgen::AsmOperand slot{};
    slot.kind = 0x0089;
    slot.value = static_cast<std::int32_t>(c.offset);
    slot.size = 2;
    qrgen::AsmCode ld = Instr(0, Reg(kWA, 2), slot);
    // The list is this one local record, so it must outlive the call of WriteFunction.
    d.gen().asmHead = &ld;
    d.gen().funcName = "f";
    qrgen::WriteFunction(d.gen());
    L lines = Lines(d.output());
    // The first output line is left out of the comparison.
    EXPECT_EQ(L(lines.begin() + 1, lines.end()), c.lines) << c.offset;
  }
  Direct twice;
  qrgen::AsmOperand far{};
  far.kind = 0x0089;
  far.value = 0x10000;
  far.size = 2;
  // Both operands are out of reach, and one instruction cannot have XSP moved for two slots, so
  // the run stops.
  qrgen::AsmCode ld = Instr(0, far, far);
  twice.gen().asmHead = &ld;
  EXPECT_THROW(qrgen::WriteFunction(twice.gen()), qrgen::RunStop);
  EXPECT_EQ(twice.messages(), "qrgen-Compiler Error-754: Makecode error (adjustStackSize is not 0)\n");
}

TEST(QrgenFunctionText, MinimumModeAddressesUseLongIndexRegisters) {
  Direct d;
  d.gen().opt.cpuMode = 2;
  qrgen::AsmOperand ix = Reg(40, 2);
  qrgen::AsmCode lda = Instr(0, Reg(kXHL, 3), ix);
  // Replaces the 0 given to Instr; with this code the second operand is written as an address,
  // which makes the word register 40 print as XIX.
  lda.code = 0x0202;
  d.gen().asmHead = &lda;
  qrgen::WriteFunction(d.gen());
  L lines = Lines(d.output());
  EXPECT_EQ(lines.back(), "\tlda\tXHL,XIX");
}

}  // namespace qrgen_test
