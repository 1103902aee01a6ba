// Pointer alias records: what each pointer variable, and each store
// through a memory form, may point to.  The available-expression passes ask
// them whether a store can reach a value read through memory.
#pragma once

#include <cstdint>
#include <deque>
#include <unordered_map>

#include "ir.h"

namespace qrgen {

struct Gen;
struct Block;

// AliasRec::flags.
constexpr std::uint8_t kAliasTarget = 0x01, kAliasOpen = 0x02, kAliasKnown = 0x04, kAliasCopy = 0x08, kAliasWild = 0x80;

struct AliasRec {
  Sym* target = nullptr;    // with kAliasTarget
  Sym* source = nullptr;    // with kAliasCopy: the pointer this one copies
  std::int32_t offset = 0;  // with kAliasKnown: bytes from the target's start
  const Code* offsetCode = nullptr;
  std::uint8_t flags = 0;
  bool plain = false;  // some definition points at offset 0 (ADDR) or copies
};

// The records of one pass.  Pointer variables keep theirs by variable, a
// memory-form result by its code.
class AliasTable {
 public:
  // setAliasInf: records for the codes of block b (all codes when null).
  // Answers whether a code in the range stores through a pointer or memory
  // form whose record is not wild.
  bool build(Gen& g, const Block* b = nullptr);
  void clear();
  AliasRec* of(const Sym* pointer);
  AliasRec* ofStore(const Code* c);
  // chainAliasInf: the first record along r's copy chain that is no copy
  // (or is wild), or null; a loop of copies ends in a wild record.
  AliasRec* chain(AliasRec* r, int* steps = nullptr);
  // Where the pointer points: its own record when it has a target or is
  // wild, else what its copy chain gives, the offset open when a copy on
  // the way moves it.  False when nothing says, or when a pointer set both
  // from an address and as a copy may point to two places.
  bool place(const Sym* pointer, AliasRec* out);

 private:
  AliasRec* make();
  bool placeAt(const Sym* pointer, AliasRec* out, int depth);
  std::deque<AliasRec> store_;
  std::unordered_map<const Sym*, AliasRec*> vars_;
  std::unordered_map<const Code*, AliasRec*> codes_;
};

// cmpAliasOffset: whether the access of aBytes bytes through a may overlap
// the access of bBytes bytes through b (both into one target).  Known
// offsets conflict only when their byte ranges meet; a missing offset
// counts as 0, an open one or a width of 0 (unknown) always may overlap.
bool CmpAliasOffset(const AliasRec& a, int aBytes, const AliasRec& b, int bBytes);

// Bytes of a value of this type code; 0 when unknown.
int TypeCodeBytes(int typeCode);

}  // namespace qrgen
