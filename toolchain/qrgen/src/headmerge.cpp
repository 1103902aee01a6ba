// Head and tail merging: the same first codes of both arms of a branch
// move in front of it, and the same last codes of blocks that go on to one
// label stay once.
#include <algorithm>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

// Blocks of jumps and branches followed from one branch.
constexpr int kPathDepth = 16;
constexpr int kMergeOpDummy = 2, kMergeOpPin = 3, kMergeOpEx = 9, kMergeOpLddr = 15;

bool HasRegisterLeaf(const Code* c) {
  for (const Leaf* l : {&c->re, &c->a1, &c->a2})
    if (l->kind & kRegister) return true;
  return false;
}

// A code that may be merged: it computes a result, is no jump, call,
// argument or block move, and names no register.
bool Mergeable(const Code* c) {
  int n = OpNum(c->op);
  if (c->unlinked || n >= kJmp || !HasRe(c) || (c->op & (kJumps | kCall))) return false;
  if (n == kMergeOpDummy || n == kMergeOpPin || n == kMergeOpEx || n == kLdir || n == kMergeOpLddr) return false;
  if ((n >= kCarg && n <= kAfarg) || n == kSwitch || n == kSwconst || n == kConst || n == kFcall1 || n == kFcall2 ||
      n == kFcallCmp || n == kAricall)
    return false;
  return !HasRegisterLeaf(c);
}

// A call tail merging may keep once: one with its arguments on the stack
// (a register-argument call is tied to its own argument codes).
bool MergeableCall(const Code* c) {
  int n = OpNum(c->op);
  return !c->unlinked && (n == kCcall || n == kCcalp);
}

// cmpCode with every leaf identical; calls only where asked (tail merging),
// with the same argument bytes.
bool SameCode(const Code* a, const Code* b, bool calls = false) {
  if (a == b || a->op != b->op) return false;
  if (calls && MergeableCall(a)) {
    if (!MergeableCall(b) || a->bytes != b->bytes || HasRegisterLeaf(a) || HasRegisterLeaf(b)) return false;
  } else if (!Mergeable(a) || !Mergeable(b)) {
    return false;
  }
  if (HasRe(a) && !EqualLeaf(a->re, b->re)) return false;
  if (HasA1(a) && !EqualLeaf(a->a1, b->a1)) return false;
  if (HasA2(a) && !EqualLeaf(a->a2, b->a2)) return false;
  int n = OpNum(a->op);
  if (n == kBfext || n == kBfins)
    return a->bfWidth == b->bfWidth && a->bfOffset == b->bfOffset && a->bfContainer == b->bfContainer &&
           a->bfUnsigned == b->bfUnsigned;
  return true;
}

bool WritesMemory(const Code* c) {
  if (!(c->op & kWritesRe)) return false;
  return OptMemoryLeaf(c->re) || (IsVarLeaf(c->re) && OptInMemory(c->re.sym));
}

// Whether moving c in front of the branch br changes what br tests.
bool TestSees(const Code* c, const Code* br) {
  for (const Leaf* l : {&br->a1, &br->a2}) {
    if (!IsVarLeaf(*l) && !(l->kind & kMemForm)) continue;
    if (IsPlainVarLeaf(c->re) && (c->op & kWritesRe) && IsVarLeaf(*l) && l->sym == c->re.sym) return true;
    bool privateLocal = IsPlainVarLeaf(*l) && IsLocalSym(l->sym) && !OptInMemory(l->sym);
    if (WritesMemory(c) && !privateLocal) return true;
  }
  return false;
}

