// Operand checks and operand encoding: the predicates the instruction
// encoder asks about each operand, value widths and range checks, and the
// bytes of register fields, memory operands, immediates, displacements,
// conditions and control registers.
#pragma once

#include <cstdint>
#include <vector>

#include "expr.h"
#include "statement.h"

namespace qrtrans {

class Assembler;
struct Statement;

struct RelocationField {
  int offset = 0;
  int width = 0;
};

// The full register code of the extended register forms.
int fullRegisterCode(int reg);
// The control-register code of the selected table, or -1.
int controlRegisterCode(int reg, bool tableB);
// The 4-bit condition code of a condition operand.
int conditionCode(int condition);
// The three-bit code of a register of the short register fields; -1 for
// any other register.
int shortFieldCode(int reg);
// The size bits a template's size rule gives an operand size in bits.
int sizeFieldBits(int operandSize, int kind);
// The width of an address in a section, or of an external, of the given
// size class.
int addressClassWidth(int sizeClass);

class OperandEncoder {
 public:
  // operandSize: the instruction's operand size in bits (8, 16 or 32).
  OperandEncoder(Assembler& a, Statement& st, int operandSize);
  ~OperandEncoder();
  OperandEncoder(const OperandEncoder&) = delete;
  OperandEncoder& operator=(const OperandEncoder&) = delete;

  // Predicates.
  bool isGeneralRegister(int n) const;
  bool isShortFieldRegister(int n, bool requireRegister) const;
  bool isWordOrLongRegister(int n) const;
  bool isIndexCapableRegister(int n) const;
  bool isImmediateOfWidth(int n, int width);
  bool isMemoryOperand(int n, int mode);
  bool isShortAddress(int n, int width, bool force);
  bool fitsImmediate(int n, int width, bool strict);
  bool isPowerOfTwoModulus(int step);

  bool checkValueRange(int n, int width, int signMode, bool report);
  int operandWidth(int n, int mode);
  int valueWidth(const ExprNode* e, int mode);
  void normalizeCarryOperand();

  // Appends operand n's bytes in the given form (1-16) to codeBytes;
  // true when the first byte is to be or-ed into the byte before it.
  bool encodeOperand(int n, int form);
  int sizeField(int kind) const;
  void noteRelocationField(int i, int statementLength);

  const ExprValue& value(int n) const { return values_.at(static_cast<std::size_t>(n)); }

  std::vector<std::uint8_t> codeBytes;
  int relocationWidth = 0;
  int relocationFlags = 0;
  RelocationField relocationFields[2];
  std::vector<RelocationDescription> relocationList;
  int minimumOperandWidth = 0;
  bool relativeRelocation = false;
  bool djnzExtension = false;
  bool warned501 = false;

 private:
  const Operand& op(int n) const;
  bool relativeContext() const;
  // The range check of every pass.
  bool valueFits(int n, int width, int signMode, bool report);
  // A range check the last pass reports; a probing sizing replay notes
  // that it fails.
  void lastPassRangeCheck(int n, int width, int signMode);
  // A value the linker supplies: the last pass marks the statement.
  void markRelocation();
  bool collecting_ = false;
  int symbolBits(const ExprNode* node, int mode);
  void registerField(int n, bool plain);
  void wordLongField(int n, int plus);
  void encodeImmediate(int n, int width);
  void encodeMemoryOperand(int n, bool addressContext);
  void encodeAddress(int n, int width);
  void makeRelative(int n);
  void putValue(std::uint32_t v, int bytes);
  bool relocatable(int n) const;

  Assembler& a_;
  Statement& st_;
  int operandSize_;
  SmallList<ExprValue, OperandList::kCapacity> values_;  // of the operands
};

}  // namespace qrtrans
