// The memory protection page's import of a debugger profile: any lines
// are taken as "MemoryProtect" sections, and every range text that comes
// out is split and compared as the page does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../windows/dumpview/src/memoryoption.h"
#include "win/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = zw::SplitLines(text);
  const std::vector<CString> kept = {"0x1000,0x10,1"};
  std::vector<CString> entries;
  dumpview::ImportProtectSections(lines, entries, kept, (size & 1) ? CString("0x0,0x10,10") : CString());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CString start, length;
    int access = 0;
    dumpview::SplitProtectEntry(entries[i], start, length, access);
    dumpview::ProtectKindName(access);
    for (int column = 0; column < 4; ++column)
      dumpview::CompareProtectColumn(entries[i], entries[(i + 1) % entries.size()], column);
  }
  return 0;
}
