// Hexadecimal texts of the build-settings pages: "0x" prefixes anywhere
// are dropped, the rest must be hexadecimal digits.
#pragma once

#include <cstdint>

#include <mfc/cstring.h>

namespace settings {

// TRUE with the value (wrapping at 32 or 64 bits); FALSE, `out`
// unchanged, for any other character.  An empty text is 0.
BOOL ParseHex(const char* text, std::uint32_t& out);
BOOL ParseHex64(const char* text, std::uint64_t& out);

}  // namespace settings
