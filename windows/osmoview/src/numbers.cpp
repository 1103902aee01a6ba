#include "numbers.h"

#include <cstdio>
#include <cstring>

#include "kernelcodes.h"

namespace osmo {
namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits of text into value; before each further digit the value may not
// pass the limit of its base.
// The base is chosen on the whole text, so a sign before "0x" leaves it decimal.
BOOL ParseDigits(const char* whole, const char* digits, DWORD decimalLimit, DWORD hexLimit, DWORD& value) {
  value = 0;
  const bool hex = std::strlen(whole) >= 3 && whole[0] == '0' && (whole[1] == 'x' || whole[1] == 'X');
  const char* p = hex ? whole + 2 : digits;
  // No digits at all read as 0 (an empty cell sorts as the number 0).
  bool first = true;
  for (; *p; ++p) {
    const int digit = DigitValue(*p, hex);
    if (digit < 0) return FALSE;
    if (!first && value > (hex ? hexLimit : decimalLimit)) return FALSE;
    const std::uint64_t next = std::uint64_t{value} * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    if (next > 0xFFFFFFFFull) return FALSE;
    value = static_cast<DWORD>(next);
    first = false;
  }
  return TRUE;
}

}  // namespace

std::string FormatAddress(DWORD value, DWORD kernelKind) {
  char text[24];
  std::snprintf(text, sizeof text, kernelKind == kKernelVorn ? "0x%06lx" : "0x%08lx",
                static_cast<unsigned long>(value));
  return text;
}

BOOL ParseSignedNumber(const char* text, LONG& out) {
  out = 0;
  if (!text) return FALSE;
  bool negative = false;
  const char* digits = text;
  if (*digits == '-' || *digits == '+') negative = *digits++ == '-';
  DWORD value = 0;
  if (!ParseDigits(text, digits, 214748364, 0x7FFFFFF, value) || value > 0x7FFFFFFF) return FALSE;
  out = negative ? -static_cast<LONG>(value) : static_cast<LONG>(value);
  return TRUE;
}

BOOL ParseUnsignedNumber(const char* text, DWORD& out) {
  out = 0;
  if (!text) return FALSE;
  DWORD value = 0;
  if (!ParseDigits(text, text, 429496729, 0xFFFFFFF, value)) return FALSE;
  out = value;
  return TRUE;
}

}  // namespace osmo
