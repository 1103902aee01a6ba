#include "hexparse.h"

#include <string>

namespace settings {

namespace {

template <class T>
BOOL ParseHexAs(const char* text, T& out) {
  std::string digits = text ? text : "";
  for (char& c : digits)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::size_t at = digits.find("0x"); at != std::string::npos; at = digits.find("0x", at)) digits.erase(at, 2);
  T value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return FALSE;
    value = static_cast<T>(value * 16 + static_cast<T>(digit));
  }
  out = value;
  return TRUE;
}

}  // namespace

BOOL ParseHex(const char* text, std::uint32_t& out) { return ParseHexAs(text, out); }
BOOL ParseHex64(const char* text, std::uint64_t& out) { return ParseHexAs(text, out); }

}  // namespace settings
