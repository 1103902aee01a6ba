// Basic-block construction, depth-first order, dominators and the
// code-list editing every optimiser pass goes through.
#include <algorithm>
#include <vector>

#include "chain.h"
#include "flow.h"
#include "gen.h"

namespace qrgen {

FlowState& Flow(Gen& g) {
  if (!g.flow) g.flow = std::make_shared<FlowState>();
  return *g.flow;
}

void ResetFlow(Gen& g) {
  FlowState& f = Flow(g);
  f = FlowState();
}

bool HaveBlocks(Gen& g) {
  FlowState& f = Flow(g);
  return f.blocks && f.blockGeneration == g.arenas.generation(kArenaScratch6);
}

std::uint16_t JumpLabel(const Code* c) {
  if (OpNum(c->op) == kSwconst) return c->defaultLabel;
  return static_cast<std::uint16_t>(c->re.value);
}

void SetTarget(Code* c, std::uint16_t label) {
  if (OpNum(c->op) == kSwconst) {
    c->defaultLabel = label;
    return;
  }
  c->re = Leaf();
  c->re.kind = kLeafLabel;
  c->re.value = label;
  if (OpNum(c->op) == kJmp) c->label = label;
}

Code* LiveFrom(Code* c) {
  while (c && c->unlinked) c = c->next;
  return c;
}

Code* NewFlowCode(Gen& g, int n) {
  Code* c = g.arenas.make<Code>(kArenaCodes);
  c->op = OpWord(n);
  return c;
}

namespace {

bool IsCallCode(const Code* c) { return (c->op & kCall) != 0; }
bool IsAsmLine(const Code* c) { return OpNum(c->op) == kAsmLower; }
bool EndsOrdinary(const Code* c) {
  int n = OpNum(c->op);
  return (c->op & kJumps) || n == kEnd || n == kSwitch || n == kSwconst;
}

Block* NewBlock(Gen& g, std::vector<Block*>& made) {
  Block* b = g.arenas.make<Block>(kArenaScratch6);
  b->number = static_cast<std::uint16_t>(made.size());
  if (!made.empty()) made.back()->successor = b;
  made.push_back(b);
  return b;
}

void TakeCode(Block* b, Code* c) {
  c->block = b;
  if (!b->codeStart) b->codeStart = c;
  b->codeLast = c;
  ++b->codeCount;
}

// Cuts the list into blocks; answers the blocks in code order.
std::vector<Block*> CutBlocks(Gen& g, bool mergeCalls) {
  std::vector<Block*> made;
  for (Code* c = g.codeHead; c; c = c->next) c->block = nullptr;
  Code* c = g.codeHead;
  while (c && OpNum(c->op) != kBegin) c = c->next;
  auto stop = [](const Code* x) { return !x || OpNum(x->op) == kFuncEnd; };
  while (!stop(c)) {
    Block* b = NewBlock(g, made);
    bool run = false;
    if (OpNum(c->op) == kLab) {
      b->flag |= kBlkLabel;
      b->varNum = c->varNum;
      TakeCode(b, c);
      c = c->next;
      if (!stop(c) && (IsCallCode(c) || IsAsmLine(c)))
        run = true;
      else if (stop(c) || OpNum(c->op) == kLab)
        continue;
    } else if (IsCallCode(c) || IsAsmLine(c)) {
      if (IsCallCode(c) && c->re.kind) {
        b->flag |= kBlkCall;
        TakeCode(b, c);
        c = c->next;
        continue;
      }
      b->flag |= kBlkCall;
      TakeCode(b, c);
      c = c->next;
      run = true;
    }
    if (run) {
      while (!stop(c) && (IsAsmLine(c) || (mergeCalls && IsCallCode(c) && !c->re.kind))) {
        b->flag |= kBlkCall;
        TakeCode(b, c);
        c = c->next;
      }
      continue;
    }
    // An ordinary block.
    while (!stop(c)) {
      if (b->codeCount && (OpNum(c->op) == kLab || IsCallCode(c) || IsAsmLine(c))) break;
      TakeCode(b, c);
      bool last = EndsOrdinary(c);
      Code* done = c;
      c = c->next;
      if (last) {
        if (OpNum(done->op) == kSwitch)
          for (int i = 0; i < done->caseCount; ++i) NewBlock(g, made);
        break;
      }
    }
  }
  if (!made.empty()) made.back()->successor = nullptr;
  return made;
}

Block* TargetOf(Gen& g, std::uint16_t label) {
  FlowState& f = Flow(g);
  auto it = f.labelBlocks.find(label);
  if (it != f.labelBlocks.end()) return it->second;
  ImDebug(g, false);
  g.msg.put(750, static_cast<unsigned>(label), "searchJmpBlock");
  return nullptr;
}

void AddPred(Block* to, const Block* from) {
  if (to) SetTestSet(to->predecessor, from->number);
}

void LinkSuccessors(Gen& g) {
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    Code* last = b->codeLast;
    if (!last) continue;  // the step blocks of a switch: done with it
    int n = OpNum(last->op);
    if ((last->op & kJumps) || n == kSwconst) {
      Block* t = TargetOf(g, JumpLabel(last));
      b->successor2 = t;
      AddPred(t, b);
      if (n == kJmp) {
        b->flag |= kBlkJump;
        b->successor = nullptr;
      } else {
        b->flag |= kBlkBranch;
        AddPred(b->successor, b);
      }
    } else if (n == kEnd) {
      b->flag |= kBlkEnd;
      b->successor = nullptr;
    } else if (n == kSwitch) {
      Block* step = b;
      int k = i;
      for (SwitchRange* r = last->ranges; r; r = r->next)
        for (int e = r->count - 1; e >= 0; --e) {
          Block* t = TargetOf(g, r->cases[e].label);
          Block* nextStep = k + 1 < f.blockCount ? f.blocks[k + 1] : nullptr;
          step->successor2 = t;
          step->successor = nextStep;
          step->flag |= kBlkBranch;
          AddPred(t, step);
          AddPred(nextStep, step);
          step = nextStep;
          ++k;
          if (!step) return g.msg.put(758, "makeBlock");
        }
      Block* t = TargetOf(g, last->defaultLabel);
      step->successor2 = t;
      step->successor = nullptr;
      step->flag |= kBlkJump;
      AddPred(t, step);
    } else {
      AddPred(b->successor, b);
    }
  }
}

void SetBlockDfn(FlowState& f, Block* root) {
  // The walk visits the fall-through before the jump target; an explicit
  // stack keeps deep chains off the machine stack.
  struct Frame {
    Block* b;
    int next;
  };
  std::vector<Frame> stack;
  auto visit = [&](Block* b) {
    b->flag |= kBlkMark;
    f.dfn[f.dfnCount++] = b;
    stack.push_back({b, 0});
  };
  visit(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    Block* s = nullptr;
    if (top.next == 0) {
      top.next = 1;
      s = top.b->successor;
    } else if (top.next == 1) {
      top.next = 2;
      s = top.b->successor2;
    } else {
      stack.pop_back();
      continue;
    }
    if (s && !(s->flag & kBlkMark)) visit(s);
  }
}

bool HoldsAsm(const Block* b) {
  Code* c = b->codeStart;
  for (int i = 0; i < b->codeCount && c; ++i, c = c->next)
    if (OpNum(c->op) == kAsmLower || OpNum(c->op) == kAsmUpper) return true;
  return false;
}

void CountIn(Leaf& l) {
  if (!IsVarLeaf(l)) return;
  Sym* s = l.sym;
  ++s->uses;
  if ((l.kind & kTempClass) && s->uses != 2) s->def = nullptr;
}

void CountOut(Leaf& l) {
  if (IsVarLeaf(l) && l.sym->uses) --l.sym->uses;
}

void CountCode(Code* c, bool in) {
  auto apply = in ? CountIn : CountOut;
  if (HasRe(c)) apply(c->re);
  if (HasA1(c)) apply(c->a1);
  if (HasA2(c)) apply(c->a2);
}

void JoinBlock(Gen& g, Code* c, Code* at, bool before) {
  Block* b = HaveBlocks(g) ? BlockOf(at) : nullptr;
  c->block = b;
  if (!b) return;
  if (b->codeCount == 0) {
    b->codeStart = b->codeLast = c;
    b->codeCount = 1;
    return;
  }
  ++b->codeCount;
  if (before && b->codeStart == at) b->codeStart = c;
  if (!before && b->codeLast == at) b->codeLast = c;
}

}  // namespace

