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

class SharedHold {
 public:
  explicit SharedHold(ListGuard& guard) : guard_(guard) { guard_.LockShared(); }
  ~SharedHold() { guard_.UnlockShared(); }
  SharedHold(const SharedHold&) = delete;
  SharedHold& operator=(const SharedHold&) = delete;

 private:
  ListGuard& guard_;
};

class ExclusiveHold {
 public:
  explicit ExclusiveHold(ListGuard& guard) : guard_(guard) { guard_.Lock(); }
  ~ExclusiveHold() { guard_.Unlock(); }
  ExclusiveHold(const ExclusiveHold&) = delete;
  ExclusiveHold& operator=(const ExclusiveHold&) = delete;

 private:
  ListGuard& guard_;
};

}  // namespace pilothub
