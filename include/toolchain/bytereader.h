// Reading IEEE-695 modules byte by byte: numbers, names and counted strings
// with a small given-back store, the module byte offset, and an optional
// copy of every byte taken from the source into a sink.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tc::ieee {

// Where the bytes come from.  A source that reads in blocks keeps the
// block's bytes not yet taken in its window [next_, end_): the reader takes
// them in place and calls get() only when the window is empty.  get()
// itself takes from the window first, so both ways agree.
class ByteSource {
 public:
  virtual ~ByteSource();
  // The next byte (0-255), or -1 at the end or on a read error.
  virtual int get() = 0;
  // Forgets the window: the place it was read from has moved.
  virtual void restart() {}
  // Bytes of the window not taken yet.
  std::size_t windowed() const { return static_cast<std::size_t>(end_ - next_); }

 protected:
  friend class ByteReader;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
};

// Bytes of a buffer the caller keeps alive: all of them are the window.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : begin_(reinterpret_cast<const std::uint8_t*>(bytes.data())) {
    next_ = begin_;
    end_ = begin_ + bytes.size();
  }
  int get() override { return next_ != end_ ? *next_++ : -1; }
  std::size_t position() const { return static_cast<std::size_t>(next_ - begin_); }
  // The next byte is the one at position (past the end: the source has
  // ended); the reader is told with ByteReader::sourceMoved.
  void moveTo(std::size_t position) {
    const std::size_t size = static_cast<std::size_t>(end_ - begin_);
    next_ = begin_ + (position < size ? position : size);
  }

 private:
  const std::uint8_t* begin_;
};

// Bytes of an open C stream (the caller positions and closes it).  The
// stream is read by one thread at a time: no stream lock per byte.
class StdioSource : public ByteSource {
 public:
  explicit StdioSource(std::FILE* f) : f_(f) {}
  int get() override { return f_ ? getc_unlocked(f_) : -1; }

 private:
  std::FILE* f_;
};

// Bytes of an open C stream read ahead in blocks into the window, so the
// stream's own position runs ahead of the bytes taken.  Whoever moves the
// stream tells the reader (ByteReader::sourceMoved); nothing else reads the
// stream meanwhile.
class StdioBlockSource : public ByteSource {
 public:
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit StdioBlockSource(std::FILE* f = nullptr) : f_(f) {}
  int get() override;
  void restart() override { next_ = end_ = nullptr; }
  // Reads f from its position on, in the block already made (one source
  // serves file after file without a block of its own each).
  void reopen(std::FILE* f) {
    f_ = f;
    restart();
  }

 private:
  std::FILE* f_;
  std::unique_ptr<char[]> block_;  // left unset until read into
};

// Where copied bytes go.
class ByteSink {
 public:
  virtual ~ByteSink();
  // False when the byte could not be written.
  virtual bool put(std::uint8_t b) = 0;
  // The bytes in order; false when one could not be written.
  virtual bool write(const std::uint8_t* bytes, std::size_t n);
  // True when the sink takes the bytes read in place in runs (write), at
  // the latest when the reader's flushCopy runs; else each byte reaches it
  // (put) as it is taken.
  virtual bool takesRuns() const { return false; }
};

enum class ReadFailure {
  EndOfData,         // the source ended (or failed) inside an item
  BadNumber,         // a number whose first byte is not 0x00-0x8F
  BadNameLength,     // a name whose length byte is not 0x00-0x7F or 0xD0-0xDF
  CopyFailed,        // the sink refused a byte
  GiveBackOverflow,  // more bytes given back than the store holds
};

class ReadError : public std::runtime_error {
 public:
  ReadError(ReadFailure f, std::uint32_t offset);
  ReadFailure failure;
  std::uint32_t offset;  // module byte offset when it happened
};

class ByteReader {
 public:
  static constexpr std::size_t kNameMax = 1284;  // characters the name buffer holds
  static constexpr std::size_t kGiveBackMax = 16;

  explicit ByteReader(ByteSource* source = nullptr) : source_(source) {}
  virtual ~ByteReader();
  ByteReader(const ByteReader&) = delete;
  ByteReader& operator=(const ByteReader&) = delete;

  void setSource(ByteSource* source) {
    flushQuietly();
    source_ = source;
    copyFrom_ = source ? source->next_ : nullptr;
  }
  ByteSource* source() const { return source_; }
  void setSink(ByteSink* sink) {
    flushQuietly();
    sink_ = sink;
    runs_ = sink && sink->takesRuns();
    copyFrom_ = source_ ? source_->next_ : nullptr;
  }
  ByteSink* sink() const { return sink_; }

  // Offset 0 and copying off, for the first byte of a module.
  void startModule() {
    flushQuietly();
    offset_ = 0;
    copying_ = false;
  }
  // The source was moved: nothing is held and its window is gone.
  void sourceMoved() {
    flushQuietly();
    held_ = 0;
    if (source_) source_->restart();
    copyFrom_ = source_ ? source_->next_ : nullptr;
  }
  void clearGivenBack() { held_ = 0; }
  // Forms only the object readers take (the linker leaves them off): a
  // number may stand between the bytes 0xBE and 0xBF (the closing byte is
  // optional), a name length may be 0x80-0x84 and that many length bytes,
  // and a number's first byte must be 0x00-0x84 (else BadNumber).
  void setReaderForms(bool on) { readerForms_ = on; }
  bool readerForms() const { return readerForms_; }
  std::size_t givenBackCount() const { return held_; }

