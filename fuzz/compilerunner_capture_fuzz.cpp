// The build service's reading of a tool's capture file: every line
// classified and its location parsed, with no output window bound.
#include <cstdint>
#include <cstdio>
#include <string>

#include "buildstate.h"
#include "fuzzworld.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  const std::string path = w.dir + "/capture.txt";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  compilerunner::BuildState& s = compilerunner::State();
  s.buildFolder = w.windowsDir;
  s.errors = s.warnings = 0;
  compilerunner::ClassifyCaptureFile(path.c_str());
  compilerunner::CopyCaptureFile(path.c_str());
  s.kept.clear();
  std::string file;
  LONG line = 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  compilerunner::ParseMessageLocation(text, file, line);
  compilerunner::ParseTrailingLocation(text, file, line);
  return 0;
}
