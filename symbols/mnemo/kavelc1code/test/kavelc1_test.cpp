// Kavel/C1 decoding, text, length, classification and assembly, tables of
// cases per instruction group.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "kavelc1code/kavelc1.h"

namespace kavelc1_test {

std::string Text(std::uint32_t address, std::initializer_list<int> bytes, int* length = nullptr) {
  std::uint8_t code[7] = {0, 0, 0, 0, 0, 0, 0};
  int i = 0;
  for (int b : bytes) code[i++] = std::uint8_t(b);
  kavelc1::Instruction ins;
  if (!kavelc1::Decode(address, code, ins)) return "???";
  if (length) *length = ins.length;
  char text[256];
  kavelc1::FormatInstruction(ins, text, sizeof text);
  return text;
}

TEST(KavelC1Disasm, Texts) {
  const struct {
    std::uint32_t address;
    std::initializer_list<int> bytes;
    const char* text;
    int length;
  } rows[] = {
      {0, {0xE8, 0xF2}, "MUL W,A\n", 2},
      {0, {0xEC, 0xF2}, "???", 0},
      {0, {0xC8, 0x3A}, "DI\n", 2},
      {0, {0xC0, 0x3A}, "EI\n", 2},
      {0x100, {0x88}, "JRS T,0x00010A\n", 1},
      {0x100, {0xBE}, "JRS F,0x000100\n", 1},
      {0x10000, {0xFE, 0x34, 0x12}, "JP 0x11234\n", 3},
      {0, {0xFE, 0x34, 0x12}, "JP 0x1234\n", 3},
      {0, {0x18, 0x05}, "LD A,0x05\n", 2},
      {0, {0xE0, 0x12, 0x60, 0x05}, "ADDC (0x12),0x05\n", 4},
      {0, {0xD4, 0xFB, 0x10}, "ADDC C,(IX-0x05)\n", 3},
      {0, {0xC3, 0x12}, "SET (0x12).3\n", 2},
      {0, {0xE3, 0xF2}, "SET (HL).A\n", 2},
      {0, {0x37, 0x05}, "LD SP,SP+0x05\n", 2},
      {0, {0xF9, 0x02}, "LD RBS,0x01\n", 2},
      {0, {0xF9, 0x01}, "???", 0},
      {0, {0x75}, "CALLV 0x5\n", 1},
      {0, {0xE8, 0xDC}, "PUSH PSW\n", 2},
      {0, {0xEC, 0xD8}, "PUSH IX\n", 2},
      {0, {0xE8, 0xFA}, "NEG CS,WA\n", 2},
      {0, {0xF6, 0x68}, "LD (SP-),WA\n", 2},
      {0x100, {0xD8, 0x10}, "JR Z,0x000112\n", 2},
      {0x100, {0xE8, 0xD0, 0xFD}, "JR M,0x000100\n", 3},
      {0, {0x08, 0x12, 0x34, 0x12}, "LDW (0x12),0x1234\n", 4},
      {0, {0x4F, 0xFD}, "CALL (PC+A)\n", 2},
      {0, {0xE1, 0x34, 0x12, 0x40}, "LD A,(0x1234)\n", 4},
      {0, {0xE7, 0x40}, "LD A,(HL+C)\n", 2},
      {0, {0xE0, 0x12, 0x78}, "???", 0},  // a destination operation after a source prefix
      {0, {0x01}, "???", 0},
      {0, {0xEB, 0x68, 0x34, 0x12}, "ADDC HL,0x1234\n", 4},  // pair from the prefix
      {0, {0xEF, 0x88}, "???", 0},                           // no pair 7
  };
  for (const auto& r : rows) {
    int length = 0;
    EXPECT_EQ(Text(r.address, r.bytes, &length), r.text);
    EXPECT_EQ(length, r.length) << r.text;
  }
}

TEST(KavelC1Length, AgreesWithDecoder) {
  int both = 0;
  const std::uint8_t tails[][5] = {{0, 0, 0, 0, 0}, {0x60, 0x68, 0xF9, 0x02, 0}, {0x12, 0x40, 0x60, 0x02, 0}};
  for (const auto& t : tails)
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        const std::uint8_t code[7] = {std::uint8_t(a), std::uint8_t(b), t[0], t[1], t[2], t[3], t[4]};
        kavelc1::Instruction ins;
        const int n = kavelc1::InstructionLength(code);
        if (n < 0 || !kavelc1::Decode(0, code, ins)) continue;
        ++both;
        EXPECT_EQ(n, ins.length) << std::hex << a << " " << b << " " << int(t[0]);
      }
  EXPECT_GT(both, 20000);
}

