// The Kavel/C1 instruction tables, decoder, instruction length, call/jump/
// return tests, text and line assembler.  Constant data, no state: the
// line-assembler library and the simulator stand-in's stepper share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kavelc1 {

// Operand kinds (0: none).
enum Kind : std::uint8_t {
  kNoOperand = 0,
  kSrc = 1,
  kDst = 2,
  kMemBit = 3,
  kIndHL = 4,
  kRegA = 5,
  kRegH = 12,
  kSP = 17,
  kCF = 20,
  kRBS = 21,
  kCS = 23,
  kCondT = 24,
  kCondF = 25,
  kCond = 26,
  kRel5 = 28,
  kRel8 = 29,
  kReg = 30,
  kPair = 31,
  kDirect = 35,
  kDirectBit = 37,
  kImm8 = 38,
  kImm16 = 39,
  kVector = 42,
  kExtCond = 46,
  kPSW = 47,
  kRel8Long = 48,
  kSPPlus = 49,
  kSPMinus = 50,
  kMemBitA = 51,
  kBank = 52,
  kAddress = 53,
};

struct Variant {
  std::uint8_t kind1;
  std::uint32_t mask1;
  std::uint8_t kind2;
  std::uint32_t mask2;
};

struct MnemonicRow {
  const char* name;
  const Variant* variants;
  int count;
};

enum Mnemonic : std::uint8_t {
  kLD = 0,
  kCLR = 1,
  kLDW = 2,
  kXCH = 3,
  kCMP = 4,
  kINC = 5,
  kDEC = 6,
  kADD = 7,
  kADDC = 8,
  kSUB = 9,
  kSUBB = 10,
  kAND = 11,
  kOR = 12,
  kXOR = 13,
  kMUL = 16,
  kDIV = 17,
  kNEG = 18,
  kTEST = 28,
  kSET = 29,
  kCPL = 30,
  kDI = 31,
  kEI = 32,
  kJRS = 33,
  kJR = 34,
  kJP = 35,
  kCALLV = 36,
  kCALL = 37,
  kRETN = 40,
  kPUSH = 41,
  kPOP = 42,
  kMnemonicCount = 45,
};

// Prefix forms: the bit of an allowed-forms mask.
enum Form : std::uint8_t {
  kFormDirect8 = 0,
  kFormDirect16 = 1,
  kFormDE = 2,
  kFormHL = 3,
  kFormIXIY = 4,
  kFormDisp = 7,
  kFormHLC = 8,
  kFormPCA = 9,
  kFormReg = 10,
  kFormPair = 11,
  kFormPair2 = 12,
  kFormPreSP = 14,
  kFormSPPost = 15,
  kFormSPDisp = 16,
  kFormExtCond = 19,
  kFormPSW = 20,
  kFormNone = 0xFF,
};

const MnemonicRow& Row(int mnemonic);  // 0-44

// Decode-table entries: low byte the mnemonic (0xFF none), high byte the variant.
std::uint16_t FirstByteEntry(std::uint8_t byte);
std::uint16_t RegisterEntry(std::uint8_t byte);
std::uint16_t MemoryEntry(std::uint8_t byte);

// An arithmetic or logic operation (the ALU rows).
inline bool IsAlu(int m) { return (m >= kADD && m <= kXOR) || m == kCMP; }
// An operand kind that travels in a prefix byte.
inline bool IsPrefixKind(int k) {
  return k == kSrc || k == kDst || k == kMemBit || k == kMemBitA || k == kExtCond || k == kPSW;
}

// The special two-byte instructions: (first, second) -> (mnemonic, variant).
struct Special {
  std::uint8_t first, second, mnemonic, variant;
};
const Special* Specials(int* count);

struct Operand {
  std::uint8_t kind = 0;
  std::uint8_t form = kFormNone;  // prefix form of kinds 1, 2, 3, 51
  std::uint8_t reg = 0;           // register, pair, condition; base register of a form
  std::uint8_t bit = 0;           // bit number of kinds 3 and 37
  std::int32_t disp = 0;          // displacement of a form, SP+n / SP-n
  std::uint32_t value = 0;        // immediate, address, target, vector, bank
};

struct Instruction {
  std::uint8_t mnemonic = 0;
  std::uint8_t variant = 0;
  std::uint8_t length = 0;
  std::uint8_t prefix = 0;  // the prefix byte, 0 when none
  Operand operands[2];
};

// Decodes at most 7 bytes of code at address.  False: no instruction.
bool Decode(std::uint32_t address, const std::uint8_t* code, Instruction& out);

// Text of a decoded instruction, ending in one line feed.
void FormatInstruction(const Instruction& ins, char* out, std::size_t cap);

// Length from the first bytes, -1 when invalid.
int InstructionLength(const std::uint8_t* code);

bool IsCall(const std::uint8_t* code);
bool IsJump(const std::uint8_t* code);
bool IsReturn(const std::uint8_t* code);

using SymbolResolver = int (*)(const char* token);

constexpr int kWorkCodeSize = 64;

struct AssemblyWork {
  std::uint32_t address = 0;
  int length = 0;
  std::uint8_t code[kWorkCodeSize] = {};
};

// Assembles one line.  force16: every direct address takes the 16-bit form
// (dropped once when nothing matches).  0 on success, 0xFFFF on failure.
int AssembleLine(const char* line, SymbolResolver resolve, bool force16, AssemblyWork& work);

}  // namespace kavelc1
