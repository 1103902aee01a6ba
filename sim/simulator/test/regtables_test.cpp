#include "regtables.h"

#include <gtest/gtest.h>

#include <set>

namespace simfront {
namespace {

TEST(SimRegisterTables, CountsAndRowsByFamily) {
  struct Row {
    RegisterFamily family;
    int type;
    std::size_t count;
    int probe;
    const char* name;
    const char* core;
    int group;
  };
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
  struct Row {
    const char* name;
    int offset;
  };
  const Row vorn[] = {
      {"PC", 0},     {"XWA", 32},    {"F'", 64},     {"QL'", 61},     {"SPL", 27},     {"XWA0", 32},  {"XHL0", 44},
      {"XWA1", 109}, {"XBC2", 129},  {"XHL3", 153},  {"RWA1", 111},   {"RL3", 156},    {"RA2", 128},  {"QC1", 114},
      {"QHL3", 153}, {"XDMAS3", 77}, {"XDMAD0", 81}, {"XDMAM2", 101}, {"XDMAC3", 108}, {"XDMAS4", 0}, {"nosuch", 0},
  };
  for (const Row& r : vorn) EXPECT_EQ(VornRegisterOffset(r.name), r.offset) << r.name;
  EXPECT_EQ(KavelRegisterOffset("PSW"), 80);
  EXPECT_EQ(KavelRegisterOffset("PC"), 16);
  EXPECT_EQ(KavelRegisterOffset("HL"), 6);
  EXPECT_EQ(KavelRegisterOffset("XWA"), 0);
}

}  // namespace
}  // namespace simfront

namespace simfront {
namespace {

TEST(SimRegisterTables, InfoBlocks) {
  // Every Vorn register 4 bytes except the 8-bit rows; "XDMAC1" missing.
  const CoreRegisterLookup vornCore = [](const RegisterRow& row) {
    if (row.debuggerName == "XDMAC1") return CoreRegister{};
    return CoreRegister{true, row.group == 8 ? 1 : 4, 999};
  };
  const auto block = RegisterInfoBlock(RegisterFamily::Vorn, 0, vornCore);
  ASSERT_EQ(block.size(), 218u * 13 + 4);
  EXPECT_EQ(block[0] << 8 | block[1], 218);
  EXPECT_EQ(block[2] << 8 | block[3], 209 * 4 + 8);
  const std::uint8_t* pc = block.data() + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pc), 2), "PC");
  EXPECT_EQ(pc[10], 4);
  EXPECT_EQ(pc[11] << 8 | pc[12], 0);
  const std::uint8_t* xwa = block.data() + 4 + 13 * 12;
  EXPECT_EQ(xwa[8] << 8 | xwa[9], 12);
  EXPECT_EQ(xwa[11] << 8 | xwa[12], 32);
  const std::uint8_t* missing = block.data() + 4 + 13 * 215;
  for (int i = 0; i < 13; ++i) EXPECT_EQ(missing[i], 0) << i;
  const std::uint8_t* intnest = block.data() + 4 + 13 * 5;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(intnest), 8), "INTNEST" + std::string(1, '\0'));

  // Kavel: PSW size 1 at 80 whatever the core says; image size 512; no
  // register still gives name and index.
  const CoreRegisterLookup kavelCore = [](const RegisterRow& row) {
    if (row.debuggerName == "IY") return CoreRegister{};
    return CoreRegister{true, 2, 0};
  };
  const auto kavel = RegisterInfoBlock(RegisterFamily::Kavel, 6, kavelCore);
  EXPECT_EQ(kavel[2] << 8 | kavel[3], 512);
  const std::uint8_t* psw = kavel.data() + 4 + 13 * 16;
  EXPECT_EQ(psw[10], 1);
  EXPECT_EQ(psw[11] << 8 | psw[12], 80);
  const std::uint8_t* iy = kavel.data() + 4 + 13 * 14;
  EXPECT_EQ(iy[0], 'I');
  EXPECT_EQ(iy[10], 0);
  EXPECT_EQ(iy[11] << 8 | iy[12], 10);

  // QuorA: the core's value offset, low 16 bits; an 8-character name fills
  // the field without a terminating zero.
  const CoreRegisterLookup quorCore = [](const RegisterRow&) { return CoreRegister{true, 4, 0x12345}; };
  const auto quor = RegisterInfoBlock(RegisterFamily::QuorA, 3, quorCore);
  const std::uint8_t* cp0 = quor.data() + 4 + 13 * 266;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cp0), 8), "CP0R16S0");
  EXPECT_EQ(cp0[8] << 8 | cp0[9], 266);
  EXPECT_EQ(cp0[11] << 8 | cp0[12], 0x2345);
  const auto none = RegisterInfoBlock(RegisterFamily::Quor, 0, quorCore);
  ASSERT_EQ(none.size(), 4u);
  EXPECT_EQ(none[0] | none[1], 0);
}

}  // namespace
}  // namespace simfront
