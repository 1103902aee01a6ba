#include "regtables.h"

#include <map>

namespace simfront {
namespace {

using Rows = std::vector<RegisterRow>;

void AddRow(Rows& rows, std::string name, std::string core, int group) {
  const int index = static_cast<int>(rows.size());
  rows.push_back({std::move(name), std::move(core), group, index});
}
void AddSame(Rows& rows, std::initializer_list<const char*> names, int group) {
  for (const char* n : names) AddRow(rows, n, n, group);
}

Rows BuildQuorA(int cpuType) {
  Rows rows;
  AddSame(rows, {"PC", "HI", "LO"}, 18);
  for (int s = 0; s < 8; ++s)
    for (int r = 0; r < 32; ++r)
      AddRow(rows, "R" + std::to_string(r) + "S" + std::to_string(s), "R" + std::to_string(r), s);
  struct Cp {
    const char* name;
    const char* core;
    int group;
  };
  static const Cp kCp0[] = {
      {"CP0R8S0", "BadVAddr", 8}, {"CP0R9S0", "Count", 8},     {"CP0R11S0", "Compare", 8},  {"CP0R12S0", "Status", 8},
      {"CP0R13S0", "Cause", 8},   {"CP0R14S0", "EPC", 8},      {"CP0R15S0", "PRId", 8},     {"CP0R16S0", "Config", 8},
      {"CP0R23S0", "Debug", 8},   {"CP0R24S0", "DEPC", 8},     {"CP0R30S0", "ErrorEPC", 8}, {"CP0R31S0", "DESAVE", 8},
      {"CP0R16S1", "Config1", 9}, {"CP0R16S2", "Config2", 10}, {"CP0R16S3", "Config3", 11}, {"CP0R9S6", "SSCR", 14},
      {"CP0R9S7", "IER", 15},     {"CP0R22S0", "R22", 8},
  };
  static const Cp kH[] = {
      {"CP0R22S1", "IOBASE0", 9},  {"CP0R22S2", "IOMASK0", 10}, {"CP0R22S3", "IOBASE1", 11},
      {"CP0R22S4", "IOMASK1", 12}, {"CP0R28S0", "TagLO", 8},
  };
  for (const Cp& c : kCp0) AddRow(rows, c.name, c.core, c.group);
  if (cpuType >= 4)
    for (const Cp& c : kH) AddRow(rows, c.name, c.core, c.group);
  if (cpuType >= 5) {
    AddRow(rows, "CP1R0S0", "Imp/Rev", 16);
    AddRow(rows, "CP1R31S0", "Control", 16);
    for (int r = 0; r < 32; ++r) AddRow(rows, "CP1R" + std::to_string(r) + "S1", "R" + std::to_string(r), 17);
  }
  return rows;
}

Rows BuildKavel() {
  Rows rows;
  AddSame(rows, {"PC", "W", "A", "B", "C", "D", "E", "H", "L", "WA", "BC", "DE", "HL", "IX", "IY", "SP", "PSW"}, 0);
  return rows;
}

Rows BuildVorn(int channels) {
  Rows rows;
  AddSame(rows, {"PC", "XIX", "XIY", "XIZ", "XNSP"}, 16);
  AddSame(rows, {"INTNEST"}, 15);
  AddSame(rows, {"XSP", "SR"}, 16);
  AddSame(rows, {"IX", "IY", "IZ", "SP"}, 4);
  AddSame(rows, {"XWA", "XBC", "XDE", "XHL"}, 0);
  AddSame(rows, {"WA", "BC", "DE", "HL"}, 4);
  AddSame(rows, {"F"}, 16);
  AddSame(rows, {"W", "A", "B", "C", "D", "E", "H", "L"}, 8);
  AddSame(rows,
          {"XWA'", "XBC'", "XDE'", "XHL'", "WA'", "BC'", "DE'", "HL'", "F'", "W'", "A'", "B'", "C'", "D'", "E'", "H'",
           "L'"},
          16);
  for (const char* n : {"QWA", "QBC", "QDE", "QHL"}) AddRow(rows, n, std::string(n) + "0", 13);
  for (const char* n : {"QW", "QA", "QB", "QC", "QD", "QE", "QH", "QL"}) AddRow(rows, n, std::string(n) + "0", 14);
  AddSame(rows, {"QWA'", "QBC'", "QDE'", "QHL'", "QW'", "QA'", "QB'", "QC'", "QD'", "QE'", "QH'", "QL'"}, 16);
  AddSame(rows, {"IXH", "IXL", "IYH", "IYL", "IZH", "IZL", "SPH", "SPL"}, 14);
  AddSame(rows, {"QIX", "QIY", "QIZ", "QSP"}, 13);
  AddSame(rows, {"QIXH", "QIXL", "QIYH", "QIYL", "QIZH", "QIZL", "QSPH", "QSPL"}, 14);
  auto banked = [&rows](std::initializer_list<const char*> names, int group) {
    for (int b = 0; b < 4; ++b)
      for (const char* n : names) {
        const std::string name = n + std::to_string(b);
        AddRow(rows, name, name, group);
      }
  };
  banked({"XWA", "XBC", "XDE", "XHL"}, 12);
  banked({"RWA", "RBC", "RDE", "RHL"}, 13);
  banked({"RW", "RA", "RB", "RC", "RD", "RE", "RH", "RL"}, 14);
  banked({"QWA", "QBC", "QDE", "QHL"}, 13);
  banked({"QW", "QA", "QB", "QC", "QD", "QE", "QH", "QL"}, 14);
  for (const char* n : {"XDMAS", "XDMAD", "XDMAM", "XDMAC"})
    for (int c = 0; c < channels; ++c) {
      const std::string name = n + std::to_string(c);
      AddRow(rows, name, name, 15);
    }
  return rows;
}

std::map<std::string, int> BuildVornOffsets() {
  std::map<std::string, int> m = {
      {"PC", 0},    {"XIX", 4},   {"XIY", 8},   {"XIZ", 12},  {"XNSP", 16}, {"INTNEST", 22}, {"XSP", 24},  {"SR", 30},
      {"IX", 6},    {"IY", 10},   {"IZ", 14},   {"SP", 26},   {"XWA", 32},  {"XBC", 36},     {"XDE", 40},  {"XHL", 44},
      {"WA", 34},   {"BC", 38},   {"DE", 42},   {"HL", 46},   {"F", 30},    {"W", 34},       {"A", 35},    {"B", 38},
      {"C", 39},    {"D", 42},    {"E", 43},    {"H", 46},    {"L", 47},    {"XWA'", 48},    {"XBC'", 52}, {"XDE'", 56},
      {"XHL'", 60}, {"WA'", 50},  {"BC'", 54},  {"DE'", 58},  {"HL'", 62},  {"F'", 64},      {"W'", 50},   {"A'", 51},
      {"B'", 54},   {"C'", 55},   {"D'", 58},   {"E'", 59},   {"H'", 62},   {"L'", 63},      {"QWA", 32},  {"QBC", 36},
      {"QDE", 40},  {"QHL", 44},  {"QW", 32},   {"QA", 33},   {"QB", 36},   {"QC", 37},      {"QD", 40},   {"QE", 41},
      {"QH", 44},   {"QL", 45},   {"QWA'", 48}, {"QBC'", 52}, {"QDE'", 56}, {"QHL'", 60},    {"QW'", 48},  {"QA'", 49},
      {"QB'", 52},  {"QC'", 53},  {"QD'", 56},  {"QE'", 57},  {"QH'", 60},  {"QL'", 61},     {"IXH", 6},   {"IXL", 7},
      {"IYH", 10},  {"IYL", 11},  {"IZH", 14},  {"IZL", 15},  {"SPH", 26},  {"SPL", 27},     {"QIX", 4},   {"QIY", 8},
      {"QIZ", 12},  {"QSP", 24},  {"QIXH", 4},  {"QIXL", 5},  {"QIYH", 8},  {"QIYL", 9},     {"QIZH", 12}, {"QIZL", 13},
      {"QSPH", 24}, {"QSPL", 25},
  };
  const char* x[] = {"WA", "BC", "DE", "HL"};
  const char* hi[] = {"W", "B", "D", "H"};
  const char* lo[] = {"A", "C", "E", "L"};
  for (int b = 0; b < 4; ++b) {
    const int base = b == 0 ? 32 : 109 + 16 * (b - 1);
    const std::string s = std::to_string(b);
    for (int k = 0; k < 4; ++k) {
      const int xo = base + 4 * k;
      m["X" + std::string(x[k]) + s] = xo;
      m["R" + std::string(x[k]) + s] = xo + 2;
      m["R" + std::string(hi[k]) + s] = xo + 2;
      m["R" + std::string(lo[k]) + s] = xo + 3;
      m["Q" + std::string(x[k]) + s] = xo;
      m["Q" + std::string(hi[k]) + s] = xo;
      m["Q" + std::string(lo[k]) + s] = xo + 1;
    }
  }
  for (int c = 0; c < 4; ++c) {
    const std::string s = std::to_string(c);
    m["XDMAS" + s] = 65 + 4 * c;
    m["XDMAD" + s] = 81 + 4 * c;
    m["XDMAM" + s] = 97 + 2 * c;
    m["XDMAC" + s] = 105 + c;
  }
  return m;
}

}  // namespace

const std::vector<RegisterRow>& RegisterTable(RegisterFamily family, int cpuType) {
  static const Rows kNone;
  static const Rows kQuorA3 = BuildQuorA(3), kQuorA4 = BuildQuorA(4), kQuorA5 = BuildQuorA(5);
  static const Rows kKavel = BuildKavel();
  static const Rows kVorn0 = BuildVorn(4), kVorn1 = BuildVorn(8);
  switch (family) {
    case RegisterFamily::QuorA:
      return cpuType == 3 ? kQuorA3 : cpuType == 4 ? kQuorA4 : cpuType == 5 ? kQuorA5 : kNone;
    case RegisterFamily::Kavel:
      return kKavel;
    case RegisterFamily::Vorn:
      return cpuType == 0 ? kVorn0 : cpuType == 1 ? kVorn1 : kNone;
    default:
      return kNone;
  }
}

int VornRegisterOffset(const std::string& name) {
  static const std::map<std::string, int> kOffsets = BuildVornOffsets();
  const auto it = kOffsets.find(name);
  return it == kOffsets.end() ? 0 : it->second;
}

int KavelRegisterOffset(const std::string& name) {
  static const std::map<std::string, int> kOffsets = {
      {"W", 0},  {"A", 1},  {"B", 2},  {"C", 3},  {"D", 4},   {"E", 5},   {"H", 6},   {"L", 7},    {"WA", 0},
      {"BC", 2}, {"DE", 4}, {"HL", 6}, {"IX", 8}, {"IY", 10}, {"SP", 12}, {"PC", 16}, {"PSW", 80},
  };
  const auto it = kOffsets.find(name);
  return it == kOffsets.end() ? 0 : it->second;
}

}  // namespace simfront

