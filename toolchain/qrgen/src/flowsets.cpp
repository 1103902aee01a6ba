// Bit sets and flowAnalysis: upward-exposed uses and definitions per block,
// numbered definitions with generate and kill sets, reaching definitions,
// available copies, live variables, the live-candidate counts and the
// live-across-call marks.
#include <algorithm>
#include <cstring>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "regalloc.h"

namespace qrgen {

// Answers data-flow questions about a function's blocks with byte-array bit sets, where number i
// is bit i & 7 of byte i >> 3. FlowAnalysis drives the work: depending on mode it numbers
// definitions walking each block backwards, collects uses walking forwards, then sweeps over the
// blocks until the sets settle. Two numberings share the helpers: use, def and live variables are
// indexed by variable, while gen, kill, dIn and dOut are indexed by definition. Results stay in
// the Block fields, but their storage is scratch arena memory and ends with the next reset.
BitSet NewSet(Gen& g, int arena, int bytes) {
  return static_cast<BitSet>(g.arenas.alloc(arena, static_cast<std::size_t>(bytes > 0 ? bytes : 1)));
}

// Returns the membership from before the change, which lets NumberDefinitions mark a variable and
// learn in one step whether it was already marked.
bool SetTestSet(BitSet s, int i) {
  bool was = SetHas(s, i);
  s[i >> 3] = static_cast<std::uint8_t>(s[i >> 3] | (1u << (i & 7)));
  return was;
}

bool SetTestClear(BitSet s, int i) {
  bool was = SetHas(s, i);
  s[i >> 3] = static_cast<std::uint8_t>(s[i >> 3] & ~(1u << (i & 7)));
  return was;
}

void SetAnd(BitSet t, const std::uint8_t* a, int n) {
  for (int i = 0; i < n; ++i) t[i] &= a[i];
}

void SetOr(BitSet t, const std::uint8_t* a, int n) {
  for (int i = 0; i < n; ++i) t[i] |= a[i];
}

bool SetOrChanged(BitSet t, const std::uint8_t* a, int n) {
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    std::uint8_t v = static_cast<std::uint8_t>(t[i] | a[i]);
    changed |= v != t[i];
    t[i] = v;
  }
  return changed;
}

// Removes the members of a from t; the result is true while t still has a member left.
bool SetAndNotAny(BitSet t, const std::uint8_t* a, int n) {
  bool any = false;
  for (int i = 0; i < n; ++i) {
    t[i] = static_cast<std::uint8_t>(t[i] & ~a[i]);
    any |= t[i] != 0;
  }
  return any;
}

// Also flips the unused bits of the last byte, so a later scan needs a bound in numbers, not
// bytes.
void SetComplement(BitSet t, int n) {
  for (int i = 0; i < n; ++i) t[i] = static_cast<std::uint8_t>(~t[i]);
}

// The transfer step of both solvers, t = a | (b & ~c); the result tells whether t changed, which
// keeps their loops going. With a = 0x01, b = 0x06 and c = 0x02, t becomes 0x05.
bool SetOrAndNot(BitSet t, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int n) {
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    std::uint8_t v = static_cast<std::uint8_t>(a[i] | (b[i] & ~c[i]));
    changed |= v != t[i];
    t[i] = v;
  }
  return changed;
}

bool SetIntersects(const std::uint8_t* a, const std::uint8_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] & b[i]) return true;
  return false;
}

bool SetEmpty(const std::uint8_t* a, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i]) return false;
  return true;
}

int SetCount(const std::uint8_t* a, int n) {
  int count = 0;
  for (int i = 0; i < n; ++i) count += __builtin_popcount(a[i]);
  return count;
}

