// Typed expression trees of function bodies: the builders the grammar
// actions call, the type rules they apply, the optimiser with its constant
// folding, and the writer of the operation records.
#pragma once

#include <cstdint>
#include <string>

#include "node.h"
#include "tree.h"
#include "typetable.h"

namespace qrparse {

// Operand tests and the type with typedefs and qualifiers passed over.
inline bool TempLeaf(const Leaf* l) { return l && (l->kind & kFlagTemporary) && l->producer; }
inline bool IntLeaf(const Leaf* l) { return l && (l->kind & kFlagInteger); }
inline bool ConstLeaf(const Leaf* l) { return l && (l->kind & (kFlagInteger | kFlagFloating)); }
// The name of a flag register Leaf ("__SF", "__ZF", "__VF", "__CF"), or
// null for any other Leaf.
inline const char* FlagRegisterName(const Leaf* l) {
  static const char* const kNames[] = {"__SF", "__ZF", "__VF", "__CF"};
  return l && (l->kind & ~kFlagMem) == kLeafFlag ? kNames[l->reg & 3] : nullptr;
}
// Whether a type is no integer: derived, or without an integer bit.
inline bool NonIntegerType(const Type* t) { return t && ((t->code & 0xFFC0) || !(t->code & 0x18)); }
inline const Type* Stripped(const Type* t) { return t ? TypeTable::strip(const_cast<Type*>(t)) : nullptr; }
// The same type: one record, or two records of one basic type.
bool SameTypeRecord(const Type* a, const Type* b);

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
  // The address of an object; registerObject: a register struct's, which
  // stays in memory.
  Node* objectAddress(Node* e, bool registerObject);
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
  // With report: whether an assignment to an object of type t touches a
  // const part (296 then); without: whether every part of it is const.
  bool chkConstTp(const Type* t, bool report);
  // Pointer compatibility: 0 when B may stand where A does (A the
  // destination of an assignment-like op: "=", "initializing", "return",
  // "argument"), else 1.  deep checks the qualifiers at every level; op
  // names the operator in the warnings, none for a null op.
  int chkSamePtr(const Type* A, const Type* B, bool deep, const char* op);
  // The kinds of two pointer records fit (else 653 naming op).
  int chkPtrKind(const Type* a, const Type* b, const char* op);
  // Two function types that function pointers point to: 0 compatible,
  // else 1 after 375, 572 or 587.
  int chkSameFunc(const Type* f, const Type* g);
  // The pointer type of "c ? A : B" for two pointer types.
  const Type* mergeSamePtr(const Type* A, const Type* B);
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

  // Logical operators and conditions.
  // (value != 0) of a non-bool value; the consumer moves to the new Node.
  Node* makeBoolNode(Node* n);
  // (unit & mask) of a bit field read by n (a load, or a value through a
  // MEM operand): the field's test as a test of its storage unit.
  Node* makeOptBitCmp(Node* n, const Type* field);
  // Whether an address expression reaches a named object or a load, not
  // the hidden object of a call.
  bool addressesObject(const Node* a) const;
  // An array's element with the array's const and volatile (io counts as
  // volatile) qualifiers.
  Type* qualifiedElement(Type* element, int qualifiers);
  // The logical negation of a bool-typed Node.
  Node* convNode(Node* n);
  // (n ? 1 : 0) typed int.
  Node* makeLogValue(Node* n);
  // Spreads a logical Node's labels over its operands as jumps.
  void setLOGLabel(Node* n, int jumpOnTrue);
  // A new label pair for a logical Node, spread over its operands.
  void spreadLabels(Node* n, int jumpOnTrue);
  // 0 top, 1 jump, 2 value: what the Node's consumer does with it.
  static int getLogContext(const Node* n);
  // 0 when the two subtrees are the same expression, 1 when not, -1 when a
  // volatile object is involved.
  int cmpSameNode(const Node* a, const Node* b);
  int cmpSameLeaf(const Leaf* a, const Leaf* b);
  // Narrows the subtree in slot 1 or 2 of n to t; true when it did.
  bool narrowNode(Node* n, int slot, const Type* t);
  // Prepares a statement condition: mode 0 fresh labels, otherwise the
  // two labels given; negated on request; 543 when warn allows it.
  Node* optCondition(Node* tree, int mode, bool negate, bool warn, std::uint16_t trueLabel, std::uint16_t falseLabel);
  // The bound of the array type t that a constant index indexes, or -1.
  std::int32_t chkArrayIndex(const Type* t, const Node* n, std::int32_t index);
  // A label operand.
  Leaf* labelLeaf(std::uint16_t label);
  // An integer constant of the standard type with this index.
  Leaf* intLeaf(std::int32_t value, int typeIndex);
  // A Node over the operands with a new temporary of type t.
  Node* newNode(std::uint16_t code, Leaf* left, Leaf* right, const Type* t);

