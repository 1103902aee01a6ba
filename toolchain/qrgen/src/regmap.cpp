#include "regmap.h"

namespace qrgen {

namespace {

constexpr const char* kNames[] = {
    "W",    "A",    "QW",  "QA",   "B",    "C",   "QB",  "QC",   "D",    "E",   "QD",  "QE",   "H",    "L",   "QH",
    "QL",   "IXH",  "IXL", "QIXH", "QIXL", "IYH", "IYL", "QIYH", "QIYL", "IZH", "IZL", "QIZH", "QIZL", "SPH", "SPL",
    "QSPH", "QSPL", "WA",  "QWA",  "BC",   "QBC", "DE",  "QDE",  "HL",   "QHL", "IX",  "QIX",  "IY",   "QIY", "IZ",
    "QIZ",  "SP",   "QSP", "XWA",  "XBC",  "XDE", "XHL", "XIX",  "XIY",  "XIZ", "XSP", "F",
};

// Byte order of a variable that does not live across a call.
constexpr int kByteOrder[] = {1,  5,  9,  13, 0,  4,  8,  12, 3,  7,  11, 15, 2,  6,
                              10, 14, 17, 21, 25, 19, 23, 27, 16, 20, 24, 18, 22, 26};
// Bytes that keep their value across a call: those of XIZ.
constexpr int kCallByteOrder[] = {26, 27, 24, 25};

int Scan(std::uint32_t forbidden, int size, std::uint16_t flags) {
  int first = (flags & kAwCallLive) ? 6 : 0;
  if (size != 1 && size != 2) {
    for (int n = first; n < 8; ++n)
      if (!((forbidden >> (4 * n)) & 0xF)) return n + 48;
    return -1;
  }
  if (size == 2) {
    for (int n = first; n < 8; ++n)
      if (!((forbidden >> (4 * n)) & 0x3)) return 2 * n + 32;
    for (int n = first; n < 8; ++n)
      if (!((forbidden >> (4 * n)) & 0xC)) return 2 * n + 33;
    return -1;
  }
  if (flags & kAwCallLive) {
    for (int c : kCallByteOrder)
      if (!((forbidden >> c) & 1)) return c;
    return -1;
  }
  for (int c : kByteOrder)
    if (!((forbidden >> c) & 1)) return c;
  return -1;
}

}  // namespace

std::uint32_t RegMapOf(int code) {
  if (code < 32) return 1u << code;
  if (code < 48) return 3u << (2 * code - 64);
  return 15u << (4 * code - 192);
}

int AllocRegSize(int code) {
  static const int kSizes[] = {1, 1, 2, 4};
  return kSizes[(code >> 4) & 3];
}

int CountFreeBytes(std::uint32_t map, int size) {
  int n = 0;
  if (size == 1) {
    for (int i = 0; i < 32; ++i) n += !((map >> i) & 1);
    return n;
  }
  if (size == 2) {
    for (int i = 0; i < 32; i += 2) n += !((map >> i) & 3);
    return 2 * n;
  }
  for (int i = 0; i < 32; i += 4) n += !((map >> i) & 0xF);
  return 4 * n;
}

int PickReg(std::uint32_t forbidden, int size, std::uint16_t allocFlags) {
  std::uint32_t map = forbidden;
  bool preferred = false;
  if ((allocFlags & kAwBasic) && (size == 1 || size == 2)) {
    map |= size == 1 ? kMapBasicBytes : kMapBasicWords;
    preferred = true;
  }
  if (allocFlags & kAwAccum) {
    map |= kMapNotXwa;
    preferred = true;
  }
  int r = Scan(map, size, allocFlags);
  if (r < 0 && preferred) r = Scan(forbidden, size, allocFlags);
  return r;
}

int LowRegOf(int code) { return code >= 48 ? 2 * code - 64 : code >= 32 ? 2 * code - 63 : code; }

int ContainingReg(int code) { return code < 48 ? code / 2 + 32 : code; }

int RegProperty(int code) {
  int p = 0;
  if (code >= 48 || (code >= 32 && !(code & 1) && code != 46) || (code < 16 && (code & 2) == 0)) p |= 1;
  if (code == 1 || code == 32 || code == 48) p |= 2;
  return p;
}

const char* AllocRegName(int code) { return code >= 0 && code <= 56 ? kNames[code] : "?"; }

}  // namespace qrgen
