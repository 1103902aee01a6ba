// chgReg: after colouring, a move between two register variables (a copy,
// a conversion, a low half, a forced low half) gets both sides into one
// register or the matching part of it where no conflict forbids it, so that
// instruction selection can drop or shorten the move; the first operand of
// a run-time arithmetic call moves into the register the call wants it in.
#include <cstdio>
#include <vector>

#include "alloc.h"
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "regalloc.h"
#include "regchange.h"
#include "select.h"

namespace qrgen {

RegCandidates::RegCandidates(Gen& g) {
  auto take = [&](Sym* s) {
    if (!s || (s->allocMarks & 0x07) != kAwRegister) return;
    GraphNode* n = NodeOf(s);
    if (n && n->sym == s && n->degree == s->allocReg) list_.push_back(s);
  };
  for (Sym* s : g.autoArr) take(s);
  for (Sym* s : g.params) take(s);
  for (Sym* s : g.tempArr) take(s);
}

bool RegCandidates::has(const Sym* s) const {
  for (const Sym* c : list_)
    if (c == s) return true;
  return false;
}

void RegCandidates::remakeConfMaps() {
  for (Sym* s : list_) s->confMap = s->savedRegMap;
  for (Sym* h : list_) {
    std::uint32_t map = RegMapOf(h->allocReg);
    for (Sym* s : list_)
      if (s != h && SetHas(NodeOf(s)->conflict, NodeOf(h)->varNo)) s->confMap |= map;
  }
  for (Sym* s : list_) NodeOf(s)->regMap = s->confMap;
}

void RegCandidates::chgSymReg(Sym* var, int reg) {
  var->allocReg = static_cast<std::uint8_t>(reg);
  NodeOf(var)->degree = static_cast<std::int16_t>(reg);
  std::uint32_t map = RegMapOf(reg);
  for (Sym* s : list_)
    if (s != var && SetHas(NodeOf(s)->conflict, NodeOf(var)->varNo)) NodeOf(s)->regMap |= map;
}

void RegCandidates::updateGraph(Gen& g, const Code* from, const Code* to, Sym* var) {
  if (!has(var)) return;
  GraphNode* v = NodeOf(var);
  auto join = [&](Sym* s) {
    if (!s || s == var || !has(s)) return;
    GraphNode* n = NodeOf(s);
    SetAdd(v->conflict, n->varNo);
    SetAdd(n->conflict, v->varNo);
  };
  for (const Code* c = from ? from->next : nullptr; c && c != to; c = c->next) {
    if (c->unlinked) continue;
    for (const Leaf* l : {&c->re, &c->a1, &c->a2}) {
      if (IsVarLeaf(*l)) {
        join(l->sym);
      } else if (IsMemFormLeaf(*l)) {
        Sym* vars[2] = {nullptr, nullptr};
        int n = MemFormVars(*l, vars, false);
        for (int i = 0; i < n; ++i) join(vars[i]);
      }
    }
  }
  if (g.opt.traceMode) {
    g.out.write("; upDateGrapn : ");
    g.out.write(VarName(g, v) + "\n");
    if (from && from->next) g.out.write(CodeText(g, false, from->next) + "\n");
    if (to) g.out.write(CodeText(g, false, to) + "\n");
  }
}

void TraceRegChange(Gen& g, int op, bool sameSize, const char* operand, int from, int to, const Code* c) {
  if (!g.opt.traceMode) return;
  const char* label = nullptr;
  switch (op) {
    case kAssign:
      label = sameSize ? "ASS    " : "CONV   ";
      break;
    case kConv:
      label = sameSize ? "ASS    " : "CONV   ";
      break;
    case 7:
      label = "LOW    ";
      break;
    case 8:
      label = "FORCE  ";
      break;
    case kAricall:
      label = "ARICALL";
      break;
    default:
      MakeError(g, "DEB_chgReg(no support)");
  }
  char buf[96];
  std::snprintf(buf, sizeof buf, ";IM_%s\t: %s(%3s -> %3s)\t", label, operand, AllocRegName(from), AllocRegName(to));
  g.out.write(buf + CodeText(g, false, c) + "\n");
}

namespace {

constexpr int kChgPasses = 4;
constexpr int kChgLow = 7, kChgForce = 8;
constexpr std::uint16_t kChgNoMove = 0x2000 | 0x8000;  // accumulator wishes
constexpr std::uint16_t kChgBadLeaf = kIndirect | kMemForm | kStaticStorage;

bool FreeIn(int reg, std::uint32_t forbidden) { return (RegMapOf(reg) & forbidden) == 0; }
bool IndexGroup(int reg) { return (RegMapOf(reg) & kMapIndex) != 0; }
bool LowPart(int reg) { return IsLowReg(false, reg); }

// One side of a move: its variable and what may become of its register.
struct Side {
  Sym* var = nullptr;
  int reg = 0;
  std::uint32_t forbidden = 0;
  bool callLive = false;
  bool extend = false;
  int size() const { return AllocRegSize(reg); }
};

class RegChanger {
 public:
  explicit RegChanger(Gen& g) : g_(g), cands_(g) {}

