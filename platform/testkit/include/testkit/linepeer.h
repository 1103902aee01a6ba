// The other process of a cross-process test, driven by lines on stdin: a
// reader thread hands each line to the window thread (posted, so it runs
// between the window's messages) except "release", which frees a handler
// blocked in WaitRelease.  Header-only: helper programs use it without
// the test kit's library.
#pragma once

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"

namespace zt {

class LinePeer {
 public:
  static void Say(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }
  // Blocks the caller until the test says "release".
  void WaitRelease() {
    std::unique_lock<std::mutex> lk(mu_);
    cv_.wait(lk, [this] { return released_; });
    released_ = false;
  }
  // Serves the window thread's messages and runs each command line on it;
  // the process ends when stdin closes.
  int Run(const std::function<void(const std::string&)>& command) {
    uiThread_ = GetCurrentThreadId();
    MSG m;
    PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE);  // the queue exists before lines are posted to it
    std::thread([this] { ReadLines(); }).detach();
    while (GetMessageA(&m, HWND(), 0, 0) > 0) {
      if (!m.hwnd && m.message == WM_APP) {
        for (;;) {
          std::string line;
          {
            std::lock_guard<std::mutex> lk(mu_);
            if (lines_.empty()) break;
            line = lines_.front();
            lines_.pop_front();
          }
          command(line);
        }
        continue;
      }
      DispatchMessageA(&m);
    }
    return 0;
  }

 private:
  void ReadLines() {
    std::string line;
    char c;
    while (::read(0, &c, 1) == 1) {
      if (c != '\n') {
        line += c;
        continue;
      }
      {
        std::lock_guard<std::mutex> lk(mu_);
        if (line == "release") {
          released_ = true;
          cv_.notify_all();
        } else {
          lines_.push_back(line);
        }
      }
      if (line != "release") PostThreadMessageA(uiThread_, WM_APP, 0, 0);
      line.clear();
    }
    std::exit(0);  // the test went away
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::string> lines_;
  bool released_ = false;
  DWORD uiThread_ = 0;
};

}  // namespace zt
