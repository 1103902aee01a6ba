// Memory-form packs: addresses that only feed a load or store disappear
// into the operand (register plus displacement, register plus index,
// post-increment, a static's address plus an offset, an absolute address).
#include "alloc.h"
#include "flow.h"
#include "optutil.h"
#include "regalloc.h"

namespace qrgen {

namespace {

constexpr std::uint16_t kLeafGlobalAddr = kLeafOutside | kAddressOf;

Leaf& PackPosLeaf(Code* c, int pos) { return pos == 0 ? c->re : pos == 1 ? c->a1 : c->a2; }

bool PackLocalLeaf(const Leaf& l) {
  return IsVarLeaf(l) && IsLocalSym(l.sym) && ((l.kind & (kLocal | kTempClass)) || KindNum(l.kind) == 6);
}
bool PackPlainLocal(const Leaf& l) { return PackLocalLeaf(l) && !(l.kind & (kIndirect | kAddressOf)); }
bool PackStaticAddr(const Leaf& l) {
  return IsVarLeaf(l) && (l.kind & kAddressOf) && (l.kind & kStaticStorage) && !(l.kind & kIndirect);
}
bool PackInMemory(const Sym* s) { return (s->allocMarks & kAwMemory) != 0; }
int PackSection(const Sym* s) {
  if (s->kind == SymKind::kStatic) return s->section;
  return s->secName ? s->secName->index : s->section;
}
bool PackNearStatic(const Leaf& l) { return IsVarLeaf(l) && (l.kind & kStaticStorage) && PackSection(l.sym) <= 1; }
bool IsIncrement(int op) { return op == kAddAssign || op == 43; }
bool IsStep(int op) { return op == kAddAssign || op == 17 || op == 43 || op == 44; }
int SizeClassBytes(int type) { return (type & 3) == 1 ? 1 : (type & 3) == 2 ? 2 : (type & 3) == 3 ? 4 : 0; }

class PackPass {
 public:
  explicit PackPass(Gen& g) : g_(g) {}
  void run();

 private:
  bool wordBases() const { return g_.opt.minimumMode(); }
  // 0 when the leaf can serve as a base.
  int badBase(std::uint16_t kind, const Sym* v) const;
  Pack* newPack(std::uint16_t kind, Sym* base, std::int32_t disp);
  Pack* newIndexPack(const Leaf& first, const Leaf& second, std::int32_t disp);
  // Whether newPack and newIndexPack would make their packs.
  bool packable(std::uint16_t kind, const Sym* base, std::int64_t disp) const;
  bool indexable(const Leaf& first, const Leaf& second) const;
  void markBase(std::uint16_t kind, Sym* v);
  // No code after d up to (not including) the current code writes v.
  bool unchanged(const Sym* v, const Code* d) const;
  Code* defOf(const Leaf& l) const {
    return IsTempLeaf(l) && !(l.kind & (kIndirect | kAddressOf)) && l.sym->def && !l.sym->def->unlinked ? l.sym->def
                                                                                                        : nullptr;
  }
  void erase(Code* d);
  void put(int pos, Pack* p, const Leaf& pointer);
  bool packLeaf(int pos, Code* d, const Leaf& pointer, int depth);
  Pack* packAdd(Code* d, bool& turnedCopy);
  Pack* addressSum(const Leaf& x, const Leaf& y, Code* dx, Code* dy);
  Pack* sumOfAddress(Code* dx, std::int32_t disp);
  void addressInto(Code* d, std::uint16_t kind, Sym* v, std::int32_t disp);
  int foldAddr(Code* d, int pos);
  bool postIncrement(Code* c);
  bool tempStep(Code* c);
  template <class Step, class Other>
  bool copiedPointerStep(Code* c, Sym* v, Step& stepLeaf, Other& otherThan);
  bool sumAddress(Code* c);
  bool farAddressInto(Code* d, Code* ds, const Leaf& other);
  bool autoAddr(Code* c);