// Finds the first member in start..bound-1, or -1. At a byte boundary an empty byte is skipped
// whole: adding 7 and the loop's own increment lands on the next byte.
int SetNext(const std::uint8_t* a, int start, int bound) {
  for (int i = start < 0 ? 0 : start; i < bound; ++i) {
    if (!(i & 7) && !a[i >> 3]) {
      i += 7;
      continue;
    }
    if (SetHas(a, i)) return i;
  }
  return -1;
}

// Returns the single member of the set, and -1 both for an empty set and for one with several
// members. The bytes 0x00, 0x10 give 1 * 8 + 4 = 12; 0x00, 0x11 gives -1, since clearing the
// lowest bit leaves another.
int SetOnly(const std::uint8_t* a, int n) {
  int found = -1;
  for (int i = 0; i < n; ++i) {
    if (!a[i]) continue;
    if (found >= 0 || (a[i] & (a[i] - 1))) return -1;
    found = i * 8 + __builtin_ctz(a[i]);
  }
  return found;
}

void NewBlockSets(Gen& g, int arena, int bytes, bool withUse) {
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    for (BitSet* s : {&b->use, &b->gen, &b->kill, &b->dIn, &b->dOut}) {
      // Without withUse the existing use set is kept. NumberDefinitions needs this, as its sets
      // are sized by definitions while use is sized by variables.
      if (s == &b->use && !withUse) continue;
      *s = NewSet(g, arena, bytes);
      std::memset(*s, 0, static_cast<std::size_t>(bytes > 0 ? bytes : 1));
    }
  }
}

int BlockSetBytes(Gen& g) { return (Flow(g).blockCount + 7) / 8; }
// The base is divided without rounding up, which relies on it being a multiple of 8. A base of 64
// with 10 outside symbols gives 8 + 2 = 10 bytes.
int VarSetBytes(Gen& g) { return g.outsideBase / 8 + (static_cast<int>(g.outsideArr.size()) + 7) / 8; }
int LocalSetBytes(Gen& g) { return g.staticBase / 8; }
int DefSetBytes(Gen& g) { return (Flow(g).defCount + 7) / 8; }

// Gives a variable's place in the variable sets, or -1 for null, the return symbol, a symbol with
// utempPending set and a number past the sets' end. Callers must test for -1 before indexing a
// set.
int VarBit(Gen& g, const Sym* s) {
  if (!s || s->kind == SymKind::kReturn || s->utempPending) return -1;
  int n = s->number;
  return n < VarSetBytes(g) * 8 ? n : -1;
}

