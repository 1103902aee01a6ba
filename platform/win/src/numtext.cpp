#include "win/numtext.h"

namespace zw {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool HasHexPrefix(std::string_view t) { return t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X'); }

}  // namespace

bool ReadDigits(std::string_view digits, unsigned base, std::uint64_t& value, bool* wrapped) {
  std::uint64_t v = 0;
  bool over = false;
  for (char c : digits) {
    unsigned d = 99;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    if (d >= base) return false;
    if (v > (UINT64_MAX - d) / base) over = true;
    v = v * base + d;
  }
  value = v;
  if (wrapped) *wrapped = over;
  return true;
}

std::optional<std::uint64_t> ReadNumber(std::string_view text, NumberNotation notation, std::uint64_t max) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  unsigned base = 16;
  if (HasHexPrefix(text)) {
    text.remove_prefix(2);
  } else if (notation == NumberNotation::kC) {
    base = !text.empty() && text[0] == '0' ? 8 : 10;
  }
  std::uint64_t value = 0;
  bool wrapped = false;
  if (text.empty() || !ReadDigits(text, base, value, &wrapped) || wrapped || value > max) return std::nullopt;
  return value;
}

}  // namespace zw
