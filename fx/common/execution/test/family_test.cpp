// The cases the three families' execution objects share, run over each of
// them: settings, stops, waiting callers and where source steps end.
#include <gtest/gtest.h>

#include <functional>
#include <future>

#include "dbglock/debuggerlock.h"
#include "executionkavelc.h"
#include "executionquor.h"
#include "familyworld.h"

namespace {

using familytest::FamilyWorld;

constexpr HRESULT kCancelled = static_cast<HRESULT>(0x8004FF00);

struct Family {
  const char* name;
  std::function<std::unique_ptr<fxexec::CExecutionFunctionVorn>(fxc::Partners&)> make;
  LONG lineStepLimit;  // on an in-circuit emulator
};

// GoogleTest prints a parameter through this operator, so messages show the family's name.
std::ostream& operator<<(std::ostream& out, const Family& f) { return out << f.name; }

const Family kFamilies[] = {
    {"Vorn", [](fxc::Partners& p) { return std::make_unique<fxexec::CExecutionFunctionVorn>(p); }, 100},
    {"Quor", [](fxc::Partners& p) { return std::make_unique<fxrunquor::CExecutionFunctionQuor>(p); }, 100},
    {"KavelC", [](fxc::Partners& p) { return std::make_unique<fxrunkavelc::CExecutionFunctionKavelC>(p); }, 50},
};

class FamilyTest : public ::testing::TestWithParam<Family> {
 protected:
  // The object is built over the partners of w, so each test gets a fresh world and a fresh object
  // of the family under test.
  FamilyTest() {
    w.execution = GetParam().make(w.partners);
    w.manager->word0 = 3;
  }
  fxexec::CExecutionFunctionVorn& x() { return *w.execution; }
  // Keeps only log lines that begin with "Step ", in order, so other target calls do not disturb
  // the comparison.
  std::vector<std::string> Steps() const {
    std::vector<std::string> out;
    for (const std::string& line : w.target->log)
      if (line.rfind("Step ", 0) == 0) out.push_back(line);
    return out;
  }
  FamilyWorld w;
};

// Switching the interrupt to 0 is expected to take the step interrupt from 1 back to 0, with a
// single manager message for both calls.
TEST_P(FamilyTest, InterruptAndStepInterruptFollowEachOther) {
  w.Start();
  EXPECT_EQ(x().SetStepInterrupt(1), S_OK);
  EXPECT_EQ(x().SetInterrupt(0), S_OK);
  // Starts at 1, so the expected 0 can only come from the getter.
  LONG v = 1;
  x().GetStepInterrupt(&v);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(w.manager->messages.size(), 1u);
  EXPECT_EQ(w.manager->messages[0].first, 0xE1023100u);
}

TEST_P(FamilyTest, EachStopIsProcessedOnce) {
  w.Start();
  // The target goes on running after the step, so the stop happens only when the test clears
  // runFlag below.
  w.target->runsAfterStep = true;
  ASSERT_EQ(x().Stepi(), S_OK);
  EXPECT_EQ(x().IsStopped(), 0);
  w.target->runFlag = 0;
  EXPECT_EQ(x().CheckStopped(0), S_OK);
  // The second check finds no pending run, hence S_FALSE and still one stop notification.
  EXPECT_EQ(x().CheckStopped(0), S_FALSE);
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
  EXPECT_EQ(x().IsStopped(), 1);
}

// Covers both refusals: first no target is connected, then a connected one has its run flag set.
// Neither may announce a run start.
TEST_P(FamilyTest, RunsAreRefusedWithoutATargetOrWhileItRuns) {
  EXPECT_EQ(x().Go(), kCancelled);
  w.Start();
  w.target->runFlag = 1;
  EXPECT_EQ(x().Go(), kCancelled);
  EXPECT_EQ(x().Stepi(), kCancelled);
  EXPECT_TRUE(w.Sent(fxexec::kNotifyRunStart).empty());
}

TEST_P(FamilyTest, TheStepModeIsKeptInTheProfile) {
  w.Start();
  EXPECT_EQ(x().SetStepMode(1), S_OK);
  EXPECT_EQ(w.manager->profile["Execution/TraceControl"], 1);
  // A value other than the 1 just stored shows that LoadProfile really reads the profile again.
  w.manager->profile["Execution/TraceControl"] = 2;
  x().LoadProfile();
  SHORT mode = 0;
  x().GetStepMode(&mode);
  EXPECT_EQ(mode, 2);
}

TEST_P(FamilyTest, ASourceStepOnALongLineEndsAtTheFamilysLimit) {
  LONG at = 0x1000;
  // The 120 two-byte instructions fill the first line's 240 bytes. That exceeds both limits in
  // kFamilies, 100 and 50, so the expected count is the limit and not the line's end.
  for (int i = 0; i < 120; ++i, at += 2) w.program.length[at] = 2;
  w.program.AddLines(0x1000, 10, {240, 4});
  w.program.functions.push_back({"main", 0x1000, 0x1200, false, 0, 0, 0, {}});
  w.Start();
  ASSERT_EQ(x().Step(), S_OK);
  EXPECT_EQ(Steps(), (std::vector<std::string>{"Step " + std::to_string(GetParam().lineStepLimit) + " 0x1000 0"}));
}

// A script thread waiting in Next for the stop over a call is freed with a
// failure by Terminate, at once.
TEST_P(FamilyTest, TerminateFreesAThreadWaitingInNext) {
  w.program.length[0x1000] = 2;
  w.program.length[0x1002] = 4;
  w.program.AddLines(0x1000, 10, {10, 4});
  w.program.AddLines(0x3000, 30, {4, 2});
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.program.functions.push_back({"f", 0x3000, 0x3100, false, 0, 0, 0, {}});
  // The instruction at 0x1002 is a call into f at 0x3000, which has line information of its own.
  w.program.calls[0x1002] = 0x3000;
  w.Start();
  // Next runs on a second thread that holds the debugger lock, while the test thread serves the
  // host.
  auto result = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld forwarding;
    return x().Next();
  });
  // The second condition ends the serving if Next returns early; the assertion below then fails
  // instead of the test hanging.
  w.host->ServeUntil([&] {
    return (x().RunPending() != 0 && w.target->runFlag == 1) ||
           result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  ASSERT_EQ(x().RunPending(), 1);
  EXPECT_EQ(x().Terminate(), S_OK);
  EXPECT_EQ(runfake::Await(*w.host.Get(), result), kCancelled);
}

// The family name becomes the test's suffix, as in EachStopIsProcessedOnce/Quor.
INSTANTIATE_TEST_SUITE_P(AllFamilies, FamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

}  // namespace
