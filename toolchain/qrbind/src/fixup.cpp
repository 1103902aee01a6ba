// Vorn links: the debug part of the written module is walked block by block
// and every block's four-byte size is filled in, inner blocks first.
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "attrlayout.h"
#include "qrbind/run.h"
#include "qrbind/writer.h"

namespace qrbind {

namespace {

constexpr unsigned kMaxBlockDepth = 4096;
// A larger output is walked through its stream.
constexpr std::uint64_t kMaxMappedOutput = std::uint64_t{1} << 31;

// The output read and patched through its update stream, a byte at a time,
// with a seek at every change between reading and writing.
class StreamBytes {
 public:
  bool open(std::FILE* f) {
    f_ = f;
    return true;
  }
  int get() { return getc_unlocked(f_); }
  bool back() { return std::fseek(f_, -1, SEEK_CUR) == 0; }
  bool skip(std::uint32_t n) { return std::fseek(f_, static_cast<long>(n), SEEK_CUR) == 0; }
  bool tell(std::uint32_t& at) {
    const long p = std::ftell(f_);
    if (p < 0) return false;
    at = static_cast<std::uint32_t>(p);
    return true;
  }
  bool seek(std::uint32_t at) { return std::fseek(f_, static_cast<long>(at), SEEK_SET) == 0; }
  // 0, or the message of the failure: 24 a seek, 23 a write.
  std::uint32_t patch(std::uint32_t at, std::uint32_t value, std::uint32_t resume) {
    if (!seek(at)) return 24;
    for (int i = 3; i >= 0; --i)
      if (std::putc(static_cast<int>((value >> (8 * i)) & 0xFF), f_) == EOF) return 23;
    return seek(resume) ? 0 : 24;
  }

