// The keyword table of the macro language: statements, blocks, functions,
// clauses, directives and the operators of expressions.
#pragma once

#include <cstdint>
#include <string_view>

namespace qrexpand {

// Kind byte: high four bits the kind, low four bits the subkind.
enum KeywordKind : std::uint8_t {
  kKindBlock = 0xB0,
  kKindStatement = 0xB1,
  kKindFunction = 0xB2,
  kKindClause = 0xB3,
  kKindDirective = 0xC0,
  kKindOperator = 0xD0,  // plus the precedence level
};

enum StatementNumber : std::uint8_t {
  kDefine = 0x01,
  kWhile = 0x02,
  kIf = 0x03,
  kRepeat = 0x04,
  kAssign = 0x06,
  kSet = 0x07,
  kExit = 0x08,
  kTrigger = 0x09,
  kMaclib = 0x0A,
  kOut = 0x0B,
  kLen = 0x0C,
  kEval = 0x0D,
  kIn = 0x0E,
  kSubstr = 0x0F,
  kEqs = 0x11,
  kGts = 0x12,
  kGes = 0x13,
  kLts = 0x14,
  kLes = 0x15,
  kNes = 0x16,
  kThen = 0x20,
  kElse = 0x21,
  kFi = 0x22,
  kLocal = 0x23,
};

enum DirectiveNumber : std::uint8_t {
  kDirGen = 0x11,
  kDirGenonly = 0x12,
  kDirList = 0x13,
  kDirNolist = 0x14,
  kDirTitle = 0x15,
  kDirEject = 0x17,
  kDirInclude = 0x18,
};

struct Keyword {
  const char* spelling;
  std::uint16_t word;  // number << 8 | kind byte
  std::uint8_t number() const { return static_cast<std::uint8_t>(word >> 8); }
  std::uint8_t kind() const { return static_cast<std::uint8_t>(word & 0xFF); }
  std::uint8_t kindClass() const { return static_cast<std::uint8_t>(word & 0xF0); }
};

// Looks a word up (already lower-cased); words longer than 7 characters are
// never keywords.  nullptr when it is none.
const Keyword* FindKeyword(std::string_view word);

// The whole table in lookup order.
const Keyword* KeywordTable(int* count);

}  // namespace qrexpand
