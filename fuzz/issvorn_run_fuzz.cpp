// The Vorn interpreter on arbitrary programs.
#include <cstdlib>

#include "../outside/issengine/vorn/test/run_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!IssVornFuzzOne(data, size)) std::abort();
  return 0;
}
