// Available expressions across blocks: a value computed on every path into
// a block is taken from a utemp every computation fills, and a value both
// arms of a branch compute first is computed once before the branch.
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include "alias.h"
#include "avail.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

struct AvailMember {
  Code* code;
  Block* block;
  bool upExposed;    // nothing before it in its block changes what it reads
  bool downExposed;  // nothing after it (itself included) does
};

using OperandKey = std::tuple<std::uint16_t, const Sym*, std::int32_t>;
using GroupKey = std::tuple<int, int, OperandKey, OperandKey>;

OperandKey KeyOf(const Leaf& l) {
  if (IsIntConstLeaf(l)) return {l.kind, nullptr, l.value};
  return {l.kind, l.sym, 0};
}

GroupKey GroupOf(const Code* c) {
  OperandKey a = KeyOf(c->a1), b = HasA2(c) ? KeyOf(c->a2) : OperandKey{};
  if ((c->op & kCommutative) && b < a) std::swap(a, b);
  return {OpNum(c->op), TypeCode(c->re.sym->word), a, b};
}

// The last code of a block that ends in a two-way branch.
Code* BranchAtEnd(const Block* b) {
  if (!(b->flag & kBlkBranch) || (b->flag & kBlkCall) || !b->codeLast) return nullptr;
  Code* c = b->codeLast;
  int n = OpNum(c->op);
  if (!(c->op & kJumps) || n == kSwitch || n == kSwconst || n == kJmp || (c->op & kWritesRe)) return nullptr;
  return c;
}

// Blocks a path may pass between a branch and the value it hoists.
constexpr int kArmChain = 16;

bool OnlyFrom(Gen& g, const Block* b, const Block* from) {
  return SetOnly(b->predecessor, BlockSetBytes(g)) == from->number && b != from;
}

class GlobalAvail {
 public:
  explicit GlobalAvail(Gen& g) : g_(g), f_(Flow(g)) {}

  bool run() {
    int count = 0;
    for (int i = 0; i < f_.blockCount; ++i)
      if (f_.blocks[i]->codeStart && f_.blocks[i]->codeCount && !(f_.blocks[i]->flag & kBlkCall))
        count += AvailCountCandidates(f_.blocks[i]);
    AvailCheckCount(g_, count);
    aliases_.build(g_);
    collect();
    bool made = false;
    for (std::vector<AvailMember>& members : groups_) {
      std::vector<Block*> blocks;
      for (const AvailMember& m : members)
        if (blocks.empty() || blocks.back() != m.block) blocks.push_back(m.block);
      if (blocks.size() < 2) continue;
      if (reuse(members) || headMerge(members)) made = true;
    }
    return made;
  }

 private:
  bool kills(const Code* m, const Code* leader) { return AvailKills(m, leader, &aliases_); }

  void collect() {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (!b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
      std::vector<Code*> codes = OptBlockCodes(b);
      for (std::size_t x = 0; x < codes.size(); ++x) {
        Code* c = codes[x];
        if (!AvailCandidate(c)) continue;
        AvailMember m{c, b, true, true};
        for (std::size_t y = 0; y < x && m.upExposed; ++y)
          if (kills(codes[y], c)) m.upExposed = false;
        for (std::size_t y = x; y < codes.size() && m.downExposed; ++y)
          if (kills(codes[y], c)) m.downExposed = false;
        auto [at, fresh] = index_.try_emplace(GroupOf(c), groups_.size());
        if (fresh) groups_.emplace_back();
        groups_[at->second].push_back(m);
      }
    }
  }

  // Whether a code of block b changes what the leader reads.
  bool blockKills(const Block* b, const Code* leader) {
    if (b->flag & kBlkCall) return true;
    for (Code* c : OptBlockCodes(b))
      if (kills(c, leader)) return true;
    return false;
  }

  // The value is available at the entry of each block (forward problem,
  // intersection over the predecessors).
  std::vector<char> availableIn(const std::vector<AvailMember>& members) {
    const int n = f_.blockCount;
    const Code* leader = members.front().code;
    std::vector<char> gen(n, 0), kill(n, 0);
    for (const AvailMember& m : members)
      if (m.downExposed) gen[m.block->number] = 1;
    for (int i = 0; i < n; ++i) kill[i] = blockKills(f_.blocks[i], leader);
    return OptAvailableIn(g_, gen, kill);
  }

