// Calls, arguments and block copies.
#include "select.h"

namespace qrgen {

namespace {

bool UsesBaseRegisters(const Gen& g) { return g.opt.codeModel >= 12 || g.picUsage; }

int CopyDest(const Gen& g) { return UsesBaseRegisters(g) ? kRegXDE : kRegXIX; }
int CopySource(const Gen& g) { return UsesBaseRegisters(g) ? kRegXHL : kRegXIY; }

int ReturnReg(const Gen& g, int bytes) {
  if (bytes == 1) return 13;  // L
  if (bytes == 2) return 38;  // HL
  return g.opt.minimumMode() ? kRegXIX : kRegXHL;
}

bool IsAggregateLeaf(const Leaf& l) {
  return (l.kind & 0x0700) && l.sym && l.sym->type && (l.sym->type->word & 0x80) && !(l.kind & kIndirect);
}

AsmOperand Sized(AsmOperand o, int size) {
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

AsmOperand PostStep(int reg, int kind, int size) {
  AsmOperand o{};
  o.kind = static_cast<std::uint16_t>(kind);
  o.value = reg;
  o.size = static_cast<std::uint8_t>(size);
  return o;
}

// A word push of a 32-bit operand: the upper half first.
void MakeWordPush(Gen& g, Seq& s, int op, const AsmOperand& o) {
  bool addressArg = op == kCargAddr || op == kAargAddr;
  bool symbolOk = op == kCarg || addressArg;
  switch (o.kind) {
    case kOkReg:
      s.add(kCdPush, o);
      return;
    case kOkRegInd:
      if (o.value == kRegXIZ || o.value == kRegXSP) {
        AsmOperand hi = Sized(FrameOp(g, 2, 2), 2);
        hi.kind = o.value == kRegXIZ ? kOkIzDisp : kOkSpDisp;
        s.add(kCdPush, hi).add(kCdPush, Sized(o, 2));
        return;
      }
      break;
    case kOkNum:
      s.add(kCdPush, NumOp(static_cast<std::int32_t>(static_cast<std::uint32_t>(o.value) >> 16), 2));
      s.add(kCdPush, NumOp(o.value & 0xFFFF, 2));
      return;
    case kOkIzDisp:
    case kOkSpDisp: {
      AsmOperand hi = Sized(o, 2);
      hi.value += 2;
      s.add(kCdPush, hi).add(kCdPush, Sized(o, 2));
      return;
    }
    case kOkSym:
    case kOkStat:
      if ((o.kind == kOkSym && symbolOk) || (o.kind == kOkStat && addressArg)) {
        AsmOperand hi = Sized(o, 2), lo = Sized(o, 2);
        hi.kind = o.kind == kOkSym ? 0x1221 : 0x2221;
        lo.kind = o.kind == kOkSym ? 0x1121 : 0x2121;
        s.add(kCdPush, hi).add(kCdPush, lo);
        return;
      }
      MakeError(g, "makeWordPush");
    default:
      break;
  }
  g.out.printf("; PushWord Unrecoginize Type=%X\n", static_cast<unsigned>(o.kind));
  MakeError(g, "makeWordPush");
}

// The address of a slot into a register.
void MakeLda(Seq& s, AsmOperand slotOp, int reg) {
  if (!(slotOp.kind == kOkSpDisp && (slotOp.value < -0x8000 || slotOp.value > 0x7FFF)) && slotOp.kind != kOkRegDisp) {
    s.add(kCdLda, RegOp(reg), slotOp);
    return;
  }
  int base = slotOp.kind == kOkSpDisp ? kRegXSP : slotOp.value;
  std::int32_t d = slotOp.kind == kOkSpDisp ? slotOp.value : slotOp.second;
  if (base == reg && d >= -8 && d <= 8) {
    if (d > 0) s.add(kCdInc, NumOp(d, 3), RegOp(reg));
    if (d < 0) s.add(kCdDec, NumOp(-d, 3), RegOp(reg));
    return;
  }
  if (d < -0x8000 || d > 0x7FFF) {
    s.add(kCdLd, RegOp(reg), RegOp(base));
    if (d >= 0)
      s.add(kCdAdd, RegOp(reg), NumOp(d, 3));
    else
      s.add(kCdSub, RegOp(reg), NumOp(-d, 3));
    return;
  }
  s.add(kCdLda, RegOp(reg), slotOp);
}

void CopyTail(Seq& s, int dest, int src, std::int32_t a, bool down) {
  std::int32_t c = a < 5 ? a : a % 2;
  int kind = down ? 157 : kOkPostInc;
  if (a - c > 3) {
    s.add(kCdLd, RegOp(34), NumOp((a - c) / 2, 2));
    s.add(down ? kCdLddr : kCdLdir, PostStep(dest, kind, 2), PostStep(src, kind, 2));
  }
  std::uint16_t one = down ? 0x0206 : kCdLdi;
  if (c & 1) s.add(one, PostStep(dest, kind, 1), PostStep(src, kind, 1));
  for (std::int32_t left = c & ~1; left > 0; left -= 2) s.add(one, PostStep(dest, kind, 2), PostStep(src, kind, 2));
}

}  // namespace

void MakeLdir(Gen& g, int op, std::int32_t a) {
  Seq s(g);
  int dest = CopyDest(g), src = CopySource(g);
  bool argument = op == kCargLdir || op == kAargLdir;
  if (argument && a) s.adjust(-a, kRegXSP);
  if (argument) {
    AsmOperand from = g.slot[kRe];
    if (from.kind == kOkSpDisp || from.kind == kOkRegInd) {
      // The stack has moved by the room for the copy.
      if (from.kind == kOkSpDisp)
        from.value += a;
      else if (from.value == kRegXSP && a)
        from = FrameOp(g, a, from.size), from.kind = kOkSpDisp;
    }
    MakeLda(s, from, src);
    s.add(kCdLd, RegOp(dest), RegOp(kRegXSP));
  } else {
    MakeLda(s, g.slot[kA1], src);
    MakeLda(s, g.slot[kRe], dest);
  }
  CopyTail(s, dest, src, a, false);
}

namespace {

void MoveRetStruct(Gen& g, bool load, std::int32_t a) {
  int r = ReturnReg(g, a >= 3 ? 4 : a);
  Seq s(g);
  if (load)
    s.add(kCdLd, RegOp(r), Sized(g.slot[kA1], RegSizeCode(r)));
  else
    s.add(kCdLd, Sized(g.slot[kRe], RegSizeCode(r)), RegOp(r));
}

// The call instruction and a tail call in place of call and "ret".
void MakeCall(Gen& g, Seq& s, int op, bool tailAllowed) {
  const Code* c = g.curCode;
  AsmOperand target = g.slot[kA1];
  bool pointer = op == kCcalp || op == kAcalp;
  std::uint16_t code = kCdCal;
  if (!pointer) {
    if ((c->a1.kind & kStaticStorage) && c->a1.sym) {
      int sec = c->a1.sym->secName ? c->a1.sym->secName->index : c->a1.sym->section;
      if (sec != 13) {
        target.kind = kOkText;
        target.name = c->a1.sym->name;
      }
      if (sec == 12) {
        target.reloc = 0x0111;
        if (g.opt.codeModel == 12) code = 0x115C;
      }
    }
  } else {
    code = kCdCall;
    if (!IsRegOp(target)) {
      s.add(kCdLd, RegOp(kRegXIX), target);
      target = RegOp(kRegXIX);
    } else if (op == kAcalp) {
      const Sym* v = c->a1.sym;
      if ((v && (v->pic == 1 || v->pic == 2)) || (target.value >= 32 && target.value < 48)) target.reloc = 1;
    }
  }
  AsmCode* next = g.asmHead;
  bool tail = tailAllowed && g.exitFlags == 0x0001 && !g.opt.mirraFlag && next && next->code == kCdRet;
  if (tail) {
    g.asmHead = next->next;
    if (g.asmHead) g.asmHead->prev = nullptr;
    if (g.asmTail == next) g.asmTail = nullptr;
    const Sym* v = c->a1.sym;
    code = (v && v->pic) ? 0x2158 : kCdJ;
  }
  s.add(code, target);
}

void ScalarResult(Gen& g, Seq& s, const char* routine) {
  AsmOperand re = g.slot[kRe];
  int size = re.size & 7;
  int bytes = size == 1 ? 1 : size == 2 ? 2 : (size == 3 || size == 5) ? 4 : 0;
  if (!bytes) {
    std::fprintf(g.err, "; Unknown size type %X\n", static_cast<unsigned>(re.size));
    MakeError(g, routine);
  }
  int r = ReturnReg(g, bytes);
  s.add(kCdLd, re, RegOp(r));
}

}  // namespace

void AsmCcall(Gen& g, int op) {
  const Code* c = g.curCode;
  std::int32_t d = c->bytes;
  bool hasResult = c->re.kind != 0;
  bool aggregate = hasResult && IsAggregateLeaf(c->re);
  if (aggregate && TypeStorageSize(c->re.sym->type) > 4) MakeError(g, "asmLDIR CALL Size");
  // Argument removal merged into the frame release of the exit.
  bool merged = false;
  const Code* next = NextCode(c);
  AsmCode* release = g.asmHead;
  if (d && (g.exitFlags & 0x0004) && next && OpNum(next->op) == kEnd && !hasResult && release &&
      release->op2.kind == kOkReg && release->op2.value == kRegXSP && release->code == kCdInc) {
    std::int32_t n = (release->op1.value == 0 ? 8 : release->op1.value) + d;
    if (n <= 8) {
      release->op1.value = n;
    } else {
      release->code = kCdLda;
      release->op1 = RegOp(kRegXSP);
      release->op2 = AsmOperand{};
      release->op2.kind = 0x0807;
      release->op2.value = kRegXSP;
      release->op2.second = n;
      release->op2.size = 3;
    }
    merged = true;
  } else if (d && (g.exitFlags & 0x0004) && next && OpNum(next->op) == kEnd && !hasResult && release &&
             release->code == kCdLda && release->op1.kind == kOkReg && release->op1.value == kRegXSP) {
    release->op2.second += d;
    merged = true;
  }
  Seq s(g);
  MakeCall(g, s, op, !hasResult && d == 0);
  if (d && !merged) {
    if ((g.opt.debugFlags & 0x02) && !(g.opt.debugFlags & 0x10)) s.mark(4, g.curOffset - d);
    if (d <= 8)
      s.add(kCdInc, NumOp(d, 3), RegOp(kRegXSP));
    else
      s.adjust(d, kRegXSP);
  }
  if (!hasResult || (c->re.kind == kLeafReturn && g.slot[kRe].kind == 0)) return;
  if (aggregate) {
    // Sequences are placed in front of what is made already: the store of
    // the result is made first so that it follows the call.
    MoveRetStruct(g, false, static_cast<std::int32_t>(TypeStorageSize(c->re.sym->type)));
    return;
  }
  ScalarResult(g, s, "asmCCALL");
}

void AsmAcall(Gen& g, int op) {
  const Code* c = g.curCode;
  bool hasResult = c->re.kind != 0;
  if (hasResult && IsAggregateLeaf(c->re)) MakeError(g, "return struct/union of _adecl function");
  Seq s(g);
  MakeCall(g, s, op, !hasResult && c->bytes == 0);
  if ((g.opt.debugFlags & 0x02) && !(g.opt.debugFlags & 0x10)) s.mark(4, g.curOffset - c->bytes);
  if (!hasResult || (c->re.kind == kLeafReturn && g.slot[kRe].kind == 0)) return;
  ScalarResult(g, s, "asmCCALL");
}

void PushScalar(Gen& g, Seq& s, int op, AsmOperand o) {
  if (IsRegOp(o) && o.value < 32) {
    // A byte register goes as its word, extended.
    int word = WidenReg(o.value);
    int low = GetLowReg(g, word);
    if (o.value != low) s.add(kCdLd, RegOp(low), o);
    s.add(IsUnsignedSize(o.size) ? kCdExtz : kCdExts, RegOp(word));
    s.add(kCdPush, RegOp(word));
    return;
  }
  if (!IsRegOp(o) && (o.size & 3) == 1) o.size = static_cast<std::uint8_t>((o.size & 8) | 2);
  if (op == kCargAddr) {
    if (o.kind == kOkSymAddr || o.kind == kOkStatAddr) {
      o.kind = static_cast<std::uint16_t>((o.kind & ~0x9F) | 0x01);
    } else if (!IsRegOp(o) && !IsImmOp(o)) {
      MakeError(g, "asmCARG-PUSHA");
    }
  }
  s.add(kCdPush, o);
}

void AsmCarg(Gen& g, int op) {
  const Code* c = g.curCode;
  int size = c->argSize;
  if (size >= 5) {
    MakeLdir(g, op, size);
    return;
  }
  AsmOperand o = g.slot[kRe];
  Seq s(g);
  if (op == kCargAddr && size == 2 && (o.reloc == 0x0111 || o.reloc == 0x0212)) {
    AsmOperand a = o;
    a.kind = o.kind == kOkStat || o.kind == kOkStatAddr ? 0x2021 : 0x1021;
    a.reloc = static_cast<std::uint16_t>(o.reloc & ~0x000F);
    a.size = 2;
    s.add(kCdPush, a);
    return;
  }
  if (!IsRegOp(o) && (size == 4 || IsLongSize(o.size))) {
    MakeWordPush(g, s, op, o);
    return;
  }
  if (size == 2 && ((o.size & 7) == 6 || (o.size & 7) == 7) && (o.kind == kOkSym || o.kind == kOkStat)) {
    if (op != kCarg && op != kCargAddr) MakeError(g, "makeWordPushLow");
    AsmOperand lo = Sized(o, 2);
    lo.kind = 0x1121;
    s.add(kCdPush, lo);
    return;
  }
  PushScalar(g, s, op, o);
}

void AsmAarg(Gen& g, int op) {
  const Code* c = g.curCode;
  AsmOperand o = g.slot[kRe];
  int n = c->regSlot;
  bool inRegister = c->argReg != 0 && n >= 1 && n <= 3;
  Seq s(g);
  if (op == kAargAddr && inRegister) {
    s.add(kCdLda, RegOp(47 + n), Sized(o, 3));
    return;
  }
  if (inRegister) {
    int r = GetSizeReg(g, 47 + n, o.size ? o.size : c->argSize == 1 ? 1 : c->argSize == 2 ? 2 : 3);
    s.add(kCdLd, RegOp(r), o);
    return;
  }
  if (op == kAargAddr || IsLongSize(o.size) || (o.size >= 5 && o.size <= 7) || c->argSize == 4) {
    MakeWordPush(g, s, op, o);
    return;
  }
  if (IsImmOp(o)) {
    s.add(kCdPush, Sized(o, 2));
    return;
  }
  // The callee's parameter takes an even slot: a byte is pushed as a word.
  PushScalar(g, s, op, o);
}

void AsmLdir(Gen& g, int op) {
  const Code* c = g.curCode;
  std::int32_t a = c->bytes;
  if (op == kLdir && c->re.kind == kLeafReturn) {
    if (a > 4) MakeError(g, "asmLDIR Return Size");
    MoveRetStruct(g, true, a);
    return;
  }
  if (op == kAargLdir && a <= 4 && c->regSlot >= 1 && c->regSlot <= 3) {
    Seq s(g);
    int r = GetSizeReg(g, 47 + c->regSlot, a == 1 ? 1 : a == 2 ? 2 : 3);
    s.add(kCdLd, RegOp(r), Sized(g.slot[kRe], RegSizeCode(r)));
    return;
  }
  MakeLdir(g, op, a);
}

void AsmLddr(Gen& g) {
  std::int32_t a = g.curCode->bytes;
  Seq s(g);
  int dest = CopyDest(g), src = CopySource(g);
  // The operands name the last element; the copy goes down by words from
  // the last word: a byte element's word starts one byte lower, a long's
  // last word two bytes higher.
  for (AsmOperand* o : {&g.slot[kA1], &g.slot[kRe]}) {
    if (!IsMemOp(*o)) continue;
    const int moved = (o->size & 3) == 1   ? IncOffset(g, false, 1, *o)
                      : (o->size & 3) == 3 ? IncOffset(g, true, 2, *o)
                                           : 0;
    if (moved) MakeError(g, "incOffset");
  }
  MakeLda(s, g.slot[kA1], src);
  MakeLda(s, g.slot[kRe], dest);
  CopyTail(s, dest, src, a, true);
}

}  // namespace qrgen
