// Bit-field helpers the Quor decoder and encoder share.
#pragma once

#include <cstdint>

namespace quor::fields {

inline std::uint32_t Bits(std::uint32_t w, int hi, int lo) { return (w >> lo) & ((1u << (hi - lo + 1)) - 1); }

inline std::int32_t SignExtend(std::uint32_t v, int bits) {
  const std::uint32_t m = 1u << (bits - 1);
  v &= (bits == 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  return std::int32_t((v ^ m) - m);
}

// Compressed register map: 3-bit code to register number and back.
inline int CompressedRegister(std::uint32_t code) { return code == 0 ? 16 : code == 1 ? 17 : int(code); }
inline int CompressedCode(int reg) {
  if (reg == 16) return 0;
  if (reg == 17) return 1;
  if (reg >= 2 && reg <= 7) return reg;
  return -1;
}

// EXTEND layouts: B a 16-bit value, A a 15-bit value, C a 14-bit value.
inline std::uint32_t PutLayoutB(std::uint32_t v) {
  return (Bits(v, 10, 5) << 21) | (Bits(v, 15, 11) << 16) | Bits(v, 4, 0);
}
inline std::uint32_t GetLayoutB(std::uint32_t w) {
  return (Bits(w, 26, 21) << 5) | (Bits(w, 20, 16) << 11) | Bits(w, 4, 0);
}
inline std::uint32_t PutLayoutA(std::uint32_t v) {
  return (Bits(v, 10, 4) << 20) | (Bits(v, 14, 11) << 16) | Bits(v, 3, 0);
}
inline std::uint32_t GetLayoutA(std::uint32_t w) {
  return (Bits(w, 26, 20) << 4) | (Bits(w, 19, 16) << 11) | Bits(w, 3, 0);
}
inline std::uint32_t PutLayoutC(std::uint32_t v) {
  return (Bits(v, 10, 5) << 21) | (Bits(v, 13, 11) << 16) | Bits(v, 4, 0);
}
inline std::uint32_t GetLayoutC(std::uint32_t w) {
  return (Bits(w, 26, 21) << 5) | (Bits(w, 18, 16) << 11) | Bits(w, 4, 0);
}

// Argument-list masks by index (bits 0-7: r4, r5, r6, r7, a0, a1, a2, a3).
constexpr int kArgMasks[16] = {0x00, 0x08, 0x0C, 0x0E, 0x10, 0x18, 0x1C, 0x1E,
                               0x30, 0x38, 0x3C, 0x0F, 0x70, 0x78, 0xF0, 0xFF};
constexpr int kStepValues[8] = {1, 2, 4, 8, -1, -2, -4, -8};
constexpr const char* kAddmiuBases[4] = {"r0", "gp", "sp", "fp"};
constexpr int kAddmiuBaseNumbers[4] = {0, 129, 130, 131};

// Named base registers of memory operands.
constexpr int kGp = 129, kSp = 130, kFp = 131, kRa = 132, kPc = 133;

}  // namespace quor::fields
