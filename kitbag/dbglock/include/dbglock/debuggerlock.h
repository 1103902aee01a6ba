// The debugger lock: one recursive lock for the whole process, taken by
// every thread that calls the debugger server, SymStore or a target object
// (the user-interface thread, script threads, step workers).  A thread
// holding it never waits for another thread: it lets the lock go around
// such a wait (DebuggerLockReleased), and a question it asks waits for the
// person without the lock.  While a thread waits for the lock it handles
// the messages other threads send to it, so a sender holding the lock is
// answered, and those of a modal box it shows, so the box can be answered.
#pragma once

namespace zdbg {

// Takes the lock for the scope (recursively).
class DebuggerLockHeld {
 public:
  DebuggerLockHeld();
  ~DebuggerLockHeld();
  DebuggerLockHeld(const DebuggerLockHeld&) = delete;
  DebuggerLockHeld& operator=(const DebuggerLockHeld&) = delete;
};

// Lets go every level this thread holds for the scope and takes them again
// at its end; nothing when the thread holds none.
class DebuggerLockReleased {
 public:
  DebuggerLockReleased();
  ~DebuggerLockReleased();
  DebuggerLockReleased(const DebuggerLockReleased&) = delete;
  DebuggerLockReleased& operator=(const DebuggerLockReleased&) = delete;

 private:
  int levels_;
};

// One level taken and let go outside a scope, for lock pairs that other
// locks build on (a lock taken under this one takes it first).
void LockDebugger();
void UnlockDebugger();

// How many levels the calling thread holds.
int DebuggerLockLevels();

}  // namespace zdbg