  // Offset from the module's first byte of the next byte in stream order.
  std::uint32_t offset() const { return offset_; }
  void setOffset(std::uint32_t offset) { offset_ = offset; }
  // While copying, every byte taken from the source (not from the given-back
  // store) also goes to the sink.
  bool copying() const { return copying_; }
  void setCopying(bool on) {
    flushQuietly();
    copying_ = on;
    copyFrom_ = source_ ? source_->next_ : nullptr;
  }
  // For a sink that takes runs: hands over the run taken so far (before
  // the sink is looked at or written to directly, and at the end of a
  // copy); CopyFailed when the sink refused it or an earlier run.  The
  // setters above hand over the run too, without failing: a refusal there
  // fails the next flushCopy or read from a new window.
  void flushCopy() {
    flushQuietly();
    if (copyRefused_) raise(ReadFailure::CopyFailed);
  }

  [[gnu::always_inline]] std::uint8_t readByte() {
    // A held byte first; else in place from the source's window unless
    // copied one by one.
    if (held_ != 0) {
      ++offset_;
      return held_bytes_[--held_];
    }
    ByteSource* s = source_;
    if ((runs_ || !copying_) && s && s->next_ != s->end_) {
      ++offset_;
      return *s->next_++;
    }
    return readByteSlow();
  }
  // The bytes readByte takes next in place, in order, while nothing is
  // given back and nothing is copied byte by byte: [first, last), or none.
  // A caller that reads them itself hands them over with tookInPlace.
  const std::uint8_t* inPlace(const std::uint8_t*& last) const {
    const ByteSource* s = source_;
    if (held_ != 0 || (copying_ && !runs_) || !s) {
      last = nullptr;
      return nullptr;
    }
    last = s->end_;
    return s->next_;
  }
  // The first n bytes of inPlace taken, as n readByte calls take them.
  void tookInPlace(std::size_t n) {
    source_->next_ += n;
    offset_ += static_cast<std::uint32_t>(n);
  }
  // n bytes into out (passed over where out is null), as n readByte calls
  // would take them: in place from the window where they can.
  void readBytes(std::uint8_t* out, std::size_t n) {
    ByteSource* s = source_;
    if (held_ == 0 && (runs_ || !copying_) && s && static_cast<std::size_t>(s->end_ - s->next_) >= n) {
      if (out && n) std::memcpy(out, s->next_, n);
      s->next_ += n;
      offset_ += static_cast<std::uint32_t>(n);
      return;
    }
    readBytesSlow(out, n);
  }
  void giveBack(std::uint8_t b) {
    if (held_ >= kGiveBackMax) raise(ReadFailure::GiveBackOverflow);
    held_bytes_[held_++] = b;
    --offset_;
  }
  // A number of at most 32 bits kept (longer ones keep their low 32 bits;
  // with the reader forms longer ones fail).
  [[gnu::always_inline]] std::uint32_t readNumber() {
    const std::uint8_t first = readByte();
    return first < 0x80 ? first : readNumberAfter(first);
  }
  // As readNumber, but a first byte above 0x8F is given back: absent.
  std::optional<std::uint32_t> readOptionalNumber();
  // A name into the name buffer; a name longer than kNameMax is skipped and
  // reads as empty.  The view lives until the next name is read.
  std::string_view readName();
  // A name of any length; false for the empty name.
  bool readLongName(std::string& out);
  // A string whose length is a number; a first byte above 0x8F is given
  // back: absent.  Stored like readName.
  std::optional<std::string_view> readOptionalCountedString();

  std::string_view nameBuffer() const { return std::string_view(name_, nameLength_); }

 protected:
  // Called on every failure; must not return.  Throws ReadError unless a
  // subclass reports the failure its own way.
  [[noreturn]] virtual void fail(ReadFailure failure);

 private:
  [[noreturn]] void raise(ReadFailure failure);
  std::uint8_t readByteSlow();
  void readBytesSlow(std::uint8_t* out, std::size_t n);
  void flushQuietly() {
    if (copying_ && runs_ && source_ && copyFrom_ != source_->next_) flushRun();
  }
  void flushRun();
  // Up to n bytes straight from the window when readByte would take them
  // so (into out unless null); how many.
  std::size_t takeInPlace(char* out, std::size_t n);
  std::size_t readNameLength();
  std::uint32_t readNumberAfter(std::uint8_t first);
  void closeBracket();
  std::string_view readCharacters(std::size_t n);

  ByteSource* source_;
  ByteSink* sink_ = nullptr;
  const std::uint8_t* copyFrom_ = nullptr;  // while copying: the run taken in place, up to the window's next byte
  std::uint32_t offset_ = 0;
  bool copying_ = false;
  bool runs_ = false;
  bool copyRefused_ = false;
  bool readerForms_ = false;
  std::uint8_t held_bytes_[kGiveBackMax] = {};
  std::size_t held_ = 0;
  char name_[kNameMax + 1] = {};
  std::size_t nameLength_ = 0;
};

}  // namespace tc::ieee
