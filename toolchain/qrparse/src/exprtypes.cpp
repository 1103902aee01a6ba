// The typed expression builders and the type rules they apply.
#include <cstring>
#include <string_view>

#include "arena.h"
#include "declare.h"
#include "exprcode.h"
#include "front.h"
#include "irtext.h"
#include "sections.h"

namespace qrparse {

namespace {

// Null stays null, and the predicates below test for null themselves, so the result can go
// straight into them unchecked. The const_cast is there because strip is handed a non-const
// pointer.
const Type* Plain(const Type* t) { return t ? TypeTable::strip(const_cast<Type*>(t)) : nullptr; }
// The qualifiers written in front of a type: 1 const, 2 volatile or io.
int LeadingQualifiers(const Type* t) {
  int q = 0;
  // Typedef and attribute records are stepped over without setting a bit, so a typedef of a const
  // volatile type gives 1 | 2 = 3. The walk ends at the first record of another kind, or after 32
  // records if the chain runs on.
  for (int depth = 0; t && depth < 32 && (t->kind == kKindTypedef || IsQualifier(t) || IsAttribute(t));
       t = t->target, ++depth)
    q |= t->kind == kKindConst ? 1 : (t->kind == kKindVolatile || t->kind == kKindIo) ? 2 : 0;
  return q;
}
// Tells whether a qualifier of this kind already leads the type, typedefs included.
// qualifiedElement asks first so that it doesn't stack a second record of the same kind on an
// element.
bool HasQualifierRecord(const Type* t, int kind) {
  for (int depth = 0; t && depth < 32 && (t->kind == kKindTypedef || IsQualifier(t)); t = t->target, ++depth)
    if (t->kind == kind) return true;
  return false;
}
// The result is stripped, so leading qualifiers are lost. Code that depends on them has to read
// n->reop->type itself, as the const checks in assign, assignOp and incDec do.
const Type* TypeOfNode(const Node* n) { return n && n->reop ? Plain(n->reop->type) : nullptr; }
// Void is a basic record like the number types and is told apart by code 3, which is why ArithType
// has to exclude that code explicitly.
bool VoidType(const Type* t) { return t && t->kind == kKindBasic && t->code == 3; }
bool ArithType(const Type* t) {
  return t && (t->kind == kKindBasic || t->kind == kKindEnum || t->kind == kKindBitField) && t->code != 3;
}
// The type code carries the class as bits: 0x08 signed integer, 0x10 unsigned integer, 0x20
// floating. So 0x0A (int) and 0x12 (unsigned int) match the mask 0x18, while 0x26 (double) matches
// 0x20 alone.
bool IntegralType(const Type* t) { return ArithType(t) && (t->code & 0x18); }
bool FloatingType(const Type* t) { return ArithType(t) && (t->code & 0x20); }
bool DerivedNonPointer(const Type* t) { return t && (t->kind == kKindArray || IsStructOrUnion(t) || IsFunction(t)); }
// cmpChain indexes its mirror table with op - 40, so this range and the six entries there must
// change together.
bool IsComparison(int op) { return op >= 40 && op <= 45; }
bool IntegralOnly(int op) { return op == 19 || op == kOpShl || op == kOpShr || (op >= kOpAnd && op <= 24); }

}  // namespace

// Derived types are equal only when they are the very same record; two basic records also match by
// index. A pointer type built twice as separate records would therefore count as different and get
// a conversion in insConvNode.
bool SameTypeRecord(const Type* a, const Type* b) {
  if (a == b) return true;
  return a && b && a->kind == kKindBasic && b->kind == kKindBasic && a->index == b->index;
}

// Builders run without declarations too, in which case the type comes from BasicType instead of
// the declaration's type table.
const Type* ExprCode::standard(int index) const { return decls ? decls->types.basic(index) : BasicType(index); }

Type* ExprCode::table(const Type* t) const {
  if (!t) return nullptr;
  if (decls) return decls->types.own(t);
  return const_cast<Type*>(t);
}

// Gives the integer type to which the amount added to a pointer is converted. The low four bits of
// the pointer's kind select the entry; a type that is no pointer, or a class of 14 or 15, uses
// entry 0.
const Type* ExprCode::offsetType(const Type* pointer) {
  static constexpr int kIndexTypes[14] = {9, 5, 5, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 9};
  const Type* p = Plain(pointer);
  int cls = p && IsPointer(p) ? p->kind & 15 : 0;
  return standard(kIndexTypes[cls < 14 ? cls : 0]);
}

// Picks the common type of two operands, or the promoted type of one when b is null: a null
// operand has code 0, which matches none of the tests below.
const Type* ExprCode::arithType(const Type* a, const Type* b) {
  // A bit-field narrower than int holds only values of int: it promotes
  // to int, whatever its declared type.
  auto code = [](const Type* t) {
    if (!t) return 0;
    // A field 16 or more bits wide, or one whose code is 0x0C or 0x14, keeps its own code. A 3-bit
    // field of code 0x12 counts as 0x0A and so takes part as int.
    if (t->kind == kKindBitField && t->width < 16 && (t->code & 0xFF) != 0x0C && (t->code & 0xFF) != 0x14) return 0x0A;
    return t->code & 0xFF;
  };
  int c1 = code(a), c2 = code(b);
  auto either = [&](int c) { return c1 == c || c2 == c; };
  // The first match wins, so the order is the ranking: 0x0C with 0x12 gives kLong, 0x0A with 0x14
  // gives kULong. Without smallAsChar whatever is left becomes kInt; with it, 0x09 with 0x11 gives
  // kUChar and 0x09 with 0x09 stays kChar.
  int index = either(0x27)                                 ? kLongDouble
              : either(0x26)                               ? kDouble
              : either(0x25)                               ? kFloat
              : either(0x14)                               ? kULong
              : either(0x0C)                               ? kLong
              : either(0x12)                               ? kUInt
              : (!f_.settings.smallAsChar || either(0x0A)) ? kInt
              : either(0x11)                               ? kUChar
                                                           : kChar;
  const Type* chosen = standard(index);
  // An operand that already has the chosen code lends its own record, so SameTypeRecord finds the
  // match later and no needless conversion is inserted. Bool and bit-field records are passed over
  // because a computed result must not carry their type.
  for (const Type* t : {a, b})
    if (t && t->code == chosen->code && t->index != kBool && t->kind != kKindBitField) return t;
  return chosen;
}

// Turns a leaf that can't be an operand yet into one that can. The identifier step replaces
// n->reop, while the string step rewrites the node itself into an address. It must run before a
// node is built on n, and before the type is read where a string has to count as a pointer.
void ExprCode::resolveOperand(Node* n) {
  if (n && n->code == kNodeReOp && n->reop && (n->reop->kind & ~kFlagMem) == kLeafUndefined)
    n->reop = resolveUndefIdent(n->reop, true);
  if (n && n->code == kNodeReOp && n->reop && (n->reop->kind & ~kFlagMem) == kLeafString) stringLiteral(n);
}

// Rewrites the node in place as the address of a static array, so whoever holds n sees the change.
// Without declarations there is nowhere to put the object, and the string leaf stays as it is.
void ExprCode::stringLiteral(Node* n) {
  if (!decls) return;
  const Leaf* pieces = n->reop;
  // Starts at 1 for the terminating zero. Adjacent literals are chained through next, so pieces of
  // 2 and 3 characters make an array of 2 + 3 + 1 = 6 elements.
  std::int32_t count = 1;
  for (const Leaf* p = pieces; p; p = p->next) count += p->count;
  TypeTable& types = decls->types;
  Type* c = types.basic(f_.settings.plainCharUnsigned ? kUChar : kChar);
  Type* cc = types.makeQualType(c, kKindConst);
  Type* a = types.makeArrayType(cc, count, false);
  if (!a) return;
  // The same number goes into the symbol's memory, the written record and the pointer kind below,
  // so that the object and the pointer to it agree on where it lies.
  int constSize = f_.sections.inUse[kConst] + 1;
  bool inFunction = decls->function.open;
  // When an equal literal is already registered, its symbol and array type are reused and no new
  // object is written. Otherwise the object is written below and then registered for later
  // literals.
  Symbol* s = decls->mergedLiteral(pieces);
  if (s) {
    a = const_cast<Type*>(s->type);
  } else {
    s = f_.arenas.make<Symbol>(inFunction ? 3 : 2);
    s->cls = kClassStatic;
    s->number = f_.ir.newStatic();
    s->type = a;
    s->memory = static_cast<std::uint8_t>(constSize);
    s->name = "";
    // The literal's static object: its line and its characters.
    f_.ir.writeRecord(f_.ir.collectingInline ? "\t@..S%u,\"\",%u,5,%u,%d,3\n" : "\tS%u,\"\",%u,%u,%u,%d,3\n",
                      unsigned{s->number}, unsigned{a->index},
                      f_.ir.collectingInline ? unsigned{decls->blockNumber()}
                      : inFunction           ? 3u
                                             : 5u,
                      f_.ir.collectingInline ? constSize : int{decls->blockNumber()}, constSize);
    // One record goes out for each piece, and the letter tells the reader whether more follow: two
    // pieces give S and then Z.
    for (const Leaf* p = pieces; p; p = p->next) f_.ir.writeRecord("\t,%c%s\n", p->next ? 'S' : 'Z', p->text);
    decls->addMergedLiteral(pieces, s);
  }
  Leaf* object = f_.arenas.make<Leaf>(7);
  object->kind = kLeafStatic;
  object->symbol = s;
  object->type = a;
  object->typeCode = a->code;
  // The pointer is to the const element, while the object leaf on the left keeps the array type.
  // sizeofExpr and objectAddress look at that left leaf when they need the whole array.
  Type* p = types.makePtrType(cc, PointerKindForSize(constSize, f_.settings.memoryModel));
  Leaf* r = f_.arenas.make<Leaf>(7);
  r->kind = kLeafTemporary;
  r->producer = n;
  r->type = p;
  r->typeCode = p ? p->code : 0;
  n->code = Operator(kOpAddr).code;
  n->left = object;
  n->right = nullptr;
  n->reop = r;
}

// Builds and types the node but checks nothing: callers settle the operand types first and insert
// conversions afterwards with insConvNode. The given type is stored in the result leaf together
// with its code, and the two must stay in step.
Node* ExprCode::binary(Node* l, Node* r, int op, const Type* t) {
  resolveOperand(l);
  resolveOperand(r);
  Node* n = trees_.makeBinaryNode(l, r, Operator(op).code);
  if (!n) return nullptr;
  n->reop->type = t;
  n->reop->typeCode = t ? t->code : 0;
  return n;
}

Node* ExprCode::unary(Node* e, int op, const Type* t) {
  resolveOperand(e);
  Node* n = trees_.makeUnaryNode(e, Operator(op).code);
  if (!n) return nullptr;
  n->reop->type = t;
  n->reop->typeCode = t ? t->code : 0;
  return n;
}

// Reports a void value used as an operand and then makes it int, so that the type rules after it
// go on without a second message. It changes the leaf itself, so types have to be read after this
// call.
void ExprCode::retypeVoid(Node* n) {
  Leaf* l = valueOf(n);
  if (!l || !VoidType(Plain(l->type))) return;
  f_.reporter.report(300);
  l->type = standard(kInt);
  l->typeCode = l->type->code;
}

// An array name becomes a pointer to its first element and a function name a pointer to the
// function, both as a kOpAddr node over the name's leaf. sizeofExpr and objectAddress look through
// that node to undo the step.
Node* ExprCode::ident(const NameRecord* name) {
  if (!decls) return nullptr;
  Leaf* l = decls->leafFor(name);
  if (!l) return nullptr;
  Node* n = trees_.makeLeafNode(l);
  const Type* t = Plain(l->type);
  if (t && (t->kind == kKindArray || IsFunction(t))) {
    Type* target =
        t->kind == kKindArray ? qualifiedElement(t->target, LeadingQualifiers(l->type)) : const_cast<Type*>(t);
    Type* p = decls->types.makePtrType(target, PointerKindForSize(0, f_.settings.memoryModel));
    return unary(n, kOpAddr, p);
  }
  return n;
}

// Reports the error itself when the answer is false, so callers just give up. The spelling in op
// selects and fills the message and has no part in the decision.
bool ExprCode::lvalue(const Node* e, const char* op) {
  const Leaf* l = valueOf(const_cast<Node*>(e));
  if (!l) return false;
  int code = e->code;
  bool ok = false;
  if (code == kNodeReOp) {
    std::uint16_t kind = l->kind & ~kFlagMem;
    // A leaf qualifies when it names an object or a register, but not when it names a function. An
    // undefined identifier also passes, so it doesn't draw a second error here.
    ok = ((kind & kFlagSymbol) && kind != kLeafFunction) || (kind & kFlagRegister);
    if (kind == kLeafUndefined) ok = true;
  } else {
    int ix = OpOf(e);
    // Of the operator nodes, a memory access and a kOpLdst access, which member makes for bit
    // fields, can be stored into.
    ok = ix == kOpMem || ix == kOpLdst;
  }
  const Type* t = Plain(l->type);
  if (ok && t && (t->kind == kKindArray || IsFunction(t))) ok = false;
  if (!ok) {
    std::string_view name(op);
    if (name == "&")
      f_.reporter.report(277);
    else if (name == "++" || name == "--")
      f_.reporter.report(301, op);
    else
      f_.reporter.report(295, op);
  }
  return ok;
}

// Converts one operand of a node that is already built: slot 1 is the left, any other value the
// right. A constant is converted on the spot, and other values get a kOpAconv node between the
// operand and its consumer.
void ExprCode::insConvNode(Node* node, const Type* t, int slot) {
  if (!node || !t) return;
  Leaf*& x = slot == 1 ? node->left : node->right;
  if (!x) return;
  if (!(x->kind & kFlagTyped)) {
    trees_.dumpNode(node, 0);
    f_.reporter.report(701, " insConvNode : !IsTp");
    return;
  }
  const Type* s = x->type;
  // A leaf with kFlagMem carries the pointer's type, not the value's. What gets converted is the
  // object behind it, so the comparison uses the pointer's target.
  if (x->kind & kFlagMem) {
    const Type* p = Plain(s);
    if (!IsPointer(p)) {
      f_.reporter.report(272);
      return;
    }
    s = p->target;
  }
  if (!s) return;
  if (SameTypeRecord(s, t)) return;
  if (x->kind & (kFlagInteger | kFlagFloating)) {
    x = convConstLeaf(x, t, true);
    return;
  }
  const Type* ps = Plain(s);
  const Type* pt = Plain(t);
  // Messages are limited to types whose codes fit in the low six bits. Floating to integer draws
  // 514 from warning level 2, while a shrinking floating or integer value draws 547 or 546 from
  // level 3.
  if (ps && pt && !(ps->code & 0xFFC0) && !(pt->code & 0xFFC0)) {
    bool sf = ps->code & 0x20, tf = pt->code & 0x20;
    int w = f_.settings.warnLevel;
    if (sf && (pt->code & 0x18)) {
      if (w >= 2) f_.reporter.report(514);
    } else if (sf) {
      if (w >= 3 && ps->size > pt->size) f_.reporter.report(547);
    } else if (!tf) {
      if (w >= 3 && ps->size > pt->size) f_.reporter.report(546);
    } else if (ps->index == kBool) {
      // A bool reaches a floating type through int. x is a reference to the slot, so after this
      // call it names the int result, and the conversion built below is put on top of that.
      insConvNode(node, standard(kInt), slot);
    } else if (ps->size == pt->size && w >= 2) {
      f_.reporter.report(514);
    }
  }
  Node* conv = trees_.makeUnaryNode(trees_.makeLeafNode(x), Operator(kOpAconv).code);
  if (!conv) return;
  conv->reop->type = t;
  conv->reop->typeCode = t->code;
  // The operand is replaced by the conversion's result, and consumer must point back at the node
  // that uses it.
  conv->reop->consumer = node;
  x = conv->reop;
}

// A refused operand is reported and returned unchanged, so the caller still has a node to continue
// with. kOpNot takes scalars and yields bool, whereas the other operators need arithmetic operands
// and yield the promoted type.
Node* ExprCode::unaryOp(Node* e, int op) {
  if (!e) return nullptr;
  retypeVoid(e);
  const Type* t = TypeOfNode(e);
  const char* name = Operator(op).name;
  if (op == kOpNot) {
    if (DerivedNonPointer(t)) {
      f_.reporter.report(IsStructOrUnion(t) ? 289 : 270, name);
      return e;
    }
    return unary(e, op, standard(kBool));
  }
  if (!ArithType(t) || (op == 35 && FloatingType(t))) {
    f_.reporter.report(IsStructOrUnion(t) ? 289 : 270, name);
    return e;
  }
  const Type* promoted = arithType(t, nullptr);
  Leaf* k = e->code == kNodeReOp ? valueOf(e) : nullptr;
  if (k && (k->kind & (kFlagInteger | kFlagFloating))) {
    // Constants fold in place.
    if (op == 35) {
      // The constant's leaf is changed in place, and no operator node is made for it. Its type is
      // brought up to the promoted one after the fold.
      k->value = ~k->value;
    } else if (op == 34 && (k->kind & kFlagFloating)) {
      k->fvalue = -k->fvalue;
    } else if (op == 34) {
      bool isSigned = k->typeCode & 0x08;
      // Negating in double keeps the true value, so it can be tested against the byte ranges
      // before it is narrowed. A signed char constant of -128 becomes 128 and goes to kUChar,
      // while an unsigned char constant of 200 becomes -200 and goes to kInt.
      double v = -(isSigned ? double(k->value) : double(static_cast<std::uint32_t>(k->value)));
      if (f_.settings.smallAsChar && (k->kind == kLeafSChar || k->kind == kLeafUCharConst)) {
        const Type* small = k->kind == kLeafSChar && v >= -128 && v <= 127 ? standard(kChar)
                            : v >= 0 && v <= 255                           ? standard(kUChar)
                                                                           : standard(kInt);
        k->value = static_cast<std::int32_t>(v);
        k->kind = kLeafLongConst;  // read as a signed word by the conversion
        e->reop = convConstLeaf(k, small, false);
        return e;
      }
      // The subtraction is done unsigned because negating the lowest 32-bit value as a signed
      // number would overflow; this way it wraps back to itself.
      k->value = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(k->value));
    }
    e->reop = convConstLeaf(k, promoted, false);
    return e;
  }
  Node* n = unary(e, op, promoted);
  if (n) insConvNode(n, promoted, 1);
  return n;
}

