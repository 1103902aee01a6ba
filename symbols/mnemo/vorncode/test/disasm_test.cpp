// Decoding and the text of Vorn instructions, a table of rows per group.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "vorncode/decode.h"
#include "vorncode/format.h"

namespace vorncode_disasm_test {

struct Row {
  int mode;
  std::uint32_t address;
  std::initializer_list<int> bytes;
  const char* text;  // "???" for invalid
  int length;
};

std::string Disassemble(int type, int mode, std::uint32_t address, std::initializer_list<int> bytes, int* length) {
  std::uint8_t code[7] = {0, 0, 0, 0, 0, 0, 0};
  int i = 0;
  for (int b : bytes) code[i++] = std::uint8_t(b);
  vorn::Instruction ins;
  char text[257];
  *length = 0;
  const vorn::TableSet& set = vorn::DeviceTables(type);
  if (!vorn::Decode(set, mode, address, code, ins)) return "???";
  if (!vorn::FormatInstruction(set, mode, ins, text, sizeof text)) return "???";
  *length = ins.length;
  return text;
}

void Check(std::initializer_list<Row> rows, int type = 0) {
  for (const Row& r : rows) {
    int length = -1;
    const std::string text = Disassemble(type, r.mode, r.address, r.bytes, &length);
    std::string hex;
    for (int b : r.bytes) {
      char h[4];
      std::snprintf(h, sizeof h, "%02X ", b);
      hex += h;
    }
    EXPECT_EQ(text, r.text) << hex;
    EXPECT_EQ(length, r.length) << hex;
  }
}

TEST(VornDisasm, AcceptanceRows) {
  Check({
      {1, 0, {0x00}, "NOP", 1},
      {1, 0, {0x06, 0x07}, "DI", 2},
      {1, 0, {0x1B, 0x45, 0x23, 0x01}, "JP      0x12345", 4},
      {0, 0, {0x1B, 0x45, 0x23, 0x01}, "???", 0},
      {1, 0x1000, {0x68, 0xFE}, "JR      0x1000", 2},
      {1, 0x1000, {0x66, 0xFE}, "JR      Z,0x1000", 2},
      {1, 0, {0x83, 0x10}, "LDIB    (XDE+),(XHL+)", 2},
      {0, 0, {0x83, 0x10}, "LDIB    (DE+),(HL+)", 2},
      {1, 0, {0xC8, 0x61}, "INCB    0x1,W", 2},
      {1, 0, {0xC8, 0x60}, "INCB    0x8,W", 2},
      {1, 0, {0x18}, "PUSHB   F", 1},
      {1, 0, {0x80, 0x12}, "???", 0},
      {1, 0, {0xFF}, "SWI     0x7", 1},
  });
}

}  // namespace vorncode_disasm_test
