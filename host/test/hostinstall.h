// The real program copied into an installation below a test's sandbox,
// with its resources and an empty add-in connect list.
#pragma once

#include <filesystem>

#include "testkit/sandbox.h"

namespace hosttest {

// Answers the installation's bin folder.
inline std::filesystem::path InstallHostProgram(zt::Sandbox& sandbox) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(sandbox.root()) / "inst";
  fs::create_directories(root / "bin");
  fs::create_directories(root / "Config/Addins/Global");
  fs::copy_file(fs::path(ZELT_BIN_DIR) / "zelt", root / "bin" / "zelt");
  fs::copy_file(fs::path(ZELT_BIN_DIR) / "ZeltRes.res", root / "bin" / "ZeltRes.res");
  sandbox.writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\r\n");
  return root / "bin";
}

}  // namespace hosttest
