// The old debugger-profile converter on arbitrary bytes: the input is an
// old profile in a private folder, converted in place (first byte even) or
// left as its working copy (odd).  Without the debugger server's event
// class the breakpoints and events are read, mapped and left out.
#include <cstdint>
#include <cstdio>
#include <string>

#include "converter.h"
#include "fuzzworld.h"

namespace {

pilothub::IEventInfo* NoEvent() { return nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::World& w = fuzz::world();
  for (const char* ext : {".zdp", ".bak", ".tmp"}) std::remove((w.dir + "/old" + ext).c_str());
  if (std::FILE* f = std::fopen((w.dir + "/old.zdp").c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  std::string result;
  profilemigrate::ConvertProfile(w.windowsDir + "old.zdp", data[0] & 1, result, &NoEvent);
  return 0;
}
