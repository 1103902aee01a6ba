// makeAvExpr, makeAvTable and chkMemInBlock: the candidates of the
// available-expression passes, their table and groups, and when two of them
// compute the same value.
#include <algorithm>
#include <cstring>

#include "avail.h"
#include "gen.h"
#include "optutil.h"

namespace qrgen {

namespace {

constexpr int kAvLddr = 15;
constexpr int kAvRated = 1, kAvDiesLater = 255, kAvNone = 0, kAvDisqualified = -1;

bool BlockMove(int n) { return n == kLdir || n == kAvLddr || n == kCargLdir || n == kAargLdir; }

bool CandidateOp(const Code* c) {
  int n = OpNum(c->op);
  if (!(c->op & kWritesRe) || (c->op & kReadsRe) || c->unlinked) return false;
  if (n == kAssign) return IsVarLeaf(c->re) && HasA1(c) && AvMemoryLeaf(c->a1);
  return n == kConv || (n >= kPlus && n <= kAddr);
}

// The type a result leaf holds: the pointed-to type when indirect.
std::uint8_t ResultType(const Leaf& l) {
  return static_cast<std::uint8_t>((l.kind & kIndirect) ? (l.sym->word >> 8) : (l.sym->word & 0xFF));
}

// A scalar result a utemp can hold.
bool ScalarResult(const Leaf& l) {
  std::uint8_t t = ResultType(l);
  return TypeCode(t) != 0 && !(t & 0xC0);
}

std::uint32_t ValueOf(const Leaf& l) {
  if (IsVarLeaf(l)) return l.sym->number;
  if (IsIntConstLeaf(l)) return static_cast<std::uint32_t>(l.value);
  return 0;
}

bool SameForm(const Leaf& a, const Leaf& b) {
  const Pack* p = a.pack;
  const Pack* q = b.pack;
  return p && q && p->type == q->type && p->baseKind == q->baseKind && p->base == q->base && p->disp == q->disp &&
         !p->index && !q->index;
}

// Two operands of equal kind words name the same value.
bool SameOperand(const Leaf& a, const Leaf& b) {
  if (a.kind == 0 && b.kind == 0) return true;
  if (IsVarLeaf(a)) return a.sym == b.sym;
  if (IsIntConstLeaf(a)) return a.value == b.value;
  if (a.kind == kLeafBaseDisp) return SameForm(a, b);
  return false;
}

bool MemoryOperand(const Leaf& l) { return AvMemoryLeaf(l) || (IsVarLeaf(l) && OptInMemory(l.sym)); }

}  // namespace

bool AvUnsafeStore(const Code* c) {
  if (BlockMove(OpNum(c->op))) return true;
  if (!(c->op & kWritesRe)) return false;
  const Leaf& re = c->re;
  if (IsMemFormLeaf(re)) return true;
  return IsVarLeaf(re) && (AvMemoryLeaf(re) || OptInMemory(re.sym));
}

void AvBecomeCopy(Gen& g, Code* c, Sym* u) {
  (void)g;
  for (Leaf* l : {&c->a1, &c->a2})
    if (IsVarLeaf(*l) && l->sym->uses) --l->sym->uses;
  c->op = static_cast<std::uint16_t>(OpWord(kAssign) | (c->op & kSpecialMark));
  c->a1 = UtempLeaf(u);
  c->a2 = Leaf();
  ++u->uses;
}

AvailState::AvailState(Gen& gen, bool globalForm) : g(gen), f(Flow(gen)), global(globalForm) {}

void AvailState::allocate() {
  varBytes = VarSetBytes(g);
  sharedDef = NewSet(g, kArenaScratch5, varBytes);
  copies = NewSet(g, kArenaScratch5, varBytes);
  operandVars = NewSet(g, kArenaScratch5, varBytes);
  blockDef.assign(static_cast<std::size_t>(f.blockCount), nullptr);
  if (global)
    for (int i = 0; i < f.blockCount; ++i) blockDef[static_cast<std::size_t>(i)] = NewSet(g, kArenaScratch5, varBytes);
}

void AvailState::trace(const char* tag, const Code* c) {
  if (g.opt.traceMode) g.out.write(std::string(tag) + CodeText(g, false, c) + "\n");
}

AvExpr* AvailState::recordOf(const Code* c) const {
  if (!recordedSet.count(c)) return nullptr;
  auto* r = static_cast<AvExpr*>(c->def);
  return r && r->code == c ? r : nullptr;
}

bool AvailState::substituteCopy(Code* c, Leaf& l) {
  Block* b = BlockOf(c);
  for (Code* d = c; d != b->codeStart;) {
    d = d->prev;
    if (!d) return false;
    if (!(d->op & kWritesRe) || !IsPlainVarLeaf(d->re) || d->re.sym != l.sym) continue;
    if (OpNum(d->op) != kAssign || !AvUtempLeaf(d->a1) || (d->a1.kind & kIndirect)) return false;
    Sym* u = d->a1.sym;
    if ((l.kind & kIndirect) && u->word != l.sym->word) return false;
    std::uint16_t indirect = l.kind & kIndirect;
    l = Leaf();
    l.kind = static_cast<std::uint16_t>(kLeafTemp | indirect);
    l.sym = u;
    ++u->uses;
    return true;
  }
  return false;
}

int AvailState::rate(Code* c, Leaf& l, bool substitute, bool repeated, bool isAddr, bool* memForm) {
  BitSet def = defSet(BlockOf(c));
  if (IsVarLeaf(l)) {
    const Sym* s = l.sym;
    if (s->word & 0x2020) return kAvDisqualified;
    int bit = VarBit(g, s);
    if (bit >= 0 && SetHas(def, bit)) return kAvDiesLater;
    if (!repeated) return s->uses < 2 ? kAvDisqualified : kAvRated;
    if (substitute && IsLocalSym(s) && !isAddr && bit >= 0 && SetHas(copies, bit) && substituteCopy(c, l))
      return OpNum(c->op) == kBfins ? kAvDisqualified : kAvRated;
    return kAvNone;
  }
  if (l.kind == kLeafBaseDisp && l.pack) {
    *memForm = true;
    if (&l == &c->a2 || substitute) return kAvDisqualified;
    const Sym* base = l.pack->base;
    if (!base || l.pack->index || base->uses < 2) return kAvDisqualified;
    int bit = VarBit(g, base);
    return bit >= 0 && SetHas(def, bit) ? kAvDiesLater : kAvRated;
  }
  if (IsIntConstLeaf(l)) return kAvNone;
  return kAvDisqualified;
}

void AvailState::makeAvExpr(int mode, Block* b) {
  if ((b->flag & kBlkCall) || !b->codeStart || !b->codeCount) return;
  const bool repeated = (mode & kAvRepeated) != 0;
  BitSet def = defSet(b);
  std::memset(def, 0, static_cast<std::size_t>(varBytes));
  bool substitute = false;
  auto bitOf = [&](const Sym* s) { return VarBit(g, s); };
  auto addDef = [&](const Sym* s) {
    int bit = bitOf(s);
    if (bit >= 0) SetTestSet(def, bit);
  };
  if (repeated && !(global && !(b->flag & kBlkMerged))) {
    std::memset(copies, 0, static_cast<std::size_t>(varBytes));
    Code* c = b->codeLast;
    for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) {
      if (!(c->op & kWritesRe)) continue;
      c->def = nullptr;
      const Leaf& re = c->re;
      if (!IsPlainVarLeaf(re)) continue;
      if (AvUtempLeaf(re)) {
        auto later = [&](const Leaf& l) {
          int bit = IsVarLeaf(l) ? bitOf(l.sym) : -1;
          return bit >= 0 && SetHas(def, bit);
        };
        if ((HasA1(c) && later(c->a1)) || (HasA2(c) && later(c->a2))) {
          substitute = false;
          std::memset(copies, 0, static_cast<std::size_t>(varBytes));
          break;
        }
      }
      addDef(re.sym);
      if (OpNum(c->op) == kAssign && AvUtempLeaf(c->a1) && !(c->a1.kind & kIndirect) && IsLocalSym(re.sym) &&
          !AvUtempLeaf(re)) {
        int bit = bitOf(re.sym);
        if (bit >= 0) SetTestSet(copies, bit);
        substitute = true;
      }
    }
    std::memset(def, 0, static_cast<std::size_t>(varBytes));
  }
  b->flag &= static_cast<std::uint16_t>(~0xF000);
  bool unsafeFollows = false;
  Code* c = b->codeLast;
  for (int k = 0; k < b->codeCount && c; ++k, c = c->prev) {
    if (c->unlinked) continue;
    const int n = OpNum(c->op);
    if (n >= kJmp) continue;
    const bool defines = (c->op & kWritesRe) != 0;
    if (!substitute && !defines) continue;
    c->def = nullptr;
    Leaf& re = c->re;
    if (defines && IsPlainVarLeaf(re)) {
      addDef(re.sym);
      int bit = bitOf(re.sym);
      if (substitute && IsLocalSym(re.sym) && bit >= 0) SetTestClear(copies, bit);
    }
    if (AvUnsafeStore(c)) {
      b->flag |= kBlkUnsafe;
      unsafeFollows = true;
    }
    for (Leaf* l : {&c->re, &c->a1, &c->a2}) {
      if ((l == &c->re && !HasRe(c)) || (l == &c->a1 && !HasA1(c)) || (l == &c->a2 && !HasA2(c))) continue;
      if (!AvUtempLeaf(*l)) continue;
      l->kind = static_cast<std::uint16_t>(kLeafTemp | (l->kind & kIndirect));
      ++l->sym->uses;
      if (l == &c->re && defines && !(l->kind & kIndirect)) addDef(l->sym);
    }
    if (substitute) {
      if (((c->op & kReadsRe) || (re.kind & kIndirect)) && IsVarLeaf(re) && IsLocalSym(re.sym)) {
        int bit = bitOf(re.sym);
        if (bit >= 0 && SetHas(copies, bit) && substituteCopy(c, re)) continue;
      }
      if (n == kAssign) {
        if (!defines || !HasA1(c)) continue;
        bool form = false;
        bool indirect = (c->a1.kind & kIndirect) != 0;
        int r = rate(c, c->a1, true, true, false, &form);
        if (r == kAvRated && IsPlainVarLeaf(re) && IsLocalSym(re.sym) && !indirect) {
          int bit = bitOf(re.sym);
          if (bit >= 0) SetTestSet(copies, bit);
        }
        continue;
      }
      if (!(n == kConv || (n >= kPlus && n <= kAddr)) || !CandidateOp(c)) continue;
    } else if (!CandidateOp(c)) {
      continue;
    }
    if (!IsVarLeaf(re) || !ScalarResult(re)) continue;
    const bool isAddr = n == kAddr;
    bool form = false;
    int r1 = HasA1(c) ? rate(c, c->a1, substitute, repeated, isAddr, &form) : kAvNone;
    if (r1 == kAvDisqualified) continue;
    int r2 = HasA2(c) ? rate(c, c->a2, substitute, repeated, isAddr, &form) : kAvNone;
    if (r2 == kAvDisqualified) continue;
    if (r1 == kAvNone && r2 == kAvNone) continue;
    auto* rec = g.arenas.make<AvExpr>(kArenaScratch5);
    rec->number = static_cast<std::uint16_t>(count++);
    rec->flags = (r1 == kAvDiesLater || r2 == kAvDiesLater) ? kAvLocalOnly : 0;
    if (!isAddr && ((HasA1(c) && MemoryOperand(c->a1)) || (HasA2(c) && MemoryOperand(c->a2)))) {
      rec->flags |= kAvMemory;
      if (unsafeFollows) rec->flags |= kAvLocalOnly;
    }
    rec->block = b;
    rec->code = c;
    rec->next = list;
    list = rec;
    c->def = rec;
    recorded.push_back(c);
    recordedSet.insert(c);
    if (repeated) trace(";Av-Copy ", c);
    if (count >= kAvLimit) g.msg.put(136, g.funcName.c_str());
  }
}

