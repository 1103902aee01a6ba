// Decoding, text, length and classification of Kavel/C1 instructions.
#include "kavelc1code/kavelc1.h"
#include "mnemotext/text.h"

namespace kavelc1 {
namespace {

constexpr const char* kRegNames = "AWCBEDLH";
constexpr const char* kPairNames[7] = {"WA", "BC", "DE", "HL", "IX", "IY", "SP"};
constexpr const char* kCondNames[8] = {"Z", "NZ", "LT", "GE", "LE", "GT", "T", "F"};
constexpr const char* kExtCondNames[8] = {"M", "P", "SLT", "SGE", "SLE", "SGT", "VS", "VC"};

// Index of the operation byte after a prefix, 0 when the byte is no prefix.
int OperationIndex(std::uint8_t p) {
  if (p == 0xE1 || p == 0xF1) return 3;
  if ((p >= 0x54 && p <= 0x57) || (p >= 0xD4 && p <= 0xD7) || p == 0xE0 || p == 0xF0) return 2;
  if (p == 0x4F || (p >= 0xE2 && p <= 0xF7)) return 1;
  return 0;
}

bool IsDestPrefix(std::uint8_t p) { return (p >= 0xF0 && p <= 0xF7) || (p >= 0x54 && p <= 0x57); }

// The form of a memory prefix (source or destination).
int MemoryForm(std::uint8_t p) {
  switch (p) {
    case 0xE0:
    case 0xF0:
      return kFormDirect8;
    case 0xE1:
    case 0xF1:
      return kFormDirect16;
    case 0xE2:
    case 0xF2:
      return kFormDE;
    case 0xE3:
    case 0xF3:
      return kFormHL;
    case 0xE4:
    case 0xE5:
    case 0xF4:
    case 0xF5:
      return kFormIXIY;
    case 0xD4:
    case 0xD5:
    case 0xD7:
    case 0x54:
    case 0x55:
    case 0x57:
      return kFormDisp;
    case 0xE7:
    case 0xF7:
      return kFormHLC;
    case 0x4F:
      return kFormPCA;
    case 0xE6:
      return kFormPreSP;
    case 0xF6:
      return kFormSPPost;
    case 0xD6:
    case 0x56:
      return kFormSPDisp;
  }
  return -1;
}

class Decoder {
 public:
  Decoder(std::uint32_t address, const std::uint8_t* code) : address_(address), code_(code) {}
  bool Run(Instruction& out);

 private:
  bool Byte(std::uint8_t& b) {
    if (pos_ >= 7) return false;
    b = code_[pos_++];
    return true;
  }
  bool Prefix(const Variant& v, int slot, std::uint8_t p, std::uint8_t opb, Operand& op);
  bool Plain(int kind, std::uint8_t opb, Operand& op);