  // Writes one statement's expression; kind names it in tree dumps.
  void emitStatement(Node* root, const char* kind);
  // Writes a prepared condition; a Node that is not logical jumps with
  // "FALSE" to falseTarget.  Answers false when nothing could be written.
  void emitCondition(Node* cond, std::uint16_t falseTarget);
  // "FALSE" of the condition's value to the label.
  void emitJump(Node* cond, std::uint16_t target);
  // Writes an optimised tree (after optLOG) as a statement of its own.
  void emitTree(Node* root);
  // A call with its arguments (built by call()); args is the argument
  // expression list, last argument first.
  Node* callWith(Node* fn, Node** args, int count);
  // The function result "A" of the current function, typed t.
  Node* resultNode(const Type* t);

  // Whether an operand is the address of a string constant.
  bool stringAddress(const Node* n) const;

  // Standard type by index, from the type table when there is one.
  const Type* standard(int index) const;

 private:
  Node* binary(Node* l, Node* r, int op, const Type* t);
  Node* unary(Node* e, int op, const Type* t);
  Leaf* valueOf(Node* n) const { return n ? n->reop : nullptr; }
  void retypeVoid(Node* n);
  // Makes both operands ready for a binary operator (with resolve, a string
  // literal becomes its object's address first); false when one is missing.
  bool readyOperands(Node* l, Node* r, bool resolve);
  // Reports what stops a pointer stepping by amount (word and spelling
  // name the operation): the message's number, or 0 when it may step.
  int pointerStepFault(const Type* pointer, const Type* amount, const char* word, const char* spelling);
  // pointer op amount, with the amount converted to the offset type.
  Node* pointerStep(Node* l, Node* r, int op, const Type* pointer);
  // c op k where c is itself a comparison: decided by folding both cases.
  Node* cmpChain(Node* l, Node* r, int op);
  // An undeclared name becoming an operand is declared on the spot; a
  // string literal becomes the address of its static object.
  void resolveOperand(Node* n);
  void stringLiteral(Node* n);
  const Type* offsetType(const Type* pointer);
  // The pointer record of a pointer type (typedefs, qualifiers and
  // attributes passed over); 272 and null for any other type.
  const Type* pointerRecord(const Type* t);
  // For a pointer to a placeholder standing for a struct or union: that
  // struct (flag 1) or a pointer of the same kind to it (flag 0); else null.
  const Type* getStructPtrType(const Type* t, int flag);
  Type* table(const Type* t) const;

  // Logical parts.
  Node* optLogical(Node* n);
  Node* finishLogNode(Node* n, int context);
  Node* optQuNode(Node* n);
  Node* optCommaNode(Node* n);
  Node* optNot(Node* n);
  Node* optCompare(Node* n);
  Node* decideCompare(Node* n, int context);
  Node* optBitTest(Node* n);
  Node* mergeBitOr(Node* n);
  Node* mergeBitAnd(Node* n);
  Node* mergeBits(Node* n, bool orMerge);
  Node* optBitFieldTest(Node* n);
  // Turns a test of a field into a masked test of its unit.
  void makeBitFieldMask(Node* cmp, Node* access, const Type* field);
  void optByteTest(Node* n);
  void negateSlot(Node* owner, int slot);
  void wrapSlot(Node* owner, int slot, int op, std::uint16_t label);
  void insNodeTop(Node* n, int slot, Node* owner, int jumpOnTrue);
  Node* replaceWithProducer(Node* n, Leaf* operand);
  const Type* operandType(const Leaf* l) const;
  // Pointer arithmetic.
  bool optPtrAdd(Node* n);
  Node* optPtrDiff(Node* n);
  // Calls.
  Node* optCallArgs(Node* n);
  void emitCall(Node* n);
  void emitArgument(Node* arg);
  // Bit-field stores.
  Node* optBitAssign(Node* n, const Type* field);
  void storeConstant(const Type* field, std::uint32_t value, Leaf* address, Leaf* result);
  void bitOperation(int op, std::uint32_t k, const Type* d, const Type* s, Leaf* src, Leaf* dst, Leaf* result);
  void emitBitAssign(Node* n);
  // A new temporary of type t, declared; its spelling.
  std::string newTemporaryText(const Type* t);
  // Emission of the conditional operators.
  void emitQuest(Node* n);

  // Statement condition labels: while set, the outermost logical Node
  // finished takes them.
  bool condFlag_ = false;
  std::uint16_t condTrue_ = 0;
  std::uint16_t condFalse_ = 0;
  bool condQuiet_ = false;  // no 543 for decided comparisons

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
  // The result of a compound assignment or step of a bit field is a value
  // of the field's promoted type.
  void fieldResult(Node* n);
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
