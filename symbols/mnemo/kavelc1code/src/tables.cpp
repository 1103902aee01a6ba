// The Kavel/C1 tables: mnemonic rows with their operand variants, and the
// first-byte, register and memory decode tables.
#include <array>

#include "kavelc1code/kavelc1.h"

namespace kavelc1 {
namespace {

constexpr std::uint32_t kM1479F = 0x1479F, kM14B9F = 0x14B9F, kM1479E = 0x1479E, kM1439F = 0x1439F, kM1819F = 0x1819F,
                        kM18196 = 0x18196;

constexpr Variant kLdV[] = {
    {5, 0, 30, 0},       {30, 0, 5, 0},       {5, 0, 35, 0},         {5, 0, 4, 0},        {30, 0, 1, kM1479F},
    {31, 0, 1, kM14B9F}, {35, 0, 5, 0},       {4, 0, 5, 0},          {2, kM1819F, 30, 0}, {2, kM1819F, 31, 0},
    {30, 0, 38, 0},      {31, 0, 39, 0},      {35, 0, 38, 0},        {2, kM18196, 38, 0}, {4, 0, 38, 0},
    {20, 0, 37, 0},      {20, 0, 3, kM1479E}, {20, 0, 51, kM1439F},  {3, kM1479F, 20, 0}, {51, kM1439F, 20, 0},
    {17, 0, 49, 0},      {17, 0, 50, 0},      {47, 0x100000, 38, 0}, {21, 0, 52, 0},
};
constexpr Variant kClrV[] = {{37, 0, 0, 0}, {3, kM1479E, 0, 0}, {51, kM1439F, 0, 0}, {20, 0, 0, 0}};
constexpr Variant kLdwV[] = {{35, 0, 39, 0}, {4, 0, 39, 0}};
constexpr Variant kXchV[] = {{30, 0, 1, kM1479F}, {31, 0, 1, kM14B9F}};
constexpr Variant kCmpV[] = {{30, 0, 1, kM1479F}, {31, 0, 1, kM14B9F}, {5, 0, 38, 0},
                             {35, 0, 38, 0},      {1, kM1479F, 38, 0}, {1, 0x800, 39, 0}};
constexpr Variant kIncV[] = {{30, 0, 0, 0}, {31, 0, 0, 0}, {1, kM1439F, 0, 0}};
constexpr Variant kAluV[] = {
    {30, 0, 1, kM1479F}, {31, 0, 1, kM14B9F}, {5, 0, 38, 0}, {1, kM1479F, 38, 0}, {1, 0x800, 39, 0}};
constexpr Variant kXorV[] = {{30, 0, 1, kM1479F}, {31, 0, 1, kM14B9F}, {5, 0, 38, 0},
                             {1, kM1479F, 38, 0}, {1, 0x800, 39, 0},   {20, 0, 3, kM1479F}};
constexpr Variant kByteRegV[] = {{1, 0x400, 0, 0}};
constexpr Variant kPairV[] = {{1, 0x800, 0, 0}};
constexpr Variant kMulV[] = {{6, 0, 5, 0}, {8, 0, 7, 0}, {10, 0, 9, 0}, {12, 0, 11, 0}, {23, 0, 1, 0x800}};
constexpr Variant kDivV[] = {{1, 0x800, 7, 0}};
constexpr Variant kNegV[] = {{23, 0, 1, 0x800}};
constexpr Variant kRoldV[] = {{5, 0, 1, kM1439F}};
constexpr Variant kTestV[] = {{37, 0, 0, 0}, {3, kM1479E, 0, 0}, {51, kM1439F, 0, 0}};
constexpr Variant kSetV[] = {{37, 0, 0, 0}, {3, kM1479E, 0, 0}, {51, kM1439F, 0, 0}, {20, 0, 0, 0}};
constexpr Variant kCplV[] = {{3, kM1479F, 0, 0}, {51, kM1439F, 0, 0}, {20, 0, 0, 0}};
constexpr Variant kNoneV[] = {{0, 0, 0, 0}};
constexpr Variant kJrsV[] = {{24, 0, 28, 0}, {25, 0, 28, 0}};
constexpr Variant kJrV[] = {{26, 0, 29, 0}, {46, 0x80000, 48, 0}, {29, 0, 0, 0}};
constexpr Variant kJpV[] = {{53, 0, 0, 0}, {1, kM14B9F, 0, 0}};
constexpr Variant kCallvV[] = {{42, 0, 0, 0}};
constexpr Variant kPushV[] = {{47, 0x100000, 0, 0}, {31, 0, 0, 0}, {1, 0x1000, 0, 0}};

#define KAVEL_ROW(name, list) \
  { name, list, int(sizeof(list) / sizeof(list[0])) }
constexpr MnemonicRow kRows[kMnemonicCount] = {
    KAVEL_ROW("LD", kLdV),        KAVEL_ROW("CLR", kClrV),      KAVEL_ROW("LDW", kLdwV),
    KAVEL_ROW("XCH", kXchV),      KAVEL_ROW("CMP", kCmpV),      KAVEL_ROW("INC", kIncV),
    KAVEL_ROW("DEC", kIncV),      KAVEL_ROW("ADD", kAluV),      KAVEL_ROW("ADDC", kAluV),
    KAVEL_ROW("SUB", kAluV),      KAVEL_ROW("SUBB", kAluV),     KAVEL_ROW("AND", kAluV),
    KAVEL_ROW("OR", kAluV),       KAVEL_ROW("XOR", kXorV),      KAVEL_ROW("DAA", kByteRegV),
    KAVEL_ROW("DAS", kByteRegV),  KAVEL_ROW("MUL", kMulV),      KAVEL_ROW("DIV", kDivV),
    KAVEL_ROW("NEG", kNegV),      KAVEL_ROW("SHLC", kByteRegV), KAVEL_ROW("SHRC", kByteRegV),
    KAVEL_ROW("SHLCA", kPairV),   KAVEL_ROW("SHRCA", kPairV),   KAVEL_ROW("ROLC", kByteRegV),
    KAVEL_ROW("RORC", kByteRegV), KAVEL_ROW("SWAP", kByteRegV), KAVEL_ROW("ROLD", kRoldV),
    KAVEL_ROW("RORD", kRoldV),    KAVEL_ROW("TEST", kTestV),    KAVEL_ROW("SET", kSetV),
    KAVEL_ROW("CPL", kCplV),      KAVEL_ROW("DI", kNoneV),      KAVEL_ROW("EI", kNoneV),
    KAVEL_ROW("JRS", kJrsV),      KAVEL_ROW("JR", kJrV),        KAVEL_ROW("JP", kJpV),
    KAVEL_ROW("CALLV", kCallvV),  KAVEL_ROW("CALL", kJpV),      KAVEL_ROW("RET", kNoneV),
    KAVEL_ROW("RETI", kNoneV),    KAVEL_ROW("RETN", kNoneV),    KAVEL_ROW("PUSH", kPushV),
    KAVEL_ROW("POP", kPushV),     KAVEL_ROW("SWI", kNoneV),     KAVEL_ROW("NOP", kNoneV),
};
#undef KAVEL_ROW

constexpr std::uint16_t kNoEntry = 0x00FF;
constexpr std::uint16_t E(int mnemonic, int variant) { return std::uint16_t(mnemonic | (variant << 8)); }

// The eight ALU operations by bits 0-2 of the operation byte.
constexpr std::uint8_t kAlu[8] = {kADDC, kADD, kSUBB, kSUB, kAND, kXOR, kOR, kCMP};

using Table = std::array<std::uint16_t, 256>;

constexpr void Fill(Table& t, int lo, int hi, std::uint16_t e) {
  for (int b = lo; b <= hi; ++b) t[b] = e;
}

constexpr Table BuildFirst() {
  Table t{};
  Fill(t, 0, 255, kNoEntry);
  t[0x00] = E(44, 0);
  t[0x04] = E(kCLR, 3);
  t[0x05] = E(kSET, 3);
  t[0x06] = E(kCPL, 2);
  t[0x07] = E(kCMP, 3);
  t[0x08] = E(kLDW, 0);
  t[0x09] = E(kLDW, 1);
  t[0x0A] = E(kLD, 12);
  t[0x0B] = E(kLD, 14);
  t[0x0C] = E(kLD, 2);
  t[0x0D] = E(kLD, 3);
  t[0x0E] = E(kLD, 6);
  t[0x0F] = E(kLD, 7);
  Fill(t, 0x10, 0x17, E(kLD, 0));
  Fill(t, 0x18, 0x1F, E(kLD, 10));
  Fill(t, 0x20, 0x27, E(kINC, 0));
  Fill(t, 0x28, 0x2F, E(kDEC, 0));
  Fill(t, 0x30, 0x36, E(kINC, 1));
  t[0x37] = E(kLD, 20);
  Fill(t, 0x38, 0x3E, E(kDEC, 1));
  t[0x3F] = E(kLD, 21);
  Fill(t, 0x40, 0x47, E(kLD, 1));
  Fill(t, 0x48, 0x4E, E(kLD, 11));
  Fill(t, 0x50, 0x53, E(kPUSH, 1));
  Fill(t, 0x58, 0x5F, E(kTEST, 0));
  for (int i = 0; i < 8; ++i) t[0x60 + i] = E(kAlu[i], 2);
  Fill(t, 0x70, 0x7F, E(kCALLV, 0));
  Fill(t, 0x80, 0x9F, E(kJRS, 0));
  Fill(t, 0xA0, 0xBF, E(kJRS, 1));
  Fill(t, 0xC0, 0xC7, E(kSET, 0));
  Fill(t, 0xC8, 0xCF, E(kCLR, 0));
  Fill(t, 0xD0, 0xD3, E(kPOP, 1));
  Fill(t, 0xD8, 0xDF, E(kJR, 0));
  t[0xF9] = E(kLD, 23);
  t[0xFA] = E(38, 0);
  t[0xFB] = E(39, 0);
  t[0xFC] = E(kJR, 2);
  t[0xFD] = E(kCALL, 0);
  t[0xFE] = E(kJP, 0);
  t[0xFF] = E(43, 0);
  return t;
}

// Entries 00-67 shared by the register and memory tables.
constexpr void FillCommon(Table& t) {
  Fill(t, 0, 255, kNoEntry);
  for (int b = 0x00; b <= 0x3F; ++b) t[b] = E(kAlu[b & 7], 0);
  Fill(t, 0x40, 0x47, E(kLD, 4));
  Fill(t, 0x48, 0x4E, E(kLD, 5));
  Fill(t, 0x50, 0x57, E(kXOR, 5));
  Fill(t, 0x58, 0x5F, E(kTEST, 1));
  for (int i = 0; i < 7; ++i) t[0x60 + i] = E(kAlu[i], 3);
  t[0x67] = E(kCMP, 4);
  for (int b = 0x80; b <= 0xBF; ++b) t[b] = E(kAlu[b & 7], 1);
  Fill(t, 0xC0, 0xC7, E(kSET, 1));
  Fill(t, 0xC8, 0xCF, E(kCLR, 1));
  Fill(t, 0xE0, 0xE7, E(kCPL, 0));
  Fill(t, 0xE8, 0xEF, E(kLD, 18));
}

constexpr Table BuildRegister() {
  Table t{};
  FillCommon(t);
  for (int i = 0; i < 7; ++i) t[0x68 + i] = E(kAlu[i], 4);
  t[0x6F] = E(kCMP, 5);
  Fill(t, 0x70, 0x77, E(kXCH, 0));
  Fill(t, 0x78, 0x7E, E(kXCH, 1));
  Fill(t, 0xD0, 0xD7, E(kJR, 1));
  t[0xD8] = E(kPUSH, 2);
  t[0xD9] = E(kPOP, 2);
  t[0xDA] = E(14, 0);
  t[0xDB] = E(15, 0);
  t[0xDC] = E(kPUSH, 0);
  t[0xDD] = E(kPOP, 0);
  t[0xDE] = E(kLD, 22);
  t[0xF0] = E(21, 0);
  t[0xF1] = E(22, 0);
  t[0xF2] = E(kMUL, 0);
  t[0xF3] = E(kDIV, 0);
  t[0xF4] = E(19, 0);
  t[0xF5] = E(20, 0);
  t[0xF6] = E(23, 0);
  t[0xF7] = E(24, 0);
  t[0xFA] = E(kNEG, 0);
  t[0xFB] = E(kRETN, 0);
  t[0xFD] = E(kCALL, 1);
  t[0xFE] = E(kJP, 1);
  t[0xFF] = E(25, 0);
  return t;
}

constexpr Table BuildMemory() {
  Table t{};
  FillCommon(t);
  Fill(t, 0x68, 0x6E, E(kLD, 9));
  Fill(t, 0x70, 0x77, E(kXCH, 0));
  Fill(t, 0x78, 0x7F, E(kLD, 8));
  Fill(t, 0xD8, 0xDF, E(kXCH, 1));
  t[0xF0] = E(kINC, 2);
  t[0xF2] = E(kSET, 2);
  t[0xF3] = E(kLD, 19);
  t[0xF6] = E(26, 0);
  t[0xF7] = E(27, 0);
  t[0xF8] = E(kDEC, 2);
  t[0xF9] = E(kLD, 13);
  t[0xFA] = E(kCLR, 2);
  t[0xFB] = E(kCPL, 1);
  t[0xFC] = E(kTEST, 2);
  t[0xFD] = E(kCALL, 1);
  t[0xFE] = E(kJP, 1);
  return t;
}

constexpr Table kFirst = BuildFirst();
constexpr Table kRegister = BuildRegister();
constexpr Table kMemory = BuildMemory();

constexpr Special kSpecials[] = {
    {0xE8, 0xF2, kMUL, 0}, {0xE9, 0xF2, kMUL, 1}, {0xEA, 0xF2, kMUL, 2},  {0xEB, 0xF2, kMUL, 3},
    {0xC8, 0x3A, kDI, 0},  {0xC0, 0x3A, kEI, 0},  {0xE8, 0xFB, kRETN, 0},
};

}  // namespace

const MnemonicRow& Row(int mnemonic) { return kRows[mnemonic]; }
std::uint16_t FirstByteEntry(std::uint8_t byte) { return kFirst[byte]; }
std::uint16_t RegisterEntry(std::uint8_t byte) { return kRegister[byte]; }
std::uint16_t MemoryEntry(std::uint8_t byte) { return kMemory[byte]; }

const Special* Specials(int* count) {
  *count = int(sizeof kSpecials / sizeof kSpecials[0]);
  return kSpecials;
}

}  // namespace kavelc1
