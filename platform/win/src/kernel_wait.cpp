// The wait functions and the generic handle functions.
//
// One mutex and one condition variable serve every in-process object: a
// waiter checks its objects under WaitMutex() and sleeps on the condition
// variable until WakeWaiters().  Objects shared with other processes cannot
// wake us, so a wait that includes one also looks again after a while: soon
// at first, then less often the longer nothing happens (an idle program's
// long waits cost next to nothing; another process's signal is seen within
// kLongestPoll).
#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <typeinfo>
#include <vector>

#include "kernel_internal.h"
#include "win/error.h"

namespace zw {

std::mutex& WaitMutex() {
  static std::mutex* mu = new std::mutex();  // never destroyed: used at exit
  return *mu;
}

namespace {
std::condition_variable& WaitCond() {
  static std::condition_variable* cv = new std::condition_variable();
  return *cv;
}

constexpr auto kFirstPoll = std::chrono::milliseconds(2);
constexpr auto kLongestPoll = std::chrono::milliseconds(50);

struct WaitEntry {
  Waitable* obj;
  kernel::EventObject* event;  // events see pulses through snapshots
  std::uint32_t since = 0;
};

bool Signaled(const WaitEntry& e, DWORD tid) {
  return e.event ? e.event->signaledSince(e.since) : e.obj->signaled(tid);
}

void Acquire(WaitEntry& e, DWORD tid) {
  if (e.event)
    e.event->acquireSince(e.since);
  else
    e.obj->acquire(tid);
}

// Takes the shared locks of the named objects among the entries in one
// global order, so that waits in several processes cannot deadlock.
class SharedLocks {
 public:
  explicit SharedLocks(const std::vector<WaitEntry>& entries) {
    for (const WaitEntry& e : entries) {
      auto* s = dynamic_cast<kernel::SyncObject*>(e.obj);
      if (s && s->named() && std::find(objs_.begin(), objs_.end(), s) == objs_.end()) objs_.push_back(s);
    }
    std::sort(objs_.begin(), objs_.end(),
              [](const kernel::SyncObject* a, const kernel::SyncObject* b) { return a->sharedKey() < b->sharedKey(); });
  }
  void lock() const {
    for (auto* s : objs_) s->lockShared();
  }
  void unlock() const {
    for (auto it = objs_.rbegin(); it != objs_.rend(); ++it) (*it)->unlockShared();
  }

 private:
  std::vector<kernel::SyncObject*> objs_;
};

void AddWaiters(std::vector<WaitEntry>& entries, int delta) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto* s = dynamic_cast<kernel::SyncObject*>(entries[i].obj);
    if (!s) continue;
    bool seen = false;  // count an object listed twice once
    for (std::size_t j = 0; j < i; ++j) seen = seen || entries[j].obj == entries[i].obj;
    if (!seen) s->st().waiters += delta;
  }
}

}  // namespace

void WakeWaiters() { WaitCond().notify_all(); }

