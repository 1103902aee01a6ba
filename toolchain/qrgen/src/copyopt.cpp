// Copy propagation inside a block: a use whose only reaching definition
// is a copy takes the copied constant or variable.
#include <utility>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"
#include "regalloc.h"

namespace qrgen {

namespace {

constexpr int kOpDivAssign = 19, kOpModAssign = 20, kOpDivide = 29, kOpModulo = 30, kOpBfins = 12;

bool InMemory(const Sym* s) { return (s->allocClass | s->allocMarks) & kAwMemory; }
// A local or temporary that only direct assignments change.
bool PrivateVar(const Sym* s) { return IsLocalSym(s) && !InMemory(s); }

void CopyTrace(Gen& g, const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

class CopyPropagator {
 public:
  explicit CopyPropagator(Gen& g) : g_(g) {}

  void run() {
    FlowState& f = Flow(g_);
    for (int i = 0; i < f.blockCount; ++i) {
      Block* b = f.blocks[i];
      if (!b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
      Code* c = b->codeStart;
      for (int k = 0; k < b->codeCount && c; ++k, c = c->next) {
        int n = OpNum(c->op);
        if (n >= kJmp) continue;
        if (n == kSwitch) {
          if (decideSwitch(c)) break;
          continue;
        }
        bool changed = false;
        if (HasA1(c) && IsVarLeaf(c->a1) && n != kOpBfins && n != kAddr && n != kCcall && n != kAcall)
          changed |= (c->a1.def ? copyLeaf(c, 1) : globalConst(c, 1)) || globalCopy(c, 1);
        if (HasA2(c) && IsVarLeaf(c->a2))
          changed |= (c->a2.def ? copyLeaf(c, 2) : globalConst(c, 2)) || globalCopy(c, 2);
        if (!changed) continue;
        CopyTrace(g_, ";Copy-Nor1 ", c);
        simplify(c);
        if (decide(c)) break;
      }
    }
  }

 private:
  // Nothing between d and use changes what d copied, or what d set.
  static bool Undisturbed(const Code* d, const Code* use, const Sym* result, const Sym* source) {
    return UndisturbedFrom(d->next, use, result, source);
  }
  static bool UndisturbedFrom(const Code* first, const Code* use, const Sym* result, const Sym* source) {
    bool shared = !PrivateVar(result) || (source && !PrivateVar(source));
    for (const Code* c = first; c && c != use; c = c->next) {
      if (OpNum(c->op) >= kJmp) continue;
      for (const Leaf* l : {&c->re, &c->a1, &c->a2})
        if (IsMemFormLeaf(*l)) return false;
      bool writes = (c->op & kWritesRe) != 0;
      if (writes && IsPlainVarLeaf(c->re) && (c->re.sym == source || c->re.sym == result)) return false;
      if (shared && ((c->op & kCall) || (writes && (c->re.kind & kIndirect)))) return false;
    }
    return true;
  }

  // The constant of the copy d takes the place of the use, narrowed to the
  // variable's type (in the copy too).
  bool constantInto(Code* c, int pos, const Code* d) {
    Leaf& use = pos == 1 ? c->a1 : c->a2;
    int n = OpNum(c->op);
    if (use.kind & (kIndirect | kAddressOf)) return false;
    // A known zero never becomes a divisor: the division may never run.
    if (d->a1.value == 0 && ((pos == 2 && (n == kOpDivide || n == kOpModulo)) ||
                             (pos == 1 && (n == kOpDivAssign || n == kOpModAssign)) || n == kAricall))
      return false;
    Leaf value = narrowedConstant(d, use.sym);
    CopyTrace(g_, ";Copy-Nor0 ", d);
    use = value;
    use.def = nullptr;
    return true;
  }

  // A constant widened to a long takes the long's type too: a comparison
  // reads its signedness from its operands.
  static Leaf narrowedConstant(const Code* d, const Sym* v) {
    int tc = TypeCode(v->word);
    Leaf value = d->a1;
    if (tc == 1 || tc == 2 || tc == 3 || tc == 5 || tc == 6 || tc == 7) {
      std::uint16_t kind = IntConstKind(tc);
      value.value = static_cast<std::int32_t>(Narrow(d->a1.value, tc));
      if (kind) value.kind = kind;
      Code* dw = const_cast<Code*>(d);
      dw->a1.value = value.value;
      dw->a1.kind = value.kind;
    }
    return value;
  }

  static bool ConstantCopy(const Code* d, const Sym* v) {
    int dn = OpNum(d->op);
    return (dn == kAssign || dn == kConv) && IsPlainVarLeaf(d->re) && d->re.sym == v && IsIntConstLeaf(d->a1);
  }

  // The copy of a constant that alone defines what a use of v in c's block
  // reads, from a block that every path to it passes: v is a private
  // local, not set in c's block before c.
  const Code* reachingConstant(const Code* c, const Leaf& use) {
    if (!IsPlainVarLeaf(use) || !PrivateVar(use.sym) || (use.sym->word & 0x2020)) return nullptr;
    // Temporaries (among them the utemps other passes routed values
    // through) take a constant only where it decides a branch or a switch.
    int n = OpNum(c->op);
    if (use.sym->kind == SymKind::kTemp && !(n >= kBle && n <= kBne) && n != kSwitch) return nullptr;
    Block* b = BlockOf(c);
    if (!b || !b->dIn || !b->dominator) return nullptr;
    const Code* last = nullptr;
    for (const Code* x = b->codeStart; x && x != c; x = x->next)
      if ((x->op & kWritesRe) && IsVarLeaf(x->re) && x->re.sym == use.sym) last = x;
    if (last) return ConstantCopy(last, use.sym) && Undisturbed(last, c, use.sym, nullptr) ? last : nullptr;
    const DefRec* only = nullptr;
    for (auto* d = static_cast<const DefRec*>(use.sym->list); d; d = d->next) {
      if (!SetHas(b->dIn, d->number)) continue;
      if (only) return nullptr;
      only = d;
    }
    if (!only || !only->block || !SetHas(b->dominator, only->block->number)) return nullptr;
    return ConstantCopy(only->code, use.sym) ? only->code : nullptr;
  }

  bool globalConst(Code* c, int pos) {
    const Code* d = reachingConstant(c, pos == 1 ? c->a1 : c->a2);
    return d && constantInto(c, pos, d);
  }

  // A SWITCH on a value known here becomes a jump to the case it selects,
  // or to the default label.
  bool decideSwitch(Code* c) {
    const Leaf& v = c->re;
    if (!IsPlainVarLeaf(v) || !PrivateVar(v.sym)) return false;
    const Code* d = reachingConstant(c, v);
    if (!d) return false;
    Sym* value = v.sym;
    int tc = TypeCode(value->word);
    std::int32_t k = narrowedConstant(d, value).value;
    std::uint16_t label = c->defaultLabel;
    for (const SwitchRange* r = c->ranges; r; r = r->next) {
      std::int64_t index = static_cast<std::int64_t>(k) - r->bound;
      if (tc & 4) index = static_cast<std::uint32_t>(k - r->bound);
      if (index >= 0 && index < r->count) {
        label = r->cases[index].label;
        break;
      }
    }
    c->op = OpWord(kJmp);
    c->re = Leaf();
    c->re.kind = kLeafLabel;
    c->re.value = label;
    c->label = label;
    c->ranges = nullptr;
    c->caseCount = 0;
    --value->uses;
    CopyTrace(g_, ";Copy-ConstJMP ", c);
    changed_ = true;
    return true;
  }

  // The copy x = y of plain autos or parameters that alone reaches a use of
  // x in c's block from a block dominating it, available on every path
  // there (neither x nor y set since), with neither set in the block
  // before c.
  const Code* reachingCopy(const Code* c, const Leaf& use) {
    auto plainLocal = [](const Sym* v) {
      return (v->kind == SymKind::kAuto || v->kind == SymKind::kParam) && !InMemory(v) && !(v->word & 0x2020);
    };
    if (!IsPlainVarLeaf(use) || !plainLocal(use.sym)) return nullptr;
    Block* b = BlockOf(c);
    if (!b || !b->dIn || !b->liveIn || !b->dominator) return nullptr;
    const DefRec* only = nullptr;
    for (auto* d = static_cast<const DefRec*>(use.sym->list); d; d = d->next) {
      if (!SetHas(b->dIn, d->number)) continue;
      if (only) return nullptr;
      only = d;
    }
    if (!only || !only->block || only->block == b || !SetHas(b->dominator, only->block->number) ||
        !SetHas(b->liveIn, only->number))
      return nullptr;
    const Code* d = only->code;
    if (OpNum(d->op) != kAssign || !IsPlainVarLeaf(d->re) || d->re.sym != use.sym || !IsPlainVarLeaf(d->a1) ||
        !plainLocal(d->a1.sym) || d->a1.sym == use.sym)
      return nullptr;
    if (!UndisturbedFrom(b->codeStart, c, use.sym, d->a1.sym)) return nullptr;
    return d;
  }

  bool globalCopy(Code* c, int pos) {
    Leaf& use = pos == 1 ? c->a1 : c->a2;
    if (use.kind & (kIndirect | kAddressOf)) return false;
    const Code* d = reachingCopy(c, use);
    if (!d) return false;
    Sym* src = d->a1.sym;
    if (src->uses + 1 < d->re.sym->uses) {
      CopyTrace(g_, ";Copy-Cancel ", d);
      return false;
    }
    // Each value brought in from another block lives into this one.
    Block* b = BlockOf(c);
    if (b->varNum >= OptRegLimit(g_)) return false;
    ++b->varNum;
    CopyTrace(g_, ";Copy-Nor0 ", d);
    use = d->a1;
    use.def = nullptr;
    return true;
  }

  bool copyLeaf(Code* c, int pos) {
    Leaf& use = pos == 1 ? c->a1 : c->a2;
    const Code* d = use.def;
    if (!d || d == c || BlockOf(d) != BlockOf(c)) return false;
    int dn = OpNum(d->op);
    if ((dn != kAssign && dn != kConv) || !IsPlainVarLeaf(d->re) || d->re.sym != use.sym) return false;
    if (IsIntConstLeaf(d->a1)) {
      if (!Undisturbed(d, c, d->re.sym, nullptr)) return false;
      return constantInto(c, pos, d);
    }
    if (!IsPlainVarLeaf(d->a1) || !PrivateVar(d->a1.sym)) return false;
    Sym* src = d->a1.sym;
    if (IsLocalSym(d->re.sym) && d->re.sym->kind != SymKind::kTemp && src->kind != SymKind::kTemp &&
        src->uses + 1 < d->re.sym->uses) {
      CopyTrace(g_, ";Copy-Cancel ", d);
      return false;
    }
    if (dn != kAssign || (use.kind & (kIndirect | kAddressOf))) return false;
    if (!Undisturbed(d, c, d->re.sym, src)) return false;
    CopyTrace(g_, ";Copy-Nor0 ", d);
    use = d->a1;
    use.def = nullptr;
    if (src->kind == SymKind::kTemp) ++src->uses;
    return true;
  }

  // A branch between two constants becomes a jump or goes; the blocks are
  // rebuilt afterwards.  Answers whether it was decided.
  bool decide(Code* c) {
    int n = OpNum(c->op);
    if (n < kBle || n > kBne || !IsIntConstLeaf(c->a1) || !IsIntConstLeaf(c->a2)) return false;
    bool taken = CalcIntNum(g_, n, nullptr, c->a1, &c->a2);
    if (taken) {
      std::uint16_t label = JumpLabel(c);
      c->op = OpWord(kJmp);
      c->a1 = Leaf();
      c->a2 = Leaf();
      c->re = Leaf();
      c->re.value = label;
      c->label = label;
      CopyTrace(g_, ";Copy-ConstJMP ", c);
    } else {
      CopyTrace(g_, ";Copy-ConstDEL ", c);
      DelCode(g_, c);
    }
    changed_ = true;
    return true;
  }

  // A constant that arrived as the first operand goes second.
  static void simplify(Code* c) {
    int n = OpNum(c->op);
    if (!IsIntConstLeaf(c->a1) || !HasA2(c) || IsIntConstLeaf(c->a2)) return;
    if (n >= kPlus && n <= kXor) {
      if (c->op & kCommutative) std::swap(c->a1, c->a2);
      return;
    }
    int mirror = 0;
    switch (n) {
      case kLe:
        mirror = kGe;
        break;
      case kLt:
        mirror = kGt;
        break;
      case kGe:
        mirror = kLe;
        break;
      case kGt:
        mirror = kLt;
        break;
      case kEq:
      case kNe:
        mirror = n;
        break;
      case kBle:
        mirror = kBge;
        break;
      case kBlt:
        mirror = kBgt;
        break;
      case kBge:
        mirror = kBle;
        break;
      case kBgt:
        mirror = kBlt;
        break;
      case kBeq:
      case kBne:
        mirror = n;
        break;
      default:
        return;
    }
    std::swap(c->a1, c->a2);
    c->op = static_cast<std::uint16_t>(OpWord(mirror) | (c->op & kSpecialMark));
  }

  Gen& g_;

 public:
  bool changed_ = false;
};

}  // namespace

void CopyOpt(Gen& g, int, int stage) {
  if (!HaveBlocks(g)) return;
  if (stage && Flow(g).placeholderStage == 1) {
    FlowAnalysis(g, kFlowReaching | kFlowDefSets);
    MakeDominator(g);
    if (SinkPlaceholders(g)) {
      g.arenas.reset(kArenaScratch6);
      MakeBlock(g, false);
    }
  }
  // Reaching definitions and dominators: a constant copied in one block
  // reaches the uses of the blocks it alone reaches.
  FlowAnalysis(g, kFlowReaching | kFlowDefSets);
  if (!Flow(g).defCount) return;
  MakeDominator(g);
  CopyPropagator copies(g);
  copies.run();
  if (!copies.changed_) return;
  LabelPass(g, 0);
  g.arenas.reset(kArenaScratch6);
  MakeBlock(g, false);
  MakeDominator(g);
}

}  // namespace qrgen