// Fails only on a null operand. add and sub ask for resolving here because a string literal must
// already be a pointer when they read the types; with resolve false, that is left to binary.
bool ExprCode::readyOperands(Node* l, Node* r, bool resolve) {
  if (!l || !r) return false;
  if (resolve) {
    resolveOperand(l);
    resolveOperand(r);
  }
  retypeVoid(l);
  retypeVoid(r);
  return true;
}

// Returns the number of the error that prevents the step, or 0 when it can be built. A target of
// size 0 is reported but still returns 0, so callers go on and build the node.
int ExprCode::pointerStepFault(const Type* pointer, const Type* amount, const char* word, const char* spelling) {
  if (!IntegralType(amount)) {
    f_.reporter.report(293, word);
    return 293;
  }
  const Type* to = Plain(pointer->target);
  if (IsFunction(to)) {
    f_.reporter.report(288, spelling);
    return 288;
  }
  if (VoidType(to)) {
    f_.reporter.report(270, spelling);
    return 270;
  }
  if (to && to->size == 0) f_.reporter.report(291, spelling);
  return 0;
}

// The amount is converted to the pointer's offset type, and the result keeps the pointer's type.
// The amount isn't multiplied by the element size here, unlike the constant steps in assignOp and
// incDec.
Node* ExprCode::pointerStep(Node* l, Node* r, int op, const Type* pointer) {
  Node* n = binary(l, r, op, pointer);
  if (n) insConvNode(n, offsetType(pointer), 2);
  return n;
}

