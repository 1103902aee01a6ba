// Constant information the front reports about the simulated CPU, per
// family variant, and the blocks built from it.
#pragma once

#include <cstdint>

#include "simfront/simfront.h"

namespace simfront {

enum class InfoVariant {
  Base, Quor, QuorA, QuorAH, QuorAH_FPU, Kavel, KavelC, KavelC1, Vorn, VornH1, VornL1,
};

// Value n (1..28) of the variant; 0 for numbers outside.  Value 11 is the
// five bytes in fiveBytes and reads 0 here.
std::uint32_t InformationValue(InfoVariant variant, int n);
inline constexpr std::uint8_t kInformationFiveBytes[5] = {0x55, 0x44, 0x45, 0x01, 0x34};

void FillConnectionBlock(InfoVariant variant, ConnectionBlock& block);
void FillCpuInfoBlock(InfoVariant variant, bool bigEndian, CpuInfoBlock& block);
void FillEmuInfoBlock(std::uint32_t traceBufferSize, EmuInfoBlock& block);

}  // namespace simfront
