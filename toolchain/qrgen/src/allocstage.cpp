// The register allocation stage of a function, as the flow optimiser
// driver runs it, and what follows the clean-up after it.
#include "alloc.h"
#include "flow.h"
#include "regalloc.h"

namespace qrgen {

void allocateRegisters(Gen& g) {
  AllocState st;
  MakeAriMDR(g);
  MakePack(g);
  SetVarNumber(g, 1);
  Flow(g).utempsMade = 0;
  CopyUtempPass(g, 0);
  MakeBasePack(g);
  g.arenas.reset(kArenaScratch6);
  g.arenas.reset(kArenaScratch5);
  ClearSymMarks(g);
  RegAllo(g, st, true);
  // Every repetition leaves more operands in suitable registers; a run that
  // never settles is stopped rather than looping.
  for (int rounds = 0; CopyUtempPass(g, 1); ++rounds) {
    if (rounds == 32) g.msg.put(759, "copyUtemp");
    g.arenas.reset(kArenaScratch6);
    g.arenas.reset(kArenaScratch5);
    RegAllo(g, st, false);
  }
  g.regAllocDone = true;
}

void finishAllocation(Gen& g) {
  SetSavedRegs(g);
  if (g.symbolsOrLines()) {
    RegVarInfo(g);
    AttachLiveRegSets(g);
  }
}

int MemFormVars(const Leaf& l, Sym* vars[2], bool countedOnly) {
  if (!(l.kind & kMemForm) || (l.kind & kVariable) || !l.pack) return -1;
  int kn = KindNum(l.kind);
  if (kn < 23 || kn > 26) return -1;
  const Pack* p = l.pack;
  int n = 0;
  if (p->base && (p->baseKind || !countedOnly)) vars[n++] = p->base;
  if (kn == 26 && p->index && (p->indexKind || !countedOnly)) vars[n++] = p->index;
  return n;
}

}  // namespace qrgen
