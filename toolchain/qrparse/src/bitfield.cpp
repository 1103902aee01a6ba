// Stores into bit fields: the records on the storage unit, with masks and
// shifts computed here.
#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"

namespace qrparse {

namespace {

// The bit field a MEM operand reaches, or null.
const Type* BfField(const Leaf* l) {
  if (!l || !(l->kind & kFlagMem)) return nullptr;
  const Type* p = Stripped(l->type);
  if (!p || !IsPointer(p)) return nullptr;
  const Type* f = p->target;
  while (f && (f->kind == kKindTypedef || f->kind == kKindConst || f->kind == kKindVolatile)) f = f->target;
  return f && f->kind == kKindBitField ? f : nullptr;
}
std::uint32_t BfAllOnes(std::uint32_t size) { return size == 1 ? 0xFFu : size == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
std::uint32_t BfShift(const Type* f) { return f->size * 8 - f->position - f->width; }
std::uint32_t BfMask(const Type* f) {
  std::uint32_t ones = f->width >= 32 ? 0xFFFFFFFFu : (1u << f->width) - 1;
  return ones << BfShift(f);
}
// A bit field read: a MEM temporary of a field type, directly or under an
// aconv or a MEM conv.
const Leaf* BfRead(const Leaf* l) {
  if (BfField(l)) return l;
  if (!TempLeaf(l) || (l->kind & kFlagMem)) return nullptr;
  const Node* p = l->producer;
  int op = OpOf(p);
  if (op == kOpAconv) return BfRead(p->left);
  if (op == kOpConv && BfField(p->left)) return p->left;
  return nullptr;
}

}  // namespace

Node* ExprCode::optBitAssign(Node* n, const Type* field) {
  Leaf* v = n->right;
  auto become = [&]() {
    n->code = Operator(kOpBitAss).code;
    n->reop->type = field;
    n->reop->typeCode = field->code;
    return n;
  };
  if (IntLeaf(v)) return become();
  if (const Leaf* src = BfRead(v)) {
    const Type* sf = BfField(src);
    if (sf && (sf == field || sf->width == field->width) && sf->size == 4 && field->size == 4) {
      n->right = const_cast<Leaf*>(src);
      return become();
    }
  }
  const Type* vt = v ? Stripped(v->type) : nullptr;
  Leaf* inner = v;
  if (TempLeaf(inner) && !(inner->kind & kFlagMem) && OpOf(inner->producer) == kOpAconv) inner = inner->producer->left;
  const Type* it = inner ? Stripped(inner->type) : nullptr;
  if ((vt && vt->index == kBool) || (it && it->index == kBool)) {
    n->right = inner;
    if (TempLeaf(inner)) inner->consumer = n;
    return become();
  }
  // (f op k) and ~f on a field of a 4-byte unit.
  if (TempLeaf(inner) && !(inner->kind & kFlagMem)) {
    Node* p = inner->producer;
    int op = OpOf(p);
    bool binary = (op == 15 || op == 16 || op == 22 || op == 23 || op == 24) && IntLeaf(p->right);
    if (binary || op == 35) {
      const Leaf* src = BfRead(p->left);
      const Type* sf = src ? BfField(src) : nullptr;
      if (sf && sf->size == 4 && (sf == field || sf->width == field->width)) {
        Node* bo = newNode(binary ? 0xE44A : 0x644A, const_cast<Leaf*>(src), binary ? p->right : nullptr, field);
        bo->argIndex = static_cast<std::uint16_t>(op);  // the operator it stands for
        n->right = bo->reop;
        bo->reop->consumer = n;
        return become();
      }
    }
  }
  if (TempLeaf(inner) && !(inner->kind & kFlagMem) && OpOf(inner->producer) == kOpQuest) {
    const Node* q = inner->producer;
    const Node* colon = TempLeaf(q->right) ? q->right->producer : nullptr;
    if (colon && IntLeaf(colon->left) && IntLeaf(colon->right)) {
      n->right = inner;
      inner->consumer = n;
      return become();
    }
  }
  return n;
}

std::string ExprCode::newTemporaryText(const Type* t) {
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->kind = kLeafTemporary;
  l->type = t;
  l->typeCode = t ? t->code : 0;
  f_.ir.newTemporary(l);
  return f_.ir.operandText(l);
}

void ExprCode::storeConstant(const Type* f, std::uint32_t value, Leaf* address, Leaf* result) {
  std::uint32_t size = f->size;
  std::uint32_t mask = BfMask(f);
  std::uint32_t bits = (value << BfShift(f)) & mask;
  std::uint32_t clear = ~mask & BfAllOnes(size);
  const Type* unit = f->target;
  auto k = [size](std::uint32_t c) {
    return size == 1 ? IrFormat("#%u", c) : size == 2 ? IrFormat("#U%u", c) : IrFormat("#LU%u", c);
  };
  std::string a = f_.ir.operandText(address);
  std::string r = f_.ir.operandText(result);
  if (bits == 0) {
    f_.ir.writeRecord("&=,*%s,%s,%s\n", a.c_str(), k(clear).c_str(), r.c_str());
    return;
  }
  if (bits == mask) {
    f_.ir.writeRecord("|=,*%s,%s,%s\n", a.c_str(), k(mask).c_str(), r.c_str());
    return;
  }
  std::string t1 = newTemporaryText(unit);
  f_.ir.writeRecord("=,%s,*%s,%s\n", t1.c_str(), a.c_str(), t1.c_str());
  std::string t2 = newTemporaryText(unit);
  f_.ir.writeRecord("&,%s,%s,%s\n", t1.c_str(), k(clear).c_str(), t2.c_str());
  std::string t3 = newTemporaryText(unit);
  f_.ir.writeRecord("|,%s,%s,%s\n", t2.c_str(), k(bits).c_str(), t3.c_str());
  f_.ir.writeRecord("=,*%s,%s,%s\n", a.c_str(), t3.c_str(), r.c_str());
}

void ExprCode::bitOperation(int op, std::uint32_t k, const Type* d, const Type* s, Leaf* src, Leaf* dst, Leaf* result) {
  std::uint32_t w = d->width;
  std::uint32_t ones = w >= 32 ? 0xFFFFFFFFu : (1u << w) - 1;
  int sd = static_cast<int>(BfShift(d)), ss = static_cast<int>(BfShift(s));
  int diff = sd - ss;
  std::uint32_t ms = ones << ss;
  const Type* work = s->target;
  if (work && (work->code & 0x08) && diff < 0) work = standard(s->size == 1 ? kUChar : s->size == 2 ? kUShort : kULong);
  std::uint32_t unitSize = s->size;
  auto k1 = [&unitSize](std::uint32_t c) {
    return unitSize == 1 ? IrFormat("#%u", c) : unitSize == 2 ? IrFormat("#U%u", c) : IrFormat("#LU%u", c);
  };
  auto take = [this](const Type* t) { return newTemporaryText(t); };
  std::string a = f_.ir.operandText(src);
  std::string t0 = take(s->target);
  f_.ir.writeRecord("=,%s,*%s,%s\n", t0.c_str(), a.c_str(), t0.c_str());
  std::string v;
  if (op == 1) {
    v = take(work);
    f_.ir.writeRecord("&,%s,%s,%s\n", t0.c_str(), k1(ms).c_str(), v.c_str());
  } else {
    std::string t1 = take(work);
    if (op == 35)
      f_.ir.writeRecord("~,%s,,%s\n", t0.c_str(), t1.c_str());
    else
      f_.ir.writeRecord("%s,%s,%s,%s\n", Operator(op).spelling, t0.c_str(), k1((k << ss) & ms).c_str(), t1.c_str());
    v = take(work);
    f_.ir.writeRecord("&,%s,%s,%s\n", t1.c_str(), k1(ms).c_str(), v.c_str());
  }
  if (s->size < d->size) {
    std::string u = take(d->target);
    f_.ir.writeRecord("=,%s,%s,%s\n", u.c_str(), v.c_str(), u.c_str());
    v = u;
    work = d->target;
    unitSize = d->size;
  }
  if (diff != 0) {
    std::string u = take(work);
    f_.ir.writeRecord("%s,%s,#%d,%s\n", diff > 0 ? "<<" : ">>", v.c_str(), diff > 0 ? diff : -diff, u.c_str());
    v = u;
  }
  if (d->size < s->size) {
    std::string u = take(d->target);
    f_.ir.writeRecord("=,%s,%s,%s\n", u.c_str(), v.c_str(), u.c_str());
    v = u;
  }
  unitSize = d->size;
  std::string b = f_.ir.operandText(dst);
  std::string t6 = take(d->target);
  f_.ir.writeRecord("=,%s,*%s,%s\n", t6.c_str(), b.c_str(), t6.c_str());
  std::string t7 = take(d->target);
  f_.ir.writeRecord("&,%s,%s,%s\n", t6.c_str(), k1(~(ones << sd) & BfAllOnes(d->size)).c_str(), t7.c_str());
  std::string t8 = take(d->target);
  f_.ir.writeRecord("|,%s,%s,%s\n", t7.c_str(), v.c_str(), t8.c_str());
  f_.ir.writeRecord("=,*%s,%s,%s\n", b.c_str(), t8.c_str(), f_.ir.operandText(result).c_str());
}

void ExprCode::emitBitAssign(Node* n) {
  const Type* f = n->reop ? Stripped(n->reop->type) : nullptr;
  Leaf* a1 = n->left;
  if (!f || f->kind != kKindBitField || !TempLeaf(a1) || !(a1->kind & kFlagMem)) {
    f_.reporter.report(701, "outBitASS");
    return;
  }
  giveTemporary(n->reop);
  effect_ = true;
  // The assignment's value is read back through the field's own pointer.
  const Type* fieldPointer = a1->type;
  auto unitPointer = [this](Leaf* l, const Type* field) {
    const Type* p = Stripped(l->type);
    if (decls && p && IsPointer(p) && field->target) {
      l->type = decls->types.makePtrType(table(field->target), p->kind);
      l->typeCode = l->type ? l->type->code : 0;
    }
  };
  Leaf* v = n->right;
  if (OpOf(n) == 73) {
    // A compound assignment of a constant: the field operated on in place.
    if (!IntLeaf(v)) {
      f_.reporter.report(701, "outBitASSOP");
      return;
    }
    unitPointer(a1, f);
    giveTemporary(a1);
    emitTemporary(a1);
    bitOperation(n->argIndex, static_cast<std::uint32_t>(v->value), f, f, a1, a1, n->reop);
  } else if (IntLeaf(v)) {
    unitPointer(a1, f);
    giveTemporary(a1);
    emitTemporary(a1);
    storeConstant(f, static_cast<std::uint32_t>(v->value), a1, n->reop);
  } else if (const Type* sf = BfField(v)) {
    unitPointer(a1, f);
    unitPointer(v, sf);
    giveTemporary(a1);
    giveTemporary(v);
    if (computeWeight(a1->producer) < computeWeight(v->producer)) {
      emitTemporary(v);
      emitTemporary(a1);
    } else {
      emitTemporary(a1);
      emitTemporary(v);
    }
    bitOperation(1, 0, f, sf, v, a1, n->reop);
  } else if (TempLeaf(v) && OpOf(v->producer) == kOpBitOp) {
    Node* bo = v->producer;
    const Type* sf = BfField(bo->left);
    if (!sf || sf->width != f->width) {
      f_.reporter.report(701, "outBitAss - op");
      return;
    }
    unitPointer(a1, f);
    unitPointer(bo->left, sf);
    giveTemporary(a1);
    giveTemporary(bo->left);
    emitTemporary(a1);
    emitTemporary(bo->left);
    std::uint32_t k = (bo->code & kNodeRight) && IntLeaf(bo->right) ? static_cast<std::uint32_t>(bo->right->value) : 0;
    bitOperation(bo->argIndex, k, f, sf, bo->left, a1, n->reop);
  } else if (v) {
    // A condition: 1 or the true constant where it holds, else 0 or the
    // false constant.
    Node* c = TempLeaf(v) ? v->producer : nullptr;
    std::uint32_t yes = 1, no = 0;
    if (c && OpOf(c) == kOpQuest) {
      const Node* colon = c->right->producer;
      yes = static_cast<std::uint32_t>(colon->left->value);
      no = static_cast<std::uint32_t>(colon->right->value);
      c = TempLeaf(c->left) ? c->left->producer : nullptr;
      v = c ? c->reop : nullptr;
    }
    unitPointer(a1, f);
    giveTemporary(a1);
    std::uint16_t end = f_.ir.newLabel();
    bool logical = c && IsLogical(c);
    if (logical) spreadLabels(c, 0);
    std::uint16_t trueL = logical ? c->trueLabel : 0;
    std::uint16_t falseL = logical ? c->falseLabel : f_.ir.newLabel();
    emitTemporary(a1);
    if (c) {
      giveTemporary(c->reop);
      emitExpression(c);
    }
    if (!logical && v) {
      f_.ir.write("FALSE,");
      emitOperand(v);
      f_.ir.writeRecord(",,L%u\n", unsigned{falseL});
    } else if (trueL) {
      f_.ir.writeRecord("LAB,L%u\n", unsigned{trueL});
    }
    storeConstant(f, yes, a1, n->reop);
    f_.ir.writeRecord("JMP,L%u\nLAB,L%u\n", unsigned{end}, unsigned{falseL});
    storeConstant(f, no, a1, n->reop);
    f_.ir.writeRecord("LAB,L%u\n", unsigned{end});
  } else {
    f_.reporter.report(701, "outBitASS");
    return;
  }
  const Node* consumer = n->reop->consumer;
  if (consumer && OpOf(consumer) != kOpBitAss) {
    Leaf* t = f_.arenas.make<Leaf>(7);
    t->kind = kLeafTemporary;
    t->type = fieldPointer;
    t->typeCode = fieldPointer ? fieldPointer->code : 0;
    f_.ir.newTemporary(t);
    std::string ts = f_.ir.operandText(t), as = f_.ir.operandText(a1), rs = f_.ir.operandText(n->reop);
    f_.ir.writeRecord("=,%s,%s,%s\n=,%s,*%s,%s\n", ts.c_str(), as.c_str(), ts.c_str(), rs.c_str(), ts.c_str(),
                      rs.c_str());
  }
}

}  // namespace qrparse