  void run() {
    if (g_.opt.traceMode) g_.out.write(";***** chgReg *****\n");
    if (cands_.empty()) return;
    cands_.remakeConfMaps();
    FlowState& f = Flow(g_);
    for (int pass = 1;; ++pass) {
      if (g_.opt.traceMode) g_.out.printf("; chgReg() -- %d-PASS \n", pass);
      changed_ = false;
      for (int i = 0; i < f.blockCount; ++i) {
        Block* b = f.blocks[i];
        Code* c = b->codeLast;
        for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) visit(c);
      }
      if (!changed_ || pass >= kChgPasses) break;
      cands_.remakeConfMaps();
    }
  }

 private:
  // The low part and the container of a register as the size rules take
  // them; -1 where the CPU mode has no such part.
  int low(int reg) const {
    if (reg < 32) return -1;
    if (g_.opt.minimumMode() && reg >= kRegXWA && reg <= kRegXHL) return -1;
    return LowRegOf(reg);
  }
  static int widen(int reg) { return reg < 48 ? ContainingReg(reg) : -1; }
  int lowTimes(int reg, int n) const {
    for (int i = 0; i < n && reg >= 0; ++i) reg = low(reg);
    return reg;
  }
  static int widenTimes(int reg, int n) {
    for (int i = 0; i < n && reg >= 0; ++i) reg = widen(reg);
    return reg;
  }

  void change(Side& s, int reg, const char* operand, int op, bool sameSize, const Code* c, bool counts = true) {
    TraceRegChange(g_, op, sameSize, operand, s.reg, reg, c);
    cands_.chgSymReg(s.var, reg);
    if (counts) changed_ = true;
  }

  void visit(Code* c) {
    int op = OpNum(c->op);
    if ((op != kAssign && op != kConv && op != kChgLow && op != kChgForce && op != kAricall) || c->unlinked) return;
    const Leaf& a1 = c->a1;
    if (!HasA1(c) || (a1.kind & kChgBadLeaf) || !IsVarLeaf(a1) || !cands_.has(a1.sym)) return;
    const Leaf& re = c->re;
    if (!(c->op & (kWritesRe | kReadsRe)) || !IsVarLeaf(re) || (re.kind & kChgBadLeaf)) return;
    Sym* x = re.sym;
    bool answer = x == g_.retSym || re.kind == kLeafReturn;
    if (!answer && (!cands_.has(x) || (x->allocMarks & kChgNoMove))) return;
    if (answer && (x->allocMarks & 0x07) != kAwRegister) return;
    Side r{x, x->allocReg, answer ? ~0u : NodeOf(x)->regMap, (x->allocMarks & kAwCallLive) != 0,
           IsExtendReg(x->allocReg)};
    Sym* y = a1.sym;
    Side s{y, y->allocReg, NodeOf(y)->regMap, (y->allocMarks & kAwCallLive) != 0, IsExtendReg(y->allocReg)};
    bool mayChangeRe = !r.callLive && !answer;
    switch (op) {
      case kAssign:
      case kConv:
        if (r.size() == s.size())
          sameSize(c, op, r, s, mayChangeRe);
        else
          resize(c, op, r, s, mayChangeRe);
        break;
      case kChgLow:
        lowHalf(c, r, s, mayChangeRe);
        break;
      case kChgForce:
        force(c, r, s, mayChangeRe);
        break;
      default:
        aricall(c, s);
        break;
    }
  }

