// The .bmp and .ico readers of the resource compiler on arbitrary bytes.
// The first byte chooses the reader; for icons the next two give the size
// asked for.  Whatever a reader accepts has exactly width x height pixels.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 1 << 20) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  zres::fmt::Picture p;
  std::string error;
  const bool ok =
      (data[0] & 1) ? zres::fmt::DecodeIco(bytes, data[1], data[2], p, error) : zres::fmt::DecodeBmp(bytes, p, error);
  if (!ok) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (p.width <= 0 || p.height <= 0 ||
      p.argb.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height))
    std::abort();
  return 0;
}
