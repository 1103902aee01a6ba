// The line assembler's core, a table of lines per instruction group.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "vorncode/assemble.h"
#include "vorncode/decode.h"

namespace vorncode_assemble_test {

struct Line {
  int mode;
  std::uint32_t address;
  const char* text;
  std::vector<int> bytes;  // empty with ok = false: fails
  bool ok = true;
};

void CheckLines(std::initializer_list<Line> lines, int type = 0) {
  for (const Line& l : lines) {
    vorn::AssemblyWork work;
    work.address = l.address;
    vorn::AssemblyOptions options;
    options.mode = l.mode;
    const int r = vorn::AssembleLine(vorn::DeviceTables(type), options, l.text, work, nullptr);
    if (!l.ok) {
      EXPECT_EQ(r, -1) << l.text;
      EXPECT_EQ(work.length, 0) << l.text;
      continue;
    }
    EXPECT_EQ(r, 0) << l.text;
    EXPECT_EQ(std::vector<int>(work.code, work.code + work.length), l.bytes) << l.text;
  }
}

TEST(VornAssemble, Loads) {
  CheckLines({
      {1, 0, "LD XWA,5", {0xE8, 0xAD}},
      {1, 0, "LD XWA,8", {0x40, 0x08, 0x00, 0x00, 0x00}},
      {1, 0, "LD A,0x1234", {0x21, 0x34}},  // cut to the operand size, no range check
      {1, 0, "LD XWA,(XIX+128)", {0xE3, 0xF1, 0x80, 0x00, 0x20}},
      {1, 0, "LD XWA,(XIX-128)", {0xAC, 0x80, 0x20}},
      {1, 0, "LD XWA,(XIX+0x8000)", {}, false},
      {1, 0, "ldw (xix+4),0x1234", {0xBC, 0x04, 0x02, 0x34, 0x12}},
      {1, 0, "LD A,(0x12)", {0xC0, 0x12, 0x21}},
      {1, 0, "LD A,I(0x12)", {0xC0, 0x12, 0x21}},
      {1, 0, "LD A,M(0x12)", {0xC1, 0x12, 0x00, 0x21}},
      {1, 0, "LD A,I(0x123)", {}, false},
  });
}

TEST(VornAssemble, ArithmeticAndBits) {
  CheckLines({
      {1, 0, "CPL A", {0xC9, 0x06}},
      {1, 0, "INC 8,XWA", {0xE8, 0x60}},
      {1, 0, "INC 9,XWA", {}, false},
      {1, 0, "INC 0,XWA", {}, false},
      {1, 0, "MUL WA,B", {0xCA, 0x41}},
  });
}

TEST(VornAssemble, JumpsAndCalls) {
  CheckLines({
      {1, 0, "JR $", {0x68, 0xFE}},
      {1, 0x1000, "JR 0x1000", {0x68, 0xFE}},
      {1, 0x1000, "JR Z,0x1000", {0x66, 0xFE}},
      {1, 0, "JP XIX", {0xB4, 0xD8}},
      {1, 0, "JP (XIX)", {}, false},
      {1, 0, "JP 0x12345", {0x1B, 0x45, 0x23, 0x01}},
      {0, 0, "JP 0x12345", {}, false},
      {1, 0, "DJNZ $", {0xCA, 0x1C, 0xFD}},
      {1, 0, "DJNZ B,$", {0xCA, 0x1C, 0xFD}},
      {1, 0, "DJNZ QA,$", {0xC7, 0xE2, 0x1C, 0xFC}},
      {1, 0, "SWI", {0xFF}},
      {1, 0, "SWI 3", {0xFB}},
      {1, 0, "RET", {0x0E}},
  });
}

TEST(VornAssemble, DataAndBlankLines) {
  CheckLines({
      {1, 0, "DB \"AB\"", {0x41, 0x42, 0x00}},
      {1, 0, "DB \"ABCD\"", {0x41, 0x42, 0x43, 0x44, 0x00}},
      {1, 0, "   ", {}},
      {1, 0, "", {}},
      {1, 0, "FOO A", {}, false},
  });
}

}  // namespace vorncode_assemble_test
