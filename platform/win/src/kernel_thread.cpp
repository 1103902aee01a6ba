// Threads, thread ids, thread-local storage and critical sections.
#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "kernel_internal.h"
#include "win/error.h"

namespace zw::kernel {

// A thread, whether started by CreateThread or met as the caller of a
// thread function.  Fields are guarded by WaitMutex().
class ThreadObject : public Waitable {
 public:
  explicit ThreadObject(DWORD tid) : id(tid) {}
  bool signaled(DWORD) const override { return exited; }

  const DWORD id;
  bool started = false;
  bool exited = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD suspendCount = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  pid_t systemId = 0;  // the system's id of the thread while it runs
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID param = nullptr;
  SIZE_T stackSize = 0;
};

namespace {

std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;
thread_local DWORD t_exitCode = 0;
thread_local bool t_torn = false;  // the thread's state below is gone

// Thread objects by id, for OpenThread.
std::mutex& IdsMutex() {
  static auto* m = new std::mutex();
  return *m;
}
std::map<DWORD, std::weak_ptr<ThreadObject>>& Ids() {
  static auto* m = new std::map<DWORD, std::weak_ptr<ThreadObject>>();
  return *m;
}
// An id stays valid while its thread object lives (handles may outlive
// the thread); entries of objects that are gone are swept now and then.
void RegisterId(const std::shared_ptr<ThreadObject>& t) {
  static std::size_t sweepAt = 64;
  std::lock_guard<std::mutex> g(IdsMutex());
  auto& ids = Ids();
  if (ids.size() >= sweepAt) {
    for (auto it = ids.begin(); it != ids.end();) it = it->second.expired() ? ids.erase(it) : std::next(it);
    sweepAt = std::max<std::size_t>(64, ids.size() * 2);
  }
  ids[t->id] = t;
}
void UnregisterId(DWORD id) {
  std::lock_guard<std::mutex> g(IdsMutex());
  Ids().erase(id);
}

// What the layer keeps per thread; torn down when the thread ends (for the
// main thread: at exit).
struct ThreadState {
  std::shared_ptr<ThreadObject> self;
  std::vector<std::shared_ptr<MutexObject>> owned;
  ~ThreadState();
};

ThreadState* State() {
  if (t_torn) return nullptr;
  thread_local ThreadState state;
  return &state;
}

// Abandons the mutexes the thread still owns, then marks its object ended
// and signalled.  Runs once per thread; later calls find nothing to do.
void FinishThread(ThreadState& s, DWORD exitCode) {
  std::vector<std::shared_ptr<MutexObject>> owned;
  owned.swap(s.owned);
  std::shared_ptr<ThreadObject> self = std::move(s.self);
  DWORD tid = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    for (auto& m : owned) {
      SharedLock sl(*m);
      if (m->ownedBy(tid)) m->abandon();
    }
    if (self && !self->exited) {
      self->exited = true;
      self->exitCode = exitCode;
      self->systemId = 0;  // the system may give its id to another thread
    }
  }
  WakeWaiters();
  // owned and self are released here, outside WaitMutex().
}

ThreadState::~ThreadState() {
  FinishThread(*this, t_exitCode);
  t_torn = true;
}

// The nice value of the process's threads at NORMAL, as the process began.
int BaseNice() {
  static const int base = [] {
    errno = 0;
    const int n = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    return errno == 0 ? n : 0;
  }();
  return base;
}

// A priority applied to a running thread: its nice value is the process's
// less the priority (BELOW_NORMAL one step nicer, IDLE 15 steps).  Raising
// a thread above the process's own needs a privilege; without it the
// priority is recorded only.
void ApplyPriority(pid_t systemId, int priority) {
  if (systemId == 0) return;
  const int nice = std::clamp(BaseNice() - priority, -20, 19);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), nice);
}

