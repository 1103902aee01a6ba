// Instruction statements: the pass-1 check and the encoding of passes 2 and 3.
#pragma once

#include <cstdint>
#include <vector>

namespace qrtrans {

class Assembler;
struct Statement;

// Pass 1: fixes the operation size, checks modes and sizes, selects the form.
void checkInstruction(Assembler& a, Statement& st);
// Passes 2 and 3: re-selects where values decide, encodes, and in pass 3
// writes the bytes to the object module.  changedEarlier: a statement
// before this one changed its length in the current iteration.  Returns
// the length; out receives the bytes.
std::uint32_t encodeInstruction(Assembler& a, Statement& st, std::vector<std::uint8_t>* out, bool& changedEarlier);
// The last pass of a J or CAL without label or error whose sizing chose a
// relative form to a label of the current section, once the statement is
// entered and aligned at the current location: the bytes and length that
// encodeInstruction writes; 0 where it takes another way or reports.
// Changes nothing.
std::uint32_t lastPassBranchBytes(const Assembler& a, const Statement& st, std::uint8_t (&bytes)[3]);

}  // namespace qrtrans
