// Finding the first CR or LF of a text by blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace scribe_eol {

// The first CR or LF of p[0, n), nullptr when there is none.
inline const char* FirstLineEnd(const char* p, std::size_t n) {
  if (n == 0) return nullptr;
  const void* lf = std::memchr(p, '\n', n);
  const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : n;
  const void* cr = upTo ? std::memchr(p, '\r', upTo) : nullptr;
  return cr ? static_cast<const char*>(cr) : static_cast<const char*>(lf);
}

// The first CR, LF or NUL of p[0, n), nullptr when there is none: sixteen
// bytes at a time, the rest one by one.
inline const char* FirstLineEndOrNul(const char* p, std::size_t n) {
  std::size_t i = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int found = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul)));
    if (found) return p + i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
  }
#endif
  for (; i < n; ++i)
    if (p[i] == '\n' || p[i] == '\r' || p[i] == '\0') return p + i;
  return nullptr;
}

}  // namespace scribe_eol