namespace simfront {
namespace {

void PutBigEndian16(std::uint8_t* p, int value) {
  p[0] = static_cast<std::uint8_t>(value >> 8);
  p[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

int RegisterImageSize(RegisterFamily family, int cpuType, const CoreRegisterLookup& lookup) {
  if (family == RegisterFamily::Kavel) return 512;
  int size = 0;
  for (const RegisterRow& row : RegisterTable(family, cpuType)) {
    const CoreRegister reg = lookup(row);
    if (reg.exists) size += reg.size;
  }
  return size;
}

std::vector<std::uint8_t> RegisterInfoBlock(RegisterFamily family, int cpuType, const CoreRegisterLookup& lookup) {
  const auto& table = RegisterTable(family, cpuType);
  std::vector<std::uint8_t> block(table.size() * 13 + 4, 0);
  PutBigEndian16(block.data(), static_cast<int>(table.size()));
  PutBigEndian16(block.data() + 2, RegisterImageSize(family, cpuType, lookup));
  for (const RegisterRow& row : table) {
    std::uint8_t* record = block.data() + 4 + 13 * row.index;
    const CoreRegister reg = lookup(row);
    if (!reg.exists && family != RegisterFamily::Kavel) continue;  // the record stays zero
    for (std::size_t i = 0; i < 8 && i < row.debuggerName.size(); ++i)
      record[i] = static_cast<std::uint8_t>(row.debuggerName[i]);
    PutBigEndian16(record + 8, row.index);
    int offset = reg.valueOffset;
    int size = reg.exists ? reg.size : 0;
    if (family == RegisterFamily::Vorn) offset = VornRegisterOffset(row.debuggerName);
    if (family == RegisterFamily::Kavel) {
      offset = KavelRegisterOffset(row.debuggerName);
      if (row.debuggerName == "PSW") size = 1;
    }
    record[10] = static_cast<std::uint8_t>(size);
    PutBigEndian16(record + 11, offset & 0xFFFF);
  }
  return block;
}

}  // namespace simfront
