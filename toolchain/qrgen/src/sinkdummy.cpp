// Placeholder sinking: the DUMMY and PIN codes the used-before-set check
// put at the entry move down to where their variable is first needed, so
// the variable's register is not held from the function's start.
#include "alloc.h"
#include "flow.h"
#include "optutil.h"
#include "optpasses.h"
#include "regalloc.h"

namespace qrgen {

namespace {

constexpr int kSinkOpDummy = 2, kSinkOpPin = 3, kSinkOpEx = 9;

bool SinkEndsBlock(const Code* c) {
  int n = OpNum(c->op);
  return (n >= kBle && n <= kTrue) || n == kJmp;
}

class DummySinker {
 public:
  explicit DummySinker(Gen& g) : g_(g), f_(Flow(g)) {}

  bool run() {
    Block* b0 = f_.blocks[0];
    Code* last = nullptr;
    for (Code* c = b0->codeLast; c; c = c->prev) {
      if (IsPlaceholder(c)) {
        last = c;
        break;
      }
      if (c == b0->codeStart) break;
    }
    if (!last) return false;
    // The locals block 0 names after the placeholders stay with it.
    std::vector<const Sym*> named;
    for (Code* c = last->next; c && BlockOf(c) == b0; c = c->next) {
      for (const Leaf* l : {&c->re, &c->a1, &c->a2})
        if (IsVarLeaf(*l) && IsLocalSym(l->sym)) named.push_back(l->sym);
      if (c == b0->codeLast) break;
    }
    std::vector<Code*> run;
    for (Code* c = last; c && IsPlaceholder(c) && BlockOf(c) == b0; c = c->prev) run.push_back(c);
    for (Code* p : run) {
      Sym* v = p->re.sym;
      if (!v || (v->allocMarks & kAwMemory) || (v->allocClass & kAwMemory)) continue;
      if (p->re.kind != kLeafAuto && OpNum(p->op) != kSinkOpPin) continue;
      auto* d = static_cast<DefRec*>(p->def);
      bool kept = false;
      for (const Sym* s : named) kept = kept || s == v;
      if (!d || kept)
        place(p, b0);
      else
        choose(p, d);
    }
    return moved_;
  }

 private:
  static bool IsPlaceholder(const Code* c) {
    int n = OpNum(c->op);
    return (n == kSinkOpDummy || n == kSinkOpPin) && IsVarLeaf(c->re);
  }

  bool names(const Code* c, const Sym* v) {
    const Leaf* leaves[3] = {HasRe(c) ? &c->re : nullptr, HasA1(c) ? &c->a1 : nullptr, HasA2(c) ? &c->a2 : nullptr};
    for (const Leaf* l : leaves) {
      if (!l) continue;
      if (IsVarLeaf(*l) && l->sym == v) return true;
      if (IsMemFormLeaf(*l)) {
        Sym* vars[2] = {};
        int k = MemFormVars(*l, vars, false);
        if (k < 0) g_.msg.put(758, "chkUsePackSp");
        for (int i = 0; i < k; ++i)
          if (vars[i] == v) return true;
      }
    }
    return false;
  }

  bool readsFirst(const Block* b, const Sym* v) const { return b->use && SetHas(b->use, v->number); }

  void moveBefore(Code* p, Code* at) {
    if (p == at || p->next == at) return;
    DelCode(g_, p);
    InsCodeBefore(g_, p, at);
    moved_ = true;
  }
  void moveAfter(Code* p, Code* at) {
    if (p == at || at->next == p) return;
    DelCode(g_, p);
    InsCodeAfter(g_, p, at);
    moved_ = true;
  }

  // Before the first code of start's block from start on that names the
  // variable, else at the block's end (in front of its jump).
  void placeBeforeUse(Code* p, Code* start) {
    Block* b = BlockOf(start);
    if (start == b->codeLast && BlockOf(p) == b) return;
    const Sym* v = p->re.sym;
    for (Code* c = start; c; c = c->next) {
      if (c != p && names(c, v)) {
        if (OpNum(c->op) == kSinkOpEx && c->prev && c->prev != p && OpNum(c->prev->op) == kSinkOpEx &&
            BlockOf(c->prev) == b)
          c = c->prev;
        moveBefore(p, c);
        return;
      }
      if (c == b->codeLast) break;
    }
    if (SinkEndsBlock(b->codeLast))
      moveBefore(p, b->codeLast);
    else
      moveAfter(p, b->codeLast);
  }

