// The in-memory intermediate code of one function: codes with leaf
// operands, the operator table, leaf kinds and type codes, and the type and
// variable records of the symbol tables.
#pragma once

#include <bit>
#include <cstdint>

namespace qrgen {

// Operator numbers (low 7 bits of Code::op).
enum Op : std::uint8_t {
  kAssign = 0,
  kFass = 1,
  kDummy = 2,
  kFlag = 4,
  kConv = 5,
  kBfins = 12,
  kBfext = 13,
  kLdir = 14,
  kAddAssign = 16,
  kXorAssign = 25,
  kPlus = 26,
  kMinus = 27,
  kMul = 28,
  kDiv = 29,
  kXor = 35,
  kAdd = 36,
  kUplus = 37,
  kUminus = 38,
  kAddr = 40,
  kLe = 45,
  kLt = 46,
  kGe = 47,
  kGt = 48,
  kEq = 49,
  kNe = 50,
  kCcall = 51,
  kCcalp = 52,
  kAcall = 53,
  kAcalp = 54,
  kAricall = 55,
  kFcall1 = 56,
  kFcall2 = 57,
  kFcallCmp = 58,
  kCarg = 59,
  kCargAddr = 60,
  kCargLdir = 61,
  kCfarg = 62,
  kAarg = 63,
  kAargAddr = 64,
  kAargLdir = 65,
  kAfarg = 66,
  kBle = 67,
  kBlt = 68,
  kBge = 69,
  kBgt = 70,
  kBeq = 71,
  kBne = 72,
  kJrbc = 73,
  kJrbs = 74,
  kFalse = 75,
  kTrue = 76,
  kSwitch = 77,
  kSwconst = 78,
  kConst = 79,
  kJmp = 80,
  kLab = 81,
  kLine = 82,
  kOpen = 83,
  kClose = 84,
  kFile = 85,
  kAsmLower = 86,
  kAsmUpper = 87,
  kBegin = 88,
  kEnd = 89,
  kSection = 90,
  kStack = 91,
  kLoop = 92,
  kDefine = 93,
  kDisint = 94,
  kFuncStart = 97,
  kFuncEnd = 98,
};
constexpr int kOpCount = 99;

// The keyword and the full 16-bit op (number and class bits) of operator n.
const char* OpName(int n);
std::uint16_t OpWord(int n);
// The operator of a keyword, or -1.
int FindKeyword(const char* keyword);

// Code::op bits.
constexpr std::uint16_t kSpecialMark = 0x80;
constexpr std::uint16_t kWritesRe = 0x8000, kReadsRe = 0x4000, kHasA2 = 0x2000, kHasA1 = 0x1000, kCompare = 0x0800,
                        kCommutative = 0x0400, kCall = 0x0200, kJumps = 0x0100;
inline int OpNum(std::uint16_t op) { return op & 0x7F; }

// Leaf kinds.
constexpr std::uint16_t kIndirect = 0x8000, kAddressOf = 0x4000, kMemForm = 0x2000, kRegister = 0x1000,
                        kVariable = 0x0800, kStaticStorage = 0x0400, kLocal = 0x0200, kTempClass = 0x0100,
                        kFloatConst = 0x0080, kIntConst = 0x0040;
constexpr std::uint16_t kLeafOutside = 0x0C01, kLeafStatic = 0x0C02, kLeafAuto = 0x0A03, kLeafParam = 0x0A04,
                        kLeafTemp = 0x0905, kLeafUtemp = 0x0806, kLeafReturn = 0x0807, kLeafReg = 0x1008,
                        kLeafFlag = 0x1009, kLeafCtrlReg = 0x100A, kLeafLabel = 0x0016;
inline int KindNum(std::uint16_t kind) { return kind & 0x1F; }

struct Sym;
struct Ty;
struct Code;
struct Scope;
struct FileRec;
struct Pack;

// Memory-form leaf kinds (the value is a pack).
constexpr std::uint16_t kLeafPostInc = 0x2017, kLeafPreDec = 0x2018, kLeafBaseDisp = 0x2019, kLeafBaseIndex = 0x201A;

struct Leaf {
  std::uint16_t kind = 0;
  std::int32_t value = 0;    // integer constants; label numbers
  Sym* sym = nullptr;        // variables
  void* aux = nullptr;       // the optimiser's link: a use-def link, or a pass's own record
  std::uint8_t reg = 0;      // register code
  std::uint8_t regSize = 0;  // 5 byte, 6 word, 7 long
  double fvalue = 0;         // floating constants
  Pack* pack = nullptr;      // memory forms
};

// The value of a memory-form leaf: an address made of a base, an index
// (base+index forms only) and a displacement, or for post-increment and
// pre-decrement the step.
struct Pack {
  std::uint8_t type = 0;        // type code of the addressed value
  std::uint16_t baseKind = 0;   // leaf kind of the base; 0 none (absolute address)
  std::uint16_t indexKind = 0;  // base+index forms
  Sym* base = nullptr;
  Sym* index = nullptr;
  std::int32_t disp = 0;
};

// Type code of a constant kind (12..21), or 0.
int ConstTypeCode(std::uint16_t kind);
// The constant kind of an integer type code, or 0.
std::uint16_t IntConstKind(int typeCode);

struct NameRec {
  NameRec* link;
  const char* name;
};

struct Scope {
  Scope* all;        // list of all scopes
  Scope* enclosing;  // enclosing open scope
  std::uint16_t level;
  std::uint16_t depth;
  std::uint32_t startLine;
  std::uint16_t startColumn;
  std::uint32_t endLine;
  std::uint8_t flags;  // 0x01 an auto declared, 0x02 named
  NameRec* name;
  void* firstInstr;
  void* lastInstr;
};

struct FileRec {
  const char* name;
  std::uint32_t line;
  std::uint16_t column;
  FileRec* link;
};

// Position record: what every code points to.
struct Pos {
  std::uint16_t kind;  // 1 source position, 3 variable in a register, 4 stack offset
  std::int32_t value;  // kinds 3 and 4: the variable number or the offset
  std::uint32_t line;
  std::uint16_t column;
  Scope* scope;
  FileRec* file;
  Pos* link;
};

// Switch dispatch: case ranges in chain order, each with its cases.
struct SwitchCase {
  std::uint16_t label;   // target
  std::int32_t value;    // case value (SWCONST, CONST: the table value)
  std::uint16_t number;  // scratch: the distinct-target number
  const char* symbol;    // SWCONST, CONST: a symbol value, or null
  std::uint16_t staticNumber;
};

struct SwitchRange {
  SwitchRange* next;
  int count;
  std::int32_t bound;  // low bound: the distance to the next range
  SwitchCase* cases;
};

struct Code {
  Code* next;
  Code* prev;
  Pos* scope;
  void* block;
  std::uint16_t op;
  std::uint16_t label;
  std::uint32_t line;  // FUNC_START, FUNC_END
  std::uint16_t column;
  void* def;
  Leaf re, a1, a2;
  // Operator extras.
  std::int32_t bytes;                  // CCALL: argument bytes; ACALL: stack bytes; LDIR and LDIR arguments: block size
  std::uint16_t callId;                // ACALL and AARG
  std::uint8_t argCount;               // ACALL
  std::uint8_t argSize;                // CARG, AARG
  std::uint8_t regSlot;                // AARG
  std::uint8_t argReg;                 // AARG after binding
  std::uint8_t fop, fsrc, fdst, fcmp;  // FCALL
  std::uint8_t bfWidth, bfOffset, bfContainer, bfUnsigned;
  const char* text;    // asm, ASM, FILE, BEGIN, END
  std::int32_t depth;  // argument bytes on the stack in front of the code (frame layout)
  // SWITCH, SWCONST, CONST.
  SwitchRange* ranges;
  int caseCount;
  std::uint16_t defaultLabel;
  std::int32_t defaultValue;  // CONST
  const char* defaultSymbol;  // CONST: a symbol value, or null
  std::uint16_t defaultStatic;
  std::uint16_t varNum;  // LAB: the live register candidates of its block
  bool unlinked;         // taken out of the list; its links still lead on
};

// Type records.
struct Ty {
  std::uint16_t number;
  std::uint16_t word;  // low byte attributes (type code, 0x10 const, 0x20 volatile, 0x40 bit-field, 0x80 aggregate)
  std::uint8_t cls;
  std::uint8_t size;  // bytes; functions: parameter count
  Ty* base;
  std::uint32_t bigSize;       // arrays, structures, unions
  std::uint32_t address;       // I/O types
  std::uint8_t width, offset;  // bit-fields
  std::int32_t kindNumber;     // function kind 0x84
  const char* name;            // structures, unions, enumerations, typedefs, functions (as written, quoted)
};

struct SectionName;

// The allocation class is the low byte of the allocation word.
static_assert(std::endian::native == std::endian::little);

enum class SymKind : std::uint8_t { kAuto = 3, kParam = 4, kTemp = 5, kStatic = 2, kOutside = 1, kReturn = 7 };

struct Sym {
  std::uint16_t number;
  std::uint16_t uses;
  std::uint16_t word;
  Ty* type;
  std::uint8_t pic;
  // The allocation word.  Its low byte is the allocation class (5 register
  // candidate, 6 memory only, 13 declared register; 0x10 pack base, 0x20
  // used before set, 0x40 lives across a call, 0x80 costly to spill) until
  // allocation leaves 1 (in a register) or 2 (in the shared spill area);
  // the high byte holds the register wishes (0x1000 basic, 0x4000 must be
  // basic, 0x2000 accumulator, 0x8000 must be the accumulator).
  union {
    std::uint16_t allocMarks;
    struct {
      std::uint8_t allocClass;
      std::uint8_t allocWishes;
    };
  };
  std::int32_t frameOffset;
  std::uint8_t allocReg;  // register allocation: the register of a variable with allocMarks 0x01
  SymKind kind;
  Sym* link;
  const char* name;  // autos, parameters, statics (quoted), outside symbols (with prefix)
  std::uint16_t scopeLevel;
  std::uint8_t storage;
  // parameters
  std::uint8_t index;
  std::uint8_t passing;     // 0x01 passed in a register, 0x02 on the stack
  std::uint8_t reg;         // the passing register
  std::int32_t homeOffset;  // the incoming offset of a stack-passed parameter
  // statics
  std::uint16_t sNumber;
  std::uint8_t section;
  std::uint16_t debugNumber;
  // outside symbols
  std::uint16_t hash;
  Sym* chain;
  SectionName* secName;
  std::uint8_t state;
  std::uint16_t declId;
  std::uint32_t declOrder;  // place in the declaration order, not cut to 16 bits
  Ty* declType;
  std::uint16_t declWord;
  const char* display;  // outside symbols: the C name as written
  const char* declFile;
  std::uint32_t declLine;
  bool usedInFunction;
  bool inOutsideArr;  // while MakeSymTable gathers the outside symbols
  Code* def;
  // Register allocation of autos, parameters and temporaries.
  std::uint32_t marks;        // 0x01 spilled, 0x02 memory only, 0x04 spill-in utemp, 0x1000 register changed
  void* node;                 // the graph node of the last allocation attempt
  std::uint32_t savedRegMap;  // the node's forbidden map before colouring
  std::uint32_t confMap;      // working map of the register change passes
  void* list;                 // the flow optimiser's list head (definitions, and passes' own records)
  bool utempPending;          // a utemp not yet joined: its number is provisional
};

// Type codes.
inline int TypeCode(std::uint16_t word) { return word & 0x0F; }
inline bool IsFloatCode(int code) { return (code & 0x08) != 0; }
// Bytes of the integer size in a code's low two bits: 1, 2 or 4; 0 for none.
inline int SizeCodeBytes(int code) {
  static constexpr int kBytes[] = {0, 1, 2, 4};
  return kBytes[code & 3];
}

}  // namespace qrgen
