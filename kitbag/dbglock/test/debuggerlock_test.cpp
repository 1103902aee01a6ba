#include "dbglock/debuggerlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "ui/queue.h"
#include "ui/window.h"

namespace {

TEST(DebuggerLock, RecursiveAndReleasedAroundAWait) {
  zdbg::DebuggerLockHeld outer;
  {
    zdbg::DebuggerLockHeld inner;
    EXPECT_EQ(zdbg::DebuggerLockLevels(), 2);
    zdbg::DebuggerLockReleased released;
    EXPECT_EQ(zdbg::DebuggerLockLevels(), 0);
    // Another thread gets the lock while this one waits.
    auto other = std::async(std::launch::async, [] {
      zdbg::DebuggerLockHeld held;
      return zdbg::DebuggerLockLevels();
    });
    EXPECT_EQ(other.get(), 1);
  }
  EXPECT_EQ(zdbg::DebuggerLockLevels(), 1);
}

TEST(DebuggerLock, WaiterHandlesMessagesSentToIt) {
  // A thread holding the lock sends to this thread's window and then lets
  // go; this thread, waiting for the lock, answers the message meanwhile.
  std::atomic<bool> handled{false};
  std::atomic<bool> holding{false};
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  auto sender = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld held;
    holding = true;
    SendMessageA(window, WM_NULL, 0, 0);
    handled = true;
  });
  while (!holding) {
  }
  {
    zdbg::DebuggerLockHeld held;
    EXPECT_TRUE(handled.load());
  }
  sender.get();
  DestroyWindow(window);
}

}  // namespace
