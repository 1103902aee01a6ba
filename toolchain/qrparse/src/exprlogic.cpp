// Logical operators as jump chains, comparisons, bit tests, narrowing, and
// the preparation of statement conditions.
#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"

namespace qrparse {

namespace {

// Rewrites the truth-valued parts of an expression tree in place, folding what constants decide
// and turning the rest into chains of conditional jumps. optCondition takes a statement's
// condition, gives it bool type and runs optLOG on it; the opt methods here simplify their
// operands first and then pass a surviving logical node to finishLogNode. That method chooses
// between distributing jump labels through setLOGLabel and producing a 1 or 0 value, guided by
// getLogContext. The statement's own labels travel in condFlag_, condTrue_ and condFalse_, which
// must be switched off while an operand is processed. Nodes are linked both ways, so a rewrite
// that replaces a node must also hand on its consumer.
bool LgTrueConst(const Leaf* l) { return (l->kind & kFlagFloating) ? l->fvalue != 0 : l->value != 0; }
bool LgBool(const Leaf* l) {
  const Type* t = l ? Stripped(l->type) : nullptr;
  return t && t->index == kBool;
}
bool LgComparison(int op) { return op >= 40 && op <= 45; }
// Operator to use once the two operands have changed places: 40 pairs with 42 and 41 with 43. The
// remaining comparisons, 44 and 45, read the same either way round and come back unchanged.
int LgMirror(int op) {
  switch (op) {
    case 40:
      return 42;
    case 41:
      return 43;
    case 42:
      return 40;
    case 43:
      return 41;
    default:
      return op;
  }
}
// Operator that is true exactly when op is false: 40 pairs with 43, 41 with 42 and 44 with 45.
// Anything unlisted yields 44, so the caller has to check LgComparison first, as convNode does.
int LgInverse(int op) {
  switch (op) {
    case 40:
      return 43;
    case 41:
      return 42;
    case 42:
      return 41;
    case 43:
      return 40;
    case 44:
      return 45;
    default:
      return 44;
  }
}
// Looks through typedef, const and attribute layers and stops at the first other kind. A pointer
// to volatile data therefore answers false, and callers that care about the pointee test the
// target separately.
bool LgVolatile(const Type* t) {
  for (const Type* x = t; x; x = x->target) {
    if (x->kind == kKindVolatile || x->kind == kKindIo) return true;
    if (x->kind != kKindTypedef && x->kind != kKindConst && (x->kind & 0xFF00) != kKindAttribute) break;
  }
  return false;
}
// m & (m - 1) clears the lowest set bit: 8 & 7 is 0, so 8 passes, while 6 & 5 leaves 4. Zero is
// refused first because it would pass that test.
bool LgSingleBit(std::uint32_t m) { return m && !(m & (m - 1)); }
bool LgSameCode(const Leaf* l, const Type* t) { return l && t && l->typeCode == t->code; }

}  // namespace

Leaf* ExprCode::labelLeaf(std::uint16_t label) {
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->kind = kLeafLabel;
  l->typeCode = 3;
  l->label = label;
  return l;
}

// Keeps type, type code and leaf kind in step for the requested standard type; an index without a
// case of its own gets the int constant kind. Unsigned values such as bit masks arrive cast to
// int32 and keep their bit pattern.
Leaf* ExprCode::intLeaf(std::int32_t value, int typeIndex) {
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->type = standard(typeIndex);
  l->typeCode = l->type->code;
  l->value = value;
  switch (typeIndex) {
    case kUChar:
      l->kind = kLeafUCharConst;
      break;
    case kChar:
      l->kind = kLeafSChar;
      break;
    case kUShort:
      l->kind = kLeafUShortConst;
      break;
    case kShort:
      l->kind = kLeafShortConst;
      break;
    case kUInt:
      l->kind = kLeafUIntConst;
      break;
    case kLong:
      l->kind = kLeafLongConst;
      break;
    case kULong:
      l->kind = kLeafULongConst;
      break;
    default:
      l->kind = kLeafIntConst;
      break;
  }
  return l;
}

// Builds an operator node with its temporary result leaf and claims temporary operands by pointing
// their consumer at the new node. A caller that wraps an operand must save the old consumer
// beforehand, and must set the consumer of the new result itself.
Node* ExprCode::newNode(std::uint16_t code, Leaf* left, Leaf* right, const Type* t) {
  Node* n = f_.arenas.make<Node>(7);
  n->code = code;
  Leaf* r = f_.arenas.make<Leaf>(7);
  r->kind = kLeafTemporary;
  r->producer = n;
  r->type = t;
  r->typeCode = t ? t->code : 0;
  n->reop = r;
  n->left = left;
  n->right = right;
  if (TempLeaf(left)) left->consumer = n;
  if (TempLeaf(right)) right->consumer = n;
  return n;
}

// Type of the value an operand delivers: for a memory operand the leaf's type is the pointer it is
// read through, so the pointee is returned.
const Type* ExprCode::operandType(const Leaf* l) const {
  if (!l) return nullptr;
  const Type* t = Stripped(l->type);
  if ((l->kind & kFlagMem) && t && IsPointer(t)) t = Stripped(t->target);
  return t;
}

// Tells how the result of n is used: 0 when nothing consumes it, 1 when a logical or conditional
// operator takes it as a truth value, 2 when it is needed as an ordinary value.
int ExprCode::getLogContext(const Node* n) {
  const Node* c = n && n->reop ? n->reop->consumer : nullptr;
  if (!c) return 0;
  int op = OpOf(c);
  if (op == kOpAndAnd || op == kOpOrOr || op == kOpCmLog || op == kOpQuLog || op == kOpQuest) return 1;
  // The arms of a colon are truth values only if the colon itself feeds the logical form of the
  // conditional; under a plain one they are ordinary values.
  if (op == kOpColon && c->reop && c->reop->consumer && OpOf(c->reop->consumer) == kOpQuLog) return 1;
  return 2;
}

// Wraps n as "n != 0" with bool type and gives the new node the consumer n had. Returns null for a
// missing node or when a bit field read cannot be turned into a mask test.
Node* ExprCode::makeBoolNode(Node* n) {
  if (!n || !n->reop) return nullptr;
  // Read now because newNode below redirects the consumer of this leaf to the comparison.
  Node* consumer = (n->reop->kind & kFlagTemporary) ? n->reop->consumer : nullptr;
  // A bit field read for its truth is a bit test of its unit; a field under
  // a plain "!" is left to the negation.
  const Type* ft = Stripped(n->reop->type);
  int readOp = n->code != kNodeReOp ? OpOf(n) : 0;
  if ((readOp == kOpMem || readOp == kOpLdst) && ft && ft->kind == kKindBitField &&
      !(consumer && OpOf(consumer) == kOpNot)) {
    Node* masked = makeOptBitCmp(n, ft);
    if (!masked) return nullptr;
    n = masked;
  }
  Leaf* v = n->reop;
  const Type* t = operandType(v);
  Leaf* zero;
  // The zero gets the operand's own type, so a floating operand starts from a floating zero and
  // the others from an int zero converted to their type.
  if (t && (t->code & 0x20) && !(t->code & 0xFFC0)) {
    zero = f_.arenas.make<Leaf>(7);
    zero->kind = kLeafFloatConst;
    zero->type = standard(kFloat);
    zero->typeCode = zero->type->code;
    zero = convConstLeaf(zero, t, false);
  } else {
    zero = intLeaf(0, kInt);
    if (t && !(t->code & 0xFFC0)) zero = convConstLeaf(zero, t, false);
  }
  Node* b = newNode(Operator(kOpNe).code, v, zero, standard(kBool));
  b->reop->typeCode = 0x0A;
  b->reop->consumer = consumer;
  return b;
}

// Replaces the operand in one slot by its logical negation. Temporaries go through convNode, which
// may return a different node, so slot and consumer are both set again; constants become 1 or 0;
// any other leaf becomes "x == 0".
void ExprCode::negateSlot(Node* owner, int slot) {
  Leaf*& x = slot == 1 ? owner->left : owner->right;
  if (!x) return;
  if (TempLeaf(x)) {
    Node* q = convNode(x->producer);
    if (!q) return;
    x = q->reop;
    if (TempLeaf(x)) x->consumer = owner;
    return;
  }
  if (ConstLeaf(x)) {
    // The negation goes into a copy, so other users of the same leaf keep their value. The truth
    // value is taken before fvalue and kind are overwritten, since LgTrueConst chooses its field
    // by the kind.
    Leaf* c = f_.arenas.make<Leaf>(7);
    *c = *x;
    bool set = LgTrueConst(c);
    c->fvalue = 0;
    if (c->kind & kFlagFloating) c->kind = kLeafIntConst;
    c->value = set ? 0 : 1;
    x = c;
    return;
  }
  Node* b = makeBoolNode(trees_.makeLeafNode(x));
  if (!b) return;
  b->code = Operator(kOpEq).code;
  x = b->reop;
  x->consumer = owner;
}

// Negates a bool tree without adding a not operator. The result can be another node than n, so
// callers must continue with the returned one; null means the tree was not of bool type or had an
// operator that cannot be negated.
Node* ExprCode::convNode(Node* n) {
  if (!n) return nullptr;
  // Constants come before the type check because they may be negated whatever their type.
  if (n->code == kNodeReOp && ConstLeaf(n->reop)) {
    Leaf* c = f_.arenas.make<Leaf>(7);
    *c = *n->reop;
    bool set = LgTrueConst(c);
    if (c->kind & kFlagFloating) c->kind = kLeafIntConst;
    c->value = set ? 0 : 1;
    n->reop = c;
    return n;
  }
  if (!n->reop || !LgBool(n->reop)) {
    f_.reporter.report(701, "convNode : operand errout, not bool type");
    return nullptr;
  }
  int op = OpOf(n);
  // De Morgan: !(a && b) becomes !a || !b, so the operator changes and both operands are negated.
  if (op == kOpAndAnd || op == kOpOrOr) {
    n->code = Operator(op == kOpAndAnd ? kOpOrOr : kOpAndAnd).code;
    negateSlot(n, 1);
    negateSlot(n, 2);
    return n;
  }
  // The value of a comma is its right operand; the left one is evaluated for its effects and stays
  // as it is.
  if (op == kOpCmLog || op == kOpComma) {
    negateSlot(n, 2);
    return n;
  }
  // !(c ? a : b) equals c ? !a : !b, so the condition is untouched and only the arms are negated.
  if (op == kOpQuLog) {
    if (TempLeaf(n->right)) {
      Node* colon = n->right->producer;
      negateSlot(colon, 1);
      negateSlot(colon, 2);
    }
    return n;
  }
  if (LgComparison(op)) {
    n->code = Operator(LgInverse(op)).code;
    return n;
  }
  // Two negations cancel: the operand itself is returned, made bool if necessary, and takes over
  // the consumer of the not node.
  if (op == kOpNot) {
    Node* consumer = n->reop->consumer;
    Node* inner = TempLeaf(n->left) ? n->left->producer : trees_.makeLeafNode(n->left);
    if (!inner) return nullptr;
    if (!LgBool(inner->reop)) inner = makeBoolNode(inner);
    if (!inner) return nullptr;
    inner->reop->consumer = consumer;
    return inner;
  }
  f_.reporter.report(701, "convNode : operand errout, not bool operator");
  return nullptr;
}

// Turns a truth value into the int value "n ? 1 : 0". The consumer is saved first because building
// the conditional makes that node the consumer of n.
Node* ExprCode::makeLogValue(Node* n) {
  Node* consumer = n->reop->consumer;
  const Type* it = standard(kInt);
  Node* colon = newNode(Operator(kOpColon).code, intLeaf(1, kInt), intLeaf(0, kInt), it);
  Node* q = newNode(Operator(kOpQuest).code, n->reop, colon->reop, it);
  q->reop->consumer = consumer;
  return q;
}

// Puts a node carrying a label on top of the temporary in a slot: a jump if true, a jump if false,
// or a label definition. Both directions of the link are renewed, so a later wrap lies outside an
// earlier one.
void ExprCode::wrapSlot(Node* owner, int slot, int op, std::uint16_t label) {
  Leaf*& x = slot == 1 ? owner->left : owner->right;
  if (!TempLeaf(x)) {
    f_.reporter.report(701, "insNodeTop : error");
    return;
  }
  Node* w = newNode(Operator(op).code, x, labelLeaf(label), x->type);
  x = w->reop;
  x->consumer = owner;
}

// Makes one operand of n jump by the labels of owner. The two differ for a conditional, where n is
// the colon holding the arms and owner is the node that has the labels.
void ExprCode::insNodeTop(Node* n, int slot, Node* owner, int jumpOnTrue) {
  Leaf*& x = slot == 1 ? n->left : n->right;
  if (!x) return;
  // A constant needs no test and becomes a plain jump. With jumpOnTrue 0, a constant 0 jumps to
  // falseLabel, while a constant 1 does not match the jump direction and gets label 0.
  if (ConstLeaf(x)) {
    bool set = LgTrueConst(x);
    std::uint16_t label = 0;
    if (!set && !jumpOnTrue) label = owner->falseLabel;
    if (set && jumpOnTrue) label = owner->trueLabel;
    Node* j = newNode(Operator(kOpJmp).code, labelLeaf(label), nullptr, standard(kInt));
    x = j->reop;
    x->consumer = n;
    return;
  }
  if (TempLeaf(x) && IsLogical(x->producer)) {
    Node* p = x->producer;
    p->trueLabel = owner->trueLabel;
    p->falseLabel = owner->falseLabel;
    setLOGLabel(p, jumpOnTrue);
    // Must follow setLOGLabel, which has just passed this label down to the operands; cleared
    // earlier, their jumps would have received 0.
    if (slot == 1) (jumpOnTrue ? p->trueLabel : p->falseLabel) = 0;
    return;
  }
  wrapSlot(n, slot, jumpOnTrue ? kOpTrue : kOpFalse, jumpOnTrue ? owner->trueLabel : owner->falseLabel);
}

// Distributes the labels of n over its operands as conditional jumps, recursing into the right
// operand and looping down the left. jumpOnTrue says which outcome leaves by a jump; the other one
// falls through. For (a && b) || c with labels T and F and jumpOnTrue 0, c jumps to F if false, b
// to T if true, and a, if false, to a new label m placed on c.
void ExprCode::setLOGLabel(Node* n, int jumpOnTrue) {
  while (n) {
    int op = OpOf(n);
    if (op == kOpAndAnd || op == kOpOrOr) {
      if (!TempLeaf(n->left) || !TempLeaf(n->right)) {
        f_.reporter.report(701, "setLOGLabel : error");
        return;
      }
      // The right operand is evaluated last, so its outcome is that of the whole node: it inherits
      // both labels and the direction.
      Node* r = n->right->producer;
      if (IsLogical(r)) {
        r->trueLabel = n->trueLabel;
        r->falseLabel = n->falseLabel;
        setLOGLabel(r, jumpOnTrue);
      } else {
        wrapSlot(n, 2, jumpOnTrue ? kOpTrue : kOpFalse, jumpOnTrue ? n->trueLabel : n->falseLabel);
      }
      Node* l = n->left->producer;
      // A simple left operand jumps only when it settles the result, on true for || and on false
      // for &&. Otherwise control runs on into the right operand, and the chain ends here.
      if (!IsLogical(l)) {
        wrapSlot(n, 1, op == kOpOrOr ? kOpTrue : kOpFalse, op == kOpOrOr ? n->trueLabel : n->falseLabel);
        return;
      }
      // A logical left operand can have inner jumps that must reach the right operand, so that
      // operand gets a label. It is wrapped after its own jumps were added, which keeps the label
      // in front of them.
      std::uint16_t m = f_.ir.newLabel();
      wrapSlot(n, 2, kOpLab, m);
      if (op == kOpAndAnd) {
        l->trueLabel = m;
        l->falseLabel = n->falseLabel;
      } else {
        l->trueLabel = n->trueLabel;
        l->falseLabel = m;
      }
      // The left part jumps on the value that settles this operator and falls through to the right
      // operand on the other one.
      jumpOnTrue = op == kOpOrOr ? 1 : 0;
      n = l;
      continue;
    }
    if (op == kOpQuLog) {
      if (TempLeaf(n->right)) {
        Node* colon = n->right->producer;
        insNodeTop(colon, 1, n, jumpOnTrue);
        insNodeTop(colon, 2, n, jumpOnTrue);
      }
      return;
    }
    // Only the right operand of a logical comma carries the truth value, so the left gets no jump.
    if (op == kOpCmLog) insNodeTop(n, 2, n, jumpOnTrue);
    return;
  }
}

void ExprCode::spreadLabels(Node* n, int jumpOnTrue) {
  n->trueLabel = f_.ir.newLabel();
  n->falseLabel = f_.ir.newLabel();
  setLOGLabel(n, jumpOnTrue);
}

// Last step for a logical node. Under a logical parent (context 1) nothing is done, since the
// parent will hand its labels down; distributing them here would wrap the operands twice.
Node* ExprCode::finishLogNode(Node* n, int context) {
  if (!n || context == 1 || !IsLogical(n)) return n;
  // condFlag_ is on only at the top of a statement condition, whose labels take precedence over
  // any the node already has.
  if (condFlag_) {
    n->trueLabel = condTrue_;
    n->falseLabel = condFalse_;
  }
  if (n->falseLabel == 0) {
    n->trueLabel = f_.ir.newLabel();
    n->falseLabel = f_.ir.newLabel();
  }
  // A value context needs a result rather than a branch, so the node becomes the condition of a "?
  // 1 : 0".
  if (context == 2) return makeLogValue(n);
  // Without a consumer the chain jumps when false and falls through when true.
  setLOGLabel(n, 0);
  return n;
}

// Lets an operand take the place of n, passing on the consumer and, between logical nodes, labels
// already assigned. An operand that is no temporary has no node to offer, so n itself becomes that
// value.
Node* ExprCode::replaceWithProducer(Node* n, Leaf* operand) {
  if (!TempLeaf(operand)) return becomeValue(n, operand);
  Node* p = operand->producer;
  p->reop->consumer = n->reop ? n->reop->consumer : nullptr;
  if (IsLogical(p) && n->falseLabel) {
    p->trueLabel = n->trueLabel;
    p->falseLabel = n->falseLabel;
  }
  return p;
}

// Optimizes && and ||: folds constant operands, joins repeated or related tests, and lets
// finishLogNode complete what remains.
Node* ExprCode::optLogical(Node* n) {
  int op = OpOf(n);
  int context = getLogContext(n);
  bool flag = condFlag_;
  // Operands must not pick up the statement's labels, which belong to the whole condition; the
  // flag is put back once they are done.
  condFlag_ = false;
  if (!optOperand(n, 1)) return nullptr;
  Leaf* L = n->left;
  bool decides = op == kOpAndAnd ? false : true;  // the left value that decides
  if (ConstLeaf(L)) {
    if (!LgBool(L) && !(L->typeCode == 0x0A || L->type == nullptr)) {
      f_.reporter.report(701, "optLOG : not bool type");
      return nullptr;
    }
    // In 0 && x and 1 || x the left side settles the result, so the right operand is dropped
    // without being optimized.
    if (LgTrueConst(L) == decides) {
      condFlag_ = flag;
      return becomeValue(n, L);
    }
  }
  if (!optOperand(n, 2)) return nullptr;
  condFlag_ = flag;
  Leaf* R = n->right;
  Node* out = nullptr;
  if (ConstLeaf(L)) {
    if (ConstLeaf(R)) return becomeValue(n, R);
    if (!TempLeaf(R)) {
      f_.reporter.report(701, "optLOG : not bool Node");
      return nullptr;
    }
    // A left constant that does not decide leaves the right operand as the result: 1 && x is x.
    out = replaceWithProducer(n, R);
  } else if (ConstLeaf(R)) {
    if (LgTrueConst(R) != decides) {
      if (!TempLeaf(L)) {
        f_.reporter.report(701, "optLOG : not bool Node");
        return nullptr;
      }
      out = replaceWithProducer(n, L);
    } else {
      // In x && 0 the result is known but x may have effects, so the node becomes a logical comma:
      // evaluate x, then yield the constant. The constant is copied before it is given bool type.
      n->code = Operator(kOpCmLog).code;
      Leaf* c = f_.arenas.make<Leaf>(7);
      *c = *R;
      c->type = standard(kBool);
      c->typeCode = 0x0A;
      n->right = c;
      // The truth value of the left part is no longer used, yet its own && and || must still skip
      // operands. It gets private labels and is laid out with no consumer, after which the link to
      // n is restored.
      if (TempLeaf(L) && IsLogical(L->producer)) {
        Node* p = L->producer;
        p->reop->consumer = nullptr;
        p->trueLabel = f_.ir.newLabel();
        p->falseLabel = f_.ir.newLabel();
        setLOGLabel(p, 0);
        p->reop->consumer = n;
      }
      return finishLogNode(n, context);
    }
  } else if (TempLeaf(L) && TempLeaf(R)) {
    Node* P = L->producer;
    Node* Q = R->producer;
    // 0 means both sides are the same expression, so x && x is just x. -1 reports a volatile
    // access, and then both reads stay and no merge is tried.
    int same = cmpSameNode(P, Q);
    if (same == 0) {
      out = replaceWithProducer(n, L);
    } else if (same != -1) {
      int pop = OpOf(P), qop = OpOf(Q);
      if ((pop == kOpEq || pop == kOpNe) && (qop == kOpEq || qop == kOpNe) && TempLeaf(P->left) && TempLeaf(Q->left) &&
          IntLeaf(P->right) && IntLeaf(Q->right)) {
        Node* a = P->left->producer;
        Node* b = Q->left->producer;
        if (OpOf(a) == kOpAnd && OpOf(b) == kOpAnd && a->code != kNodeReOp && b->code != kNodeReOp &&
            IntLeaf(a->right) && IntLeaf(b->right) && operandType(a->left) == operandType(b->left)) {
          Node* r = optBitTest(n);
          if (!r) return nullptr;
          if (r != n) out = r;
        } else if (OpOf(a) == OpOf(b) && (OpOf(a) == kOpConv || OpOf(a) == kOpAconv) && a->code != kNodeReOp &&
                   b->code != kNodeReOp) {
          Node* r = optBitFieldTest(n);
          if (r != n) out = r;
        }
      }
    }
  }
  if (out) {
    if (IsLogical(out)) return finishLogNode(out, getLogContext(out));
    if (LgComparison(OpOf(out)) && out->code != kNodeReOp && getLogContext(out) == 0 && condFlag_) return out;
    return out;
  }
  return finishLogNode(n, context);
}

// Removes the not operator by negating its operand. The consumer is set before convNode, which
// reads it when the operand is itself a not, and again afterwards because the returned node may be
// a different one.
Node* ExprCode::optNot(Node* n) {
  Node* consumer = n->reop ? n->reop->consumer : nullptr;
  Node* inner = TempLeaf(n->left) ? n->left->producer : trees_.makeLeafNode(n->left);
  if (!inner) return nullptr;
  if (!LgBool(inner->reop)) inner = makeBoolNode(inner);
  if (!inner) return nullptr;
  inner->reop->consumer = consumer;
  Node* r = convNode(inner);
  if (!r) return nullptr;
  r->reop->consumer = consumer;
  return r;
}

Node* ExprCode::optQuNode(Node* n) {
  int op = OpOf(n);
  bool qulog = op == kOpQuLog;
  int context = qulog ? getLogContext(n) : 0;
  if (!TempLeaf(n->right)) {
    f_.reporter.report(701, "optQuNode : not bool Node");
    return nullptr;
  }
  Node* colon = n->right->producer;
  if (!qulog) {
    const Type* t = n->reop->type;
    for (int slot = 1; slot <= 2; ++slot) {
      Leaf* b = slot == 1 ? colon->left : colon->right;
      // In a plain conditional a bool arm is converted to the result type, so that both arms
      // deliver the same kind of value.
      if (b && LgBool(b) && t && Stripped(t)->index != kBool) insConvNode(colon, t, slot);
    }
  }
  bool flag = condFlag_;
  condFlag_ = false;
  if (!optOperand(n, 1)) return nullptr;
  Leaf* c = n->left;
  // With a constant condition only the chosen arm is kept and optimized; the other is discarded
  // unprocessed.
  if (ConstLeaf(c)) {
    condFlag_ = flag;
    Leaf* b = LgTrueConst(c) ? colon->left : colon->right;
    if (!TempLeaf(b)) return becomeValue(n, b);
    Node* p = replaceWithProducer(n, b);
    return optLOG(p);
  }
  if (!qulog || true) {
    if (!optOperand(colon, 1) || !optOperand(colon, 2)) return nullptr;
  }
  condFlag_ = flag;
  if (!TempLeaf(c)) {
    f_.reporter.report(701, "optQuNode : not bool Node");
    return nullptr;
  }
  if (!qulog) return n;
  Leaf* x = colon->left;
  Leaf* y = colon->right;
  Node* cond = c->producer;
  auto word = [](const Leaf* l) { return static_cast<std::uint32_t>(l->value); };
  if (IntLeaf(x) && IntLeaf(y)) {
    // Equal constant arms make the result independent of the condition, which is still evaluated
    // as the left side of a logical comma.
    if (word(x) == word(y)) {
      n->code = Operator(kOpCmLog).code;
      n->right = x;
      return finishLogNode(n, context);
    }
    // c ? 1 : 0 is c itself, and c ? 0 : 1 is its negation.
    if (word(x) == 1 && word(y) == 0) return finishLogNode(replaceWithProducer(n, c), context);
    if (word(x) == 0 && word(y) == 1) {
      Node* r = convNode(replaceWithProducer(n, c));
      return r ? finishLogNode(r, context) : nullptr;
    }
    return finishLogNode(n, context);
  }
  // Recasts the conditional as && or || on n, with the condition, negated if asked, as left
  // operand and the arm that is not constant as right operand.
  auto pair = [&](bool negateCond, int logical, Leaf* other) -> Node* {
    Node* cc = cond;
    if (negateCond) {
      cc = convNode(cond);
      if (!cc) return nullptr;
    }
    n->code = Operator(logical).code;
    n->left = cc->reop;
    cc->reop->consumer = n;
    n->right = other;
    if (TempLeaf(other)) other->consumer = n;
    return finishLogNode(n, context);
  };
  // Identities for one constant arm: c ? x : 0 is c && x, c ? 0 : y is !c && y, c ? 1 : y is c ||
  // y, and c ? x : 1 is !c || x.
  if (IntLeaf(y) && word(y) == 0) return pair(false, kOpAndAnd, x);
  if (IntLeaf(x) && word(x) == 0) return pair(true, kOpAndAnd, y);
  if (IntLeaf(x) && word(x) == 1) return pair(false, kOpOrOr, y);
  if (IntLeaf(y) && word(y) == 1) return pair(true, kOpOrOr, x);
  return finishLogNode(n, context);
}

// Processes both comma forms. The left operand is given no consumer, so getLogContext sees an
// unused value and does not ask for a 1 or 0.
Node* ExprCode::optCommaNode(Node* n) {
  bool cmlog = OpOf(n) == kOpCmLog;
  int context = cmlog ? getLogContext(n) : 0;
  bool flag = condFlag_;
  condFlag_ = false;
  if (TempLeaf(n->left)) n->left->consumer = nullptr;
  if (TempLeaf(n->left)) {
    Node* r = optLOG(n->left->producer);
    if (!r) return nullptr;
    n->left = r->reop;
  }
  condFlag_ = flag;
  // When the left side has shrunk to something that is not a temporary, nothing is left to
  // evaluate and the right operand replaces the comma.
  if (!TempLeaf(n->left)) {
    if (!TempLeaf(n->right)) return becomeValue(n, n->right);
    Node* p = replaceWithProducer(n, n->right);
    return optLOG(p);
  }
  // Repeated because optLOG may have returned a different node than the one detached above.
  n->left->consumer = nullptr;
  condFlag_ = false;
  if (!optOperand(n, 2)) return nullptr;
  condFlag_ = flag;
  if (cmlog && IsLogical(n) && context != 1) return finishLogNode(n, context);
  return n;
}

// Comparisons.

Node* ExprCode::decideCompare(Node* n, int context) {
  n->code = Operator(kOpCmLog).code;
  if (!n->reop->consumer && !condQuiet_ && f_.settings.warnLevel >= 3) f_.reporter.report(543);
  return finishLogNode(n, context);
}

// Optimizes the operands, folds constant pairs, moves a single constant to the right and brings
// both sides to a common type where the comparison needs it.
Node* ExprCode::optCompare(Node* n) {
  int context = getLogContext(n);
  auto preType = [this](const Leaf* l) {
    const Type* t = operandType(l);
    return t && t->kind == kKindBitField ? t : nullptr;
  };
  // Bit field types are noted before optOperand runs, since it may replace the operand leaves; the
  // noted type then takes precedence below.
  const Type* lb = preType(n->left);
  const Type* rb = preType(n->right);
  bool flag = condFlag_;
  condFlag_ = false;
  if (!optOperand(n, 1) || !optOperand(n, 2)) return nullptr;
  condFlag_ = flag;
  Leaf* L = n->left;
  Leaf* R = n->right;
  const Type* lt = lb ? lb : operandType(L);
  const Type* rt = rb ? rb : operandType(R);
  int op = OpOf(n);
  if (!lt || !rt) return n;
  bool lp = (lt->code & 0xFF00) != 0, rp = (rt->code & 0xFF00) != 0;
  bool ls = !(lt->code & 0xFFC0), rs = !(rt->code & 0xFFC0);
  // Reports a side with type code bits in 0xFF00 against one with none in 0xFFC0, unless the
  // latter is the integer constant 0: p == 0 passes, p == 5 is reported.
  if ((lp && rs && !(IntLeaf(R) && R->value == 0)) || (rp && ls && !(IntLeaf(L) && L->value == 0)))
    f_.reporter.report(549, Operator(op).name);
  if (ConstLeaf(L) && ConstLeaf(R)) {
    const Type* c = arithType(lt, rt);
    // Both constants are brought to the common type first, so the folding compares them in the
    // type the running program would use.
    if (ls && rs) {
      if (!LgSameCode(L, c)) n->left = convConstLeaf(L, c, false);
      if (!LgSameCode(R, c)) n->right = convConstLeaf(R, c, false);
    }
    Node* r = optConstNode(n);
    if (r && r->code == kNodeReOp && r->reop) {
      r->reop->type = standard(kBool);
      r->reop->typeCode = 0x0A;
    }
    return r;
  }
  for (int side = 0; side < 2; ++side) {
    const Leaf* reg = side == 0 ? L : R;
    const Leaf* other = side == 0 ? R : L;
    if (const char* flag = FlagRegisterName(reg))
      if (!IntLeaf(other)) f_.reporter.report(403, flag);
  }
  // From here on a constant can only be on the right. The operator is mirrored rather than
  // inverted, because the operands change places and the truth value must stay the same.
  if (ConstLeaf(L)) {
    n->code = Operator(LgMirror(op)).code;
    std::swap(n->left, n->right);
    std::swap(L, R);
    std::swap(lt, rt);
    std::swap(ls, rs);
    op = OpOf(n);
  }
  if (!ConstLeaf(R)) {
    // Equal type codes, or a side that is not arithmetic, need no conversion.
    if (lt == rt || lt->code == rt->code || !ls || !rs) return n;
    const Type* c = arithType(lt, rt);
    insConvNode(n, c, 1);
    insConvNode(n, c, 2);
    return n;
  }
  if (!ls || !rs || !(lt->code & 0x18) || !(rt->code & 0x18)) {
    if (!lp && chkCmpMaxMin(n, lt)) return decideCompare(n, context);
    if (ls && rs && lt->code != rt->code) {
      const Type* c = arithType(lt, rt);
      insConvNode(n, c, 1);
      insConvNode(n, c, 2);
    }
    return n;
  }
  const Type* c = arithType(lt, rt);
  if (!f_.settings.smallAsChar && TempLeaf(L)) optByteTest(n);
  // True for a signed operand that the common type makes unsigned. Constants of 0 or more are
  // exempt because their value survives the conversion.
  auto toUnsigned = [c](const Type* t, const Leaf* l) {
    return (t->code & 0x08) && (c->code & 0x10) && !(IntLeaf(l) && l->value >= 0);
  };
  if (toUnsigned(lt, L) || toUnsigned(rt, R)) {
    insConvNode(n, c, 1);
    insConvNode(n, c, 2);
    return n;
  }
  if (chkCmpMaxMin(n, lt)) return decideCompare(n, context);
  // An unsigned left side against a negative constant that was not decided above is compared in
  // the common type.
  bool rChanges = (rt->code & 0x08) && (lt->code & 0x10) && !(R->value >= 0);
  if (rChanges) {
    insConvNode(n, c, 1);
    insConvNode(n, c, 2);
  }
  return n;
}

// Tries to do (x & m) op k in unsigned char. For (i & 0x0F) == 3 both constants fit a byte, so the
// upper bits of the masked value are zero and the low byte decides.
void ExprCode::optByteTest(Node* n) {
  if (!TempLeaf(n->left)) return;
  Node* a = n->left->producer;
  if (OpOf(a) != kOpAnd || a->code == kNodeReOp) return;
  int op = OpOf(n);
  auto ucharValue = [this](const Leaf* l) {
    if (!l) return false;
    const Type* t = operandType(l);
    if (t && t->code == 0x11) return true;
    if (TempLeaf(l)) {
      const Node* p = l->producer;
      if (OpOf(p) == kOpConv && p->reop && p->reop->typeCode == 0x11) return true;
      if (OpOf(p) == kOpAconv) {
        const Type* s = operandType(p->left);
        return s && s->code == 0x11;
      }
    }
    return false;
  };
  bool small = (op == kOpEq || op == kOpNe) && IntLeaf(n->right) &&
               static_cast<std::uint32_t>(n->right->value) <= 0xFF && IntLeaf(a->right) &&
               static_cast<std::uint32_t>(a->right->value) <= 0xFF;
  // A constant outside the byte's range (-3) keeps the comparison in int:
  // converted to unsigned char it would be another value (253).
  bool fits = !IntLeaf(n->right) || (n->right->value >= 0 && n->right->value <= 0xFF);
  if (fits && (small || ucharValue(a->left) || ucharValue(a->right))) {
    // The constant is converted only after the left side was narrowed; otherwise the two sides
    // would differ in type.
    if (narrowNode(n, 1, standard(kUChar)) && IntLeaf(n->right))
      n->right = convConstLeaf(n->right, standard(kUChar), false);
  }
}

// Tries to recompute the operand in a slot in type t, working down through its operators. True
// means the slot now has that type; false means the caller must keep the wider type or insert a
// conversion.
bool ExprCode::narrowNode(Node* n, int slot, const Type* t) {
  std::uint8_t level = f_.settings.warnLevel;
  f_.settings.warnLevel = 0;
  // Conversions made on trial should not produce warnings, so the level is 0 meanwhile; the
  // destructor restores it on each way out, including those of recursive calls.
  struct Restore {
    std::uint8_t& w;
    std::uint8_t v;
    ~Restore() { w = v; }
  } restore{f_.settings.warnLevel, level};
  Leaf*& x = slot == 1 ? n->left : n->right;
  if (!x) return false;
  std::uint16_t tc = t->code;
  if (ConstLeaf(x)) {
    x = convConstLeaf(x, t, false);
    return true;
  }
  if (!TempLeaf(x) || (x->kind & kFlagMem)) return false;
  Node* X = x->producer;
  int op = OpOf(X);
  if (X->code == kNodeReOp) {
    if (ConstLeaf(X->reop)) {
      X->reop = convConstLeaf(X->reop, t, false);
      x = X->reop;
      return true;
    }
    return false;
  }
  if (op > 24 && op != kOpAconv) return false;
  // An operand fits if it is a constant in the range of t or a temporary that was widened from t,
  // so that no value bits are lost by going back.
  auto fits = [&](const Leaf* l) {
    if (IntLeaf(l)) return !isOutOfRange(tc, l->value);
    if (!TempLeaf(l)) return false;
    const Node* p = l->producer;
    if (OpOf(p) == kOpConv) return p->reop && p->reop->typeCode == tc;
    if (OpOf(p) == kOpAconv) {
      const Type* s = operandType(p->left);
      return s && s->code == tc;
    }
    return false;
  };
  auto retype = [&](Node* p) {
    p->reop->type = t;
    p->reop->typeCode = tc;
  };
  // A conversion whose source already has type t is simply removed and the source linked to n. A
  // bit field in memory keeps its node, which is only given the new type.
  if (op == kOpAconv) {
    const Type* s = operandType(X->left);
    if (!s || s->code != tc) return false;
    if ((X->left->kind & kFlagMem) && s->kind == kKindBitField) {
      retype(X);
      return true;
    }
    Leaf* inner = X->left;
    x = inner;
    if (TempLeaf(inner)) inner->consumer = n;
    return true;
  }
  switch (op) {
    case 15:
    case 16:
    case 17:
    case 20:
    case 22:
    case 23:
    case 24: {
      bool nl = false, nr = false;
      const Type* lt = operandType(X->left);
      const Type* rt = operandType(X->right);
      if (TempLeaf(X->left) && lt && lt->size != 1)
        nl = narrowNode(X, 1, t);
      else if (lt && lt->code == tc)
        nl = true;
      if (op != 20) {
        if (TempLeaf(X->right) && rt && rt->size != 1)
          nr = narrowNode(X, 2, t);
        else if (rt && rt->code == tc && !ConstLeaf(X->right))
          nr = true;
      }
      // Only the left operand is considered for this operator, so it alone decides.
      if (op == 20) {
        if (!nl) return false;
        retype(X);
        return true;
      }
      // A constant on the right can always be converted, and the left side then gets an explicit
      // conversion if it could not be narrowed. Without a constant, at least one side must already
      // be available in t, or nothing would be gained.
      if (IntLeaf(X->right)) {
        X->right = convConstLeaf(X->right, t, false);
        if (!nl) insConvNode(X, t, 1);
      } else if (nl || nr) {
        if (!nl) insConvNode(X, t, 1);
        if (!nr) insConvNode(X, t, 2);
      } else {
        return false;
      }
      retype(X);
      return true;
    }
    case 18:
    case 19:
    case 21:
      // Stricter than the group above: the operands must hold values of t from the start, and a
      // conversion is never forced on them. For 21 the right operand is neither checked nor
      // changed.
      if (!fits(X->left)) return false;
      if (op != 21 && !fits(X->right)) return false;
      if (op != 21 && TempLeaf(X->right)) narrowNode(X, 2, t);
      if (op != 21 && IntLeaf(X->right)) X->right = convConstLeaf(X->right, t, false);
      if (TempLeaf(X->left))
        narrowNode(X, 1, t);
      else if (IntLeaf(X->left))
        X->left = convConstLeaf(X->left, t, false);
      retype(X);
      return true;
    default:
      return false;
  }
}

// Compares two leaves: 0 for the same value, 1 for different or not comparable, -1 if a volatile
// access is involved, where two reads must not be taken for one. Symbols are compared by identity
// and temporaries through their producers.
int ExprCode::cmpSameLeaf(const Leaf* a, const Leaf* b) {
  if (!a || !b || a->kind != b->kind) return 1;
  if (LgVolatile(a->type) || LgVolatile(b->type)) return -1;
  if ((a->kind & kFlagMem)) {
    const Type* p = Stripped(a->type);
    if (p && IsPointer(p) && LgVolatile(p->target)) return -1;
  }
  std::uint16_t kind = a->kind & ~kFlagMem;
  if (kind & kFlagSymbol) return a->symbol == b->symbol ? 0 : 1;
  if (kind & kFlagInteger) return a->value == b->value ? 0 : 1;
  if (kind == kLeafTemporary && a->producer && b->producer) return cmpSameNode(a->producer, b->producer);
  return 1;
}

// Compares two trees with the results of cmpSameLeaf, looping down the left operands and checking
// right operands on the way. Operators outside the listed ranges count as different, which merely
// forgoes a merge.
int ExprCode::cmpSameNode(const Node* a, const Node* b) {
  while (a && b && a->code == b->code) {
    const Type* rt = a->reop ? a->reop->type : nullptr;
    const Type* pr = Stripped(rt);
    if (pr && !IsPointer(pr) && pr->index > 16 && LgVolatile(rt)) return -1;
    int op = OpOf(a);
    if ((op >= 15 && op <= 30) || (op >= 40 && op <= 45)) {
      int r = cmpSameLeaf(a->right, b->right);
      if (r) return r;
    } else if (!(op == kOpConv || op == kOpAconv || (op >= 31 && op <= 37))) {
      return 1;
    }
    const Leaf* x = a->left;
    const Leaf* y = b->left;
    if (!x || !y || x->kind != y->kind) return 1;
    // The same operand converted or loaded with another result type is a different value.
    if ((op == kOpConv || op == kOpLdst) && a->reop && b->reop && a->reop->type != b->reop->type) return 1;
    if (LgVolatile(x->type)) return -1;
    if (x->kind & kFlagMem) {
      const Type* p = Stripped(x->type);
      if (p && IsPointer(p)) {
        if (LgVolatile(p->target)) return -1;
        const Type* pt = Stripped(p->target);
        // Different bit fields can be read through the same address, so only the pointer type
        // tells them apart.
        if (pt && pt->kind == kKindBitField && x->type != y->type) return 1;
      }
    }
    std::uint16_t kind = x->kind & ~kFlagMem;
    if (kind & kFlagSymbol) return x->symbol == y->symbol ? 0 : 1;
    if (kind & kFlagInteger) return x->value == y->value ? 0 : 1;
    if (kind == kLeafTemporary && x->producer && y->producer) {
      a = x->producer;
      b = y->producer;
      continue;
    }
    return 1;
  }
  return 1;
}

// Merges two mask tests if they examine the same value. Getting n back means that nothing was
// merged, which optLogical recognizes by comparing the pointers; null is an error.
Node* ExprCode::optBitTest(Node* n) {
  Node* P = n->left->producer;
  Node* Q = n->right->producer;
  if (!TempLeaf(P->left) || !TempLeaf(Q->left)) {
    f_.reporter.report(701, "optBitTest");
    return nullptr;
  }
  Node* a = P->left->producer;
  Node* b = Q->left->producer;
  if (OpOf(a) != kOpAnd || OpOf(b) != kOpAnd) {
    f_.reporter.report(701, "optBitTest");
    return nullptr;
  }
  if (cmpSameLeaf(a->left, b->left) != 0) return n;
  return OpOf(n) == kOpOrOr ? mergeBitOr(n) : mergeBitAnd(n);
}

namespace {

// The four forms of a bit test (x & m) op k.
enum LgBitForm { kLgNone, kLgSome, kLgNotAll, kLgAll, kLgNoBit };

struct LgBitTest {
  Node* cmp;
  Node* mask;
  std::uint32_t m;
  std::uint32_t k;
  int op;
};

// Expects a comparison with a constant on the right and a mask operation with a constant mask on
// the left; optLogical and optBitFieldTest establish this before merging.
LgBitTest LgRead(Node* cmp) {
  LgBitTest t{cmp, cmp->left->producer, 0, 0, OpOf(cmp)};
  t.m = static_cast<std::uint32_t>(t.mask->right->value);
  t.k = static_cast<std::uint32_t>(cmp->right->value);
  return t;
}

}  // namespace

Node* ExprCode::mergeBitOr(Node* n) { return mergeBits(n, true); }

Node* ExprCode::mergeBitAnd(Node* n) { return mergeBits(n, false); }

// Joins two tests of one value into the first: (x & 1) || (x & 2) becomes (x & 3) != 0, and (x &
// 1) == 1 && (x & 4) == 4 becomes (x & 5) == 5. Returns n if the forms do not agree.
Node* ExprCode::mergeBits(Node* n, bool orMerge) {
  LgBitTest a = LgRead(n->left->producer), b = LgRead(n->right->producer);
  if (!a.m || !b.m) return n;
  // ||: some bit set, or not all bits set; &&: all bits set, or none.
  auto form = [orMerge](const LgBitTest& t) {
    // With a single bit, "equal to the mask" and "not zero" mean the same, so both spellings are
    // accepted. With mask 6 they differ: x = 2 gives a nonzero result that is not 6.
    bool single = LgSingleBit(t.m);
    if (orMerge) {
      if (t.op == kOpNe && t.k == 0) return kLgSome;
      if (t.op == kOpNe && t.k == t.m) return kLgNotAll;
      if (t.op == kOpEq && t.k == t.m && single) return kLgSome;
      if (t.op == kOpEq && t.k == 0 && single) return kLgNotAll;
      return kLgNone;
    }
    if (t.op == kOpEq && t.k == t.m) return kLgAll;
    if (t.op == kOpEq && t.k == 0) return kLgNoBit;
    if (t.op == kOpNe && t.k == 0 && single) return kLgAll;
    return kLgNone;
  };
  LgBitForm fa = form(a), fb = form(b);
  if (fa == kLgNone || fa != fb) return n;
  std::uint32_t m = a.m | b.m;
  // The "some" and "no bit" forms compare with 0, the other two with the combined mask.
  bool zero = fa == kLgSome || fa == kLgNoBit;
  a.mask->right = convConstLeaf(intLeaf(static_cast<std::int32_t>(m), kULong), a.mask->right->type, false);
  a.cmp->code = Operator(orMerge ? kOpNe : kOpEq).code;
  Leaf* k = intLeaf(zero ? 0 : static_cast<std::int32_t>(m), kULong);
  a.cmp->right = convConstLeaf(k, a.cmp->right->type ? a.cmp->right->type : standard(kInt), false);
  // The first comparison replaces n and therefore inherits its consumer and any labels it already
  // had.
  a.cmp->reop->consumer = n->reop->consumer;
  if (n->falseLabel) {
    a.cmp->trueLabel = n->trueLabel;
    a.cmp->falseLabel = n->falseLabel;
  }
  return a.cmp;
}

// Does the same for bit fields, whose tests are first rewritten as mask tests of the storage unit.
// Both fields must be read through equal addresses and have units of equal size.
Node* ExprCode::optBitFieldTest(Node* n) {
  Node* P = n->left->producer;
  Node* Q = n->right->producer;
  // The field read under each test: a MEM conv, possibly under an aconv.
  auto fieldRead = [](Node* x) -> Node* {
    if (OpOf(x) == kOpAconv) {
      if (!TempLeaf(x->left) || (x->left->kind & kFlagMem)) return nullptr;
      x = x->left->producer;
    }
    if (OpOf(x) == kOpConv && TempLeaf(x->left) && (x->left->kind & kFlagMem) && x->code != kNodeReOp) return x;
    return nullptr;
  };
  Node* a = fieldRead(P->left->producer);
  Node* b = fieldRead(Q->left->producer);
  if (!a || !b) return n;
  const Type* pa = Stripped(a->left->type);
  const Type* pb = Stripped(b->left->type);
  if (!pa || !pb || !IsPointer(pa) || !IsPointer(pb)) return n;
  const Type* fa = pa->target;
  const Type* fb = pb->target;
  if (!fa || !fb || fa->kind != kKindBitField || fb->kind != kKindBitField || LgVolatile(fa) || LgVolatile(fb))
    return n;
  if (cmpSameNode(a->left->producer, b->left->producer) != 0) return n;
  // The same test of the same field twice reduces to one of them.
  if (fa == fb && OpOf(P) == OpOf(Q) && P->right->value == Q->right->value) {
    P->reop->consumer = n->reop->consumer;
    return P;
  }
  // Each test: != 0, or == all ones of the field.
  auto plain = [](const Node* cmp, const Type* f) {
    std::uint32_t k = static_cast<std::uint32_t>(cmp->right->value);
    const Type* base = f->target ? TypeTable::strip(f->target) : nullptr;
    // A 3 bit unsigned field has 7 as all ones, a signed one has -1. Width 32 is handled apart
    // because shifting by 32 is undefined.
    std::uint32_t ones =
        base && (base->code & 0x08) ? 0xFFFFFFFFu : (f->width >= 32 ? 0xFFFFFFFFu : (1u << f->width) - 1);
    if (OpOf(cmp) == kOpNe) return k == 0;
    return k == ones || (base && (base->code & 0x08) && static_cast<std::int32_t>(k) == -1);
  };
  if (!plain(P, fa) || !plain(Q, fb) || fa->size != fb->size) return n;
  makeBitFieldMask(P, a, fa);
  makeBitFieldMask(Q, b, fb);
  return OpOf(n) == kOpOrOr ? mergeBitOr(n) : mergeBitAnd(n);
}

// Replaces the field read under cmp by a masked unit. The earlier check admits only "!= 0" and "==
// all ones", so == can compare with the mask itself and != with 0.
void ExprCode::makeBitFieldMask(Node* cmp, Node* accessNode, const Type* field) {
  Node* andNode = makeOptBitCmp(accessNode, field);
  if (!andNode) return;
  Leaf* m = andNode->right;
  cmp->left = andNode->reop;
  andNode->reop->consumer = cmp;
  if (OpOf(cmp) == kOpEq)
    cmp->right = convConstLeaf(intLeaf(m->value, kULong), m->type, false);
  else
    cmp->right = convConstLeaf(intLeaf(0, kULong), m->type, false);
}

// Changes a bit field read into a read of its whole unit, in place, and returns the node that
// masks the field's bits. Null means there is no unit type or no address to read through.
Node* ExprCode::makeOptBitCmp(Node* n, const Type* field) {
  const Type* unit = field->target;
  if (!unit || !decls) return nullptr;
  // The address the field is read through: the load's operand, or the
  // value itself when it is the MEM operand.
  int op = OpOf(n);
  bool viaOperand = n->code != kNodeReOp && (op == kOpMem || op == kOpLdst || (n->left && (n->left->kind & kFlagMem)));
  const Type* address = nullptr;
  if (viaOperand && n->left) {
    address = Stripped(n->left->type);
  } else if (n->reop && (n->reop->kind & kFlagMem)) {
    address = Stripped(n->reop->type);
  } else {
    f_.reporter.report(701, "makeOptBitCmp");
    return nullptr;
  }
  // The pointer kind of the original address is retained, so the unit is read the same way as the
  // field was.
  int kind = address && IsPointer(address) ? static_cast<int>(address->kind) : static_cast<int>(kKindPointer);
  Type* p = decls->types.makePtrType(table(unit), kind);
  if (viaOperand) {
    n->reop->type = unit;
    n->reop->typeCode = unit->code;
    n->left->type = p;
    n->left->typeCode = p ? p->code : 0;
  } else {
    n->reop->type = p;
    n->reop->typeCode = p ? p->code : 0;
  }
  std::uint32_t width = field->width;
  // Position counts from the top of the unit: width 3 at position 2 in one byte gives 7 << (8 - 2
  // - 3), which is 0x38.
  std::uint32_t mask = ((width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1)) << (field->size * 8 - field->position - width);
  int index = field->size == 1 ? kUChar : field->size == 2 ? kUShort : kULong;
  Leaf* m = convConstLeaf(intLeaf(static_cast<std::int32_t>(mask), kULong), standard(index), false);
  return newNode(Operator(kOpAnd).code, n->reop, m, unit);
}

// Statement conditions.

Node* ExprCode::optCondition(Node* tree, int mode, bool negate, bool warn, std::uint16_t trueLabel,
                             std::uint16_t falseLabel) {
  if (!tree) return nullptr;
  condQuiet_ = !warn;
  int op = OpOf(tree);
  // A comma or conditional at the top takes its logical form, and the bool test moves to the
  // operands that supply the value. That way each arm can jump directly instead of first producing
  // a value to be tested.
  if (tree->code != kNodeReOp && (op == kOpComma || op == kOpQuest)) {
    tree->code = Operator(op == kOpComma ? kOpCmLog : kOpQuLog).code;
    Leaf* r = tree->right;
    auto makeOperand = [this](Node* owner, int slot) {
      Leaf*& x = slot == 1 ? owner->left : owner->right;
      if (!x || LgBool(x)) return;
      Node* src = TempLeaf(x) ? x->producer : trees_.makeLeafNode(x);
      Node* b = makeBoolNode(src);
      if (!b) return;
      x = b->reop;
      x->consumer = owner;
    };
    if (op == kOpComma) {
      makeOperand(tree, 2);
    } else if (TempLeaf(r)) {
      makeOperand(r->producer, 1);
      makeOperand(r->producer, 2);
      r->producer->reop->type = standard(kBool);
    }
    tree->reop->type = standard(kBool);
    tree->reop->typeCode = 0x0A;
  } else if (!LgBool(tree->reop)) {
    tree = makeBoolNode(tree);
    if (!tree) return nullptr;
  }
  if (negate) {
    tree = convNode(tree);
    if (!tree) return nullptr;
  }
  // A condition has no consumer, which makes getLogContext answer 0 and finishLogNode lay out
  // jumps.
  tree->reop->consumer = nullptr;
  // Noted before optLOG, which may replace the top node.
  int topOp = tree->code == kNodeReOp ? 0 : OpOf(tree);
  // With a mode the jumps go to the caller's labels; without one, finishLogNode creates labels as
  // needed.
  if (mode) {
    condFlag_ = true;
    condTrue_ = trueLabel;
    condFalse_ = falseLabel;
  }
  Node* r = optLOG(tree);
  condFlag_ = false;
  if (r && warn && f_.settings.warnLevel >= 3) {
    bool constant = r->code == kNodeReOp && ConstLeaf(r->reop);
    // A logical comma ending in an unconditional jump is a condition whose outcome is known, as x
    // && 0 becomes. Comparisons are left out because decideCompare has already reported them.
    bool jumped =
        OpOf(r) == kOpCmLog && r->code != kNodeReOp && TempLeaf(r->right) && OpOf(r->right->producer) == kOpJmp;
    if (constant || (jumped && !LgComparison(topOp))) f_.reporter.report(543);
  }
  condQuiet_ = false;
  return r;
}

}  // namespace qrparse
