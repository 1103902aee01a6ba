// Decoding one Vorn instruction into a structured form.  No text, no
// allocation, no state: the simulator's interpreter and the disassembler
// share it.
#pragma once

#include <cstdint>

#include "vorncode/tables.h"

namespace vorn {

// The longest instruction; decoding reads at most this many bytes.
constexpr int kMaxInstructionLength = 7;

enum class MemKind : std::uint8_t {
  None,
  Reg,            // (R): base is a 3-bit long-register code
  RegDisp8,       // (R+d8)
  Abs8,           // (n)
  Abs16,          // (nn)
  Abs24,          // (nnn)
  ExtReg,         // (r): base is a full long-register code
  ExtRegDisp16,   // (r+d16)
  ExtRegIndex8,   // (r+r8): index is a full byte-register code
  ExtRegIndex16,  // (r+r16): index is a full word-register code
  PreDec,         // (-r): step code 0-3 (1, 2, 4, 8)
  PostInc,        // (r+)
};

struct Operand {
  std::uint8_t form = 0;     // operand form code; 0: no operand
  std::uint8_t reg = 0;      // register code (3-bit, or full when extended)
  std::uint8_t regSize = 0;  // size of that register
  bool extended = false;     // reg is a full 8-bit register code
  MemKind mem = MemKind::None;
  std::uint8_t base = 0;    // memory base register
  std::uint8_t index = 0;   // index register of (r+r8), (r+r16)
  std::uint8_t step = 0;    // step code of (-r), (r+)
  std::int32_t disp = 0;    // displacement of (R+d8), (r+d16)
  std::uint32_t value = 0;  // immediate, number, address, target, condition, control-register code
};

struct Instruction {
  std::uint8_t mnemonic = 0;    // row index 1-99
  std::uint8_t size = 0;        // operand size 0, 1, 2, 4
  std::uint8_t length = 0;      // bytes consumed
  std::uint8_t firstClass = 0;  // 50-57 complete first byte, 58-60 prefix
  std::uint8_t opcode = 0;      // base opcode of the final decode record
  std::uint8_t operandCount = 0;
  Operand operands[2];
};

// Decodes the instruction in code[0..6] at address in mode 0 (minimum) or 1
// (maximum).  False: the bytes form no instruction for this table set.
bool Decode(const TableSet& set, int mode, std::uint32_t address, const std::uint8_t* code, Instruction& out);

// Length of the instruction from its first bytes (up to 7 read), -1 when
// they form none.  Reads only constant tables and the control-register set.
int InstructionLength(const TableSet& set, const std::uint8_t* code);

// Call, jump and return tests by masked patterns of the first bytes (five
// read for calls and jumps, two for returns).  A call through memory
// counts only when it is unconditional; a jump through memory counts with
// any condition.
bool IsCall(const std::uint8_t* code);
bool IsJump(const std::uint8_t* code);
bool IsReturn(const std::uint8_t* code);

}  // namespace vorn
