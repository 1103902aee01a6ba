// The texts FxLinkKavelC reads from outside on arbitrary bytes: the first
// byte chooses a profile "Stream" text or an "Emulator Status" line.
#include <cstdint>
#include <string>

#include "fxcommon/tuning.h"
#include "kaveltext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    for (USHORT field : fxlinkkavelc::StatusFieldsOfLine(text))
      if (field > 0xFF) __builtin_trap();
    return 0;
  }
  LONG interval = 0;
  SHORT repeat = 0;
  fxc::ReadStreamText(text, &interval, &repeat);
  // What is saved reads back as it was.
  LONG again = 0;
  SHORT repeatAgain = 0;
  fxc::ReadStreamText(fxc::FormatStreamText(interval, repeat), &again, &repeatAgain);
  if (again != interval || repeatAgain != repeat) __builtin_trap();
  return 0;
}
