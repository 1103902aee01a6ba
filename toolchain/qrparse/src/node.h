// The expression tree: operator records (Node) over operand records
// (Leaf, tree.h), the operator table, the builders' common steps, tree
// copies into the function arena and the tree dumps.
#pragma once

#include <cstdint>
#include <map>

#include "tree.h"

namespace qrparse {

struct Front;
struct Dec;

// Node code flags.
enum NodeFlag : std::uint16_t {
  kNodeRight = 0x8000,
  kNodeLeft = 0x4000,
  kNodeReOp = 0x2000,
  kNodeCondition = 0x1000,
  kNodeCall = 0x0800,
  kNodeArith = 0x0400,
  kNodeAssign = 0x0200,
  kNodeCommutative = 0x0100,
};

// Operator indexes (the entries of the operator table).
enum OpIndex : std::uint8_t {
  kOpDummy = 0,
  kOpAssign = 1,
  kOpConv = 2,
  kOpAconv = 3,
  kOpAssignResult = 4,
  kOpPlusAssign = 5,
  kOpPlus = 15,
  kOpMinus = 16,
  kOpMul = 17,
  kOpDiv = 18,
  kOpRem = 19,
  kOpShl = 20,
  kOpShr = 21,
  kOpAnd = 22,
  kOpOr = 23,
  kOpAdd = 25,
  kOpOffset = 26,
  kOpSub = 27,
  kOpMoffset = 28,
  kOpPsub = 29,
  kOpPminus = 30,
  kOpMem = 31,
  kOpLdst = 32,
  kOpNot = 36,
  kOpAddr = 37,
  kOpPostInc = 38,
  kOpEq = 44,
  kOpNe = 45,
  kOpAndAnd = 46,
  kOpOrOr = 47,
  kOpQuLog = 48,
  kOpCmLog = 49,
  kOpQuest = 50,
  kOpColon = 51,
  kOpComma = 52,
  kOpCCall = 53,
  kOpCCalp = 54,
  kOpACall = 55,
  kOpACalp = 56,
  kOpInline = 57,
  kOpHidden = 58,
  kOpArg = 60,
  kOpCArg = 61,
  kOpAArg = 62,
  kOpFalse = 63,
  kOpTrue = 64,
  kOpJmp = 65,
  kOpCond = 66,
  kOpLab = 67,
  kOpAsm = 68,
  kOpAsmUpper = 69,
  kOpBitAss = 72,
  kOpBitOp = 74,
  kOpCount = 75,
};

struct Node {
  std::uint16_t code;
  Leaf* reop;
  Leaf* left;
  Leaf* right;
  std::uint16_t trueLabel;  // logical Nodes
  std::uint16_t falseLabel;
  // Call Nodes: the argument list, its byte size and the call number.
  // Argument Nodes: the next argument (in args), index and call number.
  Node* args;
  std::uint16_t argIndex;
  std::uint16_t callNumber;
  std::uint32_t argSize;
};

struct OperatorInfo {
  const char* spelling;  // in intermediate-text records
  const char* name;      // in messages
  std::uint16_t code;    // node code, 0 for none
};

// The entry of an operator index (0-74); index 0 for any other.
const OperatorInfo& Operator(int index);

inline int OpOf(const Node* n) { return n->code & 0x7F; }
inline bool IsLogical(const Node* n) {
  int op = OpOf(n);
  return op == kOpAndAnd || op == kOpOrOr || op == kOpQuLog || op == kOpCmLog;
}

class Trees {
 public:
  explicit Trees(Front& f) : f_(f) {}

  // A value-only Node for the leaf; null for null.
  Node* makeLeafNode(Leaf* leaf);
  // A two-operand Node with a new temporary result.
  Node* makeBinaryNode(Node* left, Node* right, std::uint16_t code);
  // A one-operand Node over the source's result.
  Node* makeUnaryNode(Node* source, std::uint16_t code);
  // Puts the source's result into slot 1 or 2; answers true when the
  // source was a declaration record (the slot then stays empty).
  bool setOperand(Node* node, Node* source, int slot);
  // Appends a string piece; answers the chain's first piece.
  Leaf* joinString(Leaf* chain, Leaf* piece);

  // Copies into the function arena (6).
  Node* dupNode(const Node* node);
  Leaf* dupLeaf(const Leaf* leaf);

  // Indented dumps into the intermediate text.
  void dumpNode(const Node* node, int depth);
  void dumpLeaf(const Leaf* leaf, int depth);
  // A declarator's derivation records, each with the ones after it.
  void dumpDec(const Dec* dec, int depth);
  void dumpTree(const Node* node) { dumpNode(node, 0); }
  void dumpOperand(const Leaf* leaf) { dumpLeaf(leaf, 0); }

 private:
  Node* newNode(std::uint16_t code);
  Leaf* newTemporary(Node* producer);
  void indent(int depth);
  // Starts an item's dump at depth (at most 80); false, with none written,
  // for a null item.
  bool dumpStart(const void* item, int& depth, const char* none);
  Node* copyNode(const Node* node);
  // One copy of a temporary that no Node produces (a call's hidden
  // object), however often the tree names it.
  Leaf* copyShared(const Leaf* leaf);

  Front& f_;
  std::map<const Leaf*, Leaf*> shared_;
};

}  // namespace qrparse
