// Threads, thread-local storage, critical sections, interlocked operations
// and the generic handle functions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "kernel_test_util.h"
#include "win/error.h"
#include "win/kernel.h"

namespace {

using kt::Eventually;
using kt::Handle;
using kt::kSafety;

// ---- threads --------------------------------------------------------------

struct Probe {
  HANDLE go = nullptr;  // the thread waits for it before ending
  std::atomic<int> ran{0};
  std::atomic<DWORD> seenId{0};
  LPVOID seenParam = nullptr;
};

DWORD ProbeMain(LPVOID p) {
  auto* probe = static_cast<Probe*>(p);
  probe->seenId = GetCurrentThreadId();
  probe->seenParam = p;
  ++probe->ran;
  if (probe->go) WaitForSingleObject(probe->go, kSafety);
  return 42;
}

TEST(KernelThread, RunsWithItsParameterAndEndsSignalled) {
  Probe probe;
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  probe.go = go;
  DWORD id = 0;
  Handle t(CreateThread(nullptr, 0, ProbeMain, &probe, 0, &id));
  ASSERT_TRUE(t.h);
  ASSERT_TRUE(Eventually([&] { return probe.ran.load() == 1; }));
  EXPECT_EQ(probe.seenParam, &probe);
  EXPECT_EQ(probe.seenId.load(), id) << "the id given out is the thread's own";
  EXPECT_EQ(GetThreadId(t), id);
  EXPECT_NE(id, GetCurrentThreadId());
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(t, kSafety), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0) << "stays signalled";
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
}

TEST(KernelThread, CreatedSuspendedStartsOnResume) {
  Probe probe;
  DWORD id = 0;
  Handle t(CreateThread(nullptr, 64 * 1024, ProbeMain, &probe, CREATE_SUSPENDED, &id));
  ASSERT_TRUE(t.h);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(SuspendThread(t), 1u) << "answers the previous count";
  EXPECT_EQ(ResumeThread(t), 2u);
  Sleep(10);
  EXPECT_EQ(probe.ran.load(), 0) << "still suspended once";
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(ResumeThread(t), 1u);
  EXPECT_EQ(WaitForSingleObject(t, kSafety), WAIT_OBJECT_0);
  EXPECT_EQ(probe.ran.load(), 1);
  EXPECT_EQ(probe.seenId.load(), id);
  EXPECT_EQ(ResumeThread(t), 0u) << "not suspended";
}

TEST(KernelThread, TerminateEndsOnlyThreadsThatHaveNotStarted) {
  Probe probe;
  Handle t(CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr));
  EXPECT_TRUE(TerminateThread(t, 99));
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 99u);
  ResumeThread(t);
  Sleep(10);
  EXPECT_EQ(probe.ran.load(), 0) << "a terminated thread never runs";

  Probe running;
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  running.go = go;
  Handle r(CreateThread(nullptr, 0, ProbeMain, &running, 0, nullptr));
  EXPECT_FALSE(TerminateThread(r, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(r, kSafety), WAIT_OBJECT_0);
}

struct Unwound {
  std::atomic<bool>* flag;
  ~Unwound() { *flag = true; }
};
std::atomic<bool> g_unwound{false};

void LeaveFromDeepInside() {
  Unwound u{&g_unwound};
  ExitThread(5);
}

DWORD ExitingMain(LPVOID) {
  LeaveFromDeepInside();
  return 1;  // not reached
}

TEST(KernelThread, ExitThreadEndsWithItsCodeAndUnwinds) {
  Handle t(CreateThread(nullptr, 0, ExitingMain, nullptr, 0, nullptr));
  ASSERT_EQ(WaitForSingleObject(t, kSafety), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(t, &code);
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(g_unwound.load());
}

DWORD SetWhenDone(LPVOID p) {
  auto* probe = static_cast<Probe*>(p);
  WaitForSingleObject(probe->go, kSafety);
  ++probe->ran;
  return 0;
}

TEST(KernelThread, ClosingTheHandleLeavesTheThreadRunning) {
  Probe probe;
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  probe.go = go;
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, SetWhenDone, &probe, 0, &id);
  ASSERT_TRUE(CloseHandle(t));
  // The thread can still be reached by its id while it runs.
  Handle again(OpenThread(SYNCHRONIZE, FALSE, id));
  ASSERT_TRUE(again.h);
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(again, kSafety), WAIT_OBJECT_0);
  EXPECT_EQ(probe.ran.load(), 1);
  CloseHandle(again.h);
  again.h = nullptr;
  // (The ending thread lets go of its object a moment after it is signalled.)
  EXPECT_TRUE(Eventually([&] {
    HANDLE h = OpenThread(SYNCHRONIZE, FALSE, id);
    if (h) CloseHandle(h);
    return !h && GetLastError() == ERROR_INVALID_PARAMETER;
  })) << "an ended thread without handles has no id";
}

