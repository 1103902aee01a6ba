// Kernel objects: what CloseHandle closes and what the wait functions wait
// on.  Every kind of handle (events, mutexes, threads, processes, files,
// pipes, mappings) derives from KernelObject and lives in the handle table.
#pragma once

#include <memory>
#include <mutex>

#include "win/base.h"

namespace zw {

class KernelObject : public HandleObject {
 public:
  // Called when a handle to the object is closed (the object itself lives
  // on while other handles or users hold it).
  virtual void onHandleClosed() {}
};

// An object the wait functions can wait on.  The state of every waitable
// object is guarded by WaitMutex(); a change that may satisfy a waiter is
// followed by WakeWaiters().
class Waitable : public KernelObject {
 public:
  // With WaitMutex() held: is the object signalled for this thread?
  virtual bool signaled(DWORD threadId) const = 0;
  // With WaitMutex() held, after signaled() answered true: take the object
  // (reset an auto-reset event, own a mutex, count a semaphore down).
  virtual void acquire(DWORD threadId) { (void)threadId; }
  // With WaitMutex() held, after acquire(): true when the acquisition found
  // an abandoned mutex (the wait then answers WAIT_ABANDONED_0 + i).
  virtual bool takeAbandoned() { return false; }
  // True when the state lives in another process too (shared memory):
  // waiters then also poll instead of relying on WakeWaiters alone.
  virtual bool crossProcess() const { return false; }
};

std::mutex& WaitMutex();
void WakeWaiters();

// An object backed by a file descriptor: files, pipe ends, devices.
// ReadFile/WriteFile work on any of them.
class FdObject : public KernelObject {
 public:
  explicit FdObject(int fd) : fd_(fd) {}
  ~FdObject() override;
  int fd() const { return fd_; }
  // Gives the descriptor away (the object then closes nothing).
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }
  // Access granted at open (GENERIC_READ/GENERIC_WRITE bits).
  DWORD access = 0;
  bool isPipe = false;
  bool inheritable = false;
  // The descriptor's file type (S_IFMT bits) once known, 0 before: a
  // descriptor keeps its type, so reads and writes need not ask again.
  unsigned fileType = 0;

 private:
  int fd_;
};

// Puts an object into the handle table and answers its handle.
HANDLE NewHandle(std::shared_ptr<KernelObject> obj, Kind kind);
// The object behind a handle, of the given C++ type (null if none).
template <class T>
std::shared_ptr<T> ObjectFromHandle(HANDLE h, Kind kind = Kind::Any) {
  return HandleTable::instance().getAs<T>(static_cast<std::uint32_t>(h), kind);
}

}  // namespace zw

// Generic handle functions (kernel_wait.cpp).
BOOL CloseHandle(HANDLE h);
#define DUPLICATE_CLOSE_SOURCE 0x00000001
#define DUPLICATE_SAME_ACCESS 0x00000002
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);
#define HANDLE_FLAG_INHERIT 0x00000001
BOOL SetHandleInformation(HANDLE h, DWORD mask, DWORD flags);
