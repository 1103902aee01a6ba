// Function entry and exit sequences, labels, base-register saves, the
// stack offset of pushed arguments, and the frame layout.
#include <algorithm>

#include "chain.h"
#include "alloc.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr int kKindRegArgs = 0x81, kKindInterrupt = 0x83, kKindBanked = 0x84;

bool IsInterruptKind(const Gen& g) { return g.funcKind == kKindInterrupt || g.funcKind == kKindBanked; }

bool FrameMarks(const Gen& g) { return (g.opt.debugFlags & 0x02) && !(g.opt.debugFlags & 0x10); }

int NibbleReg(std::uint32_t mask, int n) {
  unsigned nib = (mask >> (4 * n)) & 0xF;
  if (!(nib & 3)) return 33 + 2 * n;
  if (nib & 0xC) return 48 + n;
  return 32 + 2 * n;
}

void Pushes(Seq& s, std::uint32_t mask, int top) {
  for (int n = top; n >= 0; --n)
    if ((mask >> (4 * n)) & 0xF) s.add(kCdPush, RegOp(NibbleReg(mask, n)));
}

void Pops(Seq& s, std::uint32_t mask, int top) {
  for (int n = 0; n <= top; ++n)
    if ((mask >> (4 * n)) & 0xF) s.add(kCdPop, RegOp(NibbleReg(mask, n)));
}

void ShiftFrameOffsets(Gen& g, std::int32_t delta) {
  for (Sym* s : g.tempArr)
    if (s && (s->allocMarks & 0x02)) s->frameOffset += delta;
  for (Sym* s : g.autoArr)
    if (s && (s->allocMarks & 0x02)) s->frameOffset += delta;
  std::int32_t stackDelta = delta - g.opt.cpuMode;
  for (Sym* p : g.params) {
    if (!p) continue;
    bool memory = (p->allocMarks & 0x02) != 0;
    if (g.funcKind == kKindRegArgs && !(p->passing & 0x02)) {
      if ((p->passing & 0x01) && memory) p->frameOffset += delta;
      continue;
    }
    p->homeOffset += stackDelta;
    if (memory) p->frameOffset += stackDelta;
  }
}

Code* NewCodeBefore(Gen& g, Code* at, std::uint16_t op) {
  Code* c = g.arenas.make<Code>(kArenaCodes);
  c->op = op;
  c->scope = at->scope;
  ChainLinkBefore(g.codeHead, at, c, c);
  return c;
}

void SetLabel(Code* c, int label) {
  c->label = static_cast<std::uint16_t>(label);
  c->re = Leaf();
  c->re.kind = kLeafLabel;
  c->re.value = label;
}

void MakeExitLabel(Gen& g) {
  Code* last = nullptr;
  for (Code* c = g.codeTail ? g.codeTail->prev : nullptr; c; c = c->prev)
    if (OpNum(c->op) == kEnd) {
      last = c;
      break;
    }
  if (!last) return;
  int label = -1;
  if (last->prev && OpNum(last->prev->op) == kLab) label = last->prev->label;
  for (Code* c = last->prev; c; c = c->prev) {
    if (OpNum(c->op) != kEnd) continue;
    if (label < 0) {
      if (g.lastLabel >= 65534) g.msg.put(137);
      label = ++g.lastLabel;
      SetLabel(NewCodeBefore(g, last, OpWord(kLab)), label);
    }
    c->op = 0x0150;
    c->depth = 0;
    SetLabel(c, label);
  }
}

std::uint32_t PushedBytes(std::uint32_t mask) {
  std::uint32_t bytes = 0;
  for (int pair = 0; pair < 14; ++pair)
    if ((mask >> (2 * pair)) & 3) bytes += 2;
  return bytes;
}

std::uint32_t MinimumMask(const Gen& g, std::uint32_t mask) { return g.opt.minimumMode() ? mask & 0xFFFF3333u : mask; }

