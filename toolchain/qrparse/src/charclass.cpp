#include "charclass.h"

#include <array>

namespace qrparse {

namespace {

constexpr void mark(std::array<std::uint8_t, 257>& t, const char* chars, std::uint8_t bit) {
  for (const char* p = chars; *p; ++p) t[static_cast<unsigned char>(*p) + 1] |= bit;
}

constexpr std::array<std::uint8_t, 257> MakeTable() {
  std::array<std::uint8_t, 257> t{};
  mark(t, "_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", kIdentChar);
  mark(t, "0123456789", kDecimal);
  mark(t, "01234567", kOctal);
  mark(t, "0123456789abcdefABCDEF", kHexDigit);
  mark(t, " \t\n\v\f\r", kWhite);
  mark(t, "[]{}();,?:", kPunctuator);
  mark(t, "=+-*%/|&^~!<>.", kOperatorChar);
  mark(t, "*%/|&^+-", kCompound);
  return t;
}

constexpr std::array<std::uint8_t, 257> kTable = MakeTable();

}  // namespace

std::uint8_t ClassOf(int c) { return (c < -1 || c > 255) ? 0 : kTable[static_cast<std::size_t>(c + 1)]; }

std::uint16_t HashName(std::string_view name) {
  std::uint32_t h = 0;
  for (unsigned char c : name) h = c + 2 * h;
  return static_cast<std::uint16_t>(h);
}

}  // namespace qrparse
