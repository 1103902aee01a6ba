// The timer object: clocks, counts as cycles or microseconds, clearing,
// the lap statistics and the CPU clock text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fxreadings.h"
#include "fxworld.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

// Runs the timer object against a fake target and manager. Tests put settings in with Set and then
// call Initialize, and check what reached the target through its call log.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(nullptr);
    target().kinds.insert(kTetherTimer);
    target().lapCount = 2;
    // The timer object is not owned by the fixture and outlives the world, so a fresh value is
    // assigned to drop codes and clock text left by an earlier test.
    timer() = fxbase::CTimerFunctionCommon();
  }
  void TearDown() override { world_.reset(); }
  void Set(const std::string& key, long value) { world_->manager->SetConfig("Timer", key, value); }
  fxbase::CTimerFunctionCommon& timer() { return fxbase::TimerObject(); }
  fxfake::FakeTarget& target() { return world_->target; }
  std::vector<long> Notices() const { return world_->host->NotificationIds(); }
  // Keeps just the clock and clear calls of the target's log, in order. The numbers after the name
  // are the target's timer kind (0 main, 1 lap), the index and, for a clock, the mode.
  std::vector<std::string> TimerCalls() const {
    std::vector<std::string> calls;
    for (const std::string& line : world_->target.log)
      if (line.rfind("SetTimerClock", 0) == 0 || line.rfind("ClearTimer", 0) == 0) calls.push_back(line);
    return calls;
  }
  // The value and text of the main timer for a count.
  std::pair<double, std::string> Read(ULONG high, ULONG low, LONG kind = 0) {
    // The fake target answers this (high, low) pair for timer 1 of the kind, so each reading
    // starts from a known count.
    target().timerCounts[{static_cast<int>(kind), 1}] = {high, low};
    return fxfake::TimerReading(timer(), kind, 1);
  }
  // The temporary CComBSTR lives until the call has returned, so the pointer stays valid
  // throughout it.
  HRESULT SetText(const char* text) { return timer().SetSimulatorCpuClock(CComBSTR(text).m_str); }
  std::string CpuClockText() {
    BSTR text = nullptr;
    timer().GetSimulatorCpuClock(&text);
    std::string shown = text ? zo::AnsiFromBstr(text) : "<none>";
    SysFreeString(text);
    return shown;
  }

  std::unique_ptr<fxfake::FxWorld> world_;
};

// The code picks the divisor. Code 7 counts tenths of a microsecond, so 125 reads 12.5us; code 10
// divides by 20, so 102 reads 5.1us; code 5 divides by ClockPerCycle and drops the rest, so 101 /
// 2 reads 50 cycles.
TEST_F(TimerTest, CountsBecomeCyclesOrMicroseconds) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(1, 2), S_OK);  // code 7
  EXPECT_EQ(Read(0, 125), std::make_pair(12.5, std::string("12.5us")));
  EXPECT_EQ(Read(1, 0).second, "429496729.6us") << "the high word counts 2^32";

  ASSERT_EQ(timer().SetTimerClock(1, 3), S_OK);  // code 10 without IndividuateClock
  EXPECT_EQ(Read(0, 102), std::make_pair(5.1, std::string("5.1us")));

  Set("ClockPerCycle", 2);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(1, 0), S_OK);  // code 5
  EXPECT_EQ(Read(0, 101), std::make_pair(50.0, std::string("50cycle")));

  // An unknown clock kind is kept as the code: the raw count, "cycle".
  ASSERT_EQ(timer().SetTimerClock(1, 4), S_OK);
  EXPECT_EQ(timer().MainCode(), 4);
  SHORT kind = 99;
  EXPECT_EQ(timer().GetTimerClock(1, &kind), S_OK);
  EXPECT_EQ(kind, 99) << "the output is left alone";
  EXPECT_EQ(Read(0, 77).second, "77cycle");
}

