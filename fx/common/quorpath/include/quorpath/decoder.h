// The Quor instruction questions the program-counter trace needs: length,
// conditional branches, delay slots and targets fixed in the instruction
// word.  Lengths and the call, jump and return kinds come from the target's
// memory command; the rest is decoded here from the rows that matter.
#pragma once

#include <cstdint>

namespace quorpath {

// Mode byte: bit 0 the instruction-set bit (1 = 16-bit), 0x80 little-endian.
constexpr int kModeIsa16 = 0x01;
constexpr int kModeLittleEndian = 0x80;

// What the target's memory command answers.
class CodeMemory {
 public:
  virtual ~CodeMemory() = default;
  // count bytes at the even address; 0, or a negative failure code.
  virtual int ReadCodeBytes(std::uint32_t address, int count, std::uint8_t* buffer) = 0;
  // 2 or 4, or below 1 when unknown.
  virtual int QueryInstructionLength(int mode, const std::uint8_t* bytes) = 0;
  virtual bool QueryIsCall(int mode, std::uint32_t address, const std::uint8_t* bytes) = 0;
  virtual bool QueryIsJump(int mode, std::uint32_t address, const std::uint8_t* bytes) = 0;
  virtual bool QueryIsReturn(int mode, std::uint32_t address, const std::uint8_t* bytes) = 0;
  bool IsTransfer(int mode, std::uint32_t address, const std::uint8_t* bytes) {
    return QueryIsCall(mode, address, bytes) || QueryIsJump(mode, address, bytes) ||
           QueryIsReturn(mode, address, bytes);
  }
};

// The instruction word of the bytes (a 16-bit long form or extended word
// joins its second halfword).
std::uint32_t InstructionWord(int mode, const std::uint8_t* bytes);
// Bits 31-27 of the word are the extension prefix.
inline bool IsExtendedWord(std::uint32_t word) { return (word >> 27) == 0x1E; }

bool IsConditionalBranch(int mode, const std::uint8_t* bytes);
// likely gets 1 for a 32-bit branch-likely row.
bool HasDelaySlot(CodeMemory& memory, int mode, std::uint32_t address, const std::uint8_t* bytes, int* likely);
bool IsTransferWithoutDelaySlot(CodeMemory& memory, int mode, std::uint32_t address, const std::uint8_t* bytes,
                                int* likely);
// Targets carry the instruction-set bit of where they lead.
bool GetDirectTarget(int mode, const std::uint8_t* bytes, std::uint32_t address, std::uint32_t* target);
bool GetCallTarget(int mode, std::uint32_t address, const std::uint8_t* bytes, std::uint32_t* target);
// Whether the instruction at address is not in a delay slot; true when the
// bytes before it cannot be read.
bool IsOutsideDelaySlot(CodeMemory& memory, int byteOrder, std::uint32_t address, int isaBit);

// The mode byte of a code address for a target byte order.
inline int ModeOf(std::uint32_t codeAddress, bool littleEndian) {
  return int(codeAddress & 1) | (littleEndian ? kModeLittleEndian : 0);
}

}  // namespace quorpath