  const std::uint32_t address_;
  const std::uint8_t* code_;
  int pos_ = 0;
  int mnemonic_ = 0;
};

bool Decoder::Prefix(const Variant& v, int slot, std::uint8_t p, std::uint8_t opb, Operand& op) {
  const int kind = slot == 0 ? v.kind1 : v.kind2;
  const std::uint32_t mask = slot == 0 ? v.mask1 : v.mask2;
  op.kind = std::uint8_t(kind);
  if (kind == kDst ? !IsDestPrefix(p) : IsDestPrefix(p)) return false;
  if (p >= 0xE8 && p <= 0xEF) {
    const int code = p & 7;
    if (kind == kExtCond) {
      if (!(mask & (1u << kFormExtCond))) return false;
      op.form = kFormExtCond;
      op.reg = opb & 7;
      return true;
    }
    if (kind == kPSW) {
      if (!(mask & (1u << kFormPSW))) return false;
      op.form = kFormPSW;
      return true;
    }
    if (mask & (1u << kFormReg)) {
      op.form = kFormReg;
    } else if (mask & ((1u << kFormPair) | (1u << kFormPair2))) {
      if (code > 6) return false;
      op.form = (mask & (1u << kFormPair)) ? kFormPair : kFormPair2;
    } else {
      return false;
    }
    op.reg = std::uint8_t(code);
  } else {
    if (kind == kExtCond || kind == kPSW) return false;
    const int form = MemoryForm(p);
    if (form < 0 || !(mask & (1u << form))) return false;
    op.form = std::uint8_t(form);
    op.reg = p;
    std::uint8_t b = 0;
    if (form == kFormDirect8) {
      op.value = code_[1];
    } else if (form == kFormDirect16) {
      op.value = std::uint32_t(code_[1] | (code_[2] << 8));
    } else if (form == kFormDisp || form == kFormSPDisp) {
      b = code_[1];
      op.disp = std::int8_t(b);
    }
  }
  if (kind == kMemBit) op.bit = opb & 7;
  return true;
}

bool Decoder::Plain(int kind, std::uint8_t opb, Operand& op) {
  op.kind = std::uint8_t(kind);
  std::uint8_t b = 0, c = 0;
  switch (kind) {
    case kNoOperand:
    case kIndHL:
    case kSP:
    case kCF:
    case kRBS:
    case kCS:
    case kCondT:
    case kCondF:
      return true;
    case kCond:
    case kExtCond:
      op.reg = opb & 7;
      return true;
    case kRel5: {
      const int d = (opb & 0x10) ? int(opb & 0x1F) - 32 : int(opb & 0x1F);
      op.disp = d;
      op.value = address_ + 2 + std::uint32_t(d);
      return true;
    }
    case kRel8:
    case kRel8Long:
      if (!Byte(b)) return false;
      op.disp = std::int8_t(b);
      op.value = address_ + (kind == kRel8 ? 2u : 3u) + std::uint32_t(op.disp);
      return true;
    case kReg:
    case kPair:
      op.reg = IsAlu(mnemonic_) ? (opb >> 3) & 7 : opb & 7;
      return kind == kReg || op.reg <= 6;
    case kDirect:
    case kImm8:
      if (!Byte(b)) return false;
      op.value = b;
      return true;
    case kDirectBit:
      if (!Byte(b)) return false;
      op.value = b;
      op.bit = opb & 7;
      return true;
    case kImm16:
    case kAddress:
      if (!Byte(b) || !Byte(c)) return false;
      op.value = std::uint32_t(b | (c << 8));
      if (kind == kAddress) op.value |= address_ & 0x10000;
      return true;
    case kVector:
      op.value = opb & 0x0F;
      return true;
    case kSPPlus:
    case kSPMinus:
      if (!Byte(b)) return false;
      op.value = b;
      return true;
    case kBank:
      if (!Byte(b) || (b != 0 && b != 2)) return false;
      op.value = b / 2;
      return true;
    default:
      if (kind >= kRegA && kind <= kRegH) return true;
      return false;
  }
}

bool Decoder::Run(Instruction& out) {
  const std::uint8_t b0 = code_[0], b1 = code_[1];
  int count = 0;
  const Special* specials = Specials(&count);
  for (int i = 0; i < count; ++i)
    if (specials[i].first == b0 && specials[i].second == b1) {
      mnemonic_ = specials[i].mnemonic;
      const Variant& v = Row(mnemonic_).variants[specials[i].variant];
      out.mnemonic = std::uint8_t(mnemonic_);
      out.variant = specials[i].variant;
      pos_ = 2;
      if (!Plain(v.kind1, b1, out.operands[0]) || !Plain(v.kind2, b1, out.operands[1])) return false;
      out.length = 2;
      return true;
    }

  std::uint16_t e = FirstByteEntry(b0);
  if ((e & 0xFF) != 0xFF) {
    mnemonic_ = e & 0xFF;
    const Variant& v = Row(mnemonic_).variants[e >> 8];
    pos_ = 1;
    const bool swap = v.kind1 >= kImm8 && v.kind1 <= kVector && v.kind2;
    if (swap) {
      if (!Plain(v.kind2, b0, out.operands[1]) || !Plain(v.kind1, b0, out.operands[0])) return false;
    } else if (!Plain(v.kind1, b0, out.operands[0]) || !Plain(v.kind2, b0, out.operands[1])) {
      return false;
    }
    out.mnemonic = std::uint8_t(mnemonic_);
    out.variant = std::uint8_t(e >> 8);
    out.length = std::uint8_t(pos_);
    return true;
  }

  const int index = OperationIndex(b0);
  if (!index) return false;
  const std::uint8_t opb = code_[index];
  e = (b0 >= 0xE8 && b0 <= 0xEF) ? RegisterEntry(opb) : MemoryEntry(opb);
  if ((e & 0xFF) == 0xFF) return false;
  mnemonic_ = e & 0xFF;
  const Variant& v = Row(mnemonic_).variants[e >> 8];
  const int slot = IsPrefixKind(v.kind1) ? 0 : IsPrefixKind(v.kind2) ? 1 : -1;
  if (slot < 0) return false;
  if (!Prefix(v, slot, b0, opb, out.operands[slot])) return false;
  pos_ = index + 1;
  const int other = 1 - slot;
  if (!Plain(other == 0 ? v.kind1 : v.kind2, opb, out.operands[other])) return false;
  out.mnemonic = std::uint8_t(mnemonic_);
  out.variant = std::uint8_t(e >> 8);
  out.prefix = b0;
  out.length = std::uint8_t(pos_);
  return true;
}

void PutDisp(mnemo::TextBuffer& t, const char* base, std::int32_t d) {
  t.Put("(%s%c0x%02X)", base, d < 0 ? '-' : '+', unsigned(d < 0 ? -d : d));
}

void PutForm(mnemo::TextBuffer& t, const Operand& op) {
  switch (op.form) {
    case kFormDirect8:
      t.Put("(0x%02X)", op.value);
      break;
    case kFormDirect16:
      t.Put("(0x%04X)", op.value);
      break;
    case kFormDE:
      t.Put("(DE)");
      break;
    case kFormHL:
      t.Put("(HL)");
      break;
    case kFormIXIY:
      t.Put((op.reg & 1) ? "(IY)" : "(IX)");
      break;
    case kFormDisp:
      PutDisp(t, (op.reg & 3) == 0 ? "IX" : (op.reg & 3) == 1 ? "IY" : "HL", op.disp);
      break;
    case kFormHLC:
      t.Put("(HL+C)");
      break;
    case kFormPCA:
      t.Put("(PC+A)");
      break;
    case kFormReg:
      t.Put("%c", kRegNames[op.reg & 7]);
      break;
    case kFormPair:
    case kFormPair2:
      t.Put("%s", kPairNames[op.reg % 7]);
      break;
    case kFormPreSP:
      t.Put("(+SP)");
      break;
    case kFormSPPost:
      t.Put("(SP-)");
      break;
    case kFormSPDisp:
      PutDisp(t, "SP", op.disp);
      break;
    case kFormExtCond:
      t.Put("%s", kExtCondNames[op.reg & 7]);
      break;
    case kFormPSW:
      t.Put("PSW");
      break;
  }
}

void PutOperand(mnemo::TextBuffer& t, const Operand& op) {
  switch (op.kind) {
    case kSrc:
    case kDst:
      PutForm(t, op);
      break;
    case kMemBit:
      PutForm(t, op);
      t.Put(".%d", op.bit);
      break;
    case kMemBitA:
      PutForm(t, op);
      t.Put(".A");
      break;
    case kIndHL:
      t.Put("(HL)");
      break;
    case kSP:
      t.Put("SP");
      break;
    case kCF:
      t.Put("CF");
      break;
    case kRBS:
      t.Put("RBS");
      break;
    case kCS:
      t.Put("CS");
      break;
    case kCondT:
      t.Put("T");
      break;
    case kCondF:
      t.Put("F");
      break;
    case kCond:
      t.Put("%s", kCondNames[op.reg & 7]);
      break;
    case kExtCond:
      t.Put("%s", kExtCondNames[op.reg & 7]);
      break;
    case kRel5:
    case kRel8:
    case kRel8Long:
      t.Put("0x%06X", op.value & 0xFFFFFF);
      break;
    case kReg:
      t.Put("%c", kRegNames[op.reg & 7]);
      break;
    case kPair:
      t.Put("%s", kPairNames[op.reg % 7]);
      break;
    case kDirect:
      t.Put("(0x%02X)", op.value);
      break;
    case kDirectBit:
      t.Put("(0x%02X).%d", op.value, op.bit);
      break;
    case kImm8:
      t.Put("0x%02X", op.value);
      break;
    case kImm16:
      t.Put("0x%04X", op.value);
      break;
    case kVector:
      t.Put("0x%01X", op.value);
      break;
    case kPSW:
      t.Put("PSW");
      break;
    case kSPPlus:
      t.Put("SP+0x%02X", op.value);
      break;
    case kSPMinus:
      t.Put("SP-0x%02X", op.value);
      break;
    case kBank:
      t.Put("0x%02X", op.value);
      break;
    case kAddress:
      t.Put(op.value >= 0x10000 ? "0x%05X" : "0x%04X", op.value);
      break;
    default:
      if (op.kind >= kRegA && op.kind <= kRegH) t.Put("%c", kRegNames[op.kind - kRegA]);
  }
}

using Pattern = mnemo::BytePattern<4>;

// The memory and register forms of CALL (0xFD) and JP (0xFE).
#define KAVEL_INDIRECT(op)                                                            \
  {{0xE8, op, 0, 0}, {0xF8, 0xFF, 0, 0}}, {{0xE0, 0, op, 0}, {0xFF, 0, 0xFF, 0}},     \
      {{0xE1, 0, 0, op}, {0xFF, 0, 0, 0xFF}}, {{0xE2, op, 0, 0}, {0xFE, 0xFF, 0, 0}}, \
      {{0xE4, op, 0, 0}, {0xFE, 0xFF, 0, 0}}, {{0xD4, 0, op, 0}, {0xFC, 0, 0xFF, 0}}, \
      {{0xE7, op, 0, 0}, {0xFF, 0xFF, 0, 0}}, {                                       \
    {0x4F, op, 0, 0}, { 0xFF, 0xFF, 0, 0 }                                            \
  }

constexpr Pattern kCalls[] = {
    {{0x70, 0, 0, 0}, {0xF0, 0, 0, 0}},
    {{0xFD, 0, 0, 0}, {0xFF, 0, 0, 0}},
    KAVEL_INDIRECT(0xFD),
    {{0xE6, 0xFD, 0, 0}, {0xFF, 0xFF, 0, 0}},
};
constexpr Pattern kJumps[] = {
    {{0x80, 0, 0, 0}, {0xE0, 0, 0, 0}},
    {{0xA0, 0, 0, 0}, {0xE0, 0, 0, 0}},
    {{0xDE, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xDF, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xD8, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xD9, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xDA, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xDB, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xDC, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xDD, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xE8, 0xD0, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD1, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD2, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD3, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD4, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD5, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD6, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xE8, 0xD7, 0, 0}, {0xFF, 0xFF, 0, 0}},
    {{0xFC, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xFE, 0, 0, 0}, {0xFF, 0, 0, 0}},
    KAVEL_INDIRECT(0xFE),
    {{0xE5, 0xFE, 0, 0}, {0xFF, 0xFF, 0, 0}},
};
#undef KAVEL_INDIRECT
constexpr Pattern kReturns[] = {
    {{0xFA, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xFB, 0, 0, 0}, {0xFF, 0, 0, 0}},
    {{0xE8, 0xFB, 0, 0}, {0xFF, 0xFF, 0, 0}},
};

}  // namespace

bool Decode(std::uint32_t address, const std::uint8_t* code, Instruction& out) {
  out = Instruction{};
  Instruction tmp;
  Decoder d(address, code);
  if (!d.Run(tmp)) return false;
  out = tmp;
  return true;
}

void FormatInstruction(const Instruction& ins, char* out, std::size_t cap) {
  mnemo::TextBuffer t(out, cap);
  t.Put("%s", Row(ins.mnemonic).name);
  for (int i = 0; i < 2; ++i) {
    if (!ins.operands[i].kind) break;
    t.Put(i == 0 ? " " : ",");
    PutOperand(t, ins.operands[i]);
  }
  t.Put("\n");
}

int InstructionLength(const std::uint8_t* c) {
  const std::uint8_t b = c[0];
  auto in = [](int x, int lo, int hi) { return x >= lo && x <= hi; };
  if (in(b, 0x01, 0x03) || in(b, 0x68, 0x6F) || b == 0xF8) return -1;
  if (in(b, 0xE8, 0xEF)) {
    const std::uint8_t o = c[1];
    if (in(o, 0x60, 0x67) || in(o, 0xD0, 0xD7) || o == 0xDE) return 3;
    if (in(o, 0x68, 0x6F)) return 4;
    if (o == 0x7F || o == 0xDF || o == 0xF8 || o == 0xF9 || o == 0xFC) return -1;
    return 2;
  }
  const int index = OperationIndex(b);
  if (index) {
    const std::uint8_t o = c[index];
    if (o == 0x4F || o == 0x6F || in(o, 0xD0, 0xD7) || o == 0xF1 || o == 0xF4 || o == 0xF5 || o == 0xFF) return -1;
    const bool destOp = in(o, 0x68, 0x6E) || in(o, 0x78, 0x7F) || o == 0xF9;
    if (IsDestPrefix(b) != destOp) return -1;
    return index + 1 + ((!IsDestPrefix(b) && in(o, 0x60, 0x67)) || (IsDestPrefix(b) && o == 0xF9) ? 1 : 0);
  }
  if (b == 0x07 || b == 0x09 || b == 0x0A || in(b, 0x48, 0x4E) || b == 0xFD || b == 0xFE) return 3;
  if (b == 0x08) return 4;
  if (b == 0x0B || b == 0x0C || b == 0x0E || in(b, 0x18, 0x1F) || b == 0x37 || b == 0x3F || in(b, 0x58, 0x67) ||
      in(b, 0xC0, 0xCF) || in(b, 0xD8, 0xDF) || b == 0xF9 || b == 0xFC)
    return 2;
  return 1;
}

bool IsCall(const std::uint8_t* code) { return mnemo::MatchesAny(code, kCalls); }
bool IsJump(const std::uint8_t* code) { return mnemo::MatchesAny(code, kJumps); }
bool IsReturn(const std::uint8_t* code) { return mnemo::MatchesAny(code, kReturns); }

}  // namespace kavelc1
