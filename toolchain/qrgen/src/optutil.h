// Variable tests the optimiser passes share.
#pragma once

#include <cstdint>
#include <vector>

#include "flow.h"
#include "gen.h"

namespace qrgen {

// Volatile, or a pointer to volatile data.
inline bool OptVolatile(const Sym* s) { return (s->word & 0x0020) || (s->word & 0x2000); }
// A local or temporary kept in memory (its address is taken).
inline bool OptInMemory(const Sym* s) { return IsLocalSym(s) && ((s->allocClass | s->allocMarks) & kAwMemory); }
inline bool OptStaticSym(const Sym* s) { return s->kind == SymKind::kStatic || s->kind == SymKind::kOutside; }
// Read or written through memory: indirect, a memory form or a static.
inline bool OptMemoryLeaf(const Leaf& l) { return (l.kind & (kIndirect | kMemForm | kStaticStorage)) != 0; }
// The codes of a block in order, taken before a pass edits it.
inline std::vector<Code*> OptBlockCodes(const Block* b) {
  std::vector<Code*> out;
  Code* c = b->codeStart;
  for (int k = 0; k < b->codeCount && c; ++k, c = c->next) out.push_back(c);
  return out;
}
// A constant as a value of type code tc's integer size and signedness
// sees it (32 bits unsigned for the other codes).
inline std::int64_t Narrow(std::int64_t v, int tc) {
  switch (tc & 7) {
    case 1:
      return static_cast<std::int8_t>(v & 0xFF);
    case 5:
      return v & 0xFF;
    case 2:
      return static_cast<std::int16_t>(v & 0xFFFF);
    case 6:
      return v & 0xFFFF;
    case 3:
      return static_cast<std::int32_t>(v & 0xFFFFFFFF);
    default:
      return v & 0xFFFFFFFF;
  }
}
// The comparison that holds with its operands exchanged.
inline int SwappedCompare(int n) {
  switch (n) {
    case kLe:
      return kGe;
    case kGe:
      return kLe;
    case kLt:
      return kGt;
    case kGt:
      return kLt;
    case kBle:
      return kBge;
    case kBge:
      return kBle;
    case kBlt:
      return kBgt;
    case kBgt:
      return kBlt;
    default:
      return n;
  }
}
// A label code numbered above every label of the unit so far (not linked).
inline Code* OptNewLabel(Gen& g) {
  for (const Code* c = g.codeHead; c; c = c->next)
    if (OpNum(c->op) == kLab && c->label > g.lastLabel) g.lastLabel = c->label;
  if (g.lastLabel >= 0xFFFE) g.msg.put(137);
  Code* lab = NewFlowCode(g, kLab);
  lab->label = ++g.lastLabel;
  lab->re.kind = kLeafLabel;
  lab->re.value = lab->label;
  return lab;
}
// The live register candidates a block may hold for the passes to add one.
inline int OptRegLimit(const Gen& g) {
  int limit = (g.opt.debugFlags & 0x10) ? 5 : 6;
  return g.opt.minimumMode() ? limit - 3 : limit;
}

// Runs a pass over the blocks with no utemps pending (and the use counts
// made afresh when countUses): the utemps it makes are joined and its
// scratch arena freed.  True when the pass changed something.
template <class Pass>
bool OptRunUtempPass(Gen& g, bool countUses) {
  FlowState& f = Flow(g);
  f.utemps.clear();
  if (countUses) {
    ClearVarCount(g, 0x700);
    CountVarUse(g, false);
  }
  Pass pass(g);
  const int made = pass.run();
  if (!f.utemps.empty()) JoinUtemp(g, true);
  g.arenas.reset(kArenaScratch5);
  return made > 0;
}

// Per block, whether the function's entry (block 0) reaches it.
inline std::vector<char> OptReached(Gen& g) {
  FlowState& f = Flow(g);
  std::vector<char> reached(static_cast<std::size_t>(f.blockCount), 0);
  if (f.blockCount == 0) return reached;
  std::vector<Block*> work{f.blocks[0]};
  reached[0] = 1;
  while (!work.empty()) {
    Block* b = work.back();
    work.pop_back();
    for (Block* s : {b->successor, b->successor2})
      if (s && !reached[s->number]) {
        reached[s->number] = 1;
        work.push_back(s);
      }
  }
  return reached;
}

// A fact over the blocks: made by gen, ended by kill (gen wins: it comes
// after the block's last kill).  Answers, per block, whether the fact holds
// on entry on every path from block 0; blocks block 0 does not reach give
// nothing to their successors.
inline std::vector<char> OptAvailableIn(Gen& g, const std::vector<char>& gen, const std::vector<char>& kill) {
  FlowState& f = Flow(g);
  const int n = f.blockCount;
  std::vector<char> in(n, 0), out(n, 0);
  if (n == 0) return in;
  const std::vector<char> reached = OptReached(g);
  // Start from everything available and take away.
  for (int i = 0; i < n; ++i) out[i] = reached[i] && (i != 0 || gen[0]);
  for (bool changed = true; changed;) {
    changed = false;
    for (int i = 1; i < n; ++i) {
      if (!reached[i]) continue;
      Block* b = f.blocks[i];
      bool any = false, all = true;
      for (int p = SetNext(b->predecessor, 0, n); p >= 0; p = SetNext(b->predecessor, p + 1, n)) {
        any = true;
        if (!out[p]) all = false;
      }
      char nin = (any && all) ? 1 : 0;
      char nout = gen[i] || (nin && !kill[i]);
      if (nin != in[i] || nout != out[i]) {
        in[i] = nin;
        out[i] = nout;
        changed = true;
      }
    }
  }
  return in;
}

}  // namespace qrgen