// Whether c reads what the value code (or the SWITCH) writes or writes what
// it reads.
bool Touches(const Code* c, const Code* value) {
  const Sym* v = value->re.sym;
  for (const Leaf* l : {&c->re, &c->a1, &c->a2})
    if (IsVarLeaf(*l) && l->sym == v) return true;
  if (!(c->op & kWritesRe)) return false;
  bool privateValue = IsPlainVarLeaf(value->re) && IsLocalSym(v) && !OptInMemory(v);
  if (WritesMemory(c) && !privateValue) return true;
  if (WritesMemory(c)) {
    for (const Leaf* l : {&value->a1, &value->a2})
      if (IsVarLeaf(*l) && !(IsPlainVarLeaf(*l) && IsLocalSym(l->sym) && !OptInMemory(l->sym))) return true;
    if (IsMemFormLeaf(value->a1) || IsMemFormLeaf(value->a2)) return true;
  }
  if (!IsVarLeaf(c->re)) return false;
  for (const Leaf* l : {&value->a1, &value->a2})
    if (IsVarLeaf(*l) && l->sym == c->re.sym) return true;
  return false;
}

Code* FirstReal(const Block* b) {
  Code* c = b->codeStart;
  for (int k = 0; k < b->codeCount && c; ++k, c = c->next)
    if (OpNum(c->op) != kLab) return c;
  return nullptr;
}

class Merger {
 public:
  explicit Merger(Gen& g) : g_(g), f_(Flow(g)) {}

