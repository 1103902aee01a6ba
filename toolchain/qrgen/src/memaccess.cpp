// makeMemAccess, the access sets and makeMemAvail.
#include "memaccess.h"

#include <cstring>
#include <vector>

#include "gen.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kMaLddr = 15;
constexpr std::uint16_t kMaUntracked = 0x6828;

bool BlockMoveOp(int n) { return n == kLdir || n == kMaLddr || n == kCargLdir || n == kAargLdir; }

Leaf& MaLeafAt(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

// The variable an access through this leaf is recorded on: a local read or
// written through, a static used directly (not by address), or the base of
// a base-plus-displacement form.  Null for any other leaf.
Sym* AccessedVar(const Leaf& l) {
  if (IsVarLeaf(l)) {
    Sym* v = l.sym;
    if (v->word & kMaUntracked) return nullptr;
    if ((l.kind & kIndirect) && IsLocalSym(v)) return v;
    if (!(l.kind & (kIndirect | kAddressOf)) && (l.kind & kStaticStorage) && OptStaticSym(v)) return v;
    return nullptr;
  }
  if (l.kind == kLeafBaseDisp && l.pack && l.pack->base && !l.pack->index) {
    Sym* v = l.pack->base;
    return (v->word & kMaUntracked) ? nullptr : v;
  }
  return nullptr;
}

// A store through memory: what makes a block unsafe.
bool UnsafeStore(const Code* c) {
  if (BlockMoveOp(OpNum(c->op))) return true;
  if (!(c->op & kWritesRe)) return false;
  const Leaf& re = c->re;
  if (IsMemFormLeaf(re)) return true;
  if (!IsVarLeaf(re)) return false;
  return (re.kind & (kIndirect | kStaticStorage)) || OptInMemory(re.sym);
}

struct Event {
  int at;
  const Sym* defined;  // a direct definition of this variable
  const Sym* store;    // an unsafe store, recorded on this variable (null: on none)
  bool unsafe;
};

}  // namespace

MemAccess* MemAccessMarker() {
  static MemAccess marker{};
  return &marker;
}

