// A reader-writer guard for a list that members read on any thread and a
// rebind rewrites.  Reads nest on one thread without waiting; a writer waits
// until no other thread reads (its own reads on this thread do not count,
// so a rebind from inside a member does not deadlock); new readers wait
// while a writer waits or writes.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace pilothub {

class ListGuard {
 public:
  ListGuard() = default;
  ListGuard(const ListGuard&) = delete;
  ListGuard& operator=(const ListGuard&) = delete;

  void LockShared();
  void UnlockShared();
  void Lock();
  void Unlock();

 private:
  int& Depth();

  std::mutex mutex_;
  std::condition_variable changed_;
  int readers_ = 0;
  int waitingWriters_ = 0;
  bool writing_ = false;
};

// The guard held for a scope, shared or exclusive.
template <void (ListGuard::*Take)(), void (ListGuard::*Give)()>
class GuardHold {
 public:
  explicit GuardHold(ListGuard& guard) : guard_(guard) { (guard_.*Take)(); }
  ~GuardHold() { (guard_.*Give)(); }
  GuardHold(const GuardHold&) = delete;
  GuardHold& operator=(const GuardHold&) = delete;

 private:
  ListGuard& guard_;
};

using SharedHold = GuardHold<&ListGuard::LockShared, &ListGuard::UnlockShared>;
using ExclusiveHold = GuardHold<&ListGuard::Lock, &ListGuard::Unlock>;

}  // namespace pilothub
