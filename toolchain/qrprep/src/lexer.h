// Character classes and token scanning shared by the line reader, the
// macro expander and the #if evaluator.  Positions are byte offsets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qrprep {

// Bytes of the character at pos in the active code page (at least 1).
std::size_t CharLen(std::string_view s, std::size_t pos);

// Letters of identifiers: ASCII letters, "_", multi-byte characters and the
// single-byte letters 0xA1-0xDF.
bool IsIdentStart(std::string_view s, std::size_t pos);
bool IsIdentChar(std::string_view s, std::size_t pos);
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// End of the identifier that starts at pos.
std::size_t ScanIdentifier(std::string_view s, std::size_t pos);
// End of the number that starts at pos (a digit, then letters, digits, "_"
// and "."), so that "0FFH" is one token and never a name.
std::size_t ScanNumber(std::string_view s, std::size_t pos);
// End (past the closing quote) of the string or character constant that
// starts at pos, or npos when it is not closed on the line.  A backslash
// escapes the next character; with doubleByte the trail byte of a
// double-byte character is never taken for a backslash.
std::size_t ScanQuoted(std::string_view s, std::size_t pos, bool doubleByte);

// Names are kept to their first 31 characters.
constexpr std::size_t kNameLength = 31;
std::string NameKey(std::string_view name);

}  // namespace qrprep
