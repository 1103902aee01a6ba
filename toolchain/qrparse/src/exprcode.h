// Typed expression trees of function bodies: the builders the grammar
// actions call, the type rules they apply, the optimiser with its constant
// folding, and the writer of the operation records.
#pragma once

#include <cstdint>

#include "node.h"
#include "tree.h"

namespace qrparse {

struct Front;
class Declarations;

class ExprCode {
 public:
  ExprCode(Front& f, Trees& trees) : f_(f), trees_(trees) {}

  // Declared names; null while an #if expression is parsed.
  Declarations* decls = nullptr;

  // Builders; each answers null after an error.
  Node* ident(const NameRecord* name);
  Node* leaf(Leaf* l) { return trees_.makeLeafNode(l); }
  Node* unaryOp(Node* e, int op);  // kOp-indexes of UPLUS, UMINUS, ~, !
  Node* arith(Node* l, Node* r, int op);
  Node* add(Node* l, Node* r);
  Node* sub(Node* l, Node* r);
  Node* logic(Node* l, Node* r, int op);
  Node* cond(Node* c, Node* t, Node* e);
  // context: 1 "=", 70 return, 71 initializer.
  Node* assign(Node* l, Node* r, int context);
  Node* assignOp(Node* l, Node* r, int op);
  Node* incDec(Node* e, int op, bool postfix);
  Node* addr(Node* e);
  Node* indir(Node* e);
  Node* index(Node* a, Node* i);
  Node* member(Node* e, const NameRecord* name, bool arrow);
  Node* cast(const Type* t, Node* e);
  Node* comma(Node* l, Node* r);
  Node* call(Node* fn);
  // sizeof of an operand: the size as an unsigned constant, or null.
  Node* sizeofExpr(Node* e);
  Node* sizeofType(const Type* t);

  // Type rules.
  const Type* arithType(const Type* a, const Type* b);
  // Converts operand slot (1, 2) of node to t with an aconv Node, or a
  // constant on the spot.
  void insConvNode(Node* node, const Type* t, int slot);
  Leaf* convConstLeaf(Leaf* l, const Type* t, bool warn);
  // Decides the comparison cmp of an operand of type t with the value in
  // its second slot from t's range: the slot then holds the int result 1
  // or 0 and the answer is true.
  bool chkCmpMaxMin(Node* cmp, const Type* t);
  // True when value does not fit the integer type of the code's low byte.
  static bool isOutOfRange(std::uint16_t code, std::int32_t value);
  // The lvalue test; op names the operator in 295.
  bool lvalue(const Node* e, const char* op);
  // True, after 296, when an assignment to an object of type t touches a
  // const part.
  bool constObject(const Type* t, int depth);
  // Pointer compatibility of an assignment-like pair; op names it.
  void samePointer(const Type* to, const Type* from, const char* op);
  // The pointer kinds of a pair fit (else 653 naming op).
  bool pointerKindFits(const Type* to, const Type* from, const char* op);
  // An undefined-symbol Leaf used as a value (isValue) or called.
  Leaf* resolveUndefIdent(Leaf* l, bool isValue);
  Symbol* makeImplicitFunc(const char* name, std::uint16_t hash, bool implicit);
  const Type* implicitFuncType();

  // Optimiser.
  Node* optLOG(Node* n);
  // The integer constant a constant expression folds to; 210 and null for
  // anything else.
  Leaf* chkConstExpr(Node* e);
  // True when the tree holds operators whose rewrites the optimiser does
  // not have yet (conditions, logical and conditional operators, commas).
  static bool needsLaterRewrites(const Node* n);

  // Writes one statement's expression; kind names it in tree dumps.
  void emitStatement(Node* root, const char* kind);
  // The function result "A" of the current function, typed t.
  Node* resultNode(const Type* t);

  // Standard type by index, from the type table when there is one.
  const Type* standard(int index) const;

 private:
  Node* binary(Node* l, Node* r, int op, const Type* t);
  Node* unary(Node* e, int op, const Type* t);
  Leaf* valueOf(Node* n) const { return n ? n->reop : nullptr; }
  void retypeVoid(Node* n);
  // c op k where c is itself a comparison: decided by folding both cases.
  Node* cmpChain(Node* l, Node* r, int op);
  // An undeclared name becoming an operand is declared on the spot.
  void resolveOperand(Node* n);
  const Type* offsetType(const Type* pointer);
  Type* table(const Type* t) const;

  // Optimiser parts.
  bool optOperand(Node* n, int slot);
  Node* optGeneral(Node* n);
  Node* optMem(Node* n);
  Node* optAssign(Node* n);
  Node* optConv(Node* n);
  Node* optAddr(Node* n);
  Node* optConstNode(Node* n);
  Node* optNodeBop(Node* n);
  Node* optAssignIdentity(Node* n);
  Leaf* optConstLeaf(int op, Leaf* l, Leaf* r, const Type* t);
  void setConstValue(Leaf* l, const Type* t, double v);
  double wrapIntValue(double v, int bytes, bool isSigned);
  Node* becomeValue(Node* n, Leaf* l);
  Node* replaceBy(Node* n, Leaf* operand);

  // Emission.
  void emitExpression(Node* n);
  void emitGeneral(Node* n);
  void emitPointerCompound(Node* n);
  void emitOperand(const Leaf* l);
  void giveTemporary(Leaf* l);
  unsigned computeWeight(Node* n);
  void emitTemporary(Leaf* l) {
    if (l && (l->kind & kFlagTemporary) && l->producer) emitExpression(l->producer);
  }

  Front& f_;
  Trees& trees_;
  bool effect_ = false;
};

}  // namespace qrparse