// Code 6 divides the count by the CPU clock text: 100 / 20 gives 5us. Without a text the reading
// is 0 rather than a division by zero.
TEST_F(TimerTest, MicrosecondsByTheCpuClockText) {
  Set("ReferenceClock", 0);
  Set("EnableUnit", 2);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(1, 1), S_OK);  // code 6
  EXPECT_EQ(Read(0, 100), std::make_pair(0.0, std::string("0us"))) << "no CPU clock text yet";
  ASSERT_EQ(SetText("20"), S_OK);
  EXPECT_EQ(Read(0, 100), std::make_pair(5.0, std::string("5us")));
  EXPECT_EQ(TimerCalls().front(), "SetTimerClock 0 1 0") << "every code goes as mode 0";
}

// Texts of 0, 0.5 and 70000 are refused and 20.125 is taken; the exact limits are not pinned here.
// With two places 20.125 reads back as 20.12, not 20.13, and with none as 20.
TEST_F(TimerTest, TheCpuClockTextRule) {
  Set("InputClockPrecision", 2);
  ASSERT_EQ(timer().Initialize(), S_OK);
  EXPECT_EQ(SetText("0.5"), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(SetText("70000"), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(CpuClockText(), "<none>");
  ASSERT_EQ(SetText("20.125"), S_OK);
  EXPECT_EQ(CpuClockText(), "20.12");
  EXPECT_EQ(SetText("0"), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(CpuClockText(), "20.12") << "a refused text keeps the old one";
  Set("InputClockPrecision", 0);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(SetText("20.125"), S_OK);
  EXPECT_EQ(CpuClockText(), "20");
}

// The first argument of SetTimerClock is not the target's kind: 0 means main and lap together, 1
// the main timer alone. Each timer is cleared right after its own clock is set, before the next
// one is touched.
TEST_F(TimerTest, OneClockForBothTimersSetsAndClearsEach) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  world_->host->ClearNotifications();
  ASSERT_EQ(timer().SetTimerClock(0, 2), S_OK);
  EXPECT_EQ(timer().MainCode(), 7);
  EXPECT_EQ(timer().LapCode(), 7);
  // The log was not cleared after Initialize, so this exact list also shows that Initialize sent
  // no clock or clear call.
  EXPECT_EQ(TimerCalls(), (std::vector<std::string>{"SetTimerClock 0 1 2", "ClearTimer 0 1", "SetTimerClock 1 1 2",
                                                    "ClearTimer 1 1", "SetTimerClock 1 2 2", "ClearTimer 1 2"}));
  // Three timers were set, yet the host gets one notice and the profile is marked modified once.
  EXPECT_EQ(Notices(), std::vector<long>{0x2051});
  EXPECT_EQ(world_->manager->calls["SetProfileModified"], 1);

  world_->manager->put_LoadPending(-1);
  world_->host->ClearNotifications();
  ASSERT_EQ(timer().SetTimerClock(0, 3), S_OK);
  EXPECT_TRUE(Notices().empty()) << "no notice while a load is pending";

  target().clockAnswer = -5;
  EXPECT_EQ(timer().SetTimerClock(0, 0), static_cast<HRESULT>(0x8004FF05));
  // The 10 comes from the clock 3 set just before; clock 0 would have stored 5.
  EXPECT_EQ(timer().MainCode(), 10) << "a refused clock stores nothing";
}

TEST_F(TimerTest, ClearingAllAndOne) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  target().log.clear();
  // With kind -1 the index is ignored: the 7 matches no timer, and all are cleared. Kind 1 appears
  // twice because SetUp gave the target two lap timers.
  EXPECT_EQ(timer().ClearTimer(-1, 7), S_OK);
  EXPECT_EQ(TimerCalls(),
            (std::vector<std::string>{"ClearTimer 0 1", "ClearTimer 1 1", "ClearTimer 1 2", "ClearTimer 2 1"}));
  target().log.clear();
  EXPECT_EQ(timer().ClearTimer(1, 2), S_OK);
  EXPECT_EQ(TimerCalls(), std::vector<std::string>{"ClearTimer 1 2"});
  SHORT count = 0;
  timer().GetTimerCount(1, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(TimerTest, LapStatistics) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(0, 2), S_OK);  // lap code 7
  target().lapStatus = 1;
  const ULONG counts[5] = {2, 250, 100, 150, 0};
  // The first count is the number of laps, the others are times. Under code 7 the 250 reads
  // 25.0us, and the last field is the mean, 25.0 / 2 = 12.5us.
  std::copy(counts, counts + 5, target().lapCounts);
  BSTR text = nullptr;
  // A lap status of 1 gives this failure code, but the text is filled in all the same, so the
  // caller still has to free it.
  EXPECT_EQ(timer().GetLapExpandValueText(1, -1, &text), static_cast<HRESULT>(0x80042E00));
  EXPECT_EQ(zo::AnsiFromBstr(text), "1|2|25.0us|10.0us|15.0us|0.0us|12.5us");
  SysFreeString(text);
  CComVariant out;
  // Function 2003 gives the same fields as 2002 but without the unit.
  EXPECT_EQ(timer().ExecuteExtendedFunction(2003, CComVariant(LONG{1}), &out), static_cast<HRESULT>(0x80042E00));
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(zo::AnsiFromBstr(out.bstrVal), "1|2|25.0|10.0|15.0|0.0|12.5");

  target().lapStatus = 0;
  target().lapCounts[0] = 0;
  EXPECT_EQ(timer().ExecuteExtendedFunction(2002, CComVariant(LONG{1}), &out), S_OK);
  EXPECT_EQ(zo::AnsiFromBstr(out.bstrVal), "0|0|25.0us|10.0us|15.0us|0.0us|0.0us") << "no laps: mean 0";
  LONG id = -1;
  EXPECT_EQ(timer().GetExtendedFunctionID(CComBSTR("getlapexpandvaluerun").m_str, &id), S_OK);
  EXPECT_EQ(id, 2003);
  // An unknown name also answers S_OK, so a caller has to look for id 0.
  EXPECT_EQ(timer().GetExtendedFunctionID(CComBSTR("nothing").m_str, &id), S_OK);
  EXPECT_EQ(id, 0);
}

TEST_F(TimerTest, ProfileAndDisabledUnit) {
  Set("IndividuateClock", 1);
  ASSERT_EQ(timer().Initialize(), S_OK);
  EXPECT_EQ(timer().MainCode(), 5);
  EXPECT_EQ(timer().LapCode(), 6);
  world_->manager->SetProfile("TimerProperty", "clock", "7");
  world_->manager->SetProfile("TimerProperty", "LapClock", "9");
  world_->manager->SetProfile("SimulatorCpuClock", "TimerClock", "12");
  target().log.clear();
  ASSERT_EQ(timer().LoadProfile(), S_OK);
  EXPECT_EQ(timer().MainCode(), 7);
  // The stored 9 is replaced on loading, and the later save writes the 6 back to the profile.
  EXPECT_EQ(timer().LapCode(), 6) << "an unknown code becomes 6";
  EXPECT_EQ(CpuClockText(), "12");
  // Loading sets the clocks without clearing the timers, unlike SetTimerClock.
  EXPECT_EQ(TimerCalls(),
            (std::vector<std::string>{"SetTimerClock 0 1 2", "SetTimerClock 1 1 1", "SetTimerClock 1 2 1"}));
  ASSERT_EQ(timer().SaveProfile(), S_OK);
  EXPECT_EQ(world_->manager->Profile("TimerProperty", "LapClock"), "6");

  target().clockAnswer = -3;
  EXPECT_EQ(timer().LoadProfile(), static_cast<HRESULT>(0x80042103));

  Set("Sensitive", 0);
  EXPECT_EQ(timer().Initialize(), S_FALSE);
  // The target would still answer -3 here, so S_FALSE shows that the disabled unit returns before
  // asking it.
  EXPECT_EQ(timer().LoadProfile(), S_FALSE);
  target().log.clear();
  EXPECT_EQ(timer().ClearTimer(-1, 0), S_OK);
  EXPECT_TRUE(TimerCalls().empty());
}

}  // namespace
}  // namespace fxbasetest
