// Copy propagation: a use whose only reaching definition (its use-def
// link) is a copy takes the copied constant or variable; a constant folds
// into the code that uses it and may decide a branch or a switch.
#include <utility>

#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "optutil.h"
#include "regalloc.h"
#include "regmap.h"

namespace qrgen {

namespace {

constexpr int kCpDivAssign = 19, kCpModAssign = 20, kCpDiv = 29, kCpMod = 30, kCpBfins = 12, kCpNot = 39;
constexpr int kCpLastSimple = 50;

void CopyTrace(Gen& g, const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

Leaf& LeafAtPos(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

void SetOpKeepMark(Code* c, int n) { c->op = static_cast<std::uint16_t>(OpWord(n) | (c->op & kSpecialMark)); }

// The kind and value a constant takes as a value of a variable of type
// code tc: narrowed to chars and ints, of the long's signedness for longs.
bool NarrowTo(Leaf& k, int tc) {
  switch (tc & 0x0F) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
      k.value = static_cast<std::int32_t>(Narrow(k.value, tc));
      k.kind = IntConstKind(tc & 0x0F);
      return true;
    case 4:
      return true;
    default:
      return false;
  }
}

bool IsOpAssignOp(int n) { return n >= kAddAssign && n <= kXorAssign; }
bool IsDivision(int n) { return n == kCpDiv || n == kCpMod || n == kCpDivAssign || n == kCpModAssign; }

class CopyPass {
 public:
  CopyPass(Gen& g, int stage) : g_(g), f_(Flow(g)), stage_(stage), limit_(OptRegLimit(g)) {}

  void run() {
    for (int i = 0; i < f_.blockCount; ++i) {
      Block* b = f_.blocks[i];
      if (!(b->flag & kBlkCopyUse) || !b->codeStart || !b->codeCount || (b->flag & kBlkCall)) continue;
      block_ = b;
      for (Code* c : OptBlockCodes(b))
        if (!c->unlinked && OpNum(c->op) < kJmp) visit(c);
    }
  }

  int changed = 0;  // 1 a branch was decided, 2 a switch

 private:
  void visit(Code* c) {
    cur_ = c;
    const int n = OpNum(c->op);
    bool substituted = false;
    if (HasA1(c) && IsVarLeaf(c->a1) && n != kCpBfins && n != kAddr && n != kCcall && n != kAcall)
      if (DefRec* d = UdLink(c->a1)) substituted |= copyLeaf(1, d);
    if (HasA2(c) && IsVarLeaf(c->a2))
      if (DefRec* d = UdLink(c->a2)) substituted |= copyLeaf(2, d);
    if (HasRe(c)) {
      Leaf& re = c->re;
      bool readsOrThrough = (c->op & kReadsRe) || (re.kind & kIndirect);
      if (IsVarLeaf(re) && readsOrThrough && UdLink(re)) {
        DefRec* d = UdLink(re);
        if (IsOpAssignOp(n) && !(re.kind & kIndirect)) {
          if (IsIntConstLeaf(c->a1)) copyAssignConst(d);
          return;
        }
        if (((re.kind & kIndirect) || !(c->op & kWritesRe)) && takesResultValue(c) && copyLeaf(0, d)) {
          copySimplify(c);
          return;
        }
      } else if ((c->op & kWritesRe) && IsTempLeaf(re) && IsPlainVarLeaf(re) && re.sym->uses < 2 &&
                 n <= kCpLastSimple) {
        CopyTrace(g_, ";Copy-TempDEL ", c);
        DelCode(g_, c);
        re.sym->uses = 0;
        return;
      }
    }
    if (substituted) copySimplify(c);
  }

  // Codes that read the value of their result leaf (not its address or a
  // block of memory behind it).
  static bool takesResultValue(const Code* c) {
    int n = OpNum(c->op);
    return n != kCargAddr && n != kAargAddr && n != kCargLdir && n != kAargLdir;
  }

  // copyAssignConst: an op= on a variable whose value is a known constant
  // becomes the assignment of the result.
  void copyAssignConst(DefRec* def) {
    Code* c = cur_;
    const Code* d = def->code;
    int dn = OpNum(d->op);
    if ((dn != kAssign && dn != kConv) || !IsIntConstLeaf(d->a1)) return;
    int n = OpNum(c->op);
    // A division by a constant zero stays for the program to meet.
    if ((n == kCpDivAssign || n == kCpModAssign) && c->a1.value == 0) return;
    int tc = TypeCode(c->re.sym->word);
    Leaf known = d->a1;
    if (!NarrowTo(known, tc)) return;
    CopyTrace(g_, ";Copy-Ass0 ", d);
    CopyTrace(g_, ";Copy-Ass1 ", c);
    ++f_.copyCount;
    Leaf value;
    CalcIntNum(g_, n, &value, known, &c->a1);
    NarrowTo(value, tc);
    c->a1 = value;
    c->a1.aux = nullptr;
    SetOpKeepMark(c, kAssign);
  }

  // A SWITCH on a known value becomes a jump to the case that value
  // selects, or to the default label.
  void decideSwitch(Code* c, std::int32_t k) {
    Sym* value = c->re.sym;
    bool uns = (TypeCode(value->word) & 4) != 0;
    std::uint16_t label = c->defaultLabel;
    for (const SwitchRange* r = c->ranges; r; r = r->next) {
      std::int64_t index = static_cast<std::int64_t>(k) - r->bound;
      if (uns) index = static_cast<std::uint32_t>(k - r->bound);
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
    if (value->uses) --value->uses;
    CopyTrace(g_, ";Copy-ConstJMP ", c);
    changed = 2;
  }

  // copyLeaf: substitutes the leaf at pos by the copy of definition def.
  bool copyLeaf(int pos, DefRec* def) {
    Code* c = cur_;
    Code* d = def->code;
    const int dn = OpNum(d->op);
    if ((dn != kAssign && dn != kConv) || d->unlinked) return false;
    Leaf& use = LeafAtPos(c, pos);
    const int n = OpNum(c->op);
    if (IsIntConstLeaf(d->a1)) {
      if (n == kSwitch) {
        Leaf k = d->a1;
        NarrowTo(k, TypeCode(c->re.sym->word));
        decideSwitch(c, k.value);
        return false;
      }
      std::int32_t value = d->a1.value;
      // Zero never becomes a divisor: the division may never run.
      if (value == 0 && ((pos == 2 && (n == kCpDiv || n == kCpMod || n == kAricall)) ||
                         (pos == 1 && (n == kCpDivAssign || n == kCpModAssign || n == kAricall))))
        return false;
      if (use.kind & kIndirect) return absoluteForm(use, d);
      Leaf k = d->a1;
      if (!NarrowTo(k, TypeCode(use.sym->word))) return false;
      d->a1.value = k.value;
      substitute(use, d, k);
      return true;
    }
    if (!IsVarLeaf(d->a1)) return false;
    Sym* src = d->a1.sym;
    Sym* res = d->re.sym;
    if (!IsPlainVarLeaf(d->a1) || !IsLocalSym(src) || OptInMemory(src) || OptVolatile(src)) return false;
    auto local = [](const Sym* s) { return s->kind == SymKind::kAuto || s->kind == SymKind::kParam; };
    if (local(src) && local(res) && src->uses + 1 < res->uses) {
      CopyTrace(g_, ";Copy-Cancel ", d);
      return false;
    }
    if (def->block != block_) {
      if (block_->varNum >= limit_) return false;
      ++block_->varNum;
    }
    if (use.kind & kIndirect) {
      if (res->word != src->word || src->kind != SymKind::kTemp) return false;
      CopyTrace(g_, ";Copy-Nor2 ", d);
      CopyTrace(g_, ";Copy-Nor3 ", c);
      std::uint16_t kind = use.kind;
      use = d->a1;
      use.kind = static_cast<std::uint16_t>(d->a1.kind | (kind & kIndirect));
      use.aux = nullptr;
      ++src->uses;
      ++f_.copyCount;
      return true;
    }
    if (dn != kAssign || (use.kind & kAddressOf)) return false;
    substitute(use, d, d->a1);
    return true;
  }

  void substitute(Leaf& use, const Code* d, const Leaf& value) {
    CopyTrace(g_, ";Copy-Nor0 ", d);
    CopyTrace(g_, ";Copy-Nor1 ", cur_);
    use = value;
    use.aux = nullptr;
    if (IsVarLeaf(value) && value.sym->kind == SymKind::kTemp) ++value.sym->uses;
    ++f_.copyCount;
  }

  // A read or store through a pointer whose value is a known constant
  // address becomes an absolute memory form (global stage only).
  bool absoluteForm(Leaf& use, const Code* d) {
    std::int32_t address = d->a1.value;
    // Volatile, floating, bit-field and aggregate places keep their pointer.
    std::uint16_t word = d->re.sym->word;
    if (!stage_ || address < -32768 || address > 32767 || (word & 0xE800)) return false;
    auto* p = g_.arenas.make<Pack>(kArenaCodes);
    p->type = static_cast<std::uint8_t>((d->re.sym->word >> 8) & 0xFF);
    p->disp = address;
    CopyTrace(g_, ";Copy-Nor0 ", d);
    Leaf form;
    form.kind = kLeafBaseDisp;
    form.pack = p;
    use = form;
    CopyTrace(g_, ";Copy-Nor1 ", cur_);
    ++f_.copyCount;
    return false;
  }

  // ADDR of base + displacement, when the base may serve (a static's or a
  // memory local's address) and the displacement fits.
  bool addressForm(Code* c, const Leaf& base, std::int64_t disp) {
    if (!IsVarLeaf(base) || !(base.kind & kAddressOf) || (base.kind & kIndirect)) return false;
    Sym* v = base.sym;
    if (base.kind & kStaticStorage) {
      if (v->pic >= 3) return false;
    } else if (!IsLocalSym(v) || !OptInMemory(v)) {
      return false;
    }
    bool global = KindNum(base.kind) == 1;
    if (!global && (disp < -32768 || disp > 32767)) return false;
    auto* p = g_.arenas.make<Pack>(kArenaCodes);
    p->type = static_cast<std::uint8_t>(c->re.kind & kVariable ? c->re.sym->word & 0xFF : 0);
    p->baseKind = base.kind;
    p->base = v;
    p->disp = static_cast<std::int32_t>(disp);
    if (base.kind & (kLocal | kTempClass)) v->allocMarks |= kAwPackBase;
    Leaf form;
    form.kind = kLeafBaseDisp;
    form.pack = p;
    SetOpKeepMark(c, kAddr);
    c->a1 = form;
    c->a2 = Leaf();
    return true;
  }

  // The constant a folded code computes, as a value of its result.
  void foldInto(Code* c, int op, const Leaf& left, const Leaf* right) {
    Leaf value;
    CalcIntNum(g_, op, &value, left, right);
    for (Leaf* l : {&c->a1, &c->a2})
      if (IsVarLeaf(*l) && l->sym->uses) --l->sym->uses;
    SetOpKeepMark(c, kAssign);
    c->a2 = Leaf();
    if (op == kMul) mulDivWidth(c);
    if (IsVarLeaf(c->re)) NarrowTo(value, GetLeafSize(g_, c->re));
    c->a1 = value;
  }

  void decideBranch(Code* c, bool taken) {
    Block* b = block_;
    const int bytes = BlockSetBytes(g_);
    if (taken) {
      std::uint16_t label = JumpLabel(c);
      CopyTrace(g_, ";Copy-ConstJMP ", c);
      for (Leaf* l : {&c->a1, &c->a2})
        if (IsVarLeaf(*l) && l->sym->uses) --l->sym->uses;
      c->op = OpWord(kJmp);
      c->a1 = Leaf();
      c->a2 = Leaf();
      c->re = Leaf();
      c->re.kind = kLeafLabel;
      c->re.value = label;
      c->label = label;
      if (Block* s = b->successor) {
        if (s->predecessor && bytes) SetTestClear(s->predecessor, b->number);
        b->successor = nullptr;
      }
      b->flag = static_cast<std::uint16_t>((b->flag & ~kBlkBranch) | kBlkJump);
    } else {
      CopyTrace(g_, ";Copy-ConstDEL ", c);
      DelCode(g_, c);
      if (Block* s = b->successor2) {
        if (s->predecessor && bytes && s != b->successor) SetTestClear(s->predecessor, b->number);
        b->successor2 = nullptr;
      }
      b->flag = static_cast<std::uint16_t>(b->flag & ~kBlkBranch);
    }
    if (!changed) changed = 1;
  }

  void copySimplify(Code* c) {
    const int n0 = OpNum(c->op);
    const bool wasAssign = n0 == kAssign;
    const int n = n0;
    if (n >= kPlus && n <= kXor && HasA2(c)) {
      const bool commutative = (c->op & kCommutative) != 0;
      if (IsIntConstLeaf(c->a1)) {
        if (IsIntConstLeaf(c->a2)) {
          if (!(IsDivision(n) && c->a2.value == 0)) {
            const Leaf left = c->a1, right = c->a2;
            foldInto(c, n, left, &right);
          }
        } else if (IsVarLeaf(c->a2) && (c->a2.kind & kAddressOf) && (c->a2.kind & kStaticStorage) && n == kPlus) {
          addressForm(c, c->a2, c->a1.value);
        } else if (commutative) {
          std::swap(c->a1, c->a2);
        }
      } else if (IsVarLeaf(c->a1) && (c->a1.kind & kAddressOf) && (n == kPlus || n == kMinus)) {
        if (IsIntConstLeaf(c->a2)) {
          std::int64_t k = n == kMinus ? -static_cast<std::int64_t>(c->a2.value) : c->a2.value;
          addressForm(c, c->a1, k);
        } else if (commutative) {
          std::swap(c->a1, c->a2);
        }
      } else {
        MakeAssOp(g_, c);
      }
      int m = OpNum(c->op);
      if (HasA2(c) && IsIntConstLeaf(c->a2) && ((m == kPlus && c->a2.value == 0) || (m == kMul && c->a2.value == 1))) {
        SetOpKeepMark(c, kAssign);
        c->a2 = Leaf();
      }
    } else if ((n == kUminus || n == kCpNot) && IsIntConstLeaf(c->a1)) {
      const Leaf left = c->a1;
      foldInto(c, n, left, nullptr);
    } else if (n >= kLe && n <= kNe) {
      if (!IsIntConstLeaf(c->a1)) {
        CalcSameCmp(g_, c);
      } else if (IsIntConstLeaf(c->a2)) {
        const Leaf left = c->a1, right = c->a2;
        foldInto(c, n, left, &right);
      } else {
        std::swap(c->a1, c->a2);
        SetOpKeepMark(c, SwappedCompare(n));
      }
    } else if (n >= kBle && n <= kBne) {
      int truth = -1;
      if (IsIntConstLeaf(c->a1) && IsIntConstLeaf(c->a2)) {
        truth = CalcIntNum(g_, n, nullptr, c->a1, &c->a2) ? 1 : 0;
      } else if (IsIntConstLeaf(c->a1)) {
        std::swap(c->a1, c->a2);
        SetOpKeepMark(c, SwappedCompare(n));
      } else {
        truth = CalcSameCmp(g_, c);
      }
      if (truth >= 0) decideBranch(c, truth != 0);
      return;
    } else if (n == kConv && IsIntConstLeaf(c->a1)) {
      CalcConv(g_, c);
    }
    if (wasAssign && !c->unlinked && OpNum(c->op) == kAssign && c->re.kind == c->a1.kind && IsVarLeaf(c->re) &&
        c->re.sym == c->a1.sym && !OptVolatile(c->re.sym)) {
      CopyTrace(g_, ";Copy-SameDEL:", c);
      DelCode(g_, c);
    }
  }

  // Under mulDivForms a folded product into a temporary that the next code
  // widens one size step gives its width to the temporary.
  void mulDivWidth(Code* c) {
    if (!g_.opt.mulDivForms || !IsTempLeaf(c->re) || !IsPlainVarLeaf(c->re)) return;
    Code* next = c->next;
    if (!next || OpNum(next->op) != kConv || !IsPlainVarLeaf(next->a1) || next->a1.sym != c->re.sym) return;
    Sym* t = c->re.sym;
    int from = TypeCode(t->word), to = GetLeafSize(g_, next->re) & 0x0F;
    bool oneStep = ((from & 3) == 1 && (to & 3) == 2) || ((from & 3) == 2 && (to & 3) == 3);
    if (IsFloatCode(from) || IsFloatCode(to) || !oneStep) return;
    t->word = static_cast<std::uint16_t>((t->word & 0xFFF0) | to);
    t->type = nullptr;
    SetOpKeepMark(next, kAssign);
  }

  Gen& g_;
  FlowState& f_;
  const int stage_;
  const int limit_;
  Block* block_ = nullptr;
  Code* cur_ = nullptr;
};

}  // namespace

void CopyOpt(Gen& g, int mode, int stage) {
  if (!HaveBlocks(g)) return;
  FlowState& f = Flow(g);
  MakeDominator(g);
  FlowAnalysis(g, mode == 2 ? (kFlowReaching | kFlowDefSets) : (kFlowReaching | kFlowUseDefOnly));
  int changed = 0;
  if (f.defCount) {
    if (mode == 2) MakeUDchain(g);
    if (stage && f.placeholderStage == 1 && SinkPlaceholders(g)) changed = 1;
    CopyPass pass(g, stage);
    pass.run();
    if (pass.changed) changed = pass.changed;
  }
  g.arenas.reset(kArenaScratch5);
  if (!changed) return;
  LabelPass(g, 0);
  g.arenas.reset(kArenaScratch6);
  MakeBlock(g, false);
  MakeDominator(g);
}

}  // namespace qrgen
