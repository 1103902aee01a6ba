#include "dbglock/debuggerlock.h"

#include <chrono>
#include <mutex>

#include "ui/queue.h"

namespace zdbg {

namespace {

std::timed_mutex& TheLock() {
  static std::timed_mutex lock;
  return lock;
}

thread_local int t_levels = 0;

// Takes the underlying lock, handling sent messages while it is busy.
void Acquire() {
  std::timed_mutex& lock = TheLock();
  while (!lock.try_lock_for(std::chrono::milliseconds(2))) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
}

}  // namespace

void LockDebugger() {
  if (t_levels == 0) Acquire();
  ++t_levels;
}

void UnlockDebugger() {
  if (--t_levels == 0) TheLock().unlock();
}

DebuggerLockHeld::DebuggerLockHeld() { LockDebugger(); }

DebuggerLockHeld::~DebuggerLockHeld() { UnlockDebugger(); }

DebuggerLockReleased::DebuggerLockReleased() : levels_(t_levels) {
  if (levels_ > 0) {
    t_levels = 0;
    TheLock().unlock();
  }
}

DebuggerLockReleased::~DebuggerLockReleased() {
  if (levels_ > 0) {
    Acquire();
    t_levels = levels_;
  }
}

int DebuggerLockLevels() { return t_levels; }

}  // namespace zdbg
