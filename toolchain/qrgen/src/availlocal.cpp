// Available expressions inside a block ("Avail-Local"): the first of the
// computations of one value computes into a utemp, the later ones copy it.
// After a cycle that made utemps, operands that are copies of a utemp read
// the utemp itself, so that values computed from equal copies match in the
// next cycle.
#include <new>
#include <vector>

#include "avail.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kAvCycleRestart = 3, kAvCycleLimit = 64;

// availLocalBlock: the members (table indexes) of one group in block b.
void AvailLocalBlock(AvailState& st, Block* b, const std::vector<int>& members) {
  FlowState& f = st.f;
  std::vector<std::uint8_t> left(st.table.size(), 0);
  for (int i : members) {
    left[static_cast<std::size_t>(i)] = 1;
    st.table[static_cast<std::size_t>(i)].op = 0;
  }
  st.setOperandVars(st.table[static_cast<std::size_t>(members.back())].code);
  Sym* u = nullptr;
  Code* pending = nullptr;
  int remaining = static_cast<int>(members.size());
  for (Code* c : OptBlockCodes(b)) {
    if (remaining <= 0) break;
    if (c->unlinked || !(c->op & kWritesRe) || OpNum(c->op) >= kJmp) continue;
    const AvExpr* r = st.recordOf(c);
    if (r && r->number < left.size() && st.table[r->number].rec == r && left[r->number]) {
      left[r->number] = 0;
      if (pending) {
        f.curCode = pending;
        u = MakeUtempCode(st.g, 0, nullptr);
        st.madeUtemp = true;
        pending = nullptr;
      }
      if (u)
        AvBecomeCopy(st.g, c, u);
      else
        pending = c;
      --remaining;
    }
    // A new value of an operand starts a new chain.
    const Leaf& re = c->re;
    if (IsVarLeaf(re)) {
      int bit = VarBit(st.g, re.sym);
      if (bit >= 0 && SetHas(st.operandVars, bit)) {
        u = nullptr;
        pending = nullptr;
      }
    }
  }
}

void LocalPass(Gen& g) {
  FlowState& f = Flow(g);
  f.utemps.clear();
  f.defTable = nullptr;
  AvailState st(g, false);
  ClearVarCount(g, 0x700);
  CountVarUse(g, false);
  st.allocate();
  const bool usable = st.aliases.build(g);
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    st.list = nullptr;
    st.count = 0;
    st.makeAvExpr(1, b);
    int cycles = 0;
    for (int round = 0; round < kAvCycleLimit; ++round) {
      if (st.count < 2) {
        if (cycles < kAvCycleRestart) break;
        st.list = nullptr;
        st.count = 0;
        st.makeAvExpr(1, b);
        cycles = 0;
        continue;
      }
      st.makeAvTable();
      st.madeUtemp = false;
      const int n = static_cast<int>(st.table.size());
      for (int m = 0; m < n; ++m) {
        if (!st.table[static_cast<std::size_t>(m)].op) continue;
        std::vector<int> members;
        std::vector<std::uint8_t> set(static_cast<std::size_t>((n + 7) / 8), 0);
        for (int k = m + 1; k < n && st.table[static_cast<std::size_t>(k)].op && st.sameGroup(m, k); ++k)
          if (st.chkMemInBlock(st.table[static_cast<std::size_t>(m)].code, st.table[static_cast<std::size_t>(k)].code,
                               true)) {
            members.push_back(k);
            SetTestSet(set.data(), k);
          }
        if (members.empty()) continue;
        if (static_cast<int>(members.size()) != SetCount(set.data(), static_cast<int>(set.size())))
          g.msg.put(758, "availOptLocal");
        members.push_back(m);
        st.trace(";Avail-Local ", st.table[static_cast<std::size_t>(m)].code);
        AvailLocalBlock(st, b, members);
      }
      if (!st.madeUtemp) break;
      JoinUtemp(g, false);
      st.allocate();
      st.list = nullptr;
      st.count = 0;
      st.makeAvExpr(1 | kAvRepeated, b);
      if (usable) {
        st.aliases.clear();
        st.aliases.build(g);
      }
      ++cycles;
    }
  }
  st.finish();
  // The utemps become temporaries that the later passes count.
  JoinUtemp(g, true);
}

}  // namespace

void AvailOptLocal(Gen& g) {
  if (!HaveBlocks(g)) return;
  try {
    LocalPass(g);
  } catch (const std::bad_alloc&) {
    g.msg.put(142, g.funcName.c_str());
  }
  g.arenas.reset(kArenaScratch5);
}

}  // namespace qrgen
