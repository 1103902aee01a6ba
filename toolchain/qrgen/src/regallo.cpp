// The register allocation driver: allocation attempts until colouring
// succeeds, the answer's register, the used-register map and the saved
// registers.
#include "alloc.h"
#include "flow.h"
#include "select.h"

namespace qrgen {

namespace {

void MakeAnsReg(Gen& g, AllocState& st) {
  st.answer = nullptr;
  Sym* a = g.retSym;
  if (!a || (a->word & ~0x30 & 0xFFFF) == 0) return;
  int r = 0;
  int c = SizeClass(a);
  if ((a->word & 0x08) || c == 3)
    r = g.opt.cpuMode == 4 ? kRegXHL : kRegXIX;
  else if (c == 1)
    r = 13;  // L
  else if (c == 2)
    r = 38;  // HL
  else
    g.msg.put(754, "makeAnsReg-size");
  a->allocMarks = kAwRegister;
  a->allocReg = static_cast<std::uint8_t>(r);
  st.answer = a;
}

void SetCapacities(Gen& g, AllocState& st) {
  bool min = g.opt.minimumMode();
  st.capacity[0] = 8;
  if (g.frameRegFree) {
    st.capacity[1] = 14;
    st.capacity[2] = min ? 12 : 0;
    st.capacity[3] = min ? 20 : 28;
    st.capacity[4] = 4;
  } else {
    st.capacity[1] = 12;
    st.capacity[2] = min ? 8 : 0;
    st.capacity[3] = min ? 16 : 24;
    st.capacity[4] = 0;
  }
}

std::uint32_t LeafRegs(const Leaf& l) {
  if (l.kind == kLeafReg) return RegMapOf(l.reg);
  if ((l.kind & kVariable) && l.sym && (l.sym->allocMarks & 0x07) == kAwRegister && !(l.kind & kMemForm))
    return RegMapOf(l.sym->allocReg);
  return 0;
}

}  // namespace

std::uint32_t UsedRegMap(Gen& g, int mode) {
  std::uint32_t map = 0;
  for (Code* c = g.codeTail; c; c = c->prev) {
    int op = OpNum(c->op);
    if (mode == 1) {
      if (c->op & kCall) return 0x0FFFFFFFu;
      if (op == kSwitch || op == kSwconst || op == kConst) map |= 0xF0000;
    }
    if (c->op & kHasA1) map |= LeafRegs(c->a1);
    if (c->op & kHasA2) map |= LeafRegs(c->a2);
    if (c->op & (kReadsRe | kWritesRe)) map |= LeafRegs(c->re);
  }
  if (mode == 2) g.usedRegMap = (g.usedRegMap & ~kMapXiz) | (map & kMapXiz);
  return map;
}

void SetSavedRegs(Gen& g) {
  if ((g.usedRegMap & 0x03000000u) && (g.usedRegMap & 0x0C000000u)) g.usedRegMap |= kMapXiz;
  g.regMask = (g.regMask & ~kMapXiz) | (g.usedRegMap & kMapXiz);
  if (g.opt.debugFlags & 0x02)
    g.out.printf("\tsymbol_a \"%s\",6,%lu,0\n", g.funcName.c_str(), static_cast<unsigned long>(g.regMask));
}

void RegVarInfo(Gen& g) {
  auto declare = [&](const Sym* s, unsigned scope) {
    g.out.printf("\tsymbol_a %s,2,%d,%u\n", s->name, static_cast<int>(s->allocReg), scope);
    g.out.printf("\tsymbol_a %s,7,%u,%u\n", s->name, static_cast<unsigned>(s->number + 1), scope);
  };
  for (Sym* s : g.autoArr)
    if (s && s->name && s->uses && (s->allocMarks & 0x07) == kAwRegister) declare(s, s->scopeLevel);
  for (Sym* p : g.params)
    if (p && p->name && p->uses && (p->allocMarks & 0x07) == kAwRegister) declare(p, 0);
}

void RegAllo(Gen& g, AllocState& st, bool first) {
  g.sharedSize = 0;
  st.first = first;
  if (first) {
    SetCapacities(g, st);
    MakeAnsReg(g, st);
    st.warned635 = false;
  }
  bool trace = g.opt.traceMode != 0;
  if (trace) g.out.write("; ************** begin of regAllo **************\n");
  MakeBlock(g, 1);
  bool firstAttempt = true;
  for (;;) {
    FlowAnalysis(g, first && firstAttempt ? 0x4A : 0x2A);
    firstAttempt = false;
    g.usedRegMap = 0;
    st.setBytes = LocalSetBytes(g);
    st.spilled = NewAllocSet(g, st.setBytes);
    st.spill = NewAllocSet(g, st.setBytes);
    st.scratch = NewAllocSet(g, st.setBytes);
    for (auto& c : st.cls) c = NewAllocSet(g, st.setBytes);
    st.peaks = nullptr;
    st.peakCount = 0;
    int size = static_cast<int>(g.autoArr.size() + g.params.size() + g.tempArr.size());
    if (size == 0) break;
    if (trace) g.out.printf("; all local variable number : %d\n", size);
    MakeGraphTable(g, st);
    if (trace) g.out.printf(";   variable to be assigned to register : %d\n", st.candidates);
    if (st.candidates || st.memCount) {
      MakeGraph(g, st);
      if (st.peaks) {
        if (trace) g.out.write("; Spilling : doSpilling\n");
        DoSpilling(g, st);
      }
    }
    for (int i = 0; i < st.candidates; ++i) st.table[i]->sym->savedRegMap = st.table[i]->regMap;
    if (st.candidates) {
      PrepareColouring(st);
      if (!Coloring2(g, st)) {
        if (trace) g.out.write("; Spilling : doReg2\n");
        DoReg2(g, st);
        g.arenas.reset(kArenaScratch5);
        continue;
      }
    }
    for (int i = 0; i < st.candidates; ++i) st.table[i]->sym->node = st.table[i];
    if (st.memCount) DoMem2(g, st);
    break;
  }
  g.usedRegMap = UsedRegMap(g, 2);
  if (trace) g.out.write("; ******************** end of regAllo ************\n");
}

void ClearSymMarks(Gen& g) {
  for (Sym* s : g.autoArr)
    if (s) s->marks = 0;
  for (Sym* s : g.params)
    if (s) s->marks = 0;
  for (Sym* s : g.tempArr)
    if (s) s->marks = 0;
}

}  // namespace qrgen
