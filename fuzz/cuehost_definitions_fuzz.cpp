// The script host's definition files on arbitrary bytes: every item comes
// from one line under a section, with a mode of that section and an object
// name without blanks at its ends.
#include <cstdint>
#include <string>

#include "cuehostobjects.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const cuehost::NamedItem& item : cuehost::ParseDefinitions(text)) {
    if (item.mode < cuehost::kModeBoth || item.mode > cuehost::kModeDebugOnly) __builtin_trap();
    for (char16_t c : item.name)
      if (c == u'\n') __builtin_trap();
    const std::string& object = item.objectName;
    if (object.find('\n') != std::string::npos) __builtin_trap();
    if (!object.empty() && (object.front() == ' ' || object.back() == ' ' || object.back() == '\t')) __builtin_trap();
  }
  return 0;
}
