// Table-driven decoding of one Vorn instruction.
#include "vorncode/decode.h"

namespace vorn {
namespace {

int SizeFromStep(int step) { return step == 0 ? kSizeByte : step == 1 ? kSizeWord : step == 2 ? kSizeLong : 0; }

class Decoder {
 public:
  Decoder(const TableSet& set, int mode, std::uint32_t address, const std::uint8_t* code)
      : set_(set), mode_(mode ? 1 : 0), address_(address), code_(code) {}

  bool Run(Instruction& out);

 private:
  bool Byte(std::uint8_t& b) {
    if (pos_ >= kMaxInstructionLength) return false;
    b = code_[pos_++];
    return true;
  }
  bool Value(int bytes, std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < bytes; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      v |= std::uint32_t(b) << (8 * i);
    }
    return true;
  }
  Operand* Add(std::uint8_t form) {
    if (count_ >= 2) return nullptr;
    Operand& op = ops_[count_++];
    op = Operand{};
    op.form = form;
    return &op;
  }
  bool SetSize(int size) {
    if (size_ && size_ != size) return false;
    size_ = std::uint8_t(size);
    return true;
  }
  bool Memory(std::uint8_t prefix, Operand& op);
  bool ApplyForm(std::uint8_t form, const DecodeRecord& rec);
  bool Validate(const DecodeRecord& rec, Instruction& out);

