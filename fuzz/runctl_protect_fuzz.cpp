// RunCtl's reader of a debugger profile's protected-range section, and the
// access codes of its lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../debugger/runctl/src/script/protectmaps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& value : runctl::script::ProtectSectionValues(text)) {
    const std::size_t comma = value.rfind(',');
    if (comma != std::string::npos)
      runctl::script::ProtectAccessName(std::strtol(value.c_str() + comma + 1, nullptr, 0) & ~8L);
  }
  return 0;
}
