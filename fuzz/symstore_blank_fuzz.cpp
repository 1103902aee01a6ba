// SymStore's Blank setting (the byte values a checksum skips) on arbitrary
// text, as the settings file hands it over: at most 127 characters.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "symstore/shell.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 127) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Every byte kept stands for one comma-separated item at most.
  std::size_t items = 1;
  for (char c : text) items += c == ',';
  if (symstore::ParseBlankList(text).size() > items) std::abort();
  return 0;
}
