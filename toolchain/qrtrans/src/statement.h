// One parsed source line: what the grammar built in pass 1 and what the
// replays of passes 2 and 3 work on.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bigblocks.h"
#include "expr.h"
#include "symbols.h"

namespace qrtrans {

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
  // The node of the run's expression pool by its ExprPool::ref; 0 none.
  std::uint32_t expr = 0;
  // Modes, size classes and register codes are small constants of the
  // grammar and the keyword table.
  std::int16_t mode = 0;
  std::int16_t sizeClass = 16;
  std::int16_t reg1 = -1;
  std::int16_t reg2 = -1;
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
  // A new item as made by default, to fill in place.
  T& emplace_back() {
    if (count_ == N) throw std::length_error("SmallList::emplace_back");
    items_[count_] = T();
    return items_[count_++];
  }

 private:
  static_assert(N < 256);
  T items_[N];
  std::uint8_t count_ = 0;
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

// Where a statement stands: its file, include depth and line in its file.
struct StatementPlace {
  int file;
  int depth;
  long line;
};

// The file, include depth and line of a statement and its running line
// number follow from its place in the list, and its line-number entry is
// kept beside the list (see Assembler).
struct Statement {
  Statement() = default;
  Statement(Statement&& o) noexcept : labelOrRare_(o.labelOrRare_) {
    copyFields(o);
    o.labelOrRare_ = 0;
  }
  Statement& operator=(Statement&& o) noexcept {
    if (this != &o) {
      freeRare();
      copyFields(o);
      labelOrRare_ = o.labelOrRare_;
      o.labelOrRare_ = 0;
    }
    return *this;
  }
  ~Statement() { freeRare(); }

  // The codes, modes and forms are small constants: sizes, templates and
  // forms fit 8 bits, branch forms 3.
  // Its count lies in the list's padding, with the flags after it.
  [[no_unique_address]] OperandList operands;
  std::uint8_t flags = 0;  // replay state
  bool instruction : 1 = false;
  bool labelColon : 1 = false;
  bool backwardReference : 1 = false;
  std::uint8_t branchForm : 3 = 0;
  std::int8_t sizeVariant = -1;
  std::int8_t opSize = -1;  // operation size in bits once fixed
  std::int8_t variant = 0;  // the chosen template
  std::int16_t code = 0;    // the directive's statement code; 0 none
  std::int16_t mnemonic = 0;
  std::int16_t sourceMnemonic = 0;  // J, CAL and JPIC keep what was written
  std::uint32_t length = 0;         // code length of the last pass that sized it

  // The label record; null for none.
  SymbolEntry* label() const {
    const Rare* r = held();
    return r ? r->symbol : reinterpret_cast<SymbolEntry*>(labelOrRare_);
  }
  void setLabel(SymbolEntry* s) {
    if (Rare* r = held())
      r->symbol = s;
    else
      labelOrRare_ = reinterpret_cast<std::uintptr_t>(s);
  }

  // The source line, kept when a listing is made.
  const std::string& text() const { return held() ? held()->listed : none(); }
  void setListedLine(std::string_view line) { rare().listed.assign(line); }
  // The listed line moved out; the statement keeps none.
  std::string takeListedLine() { return held() ? std::move(held()->listed) : std::string(); }

  // The label written on the line; empty when none.
  const std::string& labelName() const {
    if (const Rare* r = held(); r && !r->label.empty()) return r->label;
    const SymbolEntry* s = label();
    return s ? s->name : none();
  }
  void setLabelName(std::string name) { rare().label = std::move(name); }
  // Once the label record of the name is made, the name is read from it:
  // the statement gives up its own copy, and what held it when that was
  // all it held.
  void settleLabelName() {
    if (Rare* r = held()) settleRare(r);
  }

  // The parts of a directive, made when first written to: most lines are
  // instructions and need none.
  DirectiveParts& parts() {
    Rare& r = rare();
    if (!r.parts) r.parts = std::make_unique<DirectiveParts>();
    return *r.parts;
  }
  const DirectiveParts& parts() const {
    static const DirectiveParts none;
    return held() && held()->parts ? *held()->parts : none;
  }
  // The parts given back, once no later pass reads them.
  void dropParts() {
    if (Rare* r = held()) r->parts.reset();
  }

  // A debugging directive's scope entry it made and the item whose address
  // it renews; -1 for none.
  int debugScope() const { return held() ? held()->debugScope : -1; }
  int debugItem() const { return held() ? held()->debugItem : -1; }
  void setDebugScope(int scope) { rare().debugScope = scope; }
  void setDebugItem(int item) { rare().debugItem = item; }

 private:
  static const std::string& none() {
    static const std::string empty;
    return empty;
  }
  // What only lines with a label, a directive or in a listing hold, with
  // the label record.
  struct Rare {
    SymbolEntry* symbol = nullptr;
    std::string label;
    std::string listed;
    std::unique_ptr<DirectiveParts> parts;
    int debugScope = -1, debugItem = -1;
  };
  // The label record alone, or the rare part (marked by the low bit) that
  // holds it: a record is aligned to more than 2.
  static constexpr std::uintptr_t kRareTag = 1;
  static_assert(alignof(SymbolEntry) > kRareTag && alignof(Rare) > kRareTag);
  // The rare part; null for none.
  Rare* held() const { return (labelOrRare_ & kRareTag) ? reinterpret_cast<Rare*>(labelOrRare_ & ~kRareTag) : nullptr; }
  Rare& rare() {
    if (!held()) {
      Rare* r = new Rare;
      r->symbol = reinterpret_cast<SymbolEntry*>(labelOrRare_);
      labelOrRare_ = reinterpret_cast<std::uintptr_t>(r) | kRareTag;
    }
    return *held();
  }
  void settleRare(Rare* r) {
    if (!r->symbol || r->label.empty()) return;
    std::string().swap(r->label);
    if (r->listed.empty() && !r->parts && r->debugScope == -1 && r->debugItem == -1) {
      labelOrRare_ = reinterpret_cast<std::uintptr_t>(r->symbol);
      delete r;
    }
  }
  void freeRare() noexcept {
    delete held();
    labelOrRare_ = 0;
  }
  // Every field but the label and rare part.
  void copyFields(const Statement& o) {
    operands = o.operands;
    flags = o.flags;
    instruction = o.instruction;
    labelColon = o.labelColon;
    backwardReference = o.backwardReference;
    branchForm = o.branchForm;
    sizeVariant = o.sizeVariant;
    opSize = o.opSize;
    variant = o.variant;
    code = o.code;
    mnemonic = o.mnemonic;
    sourceMnemonic = o.sourceMnemonic;
    length = o.length;
  }
  std::uintptr_t labelOrRare_ = 0;
};
static_assert(sizeof(Statement) <= 48, "the record every line makes");

// The statements of a run in order, in blocks of many so that they lie
// close together; a statement keeps its place while more are added.
class StatementList : public BlockTable<Statement> {
 public:
  using BlockTable::BlockTable;
  Statement& emplace_back() { return push_back(); }
};

}  // namespace qrtrans