  Gen& g_;
  Code* cur_ = nullptr;
  bool changed_ = false;
};

int PackPass::badBase(std::uint16_t kind, const Sym* v) const {
  if (!v || (kind & kIndirect)) return 1;
  if (kind & kAddressOf) {
    // A far position-independent static is addressed through its base
    // register: its address stays a code of its own.
    if (kind & kStaticStorage) return v->pic >= 3 ? 1 : 0;
    return (kind & (kLocal | kTempClass)) && PackInMemory(v) ? 0 : 1;
  }
  if (!((kind & (kLocal | kTempClass)) || KindNum(kind) == 6) || !IsLocalSym(v) || PackInMemory(v)) return 1;
  int size = SizeClass(v);
  if (IsFloatCode(TypeCode(v->word)) || (v->word & 0x80)) return 1;
  return size == 3 || (wordBases() && size == 2) ? 0 : 1;
}

void PackPass::markBase(std::uint16_t kind, Sym* v) {
  ++v->uses;
  if (kind & (kLocal | kTempClass)) v->allocMarks |= kAwPackBase;
}

bool PackPass::packable(std::uint16_t kind, const Sym* base, std::int64_t disp) const {
  if (badBase(kind, base)) return false;
  return kind == kLeafGlobalAddr || (disp >= -0x8000 && disp <= 0x7FFF);
}

Pack* PackPass::newPack(std::uint16_t kind, Sym* base, std::int32_t disp) {
  if (!packable(kind, base, disp)) return nullptr;
  auto* p = g_.arenas.make<Pack>(kArenaCodes);
  p->baseKind = kind;
  p->base = base;
  p->disp = disp;
  markBase(kind, base);
  return p;
}

// The long side is the base and a signed byte or word register variable
// the index.
bool PackPass::indexable(const Leaf& first, const Leaf& second) const {
  if ((first.kind | second.kind) & kAddressOf) return false;
  if (!PackPlainLocal(first) || !PackPlainLocal(second)) return false;
  const Leaf *base = &first, *index = &second;
  if (SizeClass(base->sym) != 3) std::swap(base, index);
  if (SizeClass(base->sym) != 3 || badBase(base->kind, base->sym)) return false;
  int c = PackInMemory(index->sym) ? 0 : TypeCode(index->sym->word);
  return c == 1 || c == 2;
}

Pack* PackPass::newIndexPack(const Leaf& first, const Leaf& second, std::int32_t disp) {
  if (!indexable(first, second) || disp < -0x8000 || disp > 0x7FFF) return nullptr;
  const Leaf *base = &first, *index = &second;
  if (SizeClass(base->sym) != 3) std::swap(base, index);
  auto* p = g_.arenas.make<Pack>(kArenaCodes);
  p->baseKind = base->kind;
  p->base = base->sym;
  p->indexKind = index->kind;
  p->index = index->sym;
  p->disp = disp;
  markBase(base->kind, base->sym);
  markBase(index->kind, index->sym);
  return p;
}

bool PackPass::unchanged(const Sym* v, const Code* d) const {
  if (d == cur_) return true;
  for (const Code* c = d->next; c && c != cur_; c = c->next)
    if ((c->op & kWritesRe) && IsVarLeaf(c->re) && !(c->re.kind & kIndirect) && c->re.sym == v) return false;
  return true;
}

void PackPass::erase(Code* d) {
  if (IsTempLeaf(d->re) && d->re.sym->def == d) d->re.sym->def = nullptr;
  DelCode(g_, d);
  changed_ = true;
}

void PackPass::put(int pos, Pack* p, const Leaf& pointer) {
  p->type = static_cast<std::uint8_t>((pointer.sym->word >> 8) & 0xFF);
  Leaf& l = PackPosLeaf(cur_, pos);
  if (IsVarLeaf(l) && l.sym->uses) --l.sym->uses;
  l = Leaf{};
  l.kind = p->index ? kLeafBaseIndex : kLeafBaseDisp;
  l.pack = p;
  if (pointer.sym->def && pointer.sym->uses < 2) pointer.sym->def = nullptr;
  changed_ = true;
}

// '*T' at pos with d defining T: the address d computes becomes the operand.
bool PackPass::packLeaf(int pos, Code* d, const Leaf& pointer, int depth) {
  int op = OpNum(d->op);
  Pack* p = nullptr;
  if (op == kAssign && (d->op & 0xF000) == 0x9000 && !(d->op & kSpecialMark)) {
    const Leaf& x = d->a1;
    if (IsIntConstLeaf(x)) {
      p = g_.arenas.make<Pack>(kArenaCodes);
      p->disp = x.value;
    } else if (PackStaticAddr(x)) {
      p = newPack(x.kind, x.sym, 0);
    } else if (PackPlainLocal(x)) {
      Code* dx = depth < 8 ? defOf(x) : nullptr;
      if (dx && packLeaf(pos, dx, pointer, depth + 1)) {
        erase(d);
        return true;
      }
      if (unchanged(x.sym, d)) p = newPack(x.kind, x.sym, 0);
    } else if (PackLocalLeaf(x) && (x.kind & kAddressOf) && !(x.kind & kIndirect) && unchanged(x.sym, d)) {
      p = newPack(x.kind, x.sym, 0);
    }
    if (!p) return false;
    erase(d);
    put(pos, p, pointer);
    return true;
  }
  if (op == kPlus || op == kMinus || op == kAdd) {
    if (OpNum(cur_->op) == kBfins && IsVarLeaf(cur_->a1) && SizeClass(cur_->a1.sym) == 3 && IsVarLeaf(d->a1) &&
        IsVarLeaf(d->a2))
      return false;
    if (PackPlainLocal(d->a1) || PackStaticAddr(d->a1)) {
      bool turnedCopy = false;
      p = packAdd(d, turnedCopy);
      if (p) {
        erase(d);
        put(pos, p, pointer);
        return true;
      }
      if (turnedCopy) return packLeaf(pos, d, pointer, depth + 1);
    }
    if (IsIntConstLeaf(d->a2) && pointer.sym->def == d) {
      std::int32_t disp = op == kMinus ? -d->a2.value : d->a2.value;
      Leaf base = d->re;
      p = newPack(base.kind, base.sym, disp);
      if (!p) return false;
      d->op = OpWord(kAssign);
      d->a2 = Leaf{};
      pointer.sym->def = nullptr;
      put(pos, p, pointer);
      return true;
    }
    return false;
  }
  if (op == kAddr) {
    const Leaf& x = d->a1;
    if (IsVarLeaf(x) && !(x.kind & kIndirect) && (x.kind & 0x0700) && unchanged(x.sym, d)) {
      std::uint16_t kind = static_cast<std::uint16_t>(x.kind | kAddressOf);
      if (badBase(kind, x.sym)) return false;
      p = newPack(kind, x.sym, 0);
      if (!p) return false;
      erase(d);
      put(pos, p, pointer);
      return true;
    }
  }
  return false;
}

// d (an ADDR over a variable) becomes 'X = ADDR (&v + disp)'.
void PackPass::addressInto(Code* d, std::uint16_t kind, Sym* v, std::int32_t disp) {
  Pack* a = newPack(kind, v, disp);
  a->type = 3;
  if (v->uses) --v->uses;
  d->a1 = Leaf{};
  d->a1.kind = kLeafBaseDisp;
  d->a1.pack = a;
  changed_ = true;
}

// 'X = ADDR V; Y = Z + c; T = X ADD Y': the constant goes into the address
// ('X = ADDR (&V + c)') and T is X indexed by Z, or by Y ('Y = Z' then).
Pack* PackPass::addressSum(const Leaf& x, const Leaf& y, Code* dx, Code* dy) {
  if (!dx || !dy || OpNum(dx->op) != kAddr) return nullptr;
  const Leaf v = dx->a1;
  if (!IsVarLeaf(v) || (v.kind & (kIndirect | kAddressOf | kMemForm))) return nullptr;
  int dop = OpNum(dy->op);
  if ((dop != kPlus && dop != kMinus) || !IsIntConstLeaf(dy->a2) || !unchanged(y.sym, dy)) return nullptr;
  std::int64_t c = dop == kMinus ? -std::int64_t{dy->a2.value} : std::int64_t{dy->a2.value};
  if (c < -0x8000 || c > 0x7FFF) return nullptr;
  const Leaf z = dy->a1;
  bool zUsed = PackPlainLocal(z) && unchanged(z.sym, dy) && indexable(x, z);
  if (!zUsed && !indexable(x, y)) return nullptr;
  bool keep = (v.kind & kStaticStorage) && PackSection(v.sym) <= 1 && c == 0;
  if (!keep) {
    if (PackLocalLeaf(v) && !PackInMemory(v.sym)) {
      g_.out.write(CodeText(g_, false, dx) + "\n");
      g_.msg.put(754, "makePackAdd");
    }
    std::uint16_t kind = static_cast<std::uint16_t>(v.kind | kAddressOf);
    if (!packable(kind, v.sym, c)) return nullptr;
    addressInto(dx, kind, v.sym, static_cast<std::int32_t>(c));
    if (!zUsed) {
      // Y keeps its code, now a copy of Z.
      dy->op = OpWord(kAssign);
      if (IsVarLeaf(dy->a2) && dy->a2.sym->uses) --dy->a2.sym->uses;
      dy->a2 = Leaf{};
    }
  }
  if (zUsed) {
    Pack* p = newIndexPack(x, z, 0);
    erase(dy);
    return p;
  }
  return newIndexPack(x, y, 0);
}

// dx = 'X = W + U' with W = ADDR V2 and U a signed index: the displacement
// goes into W's address and X is W indexed by U.
Pack* PackPass::sumOfAddress(Code* dx, std::int32_t disp) {
  int dop = OpNum(dx->op);
  if (dop != kPlus && dop != kAdd) return nullptr;
  const Leaf w = dx->a1, u = dx->a2;
  if (!IsTempLeaf(w) || (w.kind & (kIndirect | kAddressOf)) || !PackPlainLocal(u)) return nullptr;
  if (!unchanged(w.sym, dx) || !unchanged(u.sym, dx)) return nullptr;
  Code* dw = defOf(w);
  if (!dw || OpNum(dw->op) != kAddr) return nullptr;
  const Leaf v = dw->a1;
  if (!IsVarLeaf(v) || (v.kind & (kIndirect | kAddressOf | kMemForm))) return nullptr;
  if (PackLocalLeaf(v) && !PackInMemory(v.sym)) return nullptr;
  std::uint16_t kind = static_cast<std::uint16_t>(v.kind | kAddressOf);
  if (!packable(kind, v.sym, disp) || !indexable(w, u)) return nullptr;
  addressInto(dw, kind, v.sym, disp);
  Pack* p = newIndexPack(w, u, 0);
  erase(dx);
  return p;
}

// d = 'T = X op Y' ("+", "-" or ADD) folded into one pack, its helper codes
// taken along; turnedCopy tells that d became 'T = W' instead.
Pack* PackPass::packAdd(Code* d, bool& turnedCopy) {
  int op = OpNum(d->op);
  const Leaf& x = d->a1;
  const Leaf& y = d->a2;
  if (PackPlainLocal(x) && !unchanged(x.sym, d)) return nullptr;
  std::int32_t disp = 0;
  bool yVar = false;
  if (IsIntConstLeaf(y)) {
    disp = op == kMinus ? -y.value : y.value;
  } else {
    if (op == kMinus || !PackPlainLocal(y) || !unchanged(y.sym, d)) return nullptr;
    yVar = true;
  }
  Code* dx = defOf(x);
  if (dx && (!unchanged(x.sym, dx) || dx->next != d)) dx = nullptr;
  if (yVar) {
    Code* dy = defOf(y);
    if (op == kAdd)
      if (Pack* p = addressSum(x, y, dx, dy)) return p;
    // Two variables: the long one is the base, a signed byte or word the
    // index; through a copy 'X = W' on either side first.
    auto copied = [&](Code* c) {
      return c && OpNum(c->op) == kAssign && (c->op & 0xF000) == 0x9000 && PackPlainLocal(c->a1) &&
             unchanged(c->a1.sym, c);
    };
    const Leaf* xs[2] = {copied(dx) ? &dx->a1 : nullptr, &x};
    const Leaf* ys[2] = {copied(dy) ? &dy->a1 : nullptr, &y};
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        if (!xs[i] || !ys[j]) continue;
        Pack* p = newIndexPack(*xs[i], *ys[j], 0);
        if (!p) continue;
        if (i == 0) erase(dx);
        if (j == 0) erase(dy);
        return p;
      }
    // No index register: a far static's address on either side becomes
    // an operand of the sum itself.
    if (op == kPlus) {
      if (farAddressInto(d, dx, y)) return nullptr;
      if (farAddressInto(d, dy, x)) return nullptr;
    }
    return nullptr;
  }
  if (dx) {
    int dop = OpNum(dx->op);
    const Leaf& w = dx->a1;
    if (dop == kAssign && (dx->op & 0xF000) == 0x9000 && PackPlainLocal(w)) {
      if (Pack* p = newPack(w.kind, w.sym, disp)) {
        erase(dx);
        return p;
      }
    } else if (dop == kAssign && PackStaticAddr(w) && PackNearStatic(w)) {
      if (Pack* p = newPack(w.kind, w.sym, disp)) {
        erase(dx);
        return p;
      }
    } else if ((dop == kPlus || dop == kMinus) && PackPlainLocal(w) && IsIntConstLeaf(dx->a2)) {
      std::int32_t k = dop == kMinus ? -dx->a2.value : dx->a2.value;
      if (Pack* p = newPack(w.kind, w.sym, disp + k)) {
        erase(dx);
        return p;
      }
    } else if (dop == kAddr && IsVarLeaf(w) && !(w.kind & kIndirect) && (w.kind & kStaticStorage)) {
      std::uint16_t kind = static_cast<std::uint16_t>(w.kind | kAddressOf);
      if (Pack* p = newPack(kind, w.sym, disp)) {
        erase(dx);
        return p;
      }
    } else if (dop == kAddr && PackLocalLeaf(w) && !(w.kind & kIndirect) && PackInMemory(w.sym)) {
      std::uint16_t kind = static_cast<std::uint16_t>(w.kind | kAddressOf);
      if (Pack* p = newPack(kind, w.sym, disp)) {
        erase(dx);
        return p;
      }
    }
    if (Pack* p = sumOfAddress(dx, disp)) return p;
  }
  (void)turnedCopy;
  return newPack(x.kind, x.sym, disp);
}

// ds = 'S = ADDR W' with W a far static, read by d = 'T = S + V' (either
// side): d becomes 'T = &W + V' and ds goes.
bool PackPass::farAddressInto(Code* d, Code* ds, const Leaf& other) {
  if (!ds || OpNum(ds->op) != kAddr) return false;
  const Leaf w = ds->a1;
  if (!IsVarLeaf(w) || !(w.kind & kStaticStorage) || (w.kind & (kIndirect | kAddressOf | kMemForm))) return false;
  if (PackSection(w.sym) <= 1) return false;
  const Leaf v = other;
  Sym* gone = ds->re.sym;
  erase(ds);
  if (gone->uses) --gone->uses;
  d->a1 = w;
  d->a1.kind = static_cast<std::uint16_t>(w.kind | kAddressOf);
  ++w.sym->uses;
  d->a2 = v;
  changed_ = true;
  return true;
}

// d = 'T = ADDR S' read at pos of the current code: a static argument is
// pushed by address, and a near static's address is an operand of its own.
// 0 when nothing changed, 1 when folded, 2 when the first operand now holds
// the former second one.
int PackPass::foldAddr(Code* d, int pos) {
  Code* c = cur_;
  int op = OpNum(c->op);
  const Leaf s = d->a1;
  if (!IsVarLeaf(s) || !(s.kind & kStaticStorage) || (s.kind & (kIndirect | kAddressOf | kMemForm))) return 0;
  if ((op == kCarg || op == kAarg) && pos == 0) {
    c->op = static_cast<std::uint16_t>((c->op & ~0x7F) | (op == kCarg ? kCargAddr : kAargAddr));
    if (IsVarLeaf(c->re) && c->re.sym->uses) --c->re.sym->uses;
    c->re = s;
    ++s.sym->uses;
    erase(d);
    return 1;
  }
  if (op == kAdd || PackSection(s.sym) > 1) return 0;
  // An address is no place to write to.
  if (pos == 0 && (c->op & kWritesRe)) return 0;
  int result = 1;
  if (pos == 1 && HasA2(c)) {
    if (IsIntConstLeaf(c->a2) || (c->a2.kind & kAddressOf)) return 0;
    // Left of "-" and the like the address would be computed at its own
    // 16-bit size ('&s - p' in a word): it stays in its code there.
    if (!(c->op & (kCommutative | kCompare))) return 0;
    if (IsVarLeaf(c->a1) && c->a1.sym->uses) --c->a1.sym->uses;
    c->a1 = c->a2;
    c->a2 = Leaf{};
    c->op = static_cast<std::uint16_t>((c->op & ~0x7F) | SwappedCompare(op));
    pos = 2;
    result = 2;
  }
  Leaf& l = PackPosLeaf(c, pos);
  if (result == 1 && IsVarLeaf(l) && l.sym->uses) --l.sym->uses;
  l = s;
  l.kind = static_cast<std::uint16_t>(s.kind | kAddressOf);
  ++s.sym->uses;
  erase(d);
  return result;
}

// '*p = x; p += e' and 'y = *p; p += e' with e the addressed size: the
// access steps the pointer.
bool PackPass::postIncrement(Code* c) {
  Code* n = c->next;
  if (!n || !IsIncrement(OpNum(n->op)) || !PackPlainLocal(n->re) || !IsIntConstLeaf(n->a1)) return false;
  std::int32_t e = n->a1.value;
  if (e != 1 && e != 2 && e != 4) return false;
  Sym* v = n->re.sym;
  auto stepLeaf = [&](Leaf& l, int type, std::uint16_t kind) {
    if (SizeClassBytes(type) != e || badBase(kind, v)) return false;
    auto* p = g_.arenas.make<Pack>(kArenaCodes);
    p->type = static_cast<std::uint8_t>(type);
    p->baseKind = kind;
    p->base = v;
    p->disp = e;
    markBase(kind, v);
    l = Leaf{};
    l.kind = kLeafPostInc;
    l.pack = p;
    erase(n);
    return true;
  };
  auto otherThan = [&](const Leaf& l) { return IsIntConstLeaf(l) || (IsVarLeaf(l) && l.sym != v); };
  Leaf& re = c->re;
  if (IsMemFormLeaf(re) && KindNum(re.kind) == 25 && re.pack && re.pack->base == v && re.pack->disp == 0 &&
      !(re.pack->baseKind & kAddressOf) && otherThan(c->a1)) {
    std::uint16_t kind = re.pack->baseKind;
    int type = re.pack->type;
    if (stepLeaf(re, type, kind)) {
      --v->uses;
      return true;
    }
    return false;
  }
  if ((re.kind & kIndirect) && IsVarLeaf(re) && re.sym == v && otherThan(c->a1)) {
    std::uint16_t kind = static_cast<std::uint16_t>(re.kind & ~kIndirect);
    if (stepLeaf(re, (v->word >> 8) & 0xFF, kind)) {
      --v->uses;
      return true;
    }
    return false;
  }
  Leaf& a1 = c->a1;
  if ((a1.kind & kIndirect) && IsVarLeaf(a1) && a1.sym == v && !(IsVarLeaf(re) && re.sym == v)) {
    std::uint16_t kind = static_cast<std::uint16_t>(a1.kind & ~kIndirect);
    if (stepLeaf(a1, (v->word >> 8) & 0xFF, kind)) {
      --v->uses;
      return true;
    }
    return false;
  }
  // 'q = p; p += e' with q as wide as the step: q takes p's address and p
  // steps ('q = ADDR (p+)').
  if (IsVarLeaf(a1) && !(a1.kind & (kIndirect | kAddressOf)) && a1.sym == v && IsVarLeaf(re) &&
      !(re.kind & (kIndirect | kAddressOf)) && re.sym != v && !badBase(re.kind, re.sym) && SizeClass(v) == 3) {
    std::uint16_t kind = a1.kind;
    if (stepLeaf(a1, re.sym->word & 0x0F, kind)) {
      --v->uses;
      c->op = OpWord(kAddr);
      return true;
    }
  }
  return copiedPointerStep(c, v, stepLeaf, otherThan);
}

// 'p = x; *p = y; x += e': the store goes through x, which steps, and the
// copy goes with the increment.  Only when nothing else names p (its value
// after the store is not kept) and p is no parameter; the step must match
// the stored value's own size.
template <class Step, class Other>
bool PackPass::copiedPointerStep(Code* c, Sym* v, Step& stepLeaf, Other& otherThan) {
  Leaf& re = c->re;
  Sym* p = nullptr;
  int type = 0;
  if (IsVarLeaf(re) && (re.kind & kIndirect) && !(re.kind & kAddressOf)) {
    p = re.sym;
    type = (p->word >> 8) & 0xFF;
  } else if (IsMemFormLeaf(re) && KindNum(re.kind) == 25 && re.pack && re.pack->disp == 0 &&
             !(re.pack->baseKind & kAddressOf) && re.pack->baseKind) {
    p = re.pack->base;
    type = re.pack->type;
  }
  if (!p || p == v || (p->kind != SymKind::kAuto && p->kind != SymKind::kTemp) || PackInMemory(p)) return false;
  if (!otherThan(c->a1) || SizeClass(v) != 3) return false;
  Code* d = c->prev;
  while (d && BlockOf(d) == BlockOf(c) && !((d->op & kWritesRe) && IsVarLeaf(d->re) && d->re.sym == p)) d = d->prev;
  if (!d || BlockOf(d) != BlockOf(c) || OpNum(d->op) != kAssign || (d->op & 0xF000) != 0x9000 ||
      (d->op & kSpecialMark) || (d->re.kind & (kIndirect | kAddressOf)) || !IsVarLeaf(d->a1) ||
      (d->a1.kind & (kIndirect | kAddressOf)) || d->a1.sym != v || !unchanged(v, d))
    return false;
  int mentions = 0;
  for (const Code* k = g_.codeHead; k && mentions <= 2; k = k->next)
    for (const Leaf* l : {&k->re, &k->a1, &k->a2}) {
      if (IsVarLeaf(*l) && l->sym == p) ++mentions;
      if (IsMemFormLeaf(*l) && l->pack && (l->pack->base == p || l->pack->index == p)) ++mentions;
    }
  if (mentions != 2) return false;
  std::uint16_t kind = static_cast<std::uint16_t>(d->a1.kind);
  if (!stepLeaf(re, type, kind)) return false;
  if (p->uses) --p->uses;
  erase(d);
  return true;
}

// C = 'T = ADDR form' with T read once: the form moves into the '*T' of the
// code after C (LINE codes passed over, and one code between that writes
// its result and names neither T nor the form's variables).
bool PackPass::autoAddr(Code* c) {
  const Leaf t = c->re;
  if (!IsTempLeaf(t) || (t.kind & (kIndirect | kAddressOf)) || t.sym->uses != 2) return false;
  if (!IsMemFormLeaf(c->a1) || !c->a1.pack) return false;
  Pack* p = c->a1.pack;
  auto names = [&](const Sym* v) { return v && (v == t.sym || v == p->base || v == p->index); };
  auto leafNames = [&](const Leaf& l) {
    if (IsVarLeaf(l)) return names(l.sym);
    return IsMemFormLeaf(l) && l.pack && (names(l.pack->base) || names(l.pack->index));
  };
  bool between = false;
  for (Code* n = c->next; n; n = n->next) {
    if (n->unlinked) return false;
    if (OpNum(n->op) == kLine) continue;
    Leaf* use = nullptr;
    bool other = false;
    for (Leaf* l : {&n->re, &n->a1, &n->a2}) {
      if ((l == &n->re && !HasRe(n)) || (l == &n->a1 && !HasA1(n)) || (l == &n->a2 && !HasA2(n))) continue;
      if (!use && IsVarLeaf(*l) && l->sym == t.sym && (l->kind & kIndirect) && !(l->kind & kAddressOf))
        use = l;
      else if (leafNames(*l))
        other = true;
    }
    if (use && !other) {
      p->type = static_cast<std::uint8_t>((t.sym->word >> 8) & 0xFF);
      std::uint16_t kind = c->a1.kind;
      --t.sym->uses;
      *use = Leaf{};
      use->kind = kind;
      use->pack = p;
      c->a1 = Leaf{};
      erase(c);
      return true;
    }
    if (use || other || between || !(n->op & kWritesRe) || (n->op & kJumps)) return false;
    between = true;
  }
  return false;
}

// 'T = X; T += c' becomes 'T = ADDR (X + c)'.
bool PackPass::tempStep(Code* c) {
  Code* n = c->next;
  if (!n || !IsStep(OpNum(n->op)) || !IsTempLeaf(c->re) || (c->re.kind & (kIndirect | kAddressOf))) return false;
  if (!PackPlainLocal(c->a1) || !PackPlainLocal(n->re) || n->re.sym != c->re.sym || !IsIntConstLeaf(n->a1))
    return false;
  if (badBase(c->re.kind, c->re.sym)) return false;
  int nop = OpNum(n->op);
  std::int32_t k = (nop == 17 || nop == 44) ? -n->a1.value : n->a1.value;
  Pack* p = newPack(c->a1.kind, c->a1.sym, k);
  if (!p) return false;
  p->type = 3;
  if (c->a1.sym->uses) --c->a1.sym->uses;
  c->op = OpWord(kAddr);
  c->a1 = Leaf{};
  c->a1.kind = kLeafBaseDisp;
  c->a1.pack = p;
  erase(n);
  return true;
}

// 'P = X + c', 'P = X - c' or 'P = X ADD Y' into a long register pointer
// P: the sum becomes one address, 'P = ADDR pack'.
bool PackPass::sumAddress(Code* c) {
  int op = OpNum(c->op);
  if ((op != kPlus && op != kMinus && op != kAdd) || !(c->op & kWritesRe) || !HasA2(c)) return false;
  if (op == kMinus && !IsIntConstLeaf(c->a2)) return false;
  const Leaf& r = c->re;
  // A long that is no pointer keeps its add: an address is 24 bits wide.
  if (!PackPlainLocal(r) || !((r.sym->word >> 8) & 0xFF) || badBase(r.kind, r.sym)) return false;
  if (!PackPlainLocal(c->a1) && !PackStaticAddr(c->a1)) return false;
  bool turnedCopy = false;
  Pack* p = packAdd(c, turnedCopy);
  if (!p) return false;
  p->type = 3;
  for (Leaf* l : {&c->a1, &c->a2})
    if (IsVarLeaf(*l) && l->sym->uses) --l->sym->uses;
  c->op = OpWord(kAddr);
  c->a1 = Leaf{};
  c->a1.kind = p->index ? kLeafBaseIndex : kLeafBaseDisp;
  c->a1.pack = p;
  c->a2 = Leaf{};
  changed_ = true;
  return true;
}

void PackPass::run() {
  FlowState& f = Flow(g_);
  if (!HaveBlocks(g_)) MakeBlock(g_, false);
  SetTempDefCode(g_);
  f.utempCount = 0;
  for (Code* c = g_.codeTail; c; c = c->prev) {
    if (c->unlinked) continue;
    int op = OpNum(c->op);
    if (op >= kJmp || op == kFass || op == kCfarg || op == kAfarg) continue;
    cur_ = c;
    std::uint16_t before = c->op;
    // 1. The first operand, through address copies.
    for (int guard = 0; HasA1(c) && guard < 8; ++guard) {
      Code* d = IsTempLeaf(c->a1) ? (c->a1.sym->def && !c->a1.sym->def->unlinked ? c->a1.sym->def : nullptr) : nullptr;
      if (!d || d == c) break;
      if (c->a1.kind & kIndirect) {
        Leaf pointer = c->a1;
        packLeaf(1, d, pointer, 0);
        break;
      }
      if (OpNum(d->op) == kAddr && foldAddr(d, 1) == 2) continue;
      break;
    }
    // 2. The second operand.
    if (HasA2(c) && IsTempLeaf(c->a2) && c->a2.sym->def && c->a2.sym->def != c && !c->a2.sym->def->unlinked) {
      Leaf pointer = c->a2;
      if (c->a2.kind & kIndirect)
        packLeaf(2, c->a2.sym->def, pointer, 0);
      else if (OpNum(c->a2.sym->def->op) == kAddr)
        foldAddr(c->a2.sym->def, 2);
    }
    // 3. The result.
    if (HasRe(c) && IsTempLeaf(c->re) && c->re.sym->def && c->re.sym->def != c && !c->re.sym->def->unlinked) {
      Code* d = c->re.sym->def;
      if (c->re.kind & kIndirect) {
        Leaf pointer = c->re;
        packLeaf(0, d, pointer, 0);
      } else if (OpNum(d->op) == kAddr) {
        foldAddr(d, 0);
      }
    }
    // 4. Stepping pointers.
    if ((op == kAssign || op == kConv) && c->op == before) {
      if (!postIncrement(c)) tempStep(c);
    }
    // 5. A pointer sum into a long register variable.
    if (!c->unlinked && c->op == before) sumAddress(c);
    // 6. An address made here moves into its single use.
    if (!c->unlinked && OpNum(before) != kAddr && OpNum(c->op) == kAddr) autoAddr(c);
  }
  if (!f.utemps.empty()) JoinUtemp(g_, true);
}

}  // namespace

void MakePack(Gen& g) { PackPass(g).run(); }

}  // namespace qrgen
