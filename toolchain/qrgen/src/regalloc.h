// The register allocation stage as the flow optimiser driver calls it.
#pragma once

namespace qrgen {

struct Gen;
struct Leaf;
struct Sym;

// The stage after the flow optimiser: wide multiply and divide, memory-form
// packs, renumbering, operand copies, base packs and the allocation
// attempts up to the last repetition. Sets Gen::regAllocDone.
void allocateRegisters(Gen& g);
// After the post-allocation clean-up: the saved-register mask and the
// register-variable directives.
void finishAllocation(Gen& g);
// The base and (kind 26) index variables of a memory-form leaf (kinds 23 to
// 26) into vars; with countedOnly only those whose leaf flag word in the
// form's descriptor is non-zero. Answers how many, or -1 for another kind.
int MemFormVars(const Leaf& l, Sym* vars[2], bool countedOnly);

}  // namespace qrgen