// Handles arithmetic pairs first, then comparisons that involve a pointer. When the types don't
// fit, the error is reported and the left operand stands for the whole expression; null comes back
// for a null operand or a node that can't be built.
Node* ExprCode::arith(Node* l, Node* r, int op) {
  if (!readyOperands(l, r, false)) return nullptr;
  const Type* a = TypeOfNode(l);
  const Type* b = TypeOfNode(r);
  const char* name = Operator(op).name;
  if (ArithType(a) && ArithType(b)) {
    if (IntegralOnly(op) && (FloatingType(a) || FloatingType(b))) {
      f_.reporter.report(270, name);
      return l;
    }
    if (IsComparison(op)) {
      if (Node* chain = cmpChain(l, r, op)) return chain;
      return binary(l, r, op, standard(kBool));
    }
    if (op == kOpShl || op == kOpShr) {
      // A shift takes its type from the left operand alone, and the count is promoted by itself. A
      // long count therefore doesn't widen an int that is shifted.
      const Type* t = arithType(a, nullptr);
      Node* n = binary(l, r, op, t);
      if (n) {
        insConvNode(n, t, 1);
        insConvNode(n, arithType(b, nullptr), 2);
      }
      return n;
    }
    if (!f_.settings.smallAsChar && (op == kOpAnd || op == kOpOr)) {
      const Leaf* rl = valueOf(r);
      bool constant = rl && (rl->kind & kFlagInteger);
      std::int32_t v = constant ? rl->value : -1;
      const Type* chosen = nullptr;
      // These cases stay in a byte because the int result would fit there anyway. A signed char &
      // 200 lies between 0 and 200, so it becomes kUChar, but signed char | 200 matches no case
      // and is computed in int.
      if (a->code == 0x09 && (b->code == 0x09 || (constant && v >= 0 && v <= 127)))
        chosen = a;
      else if (op == kOpAnd && a->code == 0x09 && constant && v >= 0 && v <= 255)
        chosen = standard(kUChar);
      else if (a->code == 0x11 && (b->code == 0x11 || (constant && v >= 0 && v <= 255)))
        chosen = a;
      if (chosen) return binary(l, r, op, chosen);
    }
    const Type* t = arithType(a, b);
    // A byte divide cannot give -128 / -1: signed char quotients and
    // remainders are computed in int even where char arithmetic stays in
    // bytes.
    if ((op == kOpDiv || op == kOpRem) && (t->code & 0xFF) == 0x09) t = standard(kInt);
    Node* n = binary(l, r, op, t);
    if (n) {
      insConvNode(n, t, 1);
      insConvNode(n, t, 2);
    }
    return n;
  }
  if (IsComparison(op) && (IsPointer(a) || IsPointer(b))) {
    bool converts = false;
    // Comparing with a string literal's address compares places and not characters, hence the
    // warning from level 3.
    if (f_.settings.warnLevel >= 3 && (stringAddress(l) || stringAddress(r))) f_.reporter.report(551, name);
    if (IsPointer(a) && IsPointer(b)) {
      converts = chkSamePtr(a, b, false, name) != 0;
    } else if (!(ArithType(a) || ArithType(b))) {
      f_.reporter.report(IsStructOrUnion(a) || IsStructOrUnion(b) ? 289 : 270, name);
      return l;
    }
    Node* n = binary(l, r, op, standard(kBool));
    // Pointers that differ are compared in the type of the wider one.
    if (n && converts && (a->code & 7) != (b->code & 7)) {
      // The low three bits of the code rank the width: with 2 on the left and 4 on the right, the
      // left operand is converted to the right one's type.
      if ((a->code & 7) < (b->code & 7))
        insConvNode(n, b, 1);
      else
        insConvNode(n, a, 2);
    }
    return n;
  }
  f_.reporter.report(IsStructOrUnion(a) || IsStructOrUnion(b) ? 289 : 270, name);
  return l;
}

// Recognises a literal in both its forms: the untouched string leaf, and the address node that
// stringLiteral makes of it. In the second form the object is a static array whose symbol has a
// name that is present but empty.
bool ExprCode::stringAddress(const Node* n) const {
  if (!n) return false;
  const Leaf* l = n->code == kNodeReOp ? n->reop : (OpOf(n) == kOpAddr ? n->left : nullptr);
  if (!l) return false;
  if ((l->kind & ~kFlagMem) == kLeafString) return true;
  return (l->kind & ~kFlagMem) == kLeafStatic && l->symbol && l->symbol->name && !*l->symbol->name && Plain(l->type) &&
         Plain(l->type)->kind == kKindArray;
}

