// Register maps of the allocator: one bit per byte cell of the eight 32-bit
// registers (nibble n is XWA, XBC, XDE, XHL, XIX, XIY, XIZ, XSP in turn),
// and the choice of a register from a map of forbidden cells.
#pragma once

#include <cstdint>

#include "flow.h"

namespace qrgen {

constexpr std::uint32_t kMapBasicBytes = 0xFFFFCCCCu;  // forbidden but W A B C D E H L
constexpr std::uint32_t kMapBasicWords = 0xFCCCCCCCu;  // forbidden but WA BC DE HL IX IY IZ
constexpr std::uint32_t kMapHighWords = 0xCCCCu;       // QWA QBC QDE QHL
constexpr std::uint32_t kMapXiz = 0x0F000000u;
constexpr std::uint32_t kMapXsp = 0xF0000000u;
constexpr std::uint32_t kMapIndex = 0x0FFF0000u;  // XIX XIY XIZ
constexpr std::uint32_t kMapNotXwa = ~0xFu;

// Allocation-word bits besides those the flow side keeps (flow.h).
constexpr std::uint16_t kAwRegister = 0x01, kAwUndecided = 0x04, kAwPackBase = 0x10, kAwBasic = 0x1000,
                        kAwAccum = 0x2000, kAwMustBasic = 0x4000, kAwMustAccum = 0x8000;

// The map of register code 0..55.
std::uint32_t RegMapOf(int code);
// Bytes of a register (1, 2 or 4) by its code.
int AllocRegSize(int code);
// Bytes a variable of size class 1 (byte), 2 (word) or other (long) could
// still occupy in the cells that map leaves free.
int CountFreeBytes(std::uint32_t map, int size);
// The register a variable of size class 1, 2 or other gets from the free
// cells of forbidden, honouring its allocation word's wishes; -1 for none.
int PickReg(std::uint32_t forbidden, int size, std::uint16_t allocFlags);
// The register of one size that holds code's low part (narrower) or
// contains it (wider), for a wish between variables of different sizes.
int LowRegOf(int code);
int ContainingReg(int code);
// Register property table: bit 0 basic register, bit 1 accumulator.
int RegProperty(int code);
// Register name by code (0..56).
const char* AllocRegName(int code);

}  // namespace qrgen
