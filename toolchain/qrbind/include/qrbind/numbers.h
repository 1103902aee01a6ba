// Numbers in options and command files: the C prefix notation (0x, 0y,
// leading 0) or, with -H, the radix-suffix notation (B, D, H, O, Q).
#pragma once

#include <cstdint>
#include <string_view>

namespace qrbind {

enum class NumberStatus { Ok, Malformed, Overflow };

NumberStatus parseLinkNumber(std::string_view text, bool suffixNotation, std::uint32_t& value);

}  // namespace qrbind
