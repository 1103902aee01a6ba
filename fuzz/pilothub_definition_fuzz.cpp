// The debugger server's processor definition on arbitrary text: two files
// (the input cut at the first NUL) read, merged one after the other, and
// every section and key read back as text and as an integer.
#include <cstdint>
#include <string>

#include "../debugger/pilothub/src/definition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = bytes.find('\0');
  pilothub::Definition merged;
  merged.Merge(pilothub::Definition::Parse(bytes.substr(0, cut)));
  if (cut != std::string::npos) merged.Merge(pilothub::Definition::Parse(bytes.substr(cut + 1)));
  for (const pilothub::DefinitionSection& section : merged.Sections())
    for (const std::string& key : merged.KeyNames(section.name)) {
      merged.String(section.name, key, "");
      merged.Int(section.name, key, -1);
      pilothub::ExpandReferences(section, "%" + key + "%");
    }
  return 0;
}
