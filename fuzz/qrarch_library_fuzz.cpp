// The librarian's library and module reading on arbitrary bytes, and
// writing back what was read.
#include <cstdint>
#include <string>
#include <vector>

#include "libformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    qrarch::Library lib = qrarch::readLibrary(bytes, "fuzz.lib");
    std::vector<const qrarch::Member*> members;
    for (const qrarch::Member& m : lib.members) members.push_back(&m);
    if (!members.empty()) qrarch::writeLibrary("fuzz.lib", "qrarch -r fuzz.lib\n", lib.date, members);
  } catch (const qrarch::Fatal&) {
  }
  qrarch::Member m;
  qrarch::readModule(bytes, m);
  return 0;
}
