#include "picture.h"

#include <algorithm>

namespace zres::fmt {
namespace {

constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

std::uint32_t U16(std::string_view b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// The bit position and width of a channel mask.
void MaskShape(std::uint32_t mask, int& shift, int& bits) {
  shift = 0;
  bits = 0;
  if (!mask) return;
  while (!(mask & 1u)) mask >>= 1, ++shift;
  while (mask & 1u) mask >>= 1, ++bits;
}

std::uint32_t Channel(std::uint32_t v, std::uint32_t mask) {
  int shift, bits;
  MaskShape(mask, shift, bits);
  if (!bits) return 0;
  const std::uint32_t c = (v & mask) >> shift, max = (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
  return max ? c * 255u / max : 0;
}

// A device-independent bitmap: the info header at dib[0], its palette and
// pixels after it unless bitsAt names where the pixels start.  rows: the
// pixel rows (an icon's header counts the mask rows too); the mask of an
// icon follows the colour rows.
bool DecodeDib(std::string_view dib, size_t bitsAt, bool icon, Picture& out, std::string& error) {
  if (dib.size() < 40) return error = "truncated bitmap header", false;
  const std::uint32_t headerSize = U32(dib, 0);
  if (headerSize < 40 || headerSize > dib.size()) return error = "unsupported bitmap header", false;
  const std::int32_t width = static_cast<std::int32_t>(U32(dib, 4));
  std::int32_t height = static_cast<std::int32_t>(U32(dib, 8));
  const std::uint32_t bpp = U16(dib, 14), compression = U32(dib, 16);
  std::uint32_t colours = U32(dib, 32);
  const bool topDown = height < 0;
  if (topDown) {
    if (icon || height == INT32_MIN) return error = "bad bitmap height", false;
    height = -height;
  }
  if (icon) height /= 2;
  if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF ||
      static_cast<std::int64_t>(width) * height > kMaxPixels)
    return error = "bad bitmap size", false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return error = "unsupported bit count " + std::to_string(bpp), false;
  std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  if (bpp == 16) masks[0] = 0x7C00u, masks[1] = 0x03E0u, masks[2] = 0x001Fu;
  size_t at = headerSize;
  if (compression == 3) {
    if (bpp != 16 && bpp != 32) return error = "BI_BITFIELDS needs 16 or 32 bits per pixel", false;
    // The masks follow a 40-byte header; larger headers hold them inside.
    if (dib.size() < 52) return error = "truncated bit fields", false;
    at = std::max<size_t>(headerSize, 52);
    for (int i = 0; i < 3; ++i) masks[i] = U32(dib, 40 + 4 * static_cast<size_t>(i));
  } else if (compression != 0) {
    return error = "compressed bitmaps are not supported", false;
  }
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    const std::uint32_t most = 1u << bpp;
    if (colours == 0 || colours > most) colours = most;
    if (at + 4 * static_cast<size_t>(colours) > dib.size()) return error = "truncated palette", false;
    for (std::uint32_t i = 0; i < colours; ++i) palette.push_back(0xFF000000u | (U32(dib, at + 4 * i) & 0xFFFFFFu));
    at += 4 * static_cast<size_t>(colours);
  }
  if (bitsAt) at = bitsAt;
  const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t need = stride * static_cast<size_t>(height) + (icon ? maskStride * static_cast<size_t>(height) : 0);
  if (at > dib.size() || dib.size() - at < need) return error = "truncated pixels", false;
  out.width = width;
  out.height = height;
  out.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  bool anyAlpha = false;
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t y = topDown ? row : height - 1 - row;
    const size_t line = at + stride * static_cast<size_t>(row);
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t p = 0;
      const size_t ux = static_cast<size_t>(x);
      if (bpp <= 8) {
        const size_t bit = ux * bpp;
        const unsigned byte = static_cast<unsigned char>(dib[line + bit / 8]);
        const unsigned index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        p = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        p = 0xFF000000u | U16(dib, line + ux * 3) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(dib[line + ux * 3 + 2])) << 16;
      } else {
        const std::uint32_t v = bpp == 16 ? U16(dib, line + ux * 2) : U32(dib, line + ux * 4);
        p = Channel(v, masks[0]) << 16 | Channel(v, masks[1]) << 8 | Channel(v, masks[2]);
        if (icon && bpp == 32) {
          p |= v & 0xFF000000u;
          anyAlpha = anyAlpha || (v >> 24) != 0;
        } else {
          p |= 0xFF000000u;
        }
      }
      out.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + ux] = p;
    }
  }
  if (!icon) return true;
  // 32-bit icons with alpha keep it; the others take the AND mask.
  const size_t maskAt = at + stride * static_cast<size_t>(height);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t y = height - 1 - row;
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t& p = out.argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      const unsigned byte =
          static_cast<unsigned char>(dib[maskAt + maskStride * static_cast<size_t>(row) + static_cast<size_t>(x) / 8]);
      const bool transparent = (byte >> (7 - x % 8)) & 1u;
      if (!anyAlpha) p = transparent ? (p & 0xFFFFFFu) : (p | 0xFF000000u);
    }
  }
  return true;
}

}  // namespace

bool DecodeBmp(std::string_view bytes, Picture& out, std::string& error) {
  if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M') return error = "not a bitmap file", false;
  const std::uint32_t bitsAt = U32(bytes, 10);
  if (bitsAt < 14 + 40 || bitsAt > bytes.size()) return error = "bad pixel offset", false;
  return DecodeDib(bytes.substr(14), bitsAt - 14, false, out, error);
}

bool DecodeIco(std::string_view bytes, std::int32_t width, std::int32_t height, Picture& out, std::string& error) {
  if (bytes.size() < 6 || U16(bytes, 0) != 0 || U16(bytes, 2) != 1) return error = "not an icon file", false;
  const std::uint32_t count = U16(bytes, 4);
  if (count == 0 || bytes.size() < 6 + 16 * static_cast<size_t>(count))
    return error = "truncated icon directory", false;
  int best = -1;
  std::uint32_t bestDepth = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * static_cast<size_t>(i);
    const std::int32_t w = static_cast<unsigned char>(bytes[e]) ? static_cast<unsigned char>(bytes[e]) : 256;
    const std::int32_t h = static_cast<unsigned char>(bytes[e + 1]) ? static_cast<unsigned char>(bytes[e + 1]) : 256;
    if ((width || height) && (w != width || h != height)) continue;
    const std::uint32_t depth = std::max<std::uint32_t>(U16(bytes, e + 6), 1);
    if (best < 0 || depth > bestDepth) best = static_cast<int>(i), bestDepth = depth;
    if (!width && !height) break;
  }
  if (best < 0)
    return error = "no " + std::to_string(width) + " x " + std::to_string(height) + " image in the icon", false;
  const size_t e = 6 + 16 * static_cast<size_t>(best);
  const std::uint32_t size = U32(bytes, e + 8), offset = U32(bytes, e + 12);
  if (offset > bytes.size() || bytes.size() - offset < size) return error = "truncated icon image", false;
  const std::string_view image = bytes.substr(offset, size);
  if (image.size() >= 4 && image.substr(0, 4) == "\x89PNG") return error = "PNG icon images are not supported", false;
  return DecodeDib(image, 0, true, out, error);
}

}  // namespace zres::fmt
