// Compares, flags, branches and jumps; widening and narrowing
// conversions.
#include "select.h"

namespace qrgen {

namespace {

constexpr std::uint16_t kSignedJumps[] = {0x4165, 0x4163, 0x4164, 0x4166, 0x4161, 0x4162};
constexpr std::uint16_t kUnsignedJumps[] = {0x4169, 0x4167, 0x4168, 0x416A, 0x4161, 0x4162};
constexpr std::uint16_t kFlagJumps[] = {0x416B, 0x416C, 0x416F, 0x4170, 0x4161, 0x4162, 0x416E, 0x416D};
constexpr std::uint16_t kFlagReads[] = {0x0136, 0x0137, 0x013A, 0x013B, 0x012C, 0x012D, 0x0139, 0x0138};

int FlagIndex(int code) {
  switch (code) {
    case 0x60:
      return 0;
    case 0x62:
      return 1;
    case 0x66:
      return 2;
    case 0x97:
      return 3;
    default:
      return -1;
  }
}

bool IsZeroConst(const Leaf& l) { return (l.kind & kIntConst) && l.value == 0; }

bool FlagsSetBy(int op) {
  return op == kAddAssign || op == 17 || op == 21 || op == 22 || (op >= 23 && op <= 25) || op == 43 || op == 44;
}

// A shift whose flags cannot stand for a test of its result.
bool ShiftFlagsInvalid(Gen& g, const Code* prev) {
  int op = OpNum(prev->op);
  if (op != 21 && op != 22) return false;
  int size = MakeAsmSize(g, prev->re) & 3;
  bool constant = (prev->a1.kind & kIntConst) != 0;
  std::int32_t n = prev->a1.value;
  if (g.opt.shiftOutAll && (op == 21 || IsUnsignedSize(MakeAsmSize(g, prev->re)))) {
    if (!constant || n < 0) return true;
    return size == 3 ? n >= 32 : n > 15;
  }
  if (!constant) return false;
  return size == 3 ? n % 32 == 0 : n % 16 == 0;
}

// Whether the flags of the code before stand for the compare of A1 with 0.
bool CompareLeftOut(Gen& g, int op) {
  const Code* c = g.curCode;
  const Code* prev = c->prev;
  if (!prev || !IsZeroConst(c->a2)) return false;
  int pop = OpNum(prev->op);
  bool eqne = op == kBeq || op == kBne;
  // The same operand: a memory form's address is its pack's; a volatile
  // object is read again for the test.
  const bool same = prev->re.kind == c->a1.kind && prev->re.sym == c->a1.sym && prev->re.value == c->a1.value &&
                    (!(c->a1.kind & kMemForm) || SameLeaf(prev->re, c->a1)) && !VolatilePlace(c->a1);
  if (eqne && FlagsSetBy(pop) && same && !ShiftFlagsInvalid(g, prev)) {
    if (g.opt.traceMode) g.out.write(";opt compare(asmBra) : " + CodeText(g, false, c) + "\n");
    return true;
  }
  bool vol = (c->a1.kind & kVariable) && c->a1.sym && (c->a1.sym->word & 0x2020);
  if ((c->a1.kind & kVariable) && !vol && (prev->op & kWritesRe) && SameLeaf(prev->re, c->a1) &&
      (pop == kAddAssign || pop == 17 || (pop >= 21 && pop <= 25)) && !ShiftFlagsInvalid(g, prev)) {
    if (eqne || pop == kAddAssign || pop == 17) return true;
  }
  return false;
}

// A compare of a value that the code just before converted from a register
// variable compares that register instead: the conversion's result takes
// the register and becomes a move onto itself.
void CompareConvSource(Gen& g) {
  const Code* c = g.curCode;
  const Code* conv = c ? c->prev : nullptr;
  const AsmOperand& a2 = g.slot[kA2];
  Sym* t = (c->a1.kind & kVariable) && !(c->a1.kind & (kIndirect | kAddressOf)) ? c->a1.sym : nullptr;
  if (!t || !conv || t->def != conv || OpNum(conv->op) != kConv || conv->re.sym != t) return;
  if ((conv->re.kind & (kIndirect | kAddressOf)) || !(t->allocMarks & 0x01)) return;
  const Leaf& src = conv->a1;
  int k = KindNum(src.kind);
  if (!(src.kind & kVariable) || (src.kind & (kIndirect | kAddressOf)) || k < 3 || k > 6 || !src.sym ||
      !(src.sym->allocMarks & 0x01))
    return;
  if ((c->a2.kind & kVariable) && (!IsRegOp(a2) || IsExtendReg(a2.value))) return;
  int size = g.slot[kA1].size;
  if (GetTypeSize(g, MakeAsmSize(g, src)) < GetTypeSize(g, size)) return;
  int from = src.sym->allocReg;
  if (g.opt.minimumMode() && from >= kRegXWA && from <= kRegXHL) return;
  int r = GetSizeReg(g, from, size);
  if (IsExtendReg(r) && !IsImmOp(a2)) return;
  if (LeavesNaming(conv, t) != 2) return;
  t->allocReg = static_cast<std::uint8_t>(r);
  MakeLeaf(g, kA1, c);
}

// An unsigned byte in a register that overlaps the long result, copied
// there by the "=" just before from another byte: that "=" writes the
// result itself (and widens it), and the conversion makes nothing.
bool WidenAtDefinition(Gen& g) {
  Code* c = g.curCode;
  Code* def = c->prev;
  const Leaf& v = c->a1;
  Sym* t = (v.kind & kVariable) && !(v.kind & (kIndirect | kAddressOf)) ? v.sym : nullptr;
  if (!t || !def || t->def != def || def->op != OpWord(kAssign) || def->re.kind != v.kind || def->re.sym != t)
    return false;
  const Leaf& src = def->a1;
  if (!src.kind || (src.kind & (kIntConst | kFloatConst)) || (MakeAsmSize(g, src) & 3) != 1) return false;
  if (LeavesNaming(def, t) != 2) return false;
  def->re = c->re;
  return true;
}

}  // namespace

void MakeCmp(Gen& g) {
  AsmOperand& a1 = g.slot[kA1];
  AsmOperand& a2 = g.slot[kA2];
  if (IsRegOp(a1)) {
    if (IsExtendReg(a1.value) && !IsImmOp(a2)) MakeError(g, "makeCMP(A1 is extend register)");
    CompareConvSource(g);
  } else if (IsRegOp(a2)) {
    if (IsExtendReg(a2.value)) MakeError(g, "makeCMP(A1 is extend register)");
  } else {
    if (!IsImmOp(a2)) MakeError(g, "makeCMP(A2 is memory)");
    if (IsLongSize(a1.size)) MakeError(g, "makeCMP(A1 size error)");
  }
  Emit(g, kCdCp, &a1, &a2);
}

void AsmBra(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand target = LabelOp(c->re.value);
  if (c->a1.kind == kLeafFlag) {
    if (!(c->a2.kind & kIntConst) || (c->a2.value != 0 && c->a2.value != 1))
      MakeError(g, "Flag compare must be immediate 0 or 1");
    int f = FlagIndex(c->a1.reg);
    if (f < 0) MakeError(g, "makeFlagBcc");
    if (op != kBeq && op != kBne) MakeError(g, "Flag compare must be '!=' or '=='");
    // Choice 0 jumps when the flag is set: BNE against 0, BEQ against 1.
    int choice = op == kBne ? (c->a2.value ? 1 : 0) : (c->a2.value ? 0 : 1);
    Emit(g, kFlagJumps[f * 2 + choice], &target);
    return;
  }
  bool isUnsigned = IsUnsignedSize(g.slot[kA1].size) || IsUnsignedSize(g.slot[kA2].size);
  int rel = op - kBle;
  Emit(g, isUnsigned ? kUnsignedJumps[rel] : kSignedJumps[rel], &target);
  if (!CompareLeftOut(g, op)) MakeCmp(g);
}

void AsmBool(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  bool longRe = IsRegOp(re) && re.value >= 48;
  AsmOperand dst = longRe ? RegOp(GetLowReg(g, re.value), re.var) : re;
  if (longRe) Emit(g, kCdExtz, &re);
  if (c->a1.kind == kLeafFlag) {
    if (op != kEq && op != kNe) MakeError(g, "Flag compare must be '!=' or '=='");
    int f = FlagIndex(c->a1.reg);
    if (f < 0) MakeError(g, "asmBOOL");
    int choice = ((c->a2.value != 0) != (op == kEq)) ? 1 : 0;
    Emit(g, kFlagReads[f * 2 + choice], &dst);
    return;
  }
  bool isUnsigned = IsUnsignedSize(g.slot[kA1].size) || IsUnsignedSize(g.slot[kA2].size);
  AsmOperand cond{};
  cond.value = isUnsigned ? op - 39 : op - kLe;
  AsmCode* a = NewAsm(g, kCdScc);
  a->op1 = dst;
  a->op2 = cond;
  LinkAsm(g, a);
  MakeCmp(g);
}

void AsmJrb(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand target = LabelOp(c->re.value);
  Seq s(g);
  // A constant propagated into the tested operand decides the branch here:
  // BIT takes no immediate.
  if (IsImmOp(g.slot[kA1])) {
    const bool set = (static_cast<std::uint32_t>(g.slot[kA1].value) >> (g.slot[kA2].value & 31)) & 1;
    if (set == (op == kJrbs)) s.add(kCdJ, target);
    return;
  }
  MakeBit(g, s, 0x021F, g.slot[kA1], g.slot[kA2].value);
  s.add(op == kJrbc ? kCdJeq : kCdJne, target);
}

void AsmJmp(Gen& g) {
  AsmOperand target = LabelOp(g.curCode->label);
  Emit(g, kCdJ, &target);
}

void AsmFlag(Gen& g) {
  const Code* c = g.curCode;
  if (c->re.kind == kLeafFlag) {
    if (!(c->a1.kind & kIntConst)) MakeError(g, "asmFLAG(Right must be immediate)");
    if (c->re.reg != 0x60) MakeError(g, "asmFLAG(only Carry Flag)");
    Emit(g, c->a1.value ? kCdScf : kCdRcf);
    return;
  }
  if (c->a1.kind == kLeafFlag) {
    AsmOperand re = g.slot[kRe];
    if (!IsRegOp(re)) MakeError(g, "asmFLAG(Re not reister)");
    int f = FlagIndex(c->a1.reg);
    if (f < 0) MakeError(g, "asmFLAG(unknown flag code)");
    bool longRe = re.value >= 48;
    if (longRe) Emit(g, kCdExtz, &re);
    AsmOperand dst = longRe ? RegOp(GetLowReg(g, re.value), re.var) : re;
    Emit(g, kFlagReads[f * 2], &dst);
    return;
  }
  std::fprintf(g.err, "type = %X\n", static_cast<unsigned>(g.slot[kA1].kind));
  MakeError(g, "asmFLAG");
}

void AsmConv(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand re = g.slot[kRe];
  AsmOperand a1 = g.slot[kA1];
  if (IsImmOp(a1)) a1.size = re.size;
  int to = GetTypeSize(g, re.size), from = IsImmOp(a1) ? to : GetTypeSize(g, a1.size);
  bool floating = (re.size >= 5 && re.size <= 7) || (a1.size >= 5 && a1.size <= 7);
  // Minimum mode keeps only the widening of a word into XIX, XIY or XIZ,
  // its only 32-bit registers: the dividend of a word divide.
  if (g.opt.minimumMode() &&
      !(!floating && to == 4 && from == 2 && IsRegOp(re) && re.value >= kRegXIX && re.value <= kRegXIZ))
    MakeError(g, "asmCONV(not support minimum mode)");
  if (to == from && !floating) {
    MakeAss(g);
    return;
  }
  if (floating) MakeError(g, "asmCONV(Sorry real conv not support)");
  std::uint16_t move = (c->re.kind == kLeafCtrlReg || c->a1.kind == kLeafCtrlReg) ? kCdLdc : kCdLd;
  Seq s(g);
  if (!IsRegOp(re)) {
    if (!(to < from && IsRegOp(a1))) MakeError(g, "asmCONV(Re is memory)");
    int r = GetSizeReg(g, a1.value, re.size);
    if (IsExtendReg(r)) MakeError(g, "asmCONV(A1 is extend register)");
    s.add(move, re, RegOp(r, a1.var));
    return;
  }
  int R = re.value;
  if (to < from) {
    if (IsRegOp(a1)) {
      s.add(move, re, RegOp(GetSizeReg(g, a1.value, re.size), a1.var));
    } else {
      a1.size = re.size;
      if (IsExtendReg(R)) MakeError(g, "makeAssRegPos(mem to extend)");
      s.add(move, re, a1);
    }
    return;
  }
  bool pointer = (c->re.kind & kVariable) && c->re.sym && ((c->re.sym->word >> 8) & 0x0F);
  bool extendSigned = !IsUnsignedSize(a1.size) && !pointer;
  std::uint16_t ext = extendSigned ? kCdExts : kCdExtz;
  int lowWord = R >= 48 ? GetLowReg(g, R) : R;
  int r1 = GetSizeReg(g, R, a1.size);
  if (g.symbolsOrLines()) PendVar(g, re.var);
  if (to == from * 2) {
    if (!IsRegOp(a1) && IsExtendReg(r1)) r1 = R;
    if (!extendSigned && IsRegOp(a1) && IsExtendReg(a1.value) && IsExtendReg(r1) && a1.value != r1)
      MakeError(g, "makeAssRegPos(extend to extend)");
    s.add(move, RegOp(r1), a1).add(ext, re);
    return;
  }
  // Byte to long.
  int lowByte = GetLowReg(g, lowWord);
  if (extendSigned) {
    if (IsRegOp(a1)) {
      s.add(move, RegOp(lowByte), a1);
    } else {
      a1.size = 2;
      s.add(move, RegOp(lowWord), a1);
    }
    s.add(kCdExts, RegOp(lowWord)).add(kCdExts, re);
    return;
  }
  std::uint32_t touched = GetOperandRegs(a1) & (0xFu << ((R - kRegXWA) * 4));
  // Two different extend registers take no move between them.
  if (IsRegOp(a1) && IsExtendReg(a1.value) && IsExtendReg(lowByte) && a1.value != lowByte) touched = 1;
  if (!touched) {
    s.add(kCdLd, re, NumOp(0, 3)).add(move, RegOp(lowByte), a1);
    return;
  }
  if (!IsRegOp(a1)) {
    s.add(move, RegOp(lowByte), a1).add(kCdExtz, RegOp(lowWord)).add(kCdExtz, re);
    return;
  }
  if (WidenAtDefinition(g)) return;
  if (a1.value != lowByte) {
    s.add(kCdPush, a1).add(kCdLd, re, NumOp(0, 3)).add(kCdPop, RegOp(lowByte));
    return;
  }
  s.add(kCdLd, RegOp(GetHighReg(g, lowWord)), NumOp(0, 1)).add(kCdExtz, re);
}

}  // namespace qrgen
