// The symbol window's stored column widths ("SymbolColumnWidth%s" of the
// debugger profile), read for each page's column keys.  The input's first
// byte picks the page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../windows/nameview/src/nameview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::vector<const char*>> kKeys = {
      {"name:", "type:", "private:", "address:", "size:"},
      {"name:", "section:", "address:", "address:"},
      {"name:", "section:", "address:", "size:"},
      {"name:", "value:"},
  };
  const std::vector<const char*>& keys = kKeys[data[0] % kKeys.size()];
  std::vector<int> widths(keys.size(), 100);
  nameview::CNameView::ParseWidths(std::string(reinterpret_cast<const char*>(data + 1), size - 1), keys, widths);
  return 0;
}
