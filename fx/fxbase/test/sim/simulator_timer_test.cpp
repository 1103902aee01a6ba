// The timer object on the local target object (TetherHere over the
// simulator front and the IssEngine core, a VornD2): the core's executed
// cycles read as cycles or microseconds, and clearing starts them again.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fxreadings.h"
#include "fxworld.h"
#include "oleaut/ccomvariant.h"
#include "otherfunctions.h"
#include "simtarget.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherRegister.h"

namespace fxbasetest {
namespace {

constexpr ULONG kCode = 0xFE0000;  // VornD2's program area
constexpr int kPcId = 0;

class SimulatorTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(nullptr, fxfake::FxWorld::NoTarget{});
    ASSERT_NO_FATAL_FAILURE(sim_.Load());
    world_->manager->targetWord0 = 2;  // the simulator
    world_->ConnectTarget(sim_.object);
    timer() = fxbase::CTimerFunctionCommon();

    // NOP; LD A,0x5A; NOP; JR $
    unsigned char code[] = {0x00, 0x21, 0x5A, 0x00, 0x68, 0xFE};
    ULONG at = kCode;
    int length = sizeof code;
    ASSERT_EQ(0, sim_.Service<CTetherMemory>(kTetherMemory)->WriteMemory(&at, &length, 0, code));
    ProgramStart();
  }
  void ProgramStart() {
    CPtrArray values;
    values.Add(new CTetherRegisterValue{static_cast<LONG>(kCode)});
    int id = kPcId;
    EXPECT_EQ(0, sim_.Service<CTetherRegister>(kTetherRegister)->WriteRegisters(0, 1, &id, values));
    delete static_cast<CTetherRegisterValue*>(values[0]);
  }
  void TearDown() override {
    world_.reset();
    sim_.Unload();
  }
  static fxbase::CTimerFunctionCommon& timer() { return fxbase::TimerObject(); }
  void Step() {
    ULONG at = 0;
    ASSERT_EQ(0, sim_.Service<CTetherExecution>(kTetherExecution)->Step(2, &at, 0));
  }
  // The main timer's value and text.
  std::pair<double, std::string> Main() { return fxfake::TimerReading(timer(), 0, 1); }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::SimTarget sim_;
};

TEST_F(SimulatorTimer, ExecutedCyclesAreCountedAndClearedOnTheCore) {
  world_->manager->SetConfig("Timer", "ReferenceClock", 0);
  ASSERT_EQ(timer().Initialize(), S_OK);
  EXPECT_EQ(timer().MainCode(), 5) << "cycles";
  ASSERT_EQ(timer().ClearTimer(-1, 0), S_OK);
  EXPECT_EQ(Main(), std::make_pair(0.0, std::string("0cycle")));

  ASSERT_NO_FATAL_FAILURE(Step());
  const auto [afterNop, nopText] = Main();
  EXPECT_GT(afterNop, 0);
  EXPECT_EQ(nopText, std::to_string(static_cast<long>(afterNop)) + "cycle");
  ASSERT_NO_FATAL_FAILURE(Step());
  const double afterLoad = Main().first;
  EXPECT_GT(afterLoad, afterNop) << "the count goes on over the second instruction";

  // Clearing the main timer starts it again; the next NOP counts as the first.
  ASSERT_EQ(timer().ClearTimer(0, 1), S_OK);
  EXPECT_EQ(Main().first, 0);
  ASSERT_NO_FATAL_FAILURE(Step());
  EXPECT_EQ(Main().first, afterNop);
}

TEST_F(SimulatorTimer, TheCpuClockTextTurnsCyclesIntoMicroseconds) {
  world_->manager->SetConfig("Timer", "ReferenceClock", 0);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetTimerClock(0, 0), S_OK);  // cycles
  ASSERT_EQ(timer().ClearTimer(-1, 0), S_OK);
  ASSERT_NO_FATAL_FAILURE(Step());
  ASSERT_NO_FATAL_FAILURE(Step());
  const double cycles = Main().first;
  ASSERT_GT(cycles, 0);

  // Code 6 by a 2.5 MHz clock text. Setting a clock clears the timers on
  // the core.
  world_->manager->SetConfig("Timer", "InputClockPrecision", 1);
  ASSERT_EQ(timer().Initialize(), S_OK);
  ASSERT_EQ(timer().SetSimulatorCpuClock(CComBSTR("2.5").m_str), S_OK);
  ASSERT_EQ(timer().SetTimerClock(0, 1), S_OK);
  EXPECT_EQ(Main().first, 0) << "a new clock clears the core's count";
  ProgramStart();
  ASSERT_NO_FATAL_FAILURE(Step());
  ASSERT_NO_FATAL_FAILURE(Step());
  const auto [value, text] = Main();
  EXPECT_DOUBLE_EQ(value, cycles / 2.5);
  EXPECT_EQ(text, std::to_string(std::lround(cycles / 2.5)) + "us");
}

}  // namespace
}  // namespace fxbasetest
