// printf formatting into a string.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace qrgen {

inline std::string VFormat(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // The extra byte is for the terminator: n = 3 needs 4; a negative n ends as an empty string.
  std::vector<char> buf(n > 0 ? static_cast<std::size_t>(n) + 1 : 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace qrgen
