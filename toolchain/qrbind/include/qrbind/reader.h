// The linker's module byte reader and its carry file: reading failures
// become linker messages, and while copying is on every byte taken from a
// module goes to the carry file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolchain/bytereader.h"

namespace qrbind {

class LinkRun;

// The carry file as the reader's copy destination; its length is the
// position of the next byte written.  On the fast ways, where the kernel
// offers huge pages, the bytes are held in memory (a reserved range of
// huge pages, cleared 2 MB at a time) up to kHeldLimit and go to the file
// only beyond it (spill); the general ways write each to the file.  Either
// way the file is made first: no byte is taken without it.
class CarrySink : public tc::ieee::ByteSink {
 public:
  static constexpr std::size_t kHeldLimit = std::size_t{128} << 20;

  explicit CarrySink(LinkRun& run) : run_(run) {}
  CarrySink(const CarrySink&) = delete;
  CarrySink& operator=(const CarrySink&) = delete;
  ~CarrySink() override;
  bool put(std::uint8_t b) override;
  bool write(const std::uint8_t* bytes, std::size_t n) override;
  bool takesRuns() const override { return true; }
  std::uint32_t length() const { return length_; }

  // Every byte so far when all are held in memory; nullopt once they went
  // to the file (or never were held).
  std::optional<std::string_view> held() const;
  // Where the next n bytes go when they can be read there in place, held
  // in memory: a write of bytes from there then only counts them.  Null
  // where the carry goes to the file or has not the room.
  std::uint8_t* roomAtEnd(std::size_t n);
  // The bytes held go to the file and every later one follows them there;
  // false when the file refused them.
  bool spill();
  void setHeldLimitForTest(std::size_t limit) { heldLimit_ = limit; }

 private:
  bool holds();
  bool hold(const std::uint8_t* bytes, std::size_t n);

  LinkRun& run_;
  std::uint32_t length_ = 0;
  char* held_ = nullptr;  // kHeldLimit bytes reserved, touched as they are written
  std::size_t heldSize_ = 0;
  std::size_t heldLimit_ = kHeldLimit;
  bool spilled_ = false;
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
  // The carry's bytes held in memory, read in place as a mapped file is.
  void openHeld(std::string_view bytes);
  void close();
  tc::ieee::ByteSource* source();
  // The whole file where it is mapped.
  std::optional<std::string_view> mapped() const {
    if (!memory_) return std::nullopt;
    return whole_;
  }
  // The next byte read is the one at offset; false when the stream cannot
  // be positioned.
  bool moveTo(std::uint32_t offset);

 private:
  std::FILE* f_ = nullptr;
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  std::string_view whole_;  // what memory_ reads: the mapping or the held bytes
  std::optional<tc::ieee::MemorySource> memory_;
  tc::ieee::StdioBlockSource blocks_{nullptr};
};

// An object file read for the module reading pass.  A small first read
// takes the head, the next one the bytes up to where the module's copy to
// the carry begins; from there (or wherever copying is on) the rest of the
// file is read straight to the end of a carry held in memory, so that the
// copy finds its bytes in place.  Otherwise blocks of its own, kept from
// one file to the next, as StdioBlockSource reads them.
class ModuleFileSource : public tc::ieee::ByteSource {
 public:
  static constexpr std::size_t kHeadRead = 1024;

  explicit ModuleFileSource(LinkRun& run) : run_(run) {}
  ModuleFileSource(const ModuleFileSource&) = delete;
  ModuleFileSource& operator=(const ModuleFileSource&) = delete;
  // Reads f (positioned at its start, unbuffered) of size bytes as its open
  // found them; null: none.
  void reopen(std::FILE* f, std::uint64_t size);
  int get() override;
  void restart() override { next_ = end_ = nullptr; }

 private:
  // The module offset the copy to the carry is expected to begin at (the
  // debug part's, else the data part's), once the part pointers are read.
  std::uint64_t copyStart() const;

  LinkRun& run_;
  int fd_ = -1;
  std::uint64_t size_ = 0, position_ = 0;
  std::unique_ptr<std::uint8_t[]> block_;  // left unset until read into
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
