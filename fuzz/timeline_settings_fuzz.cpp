// TimelineScope's stored line-style texts ("%x %x"): any text parses or is
// refused, and what parses formats back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "timeline/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  timeline::LineStyle line{0x123456, 5};
  if (!timeline::ParseLineStyle(text.c_str(), &line)) return 0;
  timeline::LineStyle again{};
  if (!timeline::ParseLineStyle(timeline::FormatLineStyle(line), &again)) __builtin_trap();
  if (again.style != line.style || again.color != line.color) __builtin_trap();
  return 0;
}
