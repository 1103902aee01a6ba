// Register changes after the last allocation: the variables that hold a
// register of the colouring, their conflict maps, and the renaming of one
// of them (chgReg and the load merges).
#pragma once

#include <cstdint>
#include <vector>

#include "gen.h"

namespace qrgen {

class RegCandidates {
 public:
  explicit RegCandidates(Gen& g);

  bool empty() const { return list_.empty(); }
  bool has(const Sym* s) const;
  // Every candidate's map from the map it kept before colouring and the
  // registers of the candidates it conflicts with.
  void remakeConfMaps();
  // Gives var register reg and forbids reg's cells to every candidate that
  // conflicts with var.
  void chgSymReg(Sym* var, int reg);
  // Makes var conflict with every other candidate named by a variable leaf
  // of the codes strictly between from and to.
  void updateGraph(Gen& g, const Code* from, const Code* to, Sym* var);

 private:
  std::vector<Sym*> list_;
};

// The trace line of one change: ";IM_<operation>\t: <operand>(old -> new)\t"
// and the code; op is the operator number of the code changed.
void TraceRegChange(Gen& g, int op, bool sameSize, const char* operand, int from, int to, const Code* c);

}  // namespace qrgen
