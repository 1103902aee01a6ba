// The Vorn line assembler's core: one line of text at an address becomes
// instruction bytes through the mnemonic rows and the decode records.
#pragma once

#include <cstdint>

#include "vorncode/tables.h"

namespace vorn {

// Capacity of the code area: data definitions produce up to 48 bytes.
constexpr int kWorkCodeSize = 48;

// The longest operand text, after the mnemonic.
constexpr int kMaxOperandText = 85;

using SymbolResolver = int (*)(const char* token);

struct AssemblyWork {
  std::uint32_t address = 0;  // ORG, DSB, DSW and DSL move it
  int length = 0;             // bytes produced
  std::uint8_t code[kWorkCodeSize] = {};
};

struct AssemblyOptions {
  int mode = 1;                      // 0 minimum, 1 maximum
  SymbolResolver resolve = nullptr;  // asked before a token is read as a number
  int widthOverride = 0;             // 0, or form 20, 21, 22: the width every (n) takes
};

// Assembles line into work (address set by the caller).  0 on success (a
// blank line succeeds with length 0), -1 on failure with work.length 0.
// *widthForced tells whether the line forced an address width with I(),
// M() or L().
int AssembleLine(const TableSet& set, const AssemblyOptions& options, const char* line, AssemblyWork& work,
                 bool* widthForced);

// Address-width class of an instruction's first byte: 0x81 and 0x82 for the
// 16- and 24-bit JP/CALL, 0-2 for the memory prefixes with an absolute
// address, -1 for any other byte.
int AddressWidthClass(std::uint8_t firstByte);

}  // namespace vorn
