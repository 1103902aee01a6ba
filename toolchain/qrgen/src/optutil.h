// Variable tests the optimiser passes share.
#pragma once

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

}  // namespace qrgen