void* ThreadMain(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(arg);
  std::shared_ptr<ThreadObject> self = std::move(*holder);
  delete holder;
  t_threadId = self->id;
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    self->systemId = static_cast<pid_t>(::gettid());
    if (self->priority != THREAD_PRIORITY_NORMAL) ApplyPriority(self->systemId, self->priority);
  }
  if (ThreadState* s = State()) s->self = self;
  // Runs on return and on ExitThread (pthread_exit unwinds through here).
  struct Finish {
    ~Finish() {
      if (ThreadState* s = State()) FinishThread(*s, t_exitCode);
    }
  } finish;
  t_exitCode = self->start(self->param);
  return nullptr;
}

bool Launch(const std::shared_ptr<ThreadObject>& t) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (t->stackSize) {
    std::size_t size = std::max<std::size_t>(t->stackSize, PTHREAD_STACK_MIN);
    size = (size + 65535) & ~static_cast<std::size_t>(65535);
    pthread_attr_setstacksize(&attr, size);
  }
  auto* arg = new std::shared_ptr<ThreadObject>(t);
  pthread_t th;
  int rc = pthread_create(&th, &attr, ThreadMain, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(rc));
    return false;
  }
  return true;
}

std::shared_ptr<ThreadObject> CurrentThreadObject() {
  ThreadState* s = State();
  if (!s) return nullptr;
  if (!s->self) {
    s->self = std::make_shared<ThreadObject>(GetCurrentThreadId());
    s->self->started = true;
    s->self->systemId = static_cast<pid_t>(::gettid());
    RegisterId(s->self);
  }
  return s->self;
}

std::shared_ptr<ThreadObject> ThreadFromHandle(HANDLE h) {
  std::shared_ptr<ThreadObject> t;
  if (static_cast<std::uint32_t>(h) == kPseudoThread)
    t = CurrentThreadObject();
  else
    t = ObjectFromHandle<ThreadObject>(h, Kind::Thread);
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t;
}

// The process itself as a waitable object: it never ends while anyone can
// wait on it.
class SelfProcessObject : public Waitable {
 public:
  bool signaled(DWORD) const override { return false; }
};

// The main thread (the one that loads the layer) gets the first id.
[[maybe_unused]] const DWORD kMainThreadId = GetCurrentThreadId();

}  // namespace

void NoteMutexOwned(std::shared_ptr<MutexObject> m) {
  if (ThreadState* s = State()) s->owned.push_back(std::move(m));
}

void NoteMutexReleased(MutexObject* m) {
  ThreadState* s = State();
  if (!s) return;
  auto it = std::find_if(s->owned.begin(), s->owned.end(), [m](const auto& p) { return p.get() == m; });
  if (it != s->owned.end()) s->owned.erase(it);
}

std::shared_ptr<Waitable> CurrentThreadWaitable() { return CurrentThreadObject(); }

std::shared_ptr<Waitable> CurrentProcessWaitable() {
  static auto* p = new std::shared_ptr<Waitable>(std::make_shared<SelfProcessObject>());
  return *p;
}

}  // namespace zw::kernel

using namespace zw;
using namespace zw::kernel;

void GetCurrentThreadStackLimits(PULONG_PTR lowLimit, PULONG_PTR highLimit) {
  ULONG_PTR low = 0, high = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    size_t size = 0;
    if (pthread_attr_getstack(&attr, &base, &size) == 0 && base) {
      low = reinterpret_cast<ULONG_PTR>(base);
      high = low + size;
    }
    pthread_attr_destroy(&attr);
  }
  if (lowLimit) *lowLimit = low;
  if (highLimit) *highLimit = high;
}

DWORD GetCurrentThreadId() {
  if (!t_threadId) t_threadId = g_nextThreadId.fetch_add(1);
  return t_threadId;
}