  void place(Code* p, Block* b) {
    if (!b->codeStart) return;
    if (BlockOf(p) == b) {
      if (p != b->codeLast && p->next) placeBeforeUse(p, p->next);
      return;
    }
    // A block that names the variable at all gets it in front of that code:
    // its end may lie after a real definition.
    bool anyUse = readsFirst(b, p->re.sym);
    for (Code* c = b->codeStart; !anyUse && c; c = c->next) {
      anyUse = names(c, p->re.sym);
      if (c == b->codeLast) break;
    }
    if (anyUse) {
      placeBeforeUse(p, b->codeStart);
      return;
    }
    Code* end = b->codeLast;
    int n = OpNum(end->op);
    if (SinkEndsBlock(end) || n == kSwitch || n == kSwconst || n == kConst)
      moveBefore(p, end);
    else
      moveAfter(p, end);
  }

  bool otherDefReaches(const Sym* v, const DefRec* d, const std::uint8_t* set) const {
    for (auto* o = static_cast<const DefRec*>(v->list); o; o = o->next)
      if (o != d && SetHas(set, o->number)) return true;
    return false;
  }

  void choose(Code* p, DefRec* d) {
    const Sym* v = p->re.sym;
    const int bytes = BlockSetBytes(g_);
    std::vector<Block*> cands;
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (b->dIn && readsFirst(b, v) && SetHas(b->dIn, d->number)) {
        b->flag |= kBlkMark;
        cands.push_back(b);
      }
    }
    if (cands.empty()) return;
    if (cands.size() == 1) return moveUp(p, d, cands[0]);
    std::vector<std::uint8_t> common(cands[0]->dominator, cands[0]->dominator + bytes);
    for (Block* c : cands) SetAnd(common.data(), c->dominator, bytes);
    if (SetEmpty(common.data(), bytes)) return;
    for (Block* c : cands)
      if (SetHas(common.data(), c->number)) return moveUp(p, d, c);
    for (Block* c : cands) {
      if (!c->predecessor || !SetIntersects(c->predecessor, common.data(), bytes)) continue;
      SetAnd(common.data(), c->predecessor, bytes);
      int k = SetNext(common.data(), 1, f_.blockCount);
      if (k >= 1) moveUp(p, d, f_.blocks[k]);
      return;
    }
  }

  // Up the single path that carries the placeholder's definition to the
  // first block no other definition of the variable reaches.  Where more
  // than one predecessor carries it, the labelled block is split so that
  // the jumps into it meet first at a label of their own.
  void moveUp(Code* p, DefRec* d, Block* b) {
    Block* own = BlockOf(p);
    for (int guard = 0; b != own && guard <= f_.blockCount; ++guard) {
      if (!otherDefReaches(p->re.sym, d, b->dIn) && b->codeStart) return place(p, b);
      Block* carrier = nullptr;
      int carriers = 0;
      Code* label = b->codeStart && OpNum(b->codeStart->op) == kLab ? b->codeStart : nullptr;
      for (int i = 0; i < f_.blockCount; ++i) {
        Block* q = f_.blocks[i];
        if (!SetHas(b->predecessor, q->number) || !q->dOut || !SetHas(q->dOut, d->number)) continue;
        if (!carriers++)
          carrier = q;
        else if (label)
          split(b, label, p->re.sym, d);
      }
      if (carriers != 1) return;
      b = carrier;
    }
  }

  // A new label in front of b's label, which the predecessors that jump or
  // branch to b now name.  Not done when a predecessor is empty or ends
  // with another definition of v reaching out of it.
  void split(Block* b, Code* label, const Sym* v, const DefRec* d) {
    std::vector<Block*> preds;
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* q = f_.blocks[i];
      if (!SetHas(b->predecessor, q->number)) continue;
      if (!q->codeStart || (q->dOut && otherDefReaches(v, d, q->dOut))) return;
      preds.push_back(q);
    }
    Code* lab = OptNewLabel(g_);
    InsCodeBefore(g_, lab, label);
    for (Block* q : preds) {
      Code* end = q->codeLast;
      int n = OpNum(end->op);
      bool jumps = (end->op & kJumps) || n == kSwitch || n == kSwconst;
      if ((n == kJmp || (q->successor && q->successor2)) && jumps && JumpLabel(end) == label->label)
        SetTarget(end, lab->label);
    }
    moved_ = true;
  }

  Gen& g_;
  FlowState& f_;
  bool moved_ = false;
};

}  // namespace

bool SinkPlaceholders(Gen& g) {
  FlowState& f = Flow(g);
  if (f.placeholderStage != 1) return false;
  f.placeholderStage = 2;
  if (!f.blockCount || !f.blocks[0]->codeStart) return false;
  return DummySinker(g).run();
}

}  // namespace qrgen
