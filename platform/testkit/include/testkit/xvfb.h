// A private X server for tests that need a display: Xvfb with one screen
// of the given size (24 bits deep) on the first free display number from 90
// (the one whose lock file names this server: tests running at once never
// share one), stopped by the destructor.
#pragma once

#include <signal.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace zt {

class Xvfb {
 public:
  explicit Xvfb(int width = 1280, int height = 1024) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int n = 90; n < 190 && pid_ <= 0; ++n) {
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat st;
      if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0) continue;
      std::string display = ":" + std::to_string(n);
      const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
      // The server holds none of the test's streams (a runner reading them
      // would wait for it) and ends with the test's process, also when
      // that process dies. The usual places first: a test may have changed
      // PATH.
      const pid_t parent = getpid();
      const pid_t pid = fork();
      if (pid < 0) return;
      if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
          dup2(null, 0);
          dup2(null, 1);
          dup2(null, 2);
        }
        char* const* args = const_cast<char* const*>(argv);
        execv("/usr/bin/Xvfb", args);
        execv("/usr/local/bin/Xvfb", args);
        execvp("Xvfb", args);
        _exit(127);
      }
      // Up to thirty seconds for the server's socket (a busy machine).
      bool ended = false;
      for (int i = 0; i < 600; ++i) {
        if (stat(socket.c_str(), &st) == 0 && LockHolder(lock) == pid) {
          pid_ = pid;
          name_ = display;
          return;
        }
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {  // it ended: the number was taken meanwhile
          ended = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (pid_ <= 0 && !ended) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  // A SIGTERM that lands between the server's check for it and its wait
  // for clients leaves it asleep in that wait (up to ten minutes): it is
  // asked again until it has ended, and killed after a minute of asking.
  ~Xvfb() {
    if (pid_ <= 0) return;
    for (int i = 0; i < 1200; ++i) {
      if (i % 10 == 0) kill(pid_, SIGTERM);
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    const std::string n = name_.substr(1);
    std::remove(("/tmp/.X" + n + "-lock").c_str());
    std::remove(("/tmp/.X11-unix/X" + n).c_str());
  }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool ok() const { return pid_ > 0; }
  // ":<n>", the value for DISPLAY.
  const std::string& name() const { return name_; }

 private:
  // The server that holds a display's lock file (its pid, as text).
  static pid_t LockHolder(const std::string& lock) {
    FILE* f = std::fopen(lock.c_str(), "r");
    if (!f) return -1;
    long pid = -1;
    if (std::fscanf(f, "%ld", &pid) != 1) pid = -1;
    std::fclose(f);
    return static_cast<pid_t>(pid);
  }

  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace zt
