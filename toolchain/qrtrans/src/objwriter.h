// The relocatable object module: built in memory while the passes run,
// patched there, and written out as a whole at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr.h"
#include "toolchain/ieee695.h"

namespace qrtrans {

class Assembler;
struct SectionEntry;
struct SymbolEntry;
struct DebugItem;

// Records are assembled in a record buffer and moved into an 8192-byte
// output buffer in front of the file; the file itself is a byte string.
class RecordBuffer {
 public:
  static constexpr std::size_t kOutputSize = 8192;
  explicit RecordBuffer(bool discard) : discard_(discard), output_(kOutputSize) {}

  std::string& record() { return record_; }
  void byte(std::uint8_t b) { record_.push_back(static_cast<char>(b)); }
  void bytes(std::initializer_list<std::uint8_t> list) {
    record_.append(reinterpret_cast<const char*>(list.begin()), list.size());
  }
  void number(std::uint32_t v);
  void name(std::string_view s);
  void longNumber(std::uint32_t v);  // 84 and four bytes
  // Moves the record into the output buffer (writing that out first when
  // the record would not fit).
  void flushRecord();
  // A load record of type and n bytes, n at most 127, put straight into
  // the output buffer; no record may be held.
  void putLoad(std::uint8_t type, const std::uint8_t* bytes, std::size_t n) {
    const std::size_t size = 2 + n;
    if (outputUsed_ + size > kOutputSize) flushOutput();
    offset_ += static_cast<std::uint32_t>(size);
    if (discard_) return;
    if (outputUsed_ + size > output_.size()) output_.resize(outputUsed_ + size);
    char* to = output_.data() + outputUsed_;
    to[0] = static_cast<char>(type);
    to[1] = static_cast<char>(n);
    copyFew(to + 2, bytes, n);
    outputUsed_ += size;
  }
  // Writes the output buffer to the file.
  void flushOutput();
  // Overwrites bytes of the file (after flushOutput).
  void rewriteAt(std::size_t offset, std::string_view bytes);
  std::uint32_t offset() const { return offset_; }
  bool holdsRecord() const { return !record_.empty(); }
  const BigString& file() const { return file_; }
  BigString& file() { return file_; }
  int outputWrites() const { return writes_; }

 private:
  // Copies n bytes by fixed-size moves where n is small (an instruction's
  // bytes mostly are).
  static void copyFew(char* to, const std::uint8_t* from, std::size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
      to[0] = static_cast<char>(from[0]);
      to[n / 2] = static_cast<char>(from[n / 2]);
      to[n - 1] = static_cast<char>(from[n - 1]);
    }
  }
  // Appends to the output buffer, which holds kOutputSize bytes or one
  // longer record.
  void put(const void* data, std::size_t n) {
    if (outputUsed_ + n > output_.size()) output_.resize(outputUsed_ + n);
    std::memcpy(output_.data() + outputUsed_, data, n);
    outputUsed_ += n;
  }

  bool discard_;
  std::string record_;
  std::vector<char> output_;
  std::size_t outputUsed_ = 0;
  BigString file_;  // the module: in big blocks
  std::uint32_t offset_ = 0;
  int writes_ = 0;
};

// Classes of a relocation expression.
enum class RelocClass { kAbsolute, kRelocatable, kLocation };

class ObjectWriter {
 public:
  ObjectWriter(Assembler& a, bool discard);

  // From MB to the end of the debug part (after pass 2).
  void writeModuleHeader();
  // ME, part pointers, status byte and block sizes (after pass 3).
  void writeModuleEnd();
  const BigString& bytes() const { return out_.file(); }
  // The module, moved out of the writer, which holds nothing after.
  BigString takeBytes() { return std::move(out_.file()); }
  RecordBuffer& buffer() { return out_; }

