// RunCtl's readers of outside texts for the debugger tree: a lap timer's
// detail answer, timer values, a profile's signature value and its
// numbers.  The
// input's first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../debugger/runctl/src/timertext.h"
#include "../debugger/runctl/src/tree/profilefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0:
      for (const auto& value : runctl::SplitLapDetailValues(text)) runctl::WithThousandsSeparators(value);
      break;
    case 1:
      runctl::TimerLine(text, text);
      break;
    case 2:
      runctl::ClassifySignatureText(text);
      break;
    default:
      runctl::ProfileNumber(text);
      break;
  }
  return 0;
}
