// The simulator logger's variable entries on arbitrary texts: each line is
// parsed as a saved entry ("[module:[function:]]name") and made into the
// variable record of its slot, as registering it does.
#include <cstdint>
#include <string>

#include "internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  int slot = 0;
  for (std::size_t at = 0; at <= all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::unique_ptr<issoptions::CVariableInfo> entry = issoptions::CVariableInfo::Parse(all.substr(at, end - at));
    entry->address = static_cast<std::uint32_t>(size * 2654435761u);
    entry->size = static_cast<std::uint32_t>(end - at);
    const std::vector<std::uint8_t> record = issoptions::VariableRecord(*entry, slot++ & 0x3F);
    if (record.size() != 3086) __builtin_trap();
    at = end + 1;
  }
  return 0;
}