HANDLE GetCurrentThread() { return HANDLE(kPseudoThread); }
HANDLE GetCurrentProcess() { return HANDLE(kPseudoProcess); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<ThreadObject>(g_nextThreadId.fetch_add(1));
  t->start = start;
  t->param = param;
  t->stackSize = stackSize;
  if (flags & CREATE_SUSPENDED) {
    t->suspendCount = 1;  // the thread is made when it is resumed
  } else {
    t->started = true;
  }
  HANDLE h = NewHandle(t, Kind::Thread);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  RegisterId(t);
  if (t->started && !Launch(t)) {
    DWORD err = GetLastError();
    UnregisterId(t->id);
    HandleTable::instance().remove(static_cast<std::uint32_t>(h));
    SetLastError(err);
    return nullptr;
  }
  if (threadId) *threadId = t->id;
  return h;
}

DWORD ResumeThread(HANDLE h) {
  auto t = ThreadFromHandle(h);
  if (!t) return static_cast<DWORD>(-1);
  DWORD prev;
  bool launch = false;
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    prev = t->suspendCount;
    if (prev > 0 && --t->suspendCount == 0 && !t->started) {
      t->started = true;
      launch = true;
    }
  }
  if (launch && !Launch(t)) {
    {
      std::lock_guard<std::mutex> g(WaitMutex());
      t->started = false;
      t->suspendCount = 1;
    }
    return static_cast<DWORD>(-1);
  }
  return prev;
}

DWORD SuspendThread(HANDLE h) {
  auto t = ThreadFromHandle(h);
  if (!t) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> g(WaitMutex());
  return t->suspendCount++;
}

namespace zw {
void SuspendPoint() {
  std::shared_ptr<ThreadObject> self = CurrentThreadObject();
  if (!self) return;
  for (;;) {
    {
      std::lock_guard<std::mutex> g(WaitMutex());
      if (self->suspendCount == 0) return;
    }
    usleep(1000);
  }
}
}  // namespace zw

void ExitThread(DWORD exitCode) {
  t_exitCode = exitCode;
  pthread_exit(nullptr);
}

BOOL TerminateThread(HANDLE h, DWORD exitCode) {
  auto t = ThreadFromHandle(h);
  if (!t) return FALSE;
  if (t->id == GetCurrentThreadId()) ExitThread(exitCode);
  {
    std::lock_guard<std::mutex> g(WaitMutex());
    if (t->started && !t->exited) {
      SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
      return FALSE;
    }
    if (!t->exited) {  // never started: it ends without running
      t->started = true;
      t->exited = true;
      t->exitCode = exitCode;
    }
  }
  WakeWaiters();
  return TRUE;
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD exitCode) {
  auto t = ThreadFromHandle(h);
  if (!t) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(WaitMutex());
  *exitCode = t->exited ? t->exitCode : STILL_ACTIVE;
  return TRUE;
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
  std::shared_ptr<ThreadObject> t;
  if (threadId == GetCurrentThreadId()) {
    t = CurrentThreadObject();
  } else {
    std::lock_guard<std::mutex> g(IdsMutex());
    auto it = Ids().find(threadId);
    if (it != Ids().end()) t = it->second.lock();
  }
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewHandle(t, Kind::Thread);
}

DWORD GetThreadId(HANDLE h) {
  auto t = ThreadFromHandle(h);
  return t ? t->id : 0;
}

BOOL SetThreadPriority(HANDLE h, int priority) {
  auto t = ThreadFromHandle(h);
  if (!t) return FALSE;
  switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  std::lock_guard<std::mutex> g(WaitMutex());
  t->priority = priority;
  if (!t->exited) ApplyPriority(t->systemId, priority);
  return TRUE;
}

int GetThreadPriority(HANDLE h) {
  auto t = ThreadFromHandle(h);
  if (!t) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> g(WaitMutex());
  return t->priority;
}

std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* arg, unsigned initFlag,
                              unsigned* threadId) {
  DWORD id = 0;
  HANDLE h = CreateThread(nullptr, stackSize, start, arg, initFlag & CREATE_SUSPENDED, &id);
  if (!h) {
    errno = start ? EAGAIN : EINVAL;
    return 0;
  }
  if (threadId) *threadId = id;
  return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(h));
}

