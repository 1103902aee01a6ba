// The one critical section of a line-assembler library.  A zeroed section
// works, so a call before ASinit or after ASfree cannot crash.
#pragma once

#include "win/kernel.h"

namespace mnemo {

inline void CreateSection(CRITICAL_SECTION& cs) {
  if (!__atomic_load_n(&cs.Lock, __ATOMIC_ACQUIRE)) InitializeCriticalSection(&cs);
}

inline void DeleteSection(CRITICAL_SECTION& cs) {
  if (__atomic_load_n(&cs.Lock, __ATOMIC_ACQUIRE)) DeleteCriticalSection(&cs);
}

class SectionLock {
 public:
  explicit SectionLock(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
  ~SectionLock() { LeaveCriticalSection(&cs_); }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  CRITICAL_SECTION& cs_;
};

}  // namespace mnemo
