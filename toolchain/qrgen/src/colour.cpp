// Colouring of the register candidates and spilling along the pressure
// peaks and around a node that found no register.
#include <string>

#include "alloc.h"

namespace qrgen {

namespace {

bool Traced(const Gen& g) { return g.opt.traceMode != 0; }

double SpillCost(const GraphNode* n) {
  const Sym* s = n->sym;
  double cost = static_cast<double>(s->uses) / (static_cast<double>(n->liveCount) + 1.0);
  if ((s->allocMarks & kAwCostly) || (s->kind == SymKind::kTemp && s->def)) cost *= 4.0;
  if (s->allocMarks & kAwCallLive) cost *= 0.25;
  return cost;
}

// Moves a victim out of the candidates: a parameter keeps its incoming
// slot, an auto or temporary joins the memory region.
void Uncandidate(AllocState& st, int pos) {
  GraphNode* victim = st.table[pos];
  int last = st.candidates - 1;
  if (victim->sym->kind == SymKind::kParam) {
    st.table[pos] = st.table[last];
    st.table[last] = nullptr;
  } else {
    int target = st.memStart - 1;
    if (target == last) {
      st.table[pos] = st.table[target];
    } else {
      st.table[pos] = st.table[last];
      st.table[last] = nullptr;
    }
    st.table[target] = victim;
    st.memStart = target;
  }
  --st.candidates;
}

int MemWordsOf(const GraphNode* n) {
  const Sym* s = n->sym;
  int bytes = s->type ? static_cast<int>(TypeStorageSize(s->type)) : 4;
  if (s->type && bytes == 0) bytes = n->size;
  return (bytes + 1) / 2;
}

void Spilling(Gen& g, AllocState& st, Peak* peak, int index, Peak** peaks, int peakCount) {
  int need = 1, cls = -1;
  if (peak) {
    if (peak->excess < 1) return;
    std::memcpy(st.spill, peak->set, static_cast<std::size_t>(st.setBytes));
    need = peak->excess;
    cls = peak->cls;
  }
  while (need > 0) {
    int found = -1;
    for (int scan = 0; scan < 2 && found < 0; ++scan) {
      if (scan == 1) std::memset(st.spill, 0xFF, static_cast<std::size_t>(st.setBytes));
      double best = 0;
      for (int i = st.candidates - 1; i >= 0; --i) {
        GraphNode* n = st.table[i];
        if (!n || (n->sym->allocMarks & kAwMemory)) continue;
        bool eligible = scan == 1 || (SetHas(st.spill, n->varNo) && !SetHas(st.spilled, n->varNo)) ||
                        (n->sym->allocMarks & kAwUndecided);
        if (!eligible) continue;
        double cost = SpillCost(n);
        if (found < 0 || cost < best) {
          found = i;
          best = cost;
        }
      }
    }
    if (found < 0) {
      ImDebug(g, false);
      g.msg.put(759, "spilling : not found Spill-Sym");
    }
    GraphNode* v = st.table[found];
    Sym* s = v->sym;
    SetAdd(st.spilled, v->varNo);
    if (Traced(g)) {
      if ((s->allocMarks & 0x07) == kAwRegister)
        g.out.printf("; spilling '%s' -> ", AllocRegName(s->allocReg));
      else
        g.out.write("; spilling MEM -> ");
      g.out.printf("; (%d) MEMORY : %s\n", cls, VarName(g, v).c_str());
    }
    s->marks |= 0x01;
    s->allocMarks = kAwMemory;
    Uncandidate(st, found);
    for (std::uint8_t* c : st.cls) SetDel(c, v->varNo);
    if (s->kind != SymKind::kParam) {
      v->memSize = static_cast<std::uint8_t>(MemWordsOf(v));
      st.memWords += v->memSize;
      v->partner = nullptr;
      ++st.memCount;
    }
    if (peak) {
      for (int k = index + 1; k < peakCount; ++k) {
        if (SetHas(peaks[k]->set, v->varNo)) {
          SetDel(peaks[k]->set, v->varNo);
          peaks[k]->excess -= v->size;
        }
      }
    }
    need -= v->size;
  }
}

int SortGroup(const GraphNode* n) {
  bool across = (n->sym->allocMarks & kAwCallLive) != 0;
  if (!across) return n->inMap == 0 ? 0 : 1;
  return (n->sym->allocMarks & kAwBasic) ? 3 : 2;
}

void TraceConflict(Gen& g, AllocState& st, const GraphNode* n) {
  std::string t;
  for (int i = 0; i < st.tableSize; ++i) {
    GraphNode* o = st.table[i];
    if (o && o != n && SetHas(n->conflict, o->varNo)) t += " " + VarName(g, o);
  }
  g.out.printf("%s\n", t.c_str());
}

bool ColourOne(Gen& g, AllocState& st, GraphNode* n) {
  int size = SizeClass(n->sym);
  std::uint16_t flags = n->sym->allocMarks;
  int r = -1;
  if (n->inMap && (n->inMap | n->regMap) != 0xFFFFFFFFu) r = PickReg(n->regMap | n->inMap, size, flags);
  GraphNode* p = n->partner;
  if (r < 0 && p && !(p->sym->allocMarks & kAwMemory) && p->degree >= 0 && NodeOf(p->sym) == p) {
    std::uint32_t m = RegMapOf(p->degree);
    std::uint32_t trial = (m & n->regMap) == 0 ? (n->regMap | ~m) : n->regMap;
    if (Traced(g))
      g.out.printf(";----- color set \n;Degree : %08X\n;RegMap : %08X\n;InMap  : %08X\n", m, n->regMap, trial);
    if (trial != 0xFFFFFFFFu) r = PickReg(trial, size, flags);
  }
  if (r < 0) r = PickReg(n->regMap, size, flags);
  if (r < 0) {
    if ((n->kind & 0x8000) && !st.warned635) {
      st.warned635 = true;
      g.msg.put(635);
    }
    if (Traced(g)) {
      g.out.printf("; colorSet2 : cannot color %s", VarName(g, n).c_str());
      TraceConflict(g, st, n);
    }
    std::memcpy(st.spill, n->conflict, static_cast<std::size_t>(st.setBytes));
    return false;
  }
  if (Traced(g)) g.out.printf("; colorSet2 %s\t0x%04X\t%s\n", AllocRegName(r), flags, VarName(g, n).c_str());
  n->degree = static_cast<std::int16_t>(r);
  std::uint32_t map = RegMapOf(r);
  n->inMap = map;
  for (int i = 0; i < st.candidates; ++i) {
    GraphNode* o = st.table[i];
    if (o && SetHas(o->conflict, n->varNo)) o->regMap |= map;
  }
  if (map & kMapXiz) g.usedRegMap |= map;
  return true;
}

}  // namespace

std::string VarName(Gen& g, const GraphNode* n) {
  char b[24];
  int k = n->kind & 0x0F;
  unsigned num = n->sym->number;
  if (k == 3)
    std::snprintf(b, sizeof b, "I%u:", num);
  else if (k == 4)
    std::snprintf(b, sizeof b, "P%u:", num - static_cast<unsigned>(g.paramBase));
  else
    std::snprintf(b, sizeof b, "T%u:", num - static_cast<unsigned>(g.tempBase));
  return b;
}

void SetAgreeReg(Gen& g, AllocState& st, Sym* var, int code) {
  (void)st;
  GraphNode* n = var ? NodeOf(var) : nullptr;
  if (!n || (var->allocMarks & kAwMemory)) return;
  int b = n->size, c = AllocRegSize(code);
  int r = code;
  if (c < b && ((b == 2 && c == 1) || (b == 4 && c == 2))) {
    r = ContainingReg(code);
  } else if (c < b && b == 4 && c == 1) {
    r = ContainingReg(ContainingReg(code));
  } else if (b < c && ((b == 2 && c == 4) || (b == 1 && c == 2))) {
    r = LowRegOf(code);
  } else if (b < c && b == 1 && c == 4) {
    r = LowRegOf(LowRegOf(code));
  } else if (b != c) {
    g.out.printf(";u %s(%X)%d\n", AllocRegName(code), b, b - c);
    g.msg.put(754, "setAgreeReg");
  }
  n->inMap |= ~RegMapOf(r);
}

void DoSpilling(Gen& g, AllocState& st) {
  int count = 0;
  for (Peak* p = st.peaks; p; p = p->next) ++count;
  if (Traced(g)) g.out.printf(";IntSym Data Num : %lu\n", static_cast<unsigned long>(count));
  Peak** arr = g.arenas.table<Peak>(kArenaScratch5, static_cast<std::size_t>(count + 1));
  int k = 0;
  for (Peak* p = st.peaks; p; p = p->next) arr[k++] = p;
  for (int i = 0; i < count; ++i) {
    int least = i;
    for (int j = i + 1; j < count; ++j)
      if (arr[j]->excess < arr[least]->excess) least = j;
    std::swap(arr[i], arr[least]);
  }
  for (int i = 0; i < count; ++i) Spilling(g, st, arr[i], i, arr, count);
}

void DoReg2(Gen& g, AllocState& st) { Spilling(g, st, nullptr, 0, nullptr, 0); }

void SortGraphNodes(AllocState& st) {
  for (int i = 0; i < st.candidates; ++i) {
    int best = i;
    for (int j = i + 1; j < st.candidates; ++j)
      if (SortGroup(st.table[j]) < SortGroup(st.table[best])) best = j;
    std::swap(st.table[i], st.table[best]);
  }
}

void PrepareColouring(AllocState& st) {
  std::uint8_t* cand = st.scratch;
  std::memset(cand, 0, static_cast<std::size_t>(st.setBytes));
  for (int i = 0; i < st.candidates; ++i) SetAdd(cand, st.table[i]->varNo);
  for (int i = 0; i < st.candidates; ++i) {
    GraphNode* n = st.table[i];
    SetDel(n->conflict, n->varNo);
    for (int b = 0; b < st.setBytes; ++b) n->neighbours[b] = static_cast<std::uint8_t>(n->conflict[b] & cand[b]);
  }
  SortGraphNodes(st);
  for (int i = 0; i < st.candidates; ++i) {
    GraphNode* n = st.table[i];
    int degree = 0;
    for (int j = 0; j < st.candidates; ++j)
      if (SetHas(n->conflict, st.table[j]->varNo)) degree += st.table[j]->size;
    n->degree = static_cast<std::int16_t>(degree);
    if (n->inMap) {
      n->inMap |= n->regMap;
      if (n->inMap == 0xFFFFFFFFu) n->inMap = 0;
    }
    n->capacity = static_cast<std::uint16_t>(CountFreeBytes(n->regMap, n->size));
  }
}

bool Coloring2(Gen& g, AllocState& st) {
  int n = st.candidates;
  GraphNode** stack = g.arenas.table<GraphNode>(kArenaScratch5, static_cast<std::size_t>(n + 1));
  for (int pushed = 0; pushed < n; ++pushed) {
    GraphNode* chosen = nullptr;
    for (int i = 0; i < n && !chosen; ++i) {
      GraphNode* c = st.table[i];
      if (c->degree != -2 && (c->sym->allocMarks & kAwCallLive)) chosen = c;
    }
    for (int i = 0; i < n && !chosen; ++i) {
      GraphNode* c = st.table[i];
      if (c->degree != -2 && c->degree >= 0 && c->degree < c->capacity) chosen = c;
    }
    if (!chosen) {
      for (int i = 0; i < n; ++i) {
        GraphNode* c = st.table[i];
        if (c->degree != -2 && (!chosen || c->degree < chosen->degree)) chosen = c;
      }
      if (g.opt.traceMode) g.out.write("; peakChoice : warning\n");
      if (!chosen) g.msg.put(759, "peakChoice");
    }
    stack[pushed] = chosen;
    chosen->degree = -2;
    for (int i = 0; i < n; ++i) {
      GraphNode* c = st.table[i];
      if (c->degree != -2 && SetHas(c->neighbours, chosen->varNo))
        c->degree = static_cast<std::int16_t>(c->degree - chosen->size);
    }
  }
  for (int k = n - 1; k >= 0; --k)
    if (!ColourOne(g, st, stack[k])) return false;
  for (int i = 0; i < n; ++i)
    if (st.table[i]->degree < 0) g.msg.put(759, "coloring : not assigned register");
  for (int i = 0; i < n; ++i) SetSymReg(st.table[i], st.table[i]->degree);
  return true;
}

void SetSymReg(GraphNode* n, int r) {
  Sym* s = n->sym;
  std::uint16_t w = s->allocMarks;
  std::uint16_t nw = static_cast<std::uint16_t>((w & 0x50) | kAwRegister);
  if ((w & kAwMustAccum) && (w & kAwAccum)) nw |= kAwMustAccum | kAwAccum;
  if ((w & kAwMustBasic) && (w & kAwBasic)) nw |= kAwMustBasic | kAwBasic;
  s->allocMarks = nw;
  s->allocReg = static_cast<std::uint8_t>(r);
  n->degree = static_cast<std::int16_t>(r);
}

}  // namespace qrgen
