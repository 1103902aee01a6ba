// The processor definition's comma lists on arbitrary bytes: kind lists
// and name lists as the event module reads them at each connection.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eventfunction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<BYTE> kinds;
  fxtrigger::CEventFunctionCommon::SplitKindList(kinds, text);
  for (BYTE kind : kinds)
    if (kind > 3) __builtin_trap();
  std::vector<std::string> names;
  fxtrigger::CEventFunctionCommon::SplitStringList(names, text);
  if (names.size() > size + 1) __builtin_trap();
  return 0;
}