int AvailState::makeAvTable() {
  table.clear();
  for (AvExpr* r = list; r; r = r->next) {
    const Code* c = r->code;
    std::uint32_t key = (HasA1(c) ? ValueOf(c->a1) : 0) + (HasA2(c) ? ValueOf(c->a2) : 0);
    table.push_back({r->code, r->code->op, key, r});
  }
  if (static_cast<int>(table.size()) != count) g.msg.put(758, "makeAvTable");
  std::stable_sort(table.begin(), table.end(), [](const AvEntry& a, const AvEntry& b) {
    return ((static_cast<std::uint32_t>(a.op) << 16) | a.key) < ((static_cast<std::uint32_t>(b.op) << 16) | b.key);
  });
  std::vector<AvEntry> kept;
  kept.reserve(table.size());
  for (std::size_t i = 0; i < table.size();) {
    std::size_t j = i + 1;
    while (j < table.size() && table[j].op == table[i].op && table[j].key == table[i].key) ++j;
    if (j - i >= 2) {
      for (std::size_t k = i; k < j; ++k) kept.push_back(table[k]);
    } else {
      table[i].code->def = nullptr;
    }
    i = j;
  }
  table.swap(kept);
  for (std::size_t i = 0; i < table.size(); ++i) table[i].rec->number = static_cast<std::uint16_t>(i);
  count = static_cast<int>(table.size());
  return count;
}

