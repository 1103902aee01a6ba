// The driver's command language on arbitrary text: the bytes are a command
// file named by "-f", checked the way the make engine and the build-settings
// pages check a command line.  The same bytes, cut at NULs, are also read as
// the environment block of a pass started with "-z@".
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "fuzzworld.h"
#include "qrpassrun/qrpassrun.h"
#include "toolchain/passargs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  fuzz::World& w = fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = std::fopen((w.dir + "/a.cmd").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);

  char program[] = "qrdrive";
  char file[] = "-fa.cmd";
  char* argv[] = {program, file, nullptr};
  BSTR message = nullptr;
  CheckOption(argv, 2, w.dir.c_str(), nullptr, &message, 0x10002);
  SysFreeString(message);

  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= text.size() && entries.size() < 256) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> envp;
  for (const std::string& e : entries) envp.push_back(e.c_str());
  envp.push_back(nullptr);
  const char* const passArgv[] = {"qrparse", "-z@", nullptr};
  tc::ReadPassArgs(2, passArgv, envp.data());
  return 0;
}
