// The workspace window's reading of a stored colour text ("Auto" or
// "red,green,blue"): any text gives automatic or a 24-bit colour that
// writes back and reads again to itself.
#include <cstdint>
#include <string>

#include "spacepane.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const LONG color = spacepane::ColorFromText(text);
  if (color != spacepane::kAutomatic && (color & ~0xFFFFFF) != 0) __builtin_trap();
  if (spacepane::ColorFromText(spacepane::ColorToText(color)) != color) __builtin_trap();
  return 0;
}
