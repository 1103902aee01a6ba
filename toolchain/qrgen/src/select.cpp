// The instruction selection driver: the walk over the codes, the
// instruction list, the makers with their load filters, and the linking of
// jumps to labels.
#include <cstring>

#include "chain.h"
#include "select.h"

namespace qrgen {

AsmOperand RegOp(int reg, std::uint16_t var) {
  AsmOperand o{};
  o.kind = kOkReg;
  o.size = static_cast<std::uint8_t>(RegSizeCode(reg));
  o.value = reg;
  o.var = var;
  return o;
}

AsmOperand NumOp(std::int32_t value, int size) {
  AsmOperand o{};
  o.kind = kOkNum;
  o.size = static_cast<std::uint8_t>(size);
  o.value = value;
  return o;
}

AsmOperand LabelOp(int label) {
  AsmOperand o{};
  o.kind = kOkLabel;
  o.value = label;
  return o;
}

AsmOperand TextOp(const char* text) {
  AsmOperand o{};
  o.kind = kOkText;
  o.name = text;
  return o;
}

AsmOperand FrameOp(Gen& g, std::int32_t d, int size) {
  AsmOperand o{};
  o.size = static_cast<std::uint8_t>(size);
  if (d == 0) {
    o.kind = kOkRegInd;
    o.value = g.frameRegFree ? kRegXSP : kRegXIZ;
  } else {
    o.kind = g.frameRegFree ? kOkSpDisp : kOkIzDisp;
    o.value = d;
  }
  return o;
}

void MakeError(Gen& g, const char* text) {
  if (g.curCode) g.out.write(CodeText(g, false, g.curCode) + "\n");
  g.msg.put(754, text);
  throw RunStop{1};  // put does not return for 754
}

int LeavesNaming(const Code* from, const Sym* s) {
  int n = 0;
  for (const Code* c = from; c; c = c->next)
    for (const Leaf* l : {&c->re, &c->a1, &c->a2})
      if ((l->kind & kVariable) && l->sym == s) ++n;
  return n;
}

AsmOperand OperandOfCode(Gen& g, int slot, const Code* c) {
  AsmOperand keep = g.slot[slot];
  MakeLeaf(g, slot, c);
  AsmOperand o = g.slot[slot];
  g.slot[slot] = keep;
  return o;
}

void DropCode(Gen& g, Code* c) {
  ChainUnlink(g.codeHead, g.codeTail, c);
  c->unlinked = true;
}

AsmCode* NewAsm(Gen& g, std::uint16_t code) {
  AsmCode* a = g.arenas.make<AsmCode>(kArenaScratch5);
  a->code = code;
  return a;
}

void PushPos(Gen& g, Pos*& chain, int kind, std::int32_t value) {
  Pos* p = g.arenas.make<Pos>(kArenaScratch5);
  p->kind = static_cast<std::uint16_t>(kind);
  p->value = value;
  p->link = chain;
  chain = p;
}

void PendVar(Gen& g, std::uint16_t var) {
  if (var == kNoVar || !g.symbolsOrLines()) return;
  // The newest entry first; the chain ends where the scope chain begins.
  PushPos(g, g.pending, 3, var);
}

void LinkAsm(Gen& g, AsmCode* a) {
  a->next = g.asmHead;
  a->prev = nullptr;
  if (g.asmHead) g.asmHead->prev = a;
  g.asmHead = a;
  if (!g.asmTail) g.asmTail = a;
  Pos* scope = g.curCode ? g.curCode->scope : nullptr;
  if (!a->next || a->code == kCdBegin) {
    Pos* p = scope;
    while (p && p->kind != 1) p = p->link;
    if (p && p->link) {
      Pos* copy = g.arenas.make<Pos>(kArenaFuncText);
      *copy = *p;
      copy->link = nullptr;
      p = copy;
    }
    a->pos = p;
    return;
  }
  a->pos = scope;
  if (g.pending) {
    Pos* last = g.pending;
    while (last->link) last = last->link;
    last->link = scope;
    a->pos = g.pending;
    g.pending = nullptr;
  }
}

namespace {

int RegOf(const AsmOperand& o) { return o.value; }

// Answers whether a load must be kept.
bool ChkSameLd(Gen& g, const AsmCode* a) {
  const AsmOperand& d = a->op1;
  const AsmOperand& s = a->op2;
  if (d.kind != s.kind) return true;
  if (d.size != s.size && !(IsRegOp(d) && IsRegOp(s))) return true;
  switch (d.kind) {
    case kOkReg:
    case kOkRegInd:
      if (RegOf(d) != RegOf(s)) return true;
      break;
    case kOkIzDisp:
    case kOkSpDisp:
      if (d.value != s.value) return true;
      break;
    case kOkRegDisp:
      if (d.value != s.value || d.second != s.second) return true;
      break;
    default:
      return true;
  }
  if (IsRegOp(d)) PendVar(g, d.var);
  return false;
}

// Answers whether an address load must be linked; may turn it into "ld".
bool AddrOpt(Gen& g, AsmCode* a) {
  if (a->op2.reloc) return true;
  int r = IsRegOp(a->op1) ? a->op1.value : -1;
  AsmOperand& s = a->op2;
  switch (Form(s)) {
    case 2:
      a->code = kCdLd;
      s.kind = static_cast<std::uint16_t>((s.kind & ~0x9F) | 0x01);
      return true;
    case 7:
      if (s.kind == kOkRegDisp && s.second == 0) {
        a->code = kCdLd;
        s = RegOp(s.value);
        s.size = a->op1.size;
      }
      return true;
    case 8:
    case 9:
      if (s.value == 0) {
        a->code = kCdLd;
        s = RegOp(Form(s) == 8 ? kRegXIZ : kRegXSP);
      }
      return true;
    case 10:
      if (s.value == r) {
        PendVar(g, a->op1.var);
        return false;
      }
      a->code = kCdLd;
      s.kind = kOkReg;
      return true;
    case 15:
    case 16:
    case 17:
      return true;
    default:
      g.out.write(InstrText(g, *a) + "\n");
      MakeError(g, "addrOpt");
  }
}

}  // namespace

void Emit(Gen& g, std::uint16_t code, const AsmOperand* o1, const AsmOperand* o2) {
  AsmCode* a = NewAsm(g, code);
  if (o1) a->op1 = *o1;
  if (o2) a->op2 = *o2;
  if (code == kCdLd && !ChkSameLd(g, a)) return;
  if (code == kCdLda) {
    bool pic = g.opt.codeModel == 12 || g.opt.codeModel == 13;
    if (a->op2.kind == kOkStat && static_cast<std::uint32_t>(a->op2.value) >= 50000 && pic) {
      a->code = kCdLdar;
    } else if (!AddrOpt(g, a)) {
      return;
    }
  }
  LinkAsm(g, a);
}

void EmitLabel(Gen& g, int label, int value) {
  AsmCode* a = NewAsm(g, kCdLabel);
  a->label = static_cast<std::uint16_t>(label);
  a->op1.value = value;
  // A table's entry point is used by the table, not by a jump.
  if ((value & 0xF000) == 0xF000) a->refs = 1;
  LinkAsm(g, a);
}

Seq& Seq::push(std::uint16_t code, const AsmOperand* o1, const AsmOperand* o2) {
  Item it{};
  it.code = code;
  it.hasOp1 = o1 != nullptr;
  it.hasOp2 = o2 != nullptr;
  if (o1) it.op1 = *o1;
  if (o2) it.op2 = *o2;
  it.label = -1;
  items_.push_back(it);
  return *this;
}

Seq& Seq::label(int n, int value) {
  push(kCdLabel, nullptr, nullptr);
  items_.back().label = n;
  items_.back().value = value;
  return *this;
}

Seq& Seq::mark(int kind, std::int32_t value) {
  Item it{};
  it.code = 0xFFFF;
  it.label = -1;
  it.markKind = kind;
  it.markValue = value;
  items_.push_back(it);
  return *this;
}

Seq& Seq::adjust(std::int32_t amount, int reg, std::uint16_t var) {
  const Code* next = g_.curCode ? NextCode(g_.curCode) : nullptr;
  bool compareNext = next && (next->op & kCompare);
  if (amount >= 1 && amount <= 8 && !compareNext) return add(kCdInc, NumOp(amount, 3), RegOp(reg, var));
  if (amount <= -1 && amount >= -8 && !compareNext) return add(kCdDec, NumOp(-amount, 3), RegOp(reg, var));
  bool flagsNeeded = false;
  if (next && (OpNum(next->op) == kBeq || OpNum(next->op) == kBne) && (next->a2.kind & kIntConst) &&
      next->a2.value == 0 && g_.curCode && SameLeaf(next->a1, g_.curCode->re))
    flagsNeeded = true;
  if (amount >= -0x8000 && amount <= 0x7FFF && !flagsNeeded) {
    AsmOperand src{};
    src.kind = 0x0807;
    src.size = 3;
    src.value = reg;
    src.second = amount;
    return add(kCdLda, RegOp(reg, var), src);
  }
  if (amount >= 0) return add(kCdAdd, RegOp(reg, var), NumOp(amount, 3));
  return add(kCdSub, RegOp(reg, var), NumOp(-amount, 3));
}

void Seq::done() {
  Pos* marks = nullptr;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->code == 0xFFFF) {
      // Marks before the first instruction of the list go on the chain of
      // the instruction made last.
      PushPos(g_, marks, it->markKind, it->markValue);
      if (g_.asmHead) {
        marks->link = g_.asmHead->pos;
        g_.asmHead->pos = marks;
      }
      marks = nullptr;
      continue;
    }
    if (it->code == kCdLabel) {
      EmitLabel(g_, it->label, it->value);
      continue;
    }
    Emit(g_, it->code, it->hasOp1 ? &it->op1 : nullptr, it->hasOp2 ? &it->op2 : nullptr);
  }
  items_.clear();
}

