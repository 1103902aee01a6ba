// Conversions between the layer's Unix times and FILETIME at the ends of
// their ranges, and the precise system time.
#include <gtest/gtest.h>

#include <cstdint>

#include "testkit/sandbox.h"
#include "win/clock.h"

namespace {

std::uint64_t Value(const FILETIME& ft) {
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

constexpr std::int64_t kEpoch100ns = 116444736000000000LL;  // 1601 -> 1970

TEST(FileTimeConversion, TheEndsOfTheRangeAreHeldNotWrapped) {
  struct Case {
    std::int64_t ms;
    std::uint64_t fileTime;
  } cases[] = {
      {0, kEpoch100ns},
      {1, kEpoch100ns + 10000},
      {-1, kEpoch100ns - 10000},
      {-kEpoch100ns / 10000, 0},      // 1601-01-01, the first FILETIME
      {-kEpoch100ns / 10000 - 1, 0},  // before it
      {INT64_MIN, 0},                 // the multiply would overflow
      {INT64_MIN / 10000 - 1, 0},
      {(INT64_MAX - kEpoch100ns) / 10000,
       static_cast<std::uint64_t>((INT64_MAX - kEpoch100ns) / 10000 * 10000 + kEpoch100ns)},
      {(INT64_MAX - kEpoch100ns) / 10000 + 1, INT64_MAX},  // past the last
      {INT64_MAX / 10000 + 1, INT64_MAX},
      {INT64_MAX, INT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(Value(zw::FileTimeFromUnixMs(c.ms)), c.fileTime);
  }
  // The other way: FILETIME's unsigned values past the signed range read as its last time.
  EXPECT_EQ(zw::UnixMsFromFileTime(FILETIME{0, 0}), -kEpoch100ns / 10000);
  EXPECT_EQ(zw::UnixMsFromFileTime(FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}), (INT64_MAX - kEpoch100ns) / 10000);
  EXPECT_EQ(zw::UnixMsFromFileTime(FILETIME{0, 0x80000000u}), (INT64_MAX - kEpoch100ns) / 10000);
  EXPECT_EQ(zw::UnixMsFromFileTime(zw::FileTimeFromUnixMs(1234567890123LL)), 1234567890123LL);
}

TEST(FileTimeConversion, PreciseTimeKeepsTheClocksUnits) {
  zt::Sandbox sandbox;
  // A clock of milliseconds gives whole milliseconds.
  sandbox.clock().setUnixMs(1700000000123LL);
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  EXPECT_EQ(Value(ft), static_cast<std::uint64_t>(1700000000123LL * 10000 + kEpoch100ns));
  sandbox.clock().setUnixMs(INT64_MAX);
  GetSystemTimePreciseAsFileTime(&ft);
  EXPECT_EQ(Value(ft), static_cast<std::uint64_t>(INT64_MAX));
}

}  // namespace
