// The older project document's reader on arbitrary bytes: its items and
// every entry record, with their bounds checked against the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzzworld.h"
#include "projhub/projectdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::World& w = fuzz::world();
  std::FILE* f = std::fopen((w.dir + "/old.prj").c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  projhub::CProjectDocument document;
  document.OnOpenDocument((w.windowsDir + "old.prj").c_str());
  std::size_t names = 0;
  for (const auto& entry : document.m_files) names += entry.strings[3].size();
  return names == static_cast<std::size_t>(-1) ? 1 : 0;
}
