// mergeSpillIn and mergeConstLoad: inside a straight-line region, a load of
// a spilled variable or of a constant into a utemp whose value an earlier
// utemp still holds becomes a move between equal registers; where the two
// utemps sit in different registers, both are moved into one register that
// nothing between them touches.
#include <algorithm>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "regalloc.h"
#include "regchange.h"
#include "regmap.h"

namespace qrgen {

namespace {

constexpr int kMergeFass = 1, kMergeBlockMoveLow = 14, kMergeBlockMoveHigh = 15;
constexpr std::uint32_t kAllRegs = ~0u;

bool HoldsRegister(const Sym* s) { return (s->allocMarks & 0x07) == 0x01; }

// A utemp a spill-in pass made, in a register, written by an "=".
bool LoadIntoUtemp(const Gen& g, const Code* c) {
  if (c->unlinked || OpNum(c->op) != kAssign || !IsPlainVarLeaf(c->re) || (c->re.kind & (kMemForm | kStaticStorage)))
    return false;
  const Sym* u = c->re.sym;
  return u != g.retSym && (u->marks & 0x04) && HoldsRegister(u);
}

bool SpillInLoad(const Gen& g, const Code* c) {
  return LoadIntoUtemp(g, c) && IsPlainVarLeaf(c->a1) && !(c->a1.kind & kStaticStorage) && (c->a1.sym->marks & 0x01);
}

bool ConstLoad(const Gen& g, const Code* c) { return LoadIntoUtemp(g, c) && IsIntConstLeaf(c->a1); }

// The registers the code may write.  Codes whose instructions use
// registers of their own count as writing all.
std::uint32_t Written(const Code* c) {
  int n = OpNum(c->op);
  if (n >= kJmp) return n == kAsmLower || n == kAsmUpper ? kAllRegs : 0;
  if ((c->op & kCall) || n == kMergeFass || n == kMergeBlockMoveLow || n == kMergeBlockMoveHigh || n == kSwitch ||
      n == kSwconst || n == kConst || n == kBfins || n == kBfext || (n >= kCargLdir && n <= kAargLdir))
    return kAllRegs;
  // Products, quotients and shifts work in registers of their own.
  if ((n >= 18 && n <= 22) || (n >= kMul && n <= 32)) return kAllRegs;
  for (const Leaf* l : {&c->re, &c->a1, &c->a2})
    if (l->kind & kMemForm) return kAllRegs;
  if (!(c->op & kWritesRe)) return 0;
  if (c->re.kind & kRegister) return kAllRegs;
  if (!IsVarLeaf(c->re) || (c->re.kind & kIndirect)) return 0;
  return HoldsRegister(c->re.sym) ? RegMapOf(c->re.sym->allocReg) : 0;
}

// Straight-line runs of blocks: no block but the first starts with a call,
// a label or a jump.
std::vector<std::vector<Code*>> Regions(Gen& g) {
  std::vector<std::vector<Code*>> out;
  FlowState& f = Flow(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    Code* first = b->codeStart;
    bool starts = out.empty() || (b->flag & (kBlkCall | kBlkLabel)) || (first && (first->op & kJumps));
    if (starts) out.emplace_back();
    Code* c = first;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next) out.back().push_back(c);
  }
  return out;
}

void MergeTrace(Gen& g, const char* text, const Code* a, const Code* b) {
  if (!g.opt.traceMode) return;
  g.out.write(text);
  g.out.write("\n" + CodeText(g, false, a) + "\n" + CodeText(g, false, b) + "\n");
}

// The registers the codes from first to last (both included) may write.
std::uint32_t WrittenFrom(const std::vector<Code*>& codes, std::size_t first, std::size_t last) {
  std::uint32_t map = 0;
  for (std::size_t k = first; k <= last && k < codes.size(); ++k)
    if (!codes[k]->unlinked) map |= Written(codes[k]);
  return map;
}

// Whether earlier's utemp still holds its value at later: both utemps in
// one register that no code between writes.
bool SameRegisterKept(const std::vector<Code*>& codes, std::size_t earlier, std::size_t later) {
  const Sym* u1 = codes[earlier]->re.sym;
  const Sym* u2 = codes[later]->re.sym;
  if (u1->allocReg != u2->allocReg) return false;
  return (WrittenFrom(codes, earlier + 1, later - 1) & RegMapOf(u1->allocReg)) == 0;
}

bool Redefines(const Code* c, const Sym* var) {
  return (c->op & kWritesRe) && IsVarLeaf(c->re) && !(c->re.kind & kIndirect) && c->re.sym == var;
}

bool RedefinedBetween(const std::vector<Code*>& codes, std::size_t earlier, std::size_t later, const Sym* var) {
  for (std::size_t k = earlier + 1; k < later; ++k)
    if (!codes[k]->unlinked && Redefines(codes[k], var)) return true;
  return false;
}

bool CodeNamesVar(const Code* c, const Sym* var) {
  for (const Leaf* l : {&c->re, &c->a1, &c->a2}) {
    if (IsVarLeaf(*l) && l->sym == var) return true;
    if (IsMemFormLeaf(*l)) {
      Sym* vars[2] = {nullptr, nullptr};
      int n = MemFormVars(*l, vars, false);
      for (int i = 0; i < n; ++i)
        if (vars[i] == var) return true;
    }
  }
  return false;
}

// The last code of the region from start on that names var.
std::size_t LastReference(const std::vector<Code*>& codes, std::size_t start, const Sym* var) {
  std::size_t last = start;
  for (std::size_t k = start; k < codes.size(); ++k)
    if (!codes[k]->unlinked && CodeNamesVar(codes[k], var)) last = k;
  return last;
}

bool UtempsConflict(const Sym* a, const Sym* b) { return SetHas(NodeOf(a)->conflict, NodeOf(b)->varNo); }

// The registers the earlier utemp may not take when it is to live on to the
// later load: those of the variables either utemp conflicts with, those
// written while either lives, and XIZ.
std::uint32_t ForbiddenAcross(const std::vector<Code*>& codes, std::size_t earlier, std::size_t later) {
  const Sym* u1 = codes[earlier]->re.sym;
  const Sym* u2 = codes[later]->re.sym;
  // A utemp's last reading may write the register it frees; the later load
  // writes the register that is to change.
  std::size_t end = std::max(LastReference(codes, earlier, u1), LastReference(codes, later, u2));
  std::uint32_t written = WrittenFrom(codes, earlier + 1, later - 1);
  if (end > later + 1) written |= WrittenFrom(codes, later + 1, end - 1);
  return NodeOf(u1)->regMap | NodeOf(u2)->regMap | written | kMapXiz;
}

// Whether the two utemps may share one register from the earlier load on:
// both hold registers of the last colouring, neither is changed before the
// later load, and they are never live together.
bool MayJoin(const RegCandidates& cands, const std::vector<Code*>& codes, std::size_t earlier, std::size_t later) {
  const Sym* u1 = codes[earlier]->re.sym;
  const Sym* u2 = codes[later]->re.sym;
  return cands.has(u1) && cands.has(u2) && SizeClass(u1) == SizeClass(u2) && !UtempsConflict(u1, u2) &&
         !RedefinedBetween(codes, earlier, later, u1);
}

// Visits each code of each region, the regions from the last and their
// codes from the last, with the register candidates' maps made first.
template <class F>
void ForEachRegionCode(Gen& g, const char* title, F visit) {
  if (!HaveBlocks(g)) return;
  if (g.opt.traceMode) g.out.write(title);
  RegCandidates cands(g);
  cands.remakeConfMaps();
  std::vector<std::vector<Code*>> regions = Regions(g);
  for (auto r = regions.rbegin(); r != regions.rend(); ++r) {
    const std::vector<Code*>& codes = *r;
    for (std::size_t i = codes.size(); i-- > 0;) visit(cands, codes, i);
  }
}

}  // namespace

