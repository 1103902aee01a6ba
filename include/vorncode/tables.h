// Constant instruction tables of the Vorn family: the mnemonic rows the
// assembler searches, the four decode tables indexed by an instruction
// byte, the register, condition and control-register vocabularies, and the
// per-device-type table sets.
#pragma once

#include <cstdint>

namespace vorn {

// Operand sizes in bytes (0: none).
enum : std::uint8_t { kSizeNone = 0, kSizeByte = 1, kSizeWord = 2, kSizeLong = 4 };

// The bit of an operand size in a row's size mask.
inline int SizeBit(int size) { return size == kSizeByte ? 1 : size == kSizeWord ? 2 : size == kSizeLong ? 4 : 0; }
// A register code that names a whole 32-bit register.
inline bool IsLongCode(int c) { return (c & 3) == 0 && (c <= 0x3C || (c >= 0xD0 && c <= 0xFC)); }

// One entry of a mnemonic group: base opcode, size mask (bit 0 byte, bit 1
// word, bit 2 long; 0x80 ends the group), form codes of the two operands.
struct Entry {
  std::uint8_t opcode = 0;
  std::uint8_t mask = 0x80;
  std::uint8_t form1 = 0;
  std::uint8_t form2 = 0;
};

// A group: the class of the instruction's first byte (0 ends the row) and
// up to four entries in the order the assembler tries them.
struct Group {
  std::uint8_t cls = 0;
  Entry entries[4];
};

struct MnemonicRow {
  char name[7];
  Group groups[5];
};

// A decode record: three form codes applied in order, the base opcode and
// the mnemonic index (1-99; 0 for a prefix).  A first form of 0 marks an
// invalid byte.
struct DecodeRecord {
  std::uint8_t forms[3];
  std::uint8_t opcode;
  std::uint8_t mnemonic;
};

struct ControlRegister {
  const char* name;
  std::uint8_t size;
  std::uint8_t code;
};

struct ExtRegister {
  const char* name;
  std::uint8_t size;
  std::uint8_t code;
};

// Mnemonic indexes used by the algorithms.
enum Mnemonic : std::uint8_t {
  kLD = 1,
  kLDA = 4,
  kLDAR = 5,
  kLDI = 8,
  kLDIR = 9,
  kLDD = 10,
  kLDDR = 11,
  kCPI = 12,
  kCPIR = 13,
  kCPD = 14,
  kCPDR = 15,
  kCP = 20,
  kINC = 21,
  kDEC = 22,
  kMUL = 28,
  kMULS = 29,
  kDIV = 30,
  kDIVS = 31,
  kCPL = 35,
  kEI = 55,
  kDI = 56,
  kSWI = 57,
  kLDC = 59,
  kJP = 76,
  kJRL = 77,
  kJR = 78,
  kCALL = 79,
  kCALR = 80,
  kDJNZ = 81,
  kRET = 82,
  kLDX = 85,
  kORG = 93,
  kDB = 94,
  kDW = 95,
  kDL = 96,
  kDSB = 97,
  kDSW = 98,
  kDSL = 99,
  kMnemonicCount = 99,
};

// Classes of a group / first-byte forms.
enum : std::uint8_t {
  kClassPlain = 50,
  kClassNumber = 53,
  kClassCondition = 54,
  kClassRegSize = 55,
  kClassSizeBit = 56,
  kClassLdx = 57,
  kClassRegPrefix = 58,
  kClassSrcPrefix = 59,
  kClassDstPrefix = 60,
};

// What a device type changes.  The rest of the tables is shared constant
// data; a set only points at constant rows.
struct TableSet {
  const MnemonicRow* row53;
  const MnemonicRow* row54;
  const MnemonicRow* row85;
  DecodeRecord first01;
  DecodeRecord firstF7;
  const ControlRegister* control;
  std::uint8_t controlCount;
};

// The constant set of device type 0, 1 or 2 (any other value: type 0's).
const TableSet& DeviceTables(int type);

// Applies ASinit's change for a device type to a set in use: types 0, 1 and
// 2 replace what they name; any other type renames rows 53 and 54 only.
void ApplyDeviceType(TableSet& set, int type);

const MnemonicRow& Row(const TableSet& set, int index);  // index 1-99
DecodeRecord FirstByteRecord(const TableSet& set, std::uint8_t byte);
const DecodeRecord& RegisterRecord(std::uint8_t byte);
const DecodeRecord& SourceRecord(std::uint8_t byte);
const DecodeRecord& DestRecord(std::uint8_t byte);

// Register vocabularies.  Mode 0 is the minimum mode, 1 the maximum mode.
// 3-bit names: size 1, 2 or 4, code 0-7.
const char* ShortRegisterName(int mode, int size, int code);
// Extended names in search order.
const ExtRegister* ExtRegisters(int mode, int* count);
// The first name of (size, code) in the mode's extended table, or null.
const char* ExtRegisterName(int mode, int size, int code);
// Byte-size register pair of a multiply or divide: WA, BC, DE, HL for the
// odd codes, null for the even ones.
const char* BytePairName(int code);

// Condition names: display (code 0-15, 8 has none) and the assembler's
// search list.
const char* ConditionName(int code);
struct NamedCode {
  const char* name;
  std::uint8_t code;
};
const NamedCode* ConditionNames(int* count);

// Implicit block-transfer operands: forms 35-42, minimum mode changes the
// XDE/XHL ones.
const char* BlockOperandName(int mode, int form);

const ControlRegister* FindControlRegister(const TableSet& set, int size, int code);

}  // namespace vorn
