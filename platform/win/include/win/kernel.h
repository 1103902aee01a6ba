// Kernel objects of the Win32 layer: events, mutexes, semaphores, the wait
// functions, threads, thread-local storage and critical sections.
//
// Named events, mutexes and semaphores live in POSIX shared memory, so a
// name is seen by every process of the user ("Local\name" and "Global\name"
// are "name": there is one session; names are case-sensitive).  Waits on
// them poll the shared state every few milliseconds; waits on unnamed
// objects are woken directly.
// Time-outs run on real time, never on the layer's clock.
#pragma once

#include <memory>

#include "win/access.h"
#include "win/base.h"
#include "win/kobject.h"

// Wait results.
#define STATUS_WAIT_0 0x00000000u
#define STATUS_ABANDONED_WAIT_0 0x00000080u
#define STATUS_USER_APC 0x000000C0u
#define STATUS_TIMEOUT 0x00000102u
#define STATUS_PENDING 0x00000103u
#define WAIT_OBJECT_0 STATUS_WAIT_0
#define WAIT_ABANDONED STATUS_ABANDONED_WAIT_0
#define WAIT_ABANDONED_0 STATUS_ABANDONED_WAIT_0
#define WAIT_IO_COMPLETION STATUS_USER_APC
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE STATUS_PENDING

// Access rights (accepted and ignored: every handle has full access).
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS 0x001F0003u
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS 0x001F0001u
#define SEMAPHORE_MODIFY_STATE 0x0002u
#define SEMAPHORE_ALL_ACCESS 0x001F0003u
#define THREAD_TERMINATE 0x0001u
#define THREAD_SUSPEND_RESUME 0x0002u
#define THREAD_QUERY_INFORMATION 0x0040u
#define THREAD_SET_INFORMATION 0x0020u
#define THREAD_ALL_ACCESS 0x001FFFFFu

// Events, mutexes, semaphores.  A name that exists already opens the
// existing object (its creation arguments are then ignored) and sets
// ERROR_ALREADY_EXISTS; a new object sets ERROR_SUCCESS.  A name held by an
// object of another kind answers NULL with ERROR_INVALID_HANDLE.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
BOOL SetEvent(HANDLE h);
BOOL ResetEvent(HANDLE h);
// Releases the threads waiting at this moment (all for a manual-reset
// event, one for an auto-reset event) and leaves the event non-signalled.
BOOL PulseEvent(HANDLE h);

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name);
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseMutex(HANDLE h);

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initialCount, LONG maximumCount, LPCSTR name);
HANDLE OpenSemaphoreA(DWORD access, BOOL inherit, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LPLONG previousCount);

#define CreateEvent CreateEventA
#define OpenEvent OpenEventA
#define CreateMutex CreateMutexA
#define OpenMutex OpenMutexA
#define CreateSemaphore CreateSemaphoreA
#define OpenSemaphore OpenSemaphoreA

// Waits.  WaitForMultipleObjects takes 1..MAXIMUM_WAIT_OBJECTS handles;
// wait-any answers WAIT_OBJECT_0 + the lowest index that is signalled,
// wait-all takes every object in one step or none.  A mutex whose owner
// ended while owning it answers WAIT_ABANDONED_0 + its index (and is then
// owned by the caller).
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
DWORD WaitForSingleObjectEx(HANDLE h, DWORD milliseconds, BOOL alertable);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL alertable);
// Signals one object (event: set; mutex: release; semaphore: release one),
// then waits on the other.  The two steps are not one atomic step.
DWORD SignalObjectAndWait(HANDLE toSignal, HANDLE toWaitOn, DWORD milliseconds, BOOL alertable);

void Sleep(DWORD milliseconds);  // Sleep(0) yields; INFINITE never returns
DWORD SleepEx(DWORD milliseconds, BOOL alertable);
BOOL SwitchToThread();