void MergeSpillIn(Gen& g) {
  ForEachRegionCode(
      g, "; ***** MERGE SPILL IN *****\n", [&](RegCandidates& cands, const std::vector<Code*>& codes, std::size_t i) {
        Code* l2 = codes[i];
        if (!SpillInLoad(g, l2)) return;
        const Sym* var = l2->a1.sym;
        for (std::size_t k = i; k-- > 0;) {
          Code* c = codes[k];
          if (c->unlinked) continue;
          if (SpillInLoad(g, c) && c->a1.sym == var) {
            Sym* u1 = c->re.sym;
            Sym* u2 = l2->re.sym;
            bool merge = SameRegisterKept(codes, k, i);
            if (merge) {
              cands.updateGraph(g, c, l2, u1);
              cands.remakeConfMaps();
            } else if (MayJoin(cands, codes, k, i)) {
              std::uint32_t map = ForbiddenAcross(codes, k, i);
              int t = (RegMapOf(u2->allocReg) & map) == 0
                          ? u2->allocReg
                          : PickReg(map, SizeClass(u1), static_cast<std::uint16_t>(u1->allocMarks & kAwBasic));
              if (t >= 0 && (RegProperty(t) & 1)) {
                cands.updateGraph(g, c, l2, u1);
                cands.chgSymReg(u1, t);
                cands.remakeConfMaps();
                cands.chgSymReg(u2, t);
                cands.remakeConfMaps();
                u1->marks |= 0x1000;
                u2->marks |= 0x1000;
                merge = true;
              }
            }
            if (merge) {
              MergeTrace(g, "; ----- merge spill in -----", c, l2);
              l2->a1 = c->re;
            }
            break;
          }
          if (Redefines(c, var)) break;
        }
      });
}

void MergeConstLoad(Gen& g) {
  ForEachRegionCode(
      g, "; ***** MERGE CONST *****\n", [&](RegCandidates& cands, const std::vector<Code*>& codes, std::size_t i) {
        Code* n = codes[i];
        if (!ConstLoad(g, n)) return;
        for (std::size_t k = i; k-- > 0;) {
          Code* c = codes[k];
          if (!ConstLoad(g, c)) continue;
          if (c->a1.value == n->a1.value && (c->re.sym->word & 3) == (n->re.sym->word & 3)) {
            bool merge = SameRegisterKept(codes, k, i);
            if (merge) {
              cands.updateGraph(g, c, n, c->re.sym);
              cands.remakeConfMaps();
            } else if (MayJoin(cands, codes, k, i) && !(RegMapOf(n->re.sym->allocReg) & ForbiddenAcross(codes, k, i))) {
              cands.updateGraph(g, c, n, c->re.sym);
              cands.chgSymReg(c->re.sym, n->re.sym->allocReg);
              cands.remakeConfMaps();
              merge = true;
            }
            if (merge) {
              MergeTrace(g, "; ----- merge const load -----", c, n);
              n->a1 = c->re;
            }
          }
          break;
        }
      });
}

}  // namespace qrgen
