#include <cstring>

#include "ir.h"

namespace qrgen {

namespace {

constexpr const char* kOpNames[kOpCount] = {
    "=",       "FASS",      "DUMMY", "PIN",    "FLAG",   "CONV",      "HIGH",    "LOW",        "FORCE",    "EX",
    "BSET",    "BCLR",      "BFINS", "BFEXT",  "LDIR",   "LDDR",      "+=",      "-=",         "*=",       "/=",
    "%=",      "<<=",       ">>=",   "&=",     "|=",     "^=",        "+",       "-",          "*",        "/",
    "%",       "<<",        ">>",    "&",      "|",      "^",         "ADD",     "UPLUS",      "UMINUS",   "~",
    "ADDR",    "NEG",       "NOT",   "++",     "--",     "<=",        "<",       ">=",         ">",        "==",
    "!=",      "CCALL",     "CCALP", "ACALL",  "ACALP",  "ARICALL",   "FCALL",   "FCALL",      "FCALL",    "CARG",
    "CARG &",  "CARG LDIR", "CFARG", "AARG",   "AARG &", "AARG LDIR", "AFARG",   "BLE",        "BLT",      "BGE",
    "BGT",     "BEQ",       "BNE",   "JRBC",   "JRBS",   "FALSE",     "TRUE",    "SWITCH",     "SWCONST",  "CONST",
    "JMP",     "LAB",       "LINE",  "{",      "}",      "FILE",      "asm",     "ASM",        "BEGIN",    "END",
    "SECTION", "STACK",     "LOOP",  "DEFINE", "DISINT", "BASEPUSH",  "BASEPOP", "FUNC_START", "FUNC_END",
};

std::uint16_t ClassBits(int n) {
  if (n == 0 || n == 1 || (n >= 4 && n <= 8) || (n >= 13 && n <= 15) || (n >= 37 && n <= 40) || n == 78 || n == 79)
    return 0x9000;
  if (n == 2 || n == 3) return 0x8000;
  if (n == 9 || n == 41 || n == 42) return 0xC000;
  if ((n >= 10 && n <= 12) || (n >= 16 && n <= 25) || n == 43 || n == 44) return 0xD000;
  if (n == 27 || (n >= 29 && n <= 32) || n == 36) return 0xB000;
  if (n == 26 || n == 28 || (n >= 33 && n <= 35)) return 0xB400;
  if (n >= 45 && n <= 48) return 0xB800;
  if (n == 49 || n == 50) return 0xBC00;
  if (n >= 51 && n <= 54) return 0x9200;
  if (n == 55 || n == 58) return 0xB200;
  if (n == 56) return 0x5200;
  if (n == 57) return 0x7200;
  if ((n >= 59 && n <= 66) || n == 77) return 0x4000;
  if ((n >= 67 && n <= 70) || n == 73 || n == 74) return 0x3900;
  if (n == 71 || n == 72) return 0x3D00;
  if (n == 75 || n == 76) return 0x1100;
  if (n == 80) return 0x0100;
  return 0;
}

}  // namespace

const char* OpName(int n) { return n >= 0 && n < kOpCount ? kOpNames[n] : "?"; }

std::uint16_t OpWord(int n) { return static_cast<std::uint16_t>(ClassBits(n) | n); }

int FindKeyword(const char* keyword) {
  for (int n = 0; n < kOpCount; ++n)
    if (std::strcmp(kOpNames[n], keyword) == 0) return n;
  return -1;
}

int ConstTypeCode(std::uint16_t kind) {
  static const int kCodes[] = {1, 5, 2, 6, 3, 7, 4, 8, 9, 10};
  int k = kind & 0x1F;
  if (!(kind & (kIntConst | kFloatConst)) || k < 12 || k > 21) return 0;
  return kCodes[k - 12];
}

std::uint16_t IntConstKind(int typeCode) {
  switch (typeCode) {
    case 1:
      return 0x004C;
    case 2:
      return 0x004E;
    case 3:
      return 0x0050;
    case 5:
      return 0x004D;
    case 6:
      return 0x004F;
    case 7:
      return 0x0051;
    default:
      return 0;
  }
}

}  // namespace qrgen
