// Pictures of .bmp and .ico files, decoded for the resource compiler.
// Depends on nothing but the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zres::fmt {

// Rows top-down of 0xAARRGGBB; alpha 0 is transparent, 0xFF opaque.
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> argb;
};

// A Windows bitmap file (BI_RGB or BI_BITFIELDS, 1, 4, 8, 16, 24 or 32 bits
// per pixel): every pixel opaque.  False with a reason in error.
bool DecodeBmp(std::string_view bytes, Picture& out, std::string& error);
// The image of an icon file that is width x height (0: the first), the
// deepest when several are; the AND mask (or the alpha of 32-bit images)
// makes pixels transparent.  PNG-compressed images are refused.
bool DecodeIco(std::string_view bytes, std::int32_t width, std::int32_t height, Picture& out, std::string& error);

}  // namespace zres::fmt
