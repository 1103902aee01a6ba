// Events, mutexes and semaphores.
#include <algorithm>
#include <mutex>

#include "kernel_internal.h"
#include "kernel_named.h"
#include "win/error.h"

namespace zw::kernel {

SyncObject::SyncObject(SyncKind kind, std::unique_ptr<NamedSegment> seg, const SyncState& init)
    : kind_(kind), seg_(std::move(seg)), local_(init) {
  local_.kind = static_cast<std::uint32_t>(kind);
  st_ = seg_ ? &seg_->state() : &local_;
}

SyncObject::~SyncObject() = default;

void SyncObject::lockShared() const {
  if (seg_) seg_->lock();
}

void SyncObject::unlockShared() const {
  if (seg_) seg_->unlock();
}

const std::string& SyncObject::sharedKey() const {
  static const std::string none;
  return seg_ ? seg_->key() : none;
}

bool MutexObject::ownedBy(DWORD threadId) const {
  const SyncState& s = st();
  ProcessStamp self = SelfStamp();
  return s.ownerPid == self.pid && s.ownerStart == self.start && s.ownerTid == threadId;
}

void MutexObject::reapDeadOwner() const {
  SyncState& s = st();
  if (!named() || s.ownerPid == 0) return;
  ProcessStamp self = SelfStamp();
  if (s.ownerPid == self.pid && s.ownerStart == self.start) return;
  if (!ProcessAlive(ProcessStamp{s.ownerPid, s.ownerStart})) const_cast<MutexObject*>(this)->abandon();
}

bool MutexObject::signaled(DWORD threadId) const {
  reapDeadOwner();
  return st().ownerPid == 0 || ownedBy(threadId);
}

void MutexObject::acquire(DWORD threadId) {
  SyncState& s = st();
  if (s.ownerPid == 0) {
    ProcessStamp self = SelfStamp();
    s.ownerPid = self.pid;
    s.ownerStart = self.start;
    s.ownerTid = threadId;
    s.recursion = 1;
    NoteMutexOwned(shared_from_this());
  } else {
    ++s.recursion;
  }
}

namespace {

template <class T>
std::shared_ptr<SyncObject> Make(std::unique_ptr<NamedSegment> seg, const SyncState& init) {
  return std::make_shared<T>(static_cast<SyncKind>(init.kind), std::move(seg), init);
}

Kind HandleKind(SyncKind k) {
  switch (k) {
    case SyncKind::Event:
      return Kind::Event;
    case SyncKind::Mutex:
      return Kind::Mutex;
    case SyncKind::Semaphore:
      return Kind::Semaphore;
  }
  return Kind::Other;
}

// Creates (or opens, when the name exists) an object and answers a new
// handle to it.  existed is set for a named object that was there.
template <class T>
HANDLE CreateSync(SyncKind kind, LPCSTR name, SyncState init, bool& existed, std::shared_ptr<T>* out = nullptr) {
  existed = false;
  init.kind = static_cast<std::uint32_t>(kind);
  std::shared_ptr<SyncObject> obj;
  if (!name || !*name) {
    obj = Make<T>(nullptr, init);
  } else {
    std::string key;
    if (!NameKey(name, key)) return nullptr;
    obj = FindOrMakeNamed(key, kind, true, init, existed, &Make<T>);
    if (!obj) return nullptr;
  }
  if (out) *out = std::static_pointer_cast<T>(obj);
  HANDLE h = NewHandle(obj, HandleKind(kind));
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

template <class T>
HANDLE OpenSync(SyncKind kind, LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string key;
  if (!NameKey(name, key)) return nullptr;
  bool existed = false;
  SyncState init{};
  init.kind = static_cast<std::uint32_t>(kind);
  auto obj = FindOrMakeNamed(key, kind, false, init, existed, &Make<T>);
  if (!obj) return nullptr;
  HANDLE h = NewHandle(obj, HandleKind(kind));
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

template <class T>
std::shared_ptr<T> Get(HANDLE h, Kind kind) {
  auto obj = ObjectFromHandle<T>(h, kind);
  if (!obj) SetLastError(ERROR_INVALID_HANDLE);
  return obj;
}

// Changes an event's state with both locks held, then wakes the waiters.
template <class F>
BOOL ChangeEvent(HANDLE h, F change) {
  auto ev = Get<EventObject>(h, Kind::Event);
  if (!ev) return FALSE;
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    SharedLock sl(*ev);
    change(ev->st());
  }
  WakeWaiters();
  return TRUE;
}

}  // namespace

}  // namespace zw::kernel

using namespace zw;
using namespace zw::kernel;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  SyncState init{};
  init.manualReset = manualReset ? 1 : 0;
  init.signaled = initialState ? 1 : 0;
  bool existed;
  return CreateSync<EventObject>(SyncKind::Event, name, init, existed);
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) { return OpenSync<EventObject>(SyncKind::Event, name); }