// The exit without its return instructions, or with them.
void ExitBody(Gen& g, Seq& s, bool returns) {
  std::uint16_t f = g.exitFlags;
  bool marks = FrameMarks(g) && (f & 0x0044);
  if (marks) s.mark(4, -1);
  if (!IsInterruptKind(g) && (f & 0x0240)) Pops(s, g.saveMask, (f & 0x0040) ? 6 : 5);
  if (f & 0x0200) s.add(kCdUnlk, RegOp(kRegXIZ));
  if (f & 0x0004) s.adjust(g.frameSize, kRegXSP);
  if (f & 0x0010) s.add(kCdLd, RegOp(kRegXSP), RegOp(kRegXIZ));
  if (f & 0x0020) s.add(kCdPop, RegOp(kRegXIZ));
  if (g.disint && (f & 0x0081)) s.add(kCdEi, NumOp(g.disint - 1, 1));
  if (returns && (f & 0x0001)) s.add(kCdRet);
  if (returns && (f & 0x0080)) s.add(kCdRetd, NumOp(g.argPopBytes, 2));
  if (IsInterruptKind(g)) {
    std::uint32_t mask = g.saveMask;
    if (g.funcKind == kKindBanked && g.regBank >= 0) mask &= 0x0FFF0000u;
    Pops(s, mask, (f & 0x0040) ? 6 : 5);
    if (g.disint) s.add(kCdEi, NumOp(g.disint - 1, 1));
    if (returns) s.add(kCdReti);
  }
  const Code* next = g.curCode ? g.curCode->next : nullptr;
  if (marks && !(next && next->op == OpWord(kEnd))) s.mark(4, g.curOffset);
}

}  // namespace

const Code* NextCode(const Code* c) {
  for (c = c->next; c && (OpNum(c->op) == kLine || OpNum(c->op) == kFile); c = c->next) {
  }
  return c;
}

void SetEntryExit(Gen& g) {
  g.regBank = g.funcKind == kKindBanked ? static_cast<int>(g.funcKindNumber) : -1;
  bool framePointer = !g.frameRegFree;
  std::uint16_t f;
  if (g.funcKind == kKindInterrupt || g.funcKind == kKindBanked) {
    std::uint32_t mask;
    if (g.funcKind == kKindInterrupt) {
      // Every register the code touches, and all of them when it calls.
      mask = g.usedRegMap | UsedRegMap(g, 1);
      if (g.opt.stackCheck) mask |= 0x000F0000u;
    } else if (g.regBank < 0) {
      mask = 0;
    } else {
      mask = (g.usedRegMap | UsedRegMap(g, 1)) & 0x0FFF0000u;
      if (g.opt.stackCheck) mask |= 0x000F0000u;
    }
    g.saveMask = MinimumMask(g, mask);
    std::uint16_t bank = g.funcKind == kKindBanked ? 0x0400 : 0;
    if (!framePointer) {
      f = g.frameSize ? 0x0006 : 0;
      ShiftFrameOffsets(g, g.frameSize);
      f |= 0x0040 | bank;
    } else {
      f = static_cast<std::uint16_t>((g.frameSize ? 0x005A : 0x0040) | bank);
    }
  } else if (!framePointer) {
    g.saveMask = MinimumMask(g, g.regMask);
    std::uint32_t pushed = 0;
    if (g.saveMask) {
      pushed = PushedBytes(g.saveMask);
      f = g.frameSize ? 0x0047 : 0x0041;
    } else {
      f = g.frameSize ? 0x0007 : 0x0001;
    }
    if (g.funcKind == kKindRegArgs && g.argPopBytes) f = static_cast<std::uint16_t>((f & ~0x0001) | 0x0080);
    ShiftFrameOffsets(g, g.frameSize + static_cast<std::int32_t>(pushed));
    g.exitFlags = f;
    if (f == 0x0001) return;
  } else {
    g.saveMask = MinimumMask(g, g.regMask);
    f = (g.funcKind == kKindRegArgs && g.argPopBytes) ? 0x0380 : 0x0301;
  }
  g.exitFlags = f;
  MakeExitLabel(g);
}

