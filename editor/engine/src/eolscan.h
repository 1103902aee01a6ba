// Finding the first CR or LF of a text with the library's block search.
#pragma once

#include <cstddef>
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

}  // namespace scribe_eol
