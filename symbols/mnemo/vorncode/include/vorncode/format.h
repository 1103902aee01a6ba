// The text of a decoded Vorn instruction: the mnemonic with its size letter
// in an 8-wide field, then the operands.
#pragma once

#include <cstddef>

#include "vorncode/decode.h"

namespace vorn {

// Writes the text (without a line end) into out (capacity cap, at least
// 256).  False when a register or control register has no name in the
// mode; out then holds "???".
bool FormatInstruction(const TableSet& set, int mode, const Instruction& ins, char* out, std::size_t cap);

}  // namespace vorn