namespace {

bool LivesInMemory(const Sym* s) { return IsLocalSym(s) && ((s->allocClass | s->allocMarks) & kAwMemory); }
bool IsVolatileVar(const Sym* s) { return (s->word & 0x0020) || (s->word & 0x2000); }

template <class F>
void ForEachLocal(Gen& g, F f) {
  for (Sym* s : g.autoArr) f(s);
  for (int i = 0; i < g.paramCount && i < static_cast<int>(g.params.size()); ++i)
    if (g.params[static_cast<std::size_t>(i)]) f(g.params[static_cast<std::size_t>(i)]);
  for (Sym* s : g.tempArr) f(s);
}

template <class F>
void ForEachVar(Gen& g, F f) {
  ForEachLocal(g, f);
  for (Sym* s : g.staticArr) f(s);
  for (Sym* s : g.outsideArr) f(s);
}

Leaf& LeafAt(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

// setUseLeaf for a variable leaf (position pos) or, without one, for a
// pointer variable of a memory form.
void UseVar(Gen& g, FlowState& f, int pos, bool leaf, Sym* s) {
  // Counted before the bit test, so a variable without a place in the sets still gets its use
  // count.
  ++s->uses;
  int bit = VarBit(g, s);
  if (bit < 0) return;
  // A read is upward-exposed only if no earlier code of this block defined the variable; the
  // forward walk of MakeUseDef makes this test valid.
  if (!SetHas(f.curBlock->def, bit)) {
    SetTestSet(f.curBlock->use, bit);
    return;
  }
  // A temporary's plain write counts one and its first read makes two, so this read is the moment
  // to link it to its definition. If a further use follows, MakeUseDef drops the link at its end.
  bool counted = s->kind == SymKind::kTemp && s->uses == 2;
  if (!leaf) {
    if (counted) s->def = SchTempDefCode(g, f.curCode, s, f.curIndex);
    return;
  }
  if (!counted && !(f.mode & kFlowReaching)) return;
  Code* d = MakeGen(g, pos, s);
  if (counted) s->def = d;
}

void SetUseLeaf(Gen& g, int pos) {
  FlowState& f = Flow(g);
  f.curPos = pos;
  Leaf& l = LeafAt(f.curCode, pos);
  // Clears what an earlier analysis may have left, even when the leaf turns out to be neither a
  // variable nor a memory form.
  l.aux = nullptr;
  if (IsVarLeaf(l)) {
    UseVar(g, f, pos, true, l.sym);
    return;
  }
  if (!IsMemFormLeaf(l)) return;
  Sym* vars[2] = {nullptr, nullptr};
  int n = MemFormVars(l, vars, false);
  for (int i = 0; i < n; ++i) {
    if (!vars[i]) continue;
    UseVar(g, f, pos, false, vars[i]);
    int kn = KindNum(l.kind);
    int bit = VarBit(g, vars[i]);
    // For kinds 23 and 24 the first variable also counts as defined. The bit is set after UseVar,
    // or the read in the same form would no longer be upward-exposed.
    if (i == 0 && (kn == 23 || kn == 24) && bit >= 0) SetTestSet(f.curBlock->def, bit);
  }
}

// Walks each block forwards and handles the operands of a code before its result, so a code that
// reads and writes the same variable exposes the old value. NumberDefinitions must run first in
// reaching mode, because the definition records met here come from it.
void MakeUseDef(Gen& g) {
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    f.curBlock = b;
    Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next) {
      if (OpNum(c->op) >= kJmp) continue;
      f.curCode = c;
      f.curIndex = k;
      if (HasA1(c)) SetUseLeaf(g, 1);
      if (HasA2(c)) SetUseLeaf(g, 2);
      // Writing through an indirect or memory-form Re reads the pointer variables in it, so Re is
      // a use even when the code only writes.
      if ((c->op & kReadsRe) || (c->re.kind & (kIndirect | kMemForm))) SetUseLeaf(g, 0);
      if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re)) {
        Sym* s = c->re.sym;
        auto* d = static_cast<DefRec*>(c->def);
        if ((f.mode & kFlowReaching) && d) {
          f.defTable[d->number] = d;
          if ((f.mode & kFlowDefSets) && b->gen) SetTestSet(b->gen, d->number);
        }
        // A code that also reads Re was already counted through SetUseLeaf, so it must not count
        // twice.
        if (!(c->op & kReadsRe)) ++s->uses;
        int bit = VarBit(g, s);
        if (bit >= 0) SetTestSet(b->def, bit);
      }
    }
    // Starting dOut from gen gives the reaching solver its first exit sets.
    if ((f.mode & kFlowReaching) && (f.mode & kFlowDefSets) && b->gen)
      std::memcpy(b->dOut, b->gen, static_cast<std::size_t>(DefSetBytes(g)));
  }
  for (Sym* s : g.tempArr)
    if (s->uses != 2) s->def = nullptr;
}

