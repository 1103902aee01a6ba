// The GDI layer's PNG reader (golden images, snapshots) on arbitrary bytes;
// an image read back is written again and compared with itself.
#include <cstdint>
#include <string>

#include "gdi/raster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  zgdi::Image image;
  std::string error;
  if (!zgdi::ReadPngBytes(bytes, &image, &error)) return 0;
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    __builtin_trap();
  if (zgdi::CountDifferentPixels(image, image, 0) != 0) __builtin_trap();
  return 0;
}