  void heads() {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* f = f_.blocks[i];
      Code* br = f->codeLast;
      if ((f->flag & kBlkCall) || !br || br->unlinked) continue;
      int n = OpNum(br->op);
      if (n == kSwitch)
        switchHeads(f, br);
      else if ((f->flag & kBlkBranch) && (br->op & kJumps) && !(br->op & kWritesRe) && n != kSwconst && n != kJmp)
        branchHeads(f, br);
    }
  }

 private:
  bool inPath(const Block* b) const { return std::find(path_.begin(), path_.end(), b) != path_.end(); }

  // collectPath: from p through blocks that hold only labels, a jump or a
  // branch, to the blocks whose first real code is something else.
  void collectPath(Block* p, int depth) {
    while (p && !inPath(p) && depth < kPathDepth) {
      Code* c = FirstReal(p);
      if (!c) {
        path_.push_back(p);
        p = p->successor;
        continue;
      }
      int n = OpNum(c->op);
      if (!(c->op & kJumps) || (c->op & kWritesRe) || n == kSwitch || n == kSwconst) {
        if (std::find(targets_.begin(), targets_.end(), p) == targets_.end()) targets_.push_back(p);
        return;
      }
      if (c != p->codeLast) return fail();
      path_.push_back(p);
      collectPath(p->successor2, depth + 1);
      if (n == kJmp) return;
      p = p->successor;
      ++depth;
    }
    if (depth >= kPathDepth) fail();
  }
  void fail() { failed_ = true; }

  // Every target (and path block) is entered only through the path.
  bool closed(const Block* f, bool pathToo) const {
    const int n = f_.blockCount;
    auto entered = [&](const Block* b) {
      if (b == f) return false;
      for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n))
        if (f_.blocks[p] != f && !inPath(f_.blocks[p])) return false;
      return true;
    };
    for (const Block* t : targets_)
      if (!entered(t)) return false;
    if (pathToo)
      for (const Block* b : path_)
        if (b != f && !entered(b)) return false;
    return true;
  }

  void branchHeads(Block* f, Code* br) {
    path_.clear();
    targets_.clear();
    failed_ = false;
    path_.push_back(f);
    collectPath(f->successor2, 0);
    collectPath(f->successor, 0);
    if (failed_ || targets_.size() < 2 || !closed(f, true)) return;
    // The tests the moved codes must not change: the last code of every
    // block on the path.
    std::vector<const Code*> tests;
    for (const Block* b : path_)
      if (b->codeLast && (b->codeLast->op & kJumps)) tests.push_back(b->codeLast);
    merge(br, tests, nullptr);
  }

  // The cases of a SWITCH (its default included) all begin alike: the codes
  // move in front of it.
  void switchHeads(Block* f, Code* sw) {
    if (!sw->ranges || sw->caseCount <= 0 || !IsVarLeaf(sw->re)) return;
    targets_.clear();
    std::vector<std::uint16_t> labels;
    for (SwitchRange* r = sw->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) labels.push_back(r->cases[i].label);
    labels.push_back(sw->defaultLabel);
    const int n = f_.blockCount;
    for (std::uint16_t l : labels) {
      auto it = f_.labelBlocks.find(l);
      if (it == f_.labelBlocks.end()) return;
      Block* t = it->second;
      if (t->number >= f->number && t->number <= f->number + sw->caseCount) return;
      for (int p = SetNext(t->predecessor, 0, n); p >= 0; p = SetNext(t->predecessor, p + 1, n))
        if (p < f->number || p > f->number + sw->caseCount) return;
      if (std::find(targets_.begin(), targets_.end(), t) == targets_.end()) targets_.push_back(t);
    }
    if (targets_.size() < 2) return;
    // The codes go right before the SWITCH: the computation of its value
    // may read what they write.
    merge(sw, {sw}, sw);
  }

  // Moves the first codes the targets share in front of at, while they
  // leave the tests alone (and the value computation when there is one).
  void merge(Code* at, const std::vector<const Code*>& tests, const Code* value) {
    std::vector<Code*> heads;
    for (Block* t : targets_) heads.push_back(FirstReal(t));
    for (;;) {
      Code* first = heads[0];
      if (!first) return;
      for (std::size_t k = 0; k < heads.size(); ++k)
        if (!heads[k] || BlockOf(heads[k]) != targets_[k] || (k && !SameCode(first, heads[k]))) return;
      if (!Mergeable(first)) return;
      for (const Code* t : tests)
        if (TestSees(first, t)) return;
      if (value && Touches(first, value)) return;
      if (g_.opt.traceMode) g_.out.write(";Head-Merge " + CodeText(g_, false, first) + "\n");
      for (std::size_t k = 0; k < heads.size(); ++k) {
        Code* c = heads[k];
        Code* next = c == targets_[k]->codeLast ? nullptr : c->next;
        DelCode(g_, c);
        if (k == 0)
          InsCodeBefore(g_, c, at);
        else
          targets_[k]->flag |= kBlkMark;
        heads[k] = next && OpNum(next->op) != kLab ? next : nullptr;
      }
    }
  }

 public:
  void tails() {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (!(b->flag & kBlkLabel) || (b->flag & kBlkMerged) || !b->codeStart || OpNum(b->codeStart->op) != kLab)
        continue;
      const int n = f_.blockCount;
      std::vector<Block*> entries;
      for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n)) {
        Block* e = f_.blocks[p];
        if ((e->flag & (kBlkBranch | kBlkCall)) || !(e->flag & kBlkJump) || !e->codeLast) continue;
        if (OpNum(e->codeLast->op) == kJmp && e->successor2 == b) entries.push_back(e);
      }
      if (entries.empty()) continue;
      Block* master = nullptr;
      if (i > 0) {
        Block* before = f_.blocks[i - 1];
        Code* last = before->codeLast;
        if (before->successor == b && !(before->flag & (kBlkJump | kBlkBranch | kBlkMark)) && last &&
            !(last->op & kJumps) && OpNum(last->op) != kSwitch && OpNum(last->op) != kEnd)
          master = before;
      }
      if (master) entries.push_back(master);
      mergeEach(entries);
    }
    // The blocks that end the function: the last one keeps the copy.
    std::vector<Block*> ends;
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if ((b->flag & kBlkEnd) && !(b->flag & (kBlkMark | kBlkCall)) && b->codeLast && OpNum(b->codeLast->op) == kEnd)
        ends.push_back(b);
    }
    if (ends.size() >= 2) mergeEach(ends);
  }

 private:
  // Each copy but the last goes to the first later one it shares its last
  // codes with; the last one stays.
  void mergeEach(const std::vector<Block*>& list) {
    for (std::size_t i = 0; i + 1 < list.size(); ++i)
      for (std::size_t j = i + 1; j < list.size(); ++j)
        if (merge(list[i], list[j])) break;
  }

  // The code before c: in its block, or, for the first code of a block
  // that only the block before it falls into, that block's last code.
  static Code* Before(Code* c) {
    const Block* b = BlockOf(c);
    if (c != b->codeStart) return c->prev;
    Code* p = c->prev;
    if ((b->flag & kBlkLabel) || !p || !BlockOf(p) || OpNum(p->op) == kLab || OpNum(p->op) == kBegin) return nullptr;
    return p;
  }

  // The code before c in a tail comparison: labels on the way are passed
  // (*passed tells whether there were any).
  static Code* Previous(Code* c, bool* passed) {
    *passed = false;
    Code* p = c->prev;
    if (!p || OpNum(p->op) != kLab) return Before(c);
    while (p && OpNum(p->op) == kLab) p = p->prev;
    if (!p || !BlockOf(p) || OpNum(p->op) == kBegin) return nullptr;
    *passed = true;
    return p;
  }

  // Moves the labels that directly follow the dropped code to just after
  // its master code: the jumps to them land in the copy that stays.
  static void MoveLabelsAfter(Gen& g, Code* dropped, Code* master) {
    Code* at = master;
    for (Code* l = dropped->next; l && OpNum(l->op) == kLab;) {
      Code* next = l->next;
      if (Block* b = BlockOf(l)) b->flag |= kBlkMerged;
      DelCode(g, l);
      InsCodeAfter(g, l, at);
      at = l;
      l = next;
    }
  }

  // The last code of a block's own run: before its final jump or END, if
  // any (in the block before it when the block holds only that).
  static Code* RunEnd(Block* b) {
    Code* c = b->codeLast;
    if (c && (OpNum(c->op) == kJmp || OpNum(c->op) == kEnd)) c = Before(c);
    return c;
  }

  // A pair of leaves that differ between the copy dropped and the master
  // copy: the master reads a utemp that each path sets before the run.
  struct Differ {
    Leaf* dropped;
    Leaf* master;
  };

  // The temporaries a run defines for itself: the codes right before the
  // starting code (a included) that define a temporary used once, in that
  // code's block, going back.
  static std::vector<Code*> DefiningRun(Code* a, const Block* b) {
    std::vector<Code*> run{a};
    for (Code* p = a->prev; p && BlockOf(p) == b && OpNum(p->op) != kLab; p = p->prev) {
      if (!(p->op & kWritesRe) || !IsPlainVarLeaf(p->re) || p->re.sym->kind != SymKind::kTemp || p->re.sym->def != p)
        break;
      run.push_back(p);
    }
    return run;
  }

  // Operands that may differ: variables of one type read as they are or
  // through a pointer of one type (the pointer is passed), neither volatile.
  static bool Passable(const Leaf& a, const Leaf& m) {
    if (!IsVarLeaf(a) || !IsVarLeaf(m) || a.kind != m.kind || (a.kind & (kAddressOf | kMemForm | kRegister)))
      return false;
    if (OptVolatile(a.sym) || OptVolatile(m.sym)) return false;
    return a.sym->word == m.sym->word;
  }

  // The run of the first n codes of da and dm (the starting codes first)
  // matches when the codes agree but for temporaries each copy defines in
  // the run for itself and for differing operands; answers the number of
  // those, -1 when the run does not match.
  int matchRun(const std::vector<Code*>& da, const std::vector<Code*>& dm, std::size_t n, std::vector<Differ>* out) {
    std::vector<std::pair<const Sym*, const Sym*>> paired;
    for (std::size_t k = 0; k < n; ++k) {
      Code* a = da[k];
      Code* m = dm[k];
      if (a->op != m->op || !Mergeable(a) || !Mergeable(m)) return -1;
      int op = OpNum(a->op);
      if ((op == kBfext || op == kBfins) && (a->bfWidth != m->bfWidth || a->bfOffset != m->bfOffset ||
                                             a->bfContainer != m->bfContainer || a->bfUnsigned != m->bfUnsigned))
        return -1;
      if (k == 0 ? !EqualLeaf(a->re, m->re) : (a->re.kind != m->re.kind || a->re.sym->word != m->re.sym->word))
        return -1;
      if (k) paired.push_back({a->re.sym, m->re.sym});
    }
    auto inRun = [&](const Sym* s, bool dropped) {
      for (const auto& p : paired)
        if ((dropped ? p.first : p.second) == s) return true;
      return false;
    };
    int differ = 0;
    out->clear();
    for (std::size_t k = 0; k < n; ++k) {
      Code* a = da[k];
      Code* m = dm[k];
      for (int w = 1; w <= 2; ++w) {
        if (w == 1 ? !HasA1(a) : !HasA2(a)) continue;
        Leaf& la = w == 1 ? a->a1 : a->a2;
        Leaf& lm = w == 1 ? m->a1 : m->a2;
        if (EqualLeaf(la, lm)) continue;
        bool ta = IsVarLeaf(la) && inRun(la.sym, true), tm = IsVarLeaf(lm) && inRun(lm.sym, false);
        if (ta || tm) {
          // A temporary of the run: defined by the code at the same place
          // in the other copy.
          auto it = std::find(paired.begin(), paired.end(), std::pair<const Sym*, const Sym*>(la.sym, lm.sym));
          if (!ta || !tm || it == paired.end() || la.kind != lm.kind) return -1;
          continue;
        }
        // The address-of operator names its operand's storage: a utemp
        // holding the value cannot stand in for it.
        if (OpNum(a->op) == kAddr || !Passable(la, lm)) return -1;
        out->push_back({&la, &lm});
        ++differ;
      }
    }
    // Each temporary of the run is read in it, where its copy reads the
    // other's.
    for (const auto& p : paired)
      if (p.first->uses != 2 || p.second->uses != 2) return -1;
    return differ;
  }

  // The longest run before a and m whose operands differ in at most half as
  // many places as it has codes; answers its length (0 for none).
  std::size_t differingRun(Code* a, Code* m, Block* e, Block* master, std::vector<Differ>* out) {
    std::vector<Code*> da = DefiningRun(a, e), dm = DefiningRun(m, master);
    for (std::size_t n = std::min(da.size(), dm.size()); n >= 1; --n) {
      int b = matchRun(da, dm, n, out);
      if (b >= 0 && static_cast<int>(n) >= 2 * b) return n;
    }
    out->clear();
    return 0;
  }

  // Answers whether e's last codes now jump to master's.
  bool merge(Block* e, Block* master) {
    Code* a = RunEnd(e);
    Code* m = RunEnd(master);
    Code* start = nullptr;
    Code* masterStart = nullptr;
    int k = 0;
    // The codes of both copies walked so far: the two runs never overlap.
    std::vector<const Code*> walked;
    auto apart = [&](const Code* x, const Code* y) {
      return x && y && x != y && std::find(walked.begin(), walked.end(), x) == walked.end() &&
             std::find(walked.begin(), walked.end(), y) == walked.end();
    };
    // Pairs of the run whose dropped code a label follows.
    std::vector<std::pair<Code*, Code*>> labelled;
    auto matched = [&](Code* x, Code* y) {
      start = x;
      masterStart = y;
      ++k;
      walked.push_back(x);
      walked.push_back(y);
      if (x->next && OpNum(x->next->op) == kLab) labelled.push_back({x, y});
    };
    bool passedA = false, passedM = false;
    while (apart(a, m) && SameCode(a, m, true)) {
      matched(a, m);
      a = Previous(a, &passedA);
      m = Previous(m, &passedM);
    }
    // Before the same codes, a run that computes alike from differing
    // variables.
    std::vector<Differ> differ;
    if (apart(a, m) && OpNum(a->op) != kLab && OpNum(m->op) != kLab) {
      Block* ea = BlockOf(a);
      Block* em = BlockOf(m);
      std::vector<Code*> da = DefiningRun(a, ea), dm = DefiningRun(m, em);
      if (std::size_t n = differingRun(a, m, ea, em, &differ)) {
        bool overlap = false;
        for (std::size_t i = 0; i < n; ++i) overlap |= !apart(da[i], dm[i]);
        if (!overlap) {
          matched(a, m);
          start = da[n - 1];
          masterStart = dm[n - 1];
        } else {
          differ.clear();
        }
      }
    }
    if (!k) return false;
    // The copy that stays is entered at its first code; a label right
    // before it serves.
    Code* before = masterStart->prev;
    std::uint16_t label;
    bool ownLabel = before && OpNum(before->op) == kLab && BlockOf(before) == BlockOf(masterStart);
    if (ownLabel && differ.empty()) {
      label = before->label;
    } else {
      // With differing operands the master's own label (other jumps may
      // come to it) stands in front of the copies into the utemps, and the
      // dropped copy, which sets them itself, jumps behind them.
      Code* lab = OptNewLabel(g_);
      InsCodeBefore(g_, lab, masterStart);
      label = lab->label;
    }
    Code* jump = NewFlowCode(g_, kJmp);
    jump->re.kind = kLeafLabel;
    jump->re.value = label;
    jump->label = label;
    InsCodeBefore(g_, jump, start);
    for (const auto& [d, mc] : labelled) MoveLabelsAfter(g_, d, mc);
    Code* entry = masterStart->prev;  // the label the jump goes to
    for (const Differ& d : differ) {
      Leaf from = *d.master, other = *d.dropped;
      bool through = (from.kind & kIndirect) != 0;
      from.kind = static_cast<std::uint16_t>(from.kind & ~kIndirect);
      other.kind = static_cast<std::uint16_t>(other.kind & ~kIndirect);
      Sym* u = MakeUtemp(g_, from);
      InsertNewCode(g_, entry, true, kAssign, UtempLeaf(u), from);
      InsertNewCode(g_, jump, true, kAssign, UtempLeaf(u), other);
      // The master code reads the utemp (through it for an indirect
      // operand); out of the list and back so that the counts follow.
      Code* c = nullptr;
      for (Code* x = masterStart; x; x = x->next)
        if (d.master == &x->a1 || d.master == &x->a2) {
          c = x;
          break;
        }
      Code* prev = c->prev;
      DelCode(g_, c);
      *d.master = UtempLeaf(u);
      if (through) d.master->kind = static_cast<std::uint16_t>(d.master->kind | kIndirect);
      InsCodeAfter(g_, c, prev);
    }
    for (Code* c = start; c && c != jump;) {
      Code* next = c == e->codeLast ? nullptr : c->next;
      if (g_.opt.traceMode && OpNum(c->op) != kJmp && OpNum(c->op) != kEnd)
        g_.out.write(";Tail-Merge " + CodeText(g_, false, c) + "\n");
      DelCode(g_, c);
      c = next;
    }
    e->flag |= kBlkMark;
    BlockOf(jump)->flag |= kBlkMark;
    return true;
  }

  Gen& g_;
  FlowState& f_;
  std::vector<Block*> path_, targets_;
  bool failed_ = false;
};

}  // namespace

void HeadMerge(Gen& g) {
  if (!HaveBlocks(g)) return;
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) f.blocks[i]->flag &= static_cast<std::uint16_t>(~0xF000);
  // The temporaries used once and their defining codes, for tail runs
  // whose operands differ.
  SetTempDefCode(g);
  Merger merger(g);
  merger.heads();
  merger.tails();
  SwitchToTable(g);
  if (!f.utemps.empty()) JoinUtemp(g, true);
}

}  // namespace qrgen
