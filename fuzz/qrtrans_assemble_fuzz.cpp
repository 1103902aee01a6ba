// Whole assemblies of arbitrary sources: the grammar, the directives, the
// three passes, the object module, the listing and the debug part.  The
// first byte chooses listing and debug options; the rest is the source.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qrtrans/qrtrans.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  static std::string dir = [] {
    char templ[] = "/tmp/qrtrans_fuzzXXXXXX";
    const char* made = mkdtemp(templ);
    std::string d = made ? made : std::string();
    if (!d.empty()) {
      static std::string removed;
      removed = d;
      std::atexit([] {
        for (const char* f : {"/f.asm", "/f.rel", "/f.lst"}) std::remove((removed + f).c_str());
        rmdir(removed.c_str());
      });
    }
    return d;
  }();
  if (dir.empty()) return 0;
  static std::FILE* sink = std::fopen("/dev/null", "w");
  std::string source = dir + "/f.asm";
  if (std::FILE* f = std::fopen(source.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  std::vector<std::string> args = {"qrtrans", "-$", "-o", dir + "/f.rel"};
  if (data[0] & 1) {
    args.push_back(data[0] & 2 ? "-lx" : "-l");
    args.push_back("-lf");
    args.push_back(dir + "/f.lst");
  }
  if (data[0] & 4) args.push_back(data[0] & 8 ? "-g1" : "-g");
  if (data[0] & 16) args.push_back("-zr");
  args.push_back(source);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const char* const env[] = {nullptr};
  qrtrans_main(static_cast<int>(args.size()), argv.data(), env, sink, sink);
  return 0;
}
