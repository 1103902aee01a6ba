// The used-before-set check: variables live into the function's first
// block get a placeholder definition at the entry (PIN loads a stack
// parameter held in a register there), and the warnings that go with it.
#include "alloc.h"
#include "flow.h"
#include "optpasses.h"

namespace qrgen {

namespace {

void Placeholder(Gen& g, Block* b0, int op, std::uint16_t kind, Sym* s) {
  Code* c = NewFlowCode(g, op);
  c->re.kind = kind;
  c->re.sym = s;
  InsCodeAfter(g, c, b0->codeStart);
}

}  // namespace

void CheckUsedBeforeSet(Gen& g) {
  FlowState& f = Flow(g);
  if (!f.blockCount || !f.blocks[0]->codeStart) return;
  Block* b0 = f.blocks[0];
  f.placeholderStage = 1;
  bool waiting = false;
  auto inReg = [](const Sym* s) { return !((s->allocClass | s->allocMarks) & kAwMemory); };
  BitSet live = b0->liveIn;
  auto take = [&](Sym* s) {
    if (!s || !s->uses || !SetHas(live, s->number)) return false;
    s->allocMarks |= kAwUsedBeforeSet;
    SetTestClear(live, s->number);
    return true;
  };
  for (Sym* s : g.autoArr) {
    if (!take(s)) continue;
    if (g.msg.warningLevel == 3 && (s->scopeLevel == 1 || (g.opt.debugFlags & 0x01))) {
      g.msg.line = ScopeStartLine(g, s->scopeLevel);
      g.msg.put(556, Unquoted(s->name).c_str(), g.funcName.c_str());
    }
    Placeholder(g, b0, 2, kLeafAuto, s);
    waiting = waiting || inReg(s);
  }
  for (Sym* p : g.params) {
    if (!p || !p->uses) continue;
    if (take(p)) {
      Placeholder(g, b0, (p->passing & 0x02) ? 3 : 2, kLeafParam, p);
      waiting = waiting || ((p->passing & 0x02) && inReg(p));
    } else if (g.msg.warningLevel == 3 && p->name) {
      g.msg.line = ScopeStartLine(g, 1);
      g.msg.put(554, Unquoted(p->name).c_str(), g.funcName.c_str());
    }
  }
  for (Sym* t : g.tempArr) {
    if (!t || !t->uses || (t->allocMarks & kAwMemory) || !SetHas(live, t->number)) continue;
    g.out.printf(";!!! T%u NoDefine\n", static_cast<unsigned>(t->number - g.tempBase));
    ImDebug(g, false);
    g.msg.put(759, "Temp NoDefine");
  }
  for (Sym* s : g.staticArr)
    if (take(s)) Placeholder(g, b0, 2, kLeafStatic, s);
  for (Sym* s : g.outsideArr) {
    int code = TypeCode(s ? s->word : 0);
    if (s && code != 8 && code != 10 && code != 11 && take(s)) Placeholder(g, b0, 2, kLeafOutside, s);
  }
  if (!waiting) f.placeholderStage = 2;
}

}  // namespace qrgen
