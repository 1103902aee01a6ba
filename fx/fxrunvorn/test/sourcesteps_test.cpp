// Step and Next over the program model's line information: how many
// instructions one request steps, where a step ends, and Next's worker.
#include <gtest/gtest.h>

#include <future>

#include "dbglock/debuggerlock.h"
#include "runworld.h"

namespace {

using runfake::RunWorld;

constexpr HRESULT kLineStepRefused = static_cast<HRESULT>(0x8004FF00);

std::vector<std::string> StepsAndRuns(const RunWorld& w) {
  std::vector<std::string> out;
  for (const std::string& line : w.target->log)
    if (line.rfind("Step ", 0) == 0 || line.rfind("Go ", 0) == 0) out.push_back(line);
  return out;
}

// Line 10 at 0x1000 (its instructions as the test gives them), line 11
// behind it, and a function f with line 30 at 0x3000.
class SourceStepTest : public ::testing::Test {
 protected:
  void Line10(std::initializer_list<LONG> lengthsOfInstructions) {
    LONG at = 0x1000, size = 0;
    for (LONG length : lengthsOfInstructions) {
      w.program.length[at] = length;
      at += length;
      size += length;
    }
    w.program.AddLines(0x1000, 10, {size, 4});
    w.program.AddLines(0x3000, 30, {4, 2});
    w.program.returns.insert(0x3004);
    w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
    w.program.functions.push_back({"f", 0x3000, 0x3100, false, 0, 0, 0, {}});
  }
  void Start() {
    w.Start();
    w.manager->calls.clear();
  }
  // Processes the stop of a run on the owner, as the manager's poll does.
  void StopAt(LONG pc) {
    w.host->ServeUntil([&] { return w.execution->RunPending() != 0 && w.target->runFlag == 1; });
    zdbg::DebuggerLockHeld dispatch;
    w.manager->pc = pc;
    w.target->runFlag = 0;
    w.execution->OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  }
  void AwaitWorker() {
    w.host->ServeUntil([&] { return w.host->Flags(fxexec::kNotifyBackgroundStep).size() == 2; });
    w.host->ServeUntil([&] { return w.execution->IsStopped() == 1 || w.execution->RunPending() == 1; });
  }
  RunWorld w;
};

TEST_F(SourceStepTest, StraightLineIsOneStepRequest) {
  Line10({2, 2, 2, 2});
  Start();
  EXPECT_EQ(w.execution->Step(), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 4 0x1000 0"}));
  EXPECT_EQ(w.manager->pc, 0x1008);
  const auto stops = w.Sent(fxexec::kNotifyStopped);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].firstValue, 0u);
  EXPECT_EQ(w.target->log.back(), "ControlInterrupt 1");  // the step interrupt switched back
}

TEST_F(SourceStepTest, OneLineLoopEndsAfterOnePass) {
  Line10({2, 2, 2});
  w.program.jumps[0x1004] = 0x1000;
  Start();
  EXPECT_EQ(w.execution->Step(), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 3 0x1000 0"}));
  EXPECT_EQ(w.manager->pc, 0x1000);
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
}

TEST_F(SourceStepTest, BreakInsideTheLineStopsThere) {
  Line10({2, 2, 2, 2});
  w.manager->events[0x1004] = 9;
  Start();
  EXPECT_EQ(w.execution->Step(), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 2 0x1000 0"}));
  EXPECT_EQ(w.manager->pc, 0x1004);
}

// Only an event set on the target, inside the break map, passing at most
// once at an execution status stops the step; any other runs on to line 11.
TEST_F(SourceStepTest, OnlyABreakThatStopsNowEndsTheStepAtIt) {
  struct Case {
    const char* what;
    bool outsideMap, notSet;
    LONG status, passes;
    const char* steps;
  } cases[] = {{"a break", false, false, 64, 1, "Step 2 0x1000 0"},
               {"status 0", false, false, 0, 1, "Step 2 0x1000 0"},
               {"status 128", false, false, 128, 1, "Step 2 0x1000 0"},
               {"a data access", false, false, 2, 1, "Step 4 0x1000 0"},
               {"a pass count", false, false, 64, 3, "Step 4 0x1000 0"},
               {"outside the break map", true, false, 64, 1, "Step 4 0x1000 0"},
               {"not set", false, true, 64, 1, "Step 4 0x1000 0"}};
  Line10({2, 2, 2, 2});
  w.manager->events[0x1004] = 9;
  Start();
  for (const Case& c : cases) {
    w.manager->outsideBreakMap.clear();
    w.manager->notSet.clear();
    if (c.outsideMap) w.manager->outsideBreakMap.insert(9);
    if (c.notSet) w.manager->notSet.insert(9);
    w.manager->statusValues[9] = c.status;
    w.manager->passCounts[9] = c.passes;
    w.manager->pc = 0x1000;
    w.target->log.clear();
    EXPECT_EQ(w.execution->Step(), S_OK) << c.what;
    EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{c.steps})) << c.what;
  }
}

