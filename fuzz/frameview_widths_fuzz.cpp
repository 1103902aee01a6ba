// The call-stack window's stored column widths ("CallStackColumnWidth" of
// the debugger profile): read, written again and read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../windows/frameview/src/frameview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int widths[4] = {200, 100, 100, 100};
  CFrameView::ParseWidths(text, widths);
  int again[4] = {0, 0, 0, 0};
  CFrameView::ParseWidths(CFrameView::WidthText(widths), again);
  return 0;
}