Block* SearchJmpBlock(Gen& g, const Code* label) { return TargetOf(g, label->label); }

void MakeBlock(Gen& g, bool mergeCalls) {
  FlowState& f = Flow(g);
  for (;;) {
    f.blockGeneration = g.arenas.generation(kArenaScratch6);
    std::vector<Block*> made = CutBlocks(g, mergeCalls);
    int n = static_cast<int>(made.size());
    f.blockCount = n;
    f.blockStore.assign(static_cast<std::size_t>(n ? n : 1), nullptr);
    f.dfnStore.assign(static_cast<std::size_t>(n ? n : 1), nullptr);
    f.blocks = f.blockStore.data();
    f.dfn = f.dfnStore.data();
    f.dfnCount = 0;
    int bytes = (n + 7) / 8;
    f.labelBlocks.clear();
    for (int i = 0; i < n; ++i) {
      Block* b = made[i];
      f.blocks[i] = b;
      b->predecessor = NewSet(g, kArenaScratch6, bytes);
      // The first block a label starts answers for it.
      if ((b->flag & kBlkLabel) && b->codeStart && OpNum(b->codeStart->op) == kLab)
        f.labelBlocks.emplace(b->codeStart->label, b);
    }
    LinkSuccessors(g);
    if (n) SetBlockDfn(f, f.blocks[0]);
    bool cut = false;
    for (int i = 0; i < n; ++i) {
      Block* b = f.blocks[i];
      if (b->flag & kBlkMark) continue;
      if (g.opt.optLevel && b->codeCount && !HoldsAsm(b)) {
        ChainCut(g.codeHead, g.codeTail, b->codeStart, b->codeLast);
        cut = true;
      } else {
        f.dfn[f.dfnCount++] = b;
      }
    }
    for (int i = 0; i < n; ++i) f.blocks[i]->flag &= static_cast<std::uint16_t>(~kBlkMark);
    if (!cut) return;
    g.arenas.reset(kArenaScratch6);
  }
}

