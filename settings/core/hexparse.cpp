#include "hexparse.h"
#include "win/numtext.h"

#include <string>

namespace settings {

namespace {

// Lower-cased, every "0x" removed, hexadecimal digits only; the value
// wraps to the width of T.
template <class T>
BOOL ParseHexAs(const char* text, T& out) {
  std::string digits = text ? text : "";
  for (char& c : digits)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (std::size_t at = digits.find("0x"); at != std::string::npos; at = digits.find("0x", at)) digits.erase(at, 2);
  std::uint64_t value = 0;
  if (!zw::ReadDigits(digits, 16, value)) return FALSE;
  out = static_cast<T>(value);
  return TRUE;
}

}  // namespace

BOOL ParseHex(const char* text, std::uint32_t& out) { return ParseHexAs(text, out); }
BOOL ParseHex64(const char* text, std::uint64_t& out) { return ParseHexAs(text, out); }

}  // namespace settings
