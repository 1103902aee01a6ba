// The layer's clock: tick counts, UI timers and the local time that
// programs print.  Tests replace it with a manual clock; kernel waits with
// time-outs keep using real time.
#pragma once

#include <cstdint>

#include "win/base.h"

namespace zw {

class ClockSource {
 public:
  virtual ~ClockSource();
  // Milliseconds on a monotonic scale (GetTickCount).
  virtual std::uint64_t monotonicMs() = 0;
  // Milliseconds since 1970-01-01 UTC (GetSystemTime, GetLocalTime).
  virtual std::int64_t unixMs() = 0;
  // The same time in 100 ns units (GetSystemTimePreciseAsFileTime); a clock
  // of milliseconds gives whole milliseconds.
  virtual std::int64_t unix100ns();
};

// A clock that moves only when told.
class ManualClock : public ClockSource {
 public:
  explicit ManualClock(std::int64_t unixMs = 946684800000LL) : unix_(unixMs) {}
  std::uint64_t monotonicMs() override { return mono_; }
  std::int64_t unixMs() override { return unix_; }
  void advance(std::uint64_t ms) {
    mono_ += ms;
    unix_ += static_cast<std::int64_t>(ms);
  }
  void setUnixMs(std::int64_t ms) { unix_ = ms; }

 private:
  std::uint64_t mono_ = 1000;
  std::int64_t unix_;
};

// Installs a clock for the process (nullptr: the real clock again).  The
// caller keeps ownership.
void SetClock(ClockSource* clock);
ClockSource& Clock();
// True while no clock is installed: the layer's time is the real time, so
// a wait for a due time can sleep until it.
bool ClockIsReal();

// The seconds since 1970 that programs print as "now": SOURCE_DATE_EPOCH
// when it is set to a number, else the layer's clock.
std::int64_t ProgramTimeSeconds();

}  // namespace zw

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetSystemTime(SYSTEMTIME* st);
void GetLocalTime(SYSTEMTIME* st);  // local time zone of the process (TZ)
void GetSystemTimeAsFileTime(FILETIME* ft);
void GetSystemTimePreciseAsFileTime(FILETIME* ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st);
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* ft);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq);

namespace zw {
// FILETIME (100 ns since 1601) <-> Unix milliseconds.
// A time before 1601 gives 0, one past the last that FILETIME's signed
// range holds (in the year 30828) gives that last one.
FILETIME FileTimeFromUnixMs(std::int64_t ms);
FILETIME FileTimeFromUnix100ns(std::int64_t ticks);
std::int64_t UnixMsFromFileTime(const FILETIME& ft);
}  // namespace zw
