// Stand-ins for the register allocation stage until it is built: no
// variable gets a place and no leaf is a memory form.
#include "gen.h"
#include "regalloc.h"

namespace qrgen {

void allocateRegisters(Gen&) {}
void finishAllocation(Gen&) {}
int MemFormVars(const Leaf&, Sym*[2], bool) { return -1; }

}  // namespace qrgen
