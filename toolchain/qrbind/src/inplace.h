// Records read in place from bytes in memory, by the module reader and the
// debug copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qrbind/relexpr.h"

namespace qrbind {

// Bytes of one record taken in place: each read says whether the bytes were
// there in the forms the in-place ways take (numbers up to four bytes, names
// shorter than 128); the record is otherwise left to the general way, from
// its first byte.
struct InPlaceBytes {
  const std::uint8_t* p;
  const std::uint8_t* end;

  [[gnu::always_inline]] bool byte(std::uint8_t& b) {
    if (p == end) return false;
    b = *p++;
    return true;
  }
  [[gnu::always_inline]] bool peek(std::uint8_t& b) const {
    if (p == end) return false;
    b = *p;
    return true;
  }
  [[gnu::always_inline]] bool number(std::uint32_t& v) {
    if (p == end || *p > 0x84) return false;
    if (*p < 0x80) {
      v = *p++;
      return true;
    }
    const std::size_t n = *p - 0x80u;
    if (static_cast<std::size_t>(end - p) <= n) return false;
    v = 0;
    for (std::size_t i = 1; i <= n; ++i) v = (v << 8) | p[i];
    p += n + 1;
    return true;
  }
  // A number in the form the writer gives it (the fewest bytes), passed over.
  [[gnu::always_inline]] bool shortestNumber() {
    if (p == end) return false;
    const std::uint8_t first = *p;
    if (first < 0x80) {
      ++p;
      return true;
    }
    if (first == 0x80 || first > 0x84) return false;
    const std::size_t n = first - 0x80u;
    if (static_cast<std::size_t>(end - p) <= n) return false;
    if (n == 1 ? p[1] < 0x80 : p[1] == 0) return false;
    p += n + 1;
    return true;
  }
  [[gnu::always_inline]] bool number() {
    std::uint32_t v;
    return number(v);
  }
  // Up to n optional numbers (absent from a first byte above 0x8F).
  bool optionalNumbers(int n, int& got) {
    for (got = 0; got < n; ++got) {
      if (p == end) return false;
      if (*p > 0x8F) return true;
      if (!number()) return false;
    }
    return true;
  }
  [[gnu::always_inline]] bool name(std::string_view& text) {
    if (p == end || *p >= 0x80) return false;
    const std::size_t n = *p;
    if (static_cast<std::size_t>(end - p) <= n) return false;
    text = std::string_view(reinterpret_cast<const char*>(p + 1), n);
    p += n + 1;
    return true;
  }
  // An expression that is a number, or R, index, offset, +, up to the next
  // record's code.
  bool plainValue() {
    if (p != end && *p == kTokenR) {
      ++p;
      if (!number() || !number() || p == end || *p != 0xA5) return false;
      ++p;
    } else if (!number()) {
      return false;
    }
    return p != end && *p >= 0xE0;
  }
};

}  // namespace qrbind
