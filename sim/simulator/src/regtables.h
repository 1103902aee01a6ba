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
