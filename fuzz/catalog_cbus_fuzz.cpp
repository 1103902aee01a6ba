// A C-bus data file on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "tetherif/CTargetProgramDefine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  fuzz::World& w = fuzz::world();
  if (std::FILE* f = std::fopen((w.dir + "/c.txt").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CDWordArray addresses, values;
  int result = CTargetProgramDefine::ReadFileData((w.windowsDir + "c.txt").c_str(), addresses, values);
  if (result != 0 && addresses.GetSize() != 0) __builtin_trap();
  return 0;
}
