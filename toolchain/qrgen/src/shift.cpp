// Shifts, single bits, bit-field extraction and insertion.
#include "select.h"

namespace qrgen {

namespace {

// Turns shift, bit and bit-field codes into machine instructions for the current code, reading its
// operands from g.slot and its field layout from g.curCode. Each handler gathers its instructions
// in a Seq in program order, and they are made when that Seq goes out of scope. Field offsets
// count from the container's top bit, so a field's right-shift distance is container width minus
// offset minus field width. With optimisation on, an insert first tries to merge with the
// extraction just before it; the merged codes are then dropped from the list, as selection has not
// reached them yet. If no merge fits, the plain mask, shift and or sequence is made.
std::uint16_t ShiftCode(int op, bool isUnsigned) {
  if (op == 22) return isUnsigned ? kCdSrl : kCdSra;
  return isUnsigned ? kCdSll : kCdSla;
}

// A shift by n: nothing for 0, two shifts above 16 (16 written as 0).
void ShiftBy(Seq& s, std::uint16_t code, std::int32_t n, const AsmOperand& re) {
  if (n <= 0) return;
  // n has to stay below 32, so that this first count is at most 15: a shift by 20 becomes 4 and
  // then 16, the latter written as 0.
  if (n > 16) {
    s.add(code, NumOp(n - 16, 1), re);
    n = 16;
  }
  s.add(code, NumOp(n == 16 ? 0 : n, 1), re);
}

int NewLabel(Gen& g) {
  if (g.lastLabel >= 65534) g.msg.put(137);
  return ++g.lastLabel;
}

void MakeImmShift(Gen& g, int op) {
  AsmOperand re = g.slot[kRe];
  std::int32_t c = g.slot[kA1].value;
  bool isLong = IsLongSize(re.size);
  int width = isLong ? 32 : 16;
  // With shiftOutAll, a count that is negative or too large becomes the full width; otherwise it
  // wraps. For a 16-bit operand a count of 20 gives 16 in the first case and 4 in the second. Byte
  // operands also use the width of 16.
  std::int32_t f = g.opt.shiftOutAll ? (c < width && c >= 0 ? c : width) : (c & (width - 1));
  if (f == 0) return;
  std::uint16_t code = ShiftCode(op, IsUnsignedSize(re.size));
  Seq s(g);
  // A memory operand can be shifted by one place only, and not at long size; other counts need a
  // register.
  if (!IsRegOp(re)) {
    if (f != 1) MakeError(g, "makeImmSHIFT(Re is memory)");
    if (isLong) MakeError(g, "makeImmSHIFT(Re size is long and memory)");
    s.add(code, NumOp(1, 1), re);
    return;
  }
  // Once all bits are shifted out, an arithmetic right shift leaves copies of the sign, which
  // takes two shifts by 16 for a long. Other shifts leave zero, so a plain load does.
  if (g.opt.shiftOutAll && f == width) {
    if (code == kCdSra) {
      s.add(kCdSra, NumOp(0, 1), re);
      if (isLong) s.add(kCdSra, NumOp(0, 1), re);
    } else {
      s.add(kCdLd, re, NumOp(0, re.size));
    }
    return;
  }
  ShiftBy(s, code, f, re);
}

void MakeShift(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  if (!IsRegOp(re)) MakeError(g, "makeSHIFT(Re is memory)");
  if (!IsRegOp(a1)) MakeError(g, "makeSHIFT(A1 is memory)");
  // The and below overwrites A, so the count must be a temporary whose value can be destroyed.
  if (KindNum(c->a1.kind) != 5 && KindNum(c->a1.kind) != 6) MakeError(g, "makeSHIFT(A1 is not temporary)");
  if (!c->a1.sym || !c->a1.sym->def) MakeError(g, "makeSHIFT(A1 dose not have DefCode)");
  if (a1.value != kRegA && a1.value != kRegWA && a1.value != kRegXWA) MakeError(g, "makeSHIFT(A1 is not A register)");
  std::uint16_t code = ShiftCode(op, IsUnsignedSize(re.size));
  bool isLong = IsLongSize(re.size);
  int l1 = NewLabel(g);
  Seq s(g);
  AsmOperand regA = RegOp(kRegA);
  if (g.opt.shiftOutAll) {
    int l = NewLabel(g);
    // The comparison uses the whole count register, while the code after label l looks at A alone.
    // A count below the width jumps to l; otherwise the filled or zeroed result is complete and
    // control goes to l1.
    s.add(kCdCp, a1, NumOp(isLong ? 32 : 16, a1.size)).add(kCdJlt, LabelOp(l));
    if (code == kCdSra) {
      s.add(kCdSra, NumOp(0, 1), re);
      if (isLong) s.add(kCdSra, NumOp(0, 1), re);
    } else {
      s.add(kCdLd, re, NumOp(0, re.size));
    }
    s.add(kCdJ, LabelOp(l1)).label(l);
  }
  if (isLong) {
    int l2 = NewLabel(g);
    // The and with 15 below drops bit 4 of the count, so a long does that part here as a separate
    // shift by 16. A count of 20 shifts by 16 here and by 4 below.
    s.add(kCdBit, NumOp(4, 1), regA).add(kCdJz, LabelOp(l2)).add(code, NumOp(0, 1), re).label(l2);
  }
  // A remaining count of 0 must jump past the shift, because a count of 0 stands for 16 there.
  s.add(kCdAnd, regA, NumOp(15, 1)).add(kCdJz, LabelOp(l1)).add(code, regA, re).label(l1);
}

}  // namespace

void AsmShift(Gen& g, int op) {
  if (IsImmOp(g.slot[kA1]))
    MakeImmShift(g, op);
  else
    MakeShift(g, op);
}

// Changes n along with the operand, so that the pair still names the same bit. Bit 20 of a long
// register becomes bit 4 of its high half, and bit 13 of a memory operand becomes bit 5 of the
// byte one further on. Operand kinds not handled here take just bits 0 to 7 and stop with an error
// above that.
AsmOperand BitOperand(Gen& g, AsmOperand o, std::int32_t& n) {
  if (IsRegOp(o)) {
    if (o.value >= 48) o = RegOp(n < 16 ? GetLowReg(g, o.value) : GetHighReg(g, o.value), o.var);
    n %= 16;
    return o;
  }
  if (o.kind == kOkRegInd || o.kind == kOkRegDisp || o.kind == kOkIzDisp || o.kind == kOkSpDisp) {
    if (!IsMemOp(o)) MakeError(g, "makeBIT(incAddr)");
    IncOffset(g, true, n / 8, o);
    n %= 8;
    return o;
  }
  if (n > 7) {
    std::fprintf(g.err, "Type = %04X\n", static_cast<unsigned>(o.kind));
    MakeError(g, "makeBIT(unknown type)");
  }
  return o;
}

void MakeBit(Gen& g, Seq& s, std::uint16_t code, const AsmOperand& slotOp, std::int32_t n) {
  AsmOperand o = BitOperand(g, slotOp, n);
  s.add(code, NumOp(n, 1), o);
}

void AsmBit(Gen& g, int op) {
  AsmOperand a1 = g.slot[kA1];
  Seq s(g);
  if (IsImmOp(a1)) {
    MakeBit(g, s, op == 10 ? kCdSet : kCdRes, g.slot[kRe], a1.value);
    return;
  }
  if (!IsRegOp(a1)) MakeError(g, "asmBIT(A1 not register)");
  if (a1.value != kRegA) MakeError(g, "asmBIT(A1 not 'A' register)");
  // The carry flag is given the value to store, then stcf writes it to the bit whose number is in
  // A. The or of A with itself clears the carry and leaves that bit number intact.
  if (op == 10)
    s.add(kCdScf);
  else
    s.add(kCdOr, RegOp(kRegA), RegOp(kRegA));
  s.add(kCdStcf, RegOp(kRegA), g.slot[kRe]);
}

void AsmBfext(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  if (!IsRegOp(re)) MakeError(g, "asmBFEXT(Re is not register)");
  if ((re.size & 3) != (a1.size & 3)) MakeError(g, "asmBFEXT(Re size != A1 size)");
  int p = c->bfOffset, w = c->bfWidth, cw = c->bfContainer;
  bool uns = IsUnsignedSize(a1.size);
  Seq s(g);
  // Both sides must be unsigned, since the result is 0 or 1; a signed one-bit field would need 0
  // or -1.
  if (w == 1 && cw == 8 && uns && IsUnsignedSize(re.size)) {
    s.add(kCdLdcf, NumOp(7 - p, 1), a1).add(kCdSccC, re);
    return;
  }
  AsmOperand dst = re;
  dst.size = a1.size;
  s.add(kCdLd, dst, a1);
  // A field at the top of the container has nothing above it to remove, so one right shift is
  // enough, and its kind decides between zero and sign fill.
  if (p == 0) {
    ShiftBy(s, uns ? kCdSrl : kCdSra, cw - w, re);
  } else if (!uns) {
    // Moving the field to the top first lets the arithmetic shift copy the field's own sign bit.
    // With a 16-bit container, offset 3 and width 5, this is left 3, then right 11.
    ShiftBy(s, kCdSll, p, re);
    ShiftBy(s, kCdSra, cw - w, re);
  } else {
    // For the same layout the mask is 0x1F00 and the shift is 8. The test on w avoids shifting by
    // 32, which is undefined in C++.
    std::uint32_t mask = ((w >= 32 ? 0u : (1u << w)) - 1u) << (cw - w - p);
    s.add(kCdAnd, re, NumOp(static_cast<std::int32_t>(mask), re.size));
    ShiftBy(s, kCdSrl, cw - w - p, re);
  }
}

namespace {

constexpr int kBitOpTilde = 39, kBitOpNot = 42, kBitOpInc = 43, kBitOpDec = 44;

// A null s accepts any variable; otherwise the leaf must name s itself, not something reached
// through it or its address.
bool PlainVar(const Leaf& l, const Sym* s) {
  return (l.kind & kVariable) && !(l.kind & (kIndirect | kAddressOf)) && l.sym && (!s || l.sym == s);
}

bool OneBitByteExtract(const Code* e, const Sym* result) {
  return e && OpNum(e->op) == kBfext && e->bfWidth == 1 && e->bfContainer == 8 && PlainVar(e->re, result);
}

// A one-bit insert of a bit the codes just before provide goes through the
// carry flag.
bool BitCopy(Gen& g) {
  Code* c = g.curCode;
  if (c->bfWidth != 1 || c->bfContainer != 8 || !PlainVar(c->a1, nullptr)) return false;
  Sym* v = c->a1.sym;
  const AsmOperand& re = g.slot[kRe];
  AsmOperand bit = NumOp(7 - c->bfOffset, 1);
  Code* prev = c->prev;
  if (!prev) return false;
  int op = OpNum(prev->op);
  // Two mentions, the extraction's result and the insert's value, prove that nothing later reads
  // v, so its definition can go.
  if (OneBitByteExtract(prev, v) && LeavesNaming(prev, v) == 2) {
    AsmOperand source = OperandOfCode(g, kA1, prev);
    Seq s(g);
    s.add(kCdLdcf, NumOp(7 - prev->bfOffset, 1), source).add(kCdStcf, bit, re);
    DropCode(g, prev);
    return true;
  }
  // Two extracted bits combined by "&=", "|=" or "^=": through the carry
  // flag with andcf, orcf or xorcf.
  if ((op == 23 || op == 24 || op == kXorAssign) && PlainVar(prev->re, v) && PlainVar(prev->a1, nullptr) &&
      prev->a1.sym != v) {
    Sym* w = prev->a1.sym;
    Code* first = prev->prev;
    Code* second = first ? first->prev : nullptr;
    // Copies and address loads of locals may stand between the extractions.
    while (second && (OpNum(second->op) == kAssign || OpNum(second->op) == kAddr) && PlainVar(second->re, nullptr) &&
           (second->re.kind & (kLocal | kTempClass)) && second->re.sym != w && second->re.sym != v)
      second = second->prev;
    // Neither container may change between the extraction and the carry
    // loads, which read it at the insert.
    auto writesContainer = [&](const Code* from, const Code* to) {
      for (const Code* k = from; k && k != to; k = k->next)
        for (const Code* e : {first, second})
          if (e && IsVarLeaf(e->a1) && IsVarLeaf(k->re) && k->re.sym == e->a1.sym) return true;
      return false;
    };
    // The three mentions of v are its extraction, the combining code and the insert; the two of w
    // are its extraction and the combining code. One more would mean that a value is still needed
    // after the codes are dropped.
    if (OneBitByteExtract(first, v) && OneBitByteExtract(second, w) && LeavesNaming(first, v) == 3 &&
        LeavesNaming(second, w) == 2 && !writesContainer(second->next, first)) {
      static const std::uint16_t kCarryOp[] = {0x021A, 0x021B, 0x021C};
      std::uint16_t carry = kCarryOp[op == 23 ? 0 : op == 24 ? 1 : 2];
      AsmOperand one = OperandOfCode(g, kA1, first), two = OperandOfCode(g, kA1, second);
      Seq s(g);
      // The operation gives the same bit in either order, so the destination's own bit may be
      // loaded first when it is one of the inputs.
      if (SameLeaf(first->a1, c->re) && first->bfOffset == c->bfOffset) {
        s.add(kCdLdcf, bit, re).add(carry, NumOp(7 - second->bfOffset, 1), two);
      } else {
        s.add(kCdLdcf, NumOp(7 - second->bfOffset, 1), two).add(carry, NumOp(7 - first->bfOffset, 1), one);
      }
      s.add(kCdStcf, bit, re);
      DropCode(g, second);
      DropCode(g, prev);
      DropCode(g, first);
      return true;
    }
  }
  // A bit of the destination flipped in place: the same bit of the same
  // container.
  bool flip = false;
  Sym* extracted = nullptr;
  if (op == kBitOpTilde && PlainVar(prev->re, v) && PlainVar(prev->a1, nullptr)) {
    extracted = prev->a1.sym;
    // Here the complement puts its result in a second variable, so both it and the extracted one
    // must have no other mention.
    flip = LeavesNaming(prev, v) == 2 && LeavesNaming(prev->prev, extracted) == 2;
  } else if (PlainVar(prev->re, v) && (op == kBitOpNot || ((op == kBitOpInc || op == kBitOpDec) &&
                                                           (prev->a1.kind & kIntConst) && (prev->a1.value & 1)))) {
    // The operator works on v in place. Only the lowest bit is inserted, and adding or subtracting
    // an odd constant flips it: 3 qualifies, 2 does not.
    extracted = v;
    flip = LeavesNaming(prev->prev, v) == 3;
  }
  Code* e = prev->prev;
  if (!flip || !OneBitByteExtract(e, extracted) || e->bfOffset != c->bfOffset || !SameLeaf(e->a1, c->re)) return false;
  Seq s(g);
  s.add(kCdChg, bit, re);
  DropCode(g, prev);
  DropCode(g, e);
  return true;
}

// A field copied from a field of a container of the same width, or
// stepped by a constant on the way, moves by masks and one shift.
bool OptBitAss(Gen& g) {
  Code* c = g.curCode;
  if (!PlainVar(c->a1, nullptr)) return false;
  Sym* v = c->a1.sym;
  Code* ext = c->prev;
  Code* step = nullptr;
  std::int32_t n = 0;
  if (ext && (OpNum(ext->op) == kBitOpInc || OpNum(ext->op) == kBitOpDec) && PlainVar(ext->re, v) &&
      (ext->a1.kind & kIntConst)) {
    step = ext;
    n = OpNum(ext->op) == kBitOpInc ? ext->a1.value : -ext->a1.value;
    ext = ext->prev;
  }
  if (!ext || OpNum(ext->op) != kBfext || !PlainVar(ext->re, v)) return false;
  int cw = c->bfContainer;
  if (ext->bfContainer != cw || cw == 32) return false;
  // The step reads and writes v through one leaf, so it adds one mention to those of the
  // extraction and the insert.
  if (LeavesNaming(ext, v) != (step ? 3 : 2)) return false;
  if (!IsRegOp(g.slot[kA1])) MakeError(g, "optBitAss(temporary isn't register)");
  AsmOperand t = g.slot[kA1];
  const AsmOperand& re = g.slot[kRe];
  AsmOperand source = OperandOfCode(g, kA1, ext);
  int size = source.size & 3;
  // The value's register must be as wide as the containers.
  if ((t.size & 3) != size || (re.size & 3) != size || GetTypeSize(g, size) * 8 != cw) return false;
  int hs = ext->bfWidth, hd = c->bfWidth;
  bool isUnsigned = IsUnsignedSize(re.size) || IsUnsignedSize(g.slot[kA1].size);
  // Widening a signed field would need its sign copied into the extra bits, which masks and a
  // shift cannot do.
  if (hs < hd && !isUnsigned) return false;
  auto mask = [](int w) { return w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u; };
  // ss and sd are the distances of the two fields' lowest bits from bit 0. In a 16-bit container,
  // width 4 at offset 4 gives ss 8 and u 0x0F00; width 4 at offset 8 gives sd 4 and o 0x00F0. The
  // value then moves right by 4.
  int ss = cw - ext->bfOffset - hs, sd = cw - c->bfOffset - hd;
  std::uint32_t u = mask(hs) << ss, o = mask(hd) << sd, all = mask(cw);
  int move = sd - ss;
  auto num = [&](std::uint32_t value) { return NumOp(static_cast<std::int32_t>(value & all), t.size); };
  Seq s(g);
  s.add(0x0000, t, source);
  auto shift = [&] {
    if (move < 0) ShiftBy(s, kCdSrl, -move, t);
    if (move > 0) ShiftBy(s, kCdSll, move, t);
  };
  auto stepped = [&] {
    if (!step) return;
    // The constant is scaled to the destination's place: a step of 3 with sd 4 becomes 0x30. Its
    // low bits are zero, so neighbouring bits below the field cannot carry into it.
    std::uint32_t amount = static_cast<std::uint32_t>(n < 0 ? -n : n) << sd;
    s.add(n < 0 ? 0x000A : 0x0008, t, num(amount));
  };
  // A source no wider than the destination is isolated before the shift, and needs the second mask
  // only to cut off a carry or borrow from the step. A wider one is masked after the shift, which
  // removes its excess high bits together with its neighbours.
  if (hs <= hd) {
    s.add(kCdAnd, t, num(u));
    shift();
    if (step) {
      stepped();
      s.add(kCdAnd, t, num(o));
    }
  } else {
    shift();
    stepped();
    s.add(kCdAnd, t, num(o));
  }
  s.add(kCdAnd, re, num(~o)).add(kCdOr, re, t);
  if (step) DropCode(g, step);
  DropCode(g, ext);
  return true;
}

}  // namespace

void AsmBfins(Gen& g) {
  // Both attempts return false before making any instruction, so falling through to the general
  // sequence is harmless.
  if (g.opt.optLevel != 0 && ((g.curCode->bfWidth == 1 && BitCopy(g)) || OptBitAss(g))) return;
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  int p = c->bfOffset, w = c->bfWidth, cw = c->bfContainer;
  std::uint32_t m = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1u;
  int shift = cw - p - w;
  std::uint32_t place = shift >= 32 ? 0u : m << shift;
  std::uint32_t containerMask = cw >= 32 ? 0xFFFFFFFFu : (1u << cw) - 1u;
  auto mask = [&](std::uint32_t v, int size) { return NumOp(static_cast<std::int32_t>(v), size); };
  Seq s(g);
  if (IsImmOp(a1)) {
    if (!IsRegOp(re) && IsLongSize(re.size)) MakeError(g, "asmBFINS(Re is memory and long size");
    // The constant is cut to the field's width before it is placed. With a 16-bit container,
    // offset 4 and width 5, the value 3 gives an and with 0xF07F and an or with 0x0180; a zero
    // value needs no or.
    std::uint32_t bits = (static_cast<std::uint32_t>(a1.value) & m) << shift;
    s.add(kCdAnd, re, mask(~place & containerMask, re.size));
    if (bits) s.add(kCdOr, re, mask(bits, re.size));
    return;
  }
  // The value is masked and shifted in place: it must be a register.
  if (!IsRegOp(a1)) MakeError(g, "asmBFINS(A1 is not register)");
  if ((a1.size & 3) != (re.size & 3)) a1 = RegOp(GetSizeReg(g, a1.value, re.size & 3), a1.var);
  // Bits beyond the field would spill into its neighbours through the final or. An unsigned value
  // that fills the container has none.
  if (!(IsUnsignedSize(g.slot[kA1].size) && w == cw)) s.add(kCdAnd, a1, mask(m, a1.size));
  ShiftBy(s, kCdSla, shift, a1);
  if (cw == 32 && !IsRegOp(re)) {
    AsmOperand high = re;
    high.size = 2;
    AsmOperand low = re;
    low.size = 2;
    // Clearing a long in memory is done as two word operations, the upper half lying two bytes
    // further on. A field mask of 0x00FF0000 gives 0xFF00 for the high word and 0xFFFF for the low
    // one.
    IncOffsetLink(g, s, true, 2, 1, kCdAnd, high, mask((~place >> 16) & 0xFFFF, 2));
    s.add(kCdAnd, low, mask(~place & 0xFFFF, 2));
  } else {
    s.add(kCdAnd, re, mask(~place & containerMask, re.size));
  }
  // The field's place must already be cleared here, as or can set bits but not reset them.
  s.add(kCdOr, re, a1);
}

}  // namespace qrgen