int MakeMemAccess(Gen& g) {
  FlowState& f = Flow(g);
  // makeKill with -1: no definitions, no counts, fresh def sets.
  auto forget = [](Sym* s) {
    if (!s) return;
    s->uses = 0;
    s->list = nullptr;
  };
  for (Sym* s : g.outsideArr) forget(s);
  for (Sym* s : g.staticArr) forget(s);
  for (Sym* s : g.autoArr) forget(s);
  for (Sym* s : g.params) forget(s);
  for (Sym* s : g.tempArr) {
    forget(s);
    if (s) s->def = nullptr;
  }
  for (Sym* s : f.utemps) forget(s);
  f.defTable = nullptr;
  f.defCount = 0;
  const int varBytes = VarSetBytes(g);
  int count = 0;
  std::vector<MemAccess*> made;
  std::vector<int> madeAt;
  std::vector<Event> events;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    b->def = NewSet(g, kArenaScratch6, varBytes);
    b->flag &= static_cast<std::uint16_t>(~kBlkUnsafe);
    made.clear();
    madeAt.clear();
    events.clear();
    Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next) {
      const int n = OpNum(c->op);
      if (n >= kJmp || n == kDummy) continue;
      if (BlockMoveOp(n)) b->flag |= kBlkUnsafe;
      c->def = nullptr;
      for (Leaf* l : {&c->re, &c->a1, &c->a2}) l->aux = nullptr;
      bool any = false;
      const Sym* storedOn = nullptr;
      auto record = [&](int pos, int kind) {
        Leaf& l = MaLeafAt(c, pos);
        Sym* v = AccessedVar(l);
        if (!v) return;
        auto* a = g.arenas.make<MemAccess>(kArenaScratch5);
        a->number = static_cast<std::uint16_t>(count++);
        a->position = static_cast<std::uint8_t>(pos);
        a->kind = static_cast<std::uint8_t>(kind);
        int bit = VarBit(g, v);
        if ((b->flag & kBlkUnsafe) || (bit >= 0 && SetHas(b->def, bit))) a->kind |= kMemLocalOnly;
        a->code = c;
        a->variable = v;
        a->next = static_cast<MemAccess*>(v->list);
        v->list = a;
        l.aux = a;
        made.push_back(a);
        madeAt.push_back(k);
        if (pos == 0 && kind != kMemRead) storedOn = v;
        any = true;
      };
      const bool addressArg = n == kCargAddr || n == kAargAddr;
      if (HasRe(c)) {
        Leaf& re = c->re;
        bool writes = (c->op & kWritesRe) != 0, reads = (c->op & kReadsRe) != 0;
        if (IsVarLeaf(re)) ++re.sym->uses;
        if (IsMemFormLeaf(re) && re.pack && re.pack->base) ++re.pack->base->uses;
        bool skip = (g.opt.sizeOptLevel && writes && reads) || addressArg || BlockMoveOp(n);
        if (!skip) record(0, !writes ? kMemRead : reads ? kMemUpdate : kMemWrite);
        if (writes && IsPlainVarLeaf(re)) {
          int bit = VarBit(g, re.sym);
          if (bit >= 0) SetTestSet(b->def, bit);
        }
        // The store itself is the block's last word on its place: the
        // block is unsafe for what follows.
        if (UnsafeStore(c)) b->flag |= kBlkUnsafe;
      }
      const bool operandSkip = n == kAddr || (c->op & kCall) || BlockMoveOp(n);
      if (HasA1(c)) {
        if (IsVarLeaf(c->a1)) ++c->a1.sym->uses;
        if (!operandSkip) record(1, kMemRead);
      }
      if (HasA2(c)) {
        if (IsVarLeaf(c->a2)) ++c->a2.sym->uses;
        record(2, kMemRead);
      }
      if (any) c->def = MemAccessMarker();
      Event e{k, nullptr, storedOn, UnsafeStore(c)};
      if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re) && !OptStaticSym(c->re.sym)) e.defined = c->re.sym;
      if (e.unsafe || e.defined) events.push_back(e);
    }
    // An access that a later store elsewhere in memory, or a later
    // definition of its pointer, may outdate is decided in its block.
    for (std::size_t r = 0; r < made.size(); ++r) {
      MemAccess* a = made[r];
      for (const Event& e : events) {
        if (e.at <= madeAt[r]) continue;
        if ((e.unsafe && e.store != a->variable) || e.defined == a->variable) {
          a->kind |= kMemLocalOnly;
          break;
        }
      }
    }
  }
  return count;
}

void MakeMemSets(Gen& g, int count) {
  FlowState& f = Flow(g);
  const int bytes = (count + 7) / 8;
  NewBlockSets(g, kArenaScratch6, bytes, true);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    b->liveIn = b->liveOut = nullptr;
    if (b->flag & (kBlkCall | kBlkUnsafe)) std::memset(b->kill, 0xFF, static_cast<std::size_t>(bytes));
  }
  f.setBytes = bytes;
}

void MakeMemAvail(Gen& g, int bytes) {
  FlowState& f = Flow(g);
  const int n = f.blockCount;
  std::vector<std::uint8_t> in(static_cast<std::size_t>(bytes > 0 ? bytes : 1));
  for (bool changed = true; changed;) {
    changed = false;
    for (int d = 0; d < f.dfnCount; ++d) {
      Block* b = f.dfn[d];
      std::fill(in.begin(), in.end(), 0);
      bool first = true, none = false;
      for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n)) {
        const Block* q = f.blocks[p];
        if (SetEmpty(q->dOut, bytes)) {
          none = true;
          break;
        }
        if (first)
          std::memcpy(in.data(), q->dOut, static_cast<std::size_t>(bytes));
        else
          SetAnd(in.data(), q->dOut, bytes);
        first = false;
      }
      if (first || none) std::fill(in.begin(), in.end(), 0);
      if (std::memcmp(b->dIn, in.data(), static_cast<std::size_t>(bytes)) != 0) {
        std::memcpy(b->dIn, in.data(), static_cast<std::size_t>(bytes));
        changed = true;
      }
      changed |= SetOrAndNot(b->dOut, b->gen, b->dIn, b->kill, bytes);
    }
  }
}

}  // namespace qrgen