// Gives records to the definitions of each block, numbered across the whole function and chained
// on the variable's list, which MakeKill and MakeCopyKill walk. The scratch set holds the
// variables written by the codes already passed, that is, by later codes of the block.
void NumberDefinitions(Gen& g, std::uint8_t* scratch, int varBytes) {
  FlowState& f = Flow(g);
  int count = 0;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    std::memset(scratch, 0, static_cast<std::size_t>(varBytes));
    b->flag &= static_cast<std::uint16_t>(~kBlkCopyUse);
    Code* c = b->codeLast;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) {
      int n = OpNum(c->op);
      if (n == kLdir || n == 15 || n == kCargLdir || n == kAargLdir) b->flag |= kBlkUnsafe;
      if (!(c->op & kWritesRe)) continue;
      c->def = nullptr;
      const Leaf& re = c->re;
      if ((re.kind & (kIndirect | kMemForm | kStaticStorage)) && (IsVarLeaf(re) || IsMemFormLeaf(re)))
        b->flag |= kBlkUnsafe;
      if (!IsVarLeaf(re)) continue;
      Sym* s = re.sym;
      if (LivesInMemory(s)) b->flag |= kBlkUnsafe;
      if (re.kind & kIndirect) continue;
      int bit = VarBit(g, s);
      if (bit < 0) continue;  // the function's answer has no place in the sets
      // Such a variable gets no record, but its mark in scratch still shows earlier codes that
      // their operand changes later.
      if (IsVolatileVar(s)) {
        SetTestSet(scratch, bit);
        continue;
      }
      // Going backwards, the first write met is the block's last one. Earlier writes of that
      // variable cannot reach the block's end and get no record, except in use-def-only mode,
      // where each write is kept.
      if (!(f.mode & kFlowUseDefOnly) && SetTestSet(scratch, bit)) continue;
      if (count >= 65535) g.msg.put(136, g.funcName.c_str());
      auto* d = g.arenas.make<DefRec>(kArenaScratch5);
      d->number = static_cast<std::uint16_t>(count++);
      d->block = b;
      d->code = c;
      d->variable = s;
      d->next = static_cast<DefRec*>(s->list);
      s->list = d;
      c->def = d;
      if (!(f.mode & kFlowUseDefOnly)) {
        auto redefined = [&](const Leaf& l) {
          int vb = IsVarLeaf(l) ? VarBit(g, l.sym) : -1;
          return vb >= 0 && SetHas(scratch, vb);
        };
        // Flag 0x01 says the copy no longer holds at the block's end. In "a = b; b = 1" the second
        // code has already put b in scratch, so the first is flagged; "a = a + 1" is flagged
        // through its own mark. A variable living in memory is flagged too, as its write has just
        // set kBlkUnsafe.
        if ((HasA1(c) && redefined(c->a1)) || (HasA2(c) && redefined(c->a2)) ||
            ((b->flag & kBlkUnsafe) && LivesInMemory(s)))
          d->flag |= 0x01;
      }
    }
  }
  f.defCount = count;
  f.defGeneration = g.arenas.generation(kArenaScratch5);
  // Entries stay null until MakeUseDef meets their code; the table has at least one slot even
  // without definitions.
  f.defStore.assign(static_cast<std::size_t>(count ? count : 1), nullptr);
  f.defTable = f.defStore.data();
  if (f.mode & kFlowDefSets) NewBlockSets(g, kArenaScratch6, DefSetBytes(g), false);
}

// Solves liveness backwards: liveOut gathers the successors' liveIn, and liveIn is use | (liveOut
// & ~def). The sets start empty and only grow, so the loop must end. Taking the depth-first order
// in reverse tends to visit successors first, which saves sweeps.
void MakeLive(Gen& g) {
  FlowState& f = Flow(g);
  int bytes = VarSetBytes(g);
  for (int i = 0; i < f.blockCount; ++i) {
    std::memset(f.blocks[i]->liveIn, 0, static_cast<std::size_t>(bytes));
    std::memset(f.blocks[i]->liveOut, 0, static_cast<std::size_t>(bytes));
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (int d = f.dfnCount - 1; d >= 0; --d) {
      Block* b = f.dfn[d];
      if (b->successor) SetOr(b->liveOut, b->successor->liveIn, bytes);
      if (b->successor2) SetOr(b->liveOut, b->successor2->liveIn, bytes);
      changed |= SetOrAndNot(b->liveIn, b->use, b->liveOut, b->def, bytes);
    }
  }
}