// Threads.
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// The thread object lives while the thread runs, whether or not handles to
// it remain open; its handle is signalled when the thread has ended.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId);
// Suspension is real only for a thread created with CREATE_SUSPENDED that
// has not started yet; for a running thread the count is kept and answered
// but the thread runs on.
DWORD ResumeThread(HANDLE h);
DWORD SuspendThread(HANDLE h);
namespace zw {
// A cooperative suspension point: blocks the calling thread while its
// suspend count (SuspendThread) is above 0.  Returns at once otherwise.
void SuspendPoint();
}  // namespace zw
[[noreturn]] void ExitThread(DWORD exitCode);
// Ends a thread that has not started (created suspended); a running thread
// cannot be ended from outside: FALSE with ERROR_CALL_NOT_IMPLEMENTED.
// The calling thread itself may be ended (as ExitThread).
BOOL TerminateThread(HANDLE h, DWORD exitCode);
BOOL GetExitCodeThread(HANDLE h, LPDWORD exitCode);  // STILL_ACTIVE while it runs
HANDLE OpenThread(DWORD access, BOOL inherit, DWORD threadId);
DWORD GetThreadId(HANDLE h);
// Small ids, unique in the process and stable for a thread's life; every
// thread has one, whoever started it.
DWORD GetCurrentThreadId();
HANDLE GetCurrentThread();    // pseudo handle 0xFFFFFFFE
HANDLE GetCurrentProcess();   // pseudo handle 0xFFFFFFFF
DWORD GetCurrentProcessId();  // getpid()
// The lowest and highest address of the calling thread's stack (the stack
// grows down towards the lowest); both 0 when they cannot be found.
void GetCurrentThreadStackLimits(PULONG_PTR lowLimit, PULONG_PTR highLimit);
// Priorities are recorded, answered and applied as the thread's nice value:
// the process's less the priority (BELOW_NORMAL one step nicer, IDLE 15);
// one above the process's own takes effect only with the privilege for it.
BOOL SetThreadPriority(HANDLE h, int priority);
int GetThreadPriority(HANDLE h);

// The C run-time's thread start: answers the thread handle (0 on failure).
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* arg,
                              unsigned initFlag, unsigned* threadId);
[[noreturn]] void _endthreadex(unsigned exitCode);

BOOL GetHandleInformation(HANDLE h, LPDWORD flags);
#define HANDLE_FLAG_PROTECT_FROM_CLOSE 0x00000002

// Thread-local storage.
#define TLS_OUT_OF_INDEXES 0xFFFFFFFFu
#define TLS_MINIMUM_AVAILABLE 64
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);  // sets ERROR_SUCCESS when the index is valid
BOOL TlsSetValue(DWORD index, LPVOID value);

// Critical sections: recursive locks of one process.  A section left by a
// thread that does not own it stays as it was.
struct CRITICAL_SECTION {
  void* Lock;  // the lock, made by InitializeCriticalSection
  LONG RecursionCount;
  DWORD OwningThread;  // thread id of the owner, 0 when free
  ULONG_PTR SpinCount;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

// Interlocked operations on 32-bit values (full barriers).
inline LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // the value found
}
inline PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v) {
  return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

namespace zw {

// The wait engine for parts of the layer that bring their own waitable
// objects (message queues, change notifications): waits as
// WaitForMultipleObjects on 1..MAXIMUM_WAIT_OBJECTS non-null objects.
DWORD WaitForObjects(const std::shared_ptr<Waitable>* objects, DWORD count, bool waitAll, DWORD milliseconds);

// The object behind a waitable handle, pseudo handles included (null with
// ERROR_INVALID_HANDLE set when there is none).
std::shared_ptr<Waitable> WaitableFromHandle(HANDLE h);

// How many threads (of all processes for a named object) are blocked in a
// wait on this event, mutex or semaphore; -1 for another handle.  For tests
// and diagnostics.
LONG WaitersOn(HANDLE h);

}  // namespace zw
