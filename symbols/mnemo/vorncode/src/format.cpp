// Text of a decoded Vorn instruction.
#include "vorncode/format.h"

#include <cstdint>
#include <cstdio>

#include "mnemotext/text.h"

namespace vorn {
namespace {

// An absolute address held in more bytes than its value needs carries the
// width letter of its encoding (I, M, L), so the text assembles back to the
// same bytes; an address of natural width shows as (0x1234).
void Absolute(mnemo::TextBuffer& t, std::uint32_t value, int width, bool bare) {
  const int natural = value < 0x100 ? 1 : value < 0x10000 ? 2 : 3;
  if (width > natural)
    t.Put("%c(0x%X)", width == 1 ? 'I' : width == 2 ? 'M' : 'L', value);
  else
    t.Put(bare ? "0x%X" : "(0x%X)", value);
}

bool Memory(mnemo::TextBuffer& t, int mode, const Instruction& ins, const Operand& op, bool bare) {
  const char* open = bare ? "" : "(";
  const char* close = bare ? "" : ")";
  const char* base = nullptr;
  switch (op.mem) {
    case MemKind::Reg:
    case MemKind::RegDisp8:
      base = ShortRegisterName(mode, ins.mnemonic == kLDA && ins.size == kSizeWord ? kSizeWord : kSizeLong, op.base);
      if (op.mem == MemKind::Reg)
        t.Put("%s%s%s", open, base, close);
      else
        t.Put("%s%s%c0x%X%s", open, base, op.disp < 0 ? '-' : '+', unsigned(op.disp < 0 ? -op.disp : op.disp), close);
      return true;
    case MemKind::Abs8:
    case MemKind::Abs16:
    case MemKind::Abs24:
      Absolute(t, op.value, op.mem == MemKind::Abs8 ? 1 : op.mem == MemKind::Abs16 ? 2 : 3, bare);
      return true;
    default:
      break;
  }
  base = ExtRegisterName(mode, kSizeLong, op.base);
  if (!base) return false;
  switch (op.mem) {
    case MemKind::ExtReg:
      t.Put("%s%s%s", open, base, close);
      return true;
    case MemKind::ExtRegDisp16:
      t.Put("%s%s%c0x%X%s", open, base, op.disp < 0 ? '-' : '+', unsigned(op.disp < 0 ? -op.disp : op.disp), close);
      return true;
    case MemKind::ExtRegIndex8:
    case MemKind::ExtRegIndex16: {
      const char* index = ExtRegisterName(mode, op.mem == MemKind::ExtRegIndex8 ? kSizeByte : kSizeWord, op.index);
      if (!index) return false;
      t.Put("%s%s+%s%s", open, base, index, close);
      return true;
    }
    case MemKind::PreDec:
    case MemKind::PostInc: {
      const int step = 1 << op.step;
      t.Put("%s%s%s", open, op.mem == MemKind::PreDec ? "-" : "", base);
      if (op.mem == MemKind::PostInc) {
        if (step != ins.size)
          t.Put("+%c%d", ':', step);
        else
          t.Put("+");
      } else if (step != ins.size) {
        t.Put("%c%d", ':', step);
      }
      t.Put("%s", close);
      return true;
    }
    default:
      return false;
  }
}

bool Put(mnemo::TextBuffer& t, const TableSet& set, int mode, const Instruction& ins, const Operand& op) {
  const char* name = nullptr;
  switch (op.form) {
    case 51:
    case 55:
      name = ShortRegisterName(1, op.regSize, op.reg);
      break;
    case 58:
      name = op.extended ? ExtRegisterName(mode, op.regSize, op.reg) : ShortRegisterName(1, op.regSize, op.reg);
      break;
    case 52:
      name = ins.size == kSizeByte ? BytePairName(op.reg) : ShortRegisterName(mode, ins.size * 2, op.reg);
      break;
    case 2: {
      const int dsize = ins.size * 2;
      if (op.extended)
        name = ExtRegisterName(mode, dsize, op.reg & ~(dsize - 1));
      else
        name = ins.size == kSizeByte ? BytePairName(op.reg) : ShortRegisterName(mode, dsize, op.reg);
      break;
    }
    case 1: {
      const ControlRegister* cr = FindControlRegister(set, op.regSize, op.reg);
      name = cr ? cr->name : nullptr;
      break;
    }
    case 3:
      name = "A";
      break;
    case 4:
      name = "F";
      break;
    case 5:
      name = "F'";
      break;
    case 6:
      name = "SR";
      break;
    case 7:
      name = ins.size == kSizeByte ? "A" : "WA";
      break;
    case 54:
      name = ConditionName(int(op.value));
      break;
    case 43:
    case 44:
      name = ShortRegisterName(mode, kSizeLong, op.reg);
      if (!name) return false;
      t.Put("(%s%c)", name, op.form == 43 ? '+' : '-');
      return true;
    case 13: {
      const std::int32_t v = std::int32_t(op.value);
      if (v < 0)
        t.Put("-0x%X", unsigned(-v));
      else
        t.Put("0x%X", unsigned(v));
      return true;
    }
    case 20:
    case 21:
      Absolute(t, op.value, op.form == 20 ? 1 : 2, false);
      return true;
    case 12:  // JP, CALL with a 24-bit address
      Absolute(t, op.value, 3, true);
      return true;
    case 59:
    case 60:
      return Memory(t, mode, ins, op, ins.mnemonic == kLDA || ins.mnemonic == kJP || ins.mnemonic == kCALL);
    default:
      if (op.form >= 35 && op.form <= 42) {
        name = BlockOperandName(mode, op.form);
        break;
      }
      t.Put("0x%X", op.value);
      return true;
  }
  if (!name) return false;
  t.Put("%s", name);
  return true;
}

}  // namespace

bool FormatInstruction(const TableSet& set, int mode, const Instruction& ins, char* out, std::size_t cap) {
  mode = mode ? 1 : 0;
  mnemo::TextBuffer t(out, cap);
  const MnemonicRow& row = Row(set, ins.mnemonic);
  t.Put("%s", row.name);
  if (ins.size) t.Put("%c", ins.size == kSizeByte ? 'B' : ins.size == kSizeWord ? 'W' : 'L');
  bool ok = true;
  for (int i = 0; i < ins.operandCount && ok; ++i) {
    if (i == 0) {
      while (t.Length() < 8) t.Put(" ");
    } else {
      t.Put(",");
    }
    ok = Put(t, set, mode, ins, ins.operands[i]);
  }
  if (!ok) std::snprintf(out, cap, "???");
  return ok;
}

}  // namespace vorn
