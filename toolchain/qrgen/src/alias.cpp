// setAliasInf and its two services.
#include "alias.h"

#include "flow.h"
#include "gen.h"

namespace qrgen {

namespace {

constexpr int kAliasOpSubAssign = 17, kAliasOpDummy = 2, kAliasOpPin = 3;
constexpr int kChainRestart = 20;

bool IsPointerSym(const Sym* s) { return (s->word >> 8) != 0; }

void MakeWild(AliasRec* r) { r->flags |= kAliasWild; }

// The pointer arithmetic of code c on record r.
void PointerArith(AliasTable& t, AliasRec* r, const Code* c, int n) {
  bool assignOp = n == kAddAssign || n == kAliasOpSubAssign;
  const Leaf& off = assignOp ? c->a1 : c->a2;
  // Another definition at offset 0 makes one known offset wrong.
  if (!(r->flags & kAliasOpen) && !r->plain && IsIntConstLeaf(off) && (!r->offsetCode || r->offsetCode == c)) {
    r->offset = (n == kMinus || n == kAliasOpSubAssign) ? -off.value : off.value;
    r->offsetCode = c;
    r->flags |= kAliasKnown;
  } else {
    r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasOpen);
  }
  if (!IsPlainVarLeaf(c->a1)) return MakeWild(r);
  AliasRec* from = t.of(c->a1.sym);
  if (!from) return;
  if (from->flags & kAliasWild) return MakeWild(r);
  if (from->flags & kAliasTarget) {
    if (!(r->flags & kAliasTarget)) {
      r->target = from->target;
      r->flags |= kAliasTarget;
    } else if (r->target != from->target) {
      return MakeWild(r);
    }
  }
  if ((r->flags & kAliasKnown) && (from->flags & (kAliasOpen | kAliasKnown)))
    r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasOpen);
}

}  // namespace

AliasRec* AliasTable::make() { return &store_.emplace_back(); }

void AliasTable::clear() {
  store_.clear();
  vars_.clear();
  codes_.clear();
}

AliasRec* AliasTable::of(const Sym* pointer) {
  auto it = vars_.find(pointer);
  return it == vars_.end() ? nullptr : it->second;
}

AliasRec* AliasTable::ofStore(const Code* c) {
  auto it = codes_.find(c);
  return it == codes_.end() ? nullptr : it->second;
}

bool AliasTable::build(Gen& g, const Block* b) {
  bool usable = false;
  Code* c = b ? b->codeStart : g.codeHead;
  for (int k = 0; c && (!b || k < b->codeCount); c = c->next, ++k) {
    int n = OpNum(c->op);
    if (!(c->op & kWritesRe) || n == kAliasOpDummy || n == kAliasOpPin || c->unlinked) continue;
    const Leaf& re = c->re;
    if (IsVarLeaf(re)) {
      if (re.kind & kIndirect) {
        AliasRec* r = of(re.sym);
        if (r && !(r->flags & kAliasWild)) usable = true;
        continue;
      }
      if ((re.kind & kAddressOf) || !IsPointerSym(re.sym)) continue;
      AliasRec*& slot = vars_[re.sym];
      if (!slot) slot = make();
      AliasRec* r = slot;
      if (r->flags & kAliasWild) continue;
      switch (n) {
        case kAddr:
          // The address of a base plus displacement: into the base's
          // variable at an open offset, or anywhere.
          if (IsMemFormLeaf(c->a1)) {
            const Pack* p = c->a1.pack;
            if (!p || !p->base || !(p->baseKind & kAddressOf)) {
              MakeWild(r);
            } else if (!(r->flags & kAliasTarget)) {
              r->target = p->base;
              r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasTarget | kAliasOpen);
            } else if (r->target != p->base) {
              MakeWild(r);
            } else {
              r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasOpen);
            }
            break;
          }
          if (!IsPlainVarLeaf(c->a1)) break;
          r->plain = true;
          if (r->offsetCode) r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasOpen);
          if (!(r->flags & kAliasTarget)) {
            r->target = c->a1.sym;
            r->flags |= kAliasTarget;
          } else if (r->target != c->a1.sym) {
            MakeWild(r);
          }
          break;
        case kAssign:
        case kConv:
          r->plain = true;
          if (r->offsetCode) r->flags = static_cast<std::uint8_t>((r->flags & ~kAliasKnown) | kAliasOpen);
          if (IsPlainVarLeaf(c->a1) && !(r->flags & kAliasCopy)) {
            r->source = c->a1.sym;
            r->flags |= kAliasCopy;
          } else {
            MakeWild(r);
          }
          break;
        case kPlus:
        case kMinus:
        case kAdd:
        case kAddAssign:
        case kAliasOpSubAssign:
          PointerArith(*this, r, c, n);
          break;
        default:
          MakeWild(r);
          break;
      }
      continue;
    }
    if (IsMemFormLeaf(re)) {
      int kn = KindNum(re.kind);
      if (kn < 23 || kn > 25) g.msg.put(758, "setAliasInf");
      if (AliasRec* r = ofStore(c)) {
        if (!(r->flags & kAliasWild)) usable = true;
        continue;
      }
      // Memory forms carry no base this pass can follow yet: anything.
      AliasRec* r = make();
      MakeWild(r);
      codes_[c] = r;
    }
  }
  return usable;
}

