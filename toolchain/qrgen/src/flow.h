// Basic blocks, dominators, code-list editing, the data-flow sets of the
// flow optimiser and register allocation, and variable numbering.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ir.h"

namespace qrgen {

struct Gen;

// Block::flag bits.
constexpr std::uint16_t kBlkCall = 0x0001, kBlkEnd = 0x0004, kBlkJump = 0x0008, kBlkBranch = 0x0010, kBlkLabel = 0x0020,
                        kBlkUnsafe = 0x0040, kBlkMark = 0x1000, kBlkMerged = 0x2000, kBlkCopyUse = 0x4000;

// A bit set: element i is bit (i & 7) of byte i / 8.
using BitSet = std::uint8_t*;

struct Block {
  std::uint16_t flag;
  std::uint16_t number;
  int codeCount;         // a straight run may pass 65535 codes
  std::uint16_t varNum;  // live register candidates on entry
  Code* codeStart;
  Code* codeLast;
  Block* successor;                  // fall-through
  Block* successor2;                 // jump target
  BitSet predecessor, dominator;     // block sets
  BitSet use, def, liveIn, liveOut;  // variable sets
  BitSet gen, kill, dIn, dOut;       // definition sets
};

// One numbered definition (a code writing a plain variable).
struct DefRec {
  std::uint16_t number;
  std::uint16_t flag;  // 0x01 an operand is redefined later in the block, or unsafe memory variable
  Block* block;
  Code* code;
  Sym* variable;
  DefRec* next;  // next definition of the same variable
};

// flowAnalysis mode bits.
constexpr int kFlowReaching = 0x01, kFlowLive = 0x02, kFlowUseDefOnly = 0x04, kFlowDefSets = 0x08,
              kFlowNoCallLive = 0x20;

// Bits of the allocation class byte (Sym::allocClass: candidate, memory)
// and of the allocation word (Sym::allocMarks: memory, used before set,
// live across a call, costly) the flow side reads and sets.
constexpr std::uint16_t kAwCandidate = 0x01, kAwMemory = 0x02, kAwUsedBeforeSet = 0x20, kAwCallLive = 0x40,
                        kAwCostly = 0x80;

// The block structure and flow state of the current function. Everything
// the pointers reach lives in arenas 5 and 6.
struct FlowState {
  Block** blocks = nullptr;
  int blockCount = 0;
  Block** dfn = nullptr;  // depth-first order, unreachable blocks appended
  std::uint16_t dfnCount = 0;
  int setBytes = 0;  // the current set size
  DefRec** defTable = nullptr;
  int defCount = 0;
  std::uint32_t defGeneration = ~0u;  // arena 5's generation the definition records belong to
  int mode = 0;
  bool usedBeforeSetDone = false;
  // 1 while entry placeholders of register autos and parameters wait to
  // be sunk, 2 once sunk or when none was made.
  int placeholderStage = 0;
  // The code, block and position (0 result, 1 first, 2 second operand)
  // being looked at.
  Code* curCode = nullptr;
  Block* curBlock = nullptr;
  int curPos = 0;
  int curIndex = 0;  // the current code's place in its block (0 its first code)
  // Arena 5's generation the leaves' use-def links were made in.
  std::uint32_t udGeneration = ~0u;
  std::uint32_t blockGeneration = ~0u;
  int peepPhase = 0;  // the phase peepOpt and the allocation steps run in  // arena 6's generation the blocks belong to
  // Utemps made since the last JoinUtemp, oldest first, and their count.
  std::vector<Sym*> utemps;
  std::uint16_t utempCount = 0;
  // Optimiser temporaries made; the allocation stage clears it before its
  // operand copies and the post-allocation trace prints it.
  std::uint16_t utempsMade = 0;
  // Codes the global available-expression pass rewrote to use a value
  // computed in another block; the flow optimiser clears it per function.
  int availRewrites = 0;
  // Substitutions and folded op= codes of copy propagation.
  int copyCount = 0;
  // Free temporary records (use count 0, type word 0) for reuse.
  std::vector<Sym*> spareTemps;
  // The storage of the block, depth-first and definition tables: a large
  // function's tables outgrow an arena chunk.
  std::vector<Block*> blockStore, dfnStore;
  std::vector<DefRec*> defStore;
  // Label number -> the block it starts, for the jumps of one build.
  std::unordered_map<std::uint16_t, Block*> labelBlocks;
};

FlowState& Flow(Gen& g);
// Forgets everything of the previous function.
void ResetFlow(Gen& g);
// Whether the block table is that of the current code list.
bool HaveBlocks(Gen& g);

// Leaf and code tests.
inline bool IsVarLeaf(const Leaf& l) { return (l.kind & kVariable) != 0 && l.sym != nullptr; }
inline bool IsPlainVarLeaf(const Leaf& l) { return IsVarLeaf(l) && !(l.kind & (kIndirect | kAddressOf)); }
inline bool IsTempLeaf(const Leaf& l) { return (l.kind & kTempClass) && (l.kind & kVariable); }
inline bool IsIntConstLeaf(const Leaf& l) { return (l.kind & kIntConst) && !(l.kind & kVariable); }
inline bool IsMemFormLeaf(const Leaf& l) { return (l.kind & kMemForm) != 0 && !(l.kind & kVariable); }
inline bool IsLocalSym(const Sym* s) {
  return s->kind == SymKind::kAuto || s->kind == SymKind::kParam || s->kind == SymKind::kTemp;
}
// Whether the code has its result, first or second leaf.
inline bool HasRe(const Code* c) { return (c->op & (kWritesRe | kReadsRe)) != 0; }
inline bool HasA1(const Code* c) { return (c->op & kHasA1) != 0; }
inline bool HasA2(const Code* c) { return (c->op & kHasA2) != 0; }
// The label a jump, branch or SWCONST goes to.
std::uint16_t JumpLabel(const Code* c);
// Makes a jump, branch, SWITCH or SWCONST go to label.
void SetTarget(Code* c, std::uint16_t label);
inline Block* BlockOf(const Code* c) { return static_cast<Block*>(c->block); }

// Block construction and dominators.
void MakeBlock(Gen& g, bool mergeCalls);
Block* SearchJmpBlock(Gen& g, const Code* label);
void MakeDominator(Gen& g);

// Code-list editing that keeps blocks and use counts right.
void InsCodeBefore(Gen& g, Code* c, Code* at);
void InsCodeAfter(Gen& g, Code* c, Code* at);
void DelCode(Gen& g, Code* c);
// A new code of operator n with these leaves, linked before or after at.
Code* InsertNewCode(Gen& g, Code* at, bool before, int n, const Leaf& re, const Leaf& a1, const Leaf& a2 = Leaf());
// Moves the run first..last in front of before (outside the run); block
// membership is not kept.
void MoveCodes(Gen& g, Code* first, Code* last, Code* before);
void ChgCode(Gen& g, Code* c, Code* old);
// c, or the first code after it still in the list when c was taken out.
Code* LiveFrom(Code* c);
// A new code of operator n from the code arena (not linked).
Code* NewFlowCode(Gen& g, int n);

// Bit sets; n is a length in bytes.
BitSet NewSet(Gen& g, int arena, int bytes);
inline bool SetHas(const std::uint8_t* s, int i) { return (s[i >> 3] >> (i & 7)) & 1; }
bool SetTestSet(BitSet s, int i);    // answers whether it was set
bool SetTestClear(BitSet s, int i);  // answers whether it was set
void SetAnd(BitSet t, const std::uint8_t* a, int n);
void SetOr(BitSet t, const std::uint8_t* a, int n);
bool SetOrChanged(BitSet t, const std::uint8_t* a, int n);
bool SetAndNotAny(BitSet t, const std::uint8_t* a, int n);
void SetComplement(BitSet t, int n);
bool SetOrAndNot(BitSet t, const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int n);
bool SetIntersects(const std::uint8_t* a, const std::uint8_t* b, int n);
bool SetEmpty(const std::uint8_t* a, int n);
int SetCount(const std::uint8_t* a, int n);
int SetNext(const std::uint8_t* a, int start, int bound);  // -1 when none
int SetOnly(const std::uint8_t* a, int n);                 // -1 when none or more than one

// Fresh empty gen, kill, dIn and dOut sets (and use, with withUse) of
// bytes each for every block, from the arena.
void NewBlockSets(Gen& g, int arena, int bytes, bool withUse);

// Set sizes in bytes of the current function.
int BlockSetBytes(Gen& g);
int VarSetBytes(Gen& g);
int LocalSetBytes(Gen& g);
int DefSetBytes(Gen& g);

// Data-flow sets.
void FlowAnalysis(Gen& g, int mode);
// The set bit of a variable, or -1 for one without a place in the sets.
int VarBit(Gen& g, const Sym* s);

// Use-def links.  A variable leaf's aux holds the definition record of the
// only definition reaching it, nothing, or UdSeveral() (no single one).
inline void* UdSeveral() { return reinterpret_cast<void*>(~std::uintptr_t{0}); }
inline DefRec* UdLink(const Leaf& l) { return l.aux && l.aux != UdSeveral() ? static_cast<DefRec*>(l.aux) : nullptr; }
// The link of a leaf when the links are those of the current definitions.
DefRec* CurrentUdLink(Gen& g, const Leaf& l);
// makeGen: the code before the current one in its block that defines v,
// for the current code's leaf at pos (0 result, 1 first, 2 second
// operand); with flowAnalysis mode 0x01 it also links the leaf.
Code* MakeGen(Gen& g, int pos, Sym* v);
// makeUDchain: the links of uses whose definitions lie in other blocks
// (after flowAnalysis with mode 0x09).
void MakeUDchain(Gen& g);
// chkDefBetween: whether a code from `from` (included) up to `to`
// (excluded) defines a plain variable of vars (a variable set) or, with
// memory, stores to a memory leaf.
bool ChkDefBetween(Gen& g, const Code* from, const Code* to, const std::uint8_t* vars, bool memory);
// The variables a code reads through its first and second operands
// (plain or indirect, and the pointer variables of memory forms) into vars.
void OperandVars(Gen& g, const Code* c, BitSet vars);
// schTempDefCode: the code at most count codes before c that defines the
// temporary t, unless one of its operands is defined on the way.
Code* SchTempDefCode(Gen& g, Code* c, Sym* t, int count);
void ChkBlockTable(Gen& g);
// The block table with its sets and codes; mode 2 prints the live-set
// slots as definition sets (available copies).
void BlockOut(Gen& g, int mode);
// The stack depth in front of every call, argument and jump.
void CalcStackOffset(Gen& g);

// Variable numbering, use counts and utemps.
void ClearVarCount(Gen& g, int which);
void CountVarUse(Gen& g, bool memForms);
void SetVarNumber(Gen& g, int beforeAllocation);
Sym* GetNumSymPtr(Gen& g, int number);
Sym* MakeUtemp(Gen& g, const Leaf& l);
Sym* MakeUtempTp(Gen& g, Ty* t);
Sym* MakeUtempSize(Gen& g, int typeCode);
// mode: low 4 bits 0, 1, 3 or 4; bits 4.. the leaf (0 result, 1 first,
// 2 second operand) of the current code (FlowState::curCode).
Sym* MakeUtempCode(Gen& g, int mode, Sym* utemp);
void JoinUtemp(Gen& g, bool convert);
// The flow optimiser: the driver, the clean-up after allocation (blocks is
// the block count the driver saw), jump clean-up and peephole folding.
void FlowOptimize(Gen& g);
void AfterRegAllo(Gen& g, int blocks);
void PreOptBranch(Gen& g);
void LabelPass(Gen& g, int stage);
void PeepOpt(Gen& g, int phase);
// Folding and operand rewrites peepOpt uses and lends to other passes.
bool CalcIntNum(Gen& g, int op, Leaf* result, const Leaf& left, const Leaf* right);
void CalcConv(Gen& g, Code* c);
int OptAriConst(Gen& g, Code* c, int typeCode, std::int32_t a);
int MakeAriCall(Gen& g, Code* c, int typeCode);
int MakeAssOp(Gen& g, Code* c);
int OptSameOperand(Gen& g, Code* c);
int CalcSameCmp(Gen& g, Code* c);
// Same kind and same variable (not a volatile one) or value.
bool EqualLeaf(const Leaf& a, const Leaf& b);

inline Leaf UtempLeaf(Sym* u) {
  Leaf l;
  l.kind = kLeafUtemp;
  l.sym = u;
  return l;
}

}  // namespace qrgen
