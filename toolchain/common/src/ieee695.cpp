#include "toolchain/ieee695.h"

namespace tc::ieee {

unsigned numberSize(std::uint32_t v) {
  if (v < 0x80) return 1;
  if (v <= 0xFF) return 2;
  if (v <= 0xFFFF) return 3;
  if (v <= 0xFFFFFF) return 4;
  return 5;
}

void putNumber(std::string& out, std::uint32_t v) {
  unsigned n = numberSize(v);
  if (n == 1) {
    putByte(out, static_cast<std::uint8_t>(v));
    return;
  }
  unsigned count = n - 1;
  putByte(out, static_cast<std::uint8_t>(0x80 + count));
  for (unsigned i = count; i-- > 0;) putByte(out, static_cast<std::uint8_t>(v >> (8 * i)));
}

void putLongNumber(std::string& out, std::uint32_t v) {
  putByte(out, 0x84);
  for (unsigned i = 4; i-- > 0;) putByte(out, static_cast<std::uint8_t>(v >> (8 * i)));
}

void patchLongNumber(std::string& out, std::size_t pos, std::uint32_t v) {
  out.at(pos + 4);  // range check before writing anything
  out[pos] = static_cast<char>(0x84);
  for (unsigned i = 0; i < 4; ++i) out[pos + 1 + i] = static_cast<char>(v >> (8 * (3 - i)));
}

unsigned nameLengthSize(std::size_t n) {
  if (n < 0x80) return 1;
  if (n <= 0xFF) return 2;
  return 3;
}

bool putName(std::string& out, std::string_view name) {
  std::size_t n = name.size();
  if (n > kMaxNameLength) return false;
  if (n < 0x80) {
    putByte(out, static_cast<std::uint8_t>(n));
  } else if (n <= 0xFF) {
    putByte(out, 0xDE);
    putByte(out, static_cast<std::uint8_t>(n));
  } else {
    putByte(out, 0xDF);
    putByte(out, static_cast<std::uint8_t>(n >> 8));
    putByte(out, static_cast<std::uint8_t>(n));
  }
  out.append(name);
  return true;
}

}  // namespace tc::ieee
