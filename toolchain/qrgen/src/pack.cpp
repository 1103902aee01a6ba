// Memory-form packs: addresses that only feed a load or store disappear
// into the operand (register plus displacement, register plus index,
// post-increment, a static's address plus an offset, an absolute address).
#include "alloc.h"
#include "flow.h"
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
  bool foldAddr(Code* d, int pos);
  bool postIncrement(Code* c);
  bool tempStep(Code* c);

  Gen& g_;
  Code* cur_ = nullptr;
  bool changed_ = false;
};

int PackPass::badBase(std::uint16_t kind, const Sym* v) const {
  if (!v || (kind & kIndirect)) return 1;
  if (kind & kAddressOf) {
    if (kind & kStaticStorage) return 0;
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

Pack* PackPass::newPack(std::uint16_t kind, Sym* base, std::int32_t disp) {
  if (badBase(kind, base)) return nullptr;
  bool free = kind == kLeafGlobalAddr;
  if (!free && (disp < -0x8000 || disp > 0x7FFF)) return nullptr;
  auto* p = g_.arenas.make<Pack>(kArenaCodes);
  p->baseKind = kind;
  p->base = base;
  p->disp = disp;
  markBase(kind, base);
  return p;
}

Pack* PackPass::newIndexPack(const Leaf& first, const Leaf& second, std::int32_t disp) {
  if ((first.kind | second.kind) & kAddressOf) return nullptr;
  if (!PackPlainLocal(first) || !PackPlainLocal(second)) return nullptr;
  auto cls = [&](const Leaf& l) { return PackInMemory(l.sym) ? 0 : TypeCode(l.sym->word); };
  const Leaf *base = &first, *index = &second;
  if (SizeClass(base->sym) != 3) std::swap(base, index);
  if (SizeClass(base->sym) != 3 || badBase(base->kind, base->sym)) return nullptr;
  int c = cls(*index);
  if (c != 1 && c != 2) return nullptr;
  if (disp < -0x8000 || disp > 0x7FFF) return nullptr;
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

// d = 'T = X op Y' ("+" or "-") folded into one pack, its helper codes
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
    // Two variables: the long one is the base, a signed byte or word the
    // index; through a copy 'X = W' on either side first.
    Code* dy = defOf(y);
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
  }
  (void)turnedCopy;
  return newPack(x.kind, x.sym, disp);
}

// d = 'T = ADDR S' read at pos of the current code: a static argument is
// pushed by address.
bool PackPass::foldAddr(Code* d, int pos) {
  Code* c = cur_;
  int op = OpNum(c->op);
  const Leaf& s = d->a1;
  if ((op == kCarg || op == kAarg) && pos == 0 && IsVarLeaf(s) && (s.kind & kStaticStorage) &&
      !(s.kind & (kIndirect | kAddressOf))) {
    c->op = static_cast<std::uint16_t>((c->op & ~0x7F) | (op == kCarg ? kCargAddr : kAargAddr));
    if (IsVarLeaf(c->re) && c->re.sym->uses) --c->re.sym->uses;
    c->re = s;
    ++s.sym->uses;
    erase(d);
    return true;
  }
  return false;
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
  }
  return false;
}

// 'T = X; T += c' becomes 'T = ADDR (X + c)'.
bool PackPass::tempStep(Code* c) {
  Code* n = c->next;
  if (!n || !IsStep(OpNum(n->op)) || !IsTempLeaf(c->re) || (c->re.kind & (kIndirect | kAddressOf))) return false;
  if (!PackPlainLocal(c->a1) || !PackPlainLocal(n->re) || n->re.sym != c->re.sym || !IsIntConstLeaf(n->a1)) return false;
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
      break;
    }
    // 2. The second operand.
    if (HasA2(c) && IsTempLeaf(c->a2) && (c->a2.kind & kIndirect) && c->a2.sym->def && c->a2.sym->def != c &&
        !c->a2.sym->def->unlinked) {
      Leaf pointer = c->a2;
      packLeaf(2, c->a2.sym->def, pointer, 0);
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
  }
  if (!f.utemps.empty()) JoinUtemp(g_, true);
}

}  // namespace

void MakePack(Gen& g) { PackPass(g).run(); }

}  // namespace qrgen