 private:
  std::FILE* f_ = nullptr;
};

// The output mapped into memory whole and patched there: the same bytes as
// the stream's walk, without reading the file through a buffer and
// writing it back.
class MappedBytes {
 public:
  MappedBytes() = default;
  MappedBytes(const MappedBytes&) = delete;
  MappedBytes& operator=(const MappedBytes&) = delete;
  ~MappedBytes() {
    if (data_) ::munmap(data_, size_);
  }
  // False when the file is empty, too large or cannot be mapped.
  bool open(std::FILE* f) {
    struct stat st;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > kMaxMappedOutput)
      return false;
    size_ = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fileno(f), 0);
    if (p == MAP_FAILED) return false;
    data_ = static_cast<std::uint8_t*>(p);
    ::madvise(data_, size_, MADV_SEQUENTIAL);
    return true;
  }
  int get() { return at_ < size_ ? data_[at_++] : EOF; }
  bool back() {
    --at_;
    return true;
  }
  bool skip(std::uint32_t n) {
    at_ += n;
    return true;
  }
  bool tell(std::uint32_t& at) {
    at = static_cast<std::uint32_t>(at_);
    return true;
  }
  bool seek(std::uint32_t at) {
    at_ = at;
    return true;
  }
  // A block ends where its last record was read, inside the file.
  std::uint32_t patch(std::uint32_t at, std::uint32_t value, std::uint32_t resume) {
    if (static_cast<std::size_t>(at) + 4 > size_) return 23;
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
    at_ = resume;
    return 0;
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

template <class Bytes>
class SizeFixUp {
 public:
  explicit SizeFixUp(LinkRun& run) : run_(run), name_(run.settings.outputName) {}
  ~SizeFixUp() {
    if (f_) std::fclose(f_);
  }

  // False (before anything was read or written) when Bytes cannot take
  // the file.
  bool run() {
    f_ = std::fopen(run_.outputNative.c_str(), "r+b");
    if (!f_) fatal(20);
    if (!bytes_.open(f_)) {
      std::fclose(f_);
      f_ = nullptr;
      return false;
    }
    if (byte() != 0xE0) fatal(120);
    name();
    name();
    if (byte() != 0xEC) fatal(120);
    for (int i = 0; i < 3; ++i) byte();
    std::uint32_t pointers[8] = {};
    for (int i = 0; i < 8; ++i) {
      if (byte() != 0xE2 || byte() != 0xD7) fatal(120);
      const std::uint8_t n = byte();
      if (n > 7) fatal(120);
      pointers[n] = number();
    }
    const std::uint32_t debug = pointers[4];
    // The debug part ends where the next part that was written begins.
    std::uint32_t limit = 0;
    for (int n = 5; n < 8 && limit == 0; ++n) limit = pointers[n];
    if (debug != 0 && limit > debug) {
      seek(debug);
      std::uint32_t at = debug;
      while (at < limit) {
        if (byte() != 0xF8) fatal(120);
        at = walk(limit, 0);
      }
    }
    const bool bad = std::ferror(f_) != 0;
    std::FILE* f = f_;
    f_ = nullptr;
    if (std::fclose(f) != 0 || bad) fatal(23);
    return true;
  }

 private:
  // The patches made so far stay in the file.
  [[noreturn]] void fatal(std::uint32_t number) {
    if (f_) {
      std::fclose(f_);
      f_ = nullptr;
    }
    run_.reporter.fatal(number, name_.c_str());
  }

  std::uint8_t byte() {
    const int c = bytes_.get();
    if (c == EOF) fatal(22);
    return static_cast<std::uint8_t>(c);
  }
  std::uint8_t peek() {
    const std::uint8_t b = byte();
    if (!bytes_.back()) fatal(24);
    return b;
  }
  std::uint32_t position() {
    std::uint32_t at = 0;
    if (!bytes_.tell(at)) fatal(24);
    return at;
  }
  void seek(std::uint32_t at) {
    if (!bytes_.seek(at)) fatal(24);
  }

  static bool isNumberStart(std::uint8_t b) { return b <= 0x84; }

  std::uint32_t number() {
    const std::uint8_t b = byte();
    if (b < 0x80) return b;
    if (b > 0x8F) fatal(120);
    std::uint32_t v = 0;
    for (unsigned i = b - 0x80u; i > 0; --i) v = (v << 8) | byte();
    return v;
  }
  bool optionalNumber() {
    if (!isNumberStart(peek())) return false;
    number();
    return true;
  }
  void name() {
    const std::uint8_t b = byte();
    std::uint32_t n = b;
    if (b == 0xDE) {
      n = byte();
    } else if (b == 0xDF) {
      n = byte();
      n = (n << 8) | byte();
    } else if (b >= 0x80) {
      fatal(120);
    }
    if (!bytes_.skip(n)) fatal(24);
  }
  bool nameFollows() {
    const std::uint8_t b = peek();
    return b < 0x80 || b == 0xDE || b == 0xDF;
  }
  // A value: a number, a section-relative value, or (relocatable output) an
  // expression up to the next record.
  void expression() {
    for (;;) {
      const std::uint8_t b = peek();
      if (b >= 0xE0) return;
      if (isNumberStart(b)) {
        number();
      } else if (b >= 0xC0) {
        byte();
        number();
      } else {
        byte();
      }
    }
  }
  void numbersToRecord() {
    for (;;) {
      const std::uint8_t b = peek();
      if (b >= 0xE0) return;
      if (isNumberStart(b))
        number();
      else
        byte();
    }
  }

  void blockHead(std::uint8_t type) {
    switch (type) {
      case 1:
      case 2:
      case 3:
        name();
        break;
      case 4:
      case 6:
        name();
        number();
        number();
        expression();
        break;
      case 5:
        name();
        for (int i = 0; i < 6 && optionalNumber(); ++i) {
        }
        break;
      case 10:
        name();
        name();
        number();
        if (peek() < 0xE0 && nameFollows()) {
          name();
          for (int i = 0; i < 7 && optionalNumber(); ++i) {
          }
        }
        break;
      case 11:
        byte();
        number();
        number();
        expression();
        break;
      default:
        fatal(120);
    }
  }

  void attributeRecord() {
    if (byte() != 0xCE) fatal(120);
    number();
    number();
    const std::uint32_t n = number();
    const AttributeLayout layout = attributeLayout(n);
    if (!layout.known) fatal(120);
    for (int i = 0; i < layout.numbers; ++i) number();
    int present = 0;
    while (present < layout.optional && optionalNumber()) ++present;
    if (layout.nameAfterOptional && present == layout.optional) name();
    if (layout.toRecord) numbersToRecord();
  }

  std::uint32_t walk(std::uint32_t limit, unsigned depth) {
    if (depth > kMaxBlockDepth) fatal(120);
    const std::uint32_t start = position() - 1;
    const std::uint8_t type = byte();
    if (peek() != 0x84) fatal(120);  // only the long size form can be patched
    number();
    blockHead(type);
    bool closed = false;
    std::uint32_t at = position();
    while (!closed && at < limit) {
      switch (byte()) {
        case 0xE2:
          if (byte() != 0xCE) fatal(120);
          number();
          expression();
          break;
        case 0xF0:
          number();
          name();
          break;
        case 0xF1:
          attributeRecord();
          break;
        case 0xF2:
          number();
          byte();
          number();
          if (byte() >= 0x80) fatal(120);
          numbersToRecord();
          break;
        case 0xF8:
          walk(limit, depth + 1);
          break;
        case 0xF9:
          if (type == 4 || type == 6 || type == 11) expression();
          closed = true;
          break;
        default:
          fatal(120);
      }
      at = position();
    }
    if (!closed || at > limit) fatal(120);
    if (const std::uint32_t failed = bytes_.patch(start + 3, at - start, at)) fatal(failed);
    return at;
  }

  LinkRun& run_;
  std::string name_;
  std::FILE* f_ = nullptr;
  Bytes bytes_;
};

}  // namespace

void fixUpBlockSizes(LinkRun& run, FixUpReading reading) {
  if (run.outputNative.empty()) return;
  if (reading == FixUpReading::InMemory && SizeFixUp<MappedBytes>(run).run()) return;
  SizeFixUp<StreamBytes>(run).run();
}

}  // namespace qrbind