TEST(KernelThread, EveryThreadHasAStableDistinctId) {
  DWORD mine = GetCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(GetCurrentThreadId(), mine);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  std::set<DWORD> ids{mine};
  std::mutex mu;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      DWORD a = GetCurrentThreadId();
      DWORD b = GetCurrentThreadId();
      std::lock_guard<std::mutex> g(mu);
      EXPECT_EQ(a, b);
      ids.insert(a);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(ids.size(), 9u);
  for (DWORD id : ids) EXPECT_LT(id, 1000000u) << "small ids";
}

TEST(KernelThread, DuplicatedPseudoHandleIsARealHandleToTheThread) {
  HANDLE real = nullptr;
  DWORD id = 0;
  Handle go(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::thread t([&] {
    id = GetCurrentThreadId();
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    WaitForSingleObject(go, kSafety);
  });
  ASSERT_TRUE(Eventually([&] { return real != nullptr; }));
  EXPECT_EQ(GetThreadId(real), id);
  EXPECT_EQ(WaitForSingleObject(real, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeThread(real, &code);
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(real, kSafety), WAIT_OBJECT_0);
  t.join();
  GetExitCodeThread(real, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(real);
  EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
}

TEST(KernelThread, PrioritiesAreRecorded) {
  static Probe probe;
  Handle t(CreateThread(nullptr, 0, ProbeMain, &probe, CREATE_SUSPENDED, nullptr));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_HIGHEST);
  EXPECT_FALSE(SetThreadPriority(t, 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(GetThreadPriority(HANDLE(0x5555u)), THREAD_PRIORITY_ERROR_RETURN);
  TerminateThread(t, 0);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

// A priority is the thread's nice value: the process's less the priority,
// set before the thread starts or while it runs.
struct NiceProbe {
  HANDLE go = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE seen = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  int nice[2] = {};
};
DWORD NiceMain(LPVOID p) {
  auto* probe = static_cast<NiceProbe*>(p);
  probe->nice[0] = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  SetEvent(probe->seen);
  WaitForSingleObject(probe->go, INFINITE);
  probe->nice[1] = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  return 0;
}

TEST(KernelThread, PrioritiesAreTheThreadsNiceValue) {
  const int base = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  NiceProbe probe;
  Handle t(CreateThread(nullptr, 0, NiceMain, &probe, CREATE_SUSPENDED, nullptr));
  ASSERT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
  ResumeThread(t);
  ASSERT_EQ(WaitForSingleObject(probe.seen, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_IDLE));
  SetEvent(probe.go);
  ASSERT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(probe.nice[0], std::min(base + 1, 19));
  EXPECT_EQ(probe.nice[1], std::min(base + 15, 19));
  // The process's own threads are left as they were.
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), base);
  CloseHandle(probe.go);
  CloseHandle(probe.seen);
}

unsigned CrtMain(void* p) {
  ++*static_cast<std::atomic<int>*>(p);
  return 3;
}

TEST(KernelThread, BeginThreadEx) {
  std::atomic<int> n{0};
  unsigned id = 0;
  std::uintptr_t h = _beginthreadex(nullptr, 0, CrtMain, &n, 0, &id);
  ASSERT_NE(h, 0u);
  HANDLE th(static_cast<std::uint32_t>(h));
  EXPECT_EQ(WaitForSingleObject(th, kSafety), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(th, &code);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(GetThreadId(th), id);
  EXPECT_EQ(n.load(), 1);
  CloseHandle(th);
}

// Records whether the function's frame lies within the thread's reported
// stack limits and how large the stack is.  The frame, not a local: under
// AddressSanitizer's stack-use-after-return check locals live off the stack.
DWORD ReportStackLimits(LPVOID arg) {
  auto* out = static_cast<ULONG_PTR*>(arg);
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  auto at = reinterpret_cast<ULONG_PTR>(__builtin_frame_address(0));
  out[0] = low < at && at < high;
  out[1] = high - low;
  return 0;
}

TEST(KernelThread, StackLimitsFollowTheSizeAskedFor) {
  constexpr SIZE_T kSize = SIZE_T{8} << 20;
  ULONG_PTR seen[2] = {};
  HANDLE th = CreateThread(nullptr, kSize, ReportStackLimits, seen, 0, nullptr);
  ASSERT_NE(th, nullptr);
  EXPECT_EQ(WaitForSingleObject(th, kSafety), WAIT_OBJECT_0);
  CloseHandle(th);
  EXPECT_EQ(seen[0], 1u) << "a local lies inside the limits";
  EXPECT_GE(seen[1], kSize);
  ReportStackLimits(seen);
  EXPECT_EQ(seen[0], 1u) << "the main thread too";
}

TEST(KernelThread, BadHandlesAndArguments) {
  EXPECT_FALSE(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  DWORD code;
  EXPECT_FALSE(GetExitCodeThread(HANDLE(0x9999u), &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(ResumeThread(HANDLE(0x9999u)), static_cast<DWORD>(-1));
  Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  EXPECT_EQ(SuspendThread(ev), static_cast<DWORD>(-1)) << "an event is not a thread";
}

// ---- sleep ----------------------------------------------------------------

TEST(KernelSleep, ReturnsAndYields) {
  Sleep(0);
  Sleep(1);
  EXPECT_EQ(SleepEx(1, FALSE), 0u);
  EXPECT_TRUE(SwitchToThread());
}

// ---- thread-local storage -------------------------------------------------

TEST(KernelTls, ValuesArePerThreadAndFreedSlotsStartEmpty) {
  DWORD a = TlsAlloc();
  DWORD b = TlsAlloc();
  ASSERT_NE(a, TLS_OUT_OF_INDEXES);
  ASSERT_NE(b, TLS_OUT_OF_INDEXES);
  EXPECT_NE(a, b);
  EXPECT_LT(a, static_cast<DWORD>(TLS_MINIMUM_AVAILABLE));
  SetLastError(77);
  EXPECT_EQ(TlsGetValue(a), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a valid null is told apart from a failure";
  int x = 0, y = 0;
  ASSERT_TRUE(TlsSetValue(a, &x));
  ASSERT_TRUE(TlsSetValue(b, &y));
  void* other = &x;
  std::thread([&] {
    other = TlsGetValue(a);
    TlsSetValue(a, &y);
  }).join();
  EXPECT_EQ(other, nullptr) << "another thread starts empty";
  EXPECT_EQ(TlsGetValue(a), &x);
  EXPECT_EQ(TlsGetValue(b), &y);

  ASSERT_TRUE(TlsFree(a));
  EXPECT_FALSE(TlsFree(a));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(TlsGetValue(a), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(TlsSetValue(a, &x));
  DWORD c = TlsAlloc();
  EXPECT_EQ(c, a) << "the lowest free slot";
  EXPECT_EQ(TlsGetValue(c), nullptr) << "a reused slot starts empty";
  EXPECT_FALSE(TlsSetValue(100000, &x));
  TlsFree(b);
  TlsFree(c);
}

// ---- critical sections and interlocked operations -------------------------

TEST(KernelCriticalSection, RecursiveAndExclusive) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs)) << "recursive for the owner";
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
  BOOL other = TRUE;
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);  // not the owner: ignored
  }).join();
  EXPECT_FALSE(other);
  EXPECT_EQ(cs.RecursionCount, 2);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, 0u);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    if (other) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other);

  // Mutual exclusion under load: a plain counter stays exact.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
  DeleteCriticalSection(&cs);

  CRITICAL_SECTION zeroed{};  // never initialised: made on first use
  EnterCriticalSection(&zeroed);
  LeaveCriticalSection(&zeroed);
  DeleteCriticalSection(&zeroed);
}

TEST(KernelInterlocked, ResultsAndAtomicity) {
  volatile LONG v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 12) << "no match: unchanged";
  EXPECT_EQ(v, 12);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
  EXPECT_EQ(v, 1);
  v = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&v), static_cast<LONG>(0x80000000u)) << "32-bit wrap";

  int a = 0, b = 0;
  PVOID volatile p = &a;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &b, &a), &a);
  EXPECT_EQ(InterlockedExchangePointer(&p, nullptr), &b);

  volatile LONG n = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50000; ++i) {
        InterlockedIncrement(&n);
        InterlockedIncrement(&n);
        InterlockedDecrement(&n);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(n, 200000);
}

