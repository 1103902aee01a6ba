// The linker's module reader on arbitrary bytes: the first byte chooses
// options, the rest is read as up to four object modules in a row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzzworld.h"
#include "qrbind/modread.h"
#include "qrbind/run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::World& w = fuzz::world();
  const std::uint8_t flags = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  char* carry = nullptr;
  std::size_t carrySize = 0;
  {
    qrbind::LinkRun run(qrbind::LinkIo{w.sink, w.sink});
    run.currentFolder = w.windowsDir;
    run.temps.makeNames(w.dir);
    qrbind::Settings& set = run.settings;
    set.map.blocks = flags & 0x01;
    set.debugAll = flags & 0x02;
    set.relocatable = flags & 0x04;
    set.multipleDefinitions = flags & 0x08;
    set.picCheck = flags & 0x10;
    run.temps.carry.file = open_memstream(&carry, &carrySize);
    std::FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    qrbind::InputFile input;
    input.name = "fuzz.rel";
    run.reading.input = &input;
    tc::ieee::StdioSource source(in);
    run.reader.setSource(&source);
    try {
      for (int module = 0; module < 4 && !std::feof(in); ++module) {
        run.reader.clearGivenBack();
        qrbind::readModule(run);
        int c = std::getc(in);
        if (c == EOF) break;
        std::ungetc(c, in);
      }
      qrbind::duplicateRepeatedInputSections(run);
    } catch (const qrbind::RunEnd&) {
    }
    run.reader.setSource(nullptr);
    std::fclose(in);
  }  // the run closes the carry stream
  std::free(carry);
  return 0;
}
