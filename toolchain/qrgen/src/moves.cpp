// Moves and arithmetic: assignment, read-modify-write operators,
// increments, unary operators, addresses, exchanges and parameter loads.
#include "select.h"

namespace qrgen {

namespace {

AsmOperand& Re(Gen& g) { return g.slot[kRe]; }
AsmOperand& A1(Gen& g) { return g.slot[kA1]; }

bool SectionDirect(const Leaf& l) {
  return (l.kind & kVariable) && (l.kind & kStaticStorage) && l.sym && !(l.kind & (kIndirect | kAddressOf)) &&
         (l.sym->kind == SymKind::kStatic ? l.sym->section : (l.sym->secName ? l.sym->secName->index : 0)) <= 1;
}

int SectionIndex(const Leaf& l) {
  if (!l.sym) return 0;
  if (l.sym->kind == SymKind::kStatic) return l.sym->section;
  return l.sym->secName ? l.sym->secName->index : l.sym->section;
}

bool IsVolatileLike(const Leaf& l) { return (l.kind & kVariable) && l.sym && (l.sym->word & 0x2020); }

int RelOp(int op) { return op; }

}  // namespace

void AsmAss(Gen& g) {
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  if (re.size == 5 || a1.size == 5) {
    if (!IsRegOp(re) && !IsRegOp(a1)) MakeError(g, "asmASS(float imm ASS)");
    if (a1.kind == kOkFimm) a1.kind = kOkFimmSingle;
    Emit(g, kCdLd, &re, &a1);
    return;
  }
  MakeAss(g);
}

void MakeAss(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  std::uint16_t code = kCdLd;
  if (c->re.kind == kLeafCtrlReg || c->a1.kind == kLeafCtrlReg) {
    code = kCdLdc;
  } else if (IsRegOp(re) && ((a1.kind == kOkSymAddr && (SectionIndex(c->a1) < 2 || SectionIndex(c->a1) > 11)) ||
                             (a1.kind == kOkStatAddr && SectionIndex(c->a1) >= 12))) {
    code = kCdLdaPlain;
  }
  if ((re.size & 3) != (a1.size & 3) && !(IsImmOp(a1) && code == kCdLd)) {
    if (c->a1.kind == (kAddressOf | kLeafOutside) && IsRegOp(re) && IsLongSize(re.size) && !g.opt.minimumMode()) {
      Emit(g, kCdLdaPlain, &re, &a1);
      return;
    }
    AsmConv(g);
    return;
  }
  if (IsRegOp(re) || code == kCdLdc) {
    if (code == kCdLd) {
      if (IsMemOp(a1) && IsExtendReg(re.value)) MakeError(g, "makeAssRegPos(mem to extend)");
      if (IsRegOp(a1) && IsExtendReg(a1.value) && IsExtendReg(re.value) && a1.value != re.value)
        MakeError(g, "makeAssRegPos(extend to extend)");
    }
    Emit(g, code, &re, &a1);
    return;
  }
  if (IsRegOp(a1) && IsExtendReg(a1.value)) MakeError(g, "makeASS(A1 is extend register)");
  if (IsImmOp(a1) && IsLongSize(re.size)) MakeError(g, "makeASS(long immediate error)");
  if (!IsRegOp(a1) && !IsImmOp(a1) && !SectionDirect(c->a1) && !SectionDirect(c->re))
    MakeError(g, "makeASS(mem to mem)");
  Emit(g, code, &re, &a1);
}

void MakeOpType1(Gen& g, int op) {
  std::uint16_t code;
  switch (op) {
    case kAddAssign:
      code = kCdAdd;
      break;
    case 17:
      code = kCdSub;
      break;
    case 23:
      code = kCdAnd;
      break;
    case 24:
      code = kCdOr;
      break;
    case kXorAssign:
      code = kCdXor;
      break;
    case kEq:
      code = kCdCp;
      break;
    default:
      MakeError(g, "makeOpType1(unknown operation)");
  }
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  if (!IsRegOp(re)) {
    if (IsRegOp(a1) && IsExtendReg(a1.value)) MakeError(g, "makeOpType1(A1 is extend register)");
    if (IsImmOp(a1) && IsLongSize(re.size)) MakeError(g, "makeOpType1(long immediate operation)");
    if (IsMemOp(a1)) MakeError(g, "makeOpType1(mem to mem operation)");
    Emit(g, code, &re, &a1);
    return;
  }
  if (IsExtendReg(re.value) && !IsImmOp(a1)) MakeError(g, "makeOpType1(A1 is not immediate)");
  const Code* next = NextCode(g.curCode);
  if (code == kCdAnd && (g.curCode->a1.kind & kIntConst) && !(next && (next->op & kJumps))) {
    std::uint32_t m = static_cast<std::uint32_t>(a1.value);
    int r = re.value;
    Seq s(g);
    if (r >= 32 && r < 48 && (m & 0xFFFF) == 0xFF00) {
      s.add(kCdLd, RegOp(GetLowReg(g, r)), NumOp(0, 1));
      return;
    }
    if (r >= 32 && r < 48 && (m & 0xFFFF) == 0x00FF) {
      s.add(kCdLd, RegOp(GetHighReg(g, r)), NumOp(0, 1));
      return;
    }
    if (r >= 48 && m == 0xFFFF0000u) {
      s.add(kCdLd, RegOp(GetLowReg(g, r)), NumOp(0, 2));
      return;
    }
    if (r >= 48 && m == 0x0000FFFFu) {
      s.add(kCdLd, RegOp(GetHighReg(g, r)), NumOp(0, 2));
      return;
    }
    if (r >= 48 && (m & 0xFFFF) == 0xFFFF) {
      s.add(kCdAnd, RegOp(GetHighReg(g, r)), NumOp(static_cast<std::int32_t>(m >> 16), 2));
      return;
    }
  }
  Emit(g, code, &re, &a1);
}

void AsmAri(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  if (op == kAddAssign || op == 17) {
    if (!IsImmOp(a1)) {
      MakeOpType1(g, op);
      return;
    }
    std::int32_t n = a1.value;
    if (n >= 1 && n <= 8) {
      const Code* next = NextCode(c);
      bool flagsNeeded = next && (next->op & kCompare) && SameLeaf(next->a1, c->re) && (re.size & 3) != 1;
      if ((IsRegOp(re) || !IsLongSize(re.size)) && !flagsNeeded) {
        AsmOperand amount = NumOp(n == 8 ? 0 : n, 3);
        Emit(g, op == kAddAssign ? kCdInc : kCdDec, &amount, &re);
        return;
      }
      MakeOpType1(g, op);
      return;
    }
    if (n == 0 && !IsVolatileLike(c->re)) return;
    std::int32_t amount = op == kAddAssign ? n : -n;
    bool pointer = (c->re.kind & kVariable) && c->re.sym && ((c->re.sym->word >> 8) & 0x0F) && IsRegOp(re);
    if (pointer && amount >= -0x8000 && amount <= 0x7FFF) {
      Seq s(g);
      s.adjust(amount, re.value, re.var);
      return;
    }
    MakeOpType1(g, op);
    return;
  }
  if (!IsRegOp(re)) MakeError(g, "asmARI(Re not register)");
  int r = re.value;
  // A byte product cannot go to IX, IY or IZ (they have no byte halves);
  // XIX to XIZ take a word product (in minimum mode they are the only
  // 32-bit registers).
  bool indexReg = r == 40 || r == 42 || r == 44;
  if ((IsExtendReg(r) || indexReg) && !IsImmOp(a1)) MakeError(g, "asmARI(Re is extend or IX,IY,IZ register)");
  bool unsignedOp = IsUnsignedSize(re.size) || IsUnsignedSize(a1.size);
  std::uint16_t code = op == 18 ? (unsignedOp ? kCdMul : kCdMuls) : (unsignedOp ? kCdDiv : kCdDivs);
  Emit(g, code, &re, &a1);
}

void AsmIncDec(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  int asOp = op == 43 ? kAddAssign : 17;
  if (IsImmOp(a1)) {
    const Code* next = NextCode(c);
    if (next && (OpNum(next->op) == kBeq || OpNum(next->op) == kBne) && (next->a2.kind & kIntConst) &&
        next->a2.value == 0 && SameLeaf(next->a1, c->re)) {
      if (g.opt.traceMode) g.out.write(";opt compare(inc,dec) : " + CodeText(g, false, c) + "\n");
      AsmAri(g, asOp);
      return;
    }
    std::int32_t n = a1.value;
    if (n == 0) return;
    if (n >= -8 && n <= 8 && (IsRegOp(re) || !IsLongSize(re.size))) {
      bool up = (op == 43) == (n > 0);
      std::int32_t m = n < 0 ? -n : n;
      AsmOperand amount = NumOp(m == 8 ? 0 : m, 3);
      Emit(g, up ? kCdInc : kCdDec, &amount, &re);
      return;
    }
  }
  AsmAri(g, asOp);
}

void AsmLogic(Gen& g, int op) { MakeOpType1(g, RelOp(op)); }

void AsmUop(Gen& g, int op) {
  AsmOperand& re = Re(g);
  if (op != 41 && op != 42) MakeError(g, "asmUOP(unknown Operation)");
  bool neg = op == 41;
  Seq s(g);
  if (IsRegOp(re)) {
    if (re.value < 48) {
      s.add(neg ? kCdNeg : kCdCpl, re);
      return;
    }
    s.add(kCdCpl, RegOp(GetLowReg(g, re.value)));
    s.add(kCdCpl, RegOp(GetHighReg(g, re.value)));
    if (neg) s.add(kCdInc, NumOp(1, 3), re);
    return;
  }
  if (IsLongSize(re.size)) MakeError(g, "asmUOP(Re is memory and long size)");
  s.add(kCdXor, re, NumOp(-1, re.size));
  if (neg) s.add(kCdInc, NumOp(1, 3), re);
}

void AsmAddr(Gen& g) {
  const Code* c = g.curCode;
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  if (!IsRegOp(re) && !IsRegOp(a1)) MakeError(g, "asmADDR(Re is memory)");
  Seq s(g);
  if (a1.kind == kOkRegDisp && a1.value == re.value && a1.second >= -8 && a1.second <= 8) {
    std::int32_t d = a1.second;
    if (d > 0) s.add(kCdInc, NumOp(d == 8 ? 0 : d, 3), re);
    if (d < 0) s.add(kCdDec, NumOp(-d == 8 ? 0 : -d, 3), re);
    return;
  }
  if ((a1.kind == kOkPostInc || a1.kind == kOkPreDec) && a1.value == re.value) {
    std::int32_t step = a1.second;
    if (step) s.add(a1.kind == kOkPostInc ? kCdInc : kCdDec, NumOp(step, 3), re);
    return;
  }
  if (a1.kind == kOkSpDisp && (a1.value < -0x8000 || a1.value > 0x7FFF) && IsRegOp(re)) {
    s.add(kCdLd, re, RegOp(kRegXSP));
    if (a1.value >= 0)
      s.add(kCdAdd, re, NumOp(a1.value, 3));
    else
      s.add(kCdSub, re, NumOp(-a1.value, 3));
    return;
  }
  AsmOperand src = a1;
  if ((c->a1.kind & kStaticStorage) && (re.size & 3) == 2 && c->a1.sym) {
    if (c->a1.sym->pic == 1) src.reloc = 0x0110;
    if (c->a1.sym->pic == 2) src.reloc = 0x0210;
  }
  s.add(kCdLda, re, src);
}

void AsmEx(Gen& g) {
  Code* c = g.curCode;
  Code* first = c->prev;
  if (!first || OpNum(first->op) != 9) MakeError(g, "asmEX");
  g.slot[kA1] = g.slot[kRe];
  MakeLeaf(g, kRe, first);
  AsmOperand& re = Re(g);
  AsmOperand& a1 = A1(g);
  if (IsRegOp(re) && IsRegOp(a1))
    Emit(g, kCdEx, &re, &a1);
  else
    Emit(g, kCdEx, &a1, &re);
  // The first of the pair leaves the list: the walk goes on before it.
  c->prev = first->prev;
  if (first->prev)
    first->prev->next = c;
  else
    g.codeHead = c;
}

void AsmPin(Gen& g, int op) {
  if (op == 2) return;
  const Sym* p = g.curCode->re.sym;
  if (!p || (p->allocMarks & 0x02) || !(p->allocMarks & 0x01)) return;
  AsmOperand& re = Re(g);
  AsmOperand slot = FrameOp(g, p->homeOffset + g.curOffset, re.size);
  Seq s(g);
  if (IsExtendReg(re.value)) {
    s.add(kCdPush, slot).add(kCdPop, re);
  } else {
    s.add(kCdLd, re, slot);
  }
}

}  // namespace qrgen