void ChkReturnValue(Gen& g) {
  Ty* t = g.funcType ? g.funcType->base : nullptr;
  if (!t || (TypeCode(t->word) == 0 && !(t->word & 0x80)) || g.hiddenParam) return;
  const Code* last = nullptr;
  for (const Code* c = g.codeTail; c; c = c->prev)
    if (OpNum(c->op) == kEnd) {
      last = c;
      break;
    }
  if (!last) return;
  const Code* before = last->prev;
  while (before && (OpNum(before->op) == kLine || OpNum(before->op) == kFile)) before = before->prev;
  if (before && (before->op & kWritesRe) && before->re.kind == kLeafReturn) return;
  std::uint32_t keep = g.msg.line;
  for (const Code* c = g.codeHead; c; c = c->next)
    if (OpNum(c->op) == kFuncStart) g.msg.line = c->line;
  g.msg.put(553, g.funcName.c_str());
  g.msg.line = keep;
}

void SetCurOffset(Gen& g) {
  const Code* c = g.curCode;
  int op = OpNum(c->op);
  std::int32_t now;
  if ((op >= kCcall && op <= kAcalp) || (op >= kCarg && op <= kAfarg) || c->op == 0x0150 || op == 95 || op == 96)
    now = c->depth;
  else if (op == kEnd)
    now = 0;
  else
    MakeError(g, "setCurOffset(unkown typw)");
  if (now != g.curOffset && FrameMarks(g) && g.asmHead) PushPos(g, g.asmHead->pos, 4, g.curOffset);
  g.curOffset = now;
}

void AsmBegin(Gen& g) {
  Seq s(g);
  std::uint16_t f = g.exitFlags;
  int top = (f & 0x0040) ? 6 : 5;
  if (g.disint) s.add(kCdDi);
  if ((f & 0x0400) && g.regBank >= 0) s.add(kCdLdf, NumOp(g.regBank, 1));
  if (IsInterruptKind(g)) Pushes(s, g.saveMask, top);
  if (f & 0x0020) s.add(kCdPush, RegOp(kRegXIZ));
  if (f & 0x0008) s.add(kCdLd, RegOp(kRegXIZ), RegOp(kRegXSP));
  if (f & 0x0002) s.adjust(-g.frameSize, kRegXSP);
  // With "link" the saved registers go below the frame, so that the
  // parameters stay where the frame pointer expects them.
  if (f & 0x0100) s.add(kCdLink, RegOp(kRegXIZ), NumOp(-g.frameSize, 2));
  if (!IsInterruptKind(g) && (f & 0x0140)) Pushes(s, g.saveMask, top);
  for (int pass = 0; pass < 2; ++pass) {
    for (Sym* p : g.params) {
      if (!p || !p->passing) continue;
      if (g.funcKind == kKindRegArgs && ((pass == 0) != ((p->passing & 0x02) != 0))) continue;
      if (g.funcKind != kKindRegArgs && pass == 1) continue;
      if (!(p->passing & 0x01)) continue;
      if (p->allocMarks & 0x01) {
        if (g.entryRegSet >= 0) {
          std::vector<std::uint16_t>& live = g.regVarSets[static_cast<std::size_t>(g.entryRegSet)];
          if (std::find(live.begin(), live.end(), p->number) == live.end()) live.push_back(p->number);
        }
        int home = p->allocReg;
        if (IsExtendReg(home)) {
          // An extend register is loaded through the stack.
          s.add(kCdPush, RegOp(p->reg));
          s.add(kCdPop, RegOp(home, p->number));
        } else {
          s.add(kCdLd, RegOp(home, p->number), RegOp(p->reg, kNoVar));
        }
      } else if (g.funcKind == kKindRegArgs && (p->allocMarks & 0x02)) {
        s.add(kCdLd, FrameOp(g, p->frameOffset + g.curOffset, RegSizeCode(p->reg)), RegOp(p->reg));
      }
    }
  }
  if (g.opt.stackCheck) {
    std::string name = (g.funcKind == kKindRegArgs ? "." : "_") + g.funcName;
    AsmOperand fn{};
    fn.kind = kOkSymAddr;
    fn.size = 3;
    fn.name = g.arenas.strdup(kArenaScratch5, name);
    s.add(kCdLd, RegOp(kRegXIX), fn);
    s.add(kCdCal, TextOp("_checkStack"));
    if (!g.checkStackDeclared) {
      g.checkStackDeclared = true;
      g.out.printf("\textern\t%s _checkStack\n", RuntimeModelWord(g));
    }
  }
  // The register variables live on entry hold from the entry mark on.
  if (g.entryRegSet >= 0 && g.symbolsOrLines()) s.mark(2, g.entryRegSet);
  s.add(kCdEntry);
}