// Simplifies a comparison whose result is compared with a constant, as in (x < y) == 0. The inner
// result can only be 0 or 1, so both are tried against the constant. Null means the pattern
// doesn't apply, and arith builds the ordinary node.
Node* ExprCode::cmpChain(Node* l, Node* r, int op) {
  auto isComparisonNode = [](const Node* n) { return n && n->code != kNodeReOp && IsComparison(OpOf(n)); };
  auto constantLeaf = [](const Node* n) {
    return n && n->code == kNodeReOp && n->reop && (n->reop->kind & (kFlagInteger | kFlagFloating)) ? n->reop : nullptr;
  };
  Node* c1 = nullptr;
  Leaf* k = nullptr;
  if (isComparisonNode(l) && constantLeaf(r)) {
    c1 = l;
    k = constantLeaf(r);
  } else if (isComparisonNode(r) && constantLeaf(l)) {
    // k op c1 is c1 op' k with the operator mirrored.
    c1 = r;
    k = constantLeaf(l);
    // Swapping the operands turns 40 into 42 and 41 into 43, and the other way round; 44 and 45
    // are symmetric. So 5 op40 c1 is treated as c1 op42 5.
    static constexpr int kMirror[6] = {42, 43, 40, 41, 44, 45};
    op = kMirror[op - 40];
  } else {
    return nullptr;
  }
  if (f_.settings.warnLevel >= 3) f_.reporter.report(558);
  auto holds = [&](int value) {
    Leaf* a = f_.arenas.make<Leaf>(7);
    a->kind = kLeafIntConst;
    a->type = standard(kBool);
    a->typeCode = a->type->code;
    a->value = value;
    // Each trial folds fresh leaves, with a copy of the constant, so the first trial can't disturb
    // the second or the tree.
    Leaf* b = f_.arenas.make<Leaf>(7);
    *b = *k;
    Leaf* v = optConstLeaf(op, a, b, standard(kBool));
    return v && v->value != 0;
  };
  // For (x < y) > 0 just 1 holds, and the comparison itself is the answer. For (x < y) == 0 just 0
  // holds, and the answer is its negation. For (x < y) >= 0 both hold, and the answer is the
  // constant 1 after c1.
  bool whenTrue = holds(1), whenFalse = holds(0);
  if (whenTrue == whenFalse) {
    // Decided either way: c1 for its effects, then the answer.
    Leaf* answer = f_.arenas.make<Leaf>(7);
    answer->kind = kLeafIntConst;
    answer->type = standard(kInt);
    answer->typeCode = answer->type->code;
    answer->value = whenTrue;
    return binary(c1, trees_.makeLeafNode(answer), kOpCmLog, standard(kBool));
  }
  if (whenTrue) return c1;
  return unary(c1, kOpNot, standard(kBool));
}

Node* ExprCode::add(Node* l, Node* r) {
  if (!readyOperands(l, r, true)) return nullptr;
  const Type* a = TypeOfNode(l);
  const Type* b = TypeOfNode(r);
  if (ArithType(a) && ArithType(b)) return arith(l, r, kOpPlus);
  if (IsPointer(a) != IsPointer(b) && (ArithType(a) || ArithType(b))) {
    if (IsPointer(b)) {
      // An integer may stand on either side of the plus. The swap puts the pointer on the left,
      // which pointerStep relies on when it converts the right operand to the offset type.
      std::swap(l, r);
      std::swap(a, b);
    }
    if (pointerStepFault(a, b, "addition", "+")) return nullptr;
    return pointerStep(l, r, kOpAdd, a);
  }
  if (IsPointer(a) && IsPointer(b)) {
    f_.reporter.report(292);
    return nullptr;
  }
  f_.reporter.report(IsStructOrUnion(a) || IsStructOrUnion(b) ? 289 : 288, "+");
  return nullptr;
}

Node* ExprCode::sub(Node* l, Node* r) {
  if (!readyOperands(l, r, true)) return nullptr;
  const Type* a = TypeOfNode(l);
  const Type* b = TypeOfNode(r);
  if (ArithType(a) && ArithType(b)) return arith(l, r, kOpMinus);
  if (IsPointer(a) && ArithType(b)) {
    // The left operand stands for the whole after all but a void target.
    if (int fault = pointerStepFault(a, b, "subtraction", "-")) return fault == 270 ? nullptr : l;
    return pointerStep(l, r, kOpSub, a);
  }
  if (IsPointer(a) && IsPointer(b)) {
    // Both targets are checked before the size is used: a difference in elements has no meaning
    // for void, for functions or for objects of size 0.
    for (const Type* p : {a, b}) {
      const Type* to = Plain(p->target);
      if (VoidType(to)) {
        f_.reporter.report(270, "-");
        return l;
      }
      if (IsFunction(to)) {
        f_.reporter.report(288, "-");
        return l;
      }
      if (to && to->size == 0) {
        f_.reporter.report(291, "-");
        return l;
      }
    }
    chkSamePtr(a, b, false, "-");
    // The difference takes a signed type as wide as the wider pointer: pointers of 2 and 4 bytes
    // give kLong. Sizes other than 1, 2 and 4 are reported and nothing is built.
    std::uint32_t size = std::max(a->size, b->size);
    int index = size == 1 ? kChar : size == 2 ? kShort : size == 4 ? kLong : 0;
    if (!index) {
      f_.reporter.report(701, "schSize2Tp : other size!");
      return nullptr;
    }
    Node* n = binary(l, r, kOpPsub, standard(index));
    if (n && a != b) insConvNode(n, b, 1);
    return n;
  }
  if (ArithType(a) && IsPointer(b)) {
    f_.reporter.report(294);
    return l;
  }
  f_.reporter.report(IsStructOrUnion(a) || IsStructOrUnion(b) ? 289 : 288, "-");
  return IsStructOrUnion(a) || IsStructOrUnion(b) ? nullptr : l;
}

// The two operands may have different scalar types, as they are never brought to a common one. An
// array, struct, union or function is reported and returned in place of the whole.
Node* ExprCode::logic(Node* l, Node* r, int op) {
  if (!readyOperands(l, r, false)) return nullptr;
  for (Node* x : {l, r}) {
    const Type* t = TypeOfNode(x);
    if (DerivedNonPointer(t)) {
      f_.reporter.report(IsStructOrUnion(t) ? 289 : 270, Operator(op).name);
      return x;
    }
  }
  // Both operands become conditions.
  if (!l->reop || !l->reop->type || Plain(l->reop->type)->index != kBool) l = makeBoolNode(l);
  if (!r->reop || !r->reop->type || Plain(r->reop->type)->index != kBool) r = makeBoolNode(r);
  if (!l || !r) return nullptr;
  return binary(l, r, op, standard(kBool));
}