  void sameSize(Code* c, int op, Side& r, Side& s, bool mayChangeRe) {
    if (IndexGroup(r.reg) != IndexGroup(s.reg) || r.reg == s.reg) return;
    if (mayChangeRe && FreeIn(s.reg, r.forbidden) && !(s.extend && !r.extend))
      change(r, s.reg, "Re", op, true, c);
    else if (!s.callLive && FreeIn(r.reg, s.forbidden) && (!r.extend || s.extend))
      change(s, r.reg, "A1", op, true, c);
  }

  // The source takes register t when it fits its size and map and is no
  // extend register unless the source's is one.
  void toSource(Code* c, int op, Side& s, int t) {
    if (t >= 0 && AllocRegSize(t) == s.size() && t != s.reg && FreeIn(t, s.forbidden) && (s.extend || !IsExtendReg(t)))
      change(s, t, "A1", op, false, c);
  }

  // The result takes register t when it is free for it: 1 changed, 0 not
  // free (the source may change instead), -1 already there.
  int toResult(Code* c, int op, Side& r, int t, bool extendOk) {
    if (t < 0 || AllocRegSize(t) != r.size() || !FreeIn(t, r.forbidden)) return 0;
    if (t == r.reg) return -1;
    if (!extendOk && IsExtendReg(t) && !r.extend) return 0;
    change(r, t, "Re", op, false, c);
    return 1;
  }

  // A copy or conversion between registers of different sizes.
  void resize(Code* c, int op, Side& r, Side& s, bool mayChangeRe) {
    if (IndexGroup(r.reg) || IndexGroup(s.reg)) return;
    bool widening = s.size() < r.size();
    int steps = (r.size() == 4 && s.size() == 1) || (r.size() == 1 && s.size() == 4) ? 2 : 1;
    if (mayChangeRe) {
      int t = widening ? widenTimes(s.reg, steps) : lowTimes(s.reg, steps);
      if (t != r.reg && toResult(c, op, r, t, widening) > 0) return;
    }
    if (s.callLive) return;
    if (widening)
      toSource(c, op, s, lowTimes(r.reg, steps));
    else if (steps == 1 && LowPart(r.reg))
      toSource(c, op, s, widen(r.reg));
  }

  // re = the low half of a1.
  void lowHalf(Code* c, Side& r, Side& s, bool mayChangeRe) {
    if (mayChangeRe && toResult(c, kChgLow, r, low(s.reg), false) != 0) return;
    if (!s.callLive && LowPart(r.reg)) toSource(c, kChgLow, s, widen(r.reg));
  }

  // The low half of re = a1, the rest of re kept.
  void force(Code* c, Side& r, Side& s, bool mayChangeRe) {
    if (mayChangeRe && LowPart(s.reg) && toResult(c, kChgForce, r, widen(s.reg), false) != 0) return;
    if (!s.callLive) toSource(c, kChgForce, s, low(r.reg));
  }

  // The first operand of a run-time routine travels in XWA.
  void aricall(Code* c, Side& s) {
    if (g_.opt.minimumMode() || s.reg == kRegXWA || s.callLive || s.size() != 4 || !FreeIn(kRegXWA, s.forbidden))
      return;
    change(s, kRegXWA, "A1", kAricall, false, c, false);
  }

  Gen& g_;
  RegCandidates cands_;
  bool changed_ = false;
};

}  // namespace

void ChgReg(Gen& g) {
  if (!HaveBlocks(g)) return;
  RegChanger changer(g);
  changer.run();
  g.usedRegMap = UsedRegMap(g, 2);
}

}  // namespace qrgen
