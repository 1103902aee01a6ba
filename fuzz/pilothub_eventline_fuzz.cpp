// The debugger server's stored event line on arbitrary text: read into an
// event point and written again until the written line is stable, which it
// must be after its second reading (the first may still drop an external
// pattern whose mask is written as all ones).
#include <cstdint>
#include <string>

#include "com/comptr.h"
#include "dbgfunc/eventinfo.h"
#include "pilothub_lines.h"

using phfuzz::ReadLine;
using phfuzz::WrittenLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\0') != std::string::npos) return 0;
  zc::ComPtr<pilothub::IEventInfo> event = phfuzz::NewDataObject<pilothub::IEventInfo>("EventInfo");
  if (!event) return 0;
  ReadLine(event.Get(), line);
  const std::string first = WrittenLine(event.Get());
  ReadLine(event.Get(), first);
  const std::string second = WrittenLine(event.Get());
  ReadLine(event.Get(), second);
  if (WrittenLine(event.Get()) != second) __builtin_trap();
  return 0;
}
