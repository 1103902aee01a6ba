// The make engine's makefile reader on arbitrary text, then a dry run (-n)
// of the default goal: lines, comments, macros, conditionals, rules, the
// target-name index and the dependency walk, with nothing started.  The
// first byte chooses options.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine.h"
#include "fuzzworld.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/process.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz::World& w = fuzz::world();
  static const bool quiet = [] {
    // Messages go to standard error without a callback: keep them quiet.
    HANDLE nul =
        CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, nul);
    SetStdHandle(STD_OUTPUT_HANDLE, nul);
    return true;
  }();
  (void)quiet;
  const std::string path = w.dir + "/f.mak";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  auto run = std::make_unique<forge::Run>();
  forge::Level& level = run->cur();
  level.makefile = path;
  level.noExecute = true;
  level.replaceRules = data[0] & 0x01;
  level.alwaysMake = data[0] & 0x02;
  level.cmdMacros.set("CFG", (data[0] & 0x04) ? "Debug" : "Release");
  if (data[0] & 0x08) forge::InstallBuiltinSuffixes(level);
  if (forge::ReadMakefile(*run, level) < 0) return 0;
  forge::Expand(*run, level, "$(TARGET_NAME) $@ $< $^ $+ $? $*", true);
  std::string goal;
  forge::MakeExe(*run, goal, true);
  return 0;
}
