// Pointer arithmetic: element indexes scaled to byte offsets, pointer
// differences divided back into element counts, constant indexes checked
// against the bound of their array.
#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"

namespace qrparse {

namespace {

// The 32-bit value of an index constant; an unsigned short one is read
// sign-extended.
std::int32_t PtIndex(const Leaf* l) {
  if (l->kind == kLeafUShortConst || l->kind == kLeafUIntConst)
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(l->value));
  return l->value;
}

}  // namespace

std::int32_t ExprCode::chkArrayIndex(const Type* t, const Node* n, std::int32_t index) {
  const Type* a = Stripped(t);
  if (!a || a->kind != kKindArray) return -1;
  std::int32_t count = a->count;
  if (count != -1 && count != 0) {
    if (f_.settings.warnLevel >= 3 && static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(count))
      f_.reporter.report(559);
    if (n && TempLeaf(n->left)) {
      const Leaf* l = n->left;
      std::uint32_t element = a->size / static_cast<std::uint32_t>(count);
      while (TempLeaf(l)) {
        const Node* p = l->producer;
        int op = OpOf(p);
        if (op == kOpMem || op == kOpAddr) {
        } else if ((op == kOpOffset || op == kOpAdd) && IntLeaf(p->right) && element) {
          std::int32_t v = p->right->value;
          if (op == kOpAdd) {
            const Type* pt = Stripped(p->reop->type);
            const Type* to = pt && IsPointer(pt) ? Stripped(pt->target) : nullptr;
            v *= to ? static_cast<std::int32_t>(to->size) : 1;
          }
          count += v / static_cast<std::int32_t>(element);
        } else {
          return -1;
        }
        l = p->left;
      }
    }
  }
  return count;
}

bool ExprCode::optPtrAdd(Node* n) {
  int op = OpOf(n);
  bool sub = op == 27;
  const Type* pt = Stripped(n->reop ? n->reop->type : nullptr);
  const Type* to = pt && IsPointer(pt) ? Stripped(pt->target) : nullptr;
  if (!to || to->size == 0) return true;
  std::int32_t s = static_cast<std::int32_t>(to->size);
  const Type* x = standard(pt->size == 4 ? kULong : kUShort);
  if (!optOperand(n, 2)) return false;
  Leaf* index = n->right;
  std::int32_t bound = -1;
  if (IntLeaf(index) && TempLeaf(n->left) && OpOf(n->left->producer) == kOpAddr) {
    const Node* a = n->left->producer;
    bound = chkArrayIndex(a->left ? a->left->type : nullptr, a, sub ? -PtIndex(index) : PtIndex(index));
  }
  if (!optOperand(n, 1)) return false;
  if (IntLeaf(index)) {
    std::int32_t i = PtIndex(index);
    if (sub) i = -i;
    std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(s));
    const Type* ct = x;
    if (x->size != 1 && v >= -127 && v <= 127)
      ct = standard(kChar);
    else if (x->size == 4 && v >= -32767 && v <= 32767)
      ct = standard(kShort);
    Leaf* c = intLeaf(v, kLong);
    n->right = convConstLeaf(c, ct, true);
    n->code = Operator(kOpOffset).code;
  } else if (s != 1) {
    const Type* it = operandType(index);
    if (TempLeaf(index) && !(index->kind & kFlagMem) && OpOf(index->producer) == kOpAconv) {
      Node* ac = index->producer;
      const Type* u = operandType(ac->left);
      if (u && ac->reop->type && ac->reop->type->size == 4 && u->size == 1 && s <= 128) {
        ac->reop->type = standard(kInt);
        ac->reop->typeCode = 0x0A;
      } else if (bound > 0 && u && static_cast<std::int64_t>(bound) * s < 0x8000 && u->size <= 2) {
        if (u->size == 1) {
          ac->reop->type = standard(kInt);
          ac->reop->typeCode = 0x0A;
        } else if (u->code == 0x0A) {
          index = ac->left;
        }
      }
      if (TempLeaf(index))
        it = operandType(index->producer == ac ? ac->reop : index);
      else
        it = operandType(index);
    }
    Leaf* k = intLeaf(s, kInt);
    Node* mul = newNode(Operator(kOpMul).code, index, k, it);
    if (it && it->code != 0x0A) mul->right = convConstLeaf(k, it, false);
    Leaf* scaled = mul->reop;
    if (sub && it && it->code != x->code) {
      Node* c = newNode(Operator(kOpAconv).code, scaled, nullptr, x);
      scaled = c->reop;
    }
    n->right = scaled;
    scaled->consumer = n;
    n->code = Operator(sub ? kOpMoffset : kOpOffset).code;
  } else {
    if (!sub && TempLeaf(index) && !(index->kind & kFlagMem) && OpOf(index->producer) == kOpAconv) {
      Node* ac = index->producer;
      const Type* u = operandType(ac->left);
      if (u && (u->code & 0x08) && !(u->code & 0xFFC0) && ac->reop->type && u->size <= ac->reop->type->size) {
        n->right = ac->left;
        if (TempLeaf(n->right)) n->right->consumer = n;
      } else if (u && x->size == 4 && u->size == 1) {
        ac->reop->type = standard(kShort);
        ac->reop->typeCode = 0x0A;
      }
    }
    n->code = Operator(sub ? kOpMoffset : kOpOffset).code;
  }
  // An offset over an offset adds the two byte indexes.
  if (OpOf(n) == kOpOffset && TempLeaf(n->left) && !(n->left->kind & kFlagMem) &&
      OpOf(n->left->producer) == kOpOffset && n->left->producer->code != kNodeReOp) {
    Node* inner = n->left->producer;
    Leaf* a = inner->right;
    Leaf* b = n->right;
    const Type* at = operandType(a);
    const Type* bt = operandType(b);
    if ((IntLeaf(a) && bt && isOutOfRange(bt->code, a->value)) || (at && bt && at->size < bt->size)) std::swap(a, b);
    at = operandType(a);
    bt = operandType(b);
    const Type* t = at && bt && !(at->code & 0xFFC0) && !(bt->code & 0xFFC0) ? arithType(at, bt) : n->reop->type;
    bool wide = t && t->size == 4;
    if (wide && !(IntLeaf(b) && static_cast<std::uint32_t>(b->value) >= 0x8000) &&
        ((bound > 1 && static_cast<std::int64_t>(bound) * s < 0x8000) || (at && bt && at->size != 4 && bt->size != 4)))
      t = standard(kInt);
    if (IntLeaf(b) && t && b->typeCode != t->code) b = convConstLeaf(b, t, false);
    Node* plus = newNode(Operator(kOpPlus).code, a, b, t);
    Node* folded = plus;
    if (IntLeaf(a) && IntLeaf(b)) folded = optLOG(plus);
    if (!folded) return false;
    n->right = folded->reop;
    if (TempLeaf(n->right)) n->right->consumer = n;
    n->left = inner->left;
    if (TempLeaf(n->left)) n->left->consumer = n;
  }
  return true;
}