void AsmEnd(Gen& g) {
  Seq s(g);
  ExitBody(g, s, true);
}

void AsmLab(Gen& g) {
  const Code* c = g.curCode;
  const Code* next = NextCode(c);
  Seq s(g);
  if (next && next->op == 0x0150 && next->label == c->label) ExitBody(g, s, false);
  s.label(c->label, c->re.value);
}

void MakeDebug(Gen& g, int op) {
  if (op == kOpen || op == kClose) MakeError(g, "makeDebug");
  AsmCode* a = NewAsm(g, op == kFuncStart ? kCdBegin : kCdEnd);
  // The writer prints the line with the mark.
  a->line = g.curCode->line;
  a->op1.value = g.curCode->label;
  LinkAsm(g, a);
}

void AsmBase(Gen& g, int op) {
  Seq s(g);
  if (op == 95) {
    const Code* before = g.curCode->prev;
    if (before && OpNum(before->op) == 96) {
      s.add(kCdDec, NumOp(8, 3), RegOp(kRegXSP));
    } else {
      s.add(kCdPush, RegOp(kRegXIX)).add(kCdPush, RegOp(kRegXIY));
    }
  } else {
    s.add(kCdPop, RegOp(kRegXIY)).add(kCdPop, RegOp(kRegXIX));
  }
}

void SetParaReg(Gen& g, Sym* p, int index) {
  int code = TypeCode(p->word);
  // An aggregate of at most 4 bytes among the first three carries a basic
  // size code; a larger one keeps the aggregate word and goes on the stack.
  bool aggregateLarge = (p->word & 0x80) && (((code & 3) == 0 && code != 8) || TypeStorageSize(p->type) > 4);
  bool wide = code == 9 || code == 10;
  bool floating = IsFloatCode(code);
  bool longSize = !floating && (code & 3) == 3;
  if (index >= 3 || aggregateLarge || wide || (g.opt.minimumMode() && (floating || longSize))) {
    p->passing = 0x02;
    return;
  }
  int cls = floating ? 0 : code & 3;
  p->reg = static_cast<std::uint8_t>(cls == 1 ? 4 * index + 1 : cls == 2 ? 32 + 2 * index : 48 + index);
  p->passing = 0x01;
}