// Builds two nodes: an inner pair that holds both arms, and an outer one that joins the condition
// to the pair. The arms are typed and converted on the pair, and the outer node takes over its
// type.
Node* ExprCode::cond(Node* c, Node* t, Node* e) {
  if (!c || !t || !e) return nullptr;
  resolveOperand(c);
  retypeVoid(c);
  const Type* ct = TypeOfNode(c);
  if (DerivedNonPointer(ct)) {
    f_.reporter.report(IsStructOrUnion(ct) ? 289 : 270, "?");
    return c;
  }
  // A string literal stands for the address of its first character.
  resolveOperand(t);
  resolveOperand(e);
  const Type* a = TypeOfNode(t);
  const Type* b = TypeOfNode(e);
  const Type* type = a;
  if (VoidType(a) && VoidType(b)) {
    type = a;
  } else {
    if (VoidType(a) || VoidType(b)) {
      // One void arm beside a value is an error. That arm is retyped as int, and both types have
      // to be read again before they are combined.
      retypeVoid(VoidType(a) ? t : e);
      a = TypeOfNode(t);
      b = TypeOfNode(e);
    }
    if (ArithType(a) && ArithType(b)) {
      type = arithType(a, b);
    } else if (IsPointer(a) && IsPointer(b)) {
      type = mergeSamePtr(a, b);
    } else if (IsPointer(a) || IsPointer(b)) {
      const Type* other = IsPointer(a) ? b : a;
      const Leaf* ol = valueOf(IsPointer(a) ? e : t);
      // With a pointer in one arm, a constant integer 0 in the other passes silently. A floating
      // value draws 291 and the rest draw 549, but the pointer's type is still used for the
      // result.
      if (FloatingType(other)) {
        f_.reporter.report(291, ":");
      } else if (!(ol && (ol->kind & kFlagInteger) && ol->value == 0)) {
        f_.reporter.report(549, ":");
      }
      type = IsPointer(a) ? a : b;
    } else if (!(a == b && DerivedNonPointer(a))) {
      f_.reporter.report(288, ":");
      return nullptr;
    }
  }
  bool bothBool = a && b && a->index == kBool && b->index == kBool;
  Node* pair = binary(t, e, 51, type);
  if (pair && ArithType(type) && !bothBool) {
    // A bool arm gets no conversion node even when the other arm makes the result wider. When both
    // arms are bool this step is skipped, and the outer node becomes kOpQuLog.
    if (a->index != kBool) insConvNode(pair, type, 1);
    if (b->index != kBool) insConvNode(pair, type, 2);
  }
  if (!pair) return nullptr;
  // The condition is tested as a condition.
  if (!c->reop || !c->reop->type || Plain(c->reop->type)->index != kBool) c = makeBoolNode(c);
  if (!c) return nullptr;
  return bothBool ? binary(c, pair, kOpQuLog, standard(kBool)) : binary(c, pair, 50, type);
}

// Serves plain assignment, return and initialisation. The context chooses the wording of messages,
// and only context 1 demands a modifiable target, as an initialiser must be able to fill a const
// object.
Node* ExprCode::assign(Node* l, Node* r, int context) {
  if (!l || !r) return nullptr;
  const char* name = context == 70 ? "return" : context == 71 ? "initializing" : "=";
  for (Node* x : {l, r}) {
    const Leaf* xl = valueOf(x);
    if (xl && !xl->type && xl->symbol && xl->symbol->name) {
      f_.reporter.report(215, xl->symbol->name);
      return nullptr;
    }
  }
  retypeVoid(l);
  retypeVoid(r);
  const Type* a = TypeOfNode(l);
  const Type* b = TypeOfNode(r);
  // The const check reads the unstripped type because TypeOfNode has already dropped the
  // qualifiers. It runs first, so a const target draws no lvalue message as well.
  if (context == 1 && (chkConstTp(l->reop->type, true) || !lvalue(l, "="))) return nullptr;
  Node* n = binary(l, r, kOpAssign, a);
  if (!n) return nullptr;
  if (ArithType(a) && ArithType(b)) {
    // Arithmetic operands of different types are mostly left for later, with no conversion
    // inserted here. For a bit field the value is converted to target, the type the field was
    // declared with, and not to the bit-field record.
    if (a->kind == kKindBitField && a->target && a->target->code != b->code) {
      insConvNode(n, a->target, 2);
    } else if (r->code != kNodeReOp && OpOf(r) == kOpHidden && l->reop && r->reop &&
               l->reop->typeCode != r->reop->typeCode) {
      // A result that comes back through a hidden object is converted
      // before it is stored, so the callee never writes into the target.
      insConvNode(n, a, 2);
    }
    return n;
  }
  bool aggA = a && (a->kind == kKindArray || IsStructOrUnion(a));
  bool aggB = b && (b->kind == kKindArray || IsStructOrUnion(b));
  if (!aggA && !aggB) {
    if (!IsPointer(a)) {
      if (!IsPointer(b)) {
        f_.reporter.report(291, name);
        return nullptr;
      }
      // Storing a pointer in a target that is no pointer is reported, but the node is still
      // returned.
      f_.reporter.report(549, name);
      return n;
    }
    if (IsPointer(b)) {
      chkSamePtr(a, b, true, name);
    } else if (FloatingType(b)) {
      f_.reporter.report(291, name);
    } else {
      const Leaf* rl = valueOf(r);
      bool zero = rl && (rl->kind & kFlagInteger) && rl->value == 0;
      // An integer constant 0 may be stored in a pointer without a message, and a temporary is let
      // through as well.
      if (!zero && !(rl && (rl->kind & kFlagTemporary))) f_.reporter.report(549, name);
    }
    return n;
  }
  // Arrays, structs and unions can be assigned only when both sides strip to the same record;
  // equal members aren't enough.
  if (aggA && aggB && a == b) return n;
  f_.reporter.report(291, name);
  return nullptr;
}

// Where the operation can run in the target's type, one compound node is returned. Otherwise a
// plain operator node computes the value, and a kOpAssignResult node on top stores it.
Node* ExprCode::assignOp(Node* l, Node* r, int op) {
  if (!l || !r) return nullptr;
  const char* name = Operator(op).name;
  const Type* a0 = TypeOfNode(l);
  const Type* b0 = TypeOfNode(r);
  bool integralOnly = op == 9 || op == 10 || op == 11 || op >= 12;
  if (integralOnly && (FloatingType(a0) || FloatingType(b0))) f_.reporter.report(270, name);
  if (chkConstTp(l->reop->type, true) || !lvalue(l, name)) return nullptr;
  retypeVoid(l);
  retypeVoid(r);
  const Type* a = TypeOfNode(l);
  const Type* b = TypeOfNode(r);
  if (ArithType(a) && ArithType(b)) {
    if (f_.settings.warnLevel >= 2 && IntegralType(a) && FloatingType(b)) f_.reporter.report(514);
    Node* n = binary(l, r, op, a);
    // Operators 10 and 11 leave the right operand in its own type, since it doesn't have to match
    // the target.
    if (!n || op == 10 || op == 11 || SameTypeRecord(a, b)) return n;
    const Leaf* rl = valueOf(r);
    if (rl && (rl->kind & kFlagInteger) && IntegralType(a)) {
      insConvNode(n, a, 2);
      return n;
    }
    if (IntegralType(a) && IntegralType(b) && op != 7 && op != 8 && op != 9) {
      // For integers the operation runs in the target's type, and a conversion is needed only if
      // the width bits differ. Operators 7, 8 and 9 don't come here; they go by the common type
      // below.
      if ((a->code & 7) != (b->code & 7)) insConvNode(n, a, 2);
      return n;
    }
    const Type* t = arithType(a, b);
    if (SameTypeRecord(t, a)) {
      insConvNode(n, t, 2);
      return n;
    }
    // The operation in the wider type, then its result stored.
    n->code = Operator(op + 10).code;
    n->reop->type = t;
    n->reop->typeCode = t->code;
    insConvNode(n, t, 1);
    insConvNode(n, t, 2);
    return unary(n, kOpAssignResult, a);
  }
  if (IsPointer(a) && ArithType(b)) {
    if (op != kOpPlusAssign && op != 6) {
      f_.reporter.report(270, name);
      return nullptr;
    }
    if (!IntegralType(b)) {
      f_.reporter.report(293, op == kOpPlusAssign ? "addition" : "subtraction");
      return nullptr;
    }
    const Type* to = Plain(a->target);
    if (VoidType(to) || IsFunction(to)) {
      f_.reporter.report(270, name);
      return nullptr;
    }
    if (to && to->size == 0) f_.reporter.report(291, name);
    if (Leaf* k = valueOf(r); r->code == kNodeReOp && k && (k->kind & kFlagInteger)) {
      // A constant step is counted in bytes at once: the compound
      // assignment itself, as for ++ and --.
      Leaf* step = f_.arenas.make<Leaf>(7);
      *step = *k;
      step->kind = kLeafLongConst;
      // p += 3 with 4-byte elements stores a step of 12. The product is formed unsigned so that it
      // wraps instead of overflowing, and the result is then converted to the pointer's offset
      // type.
      step->value = static_cast<std::int32_t>(static_cast<std::uint32_t>(k->value) * (to ? to->size : 1));
      return binary(l, trees_.makeLeafNode(convConstLeaf(step, offsetType(a), false)), op, a);
    }
    Node* n = binary(l, r, op == kOpPlusAssign ? kOpAdd : kOpSub, a);
    if (!n) return nullptr;
    insConvNode(n, offsetType(a), 2);
    return unary(n, kOpAssignResult, a);
  }
  f_.reporter.report(IsStructOrUnion(a) || IsStructOrUnion(b) ? 289 : 270, name);
  return nullptr;
}

