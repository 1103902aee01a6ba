// Memory-access records: every read and write of memory through a local
// pointer, or of a static used directly, numbered and hung on its variable
// and its leaf, with the per-block access sets and the availability solver.
#pragma once

#include <cstdint>

#include "flow.h"

namespace qrgen {

struct Gen;

// MemAccess::kind: 1 read, 2 write, 3 read-modify-write, plus kMemLocalOnly
// when the access's block decides its value alone.
constexpr std::uint8_t kMemRead = 1, kMemWrite = 2, kMemUpdate = 3, kMemLocalOnly = 0x20;

struct MemAccess {
  std::uint16_t number;
  std::uint8_t position;  // 0 result, 1 first, 2 second operand
  std::uint8_t kind;
  Code* code;
  MemAccess* next;  // next access of the same variable
  Sym* variable;
};

// The record a code with at least one access points to by its def field.
MemAccess* MemAccessMarker();
// The access record of a leaf, or null.
inline MemAccess* LeafAccess(const Leaf& l) { return static_cast<MemAccess*>(l.aux); }

// makeMemAccess: the records of the whole function (the definitions and
// counts of every variable are forgotten first, and every block gets a
// fresh def set).  Answers how many were made.
int MakeMemAccess(Gen& g);
// The access sets of every block (use, gen, kill, dIn, dOut) for count
// accesses; call and unsafe blocks kill everything.
void MakeMemSets(Gen& g, int count);
// makeMemAvail: dIn is what every predecessor has at its exit (nothing
// when one has nothing, or without predecessors); dOut = gen | (dIn &
// ~kill), swept over the depth-first order until nothing changes.  bytes
// is the size of the sets.
void MakeMemAvail(Gen& g, int bytes);

}  // namespace qrgen
