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

TEST(VornDisasm, CompleteFirstBytes) {
  Check({
      {1, 0, {0x02}, "PUSHW   SR", 1},
      {1, 0, {0x16}, "EXB     F,F'", 1},
      {1, 0, {0x08, 0x12, 0xAB}, "LDB     (0x12),0xAB", 3},
      {1, 0, {0x0A, 0x12, 0x34, 0x56}, "LDW     (0x12),0x5634", 4},
      {1, 0, {0x0F, 0x10, 0xFF}, "RETD    -0xF0", 3},
      {1, 0x1000, {0x1E, 0x00, 0x10}, "CALR    0x2003", 3},
      {1, 0x1000, {0x77, 0xFE, 0x00}, "JRL     C,0x1101", 3},
      {1, 0, {0x40, 0x34, 0x12, 0xFF, 0xFF}, "LDL     XWA,0xFFFF1234", 5},
      {0, 0, {0x40, 0x34, 0x12, 0xFF, 0xFF}, "???", 0},  // no long register 0-3 in the minimum mode
      {1, 0, {0x3C}, "PUSHL   XIX", 1},
      {1, 0, {0x4A}, "POPW    DE", 1},
      {1, 0, {0xF7, 0x00, 0x12, 0x00, 0x34, 0x00}, "LDXB    (0x12),0x34", 6},
      {1, 0, {0x17, 0x55}, "???", 0},
      {1, 0, {0xF8}, "SWI     0x0", 1},
  });
}

TEST(VornDisasm, RegisterPrefixes) {
  Check({
      {1, 0, {0xE8, 0x03, 0x78, 0x56, 0x34, 0x12}, "LDL     XWA,0x12345678", 6},
      {1, 0, {0xC9, 0x08, 0x7F}, "MULB    WA,0x7F", 3},
      {1, 0, {0xC8, 0x08, 0x7F}, "???", 0},  // even byte code: no register pair
      {1, 0, {0xD9, 0x08, 0x34, 0x00}, "MULW    XBC,0x34", 4},
      {1, 0, {0xD9, 0x41}, "MULW    XBC,BC", 2},
      {1, 0, {0xE8, 0x0C, 0x10, 0x00}, "LINKL   XWA,0x10", 4},
      {1, 0, {0xD8, 0x2E, 0x20}, "LDCW    DMAC0,WA", 3},
      {1, 0, {0xC8, 0x2F, 0x22}, "LDCB    W,DMAM0", 3},
      {1, 0, {0xC8, 0x2F, 0x42}, "???", 0},  // DMAM0 of another device type
      {1, 0, {0xD8, 0x38, 0xFF, 0x03}, "MINC1W  0x400,WA", 4},
      {1, 0, {0xD8, 0x38, 0xFE, 0x03}, "???", 0},
      {1, 0, {0xC8, 0x70}, "SCCB    F,W", 2},
      {1, 0, {0xC8, 0x78}, "SCCB    W", 2},
      {1, 0, {0xC8, 0x88}, "LDB     W,W", 2},
      {1, 0, {0xE8, 0xF8}, "RLCL    A,XWA", 2},
      {1, 0, {0xD7, 0xF0, 0x03, 0x00, 0x00}, "LDW     IX,0x0", 5},
      {1, 0, {0xC7, 0xE2, 0x1C, 0xFC}, "DJNZB   QA,0x0", 4},
      {1, 0, {0xC8, 0xE8, 0x10}, "???", 0},
  });
}

TEST(VornDisasm, MemoryPrefixes) {
  Check({
      {1, 0, {0x88, 0x21, 0xFE}, "CPB     (XWA+0x21),H", 3},
      {1, 0, {0xC1, 0x34, 0x12, 0x20}, "LDB     W,(0x1234)", 4},
      {1, 0, {0xC3, 0xE5, 0xFF, 0x7F, 0x20}, "LDB     W,(XBC+0x7FFF)", 5},
      {1, 0, {0xC3, 0x03, 0xE0, 0xE1, 0x20}, "LDB     W,(XWA+W)", 5},
      {1, 0, {0xC3, 0x07, 0xE0, 0xE4, 0x20}, "LDB     W,(XWA+BC)", 5},
      {1, 0, {0xC3, 0x07, 0xE0, 0xE5, 0x20}, "???", 0},  // odd word index
      {1, 0, {0xC4, 0xE2, 0x20}, "LDB     W,(-XWA:4)", 3},
      {1, 0, {0xC5, 0xE0, 0x20}, "LDB     W,(XWA+)", 3},
      {1, 0, {0xC5, 0x40, 0x20}, "???", 0},
      {0, 0, {0xC3, 0x00, 0x20}, "LDB     W,(RWA0)", 3},
      {1, 0, {0x95, 0x15}, "CPIRW   WA,(XIY+)", 2},
      {1, 0, {0x96, 0x16}, "CPDW    WA,(XIZ-)", 2},
      {1, 0, {0x84, 0x10}, "???", 0},
      {1, 0, {0x94, 0x19, 0x34, 0x12}, "LDW     (0x1234),(XIX)", 4},
      {1, 0, {0x80, 0x06}, "RLDB    A,(XWA)", 2},
      {1, 0, {0x90, 0x06}, "???", 0},
      {1, 0, {0xB0, 0x00, 0xAA}, "LDB     (XWA),0xAA", 3},
      {1, 0, {0xB4, 0xD8}, "JP      XIX", 2},
      {1, 0, {0xB8, 0xFF, 0xD8}, "JP      XWA-0x1", 3},
      {1, 0, {0xF2, 0x56, 0x34, 0x12, 0xE8}, "CALL    0x123456", 5},
      {1, 0, {0xF4, 0xE2, 0xD8}, "???", 0},  // no jump through (-r)
      {1, 0x1000, {0xF3, 0x13, 0xFE, 0xFF, 0x20}, "LDARW   WA,0x1002", 5},
      {1, 0, {0xB0, 0xF6}, "RET     Z", 2},
      {1, 0, {0xB4, 0x28}, "ANDCFB  A,(XIX)", 2},
      {1, 0, {0xB0, 0x80}, "ANDCFB  0x0,(XWA)", 2},
      {1, 0, {0xB0, 0x13}, "???", 0},
  });
}

}  // namespace vorncode_disasm_test
