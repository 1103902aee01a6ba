// mergeSpillIn and mergeConstLoad: inside a straight-line region, a load of
// a spilled variable or of a constant into a utemp that already holds the
// same value in the same register becomes a move between equal registers.
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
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

// Whether earlier's utemp still holds its value at later: both utemps in
// one register that no code between writes.
bool SameRegisterKept(const std::vector<Code*>& codes, std::size_t earlier, std::size_t later) {
  const Sym* u1 = codes[earlier]->re.sym;
  const Sym* u2 = codes[later]->re.sym;
  if (u1->allocReg != u2->allocReg) return false;
  std::uint32_t map = RegMapOf(u1->allocReg);
  for (std::size_t k = earlier + 1; k < later; ++k)
    if (!codes[k]->unlinked && (Written(codes[k]) & map)) return false;
  return true;
}

bool Redefines(const Code* c, const Sym* var) {
  return (c->op & kWritesRe) && IsVarLeaf(c->re) && !(c->re.kind & kIndirect) && c->re.sym == var;
}

}  // namespace

void MergeSpillIn(Gen& g) {
  if (!HaveBlocks(g)) return;
  if (g.opt.traceMode) g.out.write("; ***** MERGE SPILL IN *****\n");
  std::vector<std::vector<Code*>> regions = Regions(g);
  for (auto r = regions.rbegin(); r != regions.rend(); ++r) {
    const std::vector<Code*>& codes = *r;
    for (std::size_t i = codes.size(); i-- > 0;) {
      Code* l2 = codes[i];
      if (!SpillInLoad(g, l2)) continue;
      const Sym* var = l2->a1.sym;
      for (std::size_t k = i; k-- > 0;) {
        Code* c = codes[k];
        if (c->unlinked) continue;
        if (SpillInLoad(g, c) && c->a1.sym == var) {
          if (SameRegisterKept(codes, k, i)) {
            MergeTrace(g, "; ----- merge spill in -----", c, l2);
            l2->a1 = c->re;
          }
          break;
        }
        if (Redefines(c, var)) break;
      }
    }
  }
}

void MergeConstLoad(Gen& g) {
  if (!HaveBlocks(g)) return;
  if (g.opt.traceMode) g.out.write("; ***** MERGE CONST *****\n");
  std::vector<std::vector<Code*>> regions = Regions(g);
  for (auto r = regions.rbegin(); r != regions.rend(); ++r) {
    const std::vector<Code*>& codes = *r;
    for (std::size_t i = codes.size(); i-- > 0;) {
      Code* n = codes[i];
      if (!ConstLoad(g, n)) continue;
      for (std::size_t k = i; k-- > 0;) {
        Code* c = codes[k];
        if (!ConstLoad(g, c)) continue;
        if (c->a1.value == n->a1.value && (c->re.sym->word & 3) == (n->re.sym->word & 3) &&
            SameRegisterKept(codes, k, i)) {
          MergeTrace(g, "; ----- merge const load -----", c, n);
          n->a1 = c->re;
        }
        break;
      }
    }
  }
}

}  // namespace qrgen