DWORD WaitForObjects(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<WaitEntry> entries(count);
  bool poll = false;
  for (DWORD i = 0; i < count; ++i) {
    if (!objects[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    entries[i].obj = objects[i].get();
    entries[i].event = dynamic_cast<kernel::EventObject*>(objects[i].get());
    poll = poll || objects[i]->crossProcess();
    if (waitAll) {
      // Waiting for all of one object twice is refused, as on Windows.
      for (DWORD j = 0; j < i; ++j) {
        if (entries[j].obj == entries[i].obj) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
  }
  const DWORD tid = GetCurrentThreadId();
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(milliseconds);
  SharedLocks shared(entries);

  std::unique_lock<std::mutex> lk(WaitMutex());
  shared.lock();
  AddWaiters(entries, +1);
  for (WaitEntry& e : entries)
    if (e.event) e.since = e.event->st().pulseSeq;
  shared.unlock();

  DWORD result = WAIT_TIMEOUT;
  std::chrono::steady_clock::duration pollInterval = kFirstPoll;
  for (;;) {
    bool done = false;
    shared.lock();
    if (waitAll) {
      done = std::all_of(entries.begin(), entries.end(), [&](const WaitEntry& e) { return Signaled(e, tid); });
      if (done) {
        result = WAIT_OBJECT_0;
        for (WaitEntry& e : entries) Acquire(e, tid);
        for (DWORD i = 0; i < count; ++i) {
          if (entries[i].obj->takeAbandoned() && result == WAIT_OBJECT_0) result = WAIT_ABANDONED_0 + i;
        }
      }
    } else {
      for (DWORD i = 0; i < count && !done; ++i) {
        if (Signaled(entries[i], tid)) {
          Acquire(entries[i], tid);
          result = (entries[i].obj->takeAbandoned() ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
          done = true;
        }
      }
    }
    if (!done) {
      // A pulse that could not complete this wait is gone for it.
      for (WaitEntry& e : entries)
        if (e.event) e.since = e.event->st().pulseSeq;
    }
    shared.unlock();
    if (done || milliseconds == 0) break;
    auto now = std::chrono::steady_clock::now();
    if (milliseconds != INFINITE && now >= deadline) break;
    if (poll) {
      auto until = now + pollInterval;
      if (milliseconds != INFINITE) until = std::min(until, deadline);
      WaitCond().wait_until(lk, until);
      pollInterval = std::min<std::chrono::steady_clock::duration>(pollInterval * 2, kLongestPoll);
    } else if (milliseconds == INFINITE) {
      WaitCond().wait(lk);
    } else {
      WaitCond().wait_until(lk, deadline);
    }
  }

  shared.lock();
  AddWaiters(entries, -1);
  shared.unlock();
  return result;
}

std::shared_ptr<Waitable> WaitableFromHandle(HANDLE h) {
  std::uint32_t v = static_cast<std::uint32_t>(h);
  std::shared_ptr<Waitable> obj;
  if (v == kernel::kPseudoThread)
    obj = kernel::CurrentThreadWaitable();
  else if (v == kernel::kPseudoProcess)
    obj = kernel::CurrentProcessWaitable();
  else
    obj = ObjectFromHandle<Waitable>(h);
  if (!obj) SetLastError(ERROR_INVALID_HANDLE);
  return obj;
}

}  // namespace zw

using namespace zw;

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::shared_ptr<Waitable> objs[MAXIMUM_WAIT_OBJECTS];
  for (DWORD i = 0; i < count; ++i) {
    objs[i] = WaitableFromHandle(handles[i]);
    if (!objs[i]) return WAIT_FAILED;
  }
  return WaitForObjects(objs, count, waitAll != 0, milliseconds);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL) {
  return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) { return WaitForMultipleObjects(1, &h, FALSE, milliseconds); }

DWORD WaitForSingleObjectEx(HANDLE h, DWORD milliseconds, BOOL) { return WaitForSingleObject(h, milliseconds); }

DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds, BOOL) {
  BOOL ok;
  switch (HandleTable::instance().kindOf(static_cast<std::uint32_t>(toSignal))) {
    case Kind::Event:
      ok = SetEvent(toSignal);
      break;
    case Kind::Mutex:
      ok = ReleaseMutex(toSignal);
      break;
    case Kind::Semaphore:
      ok = ReleaseSemaphore(toSignal, 1, nullptr);
      break;
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      ok = FALSE;
  }
  if (!ok) return WAIT_FAILED;
  return WaitForSingleObject(toWaitOn, milliseconds);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) pause();
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
  Sleep(milliseconds);
  return 0;
}

BOOL SwitchToThread() {
  sched_yield();
  return TRUE;
}

// ---- generic handle functions ---------------------------------------------

namespace {

bool IsSelfProcess(HANDLE h) { return static_cast<std::uint32_t>(h) == kernel::kPseudoProcess; }

}  // namespace

BOOL CloseHandle(HANDLE h) {
  std::uint32_t v = static_cast<std::uint32_t>(h);
  if (v == kernel::kPseudoProcess || v == kernel::kPseudoThread) return TRUE;  // pseudo handles: nothing to close
  auto& table = HandleTable::instance();
  auto obj = table.getAs<KernelObject>(v);
  if (!obj || !table.remove(v)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  obj->onHandleClosed();
  return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options) {
  if (!IsSelfProcess(sourceProcess) || !IsSelfProcess(targetProcess)) {
    // Handles move only within this process.
    bool isProcess = HandleTable::instance().kindOf(static_cast<std::uint32_t>(sourceProcess)) == Kind::Process &&
                     HandleTable::instance().kindOf(static_cast<std::uint32_t>(targetProcess)) == Kind::Process;
    SetLastError(isProcess ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::uint32_t v = static_cast<std::uint32_t>(source);
  std::shared_ptr<KernelObject> obj;
  Kind kind;
  if (v == kernel::kPseudoThread) {
    obj = kernel::CurrentThreadWaitable();
    kind = Kind::Thread;
  } else if (v == kernel::kPseudoProcess) {
    obj = kernel::CurrentProcessWaitable();
    kind = Kind::Process;
  } else {
    obj = HandleTable::instance().getAs<KernelObject>(v);
    kind = HandleTable::instance().kindOf(v);
  }
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (auto fdo = std::dynamic_pointer_cast<FdObject>(obj)) {
    bool inh = inherit != 0;
    DWORD acc = (options & DUPLICATE_SAME_ACCESS) ? fdo->access : access;
    if (typeid(*fdo) == typeid(FdObject) && (inh != fdo->inheritable || acc != fdo->access)) {
      // A plain descriptor object: the copy gets its own descriptor (same
      // open file, same position) so that both handles keep their flags.
      int fd = ::fcntl(fdo->fd(), F_DUPFD_CLOEXEC, 0);
      if (fd < 0) {
        SetLastErrorFromErrno();
        return FALSE;
      }
      auto copy = std::make_shared<FdObject>(fd);
      copy->access = acc;
      copy->isPipe = fdo->isPipe;
      copy->inheritable = inh;
      obj = copy;
    } else {
      // Richer objects are shared; the inherit flag is the object's.
      fdo->inheritable = inh;
    }
  }
  if (target) {
    *target = NewHandle(obj, kind);
    if (!*target) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
  }
  if (options & DUPLICATE_CLOSE_SOURCE) CloseHandle(source);
  return TRUE;
}

BOOL SetHandleInformation(HANDLE h, DWORD mask, DWORD flags) {
  auto obj = HandleTable::instance().getAs<KernelObject>(static_cast<std::uint32_t>(h));
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (auto fdo = std::dynamic_pointer_cast<FdObject>(obj); fdo && (mask & HANDLE_FLAG_INHERIT))
    fdo->inheritable = (flags & HANDLE_FLAG_INHERIT) != 0;
  return TRUE;
}

BOOL GetHandleInformation(HANDLE h, LPDWORD flags) {
  auto obj = HandleTable::instance().getAs<KernelObject>(static_cast<std::uint32_t>(h));
  if (!obj || !flags) {
    SetLastError(obj ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto fdo = std::dynamic_pointer_cast<FdObject>(obj);
  *flags = (fdo && fdo->inheritable) ? HANDLE_FLAG_INHERIT : 0;
  return TRUE;
}
