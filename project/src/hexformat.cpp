#include "projhub/hexformat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "win/text.h"

namespace projhub {

namespace {

const std::size_t kMaxResult = 23;

// Reads up to two digits; false for more.
bool ReadNumber(const char*& p, std::size_t& value) {
  value = 0;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (++digits > 2) return false;
    value = value * 10 + static_cast<std::size_t>(*p++ - '0');
  }
  return true;
}

// The longest text the format can give, or 0 when it is not acceptable.
std::size_t LongestResult(const char* format) {
  std::size_t length = 0;
  int conversions = 0;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      ++length;
      ++p;
      continue;
    }
    ++p;
    if (*p == '%') {
      ++length;
      ++p;
      continue;
    }
    std::size_t extra = 0;
    while (*p && std::strchr("-+ 0#", *p)) {
      if (*p == '#') extra = std::max<std::size_t>(extra, 2);
      if (*p == '+' || *p == ' ') extra = std::max<std::size_t>(extra, 1);
      ++p;
    }
    std::size_t width = 0, precision = 0;
    if (!ReadNumber(p, width)) return 0;
    if (*p == '.') {
      ++p;
      if (!ReadNumber(p, precision)) return 0;
    }
    if (*p == 'l' || *p == 'h') ++p;
    std::size_t digits;
    switch (*p) {
      case 'x':
      case 'X':
        digits = 8;
        break;
      case 'u':
        digits = 10;
        break;
      case 'd':
      case 'i':
      case 'o':
        digits = 11;
        break;
      default:
        return 0;
    }
    ++p;
    if (++conversions > 1) return 0;
    length += std::max({width, precision + extra, digits + extra});
  }
  return conversions == 1 ? length : 0;
}

}  // namespace

std::string CheckHexFormat(const char* format) {
  if (!format) return kDefaultHexFormat;
  std::size_t longest = LongestResult(format);
  return longest > 0 && longest <= kMaxResult ? std::string(format) : std::string(kDefaultHexFormat);
}

std::string FormatHexNumber(const char* format, DWORD value) {
  return zw::Format(CheckHexFormat(format).c_str(), value);
}

}  // namespace projhub