  bool reuse(const std::vector<AvailMember>& members) {
    std::vector<char> in = availableIn(members);
    bool any = false;
    for (const AvailMember& m : members)
      if (m.upExposed && in[m.block->number]) any = true;
    if (!any) return false;
    const Code* leader = members.front().code;
    AvailTrace(g_, ";Avail-Global ", leader);
    Sym* u = MakeUtemp(g_, leader->re);
    AvailTrace(g_, ";Av-Utemp ", leader);
    Leaf ul = UtempLeaf(u);
    for (const AvailMember& m : members) {
      Code* c = m.code;
      if (m.upExposed && in[m.block->number]) {
        AvailTrace(g_, ";Av-Out1 ", c);
        Code* copy = InsertNewCode(g_, c, true, kAssign, c->re, ul);
        DelCode(g_, c);
        AvailTrace(g_, ";Av-Out2 ", copy);
        ++f_.availRewrites;
      } else if (m.downExposed) {
        Code* value = InsertNewCode(g_, c, true, OpNum(c->op), ul, c->a1, c->a2);
        AvailTrace(g_, ";Av-In1 ", value);
        Code* copy = InsertNewCode(g_, c, true, kAssign, c->re, ul);
        AvailTrace(g_, ";Av-In2 ", copy);
        DelCode(g_, c);
        ++f_.availRewrites;
      }
    }
    return true;
  }

  // The member that the path from p through s reaches first: through
  // blocks that only p's side enters, that lead on to one block only and
  // that change nothing the value reads, so that every path through s
  // computes the value unchanged.  steps counts the blocks passed.
  const AvailMember* armVia(const std::vector<AvailMember>& members, Block* p, Block* s, int* steps) {
    const Code* leader = members.front().code;
    Block* prev = p;
    for (int i = 0; s && i < kArmChain; ++i) {
      if ((s->flag & kBlkCall) || !OnlyFrom(g_, s, prev)) return nullptr;
      for (const AvailMember& m : members)
        if (m.block == s && m.upExposed && !m.code->unlinked) {
          *steps = i;
          return &m;
        }
      if (blockKills(s, leader) || (s->flag & kBlkBranch)) return nullptr;
      if (s->codeLast && s->codeCount) {
        int n = OpNum(s->codeLast->op);
        if (n == kSwitch || n == kSwconst || n == kEnd) return nullptr;
      }
      Block* next = s->successor ? s->successor : s->successor2;
      if (s->successor && s->successor2 && s->successor != s->successor2) return nullptr;
      prev = s;
      s = next;
    }
    return nullptr;
  }

  // Both arms of a two-way branch compute the value before anything
  // changes what it reads, first thing or after blocks every path passes
  // straight through: it is computed once in front of the branch.
  bool headMerge(const std::vector<AvailMember>& members) {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* p = f_.blocks[i];
      Code* branch = BranchAtEnd(p);
      if (!branch || !p->successor || !p->successor2 || p->successor == p->successor2) continue;
      const AvailMember* arm[2] = {nullptr, nullptr};
      int steps[2] = {0, 0};
      for (int k = 0; k < 2; ++k) arm[k] = armVia(members, p, k ? p->successor2 : p->successor, &steps[k]);
      if (!arm[0] || !arm[1] || arm[0]->block == arm[1]->block) continue;
      const Code* leader = arm[0]->code;
      AvailTrace(g_, steps[0] || steps[1] ? ";Av-HeadMerge-1 " : ";Av-HeadMerge-2 ", leader);
      Leaf ul = UtempLeaf(MakeUtemp(g_, leader->re));
      InsertNewCode(g_, branch, true, OpNum(leader->op), ul, leader->a1, leader->a2);
      for (const AvailMember* m : arm) {
        Code* c = m->code;
        InsertNewCode(g_, c, true, kAssign, c->re, ul);
        DelCode(g_, c);
        m->block->flag |= kBlkMerged;
      }
      p->flag |= kBlkMerged;
      return true;
    }
    return false;
  }

  Gen& g_;
  FlowState& f_;
  AliasTable aliases_;
  // Groups in the order their first member comes.
  std::map<GroupKey, std::size_t> index_;
  std::vector<std::vector<AvailMember>> groups_;
};

}  // namespace

void AvailOptGlobal(Gen& g) {
  if (!HaveBlocks(g)) return;
  AvailOptLocal(g);
  try {
    GlobalAvail pass(g);
    // Values that live across blocks: the live sets see them as temporaries.
    if (pass.run()) JoinUtemp(g, true);
  } catch (const std::bad_alloc&) {
    g.msg.put(142, g.funcName.c_str());
  }
}

}  // namespace qrgen
