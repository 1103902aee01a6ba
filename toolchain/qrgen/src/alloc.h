// The register allocator's working state for one function: graph nodes,
// the node table, pressure classes and peaks (arena 5, reset per attempt).
#pragma once

#include <cstdint>
#include <cstring>

#include "gen.h"
#include "regmap.h"

namespace qrgen {

struct GraphNode {
  Sym* sym;
  std::uint16_t varNo;
  std::uint16_t kind;  // leaf kind; 0x8000 when a register pseudo-variable took a register away
  GraphNode* partner;
  std::uint8_t* conflict;
  std::uint8_t* neighbours;
  // Register candidates.
  std::int16_t degree;  // after colouring: the register
  std::uint16_t capacity;
  std::uint32_t regMap;  // registers it must not get
  std::uint32_t inMap;   // complement of the wished registers, 0 for none; after colouring its register's map
  // Memory nodes.
  std::int16_t offset;
  std::uint8_t* busy;
  std::uint8_t memSize;  // 16-bit words
  std::uint16_t liveCount;
  std::uint8_t size;
};

struct Peak {
  int excess;
  std::uint8_t* set;
  int cls;
  Peak* next;
};

constexpr int kClassCount = 5;

struct AllocState {
  // Per function.
  bool first = true;
  int capacity[kClassCount] = {};
  Sym* answer = nullptr;
  bool warned635 = false;
  int utempsMade = 0;  // spill-in utemps of the function
  // Per attempt.
  int setBytes = 0;  // variable sets: the local part
  std::uint8_t* spilled = nullptr;
  std::uint8_t* spill = nullptr;
  std::uint8_t* scratch = nullptr;
  std::uint8_t* cls[kClassCount] = {};
  GraphNode** table = nullptr;
  int tableSize = 0;
  int candidates = 0;
  int memStart = 0;  // first slot of the memory region
  int memCount = 0;
  int memWords = 0;
  int skipped = 0;
  Peak* peaks = nullptr;
  int peakCount = 0;
  int pressure[kClassCount] = {};
  std::uint32_t baseMap = 0;
  std::uint32_t alwaysDestroyed = 0;
  bool xhlMode = false;
};

// Variable sets of the allocation arena (bit layout of flow.h).
inline void SetAdd(std::uint8_t* s, int i) { s[i >> 3] = static_cast<std::uint8_t>(s[i >> 3] | (1 << (i & 7))); }
inline void SetDel(std::uint8_t* s, int i) { s[i >> 3] = static_cast<std::uint8_t>(s[i >> 3] & ~(1 << (i & 7))); }
inline std::uint8_t* NewAllocSet(Gen& g, int bytes) { return NewSet(g, kArenaScratch5, bytes > 0 ? bytes : 1); }

// The size class of a variable: 1 byte, 2 word, 3 long (low bits of its type word).
inline int SizeClass(const Sym* s) { return s->word & 3; }
inline GraphNode* NodeOf(const Sym* s) { return static_cast<GraphNode*>(s->node); }

// The allocation attempts of one call of the driver (first: the first call
// for the function).
void RegAllo(Gen& g, AllocState& st, bool first);
void ClearSymMarks(Gen& g);
std::uint32_t UsedRegMap(Gen& g, int mode);
void SetSavedRegs(Gen& g);
// The declarations of the autos and parameters that live in registers.
void RegVarInfo(Gen& g);
// Stack parameters kept in their slots and the double-width forms of
// multiply, divide and remainder.
void MakeAriMDR(Gen& g);
// Memory-form packs: address computations folded into the loads and
// stores that use them.
void MakePack(Gen& g);
// Far position-independent statics addressed through XIX or XIY; the
// function's usage bits.
void MakeBasePack(Gen& g);
int GetBaseKind(const Leaf& l);
// BASEPUSH and BASEPOP around the calls of a function whose base registers
// are reserved.
void SetBasePush(Gen& g);
// Operand copies into utemps (pass 0 before the first allocation, 1 after
// each); true when the code changed.
bool CopyUtempPass(Gen& g, int pass);
// Recounts the locals' use counts and the temporaries' defining codes.
void SetTempDefCode(Gen& g);
// The interference graph.
void MakeGraphTable(Gen& g, AllocState& st);
void MakeGraph(Gen& g, AllocState& st);
// Colouring and spilling.
void SetAgreeReg(Gen& g, AllocState& st, Sym* var, int code);
void DoSpilling(Gen& g, AllocState& st);
void DoReg2(Gen& g, AllocState& st);
void SortGraphNodes(AllocState& st);
void PrepareColouring(AllocState& st);
bool Coloring2(Gen& g, AllocState& st);
void SetSymReg(GraphNode* n, int r);
// Spill-area placement.
void DoMem2(Gen& g, AllocState& st);
// "I%u:", "P%u:" or "T%u:" of a node's variable.
std::string VarName(Gen& g, const GraphNode* n);

}  // namespace qrgen