void SetVarNum(Gen& g) {
  FlowState& f = Flow(g);
  int bytes = VarSetBytes(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    int count = 0;
    // The bound staticBase limits the count to numbers below it, and only symbols with
    // kAwCandidate are counted.
    for (int v = SetNext(b->liveIn, 0, g.staticBase); v >= 0; v = SetNext(b->liveIn, v + 1, g.staticBase)) {
      Sym* s = GetNumSymPtr(g, v);
      if (s && (s->allocClass & kAwCandidate)) ++count;
    }
    (void)bytes;
    b->varNum = static_cast<std::uint16_t>(count);
    if (b->codeStart && OpNum(b->codeStart->op) == kLab) b->codeStart->varNum = b->varNum;
  }
}

// A variable that only carries a value into the call of a one-code block.
bool CarriesIntoCall(Gen& g, const Block* b, const Sym* s) {
  FlowState& f = Flow(g);
  // Two uses fit one write in the block just before and one read by the call, so the value need
  // not outlive the call. The first block has no block before it and is ruled out.
  if (b->codeCount != 1 || s->uses != 2 || b->number == 0) return false;
  const Block* before = f.blocks[b->number - 1];
  int bit = VarBit(g, s);
  if (bit < 0 || !before->def || !SetHas(before->def, bit)) return false;
  const Code* c = b->codeStart;
  int n = OpNum(c->op);
  auto is = [&](const Leaf& l) { return IsPlainVarLeaf(l) && l.sym == s; };
  if (n == kCcalp || n == kAcalp) return IsLocalSym(s) && is(c->a1);
  if (n == kAricall || n == kFcall1 || n == kFcall2 || n == kFcallCmp) {
    if (s->kind != SymKind::kTemp) return false;
    if (is(c->a1) || is(c->a2)) return true;
    return c->op != 0xB23A && is(c->re);
  }
  return false;
}

void MarkCallLive(Gen& g) {
  FlowState& f = Flow(g);
  // Marks are cleared first so that each analysis decides afresh; otherwise a variable no longer
  // live across a call would keep its mark.
  ForEachLocal(g, [](Sym* s) { s->allocMarks = static_cast<std::uint16_t>(s->allocMarks & ~kAwCallLive); });
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!(b->flag & kBlkCall) || !b->codeCount) continue;
    for (int v = SetNext(b->liveIn, 0, g.staticBase); v >= 0; v = SetNext(b->liveIn, v + 1, g.staticBase)) {
      Sym* s = GetNumSymPtr(g, v);
      // Variables in memory need no mark, and one that merely delivers its value to the call is
      // not live across it.
      if (!s || LivesInMemory(s) || CarriesIntoCall(g, b, s)) continue;
      s->allocMarks |= kAwCallLive;
    }
  }
}

void MakeKill(Gen& g) {
  FlowState& f = Flow(g);
  // Each definition's block kills all other definitions of the same variable. With definition 3 in
  // block 1 and 7 in block 4, block 1 kills 7 and block 4 kills 3.
  ForEachVar(g, [&](Sym* s) {
    for (auto* d = static_cast<DefRec*>(s->list); d; d = d->next)
      for (auto* o = static_cast<DefRec*>(s->list); o; o = o->next)
        if (o != d) SetTestSet(d->block->kill, o->number);
  });
  (void)f;
}

// Tells whether the value a code computes depends on s: as a plain A1 or A2, or as a pointer
// variable inside a memory form of any leaf. A plain Re is the target and does not count here.
bool ReadsVar(const Code* c, const Sym* s) {
  auto plain = [&](const Leaf& l) { return IsPlainVarLeaf(l) && l.sym == s; };
  if ((HasA1(c) && plain(c->a1)) || (HasA2(c) && plain(c->a2))) return true;
  const Leaf* leaves[3] = {&c->re, &c->a1, &c->a2};
  for (const Leaf* l : leaves) {
    if (!IsMemFormLeaf(*l)) continue;
    Sym* vars[2] = {nullptr, nullptr};
    int n = MemFormVars(*l, vars, false);
    for (int i = 0; i < n; ++i)
      if (vars[i] == s) return true;
  }
  return false;
}

