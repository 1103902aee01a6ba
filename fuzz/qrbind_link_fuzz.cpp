// The whole linker on one arbitrary module: the module reading pass, then,
// for what it accepts, allocation, the output module with its debug part,
// the block-size fix-up and the map.  The first byte chooses the options.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzzworld.h"
#include "qrbind/linker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::World& w = fuzz::world();
  const std::string input = "fuzz.rel";  // in the world's folder, the current one
  if (std::FILE* f = std::fopen((w.dir + "/" + input).c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  } else {
    return 0;
  }
  const std::uint8_t flags = data[0];
  std::vector<std::string> args = {"qrbind", "-$"};
  if (flags & 0x01) args.push_back("-ga");
  if (flags & 0x02) args.push_back("-GF");
  if (flags & 0x04) args.insert(args.end(), {"-r", "-o", "fuzz.out"});
  if (flags & 0x08) args.push_back("-lab");
  if (flags & 0x10) args.push_back("-k");
  if (!(flags & 0x04)) args.insert(args.end(), {"-o", "fuzz.abs"});
  args.push_back(input);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  const char* env[] = {nullptr};
  qrbind::RunLinker(static_cast<int>(args.size()), argv.data(), env, qrbind::LinkIo{w.sink, w.sink});
  return 0;
}
