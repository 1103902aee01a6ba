// A private installation of the run tree for a test that changes its
// configuration: bin and Config are the test's own (the host program
// copied, the other programs linked; Config copied), every other folder is
// linked.  The program finds its folders beside itself.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace gui {

class OwnInstallation {
 public:
  OwnInstallation() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "zelt-own-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    const fs::path run = fs::path(ZELT_BIN).parent_path();
    for (const auto& e : fs::directory_iterator(run)) {
      const std::string name = e.path().filename().string();
      if (name == "bin" || name == "Config") continue;
      fs::create_directory_symlink(e.path(), folder_ / name);
    }
    fs::create_directories(folder_ / "bin");
    for (const auto& e : fs::directory_iterator(run / "bin")) {
      const fs::path to = folder_ / "bin" / e.path().filename();
      if (e.path().filename() == "zelt")
        fs::copy_file(e.path(), to);
      else
        fs::create_symlink(e.path(), to);
    }
    fs::copy(run / "Config", folder_ / "Config", fs::copy_options::recursive);
  }
  ~OwnInstallation() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  OwnInstallation(const OwnInstallation&) = delete;
  OwnInstallation& operator=(const OwnInstallation&) = delete;

  std::string program() const { return (folder_ / "bin/zelt").string(); }
  // The installation's Config folder.
  std::filesystem::path config() const { return folder_ / "Config"; }

 private:
  std::filesystem::path folder_;
};

}  // namespace gui
