#include "lexer.h"

#include "win/text.h"

namespace qrprep {

std::size_t CharLen(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 1;
  std::size_t n = zw::CharLengthAt(s, pos);
  if (n == 0) n = 1;
  return pos + n > s.size() ? s.size() - pos : n;
}

namespace {
bool asciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
}  // namespace

bool IsIdentStart(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return false;
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (asciiLetter(c)) return true;
  if (c < 0x80) return false;
  return CharLen(s, pos) > 1 || (c >= 0xA1 && c <= 0xDF);
}

bool IsIdentChar(std::string_view s, std::size_t pos) {
  return IsIdentStart(s, pos) || (pos < s.size() && IsDigit(s[pos]));
}

std::size_t ScanIdentifier(std::string_view s, std::size_t pos) {
  while (pos < s.size() && IsIdentChar(s, pos)) pos += CharLen(s, pos);
  return pos;
}

std::size_t ScanNumber(std::string_view s, std::size_t pos) {
  while (pos < s.size() && (IsIdentChar(s, pos) || s[pos] == '.')) pos += CharLen(s, pos);
  return pos;
}

std::size_t ScanQuoted(std::string_view s, std::size_t pos, bool doubleByte) {
  char quote = s[pos++];
  while (pos < s.size()) {
    char c = s[pos];
    if (c == quote) return pos + 1;
    std::size_t step = doubleByte ? CharLen(s, pos) : 1;
    if (c == '\\' && step == 1) {
      if (pos + 1 >= s.size()) return std::string_view::npos;
      step = 1 + (doubleByte ? CharLen(s, pos + 1) : 1);
    }
    pos += step;
  }
  return std::string_view::npos;
}

std::string NameKey(std::string_view name) {
  std::string key(name.substr(0, kNameLength));
  zw::SafeTruncate(key, kNameLength);
  return key;
}

}  // namespace qrprep
