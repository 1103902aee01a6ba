// The target's code memory as the path stages and the instruction texts
// read it: bytes by the memory command's named call "MemoryReadDisasm",
// lengths and kinds by the family's line disassembler.
#pragma once

#include "oleaut/ccomvariant.h"
#include "quorpath/decoder.h"

namespace fxhistah {

class CommandMemory : public quorpath::CodeMemory {
 public:
  int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) override;
  int QueryInstructionLength(int mode, const std::uint8_t* bytes) override;
  bool QueryIsCall(int mode, std::uint32_t address, const std::uint8_t* bytes) override;
  bool QueryIsJump(int mode, std::uint32_t address, const std::uint8_t* bytes) override;
  bool QueryIsReturn(int mode, std::uint32_t address, const std::uint8_t* bytes) override;
};

}  // namespace fxhistah
