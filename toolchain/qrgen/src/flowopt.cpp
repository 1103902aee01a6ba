// flowOptimize: the passes of the flow optimiser in their fixed order by
// optimisation level and block count, the register allocation stage, and
// the clean-up after it.
#include <algorithm>
#include <vector>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "regalloc.h"

namespace qrgen {

namespace {

// Runs the optimiser over one function held in a Gen: blocks are built first, and each stage that
// rewrites code ends by rebuilding them for the next. The block count of the first build steers
// every later test on function size. Once the passes are done, labels used by case tables are
// marked, registers are allocated, and AfterRegAllo tidies up temporaries and spill loads.
constexpr int kLargeFunction = 500, kHugeFunction = 1000, kManyTemps = 2000;
constexpr std::int32_t kTableLabelMark = 0xF000;

// Resetting the arena also drops the per-block sets FlowAnalysis put there, so no set may be
// carried across this call.
void Rebuild(Gen& g) {
  g.arenas.reset(kArenaScratch6);
  MakeBlock(g, false);
}

// Labels a case table names are used by the table, not by a jump: their
// label codes carry the mark instruction selection keeps them by.
void MarkTableLabels(Gen& g) {
  // A label may be listed twice; that is harmless because the list is only searched.
  std::vector<std::uint16_t> named;
  for (Code* c = g.codeHead; c; c = c->next) {
    int n = OpNum(c->op);
    if (n != kSwitch && n != kSwconst && n != kConst) continue;
    for (SwitchRange* r = c->ranges; r; r = r->next)
      for (int i = 0; i < r->count; ++i) named.push_back(r->cases[i].label);
    named.push_back(c->defaultLabel);
  }
  if (named.empty()) return;
  for (Code* c = g.codeHead; c; c = c->next)
    if (OpNum(c->op) == kLab && std::find(named.begin(), named.end(), c->label) != named.end())
      c->re.value |= kTableLabelMark;
}

}  // namespace

void AfterRegAllo(Gen& g, int blocks) {
  FlowState& f = Flow(g);
  if (blocks >= kLargeFunction || g.tempCount >= kManyTemps) return;
  if (g.opt.traceMode) g.out.printf("; make temp count = %u\n", static_cast<unsigned>(f.utempsMade));
  if (g.opt.optLevel == 0) return;
  for (Sym* s : g.tempArr) s->uses = 0;
  CountVarUse(g, true);
  // Only a temporary counted exactly twice, such as one write and one read, keeps its def link.
  for (Sym* s : g.tempArr)
    if (s->uses != 2) s->def = nullptr;
  PackDefLD(g);
  ChgReg(g);
  if (f.utempsMade) {
    MergeSpillIn(g);
    MergeConstLoad(g);
  }
}

void FlowOptimize(Gen& g) {
  FlowState& f = Flow(g);
  f.blocks = nullptr;
  f.usedBeforeSetDone = false;
  f.placeholderStage = 0;
  f.availRewrites = 0;
  f.copyCount = 0;
  g.arenas.optimising = true;
  MakeBlock(g, false);
  const int n = f.blockCount;
  const int level = g.opt.optLevel;
  // With 600 blocks this message is put, the local passes still run since 600 < 1000, and the
  // loop, global and post-allocation passes are skipped.
  if (n >= kLargeFunction) g.msg.put(634, g.funcName.c_str());
  if ((level & 0x01) && n < kHugeFunction) {
    if (!(level & 0x02)) MemOptLocal(g);
    CopyOpt(g, 1, 0);
    if ((level & 0x02) && n > 1 && n < kLargeFunction)
      AvailOptGlobal(g);
    else
      AvailOptLocal(g);
    if (level & 0x02) MemOptLocal(g);
    LifeOpt(g, false);
    SetVarNumber(g, 0);
    LabelPass(g, 0);
    Rebuild(g);
  }
  if ((level & 0x04) && n > 1 && n < kLargeFunction) {
    if (MakeLoop(g)) {
      PeepOpt(g, 0);
      Rebuild(g);
      LabelPass(g, 1);
      g.arenas.reset(kArenaScratch6);
    }
    Rebuild(g);
  }
  if ((level & 0x02) && n < kLargeFunction) {
    if (n > 1) {
      CopyOpt(g, 2, 1);
      if (MemOptGlobal(g)) CopyOpt(g, 2, 1);
      AvailOptGlobal(g);
    } else {
      CopyOpt(g, 1, 1);
      if (MemOptLocal(g)) {
        CopyOpt(g, 1, 1);
        AvailOptLocal(g);
      }
    }
    LifeOpt(g, true);
    SetVarNumber(g, 0);
    HeadMerge(g);
    LabelPass(g, 2);
    Rebuild(g);
  }
  PeepOpt(g, 1);
  Rebuild(g);
  MarkTableLabels(g);
  // Trace mode 2 stops before register allocation, so this exit has to clear the optimising flag
  // itself.
  if (g.opt.traceMode == 2) {
    g.arenas.optimising = false;
    return;
  }
  // Zeroed just before allocation, because AfterRegAllo reads it to decide whether the two merge
  // passes run.
  f.utempsMade = 0;
  allocateRegisters(g);
  AfterRegAllo(g, n);
  finishAllocation(g);
  g.arenas.reset(kArenaScratch5);
  g.arenas.optimising = false;
}

}  // namespace qrgen
