#include "win/clock.h"

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace zw {

ClockSource::~ClockSource() = default;

namespace {
class RealClock : public ClockSource {
 public:
  std::uint64_t monotonicMs() override {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  std::int64_t unixMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  std::int64_t unix100ns() override {
    using namespace std::chrono;
    return duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(system_clock::now().time_since_epoch())
        .count();
  }
};

RealClock g_real;
std::atomic<ClockSource*> g_clock{nullptr};

constexpr std::int64_t kEpochDiff100ns = 116444736000000000LL;  // 1601 -> 1970
}  // namespace

void SetClock(ClockSource* clock) { g_clock.store(clock); }

bool ClockIsReal() { return g_clock.load() == nullptr; }

ClockSource& Clock() {
  ClockSource* c = g_clock.load();
  return c ? *c : g_real;
}

std::int64_t ProgramTimeSeconds() {
  if (const char* sde = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(sde, &end, 10);
    if (end != sde && *end == '\0' && errno == 0 && v >= 0) return v;
  }
  std::int64_t ms = Clock().unixMs();
  return ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
}

std::int64_t ClockSource::unix100ns() {
  const std::int64_t ms = unixMs();
  constexpr std::int64_t kLimit = INT64_MAX / 10000;
  return ms > kLimit ? INT64_MAX : ms < -kLimit ? INT64_MIN : ms * 10000;
}

FILETIME FileTimeFromUnix100ns(std::int64_t ticks) {
  // Compared before anything is added: the sum could overflow.
  std::uint64_t v = 0;
  if (ticks >= INT64_MAX - kEpochDiff100ns)
    v = INT64_MAX;
  else if (ticks > -kEpochDiff100ns)
    v = static_cast<std::uint64_t>(ticks + kEpochDiff100ns);
  return FILETIME{static_cast<DWORD>(v & 0xFFFFFFFFu), static_cast<DWORD>(v >> 32)};
}

FILETIME FileTimeFromUnixMs(std::int64_t ms) {
  constexpr std::int64_t kLimit = INT64_MAX / 10000;
  return FileTimeFromUnix100ns(ms > kLimit ? INT64_MAX : ms < -kLimit ? INT64_MIN : ms * 10000);
}

std::int64_t UnixMsFromFileTime(const FILETIME& ft) {
  std::uint64_t u = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  if (u > static_cast<std::uint64_t>(INT64_MAX)) u = INT64_MAX;  // past the signed range: its last time
  return (static_cast<std::int64_t>(u) - kEpochDiff100ns) / 10000;
}

}  // namespace zw

namespace {
void fillSystemTime(const std::tm& tm, int ms, SYSTEMTIME* st) {
  st->wYear = static_cast<WORD>(tm.tm_year + 1900);
  st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  st->wDay = static_cast<WORD>(tm.tm_mday);
  st->wHour = static_cast<WORD>(tm.tm_hour);
  st->wMinute = static_cast<WORD>(tm.tm_min);
  st->wSecond = static_cast<WORD>(tm.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ms);
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void unixMsToSystemTime(std::int64_t ms, bool local, SYSTEMTIME* st) {
  std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
  int rem = static_cast<int>(ms - static_cast<std::int64_t>(secs) * 1000);
  std::tm tm{};
  if (local)
    localtime_r(&secs, &tm);
  else
    gmtime_r(&secs, &tm);
  fillSystemTime(tm, rem, st);
}
}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(zw::Clock().monotonicMs()); }
ULONGLONG GetTickCount64() { return zw::Clock().monotonicMs(); }

void GetSystemTime(SYSTEMTIME* st) {
  if (st) unixMsToSystemTime(zw::Clock().unixMs(), false, st);
}
void GetLocalTime(SYSTEMTIME* st) {
  if (st) unixMsToSystemTime(zw::Clock().unixMs(), true, st);
}
void GetSystemTimeAsFileTime(FILETIME* ft) {
  if (ft) *ft = zw::FileTimeFromUnixMs(zw::Clock().unixMs());
}
void GetSystemTimePreciseAsFileTime(FILETIME* ft) {
  if (ft) *ft = zw::FileTimeFromUnix100ns(zw::Clock().unix100ns());
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
  if (!ft || !st) return FALSE;
  unixMsToSystemTime(zw::UnixMsFromFileTime(*ft), false, st);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
  if (!st || !ft || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 || st->wDay > 31 || st->wHour > 23 ||
      st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999)
    return FALSE;
  std::tm tm{};
  tm.tm_year = st->wYear - 1900;
  tm.tm_mon = st->wMonth - 1;
  tm.tm_mday = st->wDay;
  tm.tm_hour = st->wHour;
  tm.tm_min = st->wMinute;
  tm.tm_sec = st->wSecond;
  std::time_t secs = timegm(&tm);
  *ft = zw::FileTimeFromUnixMs(static_cast<std::int64_t>(secs) * 1000 + st->wMilliseconds);
  return TRUE;
}

namespace {
// The local zone's distance from UTC, in milliseconds, at the instant ms.
std::int64_t zoneOffsetMs(std::int64_t ms) {
  std::time_t secs = static_cast<std::time_t>(floorDiv(ms, 1000));
  std::tm tm{};
  localtime_r(&secs, &tm);
  return static_cast<std::int64_t>(tm.tm_gmtoff) * 1000;
}
}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* ft, FILETIME* local) {
  if (!ft || !local) return FALSE;
  std::int64_t ms = zw::UnixMsFromFileTime(*ft);
  *local = zw::FileTimeFromUnixMs(ms + zoneOffsetMs(ms));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* ft) {
  if (!ft || !local) return FALSE;
  std::int64_t ms = zw::UnixMsFromFileTime(*local);
  *ft = zw::FileTimeFromUnixMs(ms - zoneOffsetMs(ms));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  std::uint64_t x = (static_cast<std::uint64_t>(a->dwHighDateTime) << 32) | a->dwLowDateTime;
  std::uint64_t y = (static_cast<std::uint64_t>(b->dwHighDateTime) << 32) | b->dwLowDateTime;
  return x < y ? -1 : (x > y ? 1 : 0);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  count->QuadPart = static_cast<LONGLONG>(std::chrono::steady_clock::now().time_since_epoch().count());
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* freq) {
  if (!freq) return FALSE;
  using P = std::chrono::steady_clock::period;
  freq->QuadPart = static_cast<LONGLONG>(P::den / P::num);
  return TRUE;
}
