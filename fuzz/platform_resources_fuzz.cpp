// Resource modules and type-library manifests on arbitrary text.  The
// first byte chooses the reader.  Whatever a reader accepts it must write
// back in a form it reads again to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "oleaut/typelib.h"
#include "resformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    zo::LibraryInfo info;
    std::string error;
    if (!zo::ParseTypeLibraryManifest(text, info, &error)) return 0;
    const std::string once = zo::FormatTypeLibraryManifest(info);
    zo::LibraryInfo again;
    if (!zo::ParseTypeLibraryManifest(once, again, &error)) std::abort();
    if (zo::FormatTypeLibraryManifest(again) != once) std::abort();
  } else {
    zres::fmt::Module module;
    std::string error;
    if (!zres::fmt::Parse(text, module, error)) return 0;
    const std::string once = zres::fmt::Write(module);
    zres::fmt::Module again;
    if (!zres::fmt::Parse(once, again, error)) std::abort();
    if (zres::fmt::Write(again) != once) std::abort();
  }
  return 0;
}
