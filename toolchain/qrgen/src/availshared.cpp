// Candidates and conflicts of the available-expression passes.
#include "alias.h"
#include "avail.h"
#include "flow.h"
#include "gen.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kOpLddr = 15;

// A local only direct assignments change.
bool PlainOperand(const Leaf& l) {
  if (IsIntConstLeaf(l)) return true;
  if (!IsPlainVarLeaf(l)) return false;
  const Sym* s = l.sym;
  return IsLocalSym(s) && !OptInMemory(s) && !OptVolatile(s);
}

// *p through a private local pointer, or a static read directly.
bool MemoryOperand(const Leaf& l) {
  if (!IsVarLeaf(l) || (l.kind & kAddressOf) || OptVolatile(l.sym)) return false;
  if (l.kind & kIndirect) return IsLocalSym(l.sym) && !OptInMemory(l.sym) && TypeCode(l.sym->word >> 8);
  return OptStaticSym(l.sym) && (l.kind & kStaticStorage) && TypeCode(l.sym->word);
}

bool PlainResult(const Code* c) {
  return IsPlainVarLeaf(c->re) && !OptVolatile(c->re.sym) && c->re.sym->kind != SymKind::kReturn &&
         !OptStaticSym(c->re.sym);
}

// The bytes a memory operand reads.
int ReadBytes(const Leaf& l) { return TypeCodeBytes((l.kind & kIndirect) ? (l.sym->word >> 8) : l.sym->word); }

// Whether the store of m (to memory) can reach the memory operand op.
bool StoreReaches(const Code* m, const Leaf& op, AliasTable* aliases) {
  const Leaf& st = m->re;
  if (!aliases || !IsVarLeaf(st)) return true;
  AliasRec where;
  bool known = false;
  if (op.kind & kIndirect) {
    known = aliases->place(op.sym, &where);
    if (!known || (where.flags & kAliasWild)) return true;
  }
  // A static stored directly.
  if (!(st.kind & kIndirect)) return true;
  Sym* q = st.sym;
  if (q == op.sym || OptStaticSym(q) || OptInMemory(q)) return true;
  AliasRec to;
  if (!aliases->place(q, &to) || (to.flags & kAliasWild) || !(to.flags & kAliasTarget)) return true;
  if (to.target == op.sym) return true;
  if (known && (where.flags & kAliasTarget) && to.target == where.target)
    return CmpAliasOffset(to, TypeCodeBytes(q->word >> 8), where, ReadBytes(op));
  return false;
}

}  // namespace

bool AvailCandidate(const Code* c) {
  int n = OpNum(c->op);
  if (c->unlinked || !(c->op & kWritesRe) || (c->op & kReadsRe) || !PlainResult(c)) return false;
  if (n == kAssign) return HasA1(c) && MemoryOperand(c->a1);
  if (n < kPlus || n > kXor) return false;
  return HasA1(c) && HasA2(c) && PlainOperand(c->a1) && PlainOperand(c->a2);
}

bool AvailReadsMemory(const Code* c) { return OpNum(c->op) == kAssign; }

bool AvailSame(const Code* f, const Code* m) {
  if (!AvailCandidate(m) || OpNum(m->op) != OpNum(f->op) || TypeCode(m->re.sym->word) != TypeCode(f->re.sym->word))
    return false;
  if (AvailReadsMemory(f)) return m->a1.kind == f->a1.kind && m->a1.sym == f->a1.sym;
  if (EqualLeaf(f->a1, m->a1) && EqualLeaf(f->a2, m->a2)) return true;
  return (f->op & kCommutative) && EqualLeaf(f->a1, m->a2) && EqualLeaf(f->a2, m->a1);
}

bool AvailKills(const Code* m, const Code* f, AliasTable* aliases) {
  int n = OpNum(m->op);
  bool memory = AvailReadsMemory(f);
  if (m->op & kCall) return memory;
  if (n == kLdir || n == kOpLddr) return memory;
  for (const Leaf* l : {&m->re, &m->a1, &m->a2})
    if (IsMemFormLeaf(*l)) return true;
  if (!(m->op & kWritesRe) || !IsVarLeaf(m->re)) return false;
  const Leaf& re = m->re;
  Sym* s = re.sym;
  if (!memory) {
    if (re.kind & (kIndirect | kAddressOf)) return false;
    for (const Leaf* l : {&f->a1, &f->a2})
      if (IsVarLeaf(*l) && l->sym == s) return true;
    return false;
  }
  const Leaf& op = f->a1;
  if (!(re.kind & kIndirect) && !(re.kind & kStaticStorage)) {
    // A direct definition: of the pointer itself, or of a variable it may
    // point to.
    if (s == op.sym) return true;
    if (!(op.kind & kIndirect) || !OptInMemory(s)) return false;
    AliasRec where;
    if (!aliases || !aliases->place(op.sym, &where) || (where.flags & kAliasWild)) return true;
    return where.target == s;
  }
  return StoreReaches(m, op, aliases);
}

void AvailTrace(Gen& g, const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

}  // namespace qrgen