// Builds the step as a constant operand of a compound or postfix node. op is kOpPlusAssign for ++
// and the matching subtraction for --; the postfix forms use kOpPostInc and the number after it.
Node* ExprCode::incDec(Node* e, int op, bool postfix) {
  if (!e) return nullptr;
  const char* name = op == kOpPlusAssign ? "++" : "--";
  const Type* t = TypeOfNode(e);
  if (VoidType(t)) f_.reporter.report(300);
  if (chkConstTp(e->reop->type, true) || !lvalue(e, name)) return nullptr;
  Leaf* one = f_.arenas.make<Leaf>(7);
  int index = f_.settings.smallAsChar ? kChar : kInt;
  one->kind = f_.settings.smallAsChar ? kLeafSChar : kLeafIntConst;
  one->type = standard(index);
  one->typeCode = one->type->code;
  one->value = 1;
  const Type* stepType = t;
  if (IsPointer(t)) {
    const Type* to = Plain(t->target);
    if (!to || IsFunction(to) || VoidType(to)) {
      f_.reporter.report(270, name);
      return nullptr;
    }
    if (to->size == 0) f_.reporter.report(291, name);
    // A pointer steps by the size of what it points to, so ++ on a pointer to a 4-byte object gets
    // the constant 4, converted to the offset type. Numbers keep the 1, converted to their own
    // type.
    one->value = static_cast<std::int32_t>(to->size);
    stepType = offsetType(t);
  } else if (!ArithType(t)) {
    f_.reporter.report(IsStructOrUnion(t) ? 289 : 270, name);
    return nullptr;
  }
  int ix = postfix ? (op == kOpPlusAssign ? kOpPostInc : kOpPostInc + 1) : op;
  Node* n = binary(e, trees_.makeLeafNode(convConstLeaf(one, stepType, false)), ix, t);
  return n;
}

Node* ExprCode::addr(Node* e) { return objectAddress(e, false); }

// Several 277 reports don't stop the work: after them the address node is still built.
// registerObject drops the complaint about auto and parameter symbols marked kSymDefined, which
// member needs to reach the fields of a register struct.
Node* ExprCode::objectAddress(Node* e, bool registerObject) {
  if (!e) return nullptr;
  if (OpOf(e) == kOpAddr && e->code != kNodeReOp) {
    const Leaf* inner = e->left;
    const Type* it = inner ? Plain(inner->type) : nullptr;
    if (it && it->kind == kKindArray && decls) {
      // The array name was already turned into a pointer to its first element. Taking its address
      // yields the same place, so the existing node is just retyped as a pointer to the whole
      // array.
      e->reop->type = decls->types.makePtrType(const_cast<Type*>(it), PointerKindForSize(0, f_.settings.memoryModel));
      e->reop->typeCode = e->reop->type->code;
    }
    return e;
  }
  const Type* t = TypeOfNode(e);
  // A bit field has no address of its own; member marks such accesses with kOpLdst.
  if (e->code != kNodeReOp && OpOf(e) == kOpLdst) f_.reporter.report(277);
  if (e->code == kNodeReOp) {
    const Leaf* l = e->reop;
    std::uint16_t kind = l->kind & ~kFlagMem;
    if (!(kind & kFlagSymbol) && kind != kLeafUndefined) {
      f_.reporter.report(277);
      return nullptr;
    }
    if (kind == kLeafRegister ||
        (!registerObject && (kind == kLeafAuto || kind == kLeafParam) && l->symbol && (l->symbol->flags & kSymDefined)))
      f_.reporter.report(277);
  } else if (OpOf(e) != kOpMem && OpOf(e) != kOpLdst) {
    f_.reporter.report(277);
    return nullptr;
  }
  if (!decls || !t) return nullptr;
  int size = 0;
  if (e->code == kNodeReOp && e->reop->symbol && (e->reop->kind & kFlagSymbol)) {
    // The low four bits of memory choose the pointer kind, with 1 treated as 2. An operand that is
    // no symbol leaves size at 0.
    size = e->reop->symbol->memory & 15;
    if (size == 1) size = 2;
  }
  // A struct's volatile or io qualifiers (unless const comes first) do not
  // reach the pointer.
  Type* object = table(e->reop->type);
  if (IsStructOrUnion(t)) {
    Type* w = TypeTable::skipTypedefs(object);
    if (w && w->kind != kKindConst) {
      while (w && (w->kind == kKindTypedef || w->kind == kKindConst || w->kind == kKindVolatile || IsAttribute(w)))
        w = w->target;
      if (w && w->kind == kKindIo) w = w->target;
      if (w) object = w;
    }
  }
  Type* p = decls->types.makePtrType(object, PointerKindForSize(size, f_.settings.memoryModel));
  return unary(e, kOpAddr, p);
}

// Adds the qualifiers of an array to its element type, skipping those the element already leads
// with. Bits are as in LeadingQualifiers, so 3 adds const first and volatile on top.
Type* ExprCode::qualifiedElement(Type* element, int qualifiers) {
  if (!decls || !element) return element;
  if ((qualifiers & 1) && !HasQualifierRecord(element, kKindConst))
    element = decls->types.makeQualType(element, kKindConst);
  if ((qualifiers & 2) && !HasQualifierRecord(element, kKindVolatile))
    element = decls->types.makeQualType(element, kKindVolatile);
  return element;
}

// Follows the left operands down to the kOpAddr node where the address began. The answer is false
// only when that address is of a value some operator computed, not of a memory access; whatever
// can't be traced, or lies deeper than 64 steps, counts as an object.
bool ExprCode::addressesObject(const Node* a) const {
  for (int depth = 0; a && a->code != kNodeReOp && depth < 64; ++depth) {
    int op = OpOf(a);
    if (op == kOpAddr) {
      const Leaf* x = a->left;
      return !(x && (x->kind & kFlagTemporary) && x->producer && x->producer->code != kNodeReOp &&
               OpOf(x->producer) != kOpMem && OpOf(x->producer) != kOpLdst);
    }
    if (op != kOpOffset && op != kOpAdd && op != 2 && op != 3) return true;
    const Leaf* x = a->left;
    if (!x || !(x->kind & kFlagTemporary) || !x->producer) return true;
    a = x->producer;
  }
  return true;
}

Node* ExprCode::indir(Node* e) {
  if (!e) return nullptr;
  resolveOperand(e);
  const Type* t = TypeOfNode(e);
  if (!IsPointer(t)) {
    if (e->reop && (e->reop->kind & ~kFlagMem) == kLeafUndefined) e->reop = resolveUndefIdent(e->reop, true);
    f_.reporter.report(272);
    return nullptr;
  }
  const Type* object = t->target;
  const Type* po = Plain(object);
  // A struct named before its body is reached through a placeholder record whose target is the
  // struct.
  if (po && po->kind == kKindPlaceholder) po = Plain(po->target);
  if (IsStructOrUnion(po) && po->incomplete) {
    if (po->name)
      f_.reporter.report(254, po->name);
    else
      f_.reporter.report(272);
    // After the error the result gets the special incomplete void type, which cast compares
    // against to refuse it.
    if (decls) object = decls->types.incompleteVoid();
  }
  Node* n = unary(e, kOpMem, object);
  if (n && po && po->kind == kKindArray && decls) {
    // Under -Xa an array that is no object (a member of a returned struct)
    // has no address.
    if (f_.settings.strictAnsi && !addressesObject(e)) f_.reporter.report(352);
    // Dereferencing a pointer to an array gives a pointer to the array's first element, with the
    // array's qualifiers moved to it. This lets index be applied again to its own result, as in
    // a[i][j].
    Type* p = decls->types.makePtrType(qualifiedElement(po->target, LeadingQualifiers(object)),
                                       PointerKindForSize(0, f_.settings.memoryModel));
    return unary(n, kOpAddr, p);
  }
  return n;
}

