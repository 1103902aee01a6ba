// The use counts of the locals and the defining code of every temporary
// used exactly once, recounted over the blocks.
#include <unordered_set>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "regalloc.h"

namespace qrgen {

namespace {

bool IsLocalVarLeaf(const Leaf& l) { return IsVarLeaf(l) && (l.kind & (kLocal | kTempClass)) && IsLocalSym(l.sym); }

}  // namespace

// The code of the block before c (at most count codes back) that defines
// temporary t, unless an operand of it is redefined on the way.
Code* SchTempDefCode(Gen& g, Code* c, Sym* t, int count) {
  std::unordered_set<const Sym*> redefined;
  Code* p = c->prev;
  for (int k = 0; k < count && p; ++k, p = p->prev) {
    if (!(p->op & kWritesRe) || !IsPlainVarLeaf(p->re)) continue;
    if (p->re.sym == t) {
      if ((HasA1(p) && IsVarLeaf(p->a1) && redefined.count(p->a1.sym)) ||
          (HasA2(p) && IsVarLeaf(p->a2) && redefined.count(p->a2.sym)))
        return nullptr;
      return p;
    }
    redefined.insert(p->re.sym);
  }
  int op = OpNum(c->op);
  if (op != kCcalp && op != kAcalp) g.msg.put(758, "schTempDefCode");
  return nullptr;
}

void SetTempDefCode(Gen& g) {
  for (Sym* s : g.autoArr)
    if (s) s->uses = 0, s->list = nullptr;
  for (Sym* s : g.params)
    if (s) s->uses = 0, s->list = nullptr;
  for (Sym* s : g.tempArr)
    if (s) s->uses = 0, s->list = nullptr, s->def = nullptr;
  // Temporaries made since the tables were last built are found in the
  // codes themselves.
  std::vector<Sym*> seen;
  for (Code* c = g.codeHead; c; c = c->next)
    for (const Leaf* l : {&c->re, &c->a1, &c->a2})
      if (IsLocalVarLeaf(*l) && l->sym->kind == SymKind::kTemp) {
        l->sym->uses = 0;
        l->sym->def = nullptr;
        seen.push_back(l->sym);
      }
  FlowState& f = Flow(g);
  Code* prevCall = nullptr;
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    if (b->flag & kBlkLabel) prevCall = nullptr;
    std::unordered_set<const Sym*> defined, stepped;
    Code* c = b->codeStart;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->next) {
      auto count = [&](const Leaf& l, bool firstOperand) {
        if (IsMemFormLeaf(l)) {
          // The form's pointer variables count; a post-increment or
          // pre-decrement sets its base.
          Sym* vars[2] = {nullptr, nullptr};
          int n = MemFormVars(l, vars, true);
          for (int i = 0; i < n; ++i)
            if (vars[i] && IsLocalSym(vars[i])) ++vars[i]->uses;
          if ((l.kind == kLeafPostInc || l.kind == kLeafPreDec) && n > 0 && vars[0]) {
            defined.insert(vars[0]);
            stepped.insert(vars[0]);
          }
          return;
        }
        if (!IsLocalVarLeaf(l)) return;
        Sym* s = l.sym;
        ++s->uses;
        if (s->kind != SymKind::kTemp || s->uses != 2) return;
        // A value stepped by a form has no code of its own that defines it.
        if (stepped.count(s)) return;
        if (defined.count(s))
          s->def = SchTempDefCode(g, c, s, k);
        else if (prevCall && prevCall->re.sym == s && IsPlainVarLeaf(prevCall->re))
          s->def = prevCall;
        else if (firstOperand && k == 0 && (OpNum(c->op) == kCcalp || OpNum(c->op) == kAcalp))
          s->def = SchTempDefCode(g, c, s, 1);
      };
      if (HasA1(c)) count(c->a1, true);
      if (HasA2(c)) count(c->a2, false);
      if (HasRe(c)) {
        count(c->re, false);
        if ((c->op & kWritesRe) && IsPlainVarLeaf(c->re)) {
          defined.insert(c->re.sym);
          stepped.erase(c->re.sym);
        }
      }
    }
    prevCall = nullptr;
    Code* last = b->codeLast;
    if (last && b->codeCount) {
      int op = OpNum(last->op);
      if ((op == kCcall || op == kAcall) && IsPlainVarLeaf(last->re) && last->re.sym->kind == SymKind::kTemp &&
          last->re.sym->uses == 1)
        prevCall = last;
    }
  }
  for (Sym* s : g.tempArr)
    if (s && s->uses != 2) s->def = nullptr;
  for (Sym* s : seen)
    if (s->uses != 2) s->def = nullptr;
}

}  // namespace qrgen
