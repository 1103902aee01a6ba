// Expression trees of operands and directive arguments, and their two
// evaluators.
#pragma once

#include <cstdint>
#include <vector>
#include <memory>
#include <string>
#include <string_view>

#include "literals.h"

namespace qrtrans {

class Assembler;
struct SectionEntry;
struct SymbolEntry;

// Operator codes.
enum ExprOp : int {
  kOpAdd = 1,
  kOpSub = 2,
  kOpMul = 3,
  kOpDiv = 4,
  kOpMod = 5,
  kOpAnd = 6,
  kOpOr = 7,
  kOpXor = 8,
  kOpPlus = 9,
  kOpNeg = 10,
  kOpNot = 11,
  kOpShr = 12,
  kOpShl = 13,
  kOpField = 14,
};

// Value kinds (bit flags).
constexpr int KIND_ABS = 2;
constexpr int KIND_RELOC = 8;
constexpr int KIND_LOC = 16;
constexpr int KIND_LOCAL = 32;
constexpr int KIND_ERROR = 64;
constexpr int KIND_ABSADDR = 256;
constexpr int KIND_ABSREL = 2048;

// Symbol attributes.
constexpr int kAttrNone = 0;
constexpr int kAttrSizeof = 282;
constexpr int kAttrStartof = 283;
constexpr int kAttrBaseoff = 286;

struct ExprNode {
  enum Tag { kOperator = 1, kConstant = 2, kSymbol = 4 } tag = kConstant;
  // Operator.
  int op = 0;
  ExprNode* left = nullptr;
  ExprNode* right = nullptr;
  // Constant.
  bool floating = false;
  std::int32_t value = 0;
  FloatPair pair;
  // Symbol.
  int attribute = kAttrNone;
  SymbolEntry* symbol = nullptr;
  SectionEntry* section = nullptr;
};

// Nodes live until the pool goes (the end of the run).
class ExprPool {
 public:
  ExprNode* make() {
    if (used_ == kBlock) {
      blocks_.push_back(std::make_unique<ExprNode[]>(kBlock));
      used_ = 0;
    }
    return &blocks_.back()[used_++];
  }

 private:
  static constexpr std::size_t kBlock = 1024;
  std::vector<std::unique_ptr<ExprNode[]>> blocks_;
  std::size_t used_ = kBlock;  // in the last block
};

struct ExprValue {
  int kind = KIND_ERROR;
  std::int32_t value = 0;
  FloatPair pair;
  bool floating = false;
};

ExprNode* makeOpNode(ExprPool& pool, ExprNode* left, ExprNode* right, int op);
ExprNode* makeConstNode(Assembler& a, ExprPool& pool, const NumLiteral& lit);
ExprNode* makeIntConstNode(ExprPool& pool, std::int32_t value);
ExprNode* makeFloatConstNode(Assembler& a, ExprPool& pool, const NumLiteral& lit);
ExprNode* makeSymbolNode(Assembler& a, ExprPool& pool, const std::string& name);
// The same for a name whose nameHash is hash.
ExprNode* makeSymbolNode(Assembler& a, ExprPool& pool, std::string_view name, std::uint64_t hash);
// BASEOFF, SIZEOF, STARTOF; null (with error 232 for SIZEOF/STARTOF of a
// symbol) when the node cannot be made.
ExprNode* makeAttrNode(Assembler& a, ExprPool& pool, const std::string& name, int attribute);

ExprValue evalExpr(Assembler& a, const ExprNode* node);
// KIND_ABS or KIND_ERROR.
int evalAbsolute(Assembler& a, const ExprNode* node, std::int32_t& value);
int fieldWidthOf(Assembler& a, const ExprNode* node);
// The value and kind evalExpr gives a name of a label of the current
// section, where evaluating it reports and changes nothing; false for any
// other node.
bool currentLabelValue(const Assembler& a, const ExprNode* node, std::int32_t& value, int& kind);
// Pass 1: what evalExpr does to a name that reports nothing (marking it
// referenced where it does), without its value; false, having done
// nothing, for any other node.
bool touchQuietName(Assembler& a, const ExprNode* node);
int bitLength(std::int32_t value, int mode);
// A symbol kind that has a definition; one that is a label.
bool isDefinedKind(int kind);
bool isLabelKind(int kind);

}  // namespace qrtrans