// Builds a[i] as a dereference of a + i. The amount is left in elements and converted to the
// pointer's offset type, and indir then supplies the object or, for an array element, its decayed
// pointer.
Node* ExprCode::index(Node* a, Node* i) {
  if (!a || !i) return nullptr;
  // A string literal is indexed through its object's address.
  resolveOperand(a);
  resolveOperand(i);
  retypeVoid(a);
  retypeVoid(i);
  if (f_.settings.warnLevel >= 3 && OpOf(i) == kOpComma && i->code != kNodeReOp) f_.reporter.report(542);
  const Type* ta = TypeOfNode(a);
  const Type* ti = TypeOfNode(i);
  if (!IsPointer(ta) && !IsPointer(ti)) {
    f_.reporter.report(276);
    return nullptr;
  }
  // The swap allows i[a]. Two pointers are swapped as well, but then ti is still a pointer and the
  // integer test below reports 286.
  if (!IsPointer(ta) || IsPointer(ti)) {
    std::swap(a, i);
    std::swap(ta, ti);
  }
  if (!IntegralType(ti)) {
    f_.reporter.report(286);
    return nullptr;
  }
  const Type* to = Plain(ta->target);
  if (!to || IsFunction(to) || VoidType(to)) {
    f_.reporter.report(276);
    return nullptr;
  }
  if (to->size == 0) f_.reporter.report(276);
  Node* n = binary(a, i, kOpAdd, ta);
  if (!n) return nullptr;
  insConvNode(n, offsetType(ta), 2);
  return indir(n);
}

// Looks through a placeholder behind a pointer. With flag set it returns the struct itself,
// otherwise a new pointer to the struct of the same pointer kind. Null means the type isn't such a
// pointer.
const Type* ExprCode::getStructPtrType(const Type* t, int flag) {
  const Type* p = t;
  while (p && p->kind == kKindTypedef) p = p->target;
  if (!p || !IsPointer(p)) return nullptr;
  const Type* h = p->target;
  while (h && h->kind == kKindTypedef) h = h->target;
  if (!h || h->kind != kKindPlaceholder) return nullptr;
  const Type* s = Plain(h->target);
  if (!IsStructOrUnion(s) || !decls) return nullptr;
  if (flag) return s;
  return decls->types.makePtrType(table(s), p->kind);
}

// Finds the member by name, gets the address of the struct, adds the member's byte offset and
// dereferences the sum. How the address is obtained depends on whether e is a pointer, a hidden
// result, another computed value or an object.
Node* ExprCode::member(Node* e, const NameRecord* name, bool arrow) {
  if (!e || !name) return nullptr;
  Leaf* l = valueOf(e);
  if (l && (l->kind & ~kFlagMem) == kLeafUndefined) {
    resolveUndefIdent(l, true);
    return nullptr;
  }
  const Type* t = TypeOfNode(e);
  bool viaPointer = IsPointer(t);
  const Type* s = viaPointer ? Plain(t->target) : t;
  bool placeholder = s && s->kind == kKindPlaceholder;
  if (placeholder) s = Plain(s->target);
  if (!IsStructOrUnion(s)) {
    if (!viaPointer && !IsStructOrUnion(t)) f_.reporter.report(272);
    f_.reporter.report(arrow ? 251 : 250, name->name);
    return nullptr;
  }
  if (!s->members) {
    // A struct or union without its body.
    const Leaf* el = e->code == kNodeReOp ? e->reop : (OpOf(e) == kOpAddr ? e->left : nullptr);
    if (el && (el->kind & kFlagSymbol) && el->symbol && el->symbol->name && *el->symbol->name)
      f_.reporter.report(253, el->symbol->name, arrow ? "->" : ".");
    else
      f_.reporter.report(arrow ? 251 : 250, name->name);
    return nullptr;
  }
  // The wrong operator is reported; the access is still made.
  if (arrow && !viaPointer) f_.reporter.report(275);
  if (!arrow && viaPointer) f_.reporter.report(274);
  const Member* m = s->members;
  while (m && !(m->name && std::strcmp(m->name, name->name) == 0)) m = m->next;
  if (!m) {
    f_.reporter.report(278, name->name);
    return nullptr;
  }
  Node* base;
  if (viaPointer) {
    base = e;
  } else if (e->code != kNodeReOp && OpOf(e) == kOpHidden && decls && e->reop) {
    // A struct a call returns lives in its hidden object: its members are
    // reached through that object's address.
    base = unary(e, kOpAddr,
                 decls->types.makePtrType(table(e->reop->type), PointerKindForSize(0, f_.settings.memoryModel)));
  } else if (e->code != kNodeReOp && OpOf(e) != kOpMem && OpOf(e) != kOpLdst && decls && e->reop) {
    // A struct value that is no object (a small struct a call returns, the
    // value of a condition, an assignment or a comma) is stored in an
    // object of its own, whose members are reached through its address.
    Type* st = table(e->reop->type);
    Leaf* object = f_.arenas.make<Leaf>(7);
    object->kind = kLeafTemporary;
    object->type = st;
    object->typeCode = st->code;
    // The value is first stored in the new temporary. The kOpHidden node then joins the store to
    // the object, so the address taken from it belongs to an object that has been filled.
    Node* store = binary(leaf(object), e, kOpAssign, st);
    if (!store) return nullptr;
    Node* held = newNode(Operator(kOpHidden).code, store->reop, object, st);
    base = unary(held, kOpAddr, decls->types.makePtrType(st, PointerKindForSize(0, f_.settings.memoryModel)));
  } else {
    // A register struct is kept in memory: its members have addresses.
    base = objectAddress(e, true);
  }
  if (!base || !decls) return nullptr;
  // An object declared before its struct's body is reached as the struct.
  if (placeholder) {
    if (const Type* p = getStructPtrType(base->reop->type, 0)) {
      base->reop->type = p;
      base->reop->typeCode = p->code;
    }
  }
  // Qualifiers of the object reach its members.
  int qualifiers = 0;
  const Type* bt = TypeOfNode(base);
  // Reads the qualifiers from the base pointer's target, so a member of a const struct becomes
  // const itself. Bit-field types are excluded below and stay unqualified.
  for (const Type* w = bt ? bt->target : nullptr;
       w && (w->kind == kKindTypedef || IsQualifier(w) || IsAttribute(w) || w->kind == kKindIo); w = w->target)
    qualifiers |= w->kind == kKindConst ? 1 : (w->kind == kKindVolatile || w->kind == kKindIo) ? 2 : 0;
  Type* mt = m->type;
  auto has = [](const Type* x, int kind) {
    for (; x && (x->kind == kKindTypedef || IsQualifier(x)); x = x->target)
      if (x->kind == kind) return true;
    return false;
  };
  if ((qualifiers & 1) && mt->kind != kKindBitField && !has(mt, kKindConst))
    mt = decls->types.makeQualType(mt, kKindConst);
  if ((qualifiers & 2) && mt->kind != kKindBitField && !has(mt, kKindVolatile))
    mt = decls->types.makeQualType(mt, kKindVolatile);
  Leaf* off = f_.arenas.make<Leaf>(7);
  const Type* ot = offsetType(TypeOfNode(base));
  // A bit field's access addresses its unit.
  std::uint32_t offset = m->byteOffset;
  // The constant's kind has to fit the width of its type: a 4-byte offset type takes an unsigned
  // long constant, the others an unsigned int one.
  off->kind = ot->size == 4 ? kLeafULongConst : kLeafUIntConst;
  off->type = ot;
  off->typeCode = ot->code;
  off->value = static_cast<std::int32_t>(offset);
  Type* p = decls->types.makePtrType(mt, PointerKindForSize(0, f_.settings.memoryModel));
  Node* sum = binary(base, trees_.makeLeafNode(off), kOpOffset, p);
  Node* n = indir(sum);
  // indir builds a plain memory access. For a bit field its operator is changed to kOpLdst, which
  // lvalue accepts and objectAddress reports.
  if (n && m->type && m->type->kind == kKindBitField) n->code = Operator(kOpLdst).code;
  return n;
}

