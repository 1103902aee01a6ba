// Constant information the front reports about the simulated CPU, per
// family variant, and the blocks built from it.
#pragma once

#include <cstdint>

#include "simfront/simfront.h"

namespace simfront {

enum class InfoVariant {
  Base,
  Quor,
  QuorA,
  QuorAH,
  QuorAH_FPU,
  Kavel,
  KavelC,
  KavelC1,
  Vorn,
  VornH1,
  VornL1,
};

// Value n (1..28) of the variant; 0 for numbers outside.  Value 11 is the
// five bytes in fiveBytes and reads 0 here.
std::uint32_t InformationValue(InfoVariant variant, int n);
inline constexpr std::uint8_t kInformationFiveBytes[5] = {0x55, 0x44, 0x45, 0x01, 0x34};

void FillConnectionBlock(InfoVariant variant, ConnectionBlock& block);
void FillCpuInfoBlock(InfoVariant variant, bool bigEndian, CpuInfoBlock& block);
void FillEmuInfoBlock(std::uint32_t traceBufferSize, EmuInfoBlock& block);

}  // namespace simfront

#include <string>
#include <vector>

namespace simfront {

struct ExtraInterrupt {
  std::string name;
  int number;
};

// The interrupt-information block, caller-owned: 0xFFFF, the entry count,
// then 20-byte entries (16-byte name, 16-bit number, 16-bit origin: 0 for
// the controller's sources numbered in order, 1 for the extra sources).
std::vector<std::uint8_t> InterruptInfoBlock(const std::vector<std::string>& controllerSources,
                                             const std::vector<ExtraInterrupt>& extras);

}  // namespace simfront
