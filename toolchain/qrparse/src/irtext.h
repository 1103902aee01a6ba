// The intermediate text: the current output stream that every writer uses,
// the counters that number temporaries, labels and locals, and the
// spelling of operands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrparse {

struct Front;
struct Leaf;
class TypeTable;
class OutStream;

// printf into a string.
std::string IrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

class IrWriter {
 public:
  explicit IrWriter(Front& f) : f_(f) {}

  void setStream(OutStream* stream) { stream_ = stream; }
  OutStream* stream() const { return stream_; }

  // Formatted output of a line or of part of a line.
  void writeRecord(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void write(std::string_view text);
  void PutIrChar(int c);
  bool atLineStart() const;

  // Writes one operand without separators.
  void spellOperand(const Leaf* leaf);
  // The spelling spellOperand writes.
  std::string operandText(const Leaf* leaf) const;
  // Gives the leaf a new temporary and declares it with its table line.
  void newTemporary(Leaf* leaf);

  // Counters (16-bit, from 1).
  std::uint16_t newLabel();
  // The number the next newLabel() gives.
  std::uint16_t peekLabel() const { return labels_; }
  std::uint16_t newParam() { return params_++; }
  std::uint16_t newAuto() { return autos_++; }
  std::uint16_t newStatic() { return statics_++; }
  std::uint16_t newAdeclCall() { return adeclCalls_++; }
  std::uint16_t newBlock() { return blocks_++; }
  std::uint16_t nextTemporary() const { return temporaries_; }
  // A temporary number whose table line the caller writes itself.
  std::uint16_t takeTemporaryNumber() { return temporaries_++; }
  // Temporaries, parameters, automatics and blocks start again at 1 for the
  // next function; labels, statics and call numbers go on.
  void endFunction();

  // Writes the withheld type lines that a temporary names.
  TypeTable* types = nullptr;

  // Set while an inline function is being collected: statics are spelled
  // "@..S%u" then.
  bool collectingInline = false;

  // Fatal 125 when the current stream has failed.
  void checkOutput();

 private:
  Front& f_;
  OutStream* stream_ = nullptr;
  std::uint16_t temporaries_ = 1;
  std::uint16_t labels_ = 1;
  std::uint16_t params_ = 1;
  std::uint16_t autos_ = 1;
  std::uint16_t statics_ = 1;
  std::uint16_t adeclCalls_ = 1;
  std::uint16_t blocks_ = 1;
};

}  // namespace qrparse
