// The Vorn interpreter's instructions, flags, stack and stops, run through
// the core on a VornD2 (code at 0xFE0000, RAM 0x1000-0x2FFF).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vorn_support.h"

using namespace iss;
using namespace iss::vornsim;
using vorntest::kCode;

namespace {

class VornExecute : public vorntest::VornTest {};

TEST_F(VornExecute, AddOverflowAndConditionsReadBySCC) {
  Address a = Bytes(kCode, {0x47, 0x00, 0x30, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x7F});
  a = Bytes(a, {0xE8, 0xC8, 0x01, 0x00, 0x00, 0x00});  // ADD XWA,1
  Bytes(a, {0xCB, 0x74, 0xCC, 0x75, 0xCD, 0x76});      // SCC OV,C; SCC M,D; SCC Z,E
  Run(kCode, 6);
  EXPECT_EQ(0x80000000u, R("XWA"));
  EXPECT_EQ(1u, R("C"));
  EXPECT_EQ(1u, R("D"));
  EXPECT_EQ(0u, R("E"));
}

// CP A,B then SCC cc,C for every condition; the expected rows are the
// signed and unsigned comparisons of the pair.
TEST_F(VornExecute, SixteenConditionsAfterCompare) {
  struct Row {
    int a, b;
    const char* bits;  // conditions 0-15: F LT LE ULE OV MI Z C T GE GT UGT NOV PL NZ NC
  };
  const Row rows[] = {
      {0x00, 0x00, "0011001011001101"}, {0x01, 0x02, "0111010110001010"}, {0x02, 0x01, "0000000011111111"},
      {0x7F, 0x80, "0001110111100010"}, {0x80, 0x7F, "0110100010010111"}, {0xFF, 0x00, "0110010010011011"},
  };
  for (const Row& row : rows) {
    for (int cc = 0; cc < 16; ++cc) {
      Address a = Bytes(kCode, {0x21, row.a, 0x22, row.b, 0xCA, 0xF1, 0xCB, 0x70 + cc});
      (void)a;
      SetR("C", 0x55);
      Run(kCode, 4);
      EXPECT_EQ(static_cast<std::uint32_t>(row.bits[cc] - '0'), R("C")) << row.a << "," << row.b << " cc " << cc;
    }
  }
  // 0x7F - 0x80 as F holds them: S, V, N and C.
  Bytes(kCode, {0x21, 0x7F, 0x22, 0x80, 0xCA, 0xF1});
  Run(kCode, 3);
  EXPECT_EQ(kFlagS | kFlagV | kFlagN | kFlagC, R("F"));
  EXPECT_EQ(R("F"), R("SR") & 0xFF);
}

TEST_F(VornExecute, MultiplyDivideAndShifts) {
  struct Row {
    std::vector<int> bytes;
    int steps;
    const char* reg;
    std::uint32_t want;
  };
  const Row rows[] = {
      {{0x30, 0xFD, 0xFF, 0xD9, 0xAF, 0xD9, 0x48}, 3, "XWA", 0xFFFFFFEBu},              // MULS XWA,BC
      {{0x40, 0xEA, 0xFF, 0xFF, 0xFF, 0xD9, 0xAF, 0xD9, 0x58}, 3, "XWA", 0xFFFFFFFDu},  // DIVS XWA,BC
      {{0x30, 0x34, 0x12, 0xD8, 0xEC, 0x00}, 2, "WA", 0u},                              // SLA 0,WA
      {{0x41, 0x01, 0x00, 0x00, 0x80, 0x21, 0x00, 0xE9, 0xFE}, 3, "XBC", 0x00010000u},  // SLL A,XBC
  };
  for (const Row& row : rows) {
    Address a = kCode;
    for (int b : row.bytes) a = Bytes(a, {b});
    Run(kCode, row.steps);
    EXPECT_EQ(row.want, R(row.reg)) << row.reg;
  }
  struct Line {
    std::initializer_list<const char*> program;
    const char* reg;
    std::uint32_t want;
  };
  const Line lines[] = {
      {{"LD WA,100", "LD C,7", "DIV WA,C"}, "WA", 0x020Eu},              // remainder 2 high, 14 low
      {{"LD WA,0xFF9C", "LD C,7", "DIVS WA,C"}, "WA", 0xFEF2u},          // -100 / 7: -14 rest -2
      {{"LD A,200", "LD C,3", "MUL WA,C"}, "WA", 600u},                  // the low byte times C
      {{"LD XDE,0x12345678", "LD WA,2", "MUL XDE,WA"}, "XDE", 0xACF0u},  // 0x5678 * 2
      {{"LD HL,0x8001", "SRA 1,HL"}, "HL", 0xC000u},
      {{"LD HL,0x8001", "RLC 1,HL"}, "HL", 0x0003u},
      {{"LD HL,0x8001", "RRC 4,HL"}, "HL", 0x1800u},
      {{"LD HL,0x8001", "SRL 1,HL"}, "HL", 0x4000u},
  };
  for (const Line& line : lines) {
    Address end = Assemble(kCode, line.program);
    (void)end;
    Run(kCode, static_cast<std::uint32_t>(line.program.size()));
    EXPECT_EQ(line.want, R(line.reg)) << *line.program.begin();
  }
}

// SLA SRA SLL SRL by every count (0 written for 16) and size, against one
// place at a time: the register and C.
TEST_F(VornExecute, ShiftsByEveryCountMatchOnePlaceAtATime) {
  const struct {
    const char* op;
    bool left, arithmetic;
  } shifts[] = {{"SLA", true, true}, {"SLL", true, false}, {"SRA", false, true}, {"SRL", false, false}};
  const struct {
    int size;
    const char* reg;
  } sizes[] = {{1, "B"}, {2, "BC"}, {4, "XBC"}};
  for (const auto& shift : shifts)
    for (const auto& size : sizes)
      for (std::uint32_t value : {0x80000001u, 0x5AC3A55Au, 0x7FFF7F7Fu})
        for (int count = 1; count <= 16; ++count) {
          const std::uint32_t mask = size.size == 4 ? 0xFFFFFFFFu : (1u << (8 * size.size)) - 1;
          const std::uint32_t sign = 1u << (8 * size.size - 1);
          std::uint32_t v = value & mask;
          bool c = false;
          for (int i = 0; i < count; ++i) {
            c = shift.left ? (v & sign) != 0 : (v & 1) != 0;
            v = shift.left ? v << 1 : (v >> 1) | (shift.arithmetic ? v & sign : 0);
            v &= mask;
          }
          char load[40], op[40];
          std::snprintf(load, sizeof load, "LD %s,0x%X", size.reg, value & mask);
          std::snprintf(op, sizeof op, "%s %d,%s", shift.op, count % 16, size.reg);
          Assemble(kCode, {load, op});
          Run(kCode, 2);
          EXPECT_EQ(v, R(size.reg)) << op << " of " << load;
          EXPECT_EQ(c, FlagSet(kFlagC)) << op << " of " << load;
        }
}

// The same shifts with jumps on C and on V (the parity) after them, which
// the quick steps answer from the flags they left to work out: D and E
// take the conditions, and F at the end is the full step's (logger on).
TEST_F(VornExecute, FlagsOfShiftsReadByTheJumpsAfterThem) {
  const char* const shifts[] = {"SLA", "SLL", "SRA", "SRL"};
  const struct {
    int size;
    const char* reg;
  } sizes[] = {{1, "B"}, {2, "BC"}, {4, "XBC"}};
  for (const char* shift : shifts)
    for (const auto& size : sizes)
      for (std::uint32_t value : {0x80000001u, 0x5AC3A55Au, 0x7FFF7F7Fu, 0x00000100u})
        for (int count = 1; count <= 16; ++count) {
          const std::uint32_t mask = size.size == 4 ? 0xFFFFFFFFu : (1u << (8 * size.size)) - 1;
          char load[40], op[40], onCarry[40], onParity[40];
          std::snprintf(load, sizeof load, "LD %s,0x%X", size.reg, value & mask);
          std::snprintf(op, sizeof op, "%s %d,%s", shift, count % 16, size.reg);
          // JR NC over LD D,1; JR NOV over LD E,1; HALT
          const Address jumps = Assemble(kCode, {"LD D,0", "LD E,0", load, op});
          const Address overD = Assemble(jumps + 2, {"LD D,1"});
          const Address halt = Assemble(overD + 2, {"LD E,1"});
          std::snprintf(onCarry, sizeof onCarry, "JR NC,0x%X", overD);
          std::snprintf(onParity, sizeof onParity, "JR NOV,0x%X", halt);
          Assemble(jumps, {onCarry});
          Assemble(overD, {onParity});
          Assemble(halt, {"HALT"});
          std::uint32_t full[3] = {};
          for (bool logger : {true, false}) {
            SCOPED_TRACE(testing::Message() << op << " of " << load << ", logger " << logger);
            in_->configuration->setLogger(logger);
            for (int run = 0; run < 2; ++run) {  // the second with the instructions decoded
              Run(kCode, 0);
              const std::uint32_t now[3] = {R("F"), R("D"), R("E")};
              if (logger && run == 0) std::copy(now, now + 3, full);
              EXPECT_EQ(full[0], now[0]) << "F, run " << run;
              EXPECT_EQ((full[0] & kFlagC) != 0, now[1] == 1) << "the jump on C, run " << run;
              EXPECT_EQ((full[0] & kFlagV) != 0, now[2] == 1) << "the jump on V, run " << run;
            }
          }
        }
}

TEST_F(VornExecute, DivisionByZeroAndOverflowLeaveTheRegisterAndGoOn) {
  Assemble(kCode, {"LD XWA,0x1234", "LD C,0", "DIV WA,C", "LD B,1"});
  Run(kCode, 4);
  EXPECT_EQ(0x1234u, R("XWA"));
  EXPECT_TRUE(FlagSet(kFlagV));
  EXPECT_EQ(1u, R("B"));  // the run went on
  auto m = Messages();
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(kKindDivideByZero, m[0].kind);
  EXPECT_EQ(kCode + 7, m[0].pc);  // LD XWA (5), LD C (2), then the DIV

  in_->messageLog->clear();
  Assemble(kCode, {"LD WA,0x1000", "LD C,2", "DIV WA,C", "LD XBC,0x7FFFFFFF", "LD DE,1", "DIVS XBC,DE"});
  Run(kCode, 6);
  EXPECT_EQ(0x1000u, R("WA"));       // quotient 0x800 does not fit a byte
  EXPECT_EQ(0x7FFFFFFFu, R("XBC"));  // nor 0x7FFFFFFF a word
  EXPECT_EQ((std::vector<std::uint8_t>{43, 43}), MessageKinds());
  Assemble(kCode, {"LD WA,10", "LD C,3", "DIV WA,C"});
  Run(kCode, 3);
  EXPECT_FALSE(FlagSet(kFlagV));
}

TEST_F(VornExecute, CallLinkUnlinkReturn) {
  Bytes(kCode, {0x47, 0x00, 0x30, 0x00, 0x00, 0x1D, 0x00, 0x01, 0xFE});
  Bytes(0xFE0100, {0xEE, 0x0C, 0xF8, 0xFF, 0xEE, 0x0D, 0x0E});
  SetR("XIZ", 0x11223344);
  Run(kCode, 3);
  EXPECT_EQ(0x2FF0u, R("XSP"));
  EXPECT_EQ(0x2FF8u, R("XIZ"));
  EXPECT_EQ(0x00FE0009u, Mem(0x2FFC, 4));
  EXPECT_EQ(0x11223344u, Mem(0x2FF8, 4));
  Continue(2);
  EXPECT_EQ(0xFE0009u, in_->programCounter->read());
  EXPECT_EQ(0x3000u, R("XSP"));
  EXPECT_EQ(0x11223344u, R("XIZ"));
}

TEST_F(VornExecute, ReturnsAndJumps) {
  // RETD pops the PC, then drops its operand's bytes of arguments.
  Assemble(kCode, {"LD XSP,0x3000", "PUSH XBC", "CALL 0xFE0100", "NOP"});
  Assemble(0xFE0100, {"RETD 4"});
  Run(kCode, 4);
  EXPECT_EQ(0xFE000Au, in_->programCounter->read());
  EXPECT_EQ(0x3000u, R("XSP"));
  // A conditional return and a relative jump taken on NZ.
  Assemble(kCode, {"LD XSP,0x3000", "CALR 0xFE0100", "LD A,7"});
  Assemble(0xFE0100, {"LD A,1", "CP A,1", "RET NZ", "JR NZ,0xFE0100", "RET Z"});
  Run(kCode, 8);
  EXPECT_EQ(7u, R("A"));
  EXPECT_EQ(0x3000u, R("XSP"));
}

TEST_F(VornExecute, DjnzLoopAndBlockMove) {
  Bytes(kCode, {0x47, 0x00, 0x30, 0x00, 0x00, 0x22, 0x05, 0x21, 0x00, 0xC9, 0x61, 0xCA, 0x1C, 0xFB, 0x05});
  Run(kCode, 100);
  EXPECT_EQ(5u, R("A"));
  EXPECT_EQ(0u, R("B"));
  EXPECT_EQ(0xFE000Fu, in_->programCounter->read());  // past the HALT

  Bytes(0x2100, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
  SetR("XDE", 0x2000);
  SetR("XHL", 0x2100);
  SetR("BC", 3);
  Bytes(kCode, {0x93, 0x11});
  in_->executeCycle->reset();
  Run(kCode, 1);
  EXPECT_EQ(0x44332211u, Mem(0x2000, 4));
  EXPECT_EQ(0x6655u, Mem(0x2004, 2));
  EXPECT_EQ(0xCDu, Mem(0x2006, 1));
  EXPECT_EQ(0u, R("BC"));
  EXPECT_EQ(0x2006u, R("XDE"));
  EXPECT_EQ(0x2106u, R("XHL"));
  EXPECT_FALSE(FlagSet(kFlagV));
  EXPECT_EQ(2u + 6u, in_->executeCycle->getExecuteCycle());  // 2 bytes, 3 loads, 3 stores
}

TEST_F(VornExecute, BlockMoveDownAndCompare) {
  Bytes(0x2100, {'a', 'b', 'c', 'd'});
  Assemble(kCode, {"LD XHL,0x2103", "LD XDE,0x2203", "LD BC,2", "LDD (XDE-),(XHL-)"});
  Run(kCode, 4);
  EXPECT_EQ(static_cast<std::uint32_t>('d'), Mem(0x2203, 1));
  EXPECT_EQ(0x2102u, R("XHL"));
  EXPECT_EQ(1u, R("BC"));
  EXPECT_TRUE(FlagSet(kFlagV));  // BC is not 0
  Assemble(kCode, {"LD XHL,0x2100", "LD BC,4", "LD A,0x63", "CPIR A,(XHL+)"});
  Run(kCode, 4);
  EXPECT_TRUE(FlagSet(kFlagZ));  // found 'c'
  EXPECT_EQ(0x2103u, R("XHL"));
  EXPECT_EQ(1u, R("BC"));
}

TEST_F(VornExecute, SoftwareInterruptAndReturn) {
  Bytes(0xFFFF0C, {0x00, 0x02, 0xFE, 0x00});
  Bytes(0xFE0200, {0x07});
  Bytes(0xFE0009, {0x47, 0x00, 0x30, 0x00, 0x00, 0x06, 0x02, 0xFB});  // LD XSP; EI 2; SWI 3
  Run(0xFE0009, 2);
  ASSERT_EQ(0xA800u, R("SR"));
  Continue(1);
  EXPECT_EQ(0xFE0200u, in_->programCounter->read());
  EXPECT_EQ(0x3000u - 6, R("XSP"));
  EXPECT_EQ(0xA800u, Mem(0x2FFA, 2));
  EXPECT_EQ(0x00FE0011u, Mem(0x2FFC, 4));
  EXPECT_EQ(0xF800u, R("SR"));  // IFF 7 inside
  Continue(1);
  EXPECT_EQ(0xFE0011u, in_->programCounter->read());
  EXPECT_EQ(0x3000u, R("XSP"));
  EXPECT_EQ(0xA800u, R("SR"));
}

TEST_F(VornExecute, HaltStopsAfterIt) {
  Bytes(kCode, {0x00, 0x05, 0x00});
  Run(kCode, 10);
  EXPECT_EQ(2u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ(kCode + 2, in_->programCounter->read());
  auto m = Messages();
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(kKindHalt, m[0].kind);
  EXPECT_EQ(kCode + 1, m[0].pc);
}

TEST_F(VornExecute, ConsoleLines) {
  Assemble(kCode, {"LD A,0x48", "LD (0x0FF0),A", "LD A,0x0A", "LD (0x0FF0),A", "NOP"});
  Run(kCode, 5);
  ASSERT_EQ(1u, outputs_.size());
  EXPECT_EQ("H", outputs_[0].text);
  EXPECT_EQ(kOutputConsole, outputs_[0].number);

  // 300 bytes without a line feed: the 255th sends a line, HALT the rest.
  outputs_.clear();
  Assemble(kCode, {"LD BC,300", "LD A,0x78", "LD (0x0FF0),A", "DJNZ BC,0xFE0005", "HALT"});
  Run(kCode, 1000);
  ASSERT_EQ(2u, outputs_.size());
  EXPECT_EQ(std::string(255, 'x'), outputs_[0].text);
  EXPECT_EQ(std::string(45, 'x'), outputs_[1].text);

  // Without a message function the lines reach the plain output function.
  std::vector<std::string> plain;
  in_->output->setMessageFunction(nullptr, nullptr);
  auto keep = [](void* user, const char* text) { static_cast<std::vector<std::string>*>(user)->push_back(text); };
  in_->output->setOutputFunction(keep, &plain);
  Assemble(kCode, {"LD A,0x4F", "LD (0x0FF0),A", "LD A,0x0A", "LD (0x0FF0),A", "LD (0x0FF0),A"});
  Run(kCode, 5);
  EXPECT_EQ((std::vector<std::string>{"O", ""}), plain);
}

TEST_F(VornExecute, StopsOnReservedBytesAndBadAccesses) {
  struct Row {
    std::initializer_list<const char*> program;
    int ok;  // instructions that run before the stop
    std::uint32_t kind;
  };
  const Row rows[] = {
      {{"LD XHL,0xFE0100", "LD (XHL),A"}, 1, kKindDataError},  // a store into the program area
      {{"LD XHL,0x800000", "LD A,(XHL)"}, 1, kKindDataError},  // outside every area
      {{"LD XSP,0x800004", "PUSH XWA"}, 1, kKindDataError},
      {{"JP 0x800000"}, 1, kKindFetchError},
  };
  for (const Row& row : rows) {
    in_->messageLog->clear();
    in_->executeCycle->reset();
    Address end = Assemble(kCode, row.program);
    (void)end;
    SetR("A", 0x5A);
    Run(kCode, 10);
    auto m = Messages();
    ASSERT_EQ(1u, m.size()) << *row.program.begin();
    EXPECT_EQ(row.kind, m[0].kind) << *row.program.begin();
    EXPECT_EQ(static_cast<std::uint32_t>(row.ok), in_->executeCycle->getExecuteCount() - (row.kind == kKindDataError));
  }
  EXPECT_EQ(0x800004u, R("XSP"));  // the refused PUSH left the stack alone
  EXPECT_EQ(0x800000u, in_->programCounter->read());

  // Byte 1F and the unsupported instructions stop at their PC, one output each.
  outputs_.clear();
  in_->messageLog->clear();
  in_->executeCycle->reset();
  Bytes(kCode, {0x00, 0x1F});
  Run(kCode, 10);
  EXPECT_EQ(kCode + 1, in_->programCounter->read());
  EXPECT_EQ(1u, in_->executeCycle->getExecuteCount());
  EXPECT_EQ((std::vector<std::uint8_t>{9}), MessageKinds());
  EXPECT_EQ(1u, outputs_.size());
  EXPECT_EQ(kOutputStop, outputs_[0].number);
}

TEST_F(VornExecute, RefusedStoreKeepsMemoryAndPc) {
  Assemble(kCode, {"LD XHL,0xFE0100", "LD A,0x77", "LD (XHL),A"});
  Run(kCode, 10);
  EXPECT_EQ(0xCDu, Mem(0xFE0100, 1));
  EXPECT_EQ(kCode + 7, in_->programCounter->read());
  auto m = Messages();
  ASSERT_EQ(1u, m.size());
  EXPECT_EQ(0xFE0100u, m[0].a);
  EXPECT_EQ(kCode + 7, m[0].pc);
}

TEST_F(VornExecute, FlagRulesCompiledCodeRelies) {
  struct Row {
    std::initializer_list<const char*> program;
    std::uint8_t set, clear;
    const char* reg;
    std::uint32_t value;
  };
  const Row rows[] = {
      {{"SCF", "LD A,0xFF", "OR A,A"}, kFlagS | kFlagV, kFlagC, "A", 0xFF},           // OR clears C
      {{"SCF", "LD A,0xFF", "INC 1,A"}, kFlagZ | kFlagC | kFlagH, kFlagN, "A", 0},    // byte INC keeps C
      {{"RCF", "LD A,1", "OR A,A", "LD WA,0xFFFF", "INC 1,WA"}, 0, kFlagZ, "WA", 0},  // word INC: no flag
      {{"LD A,0x7F", "INC 1,A"}, kFlagV | kFlagS, kFlagZ, "A", 0x80},
      {{"LD A,0x10", "BIT 4,A"}, kFlagH, kFlagZ | kFlagN, "A", 0x10},
      {{"LD A,0x10", "BIT 3,A"}, kFlagZ | kFlagH, 0, "A", 0x10},
      {{"SCF", "LD A,0", "LD C,0", "MUL WA,C"}, kFlagC, 0, "WA", 0},  // MUL: no flag
      {{"LD DE,0xFFFF", "SCF", "SCC C,DE"}, kFlagC, 0, "DE", 1},
      {{"LD A,0x03", "AND A,0x01"}, kFlagH, kFlagV | kFlagC, "A", 1},  // odd parity
      {{"LD A,1", "SUB A,2"}, kFlagC | kFlagN | kFlagS, kFlagZ, "A", 0xFF},
      {{"LD A,0x80", "NEG A"}, kFlagV | kFlagN, 0, "A", 0x80},
      {{"SCF", "LD WA,0xFFFF", "ADC WA,0"}, kFlagC | kFlagZ, kFlagS, "WA", 0},
      {{"LD XBC,1", "SUB XBC,2"}, kFlagC | kFlagS | kFlagN, kFlagZ | kFlagV, "XBC", 0xFFFFFFFF},
      {{"LD XBC,0x7FFFFFFF", "CP XBC,-1"}, kFlagV | kFlagC | kFlagS, kFlagZ, "XBC", 0x7FFFFFFF},
  };
  for (const Row& row : rows) {
    Assemble(kCode, row.program);
    Run(kCode, static_cast<std::uint32_t>(row.program.size()));
    std::string first = *row.program.begin(), last = *(row.program.end() - 1);
    EXPECT_EQ(row.set, R("F") & row.set) << first << "; " << last;
    EXPECT_EQ(0u, R("F") & row.clear) << first << "; " << last;
    EXPECT_EQ(row.value, R(row.reg)) << first << "; " << last;
  }
}

TEST_F(VornExecute, AddressingModes) {
  Bytes(0x20FE, {0xA1});
  Bytes(0x2100, {0xB2});
  Assemble(kCode, {"LD XIX,0x2100", "LD BC,0xFFFE", "LD A,(XIX+BC)"});
  Run(kCode, 3);
  EXPECT_EQ(0xA1u, R("A"));  // the word index counts as -2
  Assemble(kCode, {"LD XIX,0x2100", "LD C,0xFE", "LD A,(XIX+C)"});
  Run(kCode, 3);
  EXPECT_EQ(0xA1u, R("A"));
  Assemble(kCode, {"LD XHL,0x2000", "LD A,(XHL+)", "LD WA,(XHL+)", "LD XWA,(XHL+)"});
  Run(kCode, 4);
  EXPECT_EQ(0x2007u, R("XHL"));
  Assemble(kCode, {"LD XHL,0x2010", "LD WA,0x0044", "LD (-XHL),A", "LD (-XHL),WA"});
  Run(kCode, 4);
  EXPECT_EQ(0x200Du, R("XHL"));
  EXPECT_EQ(0x44u, Mem(0x200F, 1));
  EXPECT_EQ(0x0044u, Mem(0x200D, 2));
  Assemble(kCode, {"LD XIY,0x2105", "LD A,(XIY-5)", "LDA XDE,XIY+0x100"});
  Run(kCode, 3);
  EXPECT_EQ(0xB2u, R("A"));
  EXPECT_EQ(0x2205u, R("XDE"));
  // LDA loads the whole 32-bit sum (the compiler computes longs with it);
  // only the bus sees 24 bits.
  Assemble(kCode, {"LD XWA,0", "LDA XBC,XWA-1", "LD XHL,0x12FFFFFF", "LDA XDE,XHL+2"});
  Run(kCode, 4);
  EXPECT_EQ(0xFFFFFFFFu, R("XBC"));
  EXPECT_EQ(0x13000001u, R("XDE"));
}

// Longs and words at each alignment, loaded and stored by the full step
// and then, with the instructions decoded, by the quick steps (the logger
// off), or by the full step both times (on); by direct and stack accesses.
TEST_F(VornExecute, LongsAndWordsAtEveryAlignment) {
  for (bool logger : {false, true})
    for (iss::Address offset = 0; offset < 4; ++offset) {
      in_->configuration->setLogger(logger);
      const iss::Address at = 0x2100 + offset;
      char base[40], stack[40];
      std::snprintf(base, sizeof base, "LD XIX,0x%X", at);
      std::snprintf(stack, sizeof stack, "LD XSP,0x%X", at + 0x40);
      Assemble(kCode, {base, stack, "LD XWA,(XIX)", "LD BC,(XIX+1)", "LD XDE,0xA1B2C3D4", "LD (XIX+8),XDE",
                       "LD (XIX+0x11),DE", "PUSH XDE", "POP XHL"});
      for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(testing::Message() << "logger " << logger << ", offset " << offset << ", run " << run);
        Bytes(at, {0x11, 0x22, 0x33, 0x44, 0x55});
        Bytes(at + 8, {0, 0, 0, 0});
        Bytes(at + 0x11, {0, 0});
        Bytes(at + 0x3C, {0, 0, 0, 0});
        Run(kCode, 9);
        EXPECT_EQ(0x44332211u, R("XWA"));
        EXPECT_EQ(0x3322u, R("BC"));
        EXPECT_EQ(0xA1B2C3D4u, R("XHL"));
        EXPECT_EQ(at + 0x40, R("XSP"));
        for (int i = 0; i < 4; ++i) {
          EXPECT_EQ((0xA1B2C3D4u >> (8 * i)) & 0xFF, Mem(at + 8 + i, 1)) << "byte " << i;
          EXPECT_EQ((0xA1B2C3D4u >> (8 * i)) & 0xFF, Mem(at + 0x3C + i, 1)) << "pushed byte " << i;
        }
        EXPECT_EQ(0xC3D4u, Mem(at + 0x11, 2));
      }
    }
}

TEST_F(VornExecute, RegisterBanks) {
  SetR("XWA0", 0x22222222);
  Assemble(kCode, {"LDF 1", "LD XWA,0x11111111", "LD XBC,XWA'", "INCF", "LD XWA,0x33333333", "DECF", "DECF"});
  Run(kCode, 7);
  EXPECT_EQ(0x11111111u, R("XWA1"));
  EXPECT_EQ(0x22222222u, R("XBC1"));  // the previous bank's XWA
  EXPECT_EQ(0x33333333u, R("XWA2"));
  EXPECT_EQ(0x22222222u, R("XWA0"));
  EXPECT_EQ(0u, (R("SR") >> 8) & 3);
  Assemble(kCode, {"LDF 3", "INCF"});
  Run(kCode, 2);
  EXPECT_EQ(0u, (R("SR") >> 8) & 3);  // banks wrap
}

TEST_F(VornExecute, ExchangesExtendsAndBitFields) {
  Assemble(kCode, {"LD WA,0x0080", "EXTS WA", "LD XBC,0x1234ABCD", "EXTZ XBC", "LD HL,0x0001", "MIRR HL"});
  Run(kCode, 6);
  EXPECT_EQ(0xFF80u, R("WA"));
  EXPECT_EQ(0x0000ABCDu, R("XBC"));
  EXPECT_EQ(0x8000u, R("HL"));
  Assemble(kCode, {"LD DE,0x00F0", "BS1F A,DE", "LD C,A", "BS1B A,DE"});
  Run(kCode, 4);
  EXPECT_EQ(4u, R("C"));
  EXPECT_EQ(7u, R("A"));
  Assemble(kCode, {"LD DE,0", "BS1F A,DE"});
  Run(kCode, 2);
  EXPECT_TRUE(FlagSet(kFlagV));
  Assemble(kCode, {"LD A,0x12", "LD XHL,0x2000", "LD (XHL),A", "LD A,0x34", "RLD A,(XHL)"});
  Run(kCode, 5);
  EXPECT_EQ(0x31u, R("A"));
  EXPECT_EQ(0x24u, Mem(0x2000, 1));
  Assemble(kCode, {"LD WA,0x0F", "MINC4 16,WA", "LD BC,0x0C", "MINC4 16,BC", "LD DE,0", "MDEC2 8,DE"});
  Run(kCode, 6);
  EXPECT_EQ(0x13u, R("WA"));
  EXPECT_EQ(0x00u, R("BC"));
  EXPECT_EQ(0x06u, R("DE"));
  Assemble(kCode, {"RCF", "LD A,0x05", "LDCF 2,A", "LD B,0", "STCF 7,B", "XORCF 0,A"});
  Run(kCode, 6);
  EXPECT_EQ(0x80u, R("B"));
  EXPECT_FALSE(FlagSet(kFlagC));
  Assemble(kCode, {"LD A,1", "OR A,A", "EX F,F'", "LD A,0", "OR A,A", "EX F,F'"});
  Run(kCode, 6);
  EXPECT_FALSE(FlagSet(kFlagZ));
  EXPECT_EQ(static_cast<std::uint32_t>(kFlagZ | kFlagV), R("F'"));
}

}  // namespace
