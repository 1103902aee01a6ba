// Available expressions inside a block: a value computed again from
// unchanged operands is taken from a utemp the first computation fills.
#include <vector>

#include "alias.h"
#include "avail.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

void AvailOptLocal(Gen& g) {
  if (!HaveBlocks(g)) return;
  FlowState& f = Flow(g);
  AliasTable aliases;
  aliases.build(g);
  bool made = false;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
    std::vector<Code*> codes = OptBlockCodes(b);
    for (std::size_t x = 0; x < codes.size(); ++x) {
      Code* first = codes[x];
      if (!AvailCandidate(first)) continue;
      std::vector<Code*> same;
      // The first computation may itself change an operand.
      if (!AvailKills(first, first, &aliases)) {
        for (std::size_t y = x + 1; y < codes.size(); ++y) {
          Code* m = codes[y];
          if (m->unlinked || OpNum(m->op) >= kJmp) continue;
          if (AvailSame(first, m)) same.push_back(m);
          if (AvailKills(m, first, &aliases)) break;
        }
      }
      if (same.empty()) continue;
      Leaf u = UtempLeaf(MakeUtemp(g, first->re));
      Code* value = InsertNewCode(g, first, true, OpNum(first->op), u, first->a1, first->a2);
      AvailTrace(g, ";Avail-Local ", value);
      InsertNewCode(g, first, true, kAssign, first->re, u);
      DelCode(g, first);
      for (Code* m : same) {
        InsertNewCode(g, m, true, kAssign, m->re, u);
        DelCode(g, m);
      }
      made = true;
    }
  }
  if (made) JoinUtemp(g, false);
}

}  // namespace qrgen