  const TableSet& set_;
  const int mode_;
  const std::uint32_t address_;
  const std::uint8_t* code_;
  int pos_ = 0;
  std::uint8_t size_ = 0;
  std::uint8_t mnemonic_ = 0;
  std::uint8_t cls_ = 0;
  int count_ = 0;
  Operand ops_[2];
};

// The memory operand of a source or destination prefix (its own bytes).
bool Decoder::Memory(std::uint8_t p, Operand& op) {
  if (p < 0xC0) {
    op.base = p & 7;
    if ((p & 0x08) == 0) {
      op.mem = MemKind::Reg;
      return true;
    }
    std::uint8_t d;
    if (!Byte(d)) return false;
    op.mem = MemKind::RegDisp8;
    op.disp = std::int8_t(d);
    return true;
  }
  std::uint32_t v = 0;
  std::uint8_t x = 0;
  switch (p & 7) {
    case 0:
      op.mem = MemKind::Abs8;
      if (!Value(1, v)) return false;
      op.value = v;
      return true;
    case 1:
      op.mem = MemKind::Abs16;
      if (!Value(2, v)) return false;
      op.value = v;
      return true;
    case 2:
      if (!mode_) return false;
      op.mem = MemKind::Abs24;
      if (!Value(3, v)) return false;
      op.value = v;
      return true;
    case 3:
      if (!Byte(x)) return false;
      if ((x & 3) == 0) {
        if (!IsLongCode(x)) return false;
        op.mem = MemKind::ExtReg;
        op.base = x;
        return true;
      }
      if ((x & 3) == 1) {
        if (!IsLongCode(x - 1) || !Value(2, v)) return false;
        op.mem = MemKind::ExtRegDisp16;
        op.base = std::uint8_t(x - 1);
        op.disp = std::int16_t(v);
        return true;
      }
      if (x == 3 || x == 7) {
        std::uint8_t r = 0, i = 0;
        if (!Byte(r) || !Byte(i)) return false;
        if (!IsLongCode(r) || (i >= 0x40 && i <= 0xCF)) return false;
        const int isize = x == 3 ? kSizeByte : kSizeWord;
        if (isize == kSizeWord && (i & 1)) return false;
        if (!ExtRegisterName(mode_, isize, i)) return false;
        op.mem = x == 3 ? MemKind::ExtRegIndex8 : MemKind::ExtRegIndex16;
        op.base = r;
        op.index = i;
        return true;
      }
      return false;
    case 4:
    case 5:
      if (!Byte(x)) return false;
      if (!IsLongCode(x & 0xFC)) return false;
      op.mem = (p & 7) == 4 ? MemKind::PreDec : MemKind::PostInc;
      op.base = x & 0xFC;
      op.step = x & 3;
      return true;
  }
  return false;
}

bool Decoder::ApplyForm(std::uint8_t form, const DecodeRecord& rec) {
  std::uint8_t b = 0;
  std::uint32_t v = 0;
  Operand* op = nullptr;
  switch (form) {
    case 50:
      return Byte(b) && b == rec.opcode;
    case 51:
      if (!Byte(b) || std::uint8_t(b - rec.opcode) > 7) return false;
      if (!mode_ && size_ == kSizeLong && (b - rec.opcode) < 4) return false;
      if (!(op = Add(51))) return false;
      op->reg = std::uint8_t(b - rec.opcode);
      op->regSize = size_;
      return true;
    case 52:
      if (!Byte(b) || std::uint8_t(b - rec.opcode) > 7) return false;
      if (size_ == kSizeByte && !BytePairName(b - rec.opcode)) return false;
      if (!mode_ && size_ == kSizeWord && (b - rec.opcode) < 4) return false;
      if (!(op = Add(52))) return false;
      op->reg = std::uint8_t(b - rec.opcode);
      op->regSize = std::uint8_t(size_ * 2);
      return true;
    case 53:
      if (!Byte(b) || std::uint8_t(b - rec.opcode) > 7) return false;
      if (!(op = Add(53))) return false;
      op->value = std::uint8_t(b - rec.opcode);
      if ((mnemonic_ == kINC || mnemonic_ == kDEC) && op->value == 0) op->value = 8;
      return true;
    case 54:
      if (!Byte(b) || std::uint8_t(b - rec.opcode) > 15) return false;
      if (b - rec.opcode == 8) return true;
      if (!(op = Add(54))) return false;
      op->value = std::uint8_t(b - rec.opcode);
      return true;
    case 55: {
      if (!Byte(b)) return false;
      int d = std::uint8_t(b - rec.opcode);
      if (mnemonic_ == kLDAR) {
        if (b >= 0x20 && b <= 0x27)
          d = 0x10 + (b & 7);
        else if (b >= 0x30 && b <= 0x37)
          d = 0x20 + (b & 7);
        else
          return false;
      }
      if ((d & 8) || d > 0x27 || !SetSize(SizeFromStep(d >> 4))) return false;
      if (!mode_ && size_ == kSizeLong && (d & 7) < 4) return false;
      if (!(op = Add(55))) return false;
      op->reg = std::uint8_t(d & 7);
      op->regSize = size_;
      return true;
    }
    case 56:
      if (!Byte(b)) return false;
      if (b == rec.opcode) return SetSize(kSizeByte);
      if (b == rec.opcode + 2) return SetSize(kSizeWord);
      return false;
    case 57: {
      std::uint8_t bytes[6];
      for (auto& x : bytes)
        if (!Byte(x)) return false;
      if (bytes[0] != 0xF7) return false;
      if (!(op = Add(20))) return false;
      op->value = bytes[2];
      if (!(op = Add(8))) return false;
      op->value = bytes[4];
      return true;
    }
    case 1: {
      if (!Byte(b)) return false;
      if (!FindControlRegister(set_, size_, b)) return false;
      if (!(op = Add(1))) return false;
      op->reg = b;
      op->regSize = size_;
      op->value = b;
      return true;
    }
    case 8:
      if (size_ != kSizeByte && size_ != kSizeWord && size_ != kSizeLong) return false;
      if (!Value(size_, v) || !(op = Add(8))) return false;
      op->value = v;
      return true;
    case 9:
      if (!Byte(b) || b > 7) return false;
      if (mnemonic_ == kEI && b == 7) {
        mnemonic_ = kDI;
        return true;
      }
      if (!(op = Add(9))) return false;
      op->value = b;
      return true;
    case 10:
      if (!Byte(b) || b > 15 || !(op = Add(10))) return false;
      op->value = b;
      return true;
    case 11:
    case 13:
    case 21:
      if (!Value(2, v) || !(op = Add(form))) return false;
      op->value = form == 13 ? std::uint32_t(std::int32_t(std::int16_t(v))) : v;
      return true;
    case 12:
      if (!mode_ || !Value(3, v) || !(op = Add(12))) return false;
      op->value = v;
      return true;
    case 20:
      if (!Value(1, v) || !(op = Add(20))) return false;
      op->value = v;
      return true;
    case 15:
    case 16: {
      if (!Value(form == 15 ? 1 : 2, v) || !(op = Add(form))) return false;
      const std::int32_t d = form == 15 ? std::int8_t(v) : std::int16_t(v);
      op->disp = d;
      op->value = address_ + std::uint32_t(pos_) + std::uint32_t(d);
      return true;
    }
    case 45:
    case 46:
    case 47: {
      if (!Value(2, v)) return false;
      const int k0 = form - 44;
      v += 1u << (k0 - 1);
      bool ok = false;
      for (int k = k0; k <= 15; ++k) ok = ok || v == (1u << k);
      if (!ok || !(op = Add(form))) return false;
      op->value = v;
      return true;
    }
  }
  return false;
}

bool Decoder::Validate(const DecodeRecord& rec, Instruction& out) {
  const MnemonicRow& row = Row(set_, mnemonic_);
  const Entry* match = nullptr;
  for (const Group& g : row.groups) {
    if (g.cls == 0) break;
    if (g.cls != cls_) continue;
    for (const Entry& e : g.entries) {
      if (e.mask == 0x80) break;
      if (e.opcode == rec.opcode) {
        match = &e;
        break;
      }
    }
    if (match) break;
  }
  if (!match) return false;
  if (size_ == 0) {
    if (match->mask & 1)
      size_ = kSizeByte;
    else if (match->mask & 2)
      size_ = kSizeWord;
    else if (match->mask & 4)
      size_ = kSizeLong;
  } else if (!(match->mask & SizeBit(size_))) {
    return false;
  }
  const std::uint8_t f1 = match->form1;
  const bool blockMove = mnemonic_ >= kLDI && mnemonic_ <= kLDDR;
  const bool keepCondition = f1 == 54 && (count_ == 1 || mnemonic_ == kRET);
  if (!blockMove && !keepCondition && f1 != ops_[0].form && (f1 & 0x7F) != ops_[0].form) {
    const Operand t = ops_[0];
    ops_[0] = ops_[1];
    ops_[1] = t;
  }
  const std::uint8_t forms[2] = {f1, match->form2};
  for (int i = 0; i < 2; ++i) {
    const std::uint8_t f = forms[i];
    if (ops_[i].form == 0 && ((f >= 3 && f <= 7) || (f >= 35 && f <= 42))) ops_[i].form = f;
  }
  if (ops_[0].form == 0 && ops_[1].form != 0) {
    ops_[0] = ops_[1];
    ops_[1] = Operand{};
  }
  out.mnemonic = mnemonic_;
  out.size = size_;
  out.length = std::uint8_t(pos_);
  out.firstClass = cls_;
  out.opcode = rec.opcode;
  out.operandCount = std::uint8_t((ops_[0].form != 0) + (ops_[1].form != 0));
  out.operands[0] = ops_[0];
  out.operands[1] = ops_[1];
  return true;
}

bool Decoder::Run(Instruction& out) {
  const std::uint8_t b0 = code_[0];
  DecodeRecord rec = FirstByteRecord(set_, b0);
  if (rec.forms[0] == 0) return false;
  cls_ = rec.forms[0];
  if (cls_ >= 50 && cls_ <= 57) {
    mnemonic_ = rec.mnemonic;
    for (std::uint8_t f : rec.forms)
      if (f && !ApplyForm(f, rec)) return false;
    return Validate(rec, out);
  }

  pos_ = 1;
  if (cls_ == kClassRegPrefix) {
    size_ = std::uint8_t(SizeFromStep((b0 >> 4) - 0xC));
    Operand* op = Add(58);
    op->regSize = size_;
    if ((b0 & 0x0F) == 7) {
      std::uint8_t r;
      if (!Byte(r) || !ExtRegisterName(mode_, size_, r)) return false;
      op->reg = r;
      op->extended = true;
    } else {
      op->reg = b0 & 7;
      // The long registers 0-3 do not exist in the minimum mode.
      if (!mode_ && size_ == kSizeLong && op->reg < 4) return false;
    }
    if (pos_ >= kMaxInstructionLength) return false;
    const std::uint8_t opb = code_[pos_];
    if ((opb >= 0x08 && opb <= 0x0B) || opb == 0x19) {
      op->form = 2;
      if (op->extended) {
        const int dsize = size_ * 2;
        if (dsize > kSizeLong || !ExtRegisterName(mode_, dsize, op->reg & ~(dsize - 1))) return false;
      } else if (size_ == kSizeByte && !BytePairName(op->reg)) {
        return false;
      } else if (!mode_ && size_ == kSizeWord && op->reg < 4) {
        return false;
      }
    }
    rec = RegisterRecord(opb);
  } else if (cls_ == kClassSrcPrefix) {
    size_ = std::uint8_t(SizeFromStep(((b0 >> 4) & 3)));
    if (size_ == 0) return false;
    const std::uint8_t next = code_[1];
    const bool shortForm = (b0 & 0x48) == 0 && b0 < 0xC0;  // 80-87, 90-97, A0-A7
    if (shortForm && next >= 0x10 && next <= 0x17) {
      if (size_ == kSizeLong) return false;
      if (next <= 0x13) {
        if ((b0 & 7) != 3 && (b0 & 7) != 5) return false;
        const bool down = next >= 0x12;
        const std::uint8_t first = std::uint8_t(((b0 & 7) == 3 ? 35 : 37) + (down ? 4 : 0));
        Add(first);
        Add(std::uint8_t(first + 1));
      } else {
        Add(7);
        Operand* op = Add(next <= 0x15 ? 43 : 44);
        op->reg = b0 & 7;
        op->regSize = kSizeLong;
      }
    } else {
      Operand* op = Add(59);
      if (!Memory(b0, *op)) return false;
      if (pos_ >= kMaxInstructionLength) return false;
      if (code_[pos_] >= 0x10 && code_[pos_] <= 0x17) return false;
    }
    if (pos_ >= kMaxInstructionLength) return false;
    rec = SourceRecord(code_[pos_]);
  } else {
    const std::uint8_t next = code_[1];
    if ((b0 == 0xB0 && next >= 0xF0) || (b0 == 0xF3 && next == 0x13)) {
      rec = DestRecord(next);
    } else {
      Operand* op = Add(60);
      if (!Memory(b0, *op)) return false;
      if (pos_ >= kMaxInstructionLength) return false;
      const std::uint8_t opb = code_[pos_];
      if (opb > 0xEF || opb == 0x13) return false;
      if (opb >= 0xD0 && (op->mem == MemKind::PreDec || op->mem == MemKind::PostInc)) return false;
      rec = DestRecord(opb);
    }
  }
  if (rec.forms[0] == 0) return false;
  mnemonic_ = rec.mnemonic;
  for (std::uint8_t f : rec.forms)
    if (f && !ApplyForm(f, rec)) return false;
  return Validate(rec, out);
}

}  // namespace

bool Decode(const TableSet& set, int mode, std::uint32_t address, const std::uint8_t* code, Instruction& out) {
  out = Instruction{};
  Decoder d(set, mode, address, code);
  Instruction tmp;
  if (!d.Run(tmp)) return false;
  out = tmp;
  return true;
}

}  // namespace vorn
