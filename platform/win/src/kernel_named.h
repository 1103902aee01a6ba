// Named kernel objects in shared memory (kernel_named.cpp).
#pragma once

#include <memory>
#include <string>

#include "kernel_internal.h"

namespace zw::kernel {

// Holds the lock that serialises named-object opens, creations and closes
// among all processes of the user and all threads of this one.
class NameLock {
 public:
  NameLock();
  ~NameLock();
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;
};

// The namespace key of a Windows object name ("L:name"); false
// with the last error set for a name that cannot be used.
bool NameKey(const char* name, std::string& key);

// One named object's shared segment, held (flock LOCK_SH) while it lives.
class NamedSegment {
 public:
  // Opens the segment of key; with create, makes it (or takes over a stale
  // one) with state init.  existed tells whether a live process held it.
  // Null with the last error set on failure: ERROR_FILE_NOT_FOUND when
  // opening a name nobody holds, ERROR_INVALID_HANDLE when it holds another
  // kind of object.
  static std::unique_ptr<NamedSegment> open(const std::string& key, SyncKind kind, bool create, const SyncState& init,
                                            bool& existed);
  ~NamedSegment();
  SyncState& state();
  void lock();
  void unlock();
  const std::string& key() const { return key_; }

 private:
  NamedSegment(int fd, void* block, std::string shmName, std::string key);
  int fd_;
  void* block_;
  std::string shmName_;
  std::string key_;
};

// The object of this process for key, or a new one over the shared
// segment (made by make).  Null with the last error set on failure.
std::shared_ptr<SyncObject> FindOrMakeNamed(const std::string& key, SyncKind kind, bool create, const SyncState& init,
                                            bool& existed,
                                            std::shared_ptr<SyncObject> (*make)(std::unique_ptr<NamedSegment>,
                                                                                const SyncState&));

}  // namespace zw::kernel
