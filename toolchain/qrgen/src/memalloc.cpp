// Placement of the spilled autos and temporaries in the shared spill area:
// word slots, first fit against the slots of conflicting variables already
// placed, and a copy's slot shared with its partner when they never meet.
#include <algorithm>
#include <vector>

#include "alloc.h"

namespace qrgen {

namespace {

// A run of n bits from bit j of a bitmap of len bytes.
void MakeMask(std::vector<std::uint8_t>& mask, int j, int n) {
  std::fill(mask.begin(), mask.end(), 0);
  for (int i = j; i < j + n; ++i) SetAdd(mask.data(), i);
}

bool Meets(const std::vector<std::uint8_t>& mask, const std::uint8_t* busy) {
  for (std::size_t i = 0; i < mask.size(); ++i)
    if (mask[i] & busy[i]) return true;
  return false;
}

}  // namespace

void DoMem2(Gen& g, AllocState& st) {
  int total = st.memWords;
  int len = (total + 7) / 8;
  for (int i = st.memStart; i < st.tableSize; ++i) {
    GraphNode* n = st.table[i];
    if (!n) continue;
    n->busy = NewAllocSet(g, len);
    n->offset = -1;
    SetDel(n->conflict, n->varNo);
  }
  // One spare byte: the mask may reach one bit past the total before the
  // check stops it.
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(len) + 1);
  int end = 0;
  for (int i = st.memStart; i < st.tableSize; ++i) {
    GraphNode* q = st.table[i];
    if (!q) continue;
    int size = q->memSize;
    int j = -1;
    GraphNode* p = q->partner;
    if (p && p->offset != -1) {
      int pj = p->offset;
      if (total < pj + size) g.msg.put(759, "doMem2");
      MakeMask(mask, pj, size);
      if (!Meets(mask, q->busy)) j = pj;
    }
    if (j < 0) {
      j = 0;
      MakeMask(mask, 0, size);
      while (Meets(mask, q->busy)) {
        if (j + size >= total) g.msg.put(759, "doMem2");
        ++j;
        MakeMask(mask, j, size);
      }
    }
    for (int k = st.memStart; k < st.tableSize; ++k) {
      GraphNode* o = st.table[k];
      if (o && o != q && SetHas(o->conflict, q->varNo))
        for (int b = 0; b < len; ++b)
          o->busy[b] = static_cast<std::uint8_t>(o->busy[b] | mask[static_cast<std::size_t>(b)]);
    }
    q->offset = static_cast<std::int16_t>(j);
    if (g.opt.traceMode && size == 0) g.out.write(";gp->Link.Mem.MemSize is 0\n");
    q->sym->frameOffset = -2 * (j + size);
    if (g.opt.traceMode) g.out.printf("; MemAllo %s : %d\n", VarName(g, q).c_str(), j);
    end = std::max(end, j + size);
  }
  g.sharedSize = 2 * end;
}

}  // namespace qrgen
