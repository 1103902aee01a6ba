// Events, mutexes, semaphores and the wait functions within one process.
#include "win/kernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "kernel_test_util.h"
#include "win/error.h"

namespace {

using kt::Eventually;
using kt::Handle;
using kt::kSafety;
using kt::UniqueName;

// ---- events ---------------------------------------------------------------

TEST(KernelEvent, ManualResetStaysSignalledUntilReset) {
  Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(ev.h);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  ASSERT_TRUE(SetEvent(ev));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0) << "a wait does not reset a manual-reset event";
  ASSERT_TRUE(ResetEvent(ev));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
}

TEST(KernelEvent, AutoResetIsTakenByOneWait) {
  Handle ev(CreateEventA(nullptr, FALSE, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0) << "created signalled";
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  SetEvent(ev);
  SetEvent(ev);  // setting a signalled event does not count
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
}

TEST(KernelEvent, AutoResetReleasesExactlyOneWaiterPerSet) {
  constexpr int kWaiters = 4;
  Handle ev(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> released{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kWaiters; ++i) {
    threads.emplace_back([&] {
      if (WaitForSingleObject(ev, kSafety) == WAIT_OBJECT_0) ++released;
    });
  }
  ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev) == kWaiters; }));
  for (int round = 1; round <= kWaiters; ++round) {
    ASSERT_TRUE(SetEvent(ev));
    ASSERT_TRUE(Eventually([&] { return released.load() >= round; }));
    // Give a wrongly woken second waiter the chance to show itself.
    Sleep(20);
    EXPECT_EQ(released.load(), round);
    EXPECT_EQ(zw::WaitersOn(ev), kWaiters - round);
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "the last release reset the event";
}

TEST(KernelEvent, ManualResetReleasesEveryWaiter) {
  Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::atomic<int> released{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([&] {
      if (WaitForSingleObject(ev, kSafety) == WAIT_OBJECT_0) ++released;
    });
  ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev) == 3; }));
  SetEvent(ev);
  for (auto& t : threads) t.join();
  EXPECT_EQ(released.load(), 3);
}

TEST(KernelEvent, PulseReleasesCurrentWaitersAndLeavesEventReset) {
  for (BOOL manual : {TRUE, FALSE}) {
    SCOPED_TRACE(manual ? "manual reset" : "auto reset");
    Handle ev(CreateEventA(nullptr, manual, FALSE, nullptr));
    EXPECT_TRUE(PulseEvent(ev));
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "a pulse without waiters is lost";

    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i)
      threads.emplace_back([&] {
        if (WaitForSingleObject(ev, kSafety) == WAIT_OBJECT_0) ++released;
      });
    ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev) == 3; }));
    ASSERT_TRUE(PulseEvent(ev));
    int expected = manual ? 3 : 1;
    ASSERT_TRUE(Eventually([&] { return released.load() >= expected; }));
    Sleep(20);
    EXPECT_EQ(released.load(), expected);
    EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
    SetEvent(ev);  // let the rest go (one by one for auto reset)
    if (!manual) {
      ASSERT_TRUE(Eventually([&] { return released.load() == 2; }));
      SetEvent(ev);
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(released.load(), 3);
  }
}

TEST(KernelEvent, InvalidHandlesAreRefused) {
  EXPECT_FALSE(SetEvent(HANDLE(0x12345u)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  Handle m(CreateMutexA(nullptr, FALSE, nullptr));
  EXPECT_FALSE(SetEvent(m)) << "a mutex is not an event";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ReleaseMutex(HANDLE(nullptr)));
}

// ---- names within the process ---------------------------------------------

TEST(KernelNamed, SecondCreateOpensTheSameObject) {
  std::string name = UniqueName("ev");
  SetLastError(1234);
  Handle a(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
  ASSERT_TRUE(a.h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  Handle b(CreateEventA(nullptr, FALSE, TRUE, name.c_str()));  // arguments ignored
  ASSERT_TRUE(b.h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(a.h, b.h);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT) << "the existing state, not the new arguments";
  SetEvent(b);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0) << "still the manual-reset event of the first creation";

  Handle c(OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()));
  ASSERT_TRUE(c.h);
  ResetEvent(c);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);
}

