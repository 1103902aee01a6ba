// A window manager (openbox) on a test's X server while it lives, with a
// home folder of its own; it ends with the test's process, also when that
// process dies.  ok() is false where openbox is not installed.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "testkit/tiedchild.h"

namespace zt {

class Openbox {
 public:
  explicit Openbox(const std::string& display) {
    static const char kProgram[] = "/usr/bin/openbox";
    char folder[] = "/tmp/zt-openbox-XXXXXX";
    if (access(kProgram, X_OK) != 0 || !mkdtemp(folder)) return;
    home_ = folder;
    const std::string home = "HOME=" + home_, config = "XDG_CONFIG_HOME=" + home_, shown = "DISPLAY=" + display;
    const char* argv[] = {kProgram, "--sm-disable", nullptr};
    const char* envp[] = {"PATH=/usr/bin:/bin", home.c_str(), config.c_str(), shown.c_str(), nullptr};
    pid_ = StartTiedChild({kProgram}, argv, envp);
  }
  ~Openbox() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  }
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

  bool ok() const { return pid_ > 0; }
  // Stops it (it takes no request meanwhile) or lets it go on.
  void hold(bool held) {
    if (pid_ > 0) kill(pid_, held ? SIGSTOP : SIGCONT);
  }

 private:
  pid_t pid_ = -1;
  std::string home_;
};

}  // namespace zt
