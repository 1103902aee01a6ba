// The debugger server's stored tuning point on arbitrary text: the line is
// read and written again, and its value text checked for every data type.
// After one reading the written line is stable, and a value text the point
// accepts for a one- or two-byte type lies in that type's range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "com/comptr.h"
#include "dbgfunc/tuninginfo.h"
#include "oleaut/bstr.h"
#include "pilothub_lines.h"

using phfuzz::ReadLine;
using phfuzz::WrittenLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (line.find('\0') != std::string::npos) return 0;
  zc::ComPtr<pilothub::ITuningInfo> point = phfuzz::NewDataObject<pilothub::ITuningInfo>("TuningInfo");
  zc::ComPtr<pilothub::ITuningInfo> again = phfuzz::NewDataObject<pilothub::ITuningInfo>("TuningInfo");
  if (!point || !again) return 0;
  ReadLine(point.Get(), line);
  const std::string first = WrittenLine(point.Get());
  ReadLine(again.Get(), first);
  if (WrittenLine(again.Get()) != first) __builtin_trap();

  BSTR value = zo::BstrFromAnsi(line);
  for (SHORT type = 1; type <= 4; ++type) {
    point->put_DataType(type);
    if (point->CheckValue(value) != S_OK || line.empty() || type > 2) continue;
    const long long number = std::strtoll(line.c_str(), nullptr, 0);
    if ((type == 1 && (number < -128 || number > 255)) || (type == 2 && (number < -32768 || number > 65535)))
      __builtin_trap();
  }
  SysFreeString(value);
  return 0;
}
