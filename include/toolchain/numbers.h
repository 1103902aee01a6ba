// Numbers as the hex converter's options write them: "0x" hexadecimal,
// "0y" binary, a leading 0 octal, else decimal; with suffix notation (-H)
// a text beginning with a digit may end in H (hex), O or Q (octal), B
// (binary) or D (decimal) instead.  Sizes may also be decimal digits
// followed by K (1024) or M (1048576).
#pragma once

#include <cstdint>
#include <string_view>

namespace tc {

enum class NumberRead { kOk, kMalformed, kTooLarge };

// The value of digits in base (2 to 16, letters of either case): kMalformed
// for no digits or any character outside the base, wherever it stands;
// else kTooLarge for a value above max (value is then left as it was).
NumberRead read_digits(std::string_view digits, unsigned base, std::uint64_t max, std::uint64_t& value);

// The value of text; false for an empty text, a digit outside the base, or
// a value above max.
bool read_number(std::string_view text, bool suffixNotation, std::uint64_t max, std::uint64_t& value);
// As read_number, and decimal digits followed by K or M (either case).
bool read_size(std::string_view text, bool suffixNotation, std::uint64_t max, std::uint64_t& value);

}  // namespace tc
