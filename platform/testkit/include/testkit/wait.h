// Waiting in tests for what another thread or process does: poll the
// condition until it holds or a deadline passes that a loaded machine meets
// with room to spare.  A wait never stands for an event: look for the event.
#pragma once

#include <chrono>
#include <thread>

namespace zt {

inline constexpr std::chrono::seconds kEventDeadline{60};

// True as soon as done() holds; false when the deadline passed first.
template <class Done>
bool WaitUntil(Done done, std::chrono::milliseconds deadline = kEventDeadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace zt