// ---- generic handle functions ---------------------------------------------

TEST(KernelHandles, CloseHandle) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  EXPECT_TRUE(CloseHandle(ev));
  EXPECT_FALSE(CloseHandle(ev)) << "closed twice";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(HANDLE(nullptr)));
  EXPECT_TRUE(CloseHandle(GetCurrentThread())) << "pseudo handles close as a no-op";
  EXPECT_TRUE(CloseHandle(GetCurrentProcess()));
  std::uint32_t ptr = zw::TokenFromPointer(&ev);
  EXPECT_FALSE(CloseHandle(HANDLE(ptr))) << "not a kernel object";
  EXPECT_EQ(zw::PointerFromToken(ptr), &ev);
  zw::ReleasePointerToken(ptr);
}

TEST(KernelHandles, DuplicateSharesTheObject) {
  HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HANDLE dup = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), ev, GetCurrentProcess(), &dup, 0, FALSE,
                              DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE));
  EXPECT_NE(dup, ev);
  EXPECT_FALSE(SetEvent(ev)) << "the source was closed";
  EXPECT_TRUE(SetEvent(dup));
  HANDLE dup2 = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), dup, GetCurrentProcess(), &dup2, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(WaitForSingleObject(dup2, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(dup, 0), WAIT_TIMEOUT) << "one object: the auto reset was seen by both";
  CloseHandle(dup);
  CloseHandle(dup2);

  HANDLE out = nullptr;
  EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), HANDLE(0x3333u), GetCurrentProcess(), &out, 0, FALSE,
                               DUPLICATE_SAME_ACCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DuplicateHandle(HANDLE(0x3333u), dup, GetCurrentProcess(), &out, 0, FALSE, DUPLICATE_SAME_ACCESS));
}

