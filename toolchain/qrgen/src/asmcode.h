// The instruction list that instruction selection builds and the writer
// prints.
#pragma once

#include <cstdint>

namespace qrgen {

struct Pos;

struct AsmOperand {
  std::uint16_t kind;  // low 5 bits the form; 0x80 memory
  std::uint8_t size;   // 1 byte, 2 word, 3 long
  std::uint16_t flags;
  std::int32_t value;   // number or register code
  const char* name;     // names and texts
  std::int32_t second;  // step of post-increment and pre-decrement forms; high half of a floating immediate
  double fvalue;
  std::uint8_t reg2;  // second register of forms 17 and 18
  std::uint8_t scale;
  std::uint16_t var = 0xFFFF;  // registers: the variable that lives there
  std::uint16_t reloc = 0;     // pic/pid marks of symbol operands
  std::int32_t number = 0;     // register plus static: the static's label number
};

// Numeric immediate.
constexpr std::uint16_t kOpndImm = 0x0821;
constexpr std::uint16_t kOpndName = 0x1001;
constexpr std::uint16_t kOpndReg = 0x000A;
constexpr std::uint16_t kOpndLabel = 0x0014;
constexpr std::uint16_t kOpndText = 0x0015;
constexpr std::uint16_t kOpndMemory = 0x0080;

// Mnemonic numbers with a meaning of their own.
constexpr int kMnLd = 0, kMnAnd = 20, kMnOr = 21, kMnXor = 22, kMnCp = 32, kMnEx = 33, kMnInc = 34, kMnDec = 35,
              kMnLink = 64, kMnLabel = 113, kMnText = 114, kMnEntry = 115, kMnBegin = 116, kMnEnd = 117;

struct AsmCode {
  AsmCode* next;
  AsmCode* prev;
  Pos* pos;
  std::uint16_t code;  // mnemonic number in the low 7 bits
  std::uint16_t label;
  int refs;         // labels: references
  AsmCode* target;  // jumps: the label instruction linked to
  AsmOperand op1, op2;
  std::uint32_t line = 0;  // function begin and end marks: the brace's source line
};

}  // namespace qrgen
