// packDefLD: after the last allocation, a copy between two register
// variables folds into the code that defines its source, or into the code
// that reads its result right after it.
#include "flow.h"
#include "gen.h"
#include "optpasses.h"
#include "regmap.h"
#include "select.h"

namespace qrgen {

namespace {

constexpr std::uint16_t kPackAccumWish = 0x2000;
constexpr std::uint32_t kPackIndexRegs = 0x0FFF0000u;

bool OnlyInRegister(const Sym* s) { return (s->allocMarks & 0x07) == 0x01; }

// A plain register variable: not indirect, no memory form, not static,
// not the answer, in a register that is no extend register.
bool PlainRegVar(Gen& g, const Leaf& l) {
  if (!IsVarLeaf(l) || (l.kind & (kIndirect | kAddressOf | kMemForm | kStaticStorage))) return false;
  const Sym* s = l.sym;
  return s != g.retSym && s->kind != SymKind::kReturn && OnlyInRegister(s) && !IsExtendReg(s->allocReg);
}

bool IsRegOfIndexGroup(int reg) { return (RegMapOf(reg) & kPackIndexRegs) != 0; }

void PackTrace(Gen& g, const char* text, const Code* a, const Code* b) {
  if (!g.opt.traceMode) return;
  g.out.write(text);
  if (a) g.out.write(CodeText(g, false, a) + "\n");
  if (b) g.out.write(CodeText(g, false, b) + "\n");
}

bool Unsigned(const Sym* s) { return (s->word & 0x04) != 0; }

// Whether the register variable s overlaps the register of the leaf's
// variable (or of the pointer it reads through).
bool SharesRegister(const Sym* s, const Leaf& l) {
  if (!IsVarLeaf(l) || l.sym == s || !OnlyInRegister(l.sym)) return false;
  return (RegMapOf(s->allocReg) & RegMapOf(l.sym->allocReg)) != 0;
}

// x = y with y a temporary that D, right before, computes: D computes x.
bool IntoDefinition(Gen& g, Code* q) {
  Sym* y = q->a1.sym;
  Code* d = q->prev;
  if (!d || y->kind != SymKind::kTemp || y->uses != 2 || !(d->op & kWritesRe) || (d->op & kReadsRe)) return false;
  if (!IsVarLeaf(d->re) || d->re.sym != y || (d->re.kind & (kIndirect | kMemForm))) return false;
  int n = OpNum(d->op);
  if ((d->op & kCall) || n == kAricall || n == kSwitch || n == kSwconst || n == kConst) return false;
  if (n == kConv && IsRegOfIndexGroup(q->re.sym->allocReg)) return false;
  // A register the code's operation asked for stays.
  if (y->allocWishes && q->re.sym->allocReg != y->allocReg) return false;
  // The result must not share a register with an operand that dies here:
  // the code may write its result before it reads that operand.
  if (SharesRegister(q->re.sym, d->a1) || SharesRegister(q->re.sym, d->a2)) return false;
  // D defines x now and y no more; the copy leaves with its two counts.
  d->re = q->re;
  ++q->re.sym->uses;
  if (y->uses) --y->uses;
  DelCode(g, q);
  return true;
}

// x = y with x a temporary the next code reads: that code reads y.
bool IntoUse(Gen& g, Code* q) {
  Sym* x = q->re.sym;
  Code* p = q->next;
  if (!p || x->kind != SymKind::kTemp || x->uses != 2 || (x->allocMarks & kPackAccumWish)) return false;
  int n = OpNum(p->op);
  if (n >= kJmp || n == kBfins || n == kSwitch || n == kSwconst || n == kConst) return false;
  bool differSign = Unsigned(x) != Unsigned(q->a1.sym);
  if (differSign && ((p->op & kCompare) || n == kConv || (p->op & kJumps))) return false;
  Leaf* at = nullptr;
  if (IsVarLeaf(p->re) && p->re.sym == x) {
    // A result the code writes stays its own.
    if ((p->op & kWritesRe) || !(p->op & kReadsRe)) return false;
    at = &p->re;
  } else if (HasA1(p) && IsVarLeaf(p->a1) && p->a1.sym == x) {
    at = &p->a1;
  } else if (HasA2(p) && IsVarLeaf(p->a2) && p->a2.sym == x) {
    at = &p->a2;
  }
  if (!at) return false;
  // A result in y's register would be written before y is read.
  if (n != kAssign && (p->op & kWritesRe) && IsVarLeaf(p->re) && p->re.sym != x && !(p->re.kind & kIndirect) &&
      SharesRegister(q->a1.sym, p->re))
    return false;
  PackTrace(g, ";----- packDefLD -----\n", q, p);
  if (at->kind & (kIndirect | kAddressOf)) {
    PackTrace(g, ";----- not pack above -----\n", nullptr, nullptr);
    return false;
  }
  // The code reads y for x; the copy leaves with its two counts.
  *at = q->a1;
  ++q->a1.sym->uses;
  if (x->uses) --x->uses;
  DelCode(g, q);
  return true;
}

}  // namespace

void PackDefLD(Gen& g) {
  Code* q = g.codeTail;
  while (q) {
    Code* prev = q->prev;
    if (OpNum(q->op) == kAssign && !q->unlinked && PlainRegVar(g, q->re) && PlainRegVar(g, q->a1) &&
        q->re.sym != q->a1.sym)
      IntoDefinition(g, q) || IntoUse(g, q);
    q = prev;
  }
}

}  // namespace qrgen
