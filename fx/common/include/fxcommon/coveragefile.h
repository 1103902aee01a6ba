// The coverage file's run records: after the kind byte, runs of equal
// coverage bits over the whole address space from address 0.  0x40 opens
// a run list and 0x00 closes it; any other byte b in a list is a run of
// value b >> 7, one byte long with length b & 0x3F when bit 6 is clear,
// else two bytes long with length (b & 0x3F) * 256 + the next byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fxcov {

inline constexpr std::size_t kPageAddresses = 4096;
inline constexpr std::size_t kPageBytes = kPageAddresses / 8;

// The run records of the pages in order, appended to out (without the
// kind byte).  A null page has no bitmap: no address reached.
void WriteCoverageRuns(const std::vector<const unsigned char*>& pages, std::string& out);

// Decodes run records fed in pieces of any size (a record may span two
// pieces).  Each run goes to the sink as (reached, first address, count);
// what lies at or past `limit` addresses is ignored.
class CoverageRunReader {
 public:
  enum Result { kMore, kFormatError };

  explicit CoverageRunReader(std::uint64_t limit) : limit_(limit) {}

  template <class Sink>
  Result Feed(const unsigned char* data, std::size_t size, Sink&& sink) {
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char b = data[i];
      if (pendingHigh_ >= 0) {
        const std::uint64_t length = static_cast<std::uint64_t>(pendingHigh_) * 256 + b;
        pendingHigh_ = -1;
        Emit(pendingValue_, length, sink);
        continue;
      }
      if (!inList_) {
        if (b != 0x40) return kFormatError;
        inList_ = true;
        continue;
      }
      if (b == 0x00) {
        inList_ = false;
        continue;
      }
      const bool value = (b & 0x80) != 0;
      if (b & 0x40) {
        pendingHigh_ = b & 0x3F;
        pendingValue_ = value;
        continue;
      }
      Emit(value, b & 0x3F, sink);
    }
    return kMore;
  }

  std::uint64_t address() const { return address_; }

 private:
  template <class Sink>
  void Emit(bool value, std::uint64_t length, Sink& sink) {
    if (length == 0 || address_ >= limit_) return;
    const std::uint64_t inside = length < limit_ - address_ ? length : limit_ - address_;
    sink(value, address_, inside);
    address_ += inside;
  }

  std::uint64_t limit_;
  std::uint64_t address_ = 0;
  bool inList_ = false;
  int pendingHigh_ = -1;
  bool pendingValue_ = false;
};

}  // namespace fxcov
