// The linker's module byte reader and its carry file: reading failures
// become linker messages, and while copying is on every byte taken from a
// module goes to the carry file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "toolchain/bytereader.h"

namespace qrbind {

class LinkRun;

// The carry file as the reader's copy destination; its length is the
// position of the next byte written.
class CarrySink : public tc::ieee::ByteSink {
 public:
  explicit CarrySink(LinkRun& run) : run_(run) {}
  bool put(std::uint8_t b) override;
  bool write(const std::uint8_t* bytes, std::size_t n) override;
  bool takesRuns() const override { return true; }
  std::uint32_t length() const { return length_; }

 private:
  LinkRun& run_;
  std::uint32_t length_ = 0;
};

// The carry file as the writer reads it back: mapped into memory whole
// where it can be, so that a move to a module's part is a pointer set;
// otherwise through its stream in blocks, a move a seek.
class CarryInput {
 public:
  CarryInput() = default;
  CarryInput(const CarryInput&) = delete;
  CarryInput& operator=(const CarryInput&) = delete;
  ~CarryInput() { close(); }

  // The flushed carry file, read through its stream when stream is set or
  // it cannot be mapped.
  void open(std::FILE* f, bool stream);
  void close();
  tc::ieee::ByteSource* source();
  // The whole file where it is mapped.
  std::optional<std::string_view> mapped() const {
    if (!memory_) return std::nullopt;
    return std::string_view(static_cast<const char*>(mapped_), size_);
  }
  // The next byte read is the one at offset; false when the stream cannot
  // be positioned.
  bool moveTo(std::uint32_t offset);

 private:
  std::FILE* f_ = nullptr;
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::optional<tc::ieee::MemorySource> memory_;
  tc::ieee::StdioBlockSource blocks_{nullptr};
};

class LinkReader : public tc::ieee::ByteReader {
 public:
  explicit LinkReader(LinkRun& run);

  // The name messages give for the current input.
  void setInputName(const std::string& name) { inputName_ = name; }
  const std::string& inputName() const { return inputName_; }

  // Starts copying at a record whose code byte was taken before: the code
  // goes to the carry file first (fatal 23 when it cannot be written).
  void beginCopy(std::uint8_t code);

  // The next byte of the record being read in b; false, the byte given
  // back, when it is a record code from first on.
  bool recordByte(std::uint8_t first, std::uint8_t& b) {
    b = readByte();
    if (b < first) return true;
    giveBack(b);
    return false;
  }
  // Whether b, just read, opens a number: it is then given back for
  // readNumber.
  bool opensNumber(std::uint8_t b) {
    if (b > 0x84) return false;
    giveBack(b);
    return true;
  }

  // The carry file with every byte copied so far.
  CarrySink& carry() {
    flushCopy();
    return carry_;
  }

 protected:
  // Fatal 120 with the input's name and the module byte offset; fatal 23
  // with "Temporary" when the carry file refuses a byte.
  [[noreturn]] void fail(tc::ieee::ReadFailure failure) override;

 private:
  LinkRun& run_;
  CarrySink carry_;
  std::string inputName_;
};

// Carry-file position of an SB record whose section index was just read
// (written in its shortest form): the carry length minus the record so far.
std::uint32_t loadChunkOffset(std::uint32_t carryLength, std::uint32_t sectionIndex);

}  // namespace qrbind
