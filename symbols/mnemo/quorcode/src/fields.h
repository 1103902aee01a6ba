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

// An EXTEND layout of a value of top + 1 bits: its bits 10..low at word
// bits 26 down, its bits top..11 at word bits 16 up, its low bits in place.
template <int Top, int Low>
struct ExtendLayout {
  static std::uint32_t Put(std::uint32_t v) {
    return (Bits(v, 10, Low) << (16 + Low)) | (Bits(v, Top, 11) << 16) | Bits(v, Low - 1, 0);
  }
  static std::uint32_t Get(std::uint32_t w) {
    return (Bits(w, 26, 16 + Low) << Low) | (Bits(w, Top + 5, 16) << 11) | Bits(w, Low - 1, 0);
  }
};

// EXTEND layouts: B a 16-bit value, A a 15-bit value, C a 14-bit value.
using LayoutB = ExtendLayout<15, 5>;
using LayoutA = ExtendLayout<14, 4>;
using LayoutC = ExtendLayout<13, 5>;

// Argument-list masks by index (bits 0-7: r4, r5, r6, r7, a0, a1, a2, a3).
constexpr int kArgMasks[16] = {0x00, 0x08, 0x0C, 0x0E, 0x10, 0x18, 0x1C, 0x1E,
                               0x30, 0x38, 0x3C, 0x0F, 0x70, 0x78, 0xF0, 0xFF};
constexpr int kStepValues[8] = {1, 2, 4, 8, -1, -2, -4, -8};
constexpr const char* kAddmiuBases[4] = {"r0", "gp", "sp", "fp"};
constexpr int kAddmiuBaseNumbers[4] = {0, 129, 130, 131};

// Named base registers of memory operands.
constexpr int kGp = 129, kSp = 130, kFp = 131, kRa = 132, kPc = 133;

}  // namespace quor::fields
