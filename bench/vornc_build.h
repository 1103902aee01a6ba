// A C program built for VornD2 by the run tree's qrdrive (-Ao, at a level,
// linked with the start-up module and libraries) in a scratch folder that
// goes when the program ends.  ZELT_RUN_TREE names the run tree.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "paired.h"

namespace zbench {

// The .abs of `source` built as <name>.c at -O<level>; empty when a step
// failed (the reason on standard error).
inline std::string BuildVornProgram(const std::string& name, const std::string& source, int level) {
  namespace fs = std::filesystem;
  static const std::string root = [] {
    std::string pattern = (fs::temp_directory_path() / "vornc-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string();
    RemoveAtExit(pattern);
    return pattern;
  }();
  if (root.empty()) return {};
  const std::string folder = root + "/" + name + "-O" + std::to_string(level);
  fs::create_directories(folder + "/tmp");
  std::ofstream(folder + "/" + name + ".c", std::ios::binary) << source;
  const std::string qrdrive = std::string(ZELT_RUN_TREE) + "/bin/qrdrive";
  const std::string env = "env -i PATH=/usr/bin:/bin TMP='" + folder + "/tmp' TZ=UTC ";
  const std::string compile =
      "cd '" + folder + "' && " + env + "'" + qrdrive + "' -Ao -O" + std::to_string(level) + " -c " + name + ".c";
  const std::string link = "cd '" + folder + "' && " + env + "'" + qrdrive + "' -la " + name +
                           ".rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o " + name + ".abs";
  for (const std::string& step : {compile, link})
    if (PeerSeconds({"/bin/sh", "-c", step}) < 0) {
      std::fprintf(stderr, "cannot build %s at -O%d: %s\n", name.c_str(), level, step.c_str());
      return {};
    }
  return folder + "/" + name + ".abs";
}

}  // namespace zbench