void _endthreadex(unsigned exitCode) { ExitThread(exitCode); }

// ---- thread-local storage -------------------------------------------------

namespace {

// Slot generations: odd while the slot is allocated.  A value stored under
// an older generation reads as null, so a freed and reallocated slot
// starts empty in every thread, as on Windows.
constexpr DWORD kTlsSlots = 1088;
std::atomic<std::uint32_t> g_tlsGen[kTlsSlots];
std::mutex g_tlsMutex;

struct TlsCell {
  std::uint32_t gen;
  void* value;
};
thread_local TlsCell* t_tls = nullptr;
struct TlsCells {
  ~TlsCells() {
    std::free(t_tls);
    t_tls = nullptr;
  }
};

bool TlsIndexValid(DWORD index, std::uint32_t& gen) {
  if (index >= kTlsSlots) return false;
  gen = g_tlsGen[index].load(std::memory_order_acquire);
  return gen & 1;
}

}  // namespace

DWORD TlsAlloc() {
  std::lock_guard<std::mutex> g(g_tlsMutex);
  for (DWORD i = 0; i < kTlsSlots; ++i) {
    if (!(g_tlsGen[i].load() & 1)) {
      g_tlsGen[i].fetch_add(1);
      return i;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
  std::lock_guard<std::mutex> g(g_tlsMutex);
  std::uint32_t gen;
  if (!TlsIndexValid(index, gen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_tlsGen[index].fetch_add(1);
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  std::uint32_t gen;
  if (!TlsIndexValid(index, gen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (!t_tls || t_tls[index].gen != gen) return nullptr;
  return t_tls[index].value;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  std::uint32_t gen;
  if (!TlsIndexValid(index, gen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!t_tls) {
    t_tls = static_cast<TlsCell*>(std::calloc(kTlsSlots, sizeof(TlsCell)));
    if (!t_tls) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    thread_local TlsCells cells;  // frees them when the thread ends
    (void)cells;
  }
  t_tls[index] = TlsCell{gen, value};
  return TRUE;
}

// ---- critical sections ----------------------------------------------------

namespace {

std::recursive_mutex* CsLock(LPCRITICAL_SECTION cs) {
  void* p = __atomic_load_n(&cs->Lock, __ATOMIC_ACQUIRE);
  if (p) return static_cast<std::recursive_mutex*>(p);
  // A section used without InitializeCriticalSection (zeroed memory) gets
  // its lock on first use.
  auto* made = new std::recursive_mutex();
  void* expected = nullptr;
  if (__atomic_compare_exchange_n(&cs->Lock, &expected, static_cast<void*>(made), false, __ATOMIC_ACQ_REL,
                                  __ATOMIC_ACQUIRE))
    return made;
  delete made;
  return static_cast<std::recursive_mutex*>(expected);
}

void NoteEntered(LPCRITICAL_SECTION cs) {
  __atomic_store_n(&cs->OwningThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
  ++cs->RecursionCount;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) {
  cs->Lock = new std::recursive_mutex();
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
  cs->SpinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  InitializeCriticalSection(cs);
  cs->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  CsLock(cs)->lock();
  NoteEntered(cs);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!CsLock(cs)->try_lock()) return FALSE;
  NoteEntered(cs);
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (__atomic_load_n(&cs->OwningThread, __ATOMIC_RELAXED) != GetCurrentThreadId() || cs->RecursionCount <= 0)
    return;  // not the owner's: leaving would corrupt the lock
  if (--cs->RecursionCount == 0) __atomic_store_n(&cs->OwningThread, 0u, __ATOMIC_RELAXED);
  CsLock(cs)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  delete static_cast<std::recursive_mutex*>(cs->Lock);
  cs->Lock = nullptr;
  cs->RecursionCount = 0;
  cs->OwningThread = 0;
}
