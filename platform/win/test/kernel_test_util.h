// Small helpers of the kernel-object tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "win/kernel.h"

namespace kt {

// A name no other test process uses.
inline std::string UniqueName(const std::string& tag) {
  static std::atomic<int> n{0};
  return "zkt-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
}

// Polls cond until it holds; the limit is only a safety net against hangs.
inline bool Eventually(const std::function<bool()>& cond, int limitMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A handle closed at the end of the scope.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  explicit Handle(HANDLE x) : h(x) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h) CloseHandle(h);
  }
  operator HANDLE() const { return h; }
};

constexpr DWORD kSafety = 30000;  // time-out of waits that must succeed

}  // namespace kt
