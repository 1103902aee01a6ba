// One parsed source line: what the grammar built in pass 1 and what the
// replays of passes 2 and 3 work on.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bigblocks.h"
#include "expr.h"

namespace qrtrans {

struct SectionEntry;
struct SymbolEntry;

// Statement codes beyond those of symbols.h.
constexpr int kStmtAlign = 257;
constexpr int kStmtTitle = 259, kStmtEject = 260, kStmtList = 261, kStmtNolist = 262, kStmtMaximum = 263,
              kStmtMinimum = 264, kStmtSave = 265, kStmtRestore = 266, kStmtSystem = 267, kStmtNormal = 268;
constexpr int kStmtInclude = 284;
constexpr int kStmtFdatas = 291, kStmtFdatad = 292, kStmtFdatax = 293;
constexpr int kStmtModule = 303, kStmtSection = 304, kStmtEnd = 305, kStmtPublic = 307, kStmtExtern = 308;
constexpr int kStmtFile = 312, kStmtLine = 313, kStmtSymbolA = 314, kStmtSymbolB = 315, kStmtSymbolN = 316,
              kStmtSymbolT = 317;
constexpr int kStmtDb = 318, kStmtDw = 319, kStmtDp = 320, kStmtDl = 321;

// Mnemonics whose operands the evaluator treats specially.
constexpr int kMnemonicLdar = 1089, kMnemonicJr = 1090, kMnemonicJrl = 1091, kMnemonicDjnz = 1092, kMnemonicCalr = 1093,
              kMnemonicJ = 1094, kMnemonicCal = 1095;

// Operand addressing modes.
constexpr int kModeRegister = 1, kModeIndirect = 2, kModeIndexed = 4, kModeRegPair = 8, kModePostIncMem = 32,
              kModePreDecMem = 64, kModeAddress = 128, kModeRegDisp = 256, kModeRegPlusReg = 512, kModePostInc = 1024,
              kModePreDec = 2048, kModePostDecMem = 4096, kModeCondition = 8192, kModeValue = 16;

// A value the linker must supply, as the width checks collect them.
struct RelocationDescription {
  int kind = 0;  // 0 relocatable, 1 absolute, 2 external
  std::int32_t sectionOrValue = 0;
  int width = 0;
};

struct Operand {
  ExprNode* expr = nullptr;
  int mode = 0;
  int sizeClass = 16;
  int reg1 = -1;
  int reg2 = -1;
};

// At most N items held in place, with the vector's checked and unchecked
// access.
template <typename T, std::size_t N>
class SmallList {
 public:
  static constexpr std::size_t kCapacity = N;
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T& at(std::size_t i) {
    if (i >= count_) throw std::out_of_range("SmallList::at");
    return items_[i];
  }
  const T& at(std::size_t i) const {
    if (i >= count_) throw std::out_of_range("SmallList::at");
    return items_[i];
  }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }
  void push_back(const T& item) {
    if (count_ == N) throw std::length_error("SmallList::push_back");
    items_[count_++] = item;
  }

 private:
  T items_[N];
  std::size_t count_ = 0;
};

// An instruction's operands (the grammar takes at most two), held in the
// statement itself.
using OperandList = SmallList<Operand, 2>;

struct DataItem {
  bool isString = false;
  std::string text;
  ExprNode* expr = nullptr;
};

struct DebugArg {
  int kind = 300;  // 300 number, 297 string, 295 name
  std::int32_t number = -1;
  std::string text;
};

struct NameItem {
  std::string name;
  bool marked = false;  // refused in pass 1; the replays skip it
  int sizeClass = 24;
};

// Token-record flags.
constexpr std::uint8_t kRecLabel = 0x01, kRecDirective = 0x02, kRecInstruction = 0x04, kRecWarning = 0x08,
                       kRecError = 0x10, kRecQueued = 0x20, kRecRelocation = 0x40, kRecNothing = 0x80;

// What only directives fill in.
struct DirectiveParts {
  ExprNode* expr = nullptr;
  int value = 0;
  SectionEntry* section = nullptr;  // SECTION: the entry it made or entered
  bool includeAngle = false;        // $INCLUDE <name>
  bool includeBare = false;         // $INCLUDE name without quotes
  std::string str;
  ExprNode* expr2 = nullptr;
  std::vector<DataItem> items;
  std::vector<ExprNode*> floatItems;
  int model = 0;
  int flag = 0, flag2 = 0;
  std::vector<NameItem> names;
  ExprNode* absExpr = nullptr;
  ExprNode* alignExpr = nullptr;
  ExprNode* boundaryExpr = nullptr;
  std::vector<DebugArg> debugArgs;
};

struct Statement {
  // What every replay reads comes first.
  int code = 0;  // the directive's statement code; 0 none
  bool instruction = false;
  bool labelColon = false;
  std::uint8_t flags = 0;  // replay state
  bool backwardReference = false;
  std::uint32_t length = 0;      // code length of the last pass that sized it
  int lineEntry = -1;            // its line-number entry
  SymbolEntry* label = nullptr;  // the label record
  int mnemonic = 0;
  int sizeVariant = -1;
  int branchForm = 0;
  int sourceMnemonic = 0;  // J, CAL and JPIC keep what was written
  int opSize = -1;         // operation size in bits once fixed
  int variant = 0;         // the chosen template
  int file = 0;
  int includeDepth = 0;
  OperandList operands;

  long line = 0;
  long overallLine = 0;
  int debugScope = -1;  // the scope entry it made
  int debugItem = -1;   // the item whose address it renews
  // The source line, kept when a listing is made.
  std::unique_ptr<std::string> listedLine;
  const std::string& text() const {
    static const std::string none;
    return listedLine ? *listedLine : none;
  }

  // The label written on the line; empty when none.
  const std::string& labelName() const {
    static const std::string none;
    return labelName_ ? *labelName_ : none;
  }
  void setLabelName(std::string name) { labelName_ = std::make_unique<std::string>(std::move(name)); }

  // The parts of a directive, made when first written to: most lines are
  // instructions and need none.
  DirectiveParts& parts() {
    if (!parts_) parts_ = std::make_unique<DirectiveParts>();
    return *parts_;
  }
  const DirectiveParts& parts() const {
    static const DirectiveParts none;
    return parts_ ? *parts_ : none;
  }

 private:
  std::unique_ptr<std::string> labelName_;
  std::unique_ptr<DirectiveParts> parts_;
};

// The statements of a run in order, in blocks of many so that they lie
// close together; a statement keeps its place while more are added.
class StatementList {
 public:
  static constexpr std::size_t kBlock = 256;
  StatementList() = default;
  StatementList(const StatementList&) = delete;
  StatementList& operator=(const StatementList&) = delete;
  ~StatementList() { clear(); }
  Statement& emplace_back();
  Statement& back() { return (*this)[count_ - 1]; }
  Statement& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear();

 private:
  BlockArena arena_;
  std::vector<Statement*> blocks_;  // in arena_; the first count_ made
  std::size_t count_ = 0;
};

}  // namespace qrtrans
