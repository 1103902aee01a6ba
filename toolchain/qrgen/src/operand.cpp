// Operands of instructions: the leaves of a code turned into operand
// slots, their size codes, and the registers of the CPU by code.
#include "select.h"

namespace qrgen {

// Register codes fall into bands: 0 to 31 name bytes, 32 to 47 words, and those from 48 on longs.
int RegBytes(int r) { return r < 32 ? 1 : r < 48 ? 2 : 4; }

int RegSizeCode(int r) { return r < 32 ? 1 : r < 48 ? 2 : 3; }

// Goes one band up, to the register that contains this one: 4 and 5 both give 34, and 34 gives 49.
// A long stays as it is.
int WidenReg(int r) { return r < 48 ? r / 2 + 32 : r; }

// The eight byte codes listed are the halves of words 32, 34, 36 and 38. Other bytes count as
// extended, and so do the odd words, which are the upper halves of longs.
bool IsExtendReg(int r) {
  if (r < 32) return !(r == 0 || r == 1 || r == 4 || r == 5 || r == 8 || r == 9 || r == 12 || r == 13);
  if (r < 48) return (r & 1) != 0;
  return false;
}

// With byteFlag set, an odd byte code is enough; without it, just the low bytes of words 32, 34,
// 36 and 38 qualify.
bool IsLowReg(bool byteFlag, int r) {
  if (r >= 48) return false;
  if (r >= 32) return (r & 1) == 0;
  if (byteFlag) return (r & 1) != 0;
  return r == 1 || r == 5 || r == 9 || r == 13;
}

namespace {

constexpr const char* kLongNames[] = {"XWA", "XBC", "XDE", "XHL"};

bool MinimumBlocked(Gen& g, int r) { return g.opt.minimumMode() && r >= kRegXWA && r <= kRegXHL; }

}  // namespace

int GetLowReg(Gen& g, int r) {
  if (r < 32 || (r >= 64 && r <= 81)) return r;
  if (MinimumBlocked(g, r)) {
    g.out.printf(";Min mode get low reg register is %s\n", kLongNames[r - kRegXWA]);
    MakeError(g, "getLowReg(CPU is Minimum)");
  }
  // A word has its low half at the odd byte code, a long at the even word code, hence the
  // different constants: 34 gives 5, while 49 gives 34.
  if (r < 48) return 2 * r - 63;
  return 2 * r - 64;
}

int GetHighReg(Gen& g, int r) {
  if (r < 32 || (r >= 64 && r <= 81)) return r;
  if (MinimumBlocked(g, r)) MakeError(g, "getHighReg");
  // These give the other code of each pair: 34 yields byte 4, and 49 yields word 35.
  if (r < 48) return 2 * r - 64;
  return 2 * r - 63;
}

int GetTypeSize(Gen& g, int size) {
  if (const int bytes = SizeCodeBytes(size)) return bytes;
  MakeError(g, "getTypeSize(Unkown type)");
}

// Climbs or descends one band at a time. Byte 5 wanted as a long becomes 34 and then 49; on the
// way down the low half is taken, so 49 as a byte gives 5. Byte 4 also widens to 49, so narrowing
// again does not bring it back.
int GetSizeReg(Gen& g, int r, int size) {
  int have = RegBytes(r);
  int want = GetTypeSize(g, size);
  while (have < want) {
    r = WidenReg(r);
    have = RegBytes(r);
  }
  while (have > want) {
    r = GetLowReg(g, r);
    have = RegBytes(r);
  }
  return r;
}

namespace {

// Turns type codes into size codes: floating 8, 9 and 10 give 5, 6 and 7, unsigned 5 gives 9, and
// signed codes stay as they are.
int SizeCodeOfType(int t) {
  if (t & 0x08) return (t & 3) + 5;
  if (t & 0x04) return (t & 3) | 8;
  return t & 3;
}

// A missing symbol, or a pic value outside 1 to 4, gives 0, meaning no relocation.
std::uint16_t RelocOf(const Sym* s) {
  switch (s ? s->pic : 0) {
    case 1:
      return 0x0111;
    case 2:
      return 0x0212;
    case 3:
      return 0x0120;
    case 4:
      return 0x0220;
    default:
      return 0;
  }
}

// A static goes by its own section number; another symbol goes by its named section if it has one.
int SectionOf(const Sym* s) {
  if (s->kind == SymKind::kStatic) return s->section;
  return s->secName ? s->secName->index : s->section;
}

}  // namespace

int MakeAsmSize(Gen& g, const Leaf& l) {
  int t = 0;
  if ((l.kind & kVariable) && l.sym) {
    if (l.kind & kIndirect) {
      t = (l.sym->word >> 8) & 0x0F;
    } else if (l.kind & kAddressOf) {
      int sec = SectionOf(l.sym);
      // An address has type code 7 in these sections. Elsewhere it gets 0, which the check below
      // refuses unless the leaf is exempt.
      t = (sec <= 3 || sec == 12 || sec == 13) ? 7 : 0;
    } else {
      t = TypeCode(l.sym->word);
    }
    // An object of incomplete type is only ever the operand of ADDR,
    // which takes its address, not its size, and of the DUMMY that marks
    // its use.
    const Code* c = g.curCode;
    // The operand of kAddr is recognised by the address of the leaf object, so a caller must pass
    // c->a1 itself; a copy of it would not be exempt.
    bool addressed = c && ((OpNum(c->op) == kAddr && &l == &c->a1) || OpNum(c->op) == kDummy);
    // The mask leaves out the unsigned bit, so codes 0 and 4 both count as having no size.
    if ((t & 0x0B) == 0 && !addressed) MakeError(g, "makeAsmSize");
  } else if (l.kind & kMemForm) {
    t = l.pack ? l.pack->type : 0;
  } else if (l.kind & kRegister) {
    t = l.regSize;
  } else if (l.kind & kIntConst) {
    t = ConstTypeCode(l.kind);
  } else if (l.kind & kFloatConst) {
    int k = l.kind & 0xFF;
    // These kinds give the size code directly and must not pass through SizeCodeOfType as well.
    if (k >= 0x93 && k <= 0x95) return k - 0x93 + 5;
    t = ConstTypeCode(l.kind);
  } else {
    return 0;
  }
  return SizeCodeOfType(t);
}

namespace {

// allocReg is meaningful while this mark is set, so the operand builders test it before they use
// the register.
bool InRegister(const Sym* s) { return s && (s->allocMarks & 0x01); }

bool LocalClass(std::uint16_t kind) { return (kind & (kLocal | kTempClass)) != 0 || KindNum(kind) == 6; }

std::uint16_t VarNumberOf(std::uint16_t kind, const Sym* s) {
  int kn = KindNum(kind);
  return kn == 5 || kn == 6 ? kNoVar : s->number;
}

// Base plus displacement.
void DispPack(Gen& g, AsmOperand& o, const Pack& p) {
  // An address as base splits by storage: a static becomes a symbol or label with the displacement
  // in second, a variable in the frame becomes a frame operand. Base kind 0 is an absolute
  // address, and what is left must have its base in a register.
  if (p.baseKind & kAddressOf) {
    const Sym* s = p.base;
    if (p.baseKind & kStaticStorage) {
      bool global = KindNum(p.baseKind) == 1;
      o.reloc = RelocOf(s);
      if (global) {
        o.kind = p.disp ? kOkSymOff : kOkSym;
        o.name = s ? s->name : "";
      } else {
        o.kind = p.disp ? kOkStatOff : kOkStat;
        o.value = s ? s->sNumber : 0;
      }
      o.second = p.disp;
      return;
    }
    if (!LocalClass(p.baseKind) || !s) MakeError(g, "makeDispPack");
    if (!InRegister(s)) {
      // FrameOp builds the operand afresh, so the size already worked out is handed over to it. A
      // frame offset of -8, a displacement of 2 and a curOffset of 4 give -2.
      int size = o.size;
      o = FrameOp(g, s->frameOffset + p.disp + g.curOffset, size);
      return;
    }
  } else if (p.baseKind == 0) {
    o.kind = kOkAbs;
    o.value = p.disp;
    return;
  }
  if (!LocalClass(p.baseKind) || !InRegister(p.base)) MakeError(g, "makeDispPack");
  if (p.disp) {
    o.kind = kOkRegDisp;
    o.value = p.base->allocReg;
    o.second = p.disp;
  } else {
    o.kind = kOkRegInd;
    o.value = p.base->allocReg;
    o.var = VarNumberOf(p.baseKind, p.base);
  }
}

// Base plus index plus displacement.
void RegPack(Gen& g, AsmOperand& o, const Pack& p) {
  const Sym* s = p.base;
  if ((p.baseKind & kAddressOf) && (p.baseKind & kStaticStorage)) {
    if (!InRegister(p.index)) MakeError(g, "makeRegPack");
    bool global = KindNum(p.baseKind) == 1;
    // Bit 0x0800 marks a displacement: 0x1087 becomes 0x1887 and 0x2087 becomes 0x2887, the forms
    // in which IncOffset can later change second.
    o.kind = static_cast<std::uint16_t>((global ? 0x1087 : 0x2087) | (p.disp ? 0x0800 : 0));
    o.value = p.index->allocReg;
    o.name = global && s ? s->name : nullptr;
    o.number = !global && s ? s->sNumber : 0;
    o.second = p.disp;
    o.reloc = RelocOf(s);
    return;
  }
  if ((p.baseKind & kAddressOf) && LocalClass(p.baseKind) && s && !InRegister(s)) {
    std::int32_t d = s->frameOffset + p.disp + g.curOffset;
    if (!p.index) {
      int size = o.size;
      o = FrameOp(g, d, size);
      return;
    }
    if (!InRegister(p.index)) MakeError(g, "makeRegPack");
    o.kind = kOkIndexed;
    // The slot is reached from the stack pointer when frameRegFree is set, otherwise from XIZ; the
    // index register is added unscaled.
    o.value = g.frameRegFree ? kRegXSP : kRegXIZ;
    o.second = d;
    o.reg2 = p.index->allocReg;
    o.scale = 1;
    return;
  }
  if (!(p.baseKind & kAddressOf) && LocalClass(p.baseKind) && LocalClass(p.indexKind) && InRegister(s) &&
      InRegister(p.index)) {
    o.kind = kOkRegReg;
    o.value = s->allocReg;
    o.reg2 = p.index->allocReg;
    return;
  }
  MakeError(g, "makeRegPack");
}

const Scope* CodeScope(const Pos* chain) {
  for (const Pos* p = chain; p; p = p->link)
    if (p->kind == 1) return p->scope;
  return nullptr;
}

// Whether the block of that level declares an auto held in a register.
bool HasRegVars(const Gen& g, unsigned level) {
  for (const Sym* s : g.autoArr)
    if (s && (s->allocMarks & 0x01) && s->scopeLevel == level) return true;
  return false;
}

// A register variable written inside a block with register variables of
// its own that is not the variable's block: its location starts at the
// first instruction (already made, later in program order) back in its
// own block, not here.  Answers whether the entry was deferred.
bool DeferRegVarEntry(Gen& g, const Code* c, const Sym* s, int form) {
  const int n = OpNum(c->op);
  // The markers serve symbol and line output, so without either there is nothing to defer, nor is
  // there for a code that does not write its result.
  if (!g.symbolsOrLines() || (form != 3 && form != 4) || !(c->op & kWritesRe) || n == kDummy || n == 3) return false;
  const unsigned own = form == 4 ? 1u : s->scopeLevel;
  bool inner = false;
  // Searches from the code's block outward and stops at the variable's own. A register variable in
  // one of the blocks passed is what makes the entry wait.
  for (const Scope* sc = CodeScope(c->scope); sc && sc->level != own; sc = sc->enclosing)
    inner |= HasRegVars(g, sc->level);
  if (!inner) return false;
  for (AsmCode* a = g.asmHead; a; a = a->next) {
    const Scope* sc = CodeScope(a->pos);
    if (!sc || sc->level != own) continue;
    bool there = false;
    // The chain is searched up to its scope entry first, so the same variable is not marked twice
    // on one instruction.
    for (const Pos* p = a->pos; p && p->kind != 1; p = p->link) there |= p->kind == 3 && p->value == s->number;
    if (!there) PushPos(g, a->pos, 3, s->number);
    break;
  }
  return true;
}

}  // namespace

void MakeLeaf(Gen& g, int slotNumber, const Code* c) {
  AsmOperand& o = g.slot[slotNumber];
  // Clearing the slot keeps fields of the previous operand from showing through; an empty leaf
  // leaves it cleared.
  o = AsmOperand{};
  const Leaf& l = slotNumber == kRe ? c->re : slotNumber == kA1 ? c->a1 : c->a2;
  if (l.kind == 0) return;
  o.size = static_cast<std::uint8_t>(MakeAsmSize(g, l));
  bool star = (l.kind & kIndirect) != 0, amp = (l.kind & kAddressOf) != 0;
  if (star && (l.kind & 0x0700) == 0 && !(l.kind & (kRegister | kMemForm))) MakeError(g, "asmLeaf-Mem");
  // The address of a frame object cannot be written as a direct operand here, so just static
  // storage passes.
  if (amp && !(l.kind & kStaticStorage)) MakeError(g, "asmLeaf-Addr");
  const Sym* s = l.sym;
  int form = KindNum(l.kind);
  if (l.kind & kIntConst) {
    o.kind = kOkNum;
    o.value = l.value;
    return;
  }
  if (l.kind & kFloatConst) {
    o.kind = kOkFimm;
    o.fvalue = l.fvalue;
    return;
  }
  switch (form) {
    case 1:
      if (star) MakeError(g, "asmLeaf-SymType");
      o.kind = amp ? kOkSymAddr : kOkSym;
      o.name = s ? s->name : "";
      o.reloc = RelocOf(s);
      return;
    case 2:
      if (star) MakeError(g, "asmLeaf-StatType");
      o.kind = amp ? kOkStatAddr : kOkStat;
      o.value = s ? s->sNumber : 0;
      o.reloc = RelocOf(s);
      return;
    case 3:
    case 4:
    case 5:
    case 6:
      if (s && (s->allocMarks & 0x01)) {
        o.kind = star ? kOkRegInd : kOkReg;
        o.value = s->allocReg;
        // Numbers 5 and 6 are tested first, so DeferRegVarEntry, which may add a marker to another
        // instruction, does not run for them.
        o.var = (form == 5 || form == 6 || DeferRegVarEntry(g, c, s, form)) ? kNoVar : s->number;
        return;
      }
      if (star) MakeError(g, "asmLeaf-LocalMem");
      {
        // A leaf without a symbol counts as frame offset 0.
        std::int32_t d = (s ? s->frameOffset : 0) + g.curOffset;
        int size = o.size;
        o = FrameOp(g, d, size);
      }
      return;
    case 7:
      if (s && (s->allocMarks & 0x01)) {
        o.kind = star ? kOkRegInd : kOkReg;
        o.value = s->allocReg;
      } else {
        // Without a register, a leaf of this number yields an empty operand instead of a frame
        // slot.
        o = AsmOperand{};
      }
      return;
    case 8:
    case 9:
    case 10:
    case 11: {
      // A register, flag, control or special register named by the leaf.
      static constexpr std::uint16_t kNamedKinds[] = {kOkReg, kOkFlag, kOkCtrl, kOkSpecial};
      // The array follows the order of leaf numbers 8 to 11, so the two must change together.
      o.kind = kNamedKinds[form - 8];
      o.value = l.reg;
      return;
    }
    case 23:
    case 24:
      if (!l.pack || !InRegister(l.pack->base)) MakeError(g, "makeLeaf");
      o.kind = form == 23 ? kOkPostInc : kOkPreDec;
      o.value = l.pack->base->allocReg;
      o.second = l.pack->disp;
      return;
    case 25:
      if (!l.pack) MakeError(g, "makeLeaf");
      DispPack(g, o, *l.pack);
      return;
    case 26:
      if (!l.pack) MakeError(g, "makeLeaf");
      RegPack(g, o, *l.pack);
      return;
    default:
      MakeError(g, "makeLeaf");
  }
}

int IncOffset(Gen& g, bool up, std::int32_t amount, AsmOperand& o) {
  if (amount == 0) return 0;
  if (!IsMemOp(o)) MakeError(g, "incAddr");
  std::int32_t delta = up ? amount : -amount;
  // Answers 0 when the operand itself could take the offset and kOkRegReg when it could not. Forms
  // without an offset field in use change to the matching form with one, so kOkSym moved by 2
  // becomes kOkSymOff with second 2.
  switch (o.kind) {
    case kOkRegInd:
      o.kind = kOkRegDisp;
      o.second = delta;
      return 0;
    case kOkRegReg:
      return kOkRegReg;  // no displacement: the caller moves the base register
    case kOkAbs:
    case kOkIzDisp:
    case kOkSpDisp:
      // These forms keep their address or offset in value, not in second.
      o.value += delta;
      return 0;
    case kOkRegDisp:
    case kOkSymOff:
    case kOkStatOff:
    case 0x1887:
    case 0x2887:
      o.second += delta;
      return 0;  // operands are copied whole: no record is shared
    case kOkSym:
      o.kind = kOkSymOff;
      o.second = delta;
      return 0;
    case kOkStat:
      o.kind = kOkStatOff;
      o.second = delta;
      return 0;
    default:
      std::fprintf(g.err, "Can't covert type = $%lX\n", static_cast<unsigned long>(o.kind));
      MakeError(g, "incOffset");
  }
}

void IncOffsetLink(Gen& g, Seq& s, bool up, std::int32_t amount, int n, std::uint16_t code, AsmOperand op1,
                   AsmOperand op2) {
  // op1 and op2 are copies, so the caller's operands stay as they were; n picks the one to move.
  AsmOperand& o = n == 1 ? op1 : op2;
  const auto refuse = [&](const char* text) {
    if (g.curCode) g.out.write(CodeText(g, false, g.curCode) + "\n");
    std::fprintf(g.err, "incOffsetLink : type = %X\n", static_cast<unsigned>(o.kind));
    g.msg.put(754, text);
    throw RunStop{1};
  };
  if (amount == 0) {
    s.add(code, op1, op2);
    return;
  }
  if (!IsMemOp(o)) refuse("incOffset(not memory)");
  const std::uint16_t answer = static_cast<std::uint16_t>(IncOffset(g, up, amount, o));
  if (answer == 0) {
    s.add(code, op1, op2);
    return;
  }
  if (answer != kOkRegReg) refuse("incOffsetLink");
  const std::int32_t delta = up ? amount : -amount;
  // With no displacement to change, the base register itself is moved before the operation and
  // moved back after it: an amount of 2 upward gives +2, the operation, then -2.
  s.adjust(delta, o.value).add(code, op1, op2).adjust(-delta, o.value);
}

bool VolatilePlace(const Leaf& l) {
  if ((l.kind & kMemForm) && l.pack) {
    const Sym* base = l.pack->base;
    if (!base) return false;
    // Bit 0x20 marks the object itself as volatile and 0x2000, the same bit one byte higher, what
    // it points to. An address-of base means the object is accessed, otherwise its target.
    return (l.pack->baseKind & kAddressOf) ? (base->word & 0x20) != 0 : (base->word & 0x2000) != 0;
  }
  if (!(l.kind & kVariable) || !l.sym) return false;
  return (l.sym->word & 0x20) || ((l.kind & kIndirect) && (l.sym->word & 0x2000));
}

bool SameLeaf(const Leaf& a, const Leaf& b) {
  if (a.kind != b.kind) return false;
  // A volatile object read twice is read twice: its leaves are never alike.
  if (a.kind & 0x0700) return a.sym == b.sym && a.sym && !VolatilePlace(a);
  if (a.kind & kRegister) return a.reg == b.reg;
  if (a.kind & kMemForm) {
    const Pack *p = a.pack, *q = b.pack;
    if (!p || !q || p->base != q->base || p->baseKind != q->baseKind || VolatilePlace(a)) return false;
    int kn = KindNum(a.kind);
    if (kn == 25) return p->disp == q->disp;
    if (kn == 26) return p->index == q->index && p->indexKind == q->indexKind && p->disp == q->disp;
    // For the remaining memory forms the base alone decides.
    return true;
  }
  if (a.kind & kIntConst) return a.value == b.value;
  // Floating constants end here and count as different even when their values are equal.
  return false;
}

std::uint32_t GetOperandRegs(const AsmOperand& o) {
  auto mask = [](int r) -> std::uint32_t {
    // Each long register owns four bits, one per byte, so registers that overlap share bits: byte
    // 5 gives 0x10, word 34 gives 0x30 and long 49 gives 0xF0.
    if (r < 32) return 1u << ((r / 4) * 4 + ((r & 1) ? 0 : 1) + ((r & 2) ? 2 : 0));
    if (r < 48) return ((r & 1) ? 0xCu : 0x3u) << (((r - 32) / 2) * 4);
    if (r < 56) return 0xFu << ((r - 48) * 4);
    return 0;
  };
  switch (o.kind) {
    case kOkReg:
    case kOkRegInd:
    case kOkPostInc:
    case kOkPreDec:
      return mask(o.value);
    case kOkRegReg:
    case kOkRegRegAddr:
    case kOkIndexed:
      return mask(o.value) | mask(o.reg2);
    case kOkRegDisp:
    // In the symbol and label forms value holds the index register, as RegPack sets it.
    case 0x1087:
    case 0x2087:
    case 0x1887:
    case 0x2887:
      return mask(o.value);
    case kOkSpDisp:
      // The stack pointer is implied by the form and not stored in value, so its four bits are
      // given directly.
      return 0xF0000000u;
    default:
      return 0;
  }
}

}  // namespace qrgen