namespace {

void AsmError(Gen& g) {
  g.out.write("asmError :");
  MakeError(g, "asmCodeSwitch");
}

void AsmAsm(Gen& g) {
  AsmCode* a = NewAsm(g, kCdText);
  a->op1.kind = kOkText;
  a->op1.name = g.arenas.strdup(kArenaScratch5, g.curCode->text ? g.curCode->text : "");
  LinkAsm(g, a);
}

void Dispatch(Gen& g, int op) {
  switch (op) {
    case kAssign:
      AsmAss(g);
      break;
    case 2:
    case 3:
      AsmPin(g, op);
      break;
    case kFlag:
      AsmFlag(g);
      break;
    case kConv:
      AsmConv(g);
      break;
    case 9:
      AsmEx(g);
      break;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
      AsmAri(g, op);
      break;
    case 23:
    case 24:
    case 25:
      AsmLogic(g, op);
      break;
    case kAddr:
      AsmAddr(g);
      break;
    case 41:
    case 42:
      AsmUop(g, op);
      break;
    case 43:
    case 44:
      AsmIncDec(g, op);
      break;
    case kLe:
    case kLt:
    case kGe:
    case kGt:
    case kEq:
    case kNe:
      AsmBool(g, op);
      break;
    case kBle:
    case kBlt:
    case kBge:
    case kBgt:
    case kBeq:
    case kBne:
      AsmBra(g, op);
      break;
    case kJrbc:
    case kJrbs:
      AsmJrb(g, op);
      break;
    case kJmp:
      AsmJmp(g);
      break;
    case 21:
    case 22:
      AsmShift(g, op);
      break;
    case 10:
    case 11:
      AsmBit(g, op);
      break;
    case kBfins:
      AsmBfins(g);
      break;
    case kBfext:
      AsmBfext(g);
      break;
    case 6:
    case 7:
      AsmHigh(g, op);
      break;
    case 8:
      AsmForce(g);
      break;
    case kFass:
      AsmFass(g);
      break;
    case kAricall:
      AsmAricall(g);
      break;
    case kFcall1:
    case kFcall2:
    case kFcallCmp:
      AsmFcall(g, op);
      break;
    case kCfarg:
    case kAfarg:
      AsmFcarg(g);
      break;
    case kSwitch:
    case kSwconst:
    case kConst:
      AsmSwitch(g, op);
      break;
    case kLdir:
    case kCargLdir:
    case kAargLdir:
      AsmLdir(g, op);
      break;
    case 15:
      AsmLddr(g);
      break;
    case kCcall:
    case kCcalp:
      AsmCcall(g, op);
      break;
    case kAcall:
    case kAcalp:
      AsmAcall(g, op);
      break;
    case kCarg:
    case kCargAddr:
      AsmCarg(g, op);
      break;
    case kAarg:
    case kAargAddr:
      AsmAarg(g, op);
      break;
    case kLab:
      AsmLab(g);
      break;
    case kOpen:
    case kClose:
    case kFuncStart:
    case kFuncEnd:
      MakeDebug(g, op);
      break;
    case kAsmLower:
    case kAsmUpper:
      AsmAsm(g);
      break;
    case kBegin:
      AsmBegin(g);
      break;
    case kEnd:
      AsmEnd(g);
      break;
    case 95:
    case 96:
      AsmBase(g, op);
      break;
    default:
      if ((op >= 26 && op <= 39) || op == kFalse || op == kTrue || op == kLine || op == kFile ||
          (op >= kSection && op <= kDisint))
        AsmError(g);
      // Operators whose instruction sequences are not selected yet.
      MakeError(g, "asmCodeSwitch");
  }
}

void LinkJumps(Gen& g) {
  for (AsmCode* a = g.asmHead; a; a = a->next) {
    int mn = a->code & 0x7F;
    if (!(a->code & 0x7000) || a->op1.kind != kOkLabel || (mn >= 0x40 && mn <= 0x56)) continue;
    AsmCode* l = g.asmHead;
    while (l && !((l->code & 0x7F) == (kCdLabel & 0x7F) && l->label == a->op1.value)) l = l->next;
    if (!l) {
      char text[32];
      std::snprintf(text, sizeof text, "Not found Label:%d", static_cast<int>(a->op1.value));
      g.msg.put(754, text);
    }
    while (l->next && (l->next->code & 0x7F) == (kCdLabel & 0x7F)) l = l->next;
    a->target = l;
    a->op1.value = l->label;
    ++l->refs;
  }
}

// The frame places of the variables that live in memory.
void PutMemVars(Gen& g) {
  const char* format = g.frameRegFree ? "\tsymbol_a %s,1, %ld,%u\n" : "\tsymbol_a %s,1,%ld,%u\n";
  for (const Sym* s : g.autoArr)
    if (s && (s->allocMarks & 0x02) && s->name)
      g.out.printf(format, s->name, static_cast<long>(s->frameOffset), static_cast<unsigned>(s->scopeLevel));
  for (const Sym* p : g.params) {
    if (!p || !p->name || !(p->allocMarks & 0x02)) continue;
    long offset = g.funcKind == 0x81 ? p->frameOffset : p->homeOffset;
    g.out.printf(format, p->name, offset, 0u);
  }
}

void BuildRegVars(Gen& g) {
  // The register-variable table of the debug directives: autos, then
  // parameters, that live in a register.
  g.regVarTable.clear();
  for (const Sym* s : g.autoArr)
    if (s && (s->allocMarks & 0x01))
      g.regVarTable.push_back({s->number, s->allocReg, s->scopeLevel, s->scopeLevel == 1});
  for (const Sym* s : g.params)
    if (s && (s->allocMarks & 0x01)) g.regVarTable.push_back({s->number, s->allocReg, 1, s->name != nullptr});
}

}  // namespace

