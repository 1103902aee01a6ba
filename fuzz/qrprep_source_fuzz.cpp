// The assembler-source preprocessor on an arbitrary source file.
#include <cstdint>

#include "qrprep/qrprep.h"
#include "runprogram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::RunProgram("qrprep", {"-$"}, "f.app", data, size,
                   [](int argc, const char* const* argv, const char* const* envp, std::FILE*, std::FILE* sink) {
                     return qrprep_main(argc, argv, envp, sink, sink);
                   });
  return 0;
}