AliasRec* AliasTable::chain(AliasRec* r, int* steps) {
  int taken = 0;
  AliasRec* start = r;
  AliasRec* cur = r->source ? of(r->source) : nullptr;
  for (int walk = 0; cur; ++walk) {
    ++taken;
    if (cur == start) {
      MakeWild(start);
      if (steps) *steps = taken;
      return start;
    }
    if ((cur->flags & kAliasWild) || !(cur->flags & kAliasCopy)) break;
    if (walk + 1 >= kChainRestart) {
      // A loop further down: walk again from here, so it meets itself.
      start = cur;
      walk = -1;
    }
    cur = cur->source ? of(cur->source) : nullptr;
  }
  if (steps) *steps = taken;
  return cur;
}

bool AliasTable::place(const Sym* pointer, AliasRec* out) { return placeAt(pointer, out, 0); }

bool AliasTable::placeAt(const Sym* pointer, AliasRec* out, int depth) {
  AliasRec* r = of(pointer);
  if (!r) return false;
  if ((r->flags & kAliasWild) || !(r->flags & kAliasCopy)) {
    if (!(r->flags & (kAliasWild | kAliasTarget))) return false;
    *out = *r;
    return true;
  }
  // A loop of copies ends in a wild record.
  if (depth >= kChainRestart) {
    MakeWild(r);
    *out = *r;
    return true;
  }
  AliasRec src;
  if (!r->source || !placeAt(r->source, &src, depth + 1)) return false;
  *out = src;
  if (src.flags & kAliasWild) return true;
  // Also set from an address: both must name one target.
  if ((r->flags & kAliasTarget) && r->target != src.target) return false;
  bool moved = (r->flags & (kAliasOpen | kAliasKnown)) != 0;
  bool mixed = (r->flags & kAliasTarget) && (src.flags & (kAliasOpen | kAliasKnown));
  if (moved || mixed) out->flags = static_cast<std::uint8_t>((out->flags & ~kAliasKnown) | kAliasOpen);
  return true;
}

bool CmpAliasOffset(const AliasRec& a, int aBytes, const AliasRec& b, int bBytes) {
  if ((a.flags & kAliasOpen) || (b.flags & kAliasOpen)) return true;
  if (!(a.flags & kAliasKnown) && !(b.flags & kAliasKnown)) return true;
  if (aBytes <= 0 || bBytes <= 0) return true;
  std::int64_t ao = (a.flags & kAliasKnown) ? a.offset : 0, bo = (b.flags & kAliasKnown) ? b.offset : 0;
  return ao < bo + bBytes && bo < ao + aBytes;
}

int TypeCodeBytes(int typeCode) {
  int t = typeCode & 0x0F;
  return IsFloatCode(t) ? 8 : SizeCodeBytes(t);
}

}  // namespace qrgen