BOOL SetEvent(HANDLE h) {
  return ChangeEvent(h, [](SyncState& s) { s.signaled = 1; });
}

BOOL ResetEvent(HANDLE h) {
  return ChangeEvent(h, [](SyncState& s) { s.signaled = 0; });
}

BOOL PulseEvent(HANDLE h) {
  return ChangeEvent(h, [](SyncState& s) {
    if (s.waiters > 0) {
      // Waiters that began before this pulse see pulseSeq move on; an
      // auto-reset event lets one of them through per pulse.
      ++s.pulseSeq;
      if (!s.manualReset) s.pulseTickets = std::min(s.pulseTickets + 1, s.waiters);
    }
    s.signaled = 0;
  });
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  // A new mutex is owned by its creator from the first moment (no other
  // process can take it in between); an existing one ignores the flag.
  SyncState init{};
  if (initialOwner) {
    ProcessStamp self = SelfStamp();
    init.ownerPid = self.pid;
    init.ownerStart = self.start;
    init.ownerTid = GetCurrentThreadId();
    init.recursion = 1;
  }
  bool existed;
  std::shared_ptr<MutexObject> m;
  HANDLE h = CreateSync<MutexObject>(SyncKind::Mutex, name, init, existed, &m);
  if (h && initialOwner && !existed) NoteMutexOwned(m);
  return h;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) { return OpenSync<MutexObject>(SyncKind::Mutex, name); }

BOOL ReleaseMutex(HANDLE h) {
  auto m = Get<MutexObject>(h, Kind::Mutex);
  if (!m) return FALSE;
  DWORD tid = GetCurrentThreadId();
  bool released = false;
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    SharedLock sl(*m);
    if (!m->ownedBy(tid)) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--m->st().recursion == 0) {
      m->st().ownerPid = 0;
      m->st().ownerTid = 0;
      m->st().ownerStart = 0;
      released = true;
    }
  }
  if (released) {
    NoteMutexReleased(m.get());
    WakeWaiters();
  }
  return TRUE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SyncState init{};
  init.count = initialCount;
  init.maximum = maximumCount;
  bool existed;
  return CreateSync<SemaphoreObject>(SyncKind::Semaphore, name, init, existed);
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) { return OpenSync<SemaphoreObject>(SyncKind::Semaphore, name); }

BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LPLONG previousCount) {
  auto s = Get<SemaphoreObject>(h, Kind::Semaphore);
  if (!s) return FALSE;
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    SharedLock sl(*s);
    SyncState& st = s->st();
    if (releaseCount > st.maximum - st.count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
    if (previousCount) *previousCount = st.count;
    st.count += releaseCount;
  }
  WakeWaiters();
  return TRUE;
}

LONG zw::WaitersOn(HANDLE h) {
  auto obj = ObjectFromHandle<SyncObject>(h);
  if (!obj) return -1;
  std::lock_guard<std::mutex> g(WaitMutex());
  SharedLock sl(*obj);
  return obj->st().waiters;
}
