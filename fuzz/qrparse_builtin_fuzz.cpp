// The C front end's builtin-library reader (-Zf) on arbitrary files: the
// input is the library; a small unit calls two of its names, so whatever
// the index points at is expanded.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "qrparse/qrparse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 20) return 0;
  fuzz::World& w = fuzz::world();
  const std::string library = w.dir + "/fuzz.blt";
  const std::string unit = w.dir + "/unit.c";
  if (std::FILE* f = std::fopen(library.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen(unit.c_str(), "wb")) {
    std::fputs("int x;\nvoid g(void) { x = sq(x); x = f(1, 2); }\n", f);
    std::fclose(f);
  }
  const std::string zf = w.windowsDir + "fuzz.blt";
  const std::string src = w.windowsDir + "unit.c";
  const char* const argv[] = {"qrparse", "-Zf", zf.c_str(), src.c_str(), nullptr};
  static const char* const kNoEnv[] = {nullptr};
  qrparse_main(4, argv, kNoEnv, nullptr, w.sink, w.sink);
  return 0;
}
