// FxBase's profile and definition line readers on arbitrary text: every
// line is read as a "MemoryMap" line, a "MemoryProtect" line, a
// "DefaultMemoryProtect" line, a line of the target definition's default
// map, a Dint option list and a code/data window.
#include <cstdint>
#include <string>

#include "profilelines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = text.find('\n', pos);
    const std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    fxbase::MapLine map;
    if (fxbase::ReadMapLine(line, map) && (map.start.empty() || map.options.empty())) __builtin_trap();
    fxbase::ProtectLine protect;
    if (fxbase::ReadProtectLine(line, protect) && (protect.start.empty() || protect.size.empty())) __builtin_trap();
    fxbase::ReadDefaultProtectLine(line, protect);
    fxbase::DefaultMapLine area;
    if (fxbase::ReadDefaultMapLine(line, area) && area.attribute.size() > 79) __builtin_trap();
    if (fxbase::ReadDintOption(line).size() > static_cast<std::size_t>(fxbase::kMaxDintValues)) __builtin_trap();
    ULONG first = 0, last = 0;
    fxbase::ReadModifyRange(line, first, last);
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return 0;
}
