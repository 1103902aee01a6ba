// Expression trees of operands and directive arguments, and their two
// evaluators.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>
#include <vector>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "bigblocks.h"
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
  // A constant of value zero.
  ExprNode() : pair() {}
  // What a node holds by its tag: the make functions put every field of
  // their kind, so that none reads what another kind left.
  union {
    struct {  // operator
      ExprNode* left;
      ExprNode* right;
    };
    struct {  // symbol
      SymbolEntry* symbol;
      SectionEntry* section;
    };
    FloatPair pair;  // constant
  };
  std::int32_t value = 0;  // constant
  enum Tag : std::uint8_t { kOperator = 1, kConstant = 2, kSymbol = 4 } tag = kConstant;
  std::uint8_t op = 0;  // an ExprOp
  bool floating = false;
  std::int16_t attribute = kAttrNone;
  // Its number in its pool, from 1 (ExprPool::ref); 0 for a node of no pool.
  std::uint32_t ref = 0;
};
static_assert(sizeof(ExprNode) <= 32, "one of a pool's many nodes");

// Nodes live until the pool goes (the end of the run), which frees their
// memory without destroying them.
static_assert(std::is_trivially_destructible_v<ExprNode>);
class ExprPool {
 public:
  ExprPool() = default;
  // Nodes from an arena the pool shares with the run's tables.
  explicit ExprPool(BlockArena& shared) : nodes_(shared) {}
  ExprPool(const ExprPool&) = delete;
  ExprPool& operator=(const ExprPool&) = delete;
  ExprNode* make() {
    ExprNode& n = nodes_.push_back();
    n.ref = static_cast<std::uint32_t>(nodes_.size());
    return &n;
  }
  // A node's number, which the records of statements hold in 32 bits; 0
  // for none.  A node takes a character of the source at least, and the
  // token file's limit keeps the source below 2 GB.
  static std::uint32_t ref(const ExprNode* n) { return n ? n->ref : 0; }
  const ExprNode* node(std::uint32_t ref) const { return ref ? &nodes_[ref - 1] : nullptr; }
  // A constant node of value, made anew at each call, which the caller
  // lends to an operand for one use.
  const ExprNode& scratchConstant(std::int32_t value) {
    if (!scratch_) scratch_ = make();
    const std::uint32_t ref = scratch_->ref;
    *scratch_ = ExprNode();
    scratch_->ref = ref;
    scratch_->value = value;
    return *scratch_;
  }
  // A statement's room for the texts its expressions and string items keep:
  // the names of symbol nodes and the strings, each with the zero after it
  // and rounded up to 4 bytes; passing kStatementRoom is fatal 155.
  static constexpr std::size_t kStatementRoom = 10001;
  void startStatement() { statementBytes_ = 0; }
  void charge(std::size_t bytes);
  void chargeText(std::string_view text) { charge(text.size() + 1); }
  // Nodes are never changed once made: the integer constant of a value
  // and the name of a symbol (its order among the symbols) are one node
  // each, made at their first use.
  ExprNode* intConstant(std::int32_t value);
  // Whether n is the node intConstant gives for its value, made before.
  bool sharedConstant(const ExprNode* n) const;
  ExprNode* symbolNode(SymbolEntry* symbol, std::size_t order);
  // Once the source is parsed: the tables of those nodes go, and a node
  // made after is one of its own.
  void endSharing() {
    std::unordered_map<std::int32_t, ExprNode*>().swap(constants_);
    std::vector<ExprNode*>().swap(smallConstants_);
    std::vector<ExprNode*>().swap(symbols_);
  }
  // The small values' nodes are found by value in a table, the others by
  // hash: the general path, which tests compare with the fast one.
  bool hashEveryConstant = false;
  // The small values, from kSmallLow up to kSmallHigh.
  static constexpr std::int32_t kSmallLow = -256, kSmallHigh = 4096;

 private:
  std::size_t statementBytes_ = 0;
  BlockTable<ExprNode> nodes_;
  ExprNode* scratch_ = nullptr;
  std::unordered_map<std::int32_t, ExprNode*> constants_;
  std::vector<ExprNode*> smallConstants_;  // by value - kSmallLow
  std::vector<ExprNode*> symbols_;         // by order
};

struct ExprValue {
  int kind = KIND_ERROR;
  std::int32_t value = 0;
  FloatPair pair;
  bool floating = false;
};

ExprNode* makeOpNode(ExprPool& pool, ExprNode* left, ExprNode* right, int op);
ExprNode* makeConstNode(Assembler& a, ExprPool& pool, const LiteralRef& lit);
ExprNode* makeIntConstNode(ExprPool& pool, std::int32_t value);
ExprNode* makeFloatConstNode(Assembler& a, ExprPool& pool, const LiteralRef& lit);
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