TEST(KernelHandles, DescriptorInheritanceIsPerHandle) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  auto obj = std::make_shared<zw::FdObject>(fds[0]);
  obj->isPipe = true;
  obj->access = 0x80000000u;
  obj->inheritable = true;
  HANDLE h = zw::NewHandle(obj, zw::Kind::Pipe);
  HANDLE quiet = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &quiet, 0, FALSE, DUPLICATE_SAME_ACCESS));
  auto copy = zw::ObjectFromHandle<zw::FdObject>(quiet);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->fd(), obj->fd()) << "a descriptor of its own";
  EXPECT_FALSE(copy->inheritable);
  EXPECT_TRUE(obj->inheritable) << "the source handle keeps its flag";
  EXPECT_TRUE(copy->isPipe);
  EXPECT_EQ(copy->access, 0x80000000u);

  DWORD flags = 0;
  ASSERT_TRUE(GetHandleInformation(h, &flags));
  EXPECT_EQ(flags, static_cast<DWORD>(HANDLE_FLAG_INHERIT));
  ASSERT_TRUE(SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0));
  EXPECT_FALSE(obj->inheritable);
  ASSERT_TRUE(SetHandleInformation(quiet, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  EXPECT_TRUE(copy->inheritable);
  EXPECT_FALSE(SetHandleInformation(HANDLE(0x2222u), HANDLE_FLAG_INHERIT, 0));

  // Both descriptors read the same pipe.
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  char c;
  EXPECT_EQ(read(obj->fd(), &c, 1), 1);
  EXPECT_EQ(read(copy->fd(), &c, 1), 1);
  EXPECT_EQ(c, 'b');
  close(fds[1]);
  copy.reset();
  obj.reset();
  CloseHandle(h);
  CloseHandle(quiet);
}

}  // namespace