void AvailState::setOperandVars(const Code* c) {
  std::memset(operandVars, 0, static_cast<std::size_t>(varBytes));
  auto add = [&](const Sym* s) {
    int bit = VarBit(g, s);
    if (bit >= 0) SetTestSet(operandVars, bit);
  };
  for (const Leaf* l : {&c->a1, &c->a2}) {
    if ((l == &c->a1 && !HasA1(c)) || (l == &c->a2 && !HasA2(c))) continue;
    if (IsVarLeaf(*l)) add(l->sym);
    if (l->kind == kLeafBaseDisp && l->pack && l->pack->base) add(l->pack->base);
  }
}

bool AvailState::definesOperand(const Code* c) {
  if (!(c->op & kWritesRe) || !IsPlainVarLeaf(c->re) || OpNum(c->op) >= kJmp) return false;
  int bit = VarBit(g, c->re.sym);
  return bit >= 0 && SetHas(operandVars, bit);
}

namespace {

// Where a memory operand reads, from the alias records: open (null target,
// not wild) when nothing says.
struct Place {
  bool open = true;
  bool wild = false;
  AliasRec rec;
  int bytes = 0;  // the width read
};

Place PointerPlace(AliasTable& aliases, const Sym* p) {
  Place where;
  AliasRec r;
  if (!aliases.place(p, &r)) return where;
  if (r.flags & kAliasWild) {
    where.wild = true;
    return where;
  }
  if (!(r.flags & kAliasTarget)) return where;
  where.open = false;
  where.rec = r;
  return where;
}

Place FormPlace(AliasTable& aliases, const Leaf& l) {
  Place where;
  const Pack* p = l.pack;
  if (!p || !p->base) {
    where.wild = true;
    return where;
  }
  if (p->baseKind & kAddressOf) {
    where.open = false;
    where.rec.target = p->base;
    where.rec.flags = kAliasTarget | kAliasKnown;
    where.rec.offset = p->disp;
    return where;
  }
  where = PointerPlace(aliases, p->base);
  if (!where.open) where.rec.flags = static_cast<std::uint8_t>((where.rec.flags & ~kAliasKnown) | kAliasOpen);
  return where;
}

}  // namespace

