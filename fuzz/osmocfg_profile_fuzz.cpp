// The RTOS configurator profile on arbitrary bytes: the input is a ".ocg"
// file in a private folder; its lists are read, its generated files
// resolved against its folder and tested for being out of date, and the
// text's lines resolved as FILES lines, expanded as commands with macros
// and read as tool output lines with jump tags.
#include <cstdint>
#include <cstdio>
#include <string>

#include "configstep.h"
#include "fuzzworld.h"
#include "ocgprofile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::World& w = fuzz::world();
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen((w.dir + "/p.ocg").c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  osmocfg::COsmoCfgProfile profile(w.windowsDir + "p.ocg");
  profile.ReadList("COMMANDS");
  profile.ReadList("ERRORCHECKS");
  const std::vector<std::string> files = profile.GetFiles();
  osmocfg::OutOfDateFiles(files, {profile.path()});
  for (const std::string& file : files) osmocfg::NormalisePath(file);
  std::vector<std::string> lines = osmocfg::TextLines(text);
  if (lines.size() > 64) lines.resize(64);
  profile.ResolveLines(lines);
  const std::vector<std::string> names = {"PROJDIR", "TOOL", ""}, values = {"C:\\Prj", "cfg.exe"};
  bool exists = false;
  for (const std::string& line : lines) {
    osmocfg::ExpandMacros(line, names, values);
    osmocfg::ParseMessageLine(line, "C:\\Prj\\main.cfg", [&](const std::string&) { return exists = !exists; });
  }
  return 0;
}
