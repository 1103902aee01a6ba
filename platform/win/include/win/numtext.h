// Numbers written as text: digits of a base, and whole numbers in C
// notation or in hexadecimal, as option pages, profiles and dialogs hold
// them.  Strict: a text is a number only when every character belongs to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zw {

// The value of digits in base (2 to 16; letters of either case); false at
// any other character, true with 0 for no digits.  The value wraps modulo
// 2^64; *wrapped (when given) tells whether it did.
bool ReadDigits(std::string_view digits, unsigned base, std::uint64_t& value, bool* wrapped = nullptr);

enum class NumberNotation {
  kC,    // "0x"/"0X" then hexadecimal digits, a leading 0 octal, else decimal
  kHex,  // hexadecimal digits after an optional "0x"/"0X"
};

// An unsigned number in the notation, white space around it skipped;
// nothing for a text without digits, with any other character, or with a
// value above max.
std::optional<std::uint64_t> ReadNumber(std::string_view text, NumberNotation notation,
                                        std::uint64_t max = 0xFFFFFFFFu);

}  // namespace zw