// Turns the reaching sets into the start of the available-copies problem, held in liveIn and
// liveOut. It changes gen and kill, so the reaching solution must be finished before it runs.
void MakeCopyKill(Gen& g) {
  FlowState& f = Flow(g);
  int bytes = DefSetBytes(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    std::memcpy(b->liveIn, b->dIn, static_cast<std::size_t>(bytes));
    std::memcpy(b->liveOut, b->dOut, static_cast<std::size_t>(bytes));
    // A call or an unsafe block may change memory, so copies into static, outside or
    // memory-resident variables do not survive it.
    if (!(b->flag & (kBlkCall | kBlkUnsafe))) continue;
    for (int k = 0; k < f.defCount; ++k) {
      const Sym* s = f.defTable[k] ? f.defTable[k]->variable : nullptr;
      if (!s) continue;
      if (s->kind == SymKind::kStatic || s->kind == SymKind::kOutside || LivesInMemory(s)) SetTestSet(b->kill, k);
    }
  }
  for (int k = 0; k < f.defCount; ++k) {
    DefRec* d = f.defTable[k];
    if (!d) continue;
    // A copy spoiled later in its own block must not be generated at the block's exit.
    if (d->flag & 0x01) SetTestClear(d->block->gen, k);
    ForEachVar(g, [&](Sym* s) {
      if (!s->list || !ReadsVar(d->code, s)) return;
      // Redefining an operand elsewhere kills the copy there. The copy's own block is left out
      // because flag 0x01 already covers changes after it, and changes before it do no harm.
      for (auto* o = static_cast<DefRec*>(s->list); o; o = o->next)
        if (o->block != d->block) SetTestSet(o->block->kill, k);
    });
  }
}

// Forward sweeps over the depth-first order until nothing changes: a block
// with predecessors enters with their exit sets joined (intersected for
// available copies, united for reaching definitions); it leaves with
// gen | (in & ~kill).
void SolveForward(Gen& g, BitSet Block::*in, BitSet Block::*out, bool intersect) {
  FlowState& f = Flow(g);
  int bytes = DefSetBytes(g);
  int n = f.blockCount;
  for (bool changed = true; changed;) {
    changed = false;
    for (int d = 0; d < f.dfnCount; ++d) {
      Block* b = f.dfn[d];
      // A block without predecessors keeps the entry set it already has.
      int first = SetNext(b->predecessor, 0, n);
      if (first >= 0) {
        std::memcpy(b->*in, f.blocks[first]->*out, static_cast<std::size_t>(bytes));
        for (int p = SetNext(b->predecessor, first + 1, n); p >= 0; p = SetNext(b->predecessor, p + 1, n)) {
          if (intersect)
            SetAnd(b->*in, f.blocks[p]->*out, bytes);
          else
            SetOr(b->*in, f.blocks[p]->*out, bytes);
        }
      }
      changed |= SetOrAndNot(b->*out, b->gen, b->*in, b->kill, bytes);
    }
  }
}

}  // namespace

