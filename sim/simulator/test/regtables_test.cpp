#include "regtables.h"

#include <gtest/gtest.h>

#include <set>

namespace simfront {
namespace {

TEST(SimRegisterTables, CountsAndRowsByFamily) {
  struct Row { RegisterFamily family; int type; std::size_t count; int probe; const char* name; const char* core; int group; };
  const Row rows[] = {
      {RegisterFamily::Vorn, 0, 218, 0, "PC", "PC", 16},
      {RegisterFamily::Vorn, 0, 218, 12, "XWA", "XWA", 0},
      {RegisterFamily::Vorn, 0, 218, 46, "QWA", "QWA0", 13},
      {RegisterFamily::Vorn, 0, 218, 57, "QL", "QL0", 14},
      {RegisterFamily::Vorn, 0, 218, 90, "XWA0", "XWA0", 12},
      {RegisterFamily::Vorn, 0, 218, 94, "XWA1", "XWA1", 12},
      {RegisterFamily::Vorn, 0, 218, 105, "XHL3", "XHL3", 12},
      {RegisterFamily::Vorn, 0, 218, 201, "QL3", "QL3", 14},
      {RegisterFamily::Vorn, 0, 218, 203, "XDMAS1", "XDMAS1", 15},
      {RegisterFamily::Vorn, 0, 218, 217, "XDMAC3", "XDMAC3", 15},
      {RegisterFamily::Vorn, 1, 234, 233, "XDMAC7", "XDMAC7", 15},
      {RegisterFamily::Vorn, 1, 234, 210, "XDMAD0", "XDMAD0", 15},
      {RegisterFamily::Kavel, 6, 17, 16, "PSW", "PSW", 0},
      {RegisterFamily::QuorA, 3, 277, 3, "R0S0", "R0", 0},
      {RegisterFamily::QuorA, 3, 277, 258, "R31S7", "R31", 7},
      {RegisterFamily::QuorA, 3, 277, 276, "CP0R22S0", "R22", 8},
      {RegisterFamily::QuorA, 4, 282, 281, "CP0R28S0", "TagLO", 8},
      {RegisterFamily::QuorA, 5, 316, 283, "CP1R31S0", "Control", 16},
      {RegisterFamily::QuorA, 5, 316, 315, "CP1R31S1", "R31", 17},
  };
  for (const Row& r : rows) {
    const auto& table = RegisterTable(r.family, r.type);
    ASSERT_EQ(table.size(), r.count) << r.name;
    const RegisterRow& row = table[r.probe];
    EXPECT_EQ(row.debuggerName, r.name);
    EXPECT_EQ(row.coreName, r.core) << r.name;
    EXPECT_EQ(row.group, r.group) << r.name;
    EXPECT_EQ(row.index, r.probe);
  }
  EXPECT_TRUE(RegisterTable(RegisterFamily::Quor, 0).empty());
  EXPECT_TRUE(RegisterTable(RegisterFamily::QuorA, 2).empty());
  EXPECT_TRUE(RegisterTable(RegisterFamily::Vorn, 2).empty());
  EXPECT_TRUE(RegisterTable(RegisterFamily::Other, 0).empty());

  std::set<std::string> names;
  for (const auto& row : RegisterTable(RegisterFamily::Vorn, 1)) names.insert(row.debuggerName);
  EXPECT_EQ(names.size(), 234u);  // no debugger name twice
}

TEST(SimRegisterTables, ImageOffsets) {
  struct Row { const char* name; int offset; };
  const Row vorn[] = {
      {"PC", 0},     {"XWA", 32},   {"F'", 64},    {"QL'", 61},   {"SPL", 27},   {"XWA0", 32},
      {"XHL0", 44},  {"XWA1", 109}, {"XBC2", 129}, {"XHL3", 153}, {"RWA1", 111}, {"RL3", 156},
      {"RA2", 128},  {"QC1", 114},  {"QHL3", 153}, {"XDMAS3", 77}, {"XDMAD0", 81}, {"XDMAM2", 101},
      {"XDMAC3", 108}, {"XDMAS4", 0}, {"nosuch", 0},
  };
  for (const Row& r : vorn) EXPECT_EQ(VornRegisterOffset(r.name), r.offset) << r.name;
  EXPECT_EQ(KavelRegisterOffset("PSW"), 80);
  EXPECT_EQ(KavelRegisterOffset("PC"), 16);
  EXPECT_EQ(KavelRegisterOffset("HL"), 6);
  EXPECT_EQ(KavelRegisterOffset("XWA"), 0);
}

}  // namespace
}  // namespace simfront
