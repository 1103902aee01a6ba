#include "fxcommon/coveragefile.h"

namespace fxcov {

namespace {

void PutRun(bool value, std::size_t length, std::string& out) {
  const unsigned char top = value ? 0x80 : 0x00;
  if (length <= 63) {
    out += static_cast<char>(top | length);
  } else {
    out += static_cast<char>(top | 0x40 | (length >> 8));
    out += static_cast<char>(length & 0xFF);
  }
}

bool BitAt(const unsigned char* bits, std::size_t k) { return (bits[k / 8] >> (k % 8)) & 1; }

}  // namespace

void WriteCoverageRuns(const std::vector<const unsigned char*>& pages, std::string& out) {
  out += static_cast<char>(0x40);
  const std::size_t count = pages.size();
  for (std::size_t p = 0; p < count;) {
    const unsigned char* bits = pages[p];
    if (!bits) {
      // One "not reached" record for this page and up to two more without bitmaps.
      std::size_t span = 1;
      if (p + 1 < count && !pages[p + 1]) span = (p + 2 < count && !pages[p + 2]) ? 3 : 2;
      out += static_cast<char>(0x40 | (span * 0x10));
      out += static_cast<char>(0x00);
      p += span;
      continue;
    }
    std::size_t k = 0;
    while (k < kPageAddresses) {
      const bool value = BitAt(bits, k);
      std::size_t end = k + 1;
      while (end < kPageAddresses && BitAt(bits, end) == value) ++end;
      PutRun(value, end - k, out);
      k = end;
    }
    ++p;
  }
}

}  // namespace fxcov
