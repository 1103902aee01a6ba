// What the loop pass hands the induction-variable work for one loop.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "ir.h"

namespace qrgen {

struct Gen;
struct Block;

struct LoopView {
  Block* header = nullptr;
  std::function<Code*()> body;                          // the first code of the loop body in the header, now
  std::vector<Block*> members;                          // header first
  std::vector<char> member, always;                     // by block number
  std::unordered_map<const Sym*, int>* defs = nullptr;  // definitions in the loop
  std::function<Code*()> place;                         // where codes that run once per entry go
  int* count = nullptr;                                 // the rewrite counter
};

// Induction variables of one loop: a closing test false on the first pass
// goes, variables stepped with the counter get stepped temporaries, the
// test moves onto one of them, and a counted element copy becomes one block
// move.
void InductionVars(Gen& g, LoopView& loop);

}  // namespace qrgen
