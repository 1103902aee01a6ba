// Internals shared by the kernel-object sources (kernel_*.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win/kernel.h"

namespace zw::kernel {

// A process as recorded in ownership records that other processes read:
// the pid and its start time, so that a reused pid is not taken for the
// process that ended.
struct ProcessStamp {
  std::int32_t pid = 0;
  std::uint64_t start = 0;
};
ProcessStamp SelfStamp();
// False for a process that has ended (zombies included).
bool ProcessAlive(const ProcessStamp& p);

enum class SyncKind : std::uint32_t { Event = 1, Mutex = 2, Semaphore = 3 };

// The state of an event, mutex or semaphore.  Plain data: for a named
// object it lives in shared memory.
struct SyncState {
  std::uint32_t kind;
  std::int32_t waiters;  // threads blocked on the object
  // event
  std::int32_t signaled;
  std::int32_t manualReset;
  std::uint32_t pulseSeq;     // moves on with each PulseEvent that found waiters
  std::int32_t pulseTickets;  // auto-reset pulses not yet taken
  // mutex
  std::int32_t ownerPid;  // 0: not owned
  std::uint32_t ownerTid;
  std::uint64_t ownerStart;
  std::int32_t recursion;
  std::int32_t abandoned;
  // semaphore
  std::int32_t count;
  std::int32_t maximum;
};

class NamedSegment;

// Base of events, mutexes and semaphores.  The state is guarded by
// WaitMutex() and, for a named object, by the lock in its shared segment
// as well (lockShared, always taken after WaitMutex()).
class SyncObject : public Waitable {
 public:
  SyncObject(SyncKind kind, std::unique_ptr<NamedSegment> seg, const SyncState& init);
  ~SyncObject() override;
  SyncKind kind() const { return kind_; }
  bool named() const { return seg_ != nullptr; }
  void lockShared() const;
  void unlockShared() const;
  // Order in which the shared locks of several objects are taken.
  const std::string& sharedKey() const;
  bool crossProcess() const override { return named(); }
  SyncState& st() const { return *st_; }

 private:
  SyncKind kind_;
  std::unique_ptr<NamedSegment> seg_;
  SyncState local_;
  SyncState* st_;
};

class EventObject : public SyncObject {
 public:
  using SyncObject::SyncObject;
  bool signaled(DWORD) const override { return st().signaled != 0; }
  void acquire(DWORD) override {
    if (!st().manualReset) st().signaled = 0;
  }
  // Signalled for a waiter that began when pulseSeq was `since`.
  bool signaledSince(std::uint32_t since) const {
    const SyncState& s = st();
    return s.signaled || (s.pulseSeq != since && (s.manualReset || s.pulseTickets > 0));
  }
  void acquireSince(std::uint32_t since) {
    SyncState& s = st();
    if (s.signaled) {
      if (!s.manualReset) s.signaled = 0;
    } else if (s.pulseSeq != since && !s.manualReset && s.pulseTickets > 0) {
      --s.pulseTickets;
    }
  }
};

class MutexObject : public SyncObject, public std::enable_shared_from_this<MutexObject> {
 public:
  using SyncObject::SyncObject;
  bool signaled(DWORD threadId) const override;
  void acquire(DWORD threadId) override;
  bool takeAbandoned() override {
    bool a = st().abandoned != 0;
    st().abandoned = 0;
    return a;
  }
  bool ownedBy(DWORD threadId) const;
  // With both locks held: the owner thread ended; the next taker is told.
  void abandon() {
    SyncState& s = st();
    s.ownerPid = 0;
    s.ownerTid = 0;
    s.ownerStart = 0;
    s.recursion = 0;
    s.abandoned = 1;
  }

 private:
  void reapDeadOwner() const;
};

class SemaphoreObject : public SyncObject {
 public:
  using SyncObject::SyncObject;
  bool signaled(DWORD) const override { return st().count > 0; }
  void acquire(DWORD) override { --st().count; }
};

// Locks the shared state of an object for a scope (WaitMutex() held).
class SharedLock {
 public:
  explicit SharedLock(const SyncObject& o) : o_(o) { o_.lockShared(); }
  ~SharedLock() { o_.unlockShared(); }
  SharedLock(const SharedLock&) = delete;
  SharedLock& operator=(const SharedLock&) = delete;

 private:
  const SyncObject& o_;
};

// Mutexes owned by the calling thread, abandoned when it ends.
void NoteMutexOwned(std::shared_ptr<MutexObject> m);
void NoteMutexReleased(MutexObject* m);

// The object of the calling thread (made on first use for threads the
// layer did not start); null while the thread is being torn down.
class ThreadObject;
std::shared_ptr<Waitable> CurrentThreadWaitable();
// A never-signalled object standing for the current process.
std::shared_ptr<Waitable> CurrentProcessWaitable();

constexpr std::uint32_t kPseudoProcess = 0xFFFFFFFFu;
constexpr std::uint32_t kPseudoThread = 0xFFFFFFFEu;

}  // namespace zw::kernel
