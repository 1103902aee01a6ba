// The Vorn interpreter's fixed choices: what the shipped processor
// definitions state and what the stepper does, in one place.
#pragma once

#include <cstdint>

#include "issengine/issengine.h"

namespace iss::vornsim {

// Reset: the PC comes from SWI 0's slot, a 4-byte little-endian word.
inline constexpr Address kResetVectorAddress = 0xFFFF00;
inline constexpr int kVectorType = 0;
inline constexpr int kResetVectorSize = 4;
inline constexpr Address kVectorBase = 0xFFFF00;  // source i at kVectorBase + 4i
inline constexpr Address kAddressMask = 0xFFFFFF;

// SR: bit 15 system mode, 14-12 mask IFF, 11 maximum mode, 9-8 bank; F is
// its low byte.
inline constexpr std::uint16_t kResetSR = 0xF800;
inline constexpr int kBankCount = 4;
struct BitField {
  const char* name;
  int high, low;
};
inline constexpr BitField kSRFields[] = {{"SYSM", 15, 15}, {"IFF", 14, 12}, {"MAX", 11, 11}, {"RFP", 9, 8}};
inline constexpr BitField kFFields[] = {{"S", 7, 7}, {"Z", 6, 6}, {"H", 4, 4}, {"V", 2, 2}, {"N", 1, 1}, {"C", 0, 0}};
enum : std::uint8_t { kFlagC = 0x01, kFlagN = 0x02, kFlagV = 0x04, kFlagH = 0x10, kFlagZ = 0x40, kFlagS = 0x80 };

// Offsets in the register value buffer (the core's Vorn layout).
inline constexpr int kOffPC = 0, kOffXIX = 4, kOffXNSP = 16, kOffINTNEST = 20, kOffXSP = 24, kOffSR = 28;
inline constexpr int kOffBanks = 32, kOffFPrime = 112;

// Console: a write-only byte port in each part's I/O area.  A line feed
// or the 255th byte sends the line (without the line feed).
inline constexpr Address kConsolePort = 0x0FF0;
inline constexpr int kConsoleLineLength = 255;

// Output message numbers of ours.
inline constexpr std::uint32_t kOutputConsole = 1;
inline constexpr std::uint32_t kOutputStop = 2;

// Message kinds the stepper writes (the log viewer's catalogue, version 6).
inline constexpr std::uint32_t kKindReserved = 9;
inline constexpr std::uint32_t kKindFetchError = 16;
inline constexpr std::uint32_t kKindDataError = 17;
inline constexpr std::uint32_t kKindHalt = 34;
inline constexpr std::uint32_t kKindDivideByZero = 42;
inline constexpr std::uint32_t kKindOverflow = 43;

// Cycles: one per instruction byte, one per data access, plus waits.
inline constexpr int kCyclesPerByte = 1;
inline constexpr int kCyclesPerAccess = 1;

// The reset stack: the end of the part's first RAM (attribute 0) area, 0
// without one.
inline Address StackTop(const MemoryAreaList& areas) {
  for (int i = 0; i < areas.getCount(); ++i)
    if (areas.get(i)->getAttribute() == 0) return areas.get(i)->getStart() + areas.get(i)->getSize();
  return 0;
}

}  // namespace iss::vornsim
