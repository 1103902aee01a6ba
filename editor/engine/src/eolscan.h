// Finding the first CR or LF of a text with the library's block search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scribe_eol {

// The first CR or LF of p[0, n), nullptr when there is none.
inline const char* FirstLineEnd(const char* p, std::size_t n) {
  if (n == 0) return nullptr;
  const void* lf = std::memchr(p, '\n', n);
  const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
  const void* cr = upTo ? std::memchr(p, '\r', upTo) : nullptr;
  return cr ? static_cast<const char*>(cr) : static_cast<const char*>(lf);
}

// The first CR, LF or NUL of p[0, n), nullptr when there is none: eight
// bytes at a time (a lane is zero where its byte matches).
inline const char* FirstLineEndOrNul(const char* p, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  auto zeroLanes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // The lowest marked lane is exact (a borrow only marks lanes above it).
    const std::uint64_t found = zeroLanes(w) | zeroLanes(w ^ (kOnes * '\n')) | zeroLanes(w ^ (kOnes * '\r'));
    if (found) return p + i + static_cast<std::size_t>(__builtin_ctzll(found) / 8);
  }
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r' || p[i] == '\0') return p + i;
  return nullptr;
}

}  // namespace scribe_eol
