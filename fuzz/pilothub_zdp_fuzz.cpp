// The debugger profile reader on arbitrary bytes: what it reads is written,
// and the written form reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "profilefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pilothub::ProfileSettings settings;
  if (!settings.Read(bytes)) return 0;
  std::string written;
  if (!settings.Write(written)) return 0;
  pilothub::ProfileSettings again;
  std::string rewritten;
  if (!again.Read(written) || !again.Write(rewritten) || rewritten != written) std::abort();
  pilothub::ParseSettingInt(bytes);
  return 0;
}