  // The data part (pass 3).
  void beginSection(SectionEntry* s);
  void setLocation(std::uint32_t value);
  void advanceLocation(std::uint32_t count, bool fill);
  void skipLocation(std::uint32_t count);
  // Rounds the location of the current section up to its boundary.
  void alignLocation();
  void writeConstantBytes(const std::uint8_t* bytes, std::size_t n);
  // The same where the caller knows whether the current section is
  // absolute: 1 to 127 bytes with nothing waiting before them go straight
  // into the output buffer.
  void writeConstantBytesIn(bool absolute, const std::uint8_t* bytes, std::size_t n) {
    if (n - 1 < 127 && !locationPending_ && !out_.holdsRecord())
      out_.putLoad(absolute ? tc::ieee::kLD : tc::ieee::kLR, bytes, n);
    else
      writeConstantBytes(bytes, n);
  }
  // One data item of size bytes: a constant or a relocation item.
  void writeDataItem(const ExprNode* expr, const ExprValue& v, int size);
  // The displacement of a relative branch or load: target - (instruction
  // address + k), the field at fieldOffset of the instruction.
  // A 3- or 4-bit field inside an opcode byte: base + INBLOCK(value, 0, range).
  void writeFieldItem(const ExprNode* expr, std::uint8_t base, int range);
  void writeRelativeItem(const ExprNode* target, int fieldOffset, int k, int size);
  // A repeated unit: RE and one load record.
  void writeFillUnit(const std::vector<std::uint8_t>& unit, const ExprNode* expr, const ExprValue* v,
                     std::uint32_t total);
  bool locationPending() const { return locationPending_; }

  // The expression bytes of a relocatable value (fieldOffset: the field's
  // offset inside its instruction, 0 for data).
  std::string relocationExpression(const ExprNode* tree, int fieldOffset, RelocClass* cls = nullptr);

 private:
  void writePendingLocation();
  void writeFillBytes(std::uint32_t count);
  bool gapFillOn() const;
  std::uint8_t fillByte() const;
  void putAddress(const SectionEntry* s, std::uint32_t v);
  void putDate();
  void putToolIdentification();
  bool writeSectionPart();
  // A symbol's name record (nameCode) and the start of its attribute
  // record (attributeCode), both with its index.
  void putSymbolHead(const SymbolEntry* s, std::uint8_t nameCode, std::uint8_t attributeCode);
  bool writePublics();
  bool writeExternals();
  void writeDebugPart();
  void beginBlock(std::uint8_t type);
  // Call right after the block's closing record is put in the buffer.
  void endBlock();
  void writeLabel(SymbolEntry* s, int flag);
  void writeTypeList();
  void writeLineBlocks();
  void writeModuleBlock(const std::string& moduleName);
  void writeChild(DebugItem& item, std::uint32_t functionStart, bool hasStart);
  std::uint32_t itemName(DebugItem& item, const std::string& name);
  SymbolEntry* assemblerSymbol(const std::string& cName);
  void patchBlockSizes();
  // Builds one node's text; absolute values come back in value.
  RelocClass buildNode(const ExprNode* n, std::string& out, std::int32_t& value, int fieldOffset);
  RelocClass leafText(const ExprNode* n, std::string& out, std::int32_t& value, int fieldOffset);

  Assembler& a_;
  RecordBuffer out_;
  std::uint32_t parts_[8] = {};
  std::size_t pointerArea_ = 0;
  std::size_t statusPos_ = 0;
  bool dataStarted_ = false;
  bool locationPending_ = false;
  std::vector<std::uint32_t> openBlocks_;  // offsets of the open BB records
  std::vector<int> lineFiles_;             // name index of each open source-file block
  // Each block's head and the end of its closing record.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes_;
};

// Section type letters of the section part.
void sectionTypeLetters(RecordBuffer& r, unsigned attributes, int sizeClass);
// The public type code of a symbol's data flags.
int publicTypeCode(unsigned dataFlags);

}  // namespace qrtrans
