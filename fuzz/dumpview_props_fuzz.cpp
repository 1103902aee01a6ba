// The memory window's stored properties ("DumpViewProperty%d" of the
// debugger profile): any text is read over the defaults and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../windows/dumpview/src/addin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  dumpview::DumpViewProperties props;
  dumpview::ParseWindowProperties(text.c_str(), (size & 1) != 0, props);
  const std::string again = dumpview::FormatProperties(props);
  dumpview::DumpViewProperties reread;
  dumpview::ParseWindowProperties(again, true, reread);
  return 0;
}
