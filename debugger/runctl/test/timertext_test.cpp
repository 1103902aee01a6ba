#include <gtest/gtest.h>

#include "timertext.h"

namespace {

TEST(TimerTextTest, MainTimerThenEachLap) {
  runctl::TimerTextValues values;
  values.mainLabel = "Run";
  values.lapLabel = "Lap";
  values.hasMainTimer = true;
  values.mainValue = "1,234";
  values.laps = {{"10", {}}, {"20", {"Count = 2", "Max = 12"}}};
  EXPECT_EQ(runctl::BuildTimerText(values), "Run = 1,234\n\nLap1 = 10\n\nLap2 = 20\nCount = 2\nMax = 12\n");
  // One lap: no number; no main timer: no main line.
  values.hasMainTimer = false;
  values.laps = {{"7", {}}};
  EXPECT_EQ(runctl::BuildTimerText(values), "\nLap = 7\n");
  values.laps.clear();
  EXPECT_EQ(runctl::BuildTimerText(values), "");
}

}  // namespace
