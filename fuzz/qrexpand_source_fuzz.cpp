// The macro expander on an arbitrary macro source file.
#include <cstdint>

#include "qrexpand/qrexpand.h"
#include "runprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::RunProgram("qrexpand", {}, "f.mac", data, size,
                   [](int argc, const char* const* argv, const char* const* envp, std::FILE* in,
                      std::FILE* sink) {
                     return qrexpand_main(argc, argv, envp, sink, sink, in);
                   });
  return 0;
}
