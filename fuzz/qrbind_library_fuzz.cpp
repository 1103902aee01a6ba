// The linker's library reader on arbitrary bytes: the header and module
// index, then the search for a few names, which reads the members they
// select.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzzworld.h"
#include "qrbind/library.h"
#include "qrbind/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  const std::string native = w.dir + "/fuzz.lib";
  if (std::FILE* f = std::fopen(native.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  char* carry = nullptr;
  std::size_t carrySize = 0;
  {
    qrbind::LinkRun run(qrbind::LinkIo{w.sink, w.sink});
    run.currentFolder = w.windowsDir;
    run.temps.makeNames(w.dir);
    run.temps.carry.file = open_memstream(&carry, &carrySize);
    auto lib = std::make_unique<qrbind::InputFile>();
    lib->name = "fuzz.lib";
    lib->path = w.windowsDir + "fuzz.lib";
    run.inputs.libraries.append(std::move(lib));
    try {
      for (const char* name : {"alpha", "beta", "main", ""}) qrbind::searchLibraries(run, name);
      qrbind::resolveAllReferences(run);
    } catch (const qrbind::RunEnd&) {
    }
  }  // the run closes the carry stream
  std::free(carry);
  return 0;
}