void MakeDominator(Gen& g) {
  FlowState& f = Flow(g);
  int n = f.blockCount;
  int bytes = BlockSetBytes(g);
  for (int i = 0; i < n; ++i) {
    Block* b = f.blocks[i];
    b->dominator = NewSet(g, kArenaScratch6, bytes);
    if (i == 0 || SetEmpty(b->predecessor, bytes)) {
      SetTestSet(b->dominator, i);
    } else {
      for (int k = 0; k < bytes; ++k) b->dominator[k] = 0xFF;
    }
  }
  std::vector<std::uint8_t> next(static_cast<std::size_t>(bytes));
  for (bool changed = true; changed;) {
    changed = false;
    for (int d = 0; d < f.dfnCount; ++d) {
      Block* b = f.dfn[d];
      std::fill(next.begin(), next.end(), 0);
      if (b->flag & kBlkLabel) {
        int first = SetNext(b->predecessor, 0, n);
        if (first >= 0 && first != b->number) {
          std::copy(f.blocks[first]->dominator, f.blocks[first]->dominator + bytes, next.begin());
          for (int p = SetNext(b->predecessor, first + 1, n); p >= 0; p = SetNext(b->predecessor, p + 1, n))
            if (p != b->number) SetAnd(next.data(), f.blocks[p]->dominator, bytes);
        }
      } else if (!SetEmpty(b->predecessor, bytes) && b->number > 0) {
        Block* before = f.blocks[b->number - 1];
        std::copy(before->dominator, before->dominator + bytes, next.begin());
      }
      SetTestSet(next.data(), b->number);
      for (int k = 0; k < bytes; ++k)
        if (b->dominator[k] != next[k]) {
          changed = true;
          b->dominator[k] = next[k];
        }
    }
  }
}

namespace {

// Links c next to at; it joins at's block and counts its variables.
void LinkNextTo(Gen& g, Code* c, Code* at, bool before) {
  if (before)
    ChainLinkBefore(g.codeHead, at, c, c);
  else
    ChainLinkAfter(g.codeTail, at, c);
  if (!c->scope) c->scope = at->scope;
  c->unlinked = false;
  JoinBlock(g, c, at, before);
  CountCode(c, true);
}

}  // namespace

void InsCodeBefore(Gen& g, Code* c, Code* at) { LinkNextTo(g, c, at, true); }

Code* InsertNewCode(Gen& g, Code* at, bool before, int op, const Leaf& re, const Leaf& a1, const Leaf& a2) {
  Code* c = NewFlowCode(g, op);
  c->re = re;
  c->a1 = a1;
  c->a2 = a2;
  c->re.aux = c->a1.aux = c->a2.aux = nullptr;
  if (before)
    InsCodeBefore(g, c, at);
  else
    InsCodeAfter(g, c, at);
  return c;
}

void InsCodeAfter(Gen& g, Code* c, Code* at) { LinkNextTo(g, c, at, false); }

void MoveCodes(Gen& g, Code* first, Code* last, Code* before) {
  ChainCut(g.codeHead, g.codeTail, first, last);
  ChainLinkBefore(g.codeHead, before, first, last);
}

void DelCode(Gen& g, Code* c) {
  c->unlinked = true;
  ChainUnlink(g.codeHead, g.codeTail, c);
  Block* b = HaveBlocks(g) ? BlockOf(c) : nullptr;
  if (b && b->codeCount) {
    if (--b->codeCount == 0) {
      b->codeStart = b->codeLast = nullptr;
    } else {
      if (b->codeStart == c) b->codeStart = c->next;
      if (b->codeLast == c) b->codeLast = c->prev;
    }
  }
  CountCode(c, false);
}

void ChgCode(Gen& g, Code* c, Code* old) {
  c->prev = old->prev;
  c->next = old->next;
  if (old->prev)
    old->prev->next = c;
  else
    g.codeHead = c;
  if (old->next)
    old->next->prev = c;
  else
    g.codeTail = c;
  c->scope = old->scope;
  c->unlinked = false;
  old->unlinked = true;
  CountCode(old, false);
  CountCode(c, true);
  Block* b = HaveBlocks(g) ? BlockOf(old) : nullptr;
  c->block = b;
  if (b) {
    if (b->codeStart == old) b->codeStart = c;
    if (b->codeLast == old) b->codeLast = c;
  }
}

}  // namespace qrgen
