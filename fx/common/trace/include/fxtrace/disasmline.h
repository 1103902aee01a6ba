// The disassembly line of a trace record through the debugger server: the
// formatted address, the instruction the memory command disassembles from
// the collected code bytes, and the code bytes read from target memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fxcommon/partners.h"

namespace fxtrace {

// The line of InstructionLine for the instruction at address: "???" and
// blank cells when failed, when the disassembly fails or when the
// instruction is longer than the bytes.  lengthOut gets the instruction
// length (0 when it failed).
std::string DisassemblyLine(const fxc::Partners& partners, std::uint32_t address,
                            const std::vector<std::uint8_t>& bytes, bool failed, bool showCode,
                            SHORT* lengthOut = nullptr);
// The same with the disassembly's bank (or instruction-set mode) given
// instead of the register command's current one.
std::string DisassemblyLineInBank(const fxc::Partners& partners, SHORT bank, std::uint32_t address,
                                  const std::vector<std::uint8_t>& bytes, bool failed, bool showCode,
                                  SHORT* lengthOut = nullptr);
// Up to seven code bytes read from target memory at address.
std::vector<std::uint8_t> ReadCodeBytes(const fxc::Partners& partners, std::uint32_t address);

}  // namespace fxtrace
