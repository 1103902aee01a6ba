// Makefile import on arbitrary text: the configurations of the makefile's "ifeq(" lines, and the link,
// convert and compile options taken from its lines as commands.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzzworld.h"
#include "projhub/importmakefile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 65536) return 0;
  fuzz::World& w = fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string path = w.dir + "/Makefile";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  projhub::CImportMakefile import;
  projhub::StringArray names;
  import.ReadConfigurations(path, names);
  projhub::StringArray commands;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) commands.push_back(line);
  std::string options;
  import.ExtractLinkOptions(commands, options);
  import.ExtractConvertOptions(commands, options);
  import.ExtractCompileOptions(commands, options);
  return 0;
}
