#include "toolchain/numbers.h"

namespace tc {
namespace {

bool read_digits(std::string_view digits, unsigned base, std::uint64_t max, std::uint64_t& value) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (char c : digits) {
    unsigned x = 99;
    if (c >= '0' && c <= '9')
      x = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      x = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      x = static_cast<unsigned>(c - 'A' + 10);
    if (x >= base) return false;
    if (v > (max - x) / base) return false;
    v = v * base + x;
  }
  value = v;
  return true;
}

}  // namespace

bool read_number(std::string_view t, bool suffixNotation, std::uint64_t max, std::uint64_t& value) {
  if (t.empty()) return false;
  if (suffixNotation && t[0] >= '0' && t[0] <= '9') {
    const char last = t.back();
    const std::string_view body = t.substr(0, t.size() - 1);
    if (last == 'H' || last == 'h') return read_digits(body, 16, max, value);
    if (last == 'O' || last == 'o' || last == 'Q' || last == 'q') return read_digits(body, 8, max, value);
    if (last == 'B' || last == 'b') return read_digits(body, 2, max, value);
    if (last == 'D' || last == 'd') return read_digits(body, 10, max, value);
    return read_digits(t, 10, max, value);
  }
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return read_digits(t.substr(2), 16, max, value);
  if (t.size() > 1 && t[0] == '0' && (t[1] == 'y' || t[1] == 'Y')) return read_digits(t.substr(2), 2, max, value);
  if (t[0] == '0') {
    if (t.size() == 1) {
      value = 0;
      return true;
    }
    return read_digits(t.substr(1), 8, max, value);
  }
  return read_digits(t, 10, max, value);
}

bool read_size(std::string_view t, bool suffixNotation, std::uint64_t max, std::uint64_t& value) {
  if (t.empty()) return false;
  const char last = t.back();
  const std::uint64_t unit = (last == 'K' || last == 'k') ? 1024 : (last == 'M' || last == 'm') ? 1048576 : 1;
  if (unit == 1) return read_number(t, suffixNotation, max, value);
  std::uint64_t count = 0;
  if (!read_digits(t.substr(0, t.size() - 1), 10, max, count) || count > max / unit) return false;
  value = count * unit;
  return true;
}

}  // namespace tc
