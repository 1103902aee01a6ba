#include "toolchain/numbers.h"

#include "win/numtext.h"

namespace tc {
namespace {

bool read_digits_ok(std::string_view digits, unsigned base, std::uint64_t max, std::uint64_t& value) {
  return read_digits(digits, base, max, value) == NumberRead::kOk;
}

}  // namespace

NumberRead read_digits(std::string_view digits, unsigned base, std::uint64_t max, std::uint64_t& value) {
  std::uint64_t v = 0;
  bool wrapped = false;
  if (digits.empty() || !zw::ReadDigits(digits, base, v, &wrapped)) return NumberRead::kMalformed;
  if (wrapped || v > max) return NumberRead::kTooLarge;
  value = v;
  return NumberRead::kOk;
}

bool read_number(std::string_view t, bool suffixNotation, std::uint64_t max, std::uint64_t& value) {
  if (t.empty()) return false;
  if (suffixNotation && t[0] >= '0' && t[0] <= '9') {
    const char last = t.back();
    const std::string_view body = t.substr(0, t.size() - 1);
    if (last == 'H' || last == 'h') return read_digits_ok(body, 16, max, value);
    if (last == 'O' || last == 'o' || last == 'Q' || last == 'q') return read_digits_ok(body, 8, max, value);
    if (last == 'B' || last == 'b') return read_digits_ok(body, 2, max, value);
    if (last == 'D' || last == 'd') return read_digits_ok(body, 10, max, value);
    return read_digits_ok(t, 10, max, value);
  }
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return read_digits_ok(t.substr(2), 16, max, value);
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'y' || t[1] == 'Y')) return read_digits_ok(t.substr(2), 2, max, value);
  if (t[0] == '0') {
    if (t.size() == 1) {
      value = 0;
      return true;
    }
    return read_digits_ok(t.substr(1), 8, max, value);
  }
  return read_digits_ok(t, 10, max, value);
}

bool read_size(std::string_view t, bool suffixNotation, std::uint64_t max, std::uint64_t& value) {
  if (t.empty()) return false;
  const char last = t.back();
  const std::uint64_t unit = (last == 'K' || last == 'k') ? 1024 : (last == 'M' || last == 'm') ? 1048576 : 1;
  if (unit == 1) return read_number(t, suffixNotation, max, value);
  std::uint64_t count = 0;
  if (!read_digits_ok(t.substr(0, t.size() - 1), 10, max, count) || count > max / unit) return false;
  value = count * unit;
  return true;
}

}  // namespace tc
