#include "qrbind/numbers.h"

#include "toolchain/numbers.h"

namespace qrbind {

namespace {
NumberStatus convert(std::string_view digits, unsigned base, std::uint32_t& value) {
  std::uint64_t v = 0;
  switch (tc::read_digits(digits, base, 0xFFFFFFFFu, v)) {
    case tc::NumberRead::kMalformed:
      return NumberStatus::Malformed;
    case tc::NumberRead::kTooLarge:
      return NumberStatus::Overflow;
    case tc::NumberRead::kOk:
      break;
  }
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
