// Available expressions inside a block: a value computed again from
// unchanged operands is taken from a utemp the first computation fills.
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"

namespace qrgen {

namespace {

bool PlainOperand(const Leaf& l) {
  if (IsIntConstLeaf(l)) return true;
  if (!IsPlainVarLeaf(l)) return false;
  const Sym* s = l.sym;
  return IsLocalSym(s) && !((s->allocClass | s->allocMarks) & kAwMemory) && !(s->word & 0x0020) &&
         !(s->word & 0x2000);
}

bool Candidate(const Code* c) {
  int n = OpNum(c->op);
  if (c->unlinked || n < kPlus || n > kXor || !(c->op & kWritesRe) || (c->op & kReadsRe)) return false;
  if (!IsPlainVarLeaf(c->re) || (c->re.sym->word & 0x0020) || c->re.sym->kind == SymKind::kReturn) return false;
  return HasA1(c) && HasA2(c) && PlainOperand(c->a1) && PlainOperand(c->a2);
}

bool SameValue(const Code* f, const Code* m) {
  if (!Candidate(m) || OpNum(m->op) != OpNum(f->op) || TypeCode(m->re.sym->word) != TypeCode(f->re.sym->word))
    return false;
  if (EqualLeaf(f->a1, m->a1) && EqualLeaf(f->a2, m->a2)) return true;
  return (f->op & kCommutative) && EqualLeaf(f->a1, m->a2) && EqualLeaf(f->a2, m->a1);
}

// Whether m changes an operand of f.
bool Changes(const Code* m, const Code* f) {
  for (const Leaf* l : {&m->re, &m->a1, &m->a2})
    if (IsMemFormLeaf(*l)) return true;
  if (!(m->op & kWritesRe) || !IsVarLeaf(m->re) || (m->re.kind & kIndirect)) return false;
  for (const Leaf* l : {&f->a1, &f->a2})
    if (IsVarLeaf(*l) && l->sym == m->re.sym) return true;
  return false;
}

void AvailTrace(Gen& g, const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

}  // namespace

void AvailOptLocal(Gen& g) {
  if (!HaveBlocks(g)) return;
  FlowState& f = Flow(g);
  bool made = false;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (!b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
    std::vector<Code*> codes;
    Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next) codes.push_back(c);
    for (std::size_t x = 0; x < codes.size(); ++x) {
      Code* first = codes[x];
      if (!Candidate(first)) continue;
      std::vector<Code*> same;
      // The first computation may itself change an operand.
      if (!Changes(first, first)) {
        for (std::size_t y = x + 1; y < codes.size(); ++y) {
          Code* m = codes[y];
          if (m->unlinked || OpNum(m->op) >= kJmp) continue;
          if (SameValue(first, m)) same.push_back(m);
          if (Changes(m, first)) break;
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
