// Head and tail merging: the same first codes of both arms of a branch
// move in front of it, and the same last codes of blocks that go on to one
// label stay once.
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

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

// cmpCode with every leaf identical.
bool SameCode(const Code* a, const Code* b) {
  if (a == b || a->op != b->op || !Mergeable(a) || !Mergeable(b)) return false;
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
      if (!(f->flag & kBlkBranch) || (f->flag & kBlkCall) || !br || !(br->op & kJumps) || (br->op & kWritesRe))
        continue;
      int n = OpNum(br->op);
      if (n == kSwitch || n == kSwconst || n == kJmp) continue;
      Block* s1 = f->successor;
      Block* s2 = f->successor2;
      if (!s1 || !s2 || s1 == s2 || s1 == f || s2 == f) continue;
      const int bytes = BlockSetBytes(g_);
      if (SetOnly(s1->predecessor, bytes) != f->number || SetOnly(s2->predecessor, bytes) != f->number) continue;
      Code* c1 = FirstReal(s1);
      Code* c2 = FirstReal(s2);
      while (c1 && c2 && BlockOf(c1) == s1 && BlockOf(c2) == s2 && SameCode(c1, c2) && !TestSees(c1, br)) {
        Code* next1 = c1 == s1->codeLast ? nullptr : c1->next;
        Code* next2 = c2 == s2->codeLast ? nullptr : c2->next;
        if (g_.opt.traceMode) g_.out.write(";Head-Merge " + CodeText(g_, false, c1) + "\n");
        DelCode(g_, c1);
        InsCodeBefore(g_, c1, br);
        DelCode(g_, c2);
        s2->flag |= kBlkMark;
        c1 = next1 && OpNum(next1->op) != kLab ? next1 : nullptr;
        c2 = next2 && OpNum(next2->op) != kLab ? next2 : nullptr;
      }
    }
  }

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
        if (before->successor == b && !(before->flag & (kBlkJump | kBlkBranch | kBlkCall | kBlkMark)) && last &&
            !(last->op & kJumps) && OpNum(last->op) != kSwitch && OpNum(last->op) != kEnd)
          master = before;
      }
      if (!master) {
        master = entries.back();
        entries.pop_back();
      }
      for (Block* e : entries) merge(e, master);
    }
    // The blocks that end the function: the last one keeps the copy.
    std::vector<Block*> ends;
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if ((b->flag & kBlkEnd) && !(b->flag & (kBlkMark | kBlkCall)) && b->codeLast && OpNum(b->codeLast->op) == kEnd)
        ends.push_back(b);
    }
    if (ends.size() < 2) return;
    Block* master = ends.back();
    ends.pop_back();
    for (Block* e : ends) merge(e, master);
  }

 private:
  // The last code of a block's own run: before its final jump or END, if
  // any.
  static Code* RunEnd(Block* b) {
    Code* c = b->codeLast;
    if (c && (OpNum(c->op) == kJmp || OpNum(c->op) == kEnd)) c = c == b->codeStart ? nullptr : c->prev;
    return c;
  }

  void merge(Block* e, Block* master) {
    Code* a = RunEnd(e);
    Code* m = RunEnd(master);
    Code* start = nullptr;
    Code* masterStart = nullptr;
    int k = 0;
    while (a && m && BlockOf(a) == e && BlockOf(m) == master && a != m && SameCode(a, m)) {
      start = a;
      masterStart = m;
      ++k;
      a = a == e->codeStart ? nullptr : a->prev;
      m = m == master->codeStart ? nullptr : m->prev;
    }
    if (!k) return;
    // The copy that stays is entered at its first code; a label right
    // before it serves.
    Code* before = masterStart->prev;
    std::uint16_t label;
    if (before && OpNum(before->op) == kLab && BlockOf(before) == master) {
      label = before->label;
    } else {
      Code* lab = OptNewLabel(g_);
      InsCodeBefore(g_, lab, masterStart);
      label = lab->label;
    }
    Code* jump = NewFlowCode(g_, kJmp);
    jump->re.kind = kLeafLabel;
    jump->re.value = label;
    jump->label = label;
    InsCodeBefore(g_, jump, start);
    for (Code* c = start; c && c != jump;) {
      Code* next = c == e->codeLast ? nullptr : c->next;
      if (g_.opt.traceMode && OpNum(c->op) != kJmp && OpNum(c->op) != kEnd)
        g_.out.write(";Tail-Merge " + CodeText(g_, false, c) + "\n");
      DelCode(g_, c);
      c = next;
    }
    e->flag |= kBlkMark;
  }

  Gen& g_;
  FlowState& f_;
};

}  // namespace

void HeadMerge(Gen& g) {
  if (!HaveBlocks(g)) return;
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) f.blocks[i]->flag &= static_cast<std::uint16_t>(~0xF000);
  Merger merger(g);
  merger.heads();
  merger.tails();
  SwitchToTable(g);
  if (!f.utemps.empty()) JoinUtemp(g, true);
}

}  // namespace qrgen