TEST(KavelC1Classify, CallsJumpsReturns) {
  const struct {
    std::initializer_list<int> bytes;
    bool call, jump, ret;
  } rows[] = {
      {{0xE2, 0xFD}, true, false, false},
      {{0xE2, 0x12}, false, false, false},
      {{0x75}, true, false, false},
      {{0xFD}, true, false, false},
      {{0xD5, 0x00, 0xFD}, true, false, false},
      {{0x88}, false, true, false},
      {{0xDC}, false, true, false},
      {{0xE8, 0xD3}, false, true, false},
      {{0xE9, 0xD3}, false, false, false},
      {{0xE5, 0xFE}, false, true, false},
      {{0xFA}, false, false, true},
      {{0xE8, 0xFB}, false, false, true},
  };
  for (const auto& r : rows) {
    std::uint8_t code[7] = {0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (int b : r.bytes) code[i++] = std::uint8_t(b);
    EXPECT_EQ(kavelc1::IsCall(code), r.call) << std::hex << int(code[0]);
    EXPECT_EQ(kavelc1::IsJump(code), r.jump) << std::hex << int(code[0]);
    EXPECT_EQ(kavelc1::IsReturn(code), r.ret) << std::hex << int(code[0]);
  }
}

struct Line {
  std::uint32_t address;
  const char* text;
  std::vector<int> bytes;
  bool ok = true;
  bool force16 = false;
};

void CheckLines(std::initializer_list<Line> lines) {
  for (const Line& l : lines) {
    kavelc1::AssemblyWork work;
    work.address = l.address;
    const int r = kavelc1::AssembleLine(l.text, nullptr, l.force16, work);
    if (!l.ok) {
      EXPECT_EQ(r, 0xFFFF) << l.text;
      EXPECT_EQ(work.length, 0) << l.text;
      continue;
    }
    EXPECT_EQ(r, 0) << l.text;
    EXPECT_EQ(std::vector<int>(work.code, work.code + work.length), l.bytes) << l.text;
  }
}

TEST(KavelC1Assemble, Loads) {
  CheckLines({
      {0, "LD A,(0x12)", {0x0C, 0x12}},
      {0, "LD A,(0x12)", {0xE1, 0x12, 0x00, 0x40}, true, true},
      {0, "LD A,M(0x12)", {0xE1, 0x12, 0x00, 0x40}},
      {0, "LD A,I(0x12)", {0x0C, 0x12}},
      {0, "LD A,M(0x1234)", {}, false},
      {0, "LD A,code_addr(0x12)", {}, false},
      {0, "LD A,010", {0x18, 0x08}},
      {0, "LD A,08", {0x18, 0x08}},
      {0, "LD A,'ab'", {}, false},
      {0, "LD A,'a'", {0x18, 0x61}},
      {0, "ld a,(hl+c)", {0xE7, 0x40}},
      {0, "LD CF,(0x12).3", {0x5B, 0x12}},
      {0, "LD RBS,1", {0xF9, 0x02}},
      {0, "LD SP,SP+5", {0x37, 0x05}},
      {0, "LD SP,SP-5", {0x3F, 0x05}},
      {0, "LD WA,0x1234", {0x48, 0x34, 0x12}},
      {0, "LD (IX+4),A", {0x54, 0x04, 0x78}},
      {0, "LD (0x1234),0x12", {0xF1, 0x34, 0x12, 0xF9, 0x12}},
      {0, "LDW (0x12),0x1234", {0x08, 0x12, 0x34, 0x12}},
      {0, "LD A,B,C", {}, false},
  });
}

TEST(KavelC1Assemble, ArithmeticAndBranches) {
  CheckLines({
      {0, "MUL B,C", {0xE9, 0xF2}},
      {0, "MUL W,A", {0xE8, 0xF2}},
      {0, "MUL B,A", {}, false},
      {0, "ADD A,B", {0xEB, 0x01}},
      {0, "ADDC C,(IX-5)", {0xD4, 0xFB, 0x10}},
      {0, "ADDC (0x12),5", {0xE0, 0x12, 0x60, 0x05}},
      {0, "CMP A,5", {0x67, 0x05}},
      {0, "INC HL", {0x33}},
      {0, "PUSH IX", {0xEC, 0xD8}},
      {0, "PUSH PSW", {0xE8, 0xDC}},
      {0, "PUSH BC", {0x51}},
      {0, "CALL (HL)", {0xE3, 0xFD}},
      {0, "CALL 0x1234", {0xFD, 0x34, 0x12}},
      {0, "CALLV 5", {0x75}},
      {0x100, "JRS T,$", {0x9E}},
      {0x100, "JRS T,$+18", {}, false},
      {0x100, "JR $+18", {0xFC, 0x10}},
      {0x100, "JR Z,$", {0xD8, 0xFE}},
      {0x100, "JR M,$", {0xE8, 0xD0, 0xFD}},
      {0, "SET (0x12).3", {0xC3, 0x12}},
      {0, "SET (HL).A", {0xE3, 0xF2}},
      {0, "NEG CS,WA", {0xE8, 0xFA}},
      {0, "DI", {0xC8, 0x3A}},
      {0, "RETN", {0xE8, 0xFB}},
      {0, "NOP", {0x00}},
      {0, "  ", {}},
      {0, "CALLVX 1", {}, false},
      {0, "FOO", {}, false},
  });
}

// Every decodable instruction's text (but SP+n beyond 0x7F) assembles again to bytes that decode
// to the same text.
TEST(KavelC1Assemble, RoundTrip) {
  const std::uint8_t tails[][5] = {{0, 0, 0, 0, 0}, {0x60, 0x68, 0xF9, 0x02, 0}, {0x12, 0x40, 0x60, 0x02, 0}};
  int checked = 0, failed = 0;
  for (const auto& t : tails)
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) {
        const std::uint8_t code[7] = {std::uint8_t(a), std::uint8_t(b), t[0], t[1], t[2], t[3], t[4]};
        kavelc1::Instruction ins;
        if (!kavelc1::Decode(0x100, code, ins)) continue;
        // SP+n and SP-n take n in -128..127 when assembled; the byte shows 0-255.
        if (ins.mnemonic == kavelc1::kLD && (ins.variant == 20 || ins.variant == 21) && ins.operands[1].value > 0x7F)
          continue;
        char text[256];
        kavelc1::FormatInstruction(ins, text, sizeof text);
        text[std::strlen(text) - 1] = 0;
        ++checked;
        kavelc1::AssemblyWork work;
        work.address = 0x100;
        const bool wide = a == 0xE1 || a == 0xF1;
        const int r = kavelc1::AssembleLine(text, nullptr, wide, work);
        std::uint8_t again[7] = {};
        std::memcpy(again, work.code, work.length < 7 ? std::size_t(work.length) : 7u);
        kavelc1::Instruction ins2;
        char text2[256] = "";
        bool ok = r == 0 && kavelc1::Decode(0x100, again, ins2);
        if (ok) {
          kavelc1::FormatInstruction(ins2, text2, sizeof text2);
          text2[std::strlen(text2) - 1] = 0;
          ok = std::strcmp(text, text2) == 0 && ins2.length == work.length;
        }
        if (!ok && ++failed <= 20) ADD_FAILURE() << std::hex << a << " " << b << ": " << text << " -> " << text2;
      }
  EXPECT_GT(checked, 20000);
  EXPECT_EQ(failed, 0);
}

}  // namespace kavelc1_test