bool AvailState::chkMemInBlock(Code* a, Code* b, bool memoryCheck) {
  if (!IsVarLeaf(a->re) || !IsVarLeaf(b->re) || ResultType(a->re) != ResultType(b->re)) return false;
  // Commutative operands match either way round (x + y and y + x).
  auto swapped = [&] {
    return (a->op & kCommutative) && IsVarLeaf(a->a1) && IsVarLeaf(a->a2) && a->a1.kind == b->a2.kind &&
           a->a1.sym == b->a2.sym && a->a2.kind == b->a1.kind && a->a2.sym == b->a1.sym;
  };
  if (a->a1.kind != b->a1.kind || a->a2.kind != b->a2.kind) {
    if (!swapped()) return false;
  } else if ((!SameOperand(a->a1, b->a1) || !SameOperand(a->a2, b->a2)) && !swapped()) {
    return false;
  }
  const int n = OpNum(a->op);
  const bool memory = (HasA1(a) && MemoryOperand(a->a1)) || (HasA2(a) && MemoryOperand(a->a2));
  if (!memoryCheck || n == kAddr || !memory) return true;
  if (BlockOf(a) != BlockOf(b)) {
    g.msg.put(758, "chkMemInBlock");
    return false;
  }
  // The earlier of the two first.
  Code* first = a;
  Code* second = b;
  for (Code* x = a; x; x = x->next) {
    if (x == b) break;
    if (x == BlockOf(a)->codeLast || !x->next) {
      std::swap(first, second);
      break;
    }
  }
  // What the operands read.
  std::vector<const Sym*> operandSyms;
  std::vector<Place> places;
  for (const Leaf* l : {&a->a1, &a->a2}) {
    if ((l == &a->a1 && !HasA1(a)) || (l == &a->a2 && !HasA2(a)) || !MemoryOperand(*l)) continue;
    if (IsVarLeaf(*l)) {
      operandSyms.push_back(l->sym);
      Place p;
      if (l->kind & kIndirect) {
        if (!OptStaticSym(l->sym) && !OptInMemory(l->sym)) p = PointerPlace(aliases, l->sym);
      } else {
        p.open = false;
        p.rec.target = l->sym;
        p.rec.flags = kAliasTarget;
      }
      p.bytes = TypeCodeBytes(GetLeafSize(g, *l));
      places.push_back(p);
    } else if (IsMemFormLeaf(*l)) {
      if (l->pack && l->pack->base) operandSyms.push_back(l->pack->base);
      Place p = FormPlace(aliases, *l);
      p.bytes = TypeCodeBytes(GetLeafSize(g, *l));
      places.push_back(p);
    }
  }
  auto isOperand = [&](const Sym* s) {
    return std::find(operandSyms.begin(), operandSyms.end(), s) != operandSyms.end();
  };
  bool anyOpen = false;
  for (const Place& p : places) anyOpen = anyOpen || p.open || p.wild;
  for (Code* c = first->next; c && c != second; c = c->next) {
    const int cn = OpNum(c->op);
    if (BlockMove(cn)) return false;
    if (!(c->op & kWritesRe)) continue;
    const Leaf& re = c->re;
    if ((IsVarLeaf(re) || IsMemFormLeaf(re)) && AvMemoryLeaf(re)) {
      if (anyOpen) return false;
      Place to;
      if (IsVarLeaf(re)) {
        const Sym* q = re.sym;
        if (isOperand(q) || !(re.kind & kIndirect) || OptStaticSym(q)) return false;
        if (OptInMemory(q)) return false;
        to = PointerPlace(aliases, q);
        if (to.wild || to.open) return false;
        if (isOperand(to.rec.target)) return false;
      } else {
        to = FormPlace(aliases, re);
        if (to.wild || to.open) return false;
        if (isOperand(to.rec.target)) return false;
      }
      for (const Place& p : places)
        if (p.rec.target == to.rec.target && CmpAliasOffset(to.rec, TypeCodeBytes(GetLeafSize(g, re)), p.rec, p.bytes))
          return false;
      continue;
    }
    if (c != a && c != b && IsPlainVarLeaf(re) && OptInMemory(re.sym)) {
      if (isOperand(re.sym)) return false;
      for (const Place& p : places)
        if (p.wild || p.open || p.rec.target == re.sym) return false;
    }
  }
  return true;
}

void AvailState::finish() {
  for (int i = 0; i < f.blockCount; ++i) {
    Block* b = f.blocks[i];
    b->use = b->gen = b->kill = b->dIn = b->dOut = b->liveIn = b->liveOut = nullptr;
    b->flag &= static_cast<std::uint16_t>(~0xF000);
  }
  for (Code* c : recorded)
    if (recordOf(c)) c->def = nullptr;
  recorded.clear();
  recordedSet.clear();
}

}  // namespace qrgen
