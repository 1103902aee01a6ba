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

namespace scribe_eol {

// The lines at the front of p[0, n) that a file's reading takes as they
// are: each ends in the buffer's line end (CR LF when eolLength is 2, else
// LF not followed by CR), holds no other CR or LF and no NUL, and has at
// most maxText bytes before its line end.  take(offset, length) gets each
// (length with the line end) and answers false to stop; answers the bytes
// of the lines taken.  Sixty-four
// bytes are looked at a time and only where one more byte was read, so a
// line end's partner is always seen; what is left goes line by line.
template <class Take>
std::size_t TakePlainLines(const char* p, std::size_t n, int eolLength, std::size_t maxText, Take&& take) {
  std::size_t start = 0;  // of the line being scanned
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  std::uint64_t carry = 0;  // a CR LF pair across the last two blocks
  for (std::size_t at = 0; at + 64 < n; at += 64) {
    std::uint64_t crs = 0, lfs = 0, nuls = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 16 * k));
      crs |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)))) << (16 * k);
      lfs |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))) << (16 * k);
      nuls |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nul)))) << (16 * k);
    }
    const char after = p[at + 64];
    std::uint64_t bad = nuls;
    if (eolLength == 2) {
      // Every CR before an LF and every LF after a CR.
      bad |= lfs ^ ((crs << 1) | carry);
      if ((crs >> 63) && after != '\n') bad |= std::uint64_t{1} << 63;
      carry = crs >> 63;
    } else {
      bad |= crs;
      if ((lfs >> 63) && after == '\r') bad |= std::uint64_t{1} << 63;
    }
    // The line ends before the first fault.
    std::uint64_t ends = bad ? lfs & ((bad & (0 - bad)) - 1) : lfs;
    for (; ends; ends &= ends - 1) {
      const std::size_t end = at + static_cast<std::size_t>(__builtin_ctzll(ends)) + 1;
      if (end - start - static_cast<std::size_t>(eolLength) > maxText) return start;
      if (!take(start, end - start)) return start;
      start = end;
    }
    if (bad) return start;
  }
#else
  (void)p;
  (void)n;
  (void)eolLength;
  (void)maxText;
  (void)take;
#endif
  return start;
}

}  // namespace scribe_eol
