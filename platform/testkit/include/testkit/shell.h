// Shell services in tests.  Including this header replaces the launcher of
// ShellExecute by one that only records (no outside program ever starts
// from a test), and gives helpers for the common-dialog queues.  Tests that
// use it link zshell.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "shell/commdlg.h"
#include "shell/shellapi.h"

namespace zt {

struct Launch {
  std::vector<std::string> argv;
  std::string directory;
};

namespace detail {
inline std::mutex& LaunchMutex() {
  static std::mutex m;
  return m;
}
inline std::vector<Launch>& Launches() {
  static std::vector<Launch> v;
  return v;
}
}  // namespace detail

// Records instead of starting programs.
inline void InstallRecordingLauncher() {
  zsh::SetShellLauncher([](const std::vector<std::string>& argv, const std::string& dir) {
    std::lock_guard<std::mutex> lk(detail::LaunchMutex());
    detail::Launches().push_back({argv, dir});
    return true;
  });
}

namespace detail {
inline const bool kRecordingLauncherInstalled = (InstallRecordingLauncher(), true);
}  // namespace detail

// What ShellExecute would have started, in order.
inline std::vector<Launch> LaunchedPrograms() {
  std::lock_guard<std::mutex> lk(detail::LaunchMutex());
  return detail::Launches();
}

// The next file dialog answers the given paths (OK) or cancels (empty).
inline void AnswerFileDialog(std::vector<std::string> paths, DWORD filterIndex = 0) {
  zsh::FileDialogAnswer a;
  a.ok = !paths.empty();
  a.files = std::move(paths);
  a.filterIndex = filterIndex;
  zsh::QueueFileDialogAnswer(std::move(a));
}

}  // namespace zt