TEST_F(SourceStepTest, StepEntersTheCalledFunctionsFirstLine) {
  Line10({2, 4, 2});
  w.program.calls[0x1002] = 0x3000;
  Start();
  EXPECT_EQ(w.execution->Step(), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 2 0x1000 0"}));
  EXPECT_EQ(w.manager->pc, 0x3000);
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
}

// A call into code without lines steps on until the limit of classified
// instructions: 100, or 10000 on a simulator.
TEST(SourceStepLimit, CodeWithoutLinesEndsAtTheLimit) {
  const struct {
    SHORT word0;
    int pendingAtTheEnd;
  } cases[] = {{3, 98}, {2, 9998}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word0);
    RunWorld world;
    world.program.length[0x1000] = 2;
    world.program.length[0x1002] = 4;
    world.program.calls[0x1002] = 0x5000;
    world.program.AddLines(0x1000, 10, {6, 4});
    world.manager->word0 = c.word0;
    world.Start();
    EXPECT_EQ(world.execution->Step(), S_OK);
    EXPECT_EQ(StepsAndRuns(world),
              (std::vector<std::string>{"Step 2 0x1000 0", "Step " + std::to_string(c.pendingAtTheEnd) + " 0x5000 0"}));
  }
}

TEST_F(SourceStepTest, FailedCodeReadEndsWithoutSteppingAndStillProcessesTheStop) {
  Line10({2, 2});
  w.manager->codeReadAnswer = static_cast<HRESULT>(0x80040705);
  Start();
  EXPECT_EQ(w.execution->Step(), static_cast<HRESULT>(0x80040705));
  EXPECT_TRUE(StepsAndRuns(w).empty());
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
}

TEST_F(SourceStepTest, WithoutLinesStepIsOneInstruction) {
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  Start();
  EXPECT_EQ(w.execution->Step(), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 1 0x1000 0"}));
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped)[0].firstValue, 2u);  // as Stepi
}

TEST_F(SourceStepTest, RefusedWhileRunningOrWithResetDisableOff) {
  Line10({2, 2});
  Start();
  w.target->runFlag = 1;
  EXPECT_EQ(w.execution->Step(), kLineStepRefused);
  EXPECT_EQ(w.execution->Next(), kLineStepRefused);
  w.target->runFlag = 0;
  w.target->log.clear();
  EXPECT_EQ(w.execution->SetResetDisable(0), S_OK);
  EXPECT_EQ(w.execution->Next(), kLineStepRefused);
  EXPECT_TRUE(StepsAndRuns(w).empty());
}

// Next on the owner thread: answered at once; its worker steps to the call,
// runs to the return address at the next line and ends with that stop.
TEST_F(SourceStepTest, NextOverACallReturningToTheNextLineRunsOnce) {
  Line10({2, 4});
  w.program.calls[0x1002] = 0x3000;
  Start();
  EXPECT_EQ(w.execution->Next(), S_OK);
  EXPECT_EQ(w.execution->IsStopped(), 0);
  StopAt(0x1006);
  AwaitWorker();
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 2 0x1000 0", "Go 0 0x3000"}));
  EXPECT_EQ(w.manager->Calls("SetTemporaryBreak"), (std::vector<std::string>{"SetTemporaryBreak 0x1006"}));
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
  EXPECT_EQ(w.host->Flags(fxexec::kNotifyBackgroundStep), (std::vector<int>{1, 0}));
  EXPECT_EQ(w.execution->IsStopped(), 1);
  EXPECT_TRUE(w.manager->messages.empty());
}

// From a script thread Next runs in the call; a call in the middle of the
// line stops once without a stop notification and stepping goes on.
TEST_F(SourceStepTest, NextOverACallMidLineContinuesAfterAnIntermediateStop) {
  Line10({2, 4, 2, 2});
  w.program.calls[0x1002] = 0x3000;
  Start();
  w.target->runsAfterGo = false;  // stops at the return address at once
  auto result = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld forwarding;
    return w.execution->Next();
  });
  EXPECT_EQ(runfake::Await(*w.host.Get(), result), S_OK);
  EXPECT_EQ(StepsAndRuns(w), (std::vector<std::string>{"Step 2 0x1000 0", "Go 0 0x3000", "Step 2 0x1006 0"}));
  EXPECT_EQ(w.manager->pc, 0x100A);
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
  EXPECT_EQ(w.manager->loadPending, 0);
  EXPECT_TRUE(w.host->Flags(fxexec::kNotifyBackgroundStep).empty());
}

TEST_F(SourceStepTest, WorkersFailureIsShown) {
  Line10({2, 2});
  w.manager->codeReadAnswer = static_cast<HRESULT>(0x80040705);
  Start();
  EXPECT_EQ(w.execution->Next(), S_OK);
  AwaitWorker();
  w.execution->Terminate();
  ASSERT_EQ(w.manager->messages.size(), 1u);
  EXPECT_EQ(w.manager->messages[0].first, 0xE10B0705u);
}

TEST_F(SourceStepTest, TerminateDuringNextFreesAndJoinsTheWorker) {
  Line10({2, 4});
  w.program.calls[0x1002] = 0x3000;
  Start();
  EXPECT_EQ(w.execution->Next(), S_OK);
  w.host->ServeUntil([&] { return w.execution->RunPending() != 0 && w.target->runFlag == 1; });
  EXPECT_EQ(w.execution->Terminate(), S_OK);
  // Joined: the worker has said it ended, and showed nothing for the cut.
  EXPECT_EQ(w.host->Flags(fxexec::kNotifyBackgroundStep), (std::vector<int>{1, 0}));
  EXPECT_TRUE(w.manager->messages.empty());
}

}  // namespace
