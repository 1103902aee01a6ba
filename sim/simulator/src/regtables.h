// Register tables: which core register (group, name) each debugger register
// number means, per family and CPU type, and the offsets of the Vorn and
// Kavel registers in the debugger's register image.
#pragma once

#include <string>
#include <vector>

namespace simfront {

struct RegisterRow {
  std::string debuggerName;
  std::string coreName;
  int group;
  int index;  // the row's position
};

enum class RegisterFamily { Quor, QuorA, Kavel, Vorn, Other };

// The rows of a family and CPU type; empty where the family has no table.
const std::vector<RegisterRow>& RegisterTable(RegisterFamily family, int cpuType);

// Offset in the register image by debugger name; names not listed give 0.
int VornRegisterOffset(const std::string& name);
int KavelRegisterOffset(const std::string& name);

}  // namespace simfront

#include <cstdint>
#include <functional>

namespace simfront {

// What the core knows of a row's register: whether it exists, its size and
// the offset of its value in the core's register buffer.
struct CoreRegister {
  bool exists = false;
  int size = 0;
  int valueOffset = 0;
};
using CoreRegisterLookup = std::function<CoreRegister(const RegisterRow&)>;

// Register image size: the sizes of the rows whose register exists; Kavel 512.
int RegisterImageSize(RegisterFamily family, int cpuType, const CoreRegisterLookup& lookup);

// The register-information block: 16-bit count and image size, then one
// 13-byte record per row (8-byte name, 16-bit index, 8-bit size, 16-bit
// offset); 16-bit fields big-endian.
std::vector<std::uint8_t> RegisterInfoBlock(RegisterFamily family, int cpuType, const CoreRegisterLookup& lookup);

}  // namespace simfront
