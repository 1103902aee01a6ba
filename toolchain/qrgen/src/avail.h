// What the local and global available-expression passes share: the
// candidate records of a collection, the expression table and its groups,
// and the test of whether two candidates compute one value.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "alias.h"
#include "flow.h"

namespace qrgen {

struct Gen;

// AvExpr::flags.
constexpr std::uint16_t kAvLocalOnly = 0x01, kAvMemory = 0x04;

// One candidate occurrence (its code's def points here).
struct AvExpr {
  std::uint16_t number;
  std::uint16_t flags;
  Block* block;
  Code* code;
  AvExpr* next;
};

// An entry of the expression table; an operator word of 0 is used up.
struct AvEntry {
  Code* code;
  std::uint16_t op;
  std::uint32_t key;
  AvExpr* rec;
};

// makeAvExpr mode bits: 0x02 the global form (each block keeps its own
// defined set), 0x04 a repeated collection (with utemp-copy substitution).
constexpr int kAvGlobalForm = 0x02, kAvRepeated = 0x04;

class AvailState {
 public:
  AvailState(Gen& g, bool global);

  Gen& g;
  FlowState& f;
  const bool global;
  AliasTable aliases;
  // The candidates of the current collection, in code order (blocks in
  // reverse), their running count, and the table made from them.
  AvExpr* list = nullptr;
  int count = 0;
  std::vector<AvEntry> table;
  // Variables a block defines (global: one set a block; local: shared).
  std::vector<BitSet> blockDef;
  BitSet sharedDef = nullptr;
  // Local variables last assigned from a utemp, and the operand variables
  // of the current group.
  BitSet copies = nullptr;
  BitSet operandVars = nullptr;
  int varBytes = 0;
  bool madeUtemp = false;
  // Every code given a record by the pass (only their def fields are read
  // as records).
  std::vector<Code*> recorded;
  std::unordered_set<const Code*> recordedSet;

  void allocate();
  BitSet defSet(const Block* b) { return global ? blockDef[b->number] : sharedDef; }
  AvExpr* recordOf(const Code* c) const;

  // makeAvExpr: the candidates of block b.
  void makeAvExpr(int mode, Block* b);
  // makeAvTable with groupAvTable: answers the number of kept entries.
  int makeAvTable();
  // The group of table entry i: entries with its operator word and key.
  bool sameGroup(int i, int j) const {
    return table[i].op == table[j].op && table[i].key == table[j].key && table[j].op;
  }
  // chkMemInBlock.
  bool chkMemInBlock(Code* a, Code* b, bool memoryCheck);
  // The operand variables of c into operandVars (cleared first).
  void setOperandVars(const Code* c);
  // Whether code c defines a plain variable of operandVars.
  bool definesOperand(const Code* c);
  void trace(const char* tag, const Code* c);
  // Leaves the blocks without the pass's sets and marks.
  void finish();

 private:
  int rate(Code* c, Leaf& l, bool substitute, bool repeated, bool isAddr, bool* memForm);
  bool substituteCopy(Code* c, Leaf& l);
};

// A memory leaf: indirect, a memory form, or static storage.
inline bool AvMemoryLeaf(const Leaf& l) { return (l.kind & (kIndirect | kMemForm | kStaticStorage)) != 0; }
// A store the value of a memory expression may not survive: a memory
// result, a local kept in memory, or a block move.
bool AvUnsafeStore(const Code* c);
// A utemp leaf (not yet a temporary).
inline bool AvUtempLeaf(const Leaf& l) { return IsVarLeaf(l) && KindNum(l.kind) == 6; }
// Makes c "re = u".
void AvBecomeCopy(Gen& g, Code* c, Sym* u);

constexpr int kAvLimit = 65535;

}  // namespace qrgen
