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

TEST(VornAssemble, OperandSyntax) {
  CheckLines({
      {1, 0x1000, "JR $+4", {0x68, 0x02}},
      {1, 0x1000, "JR $-2+4", {0x68, 0x00}},
      {1, 0x1000, "JRL $", {0x78, 0xFD, 0xFF}},
      {1, 0x1000, "CALR 0x2000", {0x1E, 0xFD, 0x0F}},
      {1, 0x1000, "LDAR XWA,$+0x100", {0xF3, 0x13, 0xFC, 0x00, 0x30}},
      {1, 0, "LD A,'a'", {0x21, 0x61}},
      {1, 0, "LD WA,'ab'", {0x30, 0x62, 0x61}},
      {1, 0, "LD A,0y101", {0xC9, 0xAD}},
      {1, 0, "LD A,017", {0x21, 0x0F}},
      {1, 0, "LD A,-1", {0x21, 0xFF}},
      {1, 0, "LD A,0x", {}, false},
      {1, 0, "LD A,09", {}, false},
      {1, 0, "LD XWA,(-XIX:2)", {0xE4, 0xF1, 0x20}},
      {1, 0, "LD XWA,(XIX+:8)", {0xE5, 0xF3, 0x20}},
      {1, 0, "LD XWA,(-XIX)", {0xE4, 0xF2, 0x20}},
      {1, 0, "LD XWA,(-XIX:3)", {}, false},
      {1, 0, "LD (XIX+),A", {0xF5, 0xF0, 0x41}},
      {1, 0, "LD A,(XIX+A)", {0xC3, 0x03, 0xF0, 0xE0, 0x21}},
      {1, 0, "LD A,(XIX+WA)", {0xC3, 0x07, 0xF0, 0xE0, 0x21}},
      {1, 0, "LD (0x1234),(XIX)", {0x84, 0x19, 0x34, 0x12}},
      {1, 0, "ld a, ( xix + 4 )", {0x8C, 0x04, 0x21}},
      {1, 0, "add a,b", {0xCA, 0x81}},
  });
}

TEST(VornAssemble, GroupsByClass) {
  CheckLines({
      {1, 0, "PUSH SR", {0x02}},
      {1, 0, "PUSH F", {0x18}},
      {1, 0, "PUSH 5", {0x09, 0x05}},
      {1, 0, "PUSHW 5", {0x0B, 0x05, 0x00}},
      {1, 0, "EX F,F'", {0x16}},
      {1, 0, "LD (0x12),5", {0x08, 0x12, 0x05}},
      {1, 0, "LDW (0x12),5", {0x0A, 0x12, 0x05, 0x00}},
      {1, 0, "LD XWA,0x12345678", {0x40, 0x78, 0x56, 0x34, 0x12}},
      {1, 0, "EI 3", {0x06, 0x03}},
      {1, 0, "DI", {0x06, 0x07}},
      {1, 0, "LDF 2", {0x17, 0x02}},
      {1, 0, "RETD -16", {0x0F, 0xF0, 0xFF}},
      {1, 0, "RET NZ", {0xB0, 0xFE}},
      {1, 0, "LDX (0x12),0x34", {0xF7, 0x00, 0x12, 0x00, 0x34, 0x00}},
      {1, 0, "MUL XWA,5", {0xD8, 0x08, 0x05, 0x00}},
      {1, 0, "MUL WA,5", {0xC9, 0x08, 0x05}},
      {1, 0, "MULA XIX", {0xDC, 0x19}},
      {1, 0, "LDC DMAC0,WA", {0xD8, 0x2E, 0x20}},
      {1, 0, "LDC A,DMAM1", {0xC9, 0x2F, 0x26}},
      {1, 0, "ldc dmas0,xwa", {0xE8, 0x2E, 0x00}},
      {1, 0, "LINK XIZ,-16", {0xEE, 0x0C, 0xF0, 0xFF}},
      {1, 0, "MINC1 4,WA", {0xD8, 0x38, 0x03, 0x00}},
      {1, 0, "MDEC4 8,BC", {0xD9, 0x3E, 0x04, 0x00}},
      {1, 0, "MINC4 4,WA", {}, false},
      {1, 0, "SCC Z,A", {0xC9, 0x76}},
      {1, 0, "SCC A", {0xC9, 0x78}},
      {1, 0, "SET 15,WA", {0xD8, 0x31, 0x0F}},
      {1, 0, "RL 4,XWA", {0xE8, 0xEA, 0x04}},
      {1, 0, "RL A,WA", {0xD8, 0xFA}},
      {1, 0, "RL (XIX)", {0x84, 0x7A}},
      {1, 0, "BIT 3,(XIX)", {0xB4, 0xCB}},
      {1, 0, "TSET 7,(0x12)", {0xF0, 0x12, 0xAF}},
      {1, 0, "EX (XIX),WA", {0x94, 0x30}},
      {1, 0, "CALL Z,XHL+4", {0xBB, 0x04, 0xE6}},
      {1, 0, "LDA XWA,XIX+4", {0xBC, 0x04, 0x30}},
      {1, 0, "LDA XWA,0x123456", {0xF2, 0x56, 0x34, 0x12, 0x30}},
      {1, 0, "JP (XIX+4)", {}, false},
      {1, 0, "CPL XWA", {}, false},
  });
}

TEST(VornAssemble, BlockTransfers) {
  CheckLines({
      {1, 0, "LDI", {0x83, 0x10}},
      {1, 0, "LDIW", {0x93, 0x10}},
      {1, 0, "LDI (XIX+),(XIY+)", {0x85, 0x10}},
      {1, 0, "LDDR (XDE-),(XHL-)", {0x83, 0x13}},
      {0, 0, "LDIR (DE+),(HL+)", {0x83, 0x11}},
      {1, 0, "CPI A,(XHL+)", {0x83, 0x14}},
      {1, 0, "CPIR WA,(XIY+)", {0x95, 0x15}},
      {1, 0, "CPD", {0x83, 0x16}},
  });
}

TEST(VornAssemble, PseudoInstructions) {
  const struct {
    const char* line;
    std::vector<int> bytes;
    std::uint32_t address;
  } rows[] = {
      {"DW 1,2,-3", {0x01, 0x00, 0x02, 0x00, 0xFD, 0xFF}, 0x1000},
      {"DL 0x12345678", {0x78, 0x56, 0x34, 0x12}, 0x1000},
      {"DB 1,\"A\",2", {0x01, 0x41, 0x00, 0x02}, 0x1000},
      {"DB \"A,B\"", {0x41, 0x2C, 0x42, 0x00}, 0x1000},
      {"DB \"\"", {0x00}, 0x1000},
      {"DB 'x'", {0x78}, 0x1000},
      {"ORG 0x2000", {}, 0x2000},
      {"ORG $+2", {}, 0x1002},
      {"DSB 4", {}, 0x1004},
      {"DSW 4", {}, 0x1008},
      {"DSL 4", {}, 0x1010},
  };
  for (const auto& r : rows) {
    vorn::AssemblyWork work;
    work.address = 0x1000;
    vorn::AssemblyOptions options;
    EXPECT_EQ(vorn::AssembleLine(vorn::DeviceTables(0), options, r.line, work, nullptr), 0) << r.line;
    EXPECT_EQ(std::vector<int>(work.code, work.code + work.length), r.bytes) << r.line;
    EXPECT_EQ(work.address, r.address) << r.line;
  }
}

}  // namespace vorncode_assemble_test