Node* ExprCode::optPtrDiff(Node* n) {
  n->code = Operator(kOpPminus).code;
  const Type* pt = operandType(n->left);
  const Type* to = pt && IsPointer(pt) ? Stripped(pt->target) : nullptr;
  if (!to) return nullptr;
  std::int32_t s = static_cast<std::int32_t>(to->size ? to->size : 1);
  if (!optOperand(n, 1) || !optOperand(n, 2)) return nullptr;
  const Type* t = n->reop->type;
  if (IntLeaf(n->left) && IntLeaf(n->right)) {
    Leaf* c = intLeaf((n->left->value - n->right->value) / s, kLong);
    return becomeValue(n, convConstLeaf(c, t, false));
  }
  auto offsetOf = [](const Leaf* l, const Symbol** sym, std::int32_t* v) {
    while (TempLeaf(l) && !(l->kind & kFlagMem) && OpOf(l->producer) == 2) l = l->producer->left;
    if (!TempLeaf(l) || (l->kind & kFlagMem)) return false;
    const Node* p = l->producer;
    if (OpOf(p) != kOpOffset || !IntLeaf(p->right) || !TempLeaf(p->left) || (p->left->kind & kFlagMem)) return false;
    const Node* a = p->left->producer;
    if (OpOf(a) != kOpAddr || !a->left || !(a->left->kind & kFlagSymbol) || (a->left->kind & kFlagMem)) return false;
    *sym = a->left->symbol;
    *v = p->right->value;
    return true;
  };
  const Symbol* s1 = nullptr;
  const Symbol* s2 = nullptr;
  std::int32_t v1 = 0, v2 = 0;
  if (offsetOf(n->left, &s1, &v1) && offsetOf(n->right, &s2, &v2) && s1 == s2) {
    Leaf* c = intLeaf((v1 - v2) / s, kLong);
    return becomeValue(n, convConstLeaf(c, t, false));
  }
  if (s == 1) return n;
  Node* consumer = n->reop->consumer;
  Leaf* k = convConstLeaf(intLeaf(s, kInt), t, false);
  Node* div = newNode(Operator(kOpDiv).code, n->reop, k, t);
  div->reop->consumer = consumer;
  return div;
}

}  // namespace qrparse
