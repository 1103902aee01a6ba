#include "qrbind/numbers.h"

namespace qrbind {

namespace {
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

NumberStatus convert(std::string_view digits, unsigned base, std::uint32_t& value) {
  if (digits.empty()) return NumberStatus::Malformed;
  std::uint64_t v = 0;
  bool overflow = false;
  for (char c : digits) {
    int d = digitValue(c);
    if (d >= static_cast<int>(base)) return NumberStatus::Malformed;
    v = v * base + static_cast<unsigned>(d);
    if (v > 0xFFFFFFFFull) {
      overflow = true;
      v &= 0xFFFFFFFFull;  // keep going: a later bad digit still makes it malformed
    }
  }
  if (overflow) return NumberStatus::Overflow;
  value = static_cast<std::uint32_t>(v);
  return NumberStatus::Ok;
}
}  // namespace

NumberStatus parseLinkNumber(std::string_view text, bool suffixNotation, std::uint32_t& value) {
  if (text.empty()) return NumberStatus::Malformed;
  if (suffixNotation) {
    char last = text.back();
    if (last >= '0' && last <= '9') return convert(text, 10, value);
    std::string_view digits = text.substr(0, text.size() - 1);
    switch (last) {
      case 'B':
      case 'b':
        return convert(digits, 2, value);
      case 'D':
      case 'd':
        return convert(digits, 10, value);
      case 'H':
      case 'h':
        return convert(digits, 16, value);
      case 'O':
      case 'o':
      case 'Q':
      case 'q':
        return convert(digits, 8, value);
      default:
        return NumberStatus::Malformed;
    }
  }
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return convert(text.substr(2), 16, value);
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'y' || text[1] == 'Y'))
    return convert(text.substr(2), 2, value);
  if (text[0] == '0') return convert(text, 8, value);
  return convert(text, 10, value);
}

}  // namespace qrbind