// Runs the analyses that mode asks for, in an order that matters: sets are allocated, definitions
// numbered, uses collected, and only then are the equations solved. When both liveness and
// reaching are wanted, setBytes ends up as the definition-set size.
void FlowAnalysis(Gen& g, int mode) {
  FlowState& f = Flow(g);
  f.mode = mode;
  f.defCount = 0;
  ClearVarCount(g, 0x700);
  int varBytes = VarSetBytes(g);
  BitSet scratch = NewSet(g, kArenaScratch5, varBytes);
  bool live = (mode & kFlowLive) != 0;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    b->def = NewSet(g, kArenaScratch6, varBytes);
    b->use = NewSet(g, kArenaScratch6, varBytes);
    b->gen = b->kill = b->dIn = b->dOut = nullptr;
    b->liveIn = b->liveOut = nullptr;
    if (live && (mode & kFlowDefSets)) {
      b->liveIn = NewSet(g, kArenaScratch6, varBytes);
      b->liveOut = NewSet(g, kArenaScratch6, varBytes);
    }
    b->flag &= static_cast<std::uint16_t>(~kBlkUnsafe);
  }
  if (mode & kFlowReaching) NumberDefinitions(g, scratch, varBytes);
  // With only reaching asked for and no definition found, the function returns before uses are
  // collected, so use and def are not filled in.
  if ((mode & (kFlowReaching | kFlowLive)) == kFlowReaching && f.defCount == 0) return;
  MakeUseDef(g);
  if (mode & kFlowUseDefOnly) return;
  if (live) {
    f.setBytes = varBytes;
    // Liveness without kFlowDefSets has not allocated these sets yet; with it they were made
    // above.
    if (f.blockCount && !f.blocks[0]->liveIn) {
      for (int i = 0; i < f.blockCount; ++i) {
        f.blocks[i]->liveIn = NewSet(g, kArenaScratch6, varBytes);
        f.blocks[i]->liveOut = NewSet(g, kArenaScratch6, varBytes);
      }
    }
    MakeLive(g);
    SetVarNum(g);
    // Checked once per FlowOptimize run, which resets the flag, so repeated analyses do not repeat
    // the check.
    if (!f.usedBeforeSetDone) {
      f.usedBeforeSetDone = true;
      CheckUsedBeforeSet(g);
    }
    if (!(mode & kFlowNoCallLive)) MarkCallLive(g);
  }
  if (mode & kFlowReaching) {
    f.setBytes = DefSetBytes(g);
    if (!(mode & kFlowDefSets)) return;
    MakeKill(g);
    SolveForward(g, &Block::dIn, &Block::dOut, false);
    // Available copies borrow liveIn and liveOut, resized to definitions, so they are computed
    // only when liveness was not requested. A reader of these fields must know which mode filled
    // them.
    if (!live) {
      int bytes = std::max(DefSetBytes(g), 1);
      for (int i = 0; i < f.blockCount; ++i) {
        f.blocks[i]->liveIn = NewSet(g, kArenaScratch6, bytes);
        f.blocks[i]->liveOut = NewSet(g, kArenaScratch6, bytes);
      }
      MakeCopyKill(g);
      SolveForward(g, &Block::liveIn, &Block::liveOut, true);
    }
  }
}

// Checks that the block table still matches the code list and puts message 760 for each mismatch:
// block numbers, links between neighbouring blocks, and the code count against codeLast.
void ChkBlockTable(Gen& g) {
  FlowState& f = Flow(g);
  const Code* prevLast = nullptr;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (b->number != i) g.msg.put(760, "Block Table Crash");
    // Empty blocks are skipped without touching prevLast, so the next block with codes is compared
    // with the last code before the gap.
    if (!b->codeCount) continue;
    if (i > 0 && prevLast && b->codeStart->prev != prevLast) g.msg.put(760, "Block Last & Start-1");
    const Code* c = b->codeStart;
    for (int k = 1; k < b->codeCount && c; ++k) c = c->next;
    if (c != b->codeLast) g.msg.put(760, "CodeStart & CodeLast");
    if (i + 1 < f.blockCount) {
      const Block* n = f.blocks[i + 1];
      if (n->codeCount && b->codeLast->next != n->codeStart) g.msg.put(760, "Block Last & Start-2");
    }
    prevLast = b->codeLast;
  }
}

}  // namespace qrgen