void CalcFrameLayout(Gen& g) {
  bool trace = g.opt.traceMode != 0;
  auto even = [](std::uint32_t n) { return static_cast<std::int32_t>((n + 1) & ~1u); };
  auto traceParam = [&](const Sym* p, std::int32_t off) {
    if (!trace) return;
    if (p->name)
      g.out.printf(";P%u %s:@(%ld,fp)\n", static_cast<unsigned>(p->index), p->name, static_cast<long>(off));
    else
      g.out.printf(";P%u Hidden:@(%ld,fp)\n", static_cast<unsigned>(p->index), static_cast<long>(off));
  };
  std::int32_t first = g.opt.minimumMode() ? 4 : 8;
  std::int32_t incoming = first;
  std::int32_t local = 0;
  g.argPopBytes = 0;
  // A parameter on the stack: its incoming offset, and its frame offset
  // when it stays in memory.
  auto placeIncoming = [&](Sym* p) {
    p->homeOffset = incoming;
    incoming += even(TypeStorageSize(p->type));
    if (!(p->allocMarks & 0x01)) {
      p->frameOffset = p->homeOffset;
      p->allocMarks = p->passing;
      traceParam(p, p->frameOffset);
    }
  };
  if (g.funcKind == kKindRegArgs) {
    for (auto it = g.params.rbegin(); it != g.params.rend(); ++it)
      if (*it && ((*it)->passing & 0x02)) placeIncoming(*it);
    g.argPopBytes = incoming - first;
    for (Sym* p : g.params) {
      if (!p || !(p->passing & 0x01) || (p->allocMarks & 0x01) || !(p->allocMarks & 0x02)) continue;
      local -= even(TypeStorageSize(p->type));
      p->frameOffset = local;
      p->allocMarks = 0x02;
      traceParam(p, p->frameOffset);
    }
  } else if (g.funcKind == 0x82) {
    for (Sym* p : g.params)
      if (p) placeIncoming(p);
  }
  for (Sym* s : g.autoArr) {
    if (!s) continue;
    if (s->uses == 0) {
      if (trace) g.out.write(";   skipped auto\n");
      continue;
    }
    if ((s->allocMarks & 0x06) != 0x06) continue;
    local -= even(TypeStorageSize(s->type));
    s->frameOffset = local;
    if (trace)
      g.out.printf(";I%u %s:@(%ld,fp)\n", static_cast<unsigned>(s->number), s->name ? s->name : "",
                   static_cast<long>(local));
  }
  for (Sym* s : g.tempArr) {
    if (!s) continue;
    if (s->uses == 0 || (s->allocMarks & 0x06) != 0x06) {
      if (trace) g.out.write("; skipped temp\n");
      continue;
    }
    std::int32_t size;
    if (s->type) {
      size = even(TypeStorageSize(s->type));
    } else {
      int cls = s->word & 3;
      size = cls == 1 ? 1 : cls == 2 ? 2 : 4;
    }
    local -= size;
    s->frameOffset = local;
    if (trace) g.out.printf(";T%u:@(%ld,fp)\n", static_cast<unsigned>(s->number), static_cast<long>(local));
  }
  for (Sym* s : g.autoArr) {
    if (!s || !(s->allocMarks & 0x02)) continue;
    if (!(s->allocMarks & 0x04)) {
      s->frameOffset += local;
      if (trace)
        g.out.printf(";I%u %s:@(%ld,fp)\n", static_cast<unsigned>(s->number), s->name ? s->name : "",
                     static_cast<long>(s->frameOffset));
    }
    s->allocMarks = 0x02 | (s->allocMarks & ~0x07);
  }
  for (Sym* s : g.tempArr) {
    if (!s || !(s->allocMarks & 0x02)) continue;
    if (!(s->allocMarks & 0x04)) {
      s->frameOffset += local;
      if (trace) g.out.printf(";T%u:@(%ld,fp)\n", static_cast<unsigned>(s->number), static_cast<long>(s->frameOffset));
    }
    s->allocMarks = 0x02 | (s->allocMarks & ~0x07);
  }
  g.frameSize = g.sharedSize - local > 0 ? g.sharedSize - local : 0;
  if (g.opt.debugFlags & 0x02)
    g.out.printf("\tsymbol_a \"%s\",0,%ld,0\n", g.funcName.c_str(), static_cast<long>(g.frameSize));
}

}  // namespace qrgen