TEST(KernelNamed, NamespacesAndKinds) {
  std::string name = UniqueName("ns");
  Handle a(CreateMutexA(nullptr, FALSE, name.c_str()));
  ASSERT_TRUE(a.h);
  Handle b(CreateMutexA(nullptr, FALSE, ("Local\\" + name).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "Local\\ is the namespace of bare names";
  Handle c(CreateMutexA(nullptr, FALSE, ("Global\\" + name).c_str()));
  ASSERT_TRUE(c.h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "one session: Global\\ is the same";

  // A name held by another kind of object.
  EXPECT_FALSE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  Handle m(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_TRUE(m.h);

  // Names are case-sensitive; an unknown namespace is a path error.
  std::string upper = name;
  for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  Handle u(CreateMutexA(nullptr, FALSE, upper.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(CreateMutexA(nullptr, FALSE, ("Nowhere\\" + name).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(KernelNamed, NameVanishesWithTheLastHandle) {
  std::string name = UniqueName("gone");
  EXPECT_FALSE(OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE a = CreateEventA(nullptr, TRUE, TRUE, name.c_str());
  HANDLE b = OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_TRUE(a && b);
  CloseHandle(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0) << "alive while a handle remains";
  CloseHandle(b);
  EXPECT_FALSE(OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Handle c(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_TIMEOUT) << "a fresh object";
}

TEST(KernelNamed, LongAndOddNamesWork) {
  std::string longName = UniqueName("long") + std::string(200, 'x') + "/:*?%";
  Handle a(CreateSemaphoreA(nullptr, 1, 5, longName.c_str()));
  ASSERT_TRUE(a.h);
  Handle b(CreateSemaphoreA(nullptr, 0, 1, longName.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  std::string other = longName;
  other.back() = '!';  // differs only after the part kept in the segment name
  Handle c(CreateSemaphoreA(nullptr, 0, 1, other.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(CreateEventA(nullptr, FALSE, FALSE, std::string(MAX_PATH + 1, 'n').c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

// ---- mutexes --------------------------------------------------------------

DWORD WaitOnOtherThread(HANDLE h, DWORD ms) {
  DWORD r = 0;
  std::thread t([&] { r = WaitForSingleObject(h, ms); });
  t.join();
  return r;
}

TEST(KernelMutex, RecursionAndOwnership) {
  Handle m(CreateMutexA(nullptr, TRUE, nullptr));
  ASSERT_TRUE(m.h);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "the owner takes it again";
  EXPECT_EQ(WaitOnOtherThread(m, 0), WAIT_TIMEOUT);

  // Another thread may not release it.
  BOOL otherRelease = TRUE;
  DWORD otherError = 0;
  std::thread([&] {
    otherRelease = ReleaseMutex(m);
    otherError = GetLastError();
  }).join();
  EXPECT_FALSE(otherRelease);
  EXPECT_EQ(otherError, static_cast<DWORD>(ERROR_NOT_OWNER));

  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitOnOtherThread(m, 0), WAIT_TIMEOUT) << "one level of recursion remains";
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  // Now free: another thread takes it (and ends owning it: abandoned).
  EXPECT_EQ(WaitOnOtherThread(m, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED_0);
  EXPECT_TRUE(ReleaseMutex(m));
}

TEST(KernelMutex, NotOwnedAtCreation) {
  Handle m(CreateMutexA(nullptr, FALSE, nullptr));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  std::string name = UniqueName("mx");
  Handle a(CreateMutexA(nullptr, FALSE, name.c_str()));
  Handle b(CreateMutexA(nullptr, TRUE, name.c_str()));  // existing: the owner flag is ignored
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(ReleaseMutex(b));
  EXPECT_EQ(WaitOnOtherThread(a, 0), WAIT_OBJECT_0);
}

DWORD TakeAndEnd(LPVOID p) { return WaitForSingleObject(*static_cast<HANDLE*>(p), kSafety) == WAIT_OBJECT_0 ? 7 : 1; }

TEST(KernelMutex, OwnerThreadEndingAbandonsIt) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    std::string name = UniqueName("ab");
    HANDLE m = CreateMutexA(nullptr, FALSE, named ? name.c_str() : nullptr);
    ASSERT_TRUE(m);
    Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    Handle t(CreateThread(nullptr, 0, TakeAndEnd, &m, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(t, kSafety), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    ASSERT_EQ(code, 7u);

    // The first wait after the owner's end is told, once.
    HANDLE both[2] = {ev, m};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(m)) << "the abandoned mutex was taken";
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
  }
}

TEST(KernelMutex, ThreadsNotStartedByTheLayerAbandonToo) {
  Handle m(CreateMutexA(nullptr, FALSE, nullptr));
  std::thread([&] { ASSERT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  EXPECT_EQ(WaitForSingleObject(m, kSafety), WAIT_ABANDONED_0);
  ReleaseMutex(m);
}

TEST(KernelMutex, OwnedMutexOutlivesItsClosedHandle) {
  HANDLE m = CreateMutexA(nullptr, FALSE, nullptr);
  Handle go(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  Handle taken(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  HANDLE dup = nullptr;
  ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), m, GetCurrentProcess(), &dup, 0, FALSE, DUPLICATE_SAME_ACCESS));
  std::thread t([&] {
    WaitForSingleObject(m, 0);
    CloseHandle(m);  // closes one handle while owning
    SetEvent(taken);
    WaitForSingleObject(go, kSafety);
  });
  ASSERT_EQ(WaitForSingleObject(taken, kSafety), WAIT_OBJECT_0);
  EXPECT_EQ(WaitOnOtherThread(dup, 0), WAIT_TIMEOUT);
  SetEvent(go);
  t.join();
  EXPECT_EQ(WaitForSingleObject(dup, kSafety), WAIT_ABANDONED_0);
  ReleaseMutex(dup);
  CloseHandle(dup);
}

// ---- semaphores -----------------------------------------------------------

TEST(KernelSemaphore, CountsDownAndUpWithinItsMaximum) {
  Handle s(CreateSemaphoreA(nullptr, 2, 3, nullptr));
  ASSERT_TRUE(s.h);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  LONG prev = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &prev));
  EXPECT_EQ(prev, 0);
  EXPECT_FALSE(ReleaseSemaphore(s, 2, &prev));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &prev));
  EXPECT_EQ(prev, 2);
  EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  struct Bad {
    LONG initial, maximum;
  };
  for (Bad b : {Bad{0, 0}, Bad{-1, 2}, Bad{3, 2}}) {
    EXPECT_FALSE(CreateSemaphoreA(nullptr, b.initial, b.maximum, nullptr)) << b.initial << "/" << b.maximum;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST(KernelSemaphore, ReleaseWakesAsManyWaitersAsCounted) {
  Handle s(CreateSemaphoreA(nullptr, 0, 10, nullptr));
  std::atomic<int> through{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i)
    threads.emplace_back([&] {
      if (WaitForSingleObject(s, kSafety) == WAIT_OBJECT_0) ++through;
    });
  ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(s) == 3; }));
  ReleaseSemaphore(s, 2, nullptr);
  ASSERT_TRUE(Eventually([&] { return through.load() == 2; }));
  ReleaseSemaphore(s, 1, nullptr);
  for (auto& t : threads) t.join();
  EXPECT_EQ(through.load(), 3);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
}

// ---- waits ----------------------------------------------------------------

struct Events64 {
  HANDLE h[MAXIMUM_WAIT_OBJECTS];
  explicit Events64(BOOL manual) {
    for (auto& e : h) e = CreateEventA(nullptr, manual, FALSE, nullptr);
  }
  ~Events64() {
    for (auto e : h) CloseHandle(e);
  }
};

TEST(KernelWait, AnyOfSixtyFourAnswersTheFirstSignalled) {
  struct Case {
    std::set<int> set;
    DWORD expected;
  };
  const Case cases[] = {
      {{}, WAIT_TIMEOUT},           {{0}, WAIT_OBJECT_0 + 0},           {{63}, WAIT_OBJECT_0 + 63},
      {{5, 40}, WAIT_OBJECT_0 + 5}, {{62, 63, 17}, WAIT_OBJECT_0 + 17}, {{1, 0}, WAIT_OBJECT_0 + 0},
  };
  for (BOOL manual : {TRUE, FALSE}) {
    for (const Case& c : cases) {
      Events64 ev(manual);
      for (int i : c.set) SetEvent(ev.h[i]);
      EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, ev.h, FALSE, 0), c.expected)
          << "manual " << manual << ", first " << (c.set.empty() ? -1 : *c.set.begin());
      // Only the chosen object was taken.
      for (int i : c.set) {
        bool taken = !manual && WAIT_OBJECT_0 + static_cast<DWORD>(i) == c.expected;
        EXPECT_EQ(WaitForSingleObject(ev.h[i], 0), taken ? WAIT_TIMEOUT : WAIT_OBJECT_0) << i;
      }
    }
  }
}

TEST(KernelWait, AnyWakesWhenALaterObjectIsSignalled) {
  Events64 ev(FALSE);
  std::thread t([&] {
    ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev.h[50]) == 1; }));
    SetEvent(ev.h[50]);
  });
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, ev.h, FALSE, INFINITE), WAIT_OBJECT_0 + 50);
  t.join();
}

TEST(KernelWait, AllTakesEverythingAtOnceOrNothing) {
  Events64 ev(FALSE);
  for (int i = 0; i < 63; ++i) SetEvent(ev.h[i]);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, ev.h, TRUE, 0), WAIT_TIMEOUT);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(WaitForSingleObject(ev.h[i], 0), WAIT_OBJECT_0) << "untouched " << i;
  for (int i = 0; i < 64; ++i) SetEvent(ev.h[i]);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, ev.h, TRUE, 0), WAIT_OBJECT_0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(WaitForSingleObject(ev.h[i], 0), WAIT_TIMEOUT) << "taken " << i;

  // A mutex owned elsewhere holds back the whole wait; the event stays set.
  Handle e(CreateEventA(nullptr, FALSE, TRUE, nullptr));
  Handle m(CreateMutexA(nullptr, FALSE, nullptr));
  Handle s(CreateSemaphoreA(nullptr, 1, 1, nullptr));
  Handle release(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  Handle owned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::thread owner([&] {
    WaitForSingleObject(m, kSafety);
    SetEvent(owned);
    WaitForSingleObject(release, kSafety);
    ReleaseMutex(m);
  });
  // The owner takes the mutex before anyone else looks at it (a probing
  // thread could otherwise take it first and abandon it).
  EXPECT_EQ(WaitForSingleObject(owned, kSafety), WAIT_OBJECT_0);
  EXPECT_EQ(WaitOnOtherThread(m, 0), WAIT_TIMEOUT);
  HANDLE all[3] = {e, m, s};
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, 30), WAIT_TIMEOUT);
  EXPECT_EQ(zw::WaitersOn(s), 0);
  SetEvent(release);
  EXPECT_EQ(WaitForMultipleObjects(3, all, TRUE, kSafety), WAIT_OBJECT_0);
  owner.join();
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
}

TEST(KernelWait, TimeOutsAnswerWaitTimeout) {
  Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  HANDLE two[2] = {ev, ev};
  for (DWORD ms : {0u, 1u, 25u}) {
    EXPECT_EQ(WaitForSingleObject(ev, ms), WAIT_TIMEOUT) << ms;
    EXPECT_EQ(WaitForMultipleObjects(2, two, FALSE, ms), WAIT_TIMEOUT) << ms;
  }
  EXPECT_EQ(zw::WaitersOn(ev), 0);
}

TEST(KernelWait, BadArgumentsFail) {
  Handle ev(CreateEventA(nullptr, TRUE, TRUE, nullptr));
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (auto& h : many) h = ev;
  struct Case {
    const char* what;
    DWORD count;
    const HANDLE* handles;
    BOOL all;
    DWORD error;
  };
  HANDLE closed = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  HANDLE withBad[3] = {ev, HANDLE(0x7777u), ev};
  HANDLE withClosed[2] = {closed, ev};
  HANDLE withNull[2] = {ev, nullptr};
  HANDLE dup[2] = {ev, ev};
  const Case cases[] = {
      {"none", 0, many, FALSE, ERROR_INVALID_PARAMETER},
      {"65", MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, ERROR_INVALID_PARAMETER},
      {"invalid", 3, withBad, FALSE, ERROR_INVALID_HANDLE},
      {"closed", 2, withClosed, FALSE, ERROR_INVALID_HANDLE},
      {"null", 2, withNull, FALSE, ERROR_INVALID_HANDLE},
      {"same twice, all", 2, dup, TRUE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.all, 0), WAIT_FAILED) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  EXPECT_EQ(WaitForMultipleObjects(2, dup, FALSE, 0), WAIT_OBJECT_0) << "twice is fine for wait-any";
  EXPECT_EQ(WaitForMultipleObjects(64, many, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(HANDLE(0x7777u), 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(KernelWait, InfiniteWaitWakesOnSignalFromAnotherThread) {
  Handle ev(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  Handle sem(CreateSemaphoreA(nullptr, 0, 1, nullptr));
  std::thread t([&] {
    ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev) == 1; }));
    ReleaseSemaphore(sem, 1, nullptr);
  });
  HANDLE hs[2] = {ev, sem};
  EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  t.join();
}

TEST(KernelWait, SignalObjectAndWait) {
  Handle a(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  Handle b(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  std::thread t([&] {
    if (WaitForSingleObject(a, kSafety) == WAIT_OBJECT_0) SetEvent(b);
  });
  EXPECT_EQ(SignalObjectAndWait(a, b, kSafety, FALSE), WAIT_OBJECT_0);
  t.join();
  Handle m(CreateMutexA(nullptr, TRUE, nullptr));
  EXPECT_EQ(SignalObjectAndWait(m, b, 0, FALSE), WAIT_TIMEOUT);
  EXPECT_EQ(WaitOnOtherThread(m, 0), WAIT_OBJECT_0) << "the mutex was released";
  EXPECT_EQ(SignalObjectAndWait(HANDLE(0x4444u), b, 0, FALSE), WAIT_FAILED);
}

TEST(KernelWait, PseudoHandlesOfThisProcessAndThreadNeverSignal) {
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(GetCurrentProcess(), 1), WAIT_TIMEOUT);
}

}  // namespace
