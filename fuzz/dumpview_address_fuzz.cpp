// Typed texts of the memory window: an address as a C number, and the
// in-place editor's text as a cell value in every format and unit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../windows/dumpview/src/dumpview.h"
#include "addin/startaddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const CString typed(text.c_str());
  DWORD value = 0;
  zaddin::ReadAddressNumber(typed, value);
  for (int format = 0; format <= 3; ++format)
    for (int bytes : {1, 2, 4}) {
      CDumpView::ParseEditValue(typed, FALSE, format, bytes, value);
      CDumpView::ParseEditValue(typed, TRUE, format, bytes, value);
    }
  return 0;
}
