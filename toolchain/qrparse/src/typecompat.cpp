// Type compatibility: pointer pairs of assignments and comparisons, the
// function types behind function pointers, the pointer type of "?:" and
// the const parts of an object.
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "messages.h"

namespace qrparse {

namespace {

// Typedef, qualifier and memory-size attribute records passed over.
const Type* PastQualifiers(const Type* t) {
  for (int depth = 0; t && depth < 64 && (t->kind == kKindTypedef || IsQualifier(t) || IsAttribute(t)); ++depth)
    t = t->target;
  return t;
}

const Type* PastTypedefs(const Type* t) {
  for (int depth = 0; t && depth < 64 && t->kind == kKindTypedef; ++depth) t = t->target;
  return t;
}

// The types a pointer points to at its bottom: a placeholder stands for
// its struct.
const Type* BottomOf(const Type* pointer) {
  const Type* u = pointer->ultimate;
  if (u && u->kind == kKindPlaceholder && u->target) u = u->target;
  return PastTypedefs(u);
}

bool AssignmentLike(const char* op) {
  if (!op) return false;
  std::string_view name(op);
  return name == "=" || name == "initializing" || name == "return" || name == "argument";
}

// The const (1), volatile (2) and io (4) qualifiers from t down to the next
// pointer record or the end of the qualifiers; next receives the pointer
// (null when the chain ends there), io the first io record met.
int QualifiersDown(const Type* t, const Type*& next, const Type*& io) {
  int bits = 0;
  next = nullptr;
  io = nullptr;
  for (int depth = 0; t && depth < 64; ++depth, t = t->target) {
    if (t->kind == kKindTypedef || IsAttribute(t)) continue;
    if (t->kind == kKindConst) {
      bits |= 1;
    } else if (t->kind == kKindVolatile) {
      bits |= 2;
    } else if (IsQualifier(t)) {
      bits |= 4;
      if (!io) io = t;
    } else {
      if (IsPointer(t)) next = t;
      break;
    }
  }
  return bits;
}

}  // namespace

const Type* ExprCode::pointerRecord(const Type* t) {
  const Type* p = PastQualifiers(t);
  if (p && IsPointer(p)) return p;
  f_.reporter.report(272);
  return nullptr;
}

int ExprCode::chkPtrKind(const Type* a, const Type* b, const char* op) {
  int ca = a->kind & 15, cb = b->kind & 15;
  if (ca == cb) return 0;
  // An assignment stores b into a; any other operator takes the smaller
  // class as the source.
  int destination = ca, source = cb;
  if (!AssignmentLike(op) && ca < cb) {
    destination = cb;
    source = ca;
  }
  auto mapped = [](int c) { return c >= 3 ? 1 : c; };
  if (mapped(destination) < mapped(source)) return 0;
  if (op) f_.reporter.report(653, op);
  return 1;
}

int ExprCode::chkSamePtr(const Type* A, const Type* B, bool deep, const char* op) {
  if (!A || !B) {
    f_.reporter.report(701, " chkSamePtr : NULL");
    return 1;
  }
  const Type* pa = pointerRecord(A);
  const Type* pb = pointerRecord(B);
  if (!pa || !pb) return 1;
  if (pa == pb) return 0;
  const Type* a = BottomOf(pa);
  const Type* b = BottomOf(pb);
  bool generic = (a && a->kind == kKindBasic && a->index == kVoid && pa->level == 1) ||
                 (b && b->kind == kKindBasic && b->index == kVoid && pb->level == 1);
  if (!generic) {
    if ((pa->code & 0x8000) && (pb->code & 0x8000)) {
      if (AssignmentLike(op) && !SameTypeRecord(a, b) && a && b && chkSameFunc(a, b)) return 1;
      return chkPtrKind(pa, pb, op);
    }
    if (SameTypeRecord(a, b)) {
      if (pa->level != pb->level) {
        if (op) f_.reporter.report(549, op);
        return 1;
      }
    } else if (a && b && a->kind == kKindArray && b->kind == kKindArray &&
               SameTypeRecord(PastTypedefs(a->target), PastTypedefs(b->target))) {
      if (a->count != b->count) {
        if (op) f_.reporter.report(548, op);
        return 1;
      }
    } else if (a && b && IsQualifier(a) && IsQualifier(b)) {
      const Type *na, *nb, *ia, *ib;
      int qa = QualifiersDown(a, na, ia), qb = QualifiersDown(b, nb, ib);
      if (qa == qb && SameTypeRecord(PastQualifiers(a), PastQualifiers(b))) return 0;
    } else if (a && b && IsFunction(a) && IsFunction(b) && pa->level == pb->level) {
      if (AssignmentLike(op) && chkSameFunc(a, b)) return 1;
      return chkPtrKind(pa, pb, op);
    } else {
      if (op) f_.reporter.report(550, op);
      return 1;
    }
  }
  if (!deep) return chkPtrKind(pa, pb, op);
  // Level by level: the pointer kinds fit and the source's qualifiers are
  // among the destination's.
  for (const Type *x = pa, *y = pb; x && y;) {
    if (chkPtrKind(x, y, op)) return 1;
    const Type *nx, *ny, *iox, *ioy;
    int qx = QualifiersDown(x->target, nx, iox), qy = QualifiersDown(y->target, ny, ioy);
    if ((qy & ~qx) != 0 || ((qx & 4) && iox && ioy && iox->address != ioy->address)) {
      if (op) f_.reporter.report(545);
      return 1;
    }
    x = nx;
    y = ny;
  }
  return 0;
}

int ExprCode::chkSameFunc(const Type* f, const Type* g) {
  if (f->kind != g->kind) {
    f_.reporter.report(375);
    return 1;
  }
  const Type* rf = f->target;
  const Type* rg = g->target;
  if (SameTypeRecord(rf, rg)) {
    int cf = SourceParameterCount(f), cg = SourceParameterCount(g);
    if (f->count >= 0 && g->count >= 0 && cf != cg) {
      f_.reporter.report(572);
      return 1;
    }
  } else {
    const Type* sf = PastQualifiers(rf);
    const Type* sg = PastQualifiers(rg);
    bool same = SameTypeRecord(sf, sg) || (sf && sg && IsPointer(sf) && IsPointer(sg) && sf->ultimate &&
                                           SameTypeRecord(sf->ultimate, sg->ultimate));
    if (!same) {
      f_.reporter.report(587);
      return 1;
    }
  }
  if (f->kind == kKindFunctionR && f->bank != g->bank) {
    f_.reporter.report(375);
    return 1;
  }
  if (f->count < 0 || g->count < 0) return 0;
  // "..." stands in the lists as a parameter without a type.
  for (const TypeParam *p = f->params, *q = g->params; p && q; p = p->next, q = q->next) {
    const Type* tp = PastTypedefs(p->type);
    const Type* tq = PastTypedefs(q->type);
    if (SameTypeRecord(tp, tq)) continue;
    bool fits = false;
    if (tp && tq && IsPointer(tp) && IsPointer(tq))
      fits = chkSamePtr(tp, tq, true, nullptr) == 0;
    else if (tp && tq && (tp->code & 0x40) && (tq->code & 0x40))
      fits = SameTypeRecord(PastQualifiers(tp), PastQualifiers(tq));
    if (!fits) {
      f_.reporter.report(572);
      return 1;
    }
  }
  return 0;
}

const Type* ExprCode::mergeSamePtr(const Type* A, const Type* B) {
  if (!A || !B) {
    f_.reporter.report(701, " mergeSamePtr : NULL");
    return A;
  }
  const Type* pa = pointerRecord(A);
  const Type* pb = pointerRecord(B);
  if (!pa || !pb || pa == pb || !decls) return A;
  const Type* a = PastTypedefs(pa->ultimate);
  const Type* b = PastTypedefs(pb->ultimate);
  const Type* base;
  if (a && a->index == kVoid && pa->level == 1) {
    base = a;
  } else if (b && b->index == kVoid && pb->level == 1) {
    base = b;
  } else if (!SameTypeRecord(a, b)) {
    if (a && b && IsFunction(a) && IsFunction(b))
      chkSameFunc(a, b);
    else if (a && b && a->kind == kKindArray && b->kind == kKindArray &&
             SameTypeRecord(PastTypedefs(a->target), PastTypedefs(b->target)))
      f_.reporter.report(548, "?");
    else
      f_.reporter.report(550, "?");
    return A;
  } else {
    if (pa->level != pb->level) f_.reporter.report(549, "?");
    base = a;
  }
  // The pointer levels both sides have, each with the first side's pointer
  // kind and the const and volatile of either side below it.
  const int levels = pa->level < pb->level ? pa->level : pb->level;
  struct Level {
    int kind;
    int qualifiers;
  };
  std::vector<Level> chain;
  const Type* x = pa;
  const Type* y = pb;
  for (int i = 0; i < levels; ++i) {
    if (!x || !y) {
      f_.reporter.report(701, " mergeSaePtr : depth errout");
      return A;
    }
    chkPtrKind(x, y, "?");
    const Type *nx, *ny, *io;
    int q = (QualifiersDown(x->target, nx, io) | QualifiersDown(y->target, ny, io)) & 3;
    chain.push_back({x->kind, q});
    x = nx;
    y = ny;
  }
  Type* t = table(base);
  for (auto it = chain.rbegin(); it != chain.rend() && t; ++it) {
    t = qualifiedElement(t, it->qualifiers);
    t = decls->types.makePtrType(t, it->kind);
  }
  return t ? t : A;
}

bool ChkConstTp(const Type* t, bool report, Reporter* reporter, int depth) {
  for (; t && depth < 32; ++depth) {
    switch (t->kind) {
      case kKindTypedef:
      case kKindVolatile:
      case kKindIo:
      case kKindArray:
      case kKindBitField:
        t = t->target;
        continue;
      case kKindConst:
        if (report && reporter) reporter->report(296);
        return true;
      case kKindStruct:
      case kKindUnion:
        if (t->incomplete) return false;
        for (const Member* m = t->members; m; m = m->next) {
          if (m->type == t) continue;
          bool c = ChkConstTp(m->type, report, reporter, depth + 1);
          if (report && c) return true;
          if (!report && !c) return false;
        }
        return !report;
      default:
        if (IsAttribute(t)) {
          t = t->target;
          continue;
        }
        return false;
    }
  }
  return false;
}

bool ExprCode::chkConstTp(const Type* t, bool report) { return ChkConstTp(t, report, &f_.reporter); }

}  // namespace qrparse
