// What the local and global available-expression passes share: which
// codes are candidates, when two compute one value, and what stops a value
// from staying available.
#pragma once

#include <string>

#include "ir.h"

namespace qrgen {

struct Gen;
struct Block;
class AliasTable;

// Candidates one collection may hold: a block's for the local form, the
// function's for the global form.
constexpr int kAvailCandidateLimit = 65535;
int AvailCountCandidates(const Block* b);
// Stops the run (fatal 136) at the limit.
void AvailCheckCount(Gen& g, int candidates);

// A computation from plain private operands and constants, or a read of
// memory (through a local pointer, or of a static) into a variable.
bool AvailCandidate(const Code* c);
// The candidate reads memory.
bool AvailReadsMemory(const Code* c);
// m computes the same value as the candidate f (commutative operands in
// either order).
bool AvailSame(const Code* f, const Code* m);
// Whether code m may change what the candidate f reads.  Without alias
// records every store to memory does.
bool AvailKills(const Code* m, const Code* f, AliasTable* aliases);
void AvailTrace(Gen& g, const char* tag, const Code* c);

}  // namespace qrgen
