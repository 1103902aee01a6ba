// Decoding: bytes to a row and its operand values, no text.
#include <cstdio>
#include <cstring>

#include "fields.h"
#include "quorcode/quor.h"

namespace quor {

using fields::Bits;
using fields::SignExtend;

std::uint32_t ReadHalf(int mode, const std::uint8_t* p) {
  return (mode & kModeLittleEndian) ? std::uint32_t(p[0] | p[1] << 8) : std::uint32_t(p[0] << 8 | p[1]);
}

std::uint32_t ReadWord(int mode, const std::uint8_t* p) {
  if (mode & kModeLittleEndian)
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

namespace {

constexpr std::uint32_t kZero75 = 0xE0, kZero105 = 0x7E0, kZero65 = 0x60, kZeroShift = 0x3F001C;

// One entry of a compressed major opcode: row without EXTEND, whether an
// EXTEND prefix is allowed, and the word bits that must then be zero.
struct Major {
  int row;
  bool extendable;
  std::uint32_t zero;
};

int JumpGroupA(std::uint32_t h) {
  switch (Bits(h, 7, 5)) {
    case 0:
      return 1;
    case 1:
      return Bits(h, 10, 8) == 0 ? 2 : 37;
    case 2:
      return 59;
    case 4:
      return 37;
    case 5:
      return 38;
    case 6:
      return 111;
    default:
      return -1;
  }
}

int RegisterGroupA(std::uint32_t h) {
  static constexpr int kRows[32] = {-2, 104, 32, 68, 66, 100, 70, 69,  83, -1,  24, 29, 23, 9,   35, 30,
                                    61, -3,  62, -1, 88, 91,  81, 112, 65, 103, 25, 58, 87, 113, 79, 110};
  const int r = kRows[Bits(h, 4, 0)];
  if (r == -2) return JumpGroupA(h);
  if (r == -3) {
    switch (Bits(h, 7, 5)) {
      case 0:
        return 52;
      case 1:
        return 53;
      case 4:
        return 47;
      case 5:
        return 48;
      default:
        return -1;
    }
  }
  return r;
}

int ExtendedRegisterGroupA(std::uint32_t w) {
  switch (Bits(w, 4, 0)) {
    case 0:
      return 93;
    case 5:
      return Bits(w, 26, 19) == 0 ? 44 : Bits(w, 26, 19) == 0x80 ? 45 : -1;
    case 7:
      return Bits(w, 26, 16) == 0x400 ? 76 : 108;
    case 12:
      return 117;
    case 15:
      return 92;
    case 24:
      return 80;
    case 31:
      return 109;
    default:
      return -1;
  }
}

int ThreeRegisterGroupA(std::uint32_t h) {
  switch (Bits(h, 1, 0)) {
    case 1:
      return 54;
    case 3:
      return 71;
    case 2:
      if (Bits(h, 6, 2)) return Bits(h, 7, 7) ? 51 : 50;
      return Bits(h, 7, 7) ? 86 : 85;
    default:
      if (!Bits(h, 7, 7)) return 106;
      if (Bits(h, 6, 2)) return 49;
      return Bits(h, 10, 8) == 0 ? 15 : Bits(h, 10, 8) == 1 ? 16 : 49;
  }
}

// The row of a major's entry; with EXTEND, the entry must allow it and the
// word's bits that must then be zero must be.
int EntryRow(const Major& m, std::uint32_t w, bool ext) {
  if (ext && (!m.extendable || (w & m.zero))) return -1;
  return m.row;
}

// A compressed word's row from its major's entry, {-1, false, 0} for a major
// without rows and for one the tree works out from further bits.
int TreeQuorA(std::uint32_t w, bool ext) {
  static constexpr Major kMajors[32] = {
      {97, true, kZero75}, {98, true, kZero75},  {0, true, kZero105}, {-1, false, 0},     {56, true, kZero75},
      {55, true, kZero75}, {-1, false, 0},       {-1, false, 0},      {-1, false, 0},     {-1, false, 0},
      {67, true, kZero75}, {105, true, kZero75}, {-1, false, 0},      {5, true, kZero75}, {57, true, kZero75},
      {-1, false, 0},      {3, true, 0},         {4, true, 0},        {6, true, kZero75}, {7, true, 0},
      {27, true, 0},       {28, true, 0},        {8, true, kZero75},  {-1, false, 0},     {10, true, 0},
      {11, true, 0},       {13, true, kZero75},  {14, true, 0},       {-1, false, 0},     {-1, false, 0},
      {-1, false, 0},      {-1, false, 0},
  };
  const std::uint32_t h = w & 0xFFFF, major = Bits(h, 15, 11);
  const bool b7 = Bits(h, 7, 7), b0 = Bits(h, 0, 0);
  Major m = kMajors[major];
  switch (major) {
    case 6: {
      static constexpr int kShift[4] = {31, 0, 34, 33};
      const int r = Bits(h, 1, 0) == 1 ? (Bits(h, 2, 2) ? 84 : 82) : kShift[Bits(h, 1, 0)];
      m = {r, true, kZeroShift};
      break;
    }
    case 7:
      m = {b7 ? 18 : 39, true, kZero65};
      break;
    case 8:
      m = {Bits(h, 4, 4) ? -1 : 99, true, 0};
      break;
    case 9:
      if (!ext) return 95;
      {
        static constexpr int kImm[8] = {95, -1, 114, -1, 72, 46, 94, 43};
        return kImm[Bits(h, 7, 5)];
      }
    case 12: {
      static constexpr int kI8[8] = {101, 102, 12, 96, -1, 63, 107, 64};
      int r = kI8[Bits(h, 10, 8)];
      if (Bits(h, 10, 8) == 4) r = ext ? (b7 ? 90 : 116) : (b7 ? 89 : 115);
      m = {r, true, 0};
      break;
    }
    case 15:
      m = {b7 ? 19 : 40, true, kZero65};
      break;
    case 23:
      m = {b7 ? (b0 ? 20 : 21) : (b0 ? 42 : 41), true, kZero65};
      break;
    case 28:
      m = {ThreeRegisterGroupA(h), false, 0};
      break;
    case 29:
      if (ext) return ExtendedRegisterGroupA(w);
      return RegisterGroupA(h);
    case 31: {
      static constexpr int kBit[8] = {78, 73, 77, 75, 36, 74, 17, 22};
      m = {kBit[Bits(h, 10, 8)], true, 0};
      break;
    }
    default:
      break;
  }
  return EntryRow(m, w, ext);
}

int TreeQuor(std::uint32_t w, bool ext) {
  static constexpr Major kMajors[32] = {
      {48, true, kZero75}, {49, true, kZero75}, {0, true, kZero105}, {-1, false, 0},     {30, true, kZero75},
      {29, true, kZero75}, {-1, false, 0},      {-1, false, 0},      {-1, false, 0},     {46, true, kZero75},
      {41, true, kZero75}, {56, true, kZero75}, {-1, false, 0},      {5, true, kZero75}, {31, true, kZero75},
      {-1, false, 0},      {3, true, 0},        {4, true, 0},        {6, true, kZero75}, {7, true, 0},
      {19, true, 0},       {20, true, 0},       {8, true, kZero75},  {-1, false, 0},     {10, true, 0},
      {11, true, 0},       {13, true, kZero75}, {14, true, 0},       {-1, false, 0},     {-1, false, 0},
      {-1, false, 0},      {-1, false, 0},
  };
  const std::uint32_t h = w & 0xFFFF, major = Bits(h, 15, 11);
  Major m = kMajors[major];
  switch (major) {
    case 6: {
      static constexpr int kShift[4] = {23, -1, 26, 25};
      m = {kShift[Bits(h, 1, 0)], true, kZeroShift};
      break;
    }
    case 8:
      m = {Bits(h, 4, 4) ? -1 : 50, true, 0};
      break;
    case 12: {
      static constexpr int kI8[8] = {52, 53, 12, 47, -1, 37, -1, 38};
      m = {kI8[Bits(h, 10, 8)], true, kZero75};
      break;
    }
    case 28:
      m = {Bits(h, 1, 0) == 1 ? 28 : Bits(h, 1, 0) == 3 ? 45 : -1, false, 0};
      break;
    case 29: {
      static constexpr int kRows[32] = {-2, 55, 24, 42, 40, 51, 44, 43, -1, -1, 16, 21, 15, 9,  27, 22,
                                        35, -1, 36, -1, -1, -1, -1, -1, 39, 54, 17, 32, -1, -1, -1, -1};
      int r = kRows[Bits(h, 4, 0)];
      if (r == -2) {
        switch (Bits(h, 7, 5)) {
          case 0:
            r = 1;
            break;
          case 1:
            r = Bits(h, 10, 8) == 0 ? 2 : -1;
            break;
          case 2:
            r = 33;
            break;
          default:
            r = -1;
        }
      }
      m = {r, false, 0};
      break;
    }
    default:
      break;
  }
  return EntryRow(m, w, ext);
}

// The value of one compressed operand of word w.
Operand Extract16(const TableSet& set, std::uint32_t code, std::uint32_t w, std::uint32_t address) {
  Operand o{code, 0, 0};
  const std::uint32_t v = code & 0xFFF;
  switch (code & 0xF000) {
    case 0x1000:
      switch (v) {
        case 0x001:
          o.value = fields::CompressedRegister(Bits(w, 10, 8));
          break;
        case 0x002:
          o.value = fields::CompressedRegister(Bits(w, 7, 5));
          break;
        case 0x003:
          o.value = fields::CompressedRegister(Bits(w, 4, 2));
          break;
        case 0x004:
          o.value = fields::CompressedRegister(Bits(w, 2, 0));
          break;
        case 0x086:
          o.value = std::int32_t(Bits(w, 6, 4));
          break;
        case 0x096:
          o.value = std::int32_t(Bits(w, 19, 16));
          break;
        case 0x0A6:
          o.value = std::int32_t(Bits(w, 26, 24));
          break;
        case 0x105:
          o.value = std::int32_t(Bits(w, 4, 0));
          break;
        case 0x106:
          o.value = std::int32_t(Bits(w, 7, 5) | Bits(w, 4, 3) << 3);
          break;
        case 0x107:
          o.value = std::int32_t(Bits(w, 9, 5));
          break;
        case 0x108:
          o.value = fields::CompressedRegister(Bits(w, 18, 16));
          break;
        case 0x109:
          o.value = std::int32_t(Bits(w, 7, 3));
          break;
        case 0x10A:
          o.value = std::int32_t(Bits(w, 6, 2));
          break;
        default:
          break;  // implied registers
      }
      break;
    case 0x2000:
      switch (v) {
        case 0x001:
          o.value = SignExtend(Bits(w, 3, 0), 4);
          break;
        case 0x002:
          o.value = SignExtend(Bits(w, 7, 0), 8);
          break;
        case 0x003:
          o.value = SignExtend(Bits(w, 7, 0), 8) * 8;
          break;
        case 0x004:
          o.value = std::int32_t(Bits(w, 7, 0) * 4);
          break;
        case 0x005:
          o.value = std::int32_t(Bits(w, 7, 0));
          break;
        case 0x006:
          o.value = SignExtend(Bits(w, 7, 0), 8) * 4;
          break;
        case 0x007: {
          const std::uint32_t t = Bits(w, 15, 0) | Bits(w, 20, 16) << 21 | Bits(w, 25, 21) << 16;
          o.value = std::int32_t((t << 2) | ((address + 4) & 0xF0000000u));
          break;
        }
        case 0x008:
          o.value = Bits(w, 4, 2) ? std::int32_t(Bits(w, 4, 2)) : 8;
          break;
        case 0x009:
          o.value = std::int32_t(Bits(w, 10, 5));
          break;
        case 0x00A:
          o.value = fields::kStepValues[Bits(w, 10, 8)];
          break;
        case 0x00B:
          o.value = std::int32_t(Bits(w, 20, 16));
          break;
        case 0x00C:
          o.value = std::int32_t(Bits(w, 25, 21));
          break;
        case 0x00D:
          o.value = std::int32_t(Bits(w, 7, 5));
          break;
        case 0x00E:
          o.value = Bits(w, 3, 0) ? std::int32_t(Bits(w, 3, 0) * 8) : 128;
          break;
        case 0x00F:
          o.value = std::int32_t(Bits(w, 6, 2));
          break;
        case 0x201:
          o.value = std::int32_t(address + 2 + 2 * std::uint32_t(SignExtend(Bits(w, 10, 0), 11)));
          break;
        case 0x202:
          o.value = std::int32_t(address + 2 + 2 * std::uint32_t(SignExtend(Bits(w, 7, 0), 8)));
          break;
        case 0x401:
          o.value = SignExtend(fields::LayoutA::Get(w), 15);
          break;
        case 0x402:
          o.value = SignExtend(fields::LayoutB::Get(w), 16);
          break;
        case 0x403:
          o.value = std::int32_t(fields::LayoutB::Get(w));
          break;
        case 0x408:
          o.value = std::int32_t(Bits(w, 26, 22));
          break;
        case 0x409:
          o.value = std::int32_t(Bits(w, 10, 5) | Bits(w, 26, 22) << 6 | Bits(w, 21, 16) << 11);
          break;
        case 0x40E:
          o.value = std::int32_t((Bits(w, 23, 20) * 16 + Bits(w, 3, 0)) * 8);
          break;
        case 0x601:
        case 0x602:
          o.value = std::int32_t(address + 4 + 2 * std::uint32_t(SignExtend(fields::LayoutB::Get(w), 16)));
          break;
        default:
          break;
      }
      break;
    case 0x3000: {
      const int base3 = fields::CompressedRegister(Bits(w, 10, 8));
      switch (v) {
        case 0x001:
          o.base = base3;
          o.value = std::int32_t(Bits(w, 4, 0));
          break;
        case 0x002:
          o.base = base3;
          o.value = std::int32_t(Bits(w, 4, 0) * 2);
          break;
        case 0x003:
          o.base = base3;
          o.value = std::int32_t(Bits(w, 4, 0) * 4);
          break;
        case 0x082:
          o.base = fields::kSp;
          o.value = std::int32_t(Bits(w, 7, 0) * 4);
          break;
        case 0x083:
          o.base = fields::kFp;
          o.value = std::int32_t(Bits(w, 6, 0));
          break;
        case 0x085:
          o.base = fields::kPc;
          o.value = std::int32_t(Bits(w, 7, 0) * 4);
          break;
        case 0x092:
          o.base = fields::kSp;
          o.value = std::int32_t(Bits(w, 6, 0));
          break;
        // Bit 0 of these even displacements is the row's own selector bit.
        case 0x093:
          o.base = fields::kFp;
          o.value = std::int32_t(Bits(w, 6, 1) << 1);
          break;
        case 0x0A2:
          o.base = fields::kSp;
          o.value = std::int32_t(Bits(w, 6, 1) << 1);
          break;
        case 0x0A3:
          o.base = fields::kFp;
          o.value = std::int32_t(Bits(w, 4, 0));
          break;
        case 0x0B3:
          o.base = fields::kFp;
          o.value = std::int32_t(Bits(w, 4, 0) * 4);
          break;
        case 0x401:
          o.base = base3;
          o.value = SignExtend(fields::LayoutB::Get(w), 16);
          break;
        case 0x402: {
          const std::uint32_t b = Bits(w, 20, 19);
          o.base = fields::kAddmiuBaseNumbers[b];
          const std::uint32_t f = fields::LayoutC::Get(w) * 4;
          o.value = b == 0 ? SignExtend(f, 16) : std::int32_t(f);
          break;
        }
        case 0x403: {
          const std::uint32_t b = Bits(w, 20, 19);
          o.base = fields::kAddmiuBaseNumbers[b];
          o.value = b == 0 ? SignExtend(fields::LayoutC::Get(w), 14) : std::int32_t(fields::LayoutC::Get(w));
          break;
        }
        case 0x482:
          o.base = fields::kSp;
          o.value = SignExtend(fields::LayoutB::Get(w), 16);
          break;
        case 0x483:
          o.base = fields::kFp;
          o.value = SignExtend(fields::LayoutB::Get(w), 16);
          break;
        case 0x485:
          o.base = fields::kPc;
          o.value = SignExtend(fields::LayoutB::Get(w), 16);
          break;
        case 0x492:
          o.base = fields::kSp;
          o.value = SignExtend(fields::LayoutB::Get(w) & ~1u, 16);
          break;
        case 0x493:
          o.base = fields::kFp;
          o.value = SignExtend(fields::LayoutB::Get(w) & ~1u, 16);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  (void)set;
  return o;
}

Operand Extract32(std::uint32_t code, std::uint32_t w, std::uint32_t address) {
  Operand o{code, 0, 0};
  switch (code & 0xFFFF) {
    case 0x1001:
      o.value = std::int32_t(Bits(w, 25, 21));
      break;
    case 0x1002:
    case 0x1010:
      o.value = std::int32_t(Bits(w, 20, 16));
      break;
    case 0x1003:
    case 0x1011:
    case 0x1013:
      o.value = std::int32_t(Bits(w, 15, 11));
      break;
    case 0x1004:
      o.value = std::int32_t(0x800 + Bits(w, 2, 0) * 256 + Bits(w, 15, 11));
      break;
    case 0x1012:
      o.value = std::int32_t(Bits(w, 10, 6));
      break;
    case 0x2001:
      o.value = SignExtend(w, 16);
      break;
    case 0x2002:
      o.value = std::int32_t(Bits(w, 15, 0));
      break;
    case 0x2003:
      o.value = std::int32_t((Bits(w, 25, 0) << 2) | ((address + 4) & 0xF0000000u));
      break;
    case 0x2004:
      o.value = std::int32_t(Bits(w, 10, 6));
      break;
    case 0x2005:
      o.value = std::int32_t(Bits(w, 24, 0));
      break;
    case 0x2006:
      o.value = std::int32_t(Bits(w, 25, 6));
      break;
    case 0x2007:
      o.value = std::int32_t(Bits(w, 20, 16));
      break;
    case 0x2008:
      o.value = std::int32_t(Bits(w, 15, 6));
      break;
    case 0x2201:
      o.value = std::int32_t(address + 4 + 4 * std::uint32_t(SignExtend(w, 16)));
      break;
    case 0x3001:
      o.base = int(Bits(w, 25, 21));
      o.value = SignExtend(w, 16);
      break;
    default:
      break;
  }
  return o;
}

int FindRow32(const TableSet& set, const char* name) {
  for (const RowRange& range : set.names32)
    for (int i = range.begin; i < range.end; ++i)
      if (std::strcmp(set.rows32[i].name, name) == 0) return i;
  return -1;
}

int MatchingRow(const TableSet& set, const char* name, std::uint32_t w) {
  const int r = FindRow32(set, name);
  if (r < 0 || (w & set.rows32[r].mask) != set.rows32[r].pattern) return -1;
  return r;
}

int CoprocessorRow(const TableSet& set, std::uint32_t w, int z) {
  char name[8];
  const std::uint32_t rs = Bits(w, 25, 21);
  if (rs & 0x10) {
    // Quor's coprocessor-0 operations are the exact words (RFE, DERET).
    if (!set.quorA && z == 0) return -1;
    std::snprintf(name, sizeof name, "COP%d", z);
  } else if (rs == 8) {
    static const char* const kBranch[4] = {"F", "T", "FL", "TL"};
    if (Bits(w, 20, 16) > 3) return -1;
    std::snprintf(name, sizeof name, "BC%d%s", z, kBranch[Bits(w, 20, 16)]);
  } else {
    if (Bits(w, 10, set.quorA ? 3 : 0)) return -1;
    static const char* const kMove[8] = {"MF", nullptr, "CF", nullptr, "MT", nullptr, "CT", nullptr};
    if (rs > 7 || !kMove[rs]) return -1;
    std::snprintf(name, sizeof name, "%sC%d", kMove[rs], z);
  }
  return FindRow32(set, name);
}

int FloatRow(const TableSet& set, std::uint32_t w) {
  const std::uint32_t rs = Bits(w, 25, 21);
  switch (rs) {
    case 0:
      return FindRow32(set, "MFC1");
    case 2:
      return FindRow32(set, "CFC1");
    case 4:
      return FindRow32(set, "MTC1");
    case 6:
      return FindRow32(set, "CTC1");
    case 8:
      return CoprocessorRow(set, w, 1);
    default:
      break;
  }
  if (rs < 16) return -1;
  const int format = rs == 17 ? 1 : rs == 20 ? 2 : rs == 21 ? 3 : 0;
  const std::uint32_t f = Bits(w, 5, 0);
  static constexpr int kOps[8] = {0, 1, 2, 3, 5, 6, 32, 36};
  for (int i = 0; i < 8; ++i)
    if (f == std::uint32_t(kOps[i])) return 145 + i * 4 + format;
  if (f >= 48) return 177 + int(f - 48) * 8 + format;
  return -1;
}

int Tree32(const TableSet& set, std::uint32_t w) {
  for (int i = 0; i < set.names32[0].end; ++i) {
    const Row32& r = set.rows32[i];
    if (r.mask == 0xFFFFFFFFu && r.count == 0 && r.pattern == w) return i;
  }
  const std::uint32_t major = Bits(w, 31, 26);
  switch (major) {
    case 0: {
      static const char* const kSpecial[64] = {
          "SLL",   "",      "SRL", "SRA",  "SLLV", "",     "SRLV", "SRAV", "JR",  "JALR", "MOVZ", "MOVN", "SYSCALL",
          "BREAK", "SDBBP", "",    "MFHI", "MTHI", "MFLO", "MTLO", "",     "",    "",     "",     "MULT", "MULTU",
          "DIV",   "DIVU",  "",    "",     "",     "",     "ADD",  "ADDU", "SUB", "SUBU", "AND",  "OR",   "XOR",
          "NOR",   "",      "",    "SLT",  "SLTU", "",     "",     "",     "",    "TGE",  "TGEU", "TLT",  "TLTU",
          "TEQ",   "",      "TNE", "",     "",     "",     "",     "",     "",    "",     "",     ""};
      const char* name = kSpecial[Bits(w, 5, 0)];
      return *name ? MatchingRow(set, name, w) : -1;
    }
    case 1: {
      static const char* const kRegImm[32] = {"BLTZ",   "BGEZ",   "BLTZL",   "BGEZL",   "",     "", "",     "",
                                              "TGEI",   "TGEIU",  "TLTI",    "TLTIU",   "TEQI", "", "TNEI", "",
                                              "BLTZAL", "BGEZAL", "BLTZALL", "BGEZALL", "",     "", "",     "",
                                              "",       "",       "",        "",        "",     "", "",     ""};
      const char* name = kRegImm[Bits(w, 20, 16)];
      return *name ? FindRow32(set, name) : -1;
    }
    case 16:
    case 17:
    case 18:
    case 19:
      if (major == 17 && set.quorA) return FloatRow(set, w);
      return CoprocessorRow(set, w, int(major - 16));
    case 28: {
      if (set.quorA && Bits(w, 5, 0) == 63) return FindRow32(set, "SDBBP");
      if (Bits(w, 10, 6)) return -1;
      const char* name = nullptr;
      switch (Bits(w, 5, 0)) {
        case 0:
          name = "MADD";
          break;
        case 1:
          name = "MADDU";
          break;
        case 2:
          name = set.quorA ? "MUL" : nullptr;
          break;
        case 4:
          name = set.quorA ? "MSUB" : nullptr;
          break;
        case 5:
          name = set.quorA ? "MSUBU" : nullptr;
          break;
        case 32:
          name = set.quorA ? "CLZ" : nullptr;
          break;
        case 33:
          name = set.quorA ? "CLO" : nullptr;
          break;
        default:
          break;
      }
      return name ? FindRow32(set, name) : -1;
    }
    case 15:
      return Bits(w, 25, 21) ? -1 : FindRow32(set, "LUI");
    case 6:
      return Bits(w, 20, 16) ? -1 : FindRow32(set, "BLEZ");
    case 7:
      return Bits(w, 20, 16) ? -1 : FindRow32(set, "BGTZ");
    case 22:
      return Bits(w, 20, 16) ? -1 : FindRow32(set, "BLEZL");
    case 23:
      return Bits(w, 20, 16) ? -1 : FindRow32(set, "BGTZL");
    default:
      break;
  }
  static const char* const kMajors[64] = {
      "",    "",     "J",  "JAL",  "BEQ", "BNE",  "",   "",     "ADDI",  "ADDIU", "SLTI", "SLTIU", "ANDI",
      "ORI", "XORI", "",   "",     "",    "",     "",   "BEQL", "BNEL",  "",      "",     "",      "",
      "",    "",     "",   "JALX", "",    "",     "LB", "LH",   "LWL",   "LW",    "LBU",  "LHU",   "LWR",
      "",    "SB",   "SH", "SWL",  "SW",  "",     "",   "SWR",  "CACHE", "",      "LWC1", "",      "",
      "",    "",     "",   "",     "",    "SWC1", "",   "",     "",      "",      "",     ""};
  const char* name = kMajors[major];
  if (!*name) return -1;
  if (major == 49) return set.quorA ? 143 : -1;
  if (major == 57) return set.quorA ? 144 : -1;
  return FindRow32(set, name);
}

}  // namespace

int Decode(const TableSet& set, int mode, std::uint32_t address, const std::uint8_t* code, Instruction& ins,
           int* length) {
  std::memset(&ins, 0, sizeof ins);
  if (mode & kModeCompressed) {
    ins.compressed = true;
    if (address & 1) {
      *length = 1;
      return 2;
    }
    const std::uint32_t h1 = ReadHalf(mode, code);
    const std::uint32_t major = Bits(h1, 15, 11);
    const bool jal = major == 0x03, ext = major == 0x1E;
    std::uint32_t w = h1;
    *length = 2;
    if (jal || ext) {
      w = h1 << 16 | ReadHalf(mode, code + 2);
      *length = 4;
    }
    int row;
    if (jal)
      row = set.quorA ? (Bits(w, 26, 26) ? 60 : 26) : (Bits(w, 26, 26) ? 34 : 18);
    else
      row = set.quorA ? TreeQuorA(w, ext) : TreeQuor(w, ext);
    if (row < 0 || (ext && set.rows16[row].extended.mask == 0)) {
      *length = 2;
      return -1;
    }
    const Row16& r = set.rows16[row];
    const Form& form = ext ? r.extended : r.normal;
    ins.word = w;
    ins.extended = ext;
    ins.row = row;
    ins.count = r.count;
    for (int i = 0; i < r.count; ++i) ins.ops[i] = Extract16(set, form.ops[i], w, address);
    return 0;
  }
  if (address & 3) {
    *length = int(4 - (address & 3));
    return 2;
  }
  *length = 4;
  const std::uint32_t w = ReadWord(mode, code);
  const int row = Tree32(set, w);
  if (row < 0) return -1;
  const Row32& r = set.rows32[row];
  ins.word = w;
  ins.row = row;
  ins.count = r.count;
  for (int i = 0; i < r.count; ++i) ins.ops[i] = Extract32(r.ops[i], w, address);
  return 0;
}

}  // namespace quor
