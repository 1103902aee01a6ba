// The simulator core's reading of its registry options, on arbitrary values.
#include <cstdlib>

#include "../outside/issengine/test/config_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!IssConfigFuzzOne(data, size)) std::abort();
  return 0;
}
