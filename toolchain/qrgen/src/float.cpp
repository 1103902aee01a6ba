// Floating values and the run-time routines for floating arithmetic and
// long multiply and divide.
#include "select.h"

namespace qrgen {

namespace {

int FloatPointer(const Gen& g) { return (g.opt.codeModel >= 12 || g.picUsage) ? kRegXDE : kRegXIX; }

void RuntimeCall(Gen& g, Seq& s, AsmOperand target) {
  if (g.opt.codeModel < 12) {
    s.add(kCdCal, target);
    return;
  }
  target.reloc = 0x0120;
  s.add(kCdLdaPlain, RegOp(kRegXHL), target);
  s.add(kCdAdd, RegOp(kRegXHL), RegOp(kRegXIX));
  s.add(kCdCall, RegOp(kRegXHL));
}

AsmOperand Fimm(std::uint16_t kind, double v) {
  AsmOperand o{};
  o.kind = kind;
  o.fvalue = v;
  o.size = 3;
  return o;
}

AsmOperand Moved(Gen& g, AsmOperand o, std::int32_t by, int size) {
  IncOffset(g, true, by, o);
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

// An address operand as the run-time routines of the minimum mode take it:
// the low word (that mode's addresses are 16 bits, and the upper words of
// XWA, XBC and XDE do not exist there).
AsmOperand AddressWord(Gen& g, AsmOperand o) {
  if (IsRegOp(o)) {
    o.value = GetSizeReg(g, o.value, 2);
    o.size = 2;
    return o;
  }
  o.size = static_cast<std::uint8_t>(IsUnsignedSize(o.size) ? 10 : 2);
  return o;
}

// The argument registers of the floating routines: XWA, XBC, XDE, or their
// low words in the minimum mode.
AsmOperand FloatArg(Gen& g, int reg32, const AsmOperand& o, AsmOperand& value) {
  if (!g.opt.minimumMode()) {
    value = o;
    return RegOp(reg32);
  }
  value = AddressWord(g, o);
  return RegOp(32 + 2 * (reg32 - kRegXWA));
}

}  // namespace

void AsmAricall(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand a1 = g.slot[kA1], a2 = g.slot[kA2];
  if (!IsLongSize(a1.size) && !IsLongSize(a2.size)) return;
  bool minimum = g.opt.minimumMode();
  int first = minimum ? kRegXIX : kRegXWA, second = minimum ? kRegXIY : kRegXBC;
  std::uint32_t firstMask = 0xFu << ((first - kRegXWA) * 4), secondMask = 0xFu << ((second - kRegXWA) * 4);
  int index = c->fop < 6 ? c->fop : 0;
  g.ariRoutines = static_cast<std::uint8_t>(g.ariRoutines | (1u << index));
  Seq s(g);
  if ((GetOperandRegs(a1) & secondMask) && (GetOperandRegs(a2) & firstMask)) {
    s.add(kCdPush, RegOp(first)).add(kCdLd, RegOp(first), RegOp(second)).add(kCdPop, RegOp(second));
  } else if (GetOperandRegs(a2) & firstMask) {
    s.add(kCdLd, RegOp(second), a2).add(kCdLd, RegOp(first), a1);
  } else {
    s.add(kCdLd, RegOp(first), a1).add(kCdLd, RegOp(second), a2);
  }
  RuntimeCall(g, s, TextOp(kAriRoutineNames[index]));
  if (g.slot[kRe].kind) s.add(kCdLd, g.slot[kRe], RegOp(minimum ? kRegXIX : kRegXHL));
}

void AsmFcall(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand routine{};
  routine.kind = 25;
  routine.value = c->fop;
  routine.second = (c->fdst << 8) | c->fsrc;
  Seq s(g);
  AsmOperand value;
  if (op == kFcallCmp) {
    AsmOperand first = FloatArg(g, kRegXWA, g.slot[kA1], value);
    s.add(kCdLd, first, value);
    if (c->fop == 2) {
      s.add(kCdLd, RegOp(34), NumOp(c->fcmp, 2));
    } else {
      AsmOperand second = FloatArg(g, kRegXBC, g.slot[kA2], value);
      s.add(kCdLd, second, value);
      s.add(kCdLd, RegOp(36), NumOp(c->fcmp, 2));
    }
    RuntimeCall(g, s, routine);
    if (g.slot[kRe].kind) s.add(kCdLd, g.slot[kRe], RegOp(38));
    return;
  }
  if (op == kFcall2) {
    AsmOperand third = FloatArg(g, kRegXDE, g.slot[kA2], value);
    s.add(kCdLd, third, value);
  }
  AsmOperand second = FloatArg(g, kRegXBC, g.slot[kA1], value);
  s.add(kCdLd, second, value);
  AsmOperand first = FloatArg(g, kRegXWA, g.slot[kRe], value);
  s.add(kCdLd, first, value);
  RuntimeCall(g, s, routine);
}

void AsmFass(Gen& g) {
  AsmOperand re = g.slot[kRe], a1 = g.slot[kA1];
  if (a1.kind != kOkFimm) MakeError(g, IsMemOp(a1) ? "asmFASS(mem to mem)" : "asmFASS(unknown type)");
  if (re.size == 5) MakeError(g, "asmFASS(Imm float size)");
  int p = FloatPointer(g);
  double v = a1.fvalue;
  Seq s(g);
  // A part of the value stored at a byte offset into Re.
  const auto store = [&](std::int32_t at, int size, int reg) {
    AsmOperand part = re;
    part.size = static_cast<std::uint8_t>(size);
    IncOffsetLink(g, s, true, at, 1, kCdLd, part, RegOp(reg));
  };
  if (re.size == 6) {
    s.add(kCdLd, RegOp(p), Fimm(0x0145, v));
    store(0, 3, p);
    if (!(v == 0.0)) s.add(kCdLd, RegOp(p), Fimm(0x0245, v));
    store(4, 3, p);
    return;
  }
  if (re.size == 7) {
    int w = g.picUsage ? 36 : 40;
    s.add(kCdLd, RegOp(p), Fimm(0x0146, v));
    store(0, 3, p);
    s.add(kCdLd, RegOp(p), Fimm(0x0446, v));
    store(4, 3, p);
    AsmOperand high = Fimm(0x0246, v);
    high.size = 2;
    s.add(kCdLd, RegOp(w), high);
    store(8, 2, w);
    return;
  }
  MakeError(g, "asmFASS(unknown size)");
}

void AsmFcarg(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  int p = FloatPointer(g), q = p + 1;
  int bytes = c->argSize;
  if (re.size == 7 || bytes == 10) {
    MakeLdir(g, kCargLdir, 10);
    return;
  }
  Seq s(g);
  if (re.size == 5 || bytes == 4) {
    s.add(kCdLd, RegOp(p), Moved(g, re, 0, 3)).add(kCdPush, RegOp(p));
    return;
  }
  if (re.size == 6 || bytes == 8) {
    s.add(kCdLda, RegOp(q), re);
    AsmOperand hi{};
    hi.kind = kOkRegDisp;
    hi.value = q;
    hi.second = 4;
    hi.size = 3;
    AsmOperand lo{};
    lo.kind = kOkRegInd;
    lo.value = q;
    lo.size = 3;
    s.add(kCdLd, RegOp(p), hi).add(kCdPush, RegOp(p)).add(kCdLd, RegOp(p), lo).add(kCdPush, RegOp(p));
    return;
  }
  MakeError(g, "asmFCARG(single size FARG)");
}

}  // namespace qrgen
