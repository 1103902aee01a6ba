// The Quor instruction engine: one decoder, formatter, line assembler and
// classifier driven by a table set.  Two constant sets exist, QuorA and
// Quor; a library copies one and may change its coprocessor-0 names.
#pragma once

#include <cstdint>

namespace quor {

// Mode word bits.
constexpr int kModeCompressed = 0x01;
constexpr int kModeLittleEndian = 0x80;

struct Form {
  std::uint32_t pattern;
  std::uint32_t mask;  // 0: the row has no such form
  std::uint32_t ops[4];
};

struct Row16 {
  const char* name;
  int count;
  Form normal;
  Form extended;
};

struct Row32 {
  const char* name;
  int count;
  std::uint32_t pattern;
  std::uint32_t mask;
  std::uint32_t flags;  // kNoCp0Names
  std::uint32_t ops[3];
};
constexpr std::uint32_t kNoCp0Names = 0x10;

// A coprocessor-0 register name: code 0x800 + select * 256 + register.
struct Cp0Name {
  const char* name;
  int code;
};
constexpr int kMaxCp0Names = 24;

struct RowRange {
  int begin;
  int end;
};

struct TableSet {
  bool quorA;  // QuorA decode trees, named registers and register lists
  const Row16* rows16;
  int count16;
  const Row32* rows32;
  int count32;
  RowRange names32[2];  // where a 32-bit name is looked up, in this order
  Cp0Name cp0[kMaxCp0Names];
  int cp0Count;
  int mnemonicWidth;  // text width of a mnemonic (and of "db")
  int maxMnemonic16;
  int maxMnemonic32;
  // Second forms of 32-bit rows tried when operands do not fit: pairs of
  // (row, second row), ended by -1.
  int fallback32[16];
  // Classification rows, each list ended by -1.
  int call32[12];
  int jump32[40];
  int returnJr32;   // the JR row that returns with rs 31
  int returnRow32;  // a row that always returns, or -1
  int call16[8];
  int jump16[10];
  int return16[4];  // normal forms that return
  int returnExt16;  // an extended form that returns, or -1
};

const TableSet& QuorASet();
const TableSet& QuorSet();

// Moves "SSCR" to register 9 select 6 in set (device type 7).
void ApplyDeviceType(TableSet& set, int deviceType);

// A decoded operand: its code and value; a memory operand's base is a
// register number, or 129 gp, 130 sp, 131 fp, 132 ra, 133 pc.
struct Operand {
  std::uint32_t code;
  std::int32_t value;
  int base;
};

struct Instruction {
  std::uint32_t word;  // the instruction word as the tables address it
  bool compressed;
  bool extended;  // EXTEND-prefixed
  int row;
  int count;
  Operand ops[4];
};

// Decodes the 4 bytes at code.  Result 0, 2 (misaligned) or -1 (no
// instruction); *length receives the bytes consumed.
int Decode(const TableSet& set, int mode, std::uint32_t address, const std::uint8_t* code, Instruction& ins,
           int* length);

// Writes the text of a decoded instruction (at most 255 characters).
void FormatInstruction(const TableSet& set, const Instruction& ins, char* out, int cap);

// The "db" line for length bytes at code.
void FormatBytes(const TableSet& set, const std::uint8_t* code, int length, char* out, int cap);

// Assembles one line at address: 0 with 2 or 4 bytes in code and *length,
// -1 with nothing written.
int AssembleLine(const TableSet& set, int mode, const char* line, std::uint32_t address, std::uint8_t* code,
                 int* length);

// 2 or 4: the length of the instruction at code.
int InstructionLength(int mode, const std::uint8_t* code);

bool IsCall(const TableSet& set, int mode, const std::uint8_t* code);
bool IsJump(const TableSet& set, int mode, const std::uint8_t* code);
bool IsReturn(const TableSet& set, int mode, const std::uint8_t* code);

// Evaluates a constant expression; false on any error.
bool Evaluate(const char* text, std::int32_t* value);

// Halfwords and words in the byte order of mode.
std::uint32_t ReadHalf(int mode, const std::uint8_t* p);
std::uint32_t ReadWord(int mode, const std::uint8_t* p);

}  // namespace quor
