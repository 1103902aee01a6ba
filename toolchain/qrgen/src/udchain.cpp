// Use-def links: each use of a variable points to the one definition that
// reaches it, when there is exactly one.  makeGen links a use to the
// definition before it in its block; makeUDchain the uses read before any
// definition in their block to a definition in another block.
#include <cstring>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optutil.h"
#include "regalloc.h"

namespace qrgen {

namespace {

constexpr int kUdLddr = 15;

Leaf& UdLeafAt(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

bool IsCopyOp(const Code* c) {
  int n = OpNum(c->op);
  return n == kAssign || n == kConv || n == kAddr;
}

// A store through memory: an indirect or memory-form result, or a block move.
bool StoresMemory(const Code* c) {
  int n = OpNum(c->op);
  if (n == kLdir || n == kUdLddr || n == kCargLdir || n == kAargLdir) return true;
  if (!(c->op & kWritesRe)) return false;
  return (IsVarLeaf(c->re) && (c->re.kind & kIndirect)) || IsMemFormLeaf(c->re);
}

// The variable a code defines directly, or null.
Sym* DefinedVar(const Code* c) {
  if (!(c->op & kWritesRe) || !IsPlainVarLeaf(c->re) || OpNum(c->op) >= kJmp) return nullptr;
  return c->re.sym;
}

bool InSet(Gen& g, const std::uint8_t* set, const Sym* s) {
  int bit = VarBit(g, s);
  return bit >= 0 && SetHas(set, bit);
}

}  // namespace

void OperandVars(Gen& g, const Code* c, BitSet vars) {
  auto add = [&](const Leaf& l) {
    if (IsVarLeaf(l) && !(l.kind & kAddressOf)) {
      int bit = VarBit(g, l.sym);
      if (bit >= 0) SetTestSet(vars, bit);
      return;
    }
    if (!IsMemFormLeaf(l)) return;
    Sym* v[2] = {nullptr, nullptr};
    int n = MemFormVars(l, v, false);
    for (int i = 0; i < n; ++i) {
      int bit = VarBit(g, v[i]);
      if (bit >= 0) SetTestSet(vars, bit);
    }
  };
  if (HasA1(c)) add(c->a1);
  if (HasA2(c)) add(c->a2);
}

bool ChkDefBetween(Gen& g, const Code* from, const Code* to, const std::uint8_t* vars, bool memory) {
  for (const Code* c = from; c && c != to; c = c->next) {
    if (memory && StoresMemory(c)) return true;
    const Sym* s = DefinedVar(c);
    if (s && InSet(g, vars, s)) return true;
  }
  return false;
}

DefRec* CurrentUdLink(Gen& g, const Leaf& l) {
  FlowState& f = Flow(g);
  DefRec* d = UdLink(l);
  if (!d || f.udGeneration != g.arenas.generation(kArenaScratch5) ||
      f.defGeneration != g.arenas.generation(kArenaScratch5) || !f.defTable)
    return nullptr;
  return d->number < f.defCount && f.defTable[d->number] == d ? d : nullptr;
}

Code* MakeGen(Gen& g, int pos, Sym* v) {
  FlowState& f = Flow(g);
  Block* b = f.curBlock;
  Code* cur = f.curCode;
  Leaf& leaf = UdLeafAt(cur, pos);
  const bool linking = (f.mode & kFlowReaching) != 0;
  f.udGeneration = g.arenas.generation(kArenaScratch5);
  // In an unsafe block a store through memory may change what the leaf
  // reads: always when it is read through a pointer or lives in memory.
  enum { kStoresHarmless, kEveryStoreDefeats, kStoresRemembered } how = kStoresHarmless;
  if (b->flag & kBlkUnsafe) {
    if ((leaf.kind & kIndirect) || OptInMemory(v))
      how = kEveryStoreDefeats;
    else if (OptStaticSym(v) && !(leaf.kind & kAddressOf))
      how = kStoresRemembered;
  }
  bool stored = false;
  // Variables defined between the definition and the use.
  std::vector<const Sym*> between;
  for (Code* c = cur; c != b->codeStart;) {
    c = c->prev;
    if (!c) break;
    if (OpNum(c->op) >= kJmp) continue;
    if (StoresMemory(c)) {
      if (how == kEveryStoreDefeats) {
        if (linking) leaf.aux = UdSeveral();
        return nullptr;
      }
      if (how == kStoresRemembered) stored = true;
    }
    // A post-increment or pre-decrement form that steps v: no code of its
    // own defines the value.
    if (IsMemFormLeaf(c->re) && (KindNum(c->re.kind) == 23 || KindNum(c->re.kind) == 24) && c->re.pack &&
        c->re.pack->base == v) {
      if (linking) leaf.aux = UdSeveral();
      return nullptr;
    }
    Sym* s = DefinedVar(c);
    if (!s) continue;
    if (s != v) {
      between.push_back(s);
      continue;
    }
    auto redefined = [&](const Leaf& l) {
      const Sym* o = nullptr;
      if (IsVarLeaf(l) && !(l.kind & kAddressOf)) o = l.sym;
      if (IsMemFormLeaf(l)) {
        Sym* vars[2] = {nullptr, nullptr};
        int n = MemFormVars(l, vars, false);
        for (int i = 0; i < n; ++i)
          for (const Sym* x : between)
            if (x == vars[i]) return true;
        return false;
      }
      if (!o) return false;
      for (const Sym* x : between)
        if (x == o) return true;
      return false;
    };
    if ((HasA1(c) && redefined(c->a1)) || (HasA2(c) && redefined(c->a2))) {
      if (linking) {
        leaf.aux = UdSeveral();
        auto* d = static_cast<DefRec*>(c->def);
        if ((f.mode & kFlowDefSets) && d && !(d->flag & 0x01)) g.msg.put(758, "makeGen UD_CHK");
      }
      return nullptr;
    }
    if (!linking) return c;
    auto* d = static_cast<DefRec*>(c->def);
    if (!d) {
      leaf.aux = UdSeveral();
      return c;
    }
    // A static that a store through memory may have changed keeps no link:
    // the store may be through a pointer to it, whatever the definition.
    if (stored) return c;
    leaf.aux = d;
    if (IsCopyOp(c)) b->flag |= kBlkCopyUse;
    return c;
  }
  g.msg.put(758, "makeGen Not Found");
  return nullptr;
}

void MakeUDchain(Gen& g) {
  FlowState& f = Flow(g);
  if (!f.defCount || !f.defTable) return;
  f.udGeneration = g.arenas.generation(kArenaScratch5);
  const int varBytes = VarSetBytes(g);
  const int defBytes = DefSetBytes(g);
  BitSet pending = NewSet(g, kArenaScratch5, varBytes);
  BitSet done = NewSet(g, kArenaScratch5, varBytes);
  BitSet reach = NewSet(g, kArenaScratch5, defBytes);
  BitSet operands = NewSet(g, kArenaScratch5, varBytes);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!b->codeCount || !b->dIn || !b->use) continue;
    std::memset(pending, 0, static_cast<std::size_t>(varBytes));
    std::memcpy(done, b->use, static_cast<std::size_t>(varBytes));
    SetComplement(done, varBytes);
    std::memcpy(reach, b->dIn, static_cast<std::size_t>(defBytes));
    for (int k = SetNext(reach, 0, f.defCount); k >= 0; k = SetNext(reach, k + 1, f.defCount)) {
      DefRec* d = f.defTable[k];
      int bit = d ? VarBit(g, d->variable) : -1;
      if (bit < 0 || SetHas(done, bit)) {
        SetTestClear(reach, k);
        continue;
      }
      bool twice = SetTestSet(pending, bit);
      bool available = b->liveIn && SetHas(b->liveIn, k);
      bool dominates = b->dominator && d->block && SetHas(b->dominator, d->block->number);
      if (twice || !available || !dominates) {
        SetTestSet(done, bit);
        SetTestClear(reach, k);
      }
    }
    if (!SetAndNotAny(pending, done, varBytes)) continue;
    if (f.mode & kFlowDefSets) std::memset(done, 0, static_cast<std::size_t>(varBytes));
    Code* c = b->codeStart;
    for (int n = 0; n < b->codeCount && c; ++n, c = c->next) {
      int op = OpNum(c->op);
      if (op >= kJmp) continue;
      auto sub = [&](int pos) {
        Leaf& l = UdLeafAt(c, pos);
        if (!IsVarLeaf(l)) return;
        if (SetEmpty(pending, varBytes) || l.aux) {
          if (l.aux == UdSeveral()) l.aux = nullptr;
          return;
        }
        int bit = VarBit(g, l.sym);
        if (bit < 0 || !SetHas(pending, bit)) return;
        DefRec* d = nullptr;
        for (auto* x = static_cast<DefRec*>(l.sym->list); x && !d; x = x->next)
          if (SetHas(reach, x->number)) d = x;
        if (!d) {
          ImDebug(g, false);
          g.out.printf(";makeUDchainSub Pos:%d\n", pos);
          g.out.write(CodeText(g, false, c) + "\n");
          g.msg.put(758, "schUDcode");
          return;
        }
        Sym* v = l.sym;
        if (OpNum(d->code->op) == kBegin && (v->allocMarks & kAwUsedBeforeSet)) return;
        bool available = b->liveIn && SetHas(b->liveIn, d->number);
        if ((OptStaticSym(v) || OptInMemory(v)) && !available) return;
        // A value in memory that a store through memory after its definition
        // (in its block) or before the use (in this one) may have changed.
        if (OptStaticSym(v) || OptInMemory(v)) {
          std::memset(operands, 0, static_cast<std::size_t>(varBytes));
          const Code* defEnd = d->block->codeLast ? d->block->codeLast->next : nullptr;
          if (ChkDefBetween(g, d->code->next, defEnd, operands, true) ||
              ChkDefBetween(g, b->codeStart, c, operands, true))
            return;
        }
        if (SetHas(b->kill, d->number) || SetHas(d->block->kill, d->number)) {
          std::memset(operands, 0, static_cast<std::size_t>(varBytes));
          OperandVars(g, d->code, operands);
          const Code* afterDef = d->code->next;
          const Code* defEnd = d->block->codeLast ? d->block->codeLast->next : nullptr;
          if (ChkDefBetween(g, afterDef, defEnd, operands, false) ||
              ChkDefBetween(g, b->codeStart, c, operands, false) || SetIntersects(operands, done, varBytes))
            return;
        }
        l.aux = d;
        if (IsCopyOp(d->code)) b->flag |= kBlkCopyUse;
      };
      if (HasA1(c)) sub(1);
      if (HasA2(c)) sub(2);
      if (HasRe(c) && ((c->op & kReadsRe) || (c->re.kind & kIndirect))) sub(0);
      if (Sym* s = DefinedVar(c)) {
        int bit = VarBit(g, s);
        if (bit >= 0 && SetTestClear(pending, bit) && (f.mode & kFlowDefSets)) SetTestSet(done, bit);
      }
    }
  }
}

}  // namespace qrgen