void AsmMarksOnly(Gen& g) {
  g.asmHead = g.asmTail = nullptr;
  g.curCode = nullptr;
  g.regVarTable.clear();
  for (Code* c = g.codeTail; c; c = c->prev) {
    int op = OpNum(c->op);
    if (op != kFuncStart && op != kFuncEnd) continue;
    AsmCode* a = NewAsm(g, op == kFuncStart ? kCdBegin : kCdEnd);
    a->line = c->line;
    LinkAsm(g, a);
  }
}

void AsmCodeSwitch(Gen& g) {
  g.asmHead = g.asmTail = nullptr;
  g.pending = nullptr;
  g.curOffset = 0;
  g.curCode = nullptr;
  g.regVarTable.clear();
  for (Code* c = g.codeHead; c; c = c->next)
    if (OpNum(c->op) == kLab && c->label > g.lastLabel) g.lastLabel = c->label;
  SetEntryExit(g);
  if (g.symbolsOrLines()) PutMemVars(g);
  if (g.msg.warningLevel >= 3) ChkReturnValue(g);
  Code* last = g.codeTail;
  for (Code* c = last; c; c = c->prev) {
    g.curCode = c;
    int op = OpNum(c->op);
    for (AsmOperand& s : g.slot) s = AsmOperand{};
    if (op >= kCcall && op <= kAcalp) {
      MakeLeaf(g, kRe, c);
      SetCurOffset(g);
      MakeLeaf(g, kA1, c);
    } else {
      if (c->op == 0x0150 || c->op == 0x0059 || (op >= kCarg && op <= kAfarg) || op == 95 || op == 96) SetCurOffset(g);
      if (c->op & (kWritesRe | kReadsRe)) MakeLeaf(g, kRe, c);
      if (c->op & kHasA1) MakeLeaf(g, kA1, c);
      if ((c->op & kHasA1) && (c->op & kHasA2)) MakeLeaf(g, kA2, c);
    }
    Dispatch(g, op);
  }
  g.curCode = nullptr;
  if (g.symbolsOrLines()) BuildRegVars(g);
  LinkJumps(g);
}

}  // namespace qrgen