// The target is stripped, so qualifiers in the cast have no effect on the result type. A cast to
// void skips the type checks, and a constant is converted in place without a node.
Node* ExprCode::cast(const Type* t, Node* e) {
  if (!t || !e) return nullptr;
  const Type* target = Plain(t);
  const Type* s = TypeOfNode(e);
  // A cast to the type that e was just cast to is that cast.
  if (s && e->code != kNodeReOp && OpOf(e) == kOpConv && e->reop && e->reop->type == target &&
      e->reop->typeCode == target->code)
    return e;
  if (!VoidType(target)) {
    if (VoidType(s)) {
      f_.reporter.report(280);
      return nullptr;
    }
    if (DerivedNonPointer(s) && s->kind != kKindArray) {
      f_.reporter.report(271);
      return nullptr;
    }
    if (target->kind == kKindArray) {
      f_.reporter.report(282);
      return nullptr;
    }
    if (IsFunction(target)) {
      f_.reporter.report(283);
      return nullptr;
    }
    if (IsStructOrUnion(target)) {
      f_.reporter.report(271);
      return nullptr;
    }
    if (IsPointer(target) && IsPointer(s) && (target->code & 0x8000) && (s->code & 0x8000) && target->kind != s->kind) {
      f_.reporter.report(271);
      return nullptr;
    }
    // Converting a pointer to a smaller arithmetic type loses part of it; this is reported, but
    // the cast is still made.
    if (ArithType(target) && IsPointer(s) && target->size < s->size) f_.reporter.report(653, "cast");
  } else if (decls && t == decls->types.incompleteVoid()) {
    f_.reporter.report(271);
    return nullptr;
  } else if (VoidType(s)) {
    // A call that returns void can be cast to void as it is. Leaving here avoids retypeVoid, which
    // would report the void value and make it int.
    if (e->code & kNodeCall) return e;
    retypeVoid(e);
  }
  Leaf* l = valueOf(e);
  if (e->code == kNodeReOp && l && (l->kind & (kFlagInteger | kFlagFloating)) && !VoidType(target)) {
    e->reop = convConstLeaf(l, target, false);
    return e;
  }
  return unary(e, 2, target);
}

Node* ExprCode::comma(Node* l, Node* r) {
  if (!l || !r) return nullptr;
  if (r->code != kNodeReOp && OpOf(r) == kOpNot && r->left) {
    // l , !x is !(l , x).
    Node* x = TempLeaf(r->left) ? r->left->producer : trees_.makeLeafNode(r->left);
    // The recursion also handles !!x, as each negation in turn is lifted outside the comma.
    Node* inner = comma(l, x);
    if (!inner) return nullptr;
    r->left = inner->reop;
    // The negation now has a new operand, so that temporary's back link must be set to it again.
    if (TempLeaf(r->left)) r->left->consumer = r;
    return r;
  }
  if (r->code & kNodeCondition) return binary(l, r, 49, standard(kBool));
  return binary(l, r, kOpComma, r->reop ? r->reop->type : nullptr);
}

Node* ExprCode::sizeofType(const Type* t) {
  if (!t) return nullptr;
  const Type* s = Plain(t);
  if (IsFunction(s) || s->kind == kKindBitField) {
    f_.reporter.report(273);
    return nullptr;
  }
  if (s->size == 0) f_.reporter.report(622);
  Leaf* l = f_.arenas.make<Leaf>(7);
  // With smallAsChar a size below 128 is made an unsigned char constant, so it doesn't force byte
  // arithmetic up to int; 127 is a byte, 128 an unsigned int.
  bool small = f_.settings.smallAsChar && s->size < 128;
  l->kind = small ? kLeafUCharConst : kLeafUIntConst;
  l->type = standard(small ? kUChar : kUInt);
  l->typeCode = l->type->code;
  l->value = static_cast<std::int32_t>(s->size);
  return trees_.makeLeafNode(l);
}

Node* ExprCode::sizeofExpr(Node* e) {
  if (!e) return nullptr;
  Leaf* l = valueOf(e);
  const Type* t = l ? l->type : nullptr;
  if (e->code != kNodeReOp && OpOf(e) == kOpAddr && e->left) {
    // An array name (or a function designator) stands for itself.
    const Type* inner = Plain(e->left->type);
    // ident has already turned the name into an address, so the size is taken from the operand of
    // that address node; otherwise an array of 10 would be measured as a pointer.
    if (inner && (inner->kind == kKindArray || IsFunction(inner))) t = inner;
  }
  if (e->code == kNodeReOp && l) {
    std::uint16_t kind = l->kind & ~kFlagMem;
    if (kind == kLeafString) {
      // Counts the terminating zero once for all pieces: pieces of 2 and 3 characters give 6. The
      // leaf is obtained from sizeofType and its value then overwritten.
      std::uint32_t n = 1;
      for (const Leaf* p = l; p; p = p->next) n += p->count;
      Node* c = sizeofType(standard(kUInt));
      if (c) c->reop->value = static_cast<std::int32_t>(n);
      return c;
    }
    if (kind == kLeafUndefined) {
      l = resolveUndefIdent(l, true);
      t = l->type;
    }
    // A character constant that smallAsChar keeps in one byte is still measured as an int.
    if (f_.settings.smallAsChar && (kind & kFlagInteger) && t && t->size == 1) t = standard(kInt);
  } else if (e->code != kNodeReOp) {
    // The operand is optimised for its messages only, never as an
    // initializer.
    const unsigned mode = f_.initializerMode;
    f_.initializerMode = 0;
    Node* o = optLOG(e);
    // Restored before the result is tested, so a failed optimisation can't leave the mode at 0 for
    // the code that follows.
    f_.initializerMode = mode;
    if (!o) return nullptr;
  }
  if (!t) {
    if (l && l->symbol && l->symbol->name) {
      f_.reporter.report(215, l->symbol->name);
    } else {
      const unsigned column = f_.source.charCount();
      f_.reporter.report(216, column == 0 ? 1u : column);
    }
    return nullptr;
  }
  return sizeofType(t);
}

Node* ExprCode::resultNode(const Type* t) {
  Leaf* l = f_.arenas.make<Leaf>(7);
  l->kind = kLeafResult;
  l->type = t;
  l->typeCode = t ? t->code : 0;
  return trees_.makeLeafNode(l);
}

// Returns a new leaf instead of changing l, so callers must store the result. A placeholder found
// under the same name is reused without another message. Otherwise a value is reported with 256
// and given a placeholder symbol, while a function is declared implicitly.
Leaf* ExprCode::resolveUndefIdent(Leaf* l, bool isValue) {
  if (!l || !l->ident || !decls) return l;
  Leaf* n = f_.arenas.make<Leaf>(7);
  Symbol* s = decls->findPlaceholder(l->ident->hash, l->ident->name);
  if (s) {
    n->kind = isValue ? kLeafAuto : kLeafFunction;
  } else if (!isValue) {
    s = makeImplicitFunc(l->ident->name, l->ident->hash, true);
    n->kind = kLeafFunction;
  } else {
    f_.reporter.report(256, l->ident->name);
    s = decls->placeholderSymbol(l->ident->name, l->ident->hash);
    n->kind = s->cls == kClassAuto ? kLeafAuto : kLeafStatic;
  }
  n->symbol = s;
  n->type = s->type;
  n->typeCode = s->type ? s->type->code : 0;
  return n;
}

const Type* ExprCode::implicitFuncType() {
  if (!decls) return nullptr;
  bool adecl = f_.settings.funcAttr == FuncAttr::Adecl;
  return decls->types.makeFuncType(decls->types.basic(kInt), adecl ? kKindFunctionA : kKindFunctionC);
}

// Needs decls to be set; resolveUndefIdent has checked that before it calls. With implicit false
// the symbol gets no type and no warning is given.
Symbol* ExprCode::makeImplicitFunc(const char* name, std::uint16_t hash, bool implicit) {
  const Type* t = implicit ? implicitFuncType() : nullptr;
  if (implicit && f_.settings.warnLevel >= 3) f_.reporter.report(521, name);
  return decls->implicitFunction(name, hash, t, implicit);
}

}  // namespace qrparse
