// The timer object over the emulator object talking to the pod emulator:
// the counts the pod answers become the same values and texts, and the
// clock and clearing requests reach the pod as timer control packets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fxreadings.h"
#include "fxworld.h"
#include "mirrapod.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

// Eight hex digits of a 32-bit word, most significant byte first.
std::string Hex32(ULONG value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
  return text;
}

class MirraTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(nullptr, fxfake::FxWorld::NoTarget{});
    world_->sandbox().writeFile("settings/TetherMirra.ini", "[MapAttribute]\r\neram=5\r\n");
    // Emulator information with two lap timers (word 4).
    std::string info(92, '0');
    info.replace(18, 4, "0002");
    ASSERT_NO_FATAL_FAILURE(pod_.Start(info));
    world_->ConnectTarget(pod_.object.get());
    timer() = fxbase::CTimerFunctionCommon();
  }
  void TearDown() override {
    world_.reset();
    pod_.Stop();
  }
  void Set(const std::string& key, long value) { world_->manager->SetConfig("Timer", key, value); }
  static fxbase::CTimerFunctionCommon& timer() { return fxbase::TimerObject(); }
  std::vector<std::string> Control() { return pod_.Sent("00f5"); }
  // The main timer's value and text for the count the pod answers.
  std::tuple<double, std::string, std::vector<std::string>> Read(ULONG high, ULONG low) {
    pod_.pod->cmd("reply 51 " + Hex32(high) + Hex32(low));
    pod_.pod->cmd("reply 51 " + Hex32(high) + Hex32(low));
    pod_.pod->cmd("clear");
    const auto [value, shown] = fxfake::TimerReading(timer(), 0, 1);
    return {value, shown, pod_.Sent("0051")};
  }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::MirraPod pod_;
};

TEST_F(MirraTimer, CountsFromThePodBecomeCyclesOrMicroseconds) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  struct Case {
    SHORT kind;  // the clock kind set for both timers
    LONG clocksPerCycle;
    ULONG high, low;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {2, 1, 0, 125, 12.5, "12.5us"},              // code 7
      {2, 1, 1, 0, 429496729.6, "429496729.6us"},  // the high word counts 2^32
      {3, 1, 0, 102, 5.1, "5.1us"},                // code 10 without IndividuateClock
      {0, 2, 0, 101, 50, "50cycle"},               // code 5, two clocks a cycle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Set("ClockPerCycle", c.clocksPerCycle);
    ASSERT_EQ(timer().Initialize(), S_OK);
    ASSERT_EQ(timer().SetTimerClock(0, c.kind), S_OK);
    const auto [value, text, asked] = Read(c.high, c.low);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(text, c.text);
    // The main timer is asked as timer 0, index 1.
    EXPECT_EQ(asked, (std::vector<std::string>{"00000001", "00000001"}));
  }
}

TEST_F(MirraTimer, ACpuClockTextGivesMicroseconds) {
  Set("ReferenceClock", 0);
  Set("EnableUnit", 2);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(1, 1), S_OK);  // code 6
  EXPECT_EQ(std::get<1>(Read(0, 100)), "0us") << "no CPU clock text yet";
  ASSERT_EQ(timer().SetSimulatorCpuClock(CComBSTR("20").m_str), S_OK);
  const auto [value, text, asked] = Read(0, 100);
  EXPECT_DOUBLE_EQ(value, 5);
  EXPECT_EQ(text, "5us");
}

TEST_F(MirraTimer, OneClockForBothTimersReachesThePodForEveryLap) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  pod_.pod->cmd("clear");
  world_->host->ClearNotifications();
  ASSERT_EQ(timer().SetTimerClock(0, 2), S_OK);
  // Each timer gets the clock (action 7: microseconds by tenths), then is
  // cleared (action 0): the main timer, then both laps.
  EXPECT_EQ(Control(), (std::vector<std::string>{"000000010007", "000000010000", "000100010007", "000100010000",
                                                 "000100020007", "000100020000"}));
  EXPECT_EQ(world_->host->NotificationIds(), std::vector<long>{0x2051});

  pod_.pod->cmd("clear");
  EXPECT_EQ(timer().ClearTimer(-1, 0), S_OK);
  // This pod's product has no third timer: kind 2 is not sent.
  EXPECT_EQ(Control(), (std::vector<std::string>{"000000010000", "000100010000", "000100020000"}));
}

TEST_F(MirraTimer, APodErrorIsTheTimersFailure) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  pod_.pod->cmd("reply f5 - 1 5 0");
  EXPECT_EQ(timer().SetTimerClock(1, 2), static_cast<HRESULT>(0x8004FF05)) << "the pod's error number 5";
  EXPECT_EQ(timer().MainCode(), 6) << "a refused clock stores nothing";
}

TEST_F(MirraTimer, LapStatisticsFromThePod) {
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(0, 2), S_OK);  // lap code 7
  // Status 1, then the count pairs 2, 250, 100, 150, 0.
  std::string reply = Hex32(1);
  for (ULONG count : {2ul, 250ul, 100ul, 150ul, 0ul}) reply += Hex32(0) + Hex32(count);
  pod_.pod->cmd("reply 52 " + reply);
  pod_.pod->cmd("clear");
  BSTR text = nullptr;
  EXPECT_EQ(timer().GetLapExpandValueText(2, -1, &text), static_cast<HRESULT>(0x80042E00));
  EXPECT_EQ(zo::AnsiFromBstr(text), "1|2|25.0us|10.0us|15.0us|0.0us|12.5us");
  SysFreeString(text);
  EXPECT_EQ(pod_.Sent("0052"), std::vector<std::string>{"00010002"}) << "lap timer 2 is asked";
}

}  // namespace
}  // namespace fxbasetest
