// Instruction length and the call, jump and return tests.
#include "quorcode/quor.h"

namespace quor {

namespace {

// The pattern's own bits always count: some forms' masks leave out bits
// their pattern sets (the EXTEND prefix's bit 25 of ERET).
bool FormMatches(const Form& f, std::uint32_t value) {
  return f.pattern != 0 && (value & (f.mask | f.pattern)) == f.pattern;
}

bool AnyRow32(const TableSet& set, const int* rows, std::uint32_t w) {
  for (; *rows >= 0; ++rows) {
    const Row32& r = set.rows32[*rows];
    if (r.pattern != 0 && (w & r.mask) == r.pattern) return true;
  }
  return false;
}

bool AnyRow16(const TableSet& set, const int* rows, std::uint32_t value, bool extended) {
  for (; *rows >= 0; ++rows) {
    const Row16& r = set.rows16[*rows];
    if (FormMatches(extended ? r.extended : r.normal, value)) return true;
  }
  return false;
}

std::uint32_t Major16(int mode, const std::uint8_t* code) { return ReadHalf(mode, code) >> 11; }

std::uint32_t Word16(int mode, const std::uint8_t* code) {
  return ReadHalf(mode, code) << 16 | ReadHalf(mode, code + 2);
}

}  // namespace

int InstructionLength(int mode, const std::uint8_t* code) {
  if (!(mode & kModeCompressed)) return 4;
  const std::uint8_t high = (mode & kModeLittleEndian) ? code[1] : code[0];
  return (high & 0xF8) == 0xF0 || (high & 0xF8) == 0x18 ? 4 : 2;
}

bool IsCall(const TableSet& set, int mode, const std::uint8_t* code) {
  if (!(mode & kModeCompressed)) return AnyRow32(set, set.call32, ReadWord(mode, code));
  const std::uint32_t major = Major16(mode, code);
  if (major == 0x03) return AnyRow16(set, set.call16, Word16(mode, code), false);
  if (major == 0x1E) return AnyRow16(set, set.call16, Word16(mode, code), true);
  return AnyRow16(set, set.call16, ReadHalf(mode, code), false);
}

bool IsJump(const TableSet& set, int mode, const std::uint8_t* code) {
  if (!(mode & kModeCompressed)) return AnyRow32(set, set.jump32, ReadWord(mode, code));
  const std::uint32_t major = Major16(mode, code);
  if (major == 0x03) return false;
  const std::uint32_t value = major == 0x1E ? Word16(mode, code) : ReadHalf(mode, code);
  return AnyRow16(set, set.jump16, value, false);
}

bool IsReturn(const TableSet& set, int mode, const std::uint8_t* code) {
  if (!(mode & kModeCompressed)) {
    const std::uint32_t w = ReadWord(mode, code);
    const Row32& jr = set.rows32[set.returnJr32];
    if ((w & jr.mask) == jr.pattern && ((w >> 21) & 31) == 31) return true;
    if (set.returnRow32 >= 0) {
      const Row32& r = set.rows32[set.returnRow32];
      return (w & r.mask) == r.pattern;
    }
    return false;
  }
  if (AnyRow16(set, set.return16, ReadHalf(mode, code), false)) return true;
  return set.returnExt16 >= 0 && Major16(mode, code) == 0x1E &&
         FormMatches(set.rows16[set.returnExt16].extended, Word16(mode, code));
}

}  // namespace quor
