// Before allocation: stack parameters that stay in their slots, and
// multiplications, divisions and remainders rewritten to work in a
// double-width temporary as MUL and DIV do (the product fills the wider
// register; a quotient is its low half, a remainder its high half).
#include "alloc.h"
#include "flow.h"

namespace qrgen {

namespace {

bool IsPlainTemp(const Leaf& l) { return IsPlainVarLeaf(l) && l.sym->kind == SymKind::kTemp; }

// 'R = X * Y' with X and Y widened from half of type's size by CONVs:
// 'W = FORCE x; W *= y; R = W'.
bool MakeSquareMDR(Gen& g, Code* c, int type) {
  if (!IsPlainTemp(c->a1) || !IsPlainTemp(c->a2)) return false;
  Code* dx = c->a1.sym->def;
  Code* dy = c->a2.sym->def;
  auto widening = [&](const Code* d) {
    return d && OpNum(d->op) == kConv && (GetLeafSize(g, d->a1) & 3) + 1 == (type & 3) && (type & 3) > 1;
  };
  if (!widening(dx) || !widening(dy) || dx == dy) return false;
  auto sourcedByTemp = [](const Code* d) { return IsTempLeaf(d->a1) && d->a1.sym->def; };
  if (sourcedByTemp(dx) || sourcedByTemp(dy)) {
    bool adjacent = (c->prev == dy && dy->prev == dx) || (c->prev == dx && dx->prev == dy);
    if (!adjacent) return false;
  }
  Sym* w = MakeUtempSize(g, type & 0xFF);
  Leaf wl = UtempLeaf(w);
  Leaf x = dx->a1, y = dy->a1;
  DelCode(g, dx);
  DelCode(g, dy);
  InsertNewCode(g, c, true, 8, wl, x);
  Code* m = InsertNewCode(g, c, true, 18, wl, y);
  (void)m;
  Leaf r = c->re;
  c->op = OpWord(kAssign);
  c->a1 = wl;
  c->a2 = Leaf{};
  c->re = r;
  return true;
}

// The divide of a double-width dividend by a narrow divisor leaves its
// quotient in the narrow half, which must hold it whatever the result is
// narrowed to: the dividend too is widened from the half (or a constant
// in its range) with the operation's signedness, and a signed quotient
// cannot be the half's minimum divided by -1 (the divisor a constant
// other than -1, or the dividend one other than the minimum).
bool QuotientFitsHalf(Gen& g, const Code* c, const Code* dy, int type) {
  const bool isUnsigned = (type & 0x04) != 0;
  const int bits = ((type & 3) - 1) * 8;
  const std::int64_t low = isUnsigned ? 0 : -(std::int64_t{1} << (bits - 1));
  const std::int64_t high = isUnsigned ? (std::int64_t{1} << bits) - 1 : -low - 1;
  auto narrowOfSign = [&](const Leaf& l) { return ((GetLeafSize(g, l) & 0x04) != 0) == isUnsigned; };
  if (!narrowOfSign(dy->a1)) return false;
  bool dividendNotMin = false;
  const Leaf& x = c->a1;
  if (IsIntConstLeaf(x)) {
    if (x.value < low || x.value > high) return false;
    dividendNotMin = x.value != low;
  } else {
    const Code* dx = IsPlainTemp(x) ? x.sym->def : nullptr;
    if (!dx || OpNum(dx->op) != kConv || (GetLeafSize(g, dx->a1) & 3) != (type & 3) - 1 || !narrowOfSign(dx->a1))
      return false;
  }
  if (isUnsigned || dividendNotMin) return true;
  const std::uint32_t mask = (std::uint32_t{1} << bits) - 1;
  return IsIntConstLeaf(dy->a1) && (static_cast<std::uint32_t>(dy->a1.value) & mask) != mask;
}

// 'T = X op Y; Z = CONV T' with Y widened from half of type's size and Z
// narrowed to it: 'W = X; W /= y; Z = LOW W' ("/") or 'Z = HIGH W' ("%").
bool MakeDivMDR(Gen& g, Code* c, int type, bool remainder) {
  int half = (type & 3) - 1;
  if (half < 1 || !IsPlainTemp(c->re) || !IsPlainTemp(c->a2)) return false;
  Code* z = c->next;
  if (!z || OpNum(z->op) != kConv || !IsVarLeaf(z->a1) || z->a1.sym != c->re.sym || (GetLeafSize(g, z->re) & 3) != half)
    return false;
  Code* dy = c->a2.sym->def;
  if (!dy || dy == c || OpNum(dy->op) != kConv || (GetLeafSize(g, dy->a1) & 3) != half) return false;
  if (IsTempLeaf(dy->a1) && dy->a1.sym->def && c->prev != dy) return false;
  if (!QuotientFitsHalf(g, c, dy, type)) return false;
  if (IsPlainTemp(c->a1)) {
    Code* dx = c->a1.sym->def;
    if (dx && HasA1(dx) && IsTempLeaf(dx->a1) && dx->a1.sym->def && c->prev != dx && dy->prev != dx) return false;
  }
  Sym* w = MakeUtempSize(g, type & 0xFF);
  Leaf wl = UtempLeaf(w);
  z->op = OpWord(remainder ? 6 : 7);
  z->a1 = wl;
  Leaf y = dy->a1;
  Leaf x = c->a1;
  DelCode(g, dy);
  InsertNewCode(g, c, true, kAssign, wl, x);
  c->op = OpWord(19);
  c->re = wl;
  c->a1 = y;
  c->a2 = Leaf{};
  return true;
}

void Widen(Gen& g, Code* c) {
  int op = OpNum(c->op);
  bool compound = op >= 18 && op <= 20;
  int kind = compound ? op : op - 10;  // 18 "*", 19 "/", 20 "%"
  Leaf& l = compound ? c->re : c->a1;
  int rc = GetLeafSize(g, c->re) & 3, lc = GetLeafSize(g, compound ? c->re : c->a1) & 3;
  int rword = GetLeafSize(g, c->re) & 0xFF;
  if (rc == lc) {
    if (rword & 0x88) g.msg.put(754, "makeAriMDR");
    if (kind == 18 && !compound && MakeSquareMDR(g, c, rword)) return;
    if (g.opt.mulDivForms && kind != 18 && !compound && IsPlainTemp(c->re) && IsPlainTemp(c->a2) &&
        MakeDivMDR(g, c, rword, kind == 20))
      return;
    if (rc < 1 || rc > 2) return;
    int wword = (rword & 0x04) | (rc + 1);
    Sym* w = MakeUtempSize(g, wword);
    Leaf wl = UtempLeaf(w);
    InsertNewCode(g, c, true, kind == 18 ? 8 : kConv, wl, l);
    Leaf result = c->re;
    c->re = wl;
    Code* next = c->next;
    // The wide product stands for the widened result only where the
    // narrow one cannot differ from it: a signed product (its overflow is
    // undefined) that goes nowhere else; an unsigned one is cut to its
    // width first, and a compound assignment stores into its object.
    if (g.opt.mulDivForms && kind == 18 && !compound && !(wword & 0x04) && next && OpNum(next->op) == kConv &&
        IsVarLeaf(next->a1) && IsVarLeaf(result) && next->a1.sym == result.sym &&
        (GetLeafSize(g, next->re) & 0xFF) == wword) {
      next->op = OpWord(kAssign);
      next->a1 = wl;
    } else {
      InsertNewCode(g, c, false, kind == 20 ? 6 : 7, result, wl);
    }
    if (!compound) {
      c->a1 = c->a2;
      c->a2 = Leaf{};
    }
    c->op = OpWord(kind);
    return;
  }
  if (g.opt.mulDivRegs && (kind == 19 || kind == 20) && !compound) {
    Sym* u = MakeUtempSize(g, GetLeafSize(g, c->a1) & 0xFF);
    Leaf ul = UtempLeaf(u);
    Leaf result = c->re;
    c->re = ul;
    InsertNewCode(g, c, false, kind == 20 ? 6 : 7, result, ul);
  }
}

bool InMemory(const Leaf& l) {
  if (l.kind & kIndirect) return true;
  if (l.kind & kMemForm) return true;
  if ((l.kind & kStaticStorage) && !(l.kind & kAddressOf)) return true;
  return IsVarLeaf(l) && (l.kind & (kLocal | kTempClass)) && (l.sym->allocMarks & kAwMemory);
}

bool Names(const Leaf& l, const Sym* v) { return IsVarLeaf(l) && !(l.kind & kMemForm) && l.sym == v; }

// The previous (backward) or next code of c's block that uses v.
Code* SchIncDecUse(bool backward, Code* c, const Sym* v) {
  Block* b = BlockOf(c);
  if (!b || b->codeCount < 2) return nullptr;
  Code* n = backward ? c->prev : c->next;
  for (; n && BlockOf(n) == b; n = backward ? n->prev : n->next) {
    if ((HasRe(n) && Names(n->re, v)) || (HasA1(n) && Names(n->a1, v)) || (HasA2(n) && Names(n->a2, v))) return n;
    if (backward && HasA1(n) && IsPlainVarLeaf(n->a1) && (n->a1.kind & (kLocal | kTempClass))) {
      for (Code* d = n->prev; d && BlockOf(d) == b; d = d->prev) {
        if ((d->op & kWritesRe) && IsPlainVarLeaf(d->re) && d->re.sym == n->a1.sym) {
          if (HasA1(d) && Names(d->a1, v)) return n;
          break;
        }
      }
    }
    if (n == (backward ? b->codeStart : b->codeLast)) break;
  }
  return nullptr;
}

bool IsPointerStep(const Code* c, int op) {
  if (OpNum(c->op) != op || !IsPlainVarLeaf(c->re) || !(c->re.sym->word & 0xFF00)) return false;
  return IsIntConstLeaf(c->a1) && (c->a1.value == 1 || c->a1.value == 2 || c->a1.value == 4);
}

bool Unmovable(const Code* at, bool firstOfPair) {
  int op = OpNum(at->op);
  if (op == kAarg || op == kAargAddr || op == kAargLdir || op == kAfarg) return true;
  if (op == 9) {
    const Code* other = firstOfPair ? at->next : at->prev;
    return other && OpNum(other->op) == 9;
  }
  return false;
}

// Puts pointer steps next to the access through the pointer: "++" right
// behind the previous use, "--" right in front of the next one.
void MoveIncDec(Gen& g) {
  Code* last = nullptr;
  for (Code* c = g.codeTail; c;) {
    Code* before = c->prev;
    if (IsPointerStep(c, 43)) {
      Code* use = SchIncDecUse(true, c, c->re.sym);
      if (use && use != last && use->next != c && !Unmovable(use, true)) {
        if (g.opt.traceMode) g.out.printf("%s\n%s\n", CodeText(g, false, use).c_str(), CodeText(g, false, c).c_str());
        DelCode(g, c);
        InsCodeAfter(g, c, use);
        last = use;
      }
    }
    c = before;
  }
  last = nullptr;
  for (Code* c = g.codeHead; c;) {
    Code* after = c->next;
    if (IsPointerStep(c, 44)) {
      Code* use = SchIncDecUse(false, c, c->re.sym);
      if (use && use != last && use->prev != c && !Unmovable(use, false)) {
        DelCode(g, c);
        InsCodeBefore(g, c, use);
        last = use;
      }
    }
    c = after;
  }
}

}  // namespace

void MakeAriMDR(Gen& g) {
  // Stack parameters used at most twice stay in their incoming slots.
  for (std::size_t k = g.params.size(); k-- > 0;) {
    Sym* p = g.params[k];
    if (!p || (g.funcKind != 0x82 && !(p->passing & 0x02))) continue;
    p->passing = 0x02;
    if (!(p->allocMarks & kAwMemory) && p->uses <= 2 && !(p->allocMarks & (0x80 | 0x10 | 0x08)))
      p->allocMarks |= kAwMemory;
  }
  FlowState& f = Flow(g);
  bool large = g.arenas.optimising;
  g.arenas.optimising = true;
  f.utempCount = 0;
  SetTempDefCode(g);
  for (Code* c = g.codeHead; c; c = c->next) {
    int op = OpNum(c->op);
    if ((op >= 18 && op <= 20) || (op >= 28 && op <= 30)) {
      Widen(g, c);
      continue;
    }
    if (!(c->op & kWritesRe) || (c->re.kind & kIndirect) || !HasA2(c)) continue;
    if ((c->a2.kind & kAddressOf) && (c->a2.kind & kStaticStorage)) continue;
    f.curCode = c;
    if ((op == kPlus || op == kMinus) && IsPlainTemp(c->re) && c->re.sym->def && InMemory(c->a1) &&
        (c->a2.kind & (kIntConst | kFloatConst))) {
      MakeUtempCode(g, 0x11, nullptr);
    } else if (op == kAdd) {
      auto far = [](const Leaf& l) {
        return (l.kind & (kIndirect | kMemForm)) || ((l.kind & kStaticStorage) && !(l.kind & kAddressOf));
      };
      if (far(c->a1)) MakeUtempCode(g, 0x11, nullptr);
      if (far(c->a2)) MakeUtempCode(g, 0x21, nullptr);
    } else if (op == kAricall && (c->fop == 0 || c->fop == 3) && IsPlainTemp(c->a1) && IsPlainTemp(c->a2)) {
      MakeSquareMDR(g, c, GetLeafSize(g, c->re) & 0xFF);
    } else if (op == kAricall && c->fop != 0 && c->fop != 3 && c->fop < 6 && IsPlainTemp(c->re) && IsPlainTemp(c->a2)) {
      MakeDivMDR(g, c, GetLeafSize(g, c->re) & 0xFF, c->fop == 2 || c->fop == 5);
    }
  }
  g.arenas.optimising = large;
  if (!f.utemps.empty()) JoinUtemp(g, true);
  MoveIncDec(g);
}

}  // namespace qrgen
