// The fixed-address lister's module reading, index and listing on
// arbitrary bytes: the first byte chooses the listing options, the rest is
// the module; every source file it names reads as a few lines.
#include <cstdint>
#include <string>
#include <vector>

#include "qrmapout/qrmapout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  std::string module(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> options = {"-$"};
  if (flags & 0x01) options.push_back("-ly");
  if (flags & 0x02) options.insert(options.end(), {"-lw", "80"});
  if (flags & 0x04) options.insert(options.end(), {"-lp", "40"});
  if (flags & 0x08) options.push_back("-ls");
  if (flags & 0x10) options.push_back("-lz");
  std::vector<qrmapout::ListedFile> files;
  std::string messages;
  qrmapout::ListInMemory(module, options, "a\n\t#include \"x.h\"\nb\n\xE3\x81\x82 c\n", files, messages);
  return 0;
}
