// Available expressions inside a block: a value computed again from
// unchanged operands is taken from a utemp the first computation fills.
// After a round that made utemps, operands that are copies of a utemp read
// the utemp itself, so that values computed from equal copies match in the
// next round.
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alias.h"
#include "avail.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

// Rounds per block: each round that rewrites may open a further one.
constexpr int kAvailRounds = 8;

class LocalAvail {
 public:
  explicit LocalAvail(Gen& g) : g_(g) {}

  void run() {
    FlowState& f = Flow(g_);
    aliases_.build(g_);
    for (int i = 0; i < f.blockCount; ++i) {
      Block* b = f.blocks[i];
      if (!b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
      AvailCheckCount(g_, AvailCountCandidates(b));
      for (int round = 0; round < kAvailRounds; ++round) {
        if (!matchBlock(b)) break;
        JoinUtemp(g_, false);
        if (!substituteCopies(b)) break;
        aliases_.build(g_);
      }
    }
    // The utemps joined the temporaries: their operands become temporaries
    // too, which the use counts of later passes count.
    if (!utemps_.empty()) JoinUtemp(g_, true);
  }

 private:
  // One round of matching over the block; whether it made a utemp.
  bool matchBlock(Block* b) {
    bool made = false;
    std::vector<Code*> codes = OptBlockCodes(b);
    for (std::size_t x = 0; x < codes.size(); ++x) {
      Code* first = codes[x];
      if (!AvailCandidate(first)) continue;
      std::vector<Code*> same;
      // The first computation may itself change an operand.
      if (!AvailKills(first, first, &aliases_)) {
        for (std::size_t y = x + 1; y < codes.size(); ++y) {
          Code* m = codes[y];
          if (m->unlinked || OpNum(m->op) >= kJmp) continue;
          if (AvailSame(first, m)) same.push_back(m);
          if (AvailKills(m, first, &aliases_)) break;
        }
      }
      if (same.empty()) continue;
      Sym* u = MakeUtemp(g_, first->re);
      utemps_.insert(u);
      Leaf ul = UtempLeaf(u);
      Code* value = InsertNewCode(g_, first, true, OpNum(first->op), ul, first->a1, first->a2);
      AvailTrace(g_, ";Avail-Local ", value);
      InsertNewCode(g_, first, true, kAssign, first->re, ul);
      DelCode(g_, first);
      for (Code* m : same) {
        InsertNewCode(g_, m, true, kAssign, m->re, ul);
        DelCode(g_, m);
      }
      made = true;
    }
    return made;
  }

  // A private local that only direct assignments change.
  static bool Private(const Sym* s) { return IsLocalSym(s) && !OptInMemory(s) && !OptVolatile(s); }

  // Operands of candidates that are copies of a utemp of this pass read the
  // utemp, as long as neither has been assigned again since the copy.
  bool substituteCopies(Block* b) {
    std::unordered_map<const Sym*, Sym*> copyOf;
    bool any = false;
    for (Code* c : OptBlockCodes(b)) {
      if (c->unlinked) continue;
      int n = OpNum(c->op);
      bool candidate = n == kConv || (n >= kPlus && n <= kAddr) || (n == kAssign && AvailCandidate(c));
      if (candidate && !(c->op & kReadsRe)) {
        bool changed = false;
        for (Leaf* l : {&c->a1, &c->a2}) {
          if (l == &c->a2 && !HasA2(c)) continue;
          if (l == &c->a1 && !HasA1(c)) continue;
          if (!IsVarLeaf(*l) || (l->kind & kAddressOf)) continue;
          auto at = copyOf.find(l->sym);
          if (at == copyOf.end()) continue;
          Sym* u = at->second;
          // A pointer read through keeps its pointed-to type.
          if ((l->kind & kIndirect) && (u->word >> 8) != (l->sym->word >> 8)) continue;
          Leaf ul = UtempLeaf(u);
          ul.kind = static_cast<std::uint16_t>(ul.kind | (l->kind & kIndirect));
          if (l->sym->uses) --l->sym->uses;
          ++u->uses;
          *l = ul;
          changed = true;
        }
        if (changed) {
          AvailTrace(g_, ";Av-Copy ", c);
          any = true;
        }
      }
      if (!(c->op & kWritesRe) || !IsVarLeaf(c->re) || (c->re.kind & (kIndirect | kAddressOf))) continue;
      Sym* s = c->re.sym;
      copyOf.erase(s);
      for (auto it = copyOf.begin(); it != copyOf.end();) it = it->second == s ? copyOf.erase(it) : std::next(it);
      if (n == kAssign && Private(s) && !utemps_.count(s) && IsPlainVarLeaf(c->a1) && utemps_.count(c->a1.sym))
        copyOf[s] = c->a1.sym;
    }
    return any;
  }

  Gen& g_;
  AliasTable aliases_;
  std::unordered_set<const Sym*> utemps_;
};

}  // namespace

int AvailCountCandidates(const Block* b) {
  int n = 0;
  for (Code* c : OptBlockCodes(b))
    if (AvailCandidate(c)) ++n;
  return n;
}

void AvailCheckCount(Gen& g, int candidates) {
  if (candidates >= kAvailCandidateLimit) g.msg.put(136, g.funcName.c_str());
}

void AvailOptLocal(Gen& g) {
  if (!HaveBlocks(g)) return;
  try {
    LocalAvail pass(g);
    pass.run();
  } catch (const std::bad_alloc&) {
    g.msg.put(142, g.funcName.c_str());
  }
}

}  // namespace qrgen
