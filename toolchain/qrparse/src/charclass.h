// Character classes of the reader and the lexer, and the name hash that the
// keyword, directive, pragma and macro tables share.
#pragma once

#include <cstdint>
#include <string_view>

namespace qrparse {

enum CharClass : std::uint8_t {
  kIdentChar = 1,      // letters and "_"
  kDecimal = 2,        // 0-9
  kOctal = 4,          // 0-7
  kHexDigit = 8,       // 0-9 a-f A-F
  kWhite = 16,         // blank, tab, newline, vertical tab, form feed, carriage return
  kPunctuator = 32,    // [ ] { } ( ) ; , ? :
  kOperatorChar = 64,  // = + - * % / | & ^ ~ ! < > .
  kCompound = 128,     // the first character of a compound assignment
};

// The class bits of c, a character 0-255 or -1 (end of input, class 0).
std::uint8_t ClassOf(int c);
inline bool IsIdentStart(int c) { return (ClassOf(c) & kIdentChar) != 0; }
inline bool IsIdentOrDigit(int c) { return (ClassOf(c) & (kIdentChar | kDecimal)) != 0; }
inline bool IsDigitChar(int c) { return (ClassOf(c) & kDecimal) != 0; }
inline bool IsWhite(int c) { return (ClassOf(c) & kWhite) != 0; }
inline bool IsBlankOrTab(int c) { return c == ' ' || c == '\t'; }

// h = c + 2h over the bytes, low 16 bits kept.
std::uint16_t HashName(std::string_view name);

// The double-byte (Shift JIS) ranges used under -J.
inline bool IsLeadByte(int c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsTrailByte(int c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace qrparse
