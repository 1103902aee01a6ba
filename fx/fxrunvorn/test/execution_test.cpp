// The execution object over the program model: settings, stops, run
// control and the call-stack walk.
#include <gtest/gtest.h>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "runworld.h"
#include "testkit/dialogs.h"

namespace {

using runfake::RunWorld;

constexpr HRESULT kRefused = static_cast<HRESULT>(0x8004FF00);

// The interrupt setting as SaveProfile writes it: what the object keeps.
void SaveAndRead(RunWorld& world, LONG capability) {
  world.execution->SaveProfile();
  EXPECT_EQ(world.manager->profile["Interrupt/Interrupt"], capability != 0 ? 0 : 1) << capability;
}

class ExecutionTest : public ::testing::Test {
 protected:
  RunWorld w;
  fxexec::CExecutionFunctionVorn& x() { return *w.execution; }
};

TEST_F(ExecutionTest, ExtendedFunctionAnswersInAnyCase) {
  BSTR name = zo::BstrFromAnsi("isdisablecallstackpropery");
  LONG id = 7;
  EXPECT_EQ(x().GetExtendedFunctionID(name, &id), S_OK);
  EXPECT_EQ(id, 0);
  SysFreeString(name);
  name = zo::BstrFromAnsi("Other");
  EXPECT_EQ(x().GetExtendedFunctionID(name, &id), static_cast<HRESULT>(0x8004FE00));
  SysFreeString(name);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(x().ExecuteExtendedFunction(0, VARIANT(), &out), S_OK);
  EXPECT_EQ(out.vt, VT_I2);
  EXPECT_EQ(x().ExecuteExtendedFunction(1, VARIANT(), &out), static_cast<HRESULT>(0x8004FE00));
}

TEST_F(ExecutionTest, FixedInterruptsAlwaysReadOne) {
  w.manager->config["Execution/Interrupt"] = 0;
  w.Start();
  EXPECT_EQ(x().SetInterrupt(0), S_OK);
  LONG v = 0;
  x().GetInterrupt(&v);
  EXPECT_EQ(v, 1);
  x().GetStepInterrupt(&v);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"ControlInterrupt 1"}));
}

TEST_F(ExecutionTest, InterruptAndStepInterruptFollowEachOther) {
  w.Start();
  x().SetStepInterrupt(1);  // interrupt is 1 after Initialize: nothing shown
  EXPECT_TRUE(w.manager->messages.empty());
  EXPECT_EQ(x().SetInterrupt(0), S_OK);
  LONG v = 1;
  x().GetStepInterrupt(&v);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(w.manager->messages.size(), 1u);
  EXPECT_EQ(w.manager->messages[0], std::make_pair(0xE1023100u, false));
  w.target->log.clear();
  EXPECT_EQ(x().SetStepInterrupt(1), S_OK);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"ControlInterrupt 1"}));
  ASSERT_EQ(w.manager->messages.size(), 2u);
  EXPECT_EQ(w.manager->messages[1], std::make_pair(0xE1023000u, false));
  x().GetInterrupt(&v);
  EXPECT_EQ(v, 1);
}

// While the interrupt settings stay local, a setting is kept as the
// capability allows it, marks the profile, and reaches no target.
TEST_F(ExecutionTest, ALocalInterruptSettingIsKeptAsTheCapabilityAllows) {
  for (LONG capability : {1L, 0L}) {
    RunWorld world;
    world.manager->config["Execution/Interrupt"] = capability;
    world.Start();
    VARIANT local;
    local.vt = VT_I4;
    local.lVal = 3;
    world.execution->OnDebugEvent(fxexec::kNotifySubmode, local, VARIANT());
    world.target->log.clear();
    world.manager->profileModified = 0;
    EXPECT_EQ(world.execution->SetInterrupt(0), S_OK);
    EXPECT_TRUE(world.target->log.empty());
    EXPECT_EQ(world.manager->profileModified, capability != 0 ? 1 : 0) << capability;
    SaveAndRead(world, capability);
  }
}

TEST_F(ExecutionTest, FailedInterruptRequestKeepsTheValue) {
  w.Start();
  w.target->interruptAnswer = -5;
  EXPECT_EQ(x().SetInterrupt(0), static_cast<HRESULT>(0x8004FF05));
  LONG v = 0;
  x().GetInterrupt(&v);
  EXPECT_EQ(v, 1);
}

TEST_F(ExecutionTest, ProfileRoundTripAndMissingInterruptSection) {
  w.Start();
  EXPECT_EQ(x().LoadProfile(), S_OK);
  LONG v = 1;
  x().GetInterrupt(&v);
  EXPECT_EQ(v, 0);  // no Interrupt section: interrupts off
  EXPECT_EQ(w.manager->profileModified, 0);
  x().SetStepMode(1);
  EXPECT_EQ(w.manager->profile["Execution/TraceControl"], 1);
  x().SaveProfile();
  EXPECT_EQ(w.manager->profile["Interrupt/Interrupt"], 0);
  EXPECT_EQ(w.manager->profile["Interrupt/EnableSetInterrupt"], 1);
  EXPECT_EQ(w.manager->profile["Execution/TargetResetDisable"], -1);
}

// Without trace memory the steps run in mode 2, but the profile keeps the
// user's choice, also through a save.
TEST_F(ExecutionTest, NoTraceMemoryForcesStepModeTwoButStoresTheChoice) {
  w.manager->traceSize = 0;
  w.Start();
  x().SetStepMode(0);
  EXPECT_EQ(w.manager->profile["Execution/TraceControl"], 0);
  SHORT mode = 0;
  x().GetStepMode(&mode);
  EXPECT_EQ(mode, 2);
  x().SetStepMode(1);
  x().GetStepMode(&mode);
  EXPECT_EQ(mode, 2);
  x().SaveProfile();
  EXPECT_EQ(w.manager->profile["Execution/TraceControl"], 1);
  w.manager->traceSize = 0x1000;
  x().GetStepMode(&mode);
  EXPECT_EQ(mode, 1) << "trace memory again: the chosen mode";
}

TEST_F(ExecutionTest, ResetControlCountsOnlyItsLowBits) {
  w.manager->config["Execution/ResetControl"] = 0x10000;
  w.Start();
  LONG state = 0;
  x().GetResetDisable(&state);
  EXPECT_EQ(state, -1);
  w.manager->config["Execution/ResetControl"] = 1;
  w.Start();
  x().GetResetDisable(&state);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(x().SetResetDisable(0), S_OK);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"ExtendedCommand SetResetDisable 0"}));
}

// --- stops ---

TEST_F(ExecutionTest, StepiThatStopsSendsOneStopWithTheStepFlag) {
  w.Start();
  LONG before = 0, after = 0;
  x().GetStopCount(&before);
  EXPECT_EQ(x().Stepi(), S_OK);
  x().GetStopCount(&after);
  EXPECT_EQ(after, before + 1);
  auto stops = w.Sent(fxexec::kNotifyStopped);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].firstType, VT_I4);
  EXPECT_EQ(stops[0].firstValue, 2u);
  EXPECT_EQ(x().IsStopped(), 1);
}

TEST_F(ExecutionTest, PollOnAnIdleTargetDoesNothing) {
  w.Start();
  LONG before = 0, after = 0;
  x().GetStopCount(&before);
  x().OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  x().GetStopCount(&after);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(w.host->Notifications().empty());
}

TEST_F(ExecutionTest, PendingLoadDefersTheFlagsToTheNextStop) {
  w.manager->config["Execution/Reset"] = 1;
  w.Start();
  w.manager->loadPending = 1;
  EXPECT_EQ(x().Stepi(), S_OK);
  EXPECT_TRUE(w.Sent(fxexec::kNotifyStopped).empty());
  w.manager->loadPending = 0;
  EXPECT_EQ(x().Reset(), S_OK);
  auto stops = w.Sent(fxexec::kNotifyStopped);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].firstValue, 3u);
  EXPECT_EQ(w.Sent(fxexec::kNotifyReset).size(), 1u);
}

TEST_F(ExecutionTest, DetachingStopsWithoutFramesOrNotification) {
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.Start();
  VARIANT mode;
  mode.vt = VT_I4;
  mode.lVal = 6;
  VARIANT ref;
  ref.vt = VT_VARIANT | VT_BYREF;
  ref.pvarVal = &mode;
  x().OnDebugEvent(fxexec::kNotifyMode, ref, VARIANT());
  EXPECT_EQ(x().IsStopped(), 1);
  EXPECT_EQ(x().FrameCount(), 0u);
  EXPECT_TRUE(w.Sent(fxexec::kNotifyStopped).empty());
  mode.lVal = 7;
  x().OnDebugEvent(fxexec::kNotifyMode, ref, VARIANT());
  EXPECT_EQ(x().Detached(), 0);
}

// --- run control ---

TEST_F(ExecutionTest, GoLiftsTheBreakAtThePcForTheFirstInstruction) {
  w.manager->config["Execution/DeleteSoftBreakBeforeStep"] = 1;
  w.manager->events[0x1000] = 77;
  w.manager->softBreaks.insert(77);
  w.Start();
  EXPECT_EQ(x().Go(), S_OK);
  EXPECT_EQ(w.manager->Calls("SetEventsEnabled"),
            (std::vector<std::string>{"SetEventsEnabled 77 0", "SetEventsEnabled 77 1"}));
  EXPECT_EQ(w.target->log,
            (std::vector<std::string>{"ControlInterrupt 0", "Step 1 0x1000 0", "ControlInterrupt 1", "Go 0 0x1002"}));
  EXPECT_EQ(w.Sent(fxexec::kNotifyRunStart).size(), 1u);
  EXPECT_EQ(x().IsStopped(), 0);
  EXPECT_EQ(x().Go(), kRefused);
  // The stop is processed once, when the run flag has fallen.
  w.target->runFlag = 0;
  x().OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  x().OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
  EXPECT_EQ(x().IsStopped(), 1);
}

// A first step that fails leaves no break lifted and the interrupt as it was.
TEST_F(ExecutionTest, AGoWhoseFirstStepFailsPutsTheLiftedBreakBack) {
  w.manager->config["Execution/DeleteSoftBreakBeforeStep"] = 1;
  w.manager->events[0x1000] = 77;
  w.manager->softBreaks.insert(77);
  w.Start();
  w.target->stepAnswer = -5;
  EXPECT_TRUE(FAILED(x().Go()));
  EXPECT_EQ(w.manager->Calls("SetEventsEnabled"),
            (std::vector<std::string>{"SetEventsEnabled 77 0", "SetEventsEnabled 77 1"}));
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"ControlInterrupt 0", "Step 1 0x1000 0", "ControlInterrupt 1"}));
  EXPECT_TRUE(w.Sent(fxexec::kNotifyRunStart).empty());
  EXPECT_EQ(x().IsStopped(), 1);
}

// A software break where a GoToAddress ran to reads as the address
// reached; the stops of later steps and runs keep the target's bits.
TEST_F(ExecutionTest, AGoToAddressStoppedThereReportsTheAddressReached) {
  w.target->runsAfterGo = false;
  w.target->cpuStatus = 0x8008;
  w.Start();
  LONG status = 0;
  EXPECT_EQ(x().GoToAddress(0x1050), S_OK);
  EXPECT_EQ(x().IsStopped(), 1);
  EXPECT_EQ(x().GetCpuStatus(&status), S_OK);
  EXPECT_EQ(status, 0x8020);
  EXPECT_EQ(x().Stepi(), S_OK);
  EXPECT_EQ(x().GetCpuStatus(&status), S_OK);
  EXPECT_EQ(status, 0x8008);
  EXPECT_EQ(x().GoToAddress(0x1080), S_OK);
  EXPECT_EQ(x().Go(), S_OK);
  EXPECT_EQ(x().GetCpuStatus(&status), S_OK);
  EXPECT_EQ(status, 0x8008);
}

TEST_F(ExecutionTest, StepModeZeroAsksForRecordingAndNoKeepsItOff) {
  w.manager->recording = 0;
  w.Start();
  zt::AnswerMessageBoxes({IDNO});
  EXPECT_EQ(x().Stepi(), S_OK);
  EXPECT_TRUE(w.manager->Calls("SetTraceRecording").empty());
  zt::AnswerMessageBoxes({IDYES});
  EXPECT_EQ(x().Stepi(), S_OK);
  EXPECT_EQ(w.manager->Calls("SetTraceRecording"), (std::vector<std::string>{"SetTraceRecording 1"}));
}

TEST_F(ExecutionTest, FinishNeedsACallerAndSkipsAttributeEight) {
  w.program.functions.push_back({"f", 0x1000, 0x1100, true, 0, 0, 0, {}});
  w.program.functions.push_back({"main", 0x2000, 0x2100, true, 0, 0, 0, {}});
  w.manager->pc = 0x1010;
  w.manager->fp = 0x8100;
  w.program.memory[0x8104] = 0x2010;  // return address into main
  w.program.memory[0x8100] = -1;      // main's frame pointer
  w.Start();
  x().RefreshCallStack();
  ASSERT_EQ(x().FrameCount(), 2u);
  w.program.functions[0].attributes = 8;
  EXPECT_EQ(x().Finish(), S_FALSE);
  EXPECT_TRUE(w.target->log.empty());
  w.program.functions[0].attributes = 0;
  EXPECT_EQ(x().Finish(), S_OK);
  EXPECT_EQ(w.manager->Calls("SetTemporaryBreak"), (std::vector<std::string>{"SetTemporaryBreak 0x2010"}));
  // Frame 0 must name the function the program counter lies in.
  w.target->runFlag = 0;
  x().CheckStopped(1);
  ASSERT_EQ(x().FrameCount(), 2u);
  w.program.functions.push_back({"g", 0x3000, 0x3100, true, 0, 0, 0, {}});
  ASSERT_EQ(x().SetProgramCounter(0x3000), S_OK);
  w.target->log.clear();
  EXPECT_EQ(x().Finish(), kRefused);
  EXPECT_TRUE(w.target->log.empty());
  w.program.functions.pop_back();
  w.program.functions.erase(w.program.functions.begin() + 1);
  w.target->runFlag = 0;
  x().CheckStopped(1);
  EXPECT_EQ(x().FrameCount(), 1u);
  EXPECT_EQ(x().Finish(), kRefused);
}

TEST_F(ExecutionTest, RefusedWithoutTarget) {
  EXPECT_EQ(x().Go(), kRefused);
  EXPECT_EQ(x().Stepi(), kRefused);
  EXPECT_EQ(x().Stop(), kRefused);
  LONG status = 0;
  EXPECT_EQ(x().GetCpuStatus(&status), kRefused);
}

// --- call stack ---

TEST_F(ExecutionTest, CodeWithoutSymbolsGivesOneAddressFrame) {
  w.Start();
  EXPECT_EQ(x().RefreshCallStack(), S_OK);
  ASSERT_EQ(x().FrameCount(), 1u);
  LONG address = 0;
  EXPECT_EQ(x().GetCurrentAddress(&address), S_OK);
  EXPECT_EQ(address, 0x1000);
  BSTR name = nullptr;
  x().GetTopFrameFunctionName(&name);
  EXPECT_EQ(SysStringLen(name), 0u);
  SysFreeString(name);
}

TEST_F(ExecutionTest, EntryOfAFramePointerFunctionReadsTheReturnAddressAtSpOffset) {
  w.manager->config["Execution/SpOffset"] = 2;
  w.program.functions.push_back({"f", 0x1000, 0x1100, true, 0, 0, 0, {}});
  w.manager->pc = 0x1000;
  w.program.memory[0x8002] = 0x5000;  // no symbols there
  w.Start();
  EXPECT_EQ(x().RefreshCallStack(), S_OK);
  EXPECT_EQ(w.manager->Calls("ReadMemoryBlock"), (std::vector<std::string>{"ReadMemoryBlock 0x8002 4"}));
  ASSERT_EQ(x().FrameCount(), 1u);
  LONG frame = 0;
  x().GetCurrentFrameAddress(&frame);
  EXPECT_EQ(frame, -1);
}

// A caller's stacked arguments lie between the return address and the
// caller's frame: the fourth argument on and any earlier one above 4 bytes.
TEST(ExecutionWalk, StackedArgumentsRaiseTheCallersStack) {
  const struct {
    LONG attributesEx;
    const char* callerRead;
  } cases[] = {{0x100, "ReadMemoryBlock 0x8020 4"}, {0, "ReadMemoryBlock 0x8014 4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributesEx);
    RunWorld world;
    runfake::Function f{"f", 0x1000, 0x1100, false, 0, 0, 0, {}};
    f.attributesEx = c.attributesEx;
    f.argumentTypes = {1, 1, 2, 1, 1};  // 2, 2, 8, 2, 2 bytes: 8 + 2 + 2 count
    world.program.functions.push_back(f);
    world.program.functions.push_back({"main", 0x2000, 0x2100, false, 0, 0x10, 0, {}});
    world.program.typeSizes = {{1, 2}, {2, 8}};
    world.manager->pc = 0x1000;  // f's entry
    world.program.memory[0x8000] = 0x2010;
    world.program.memory[0x8020] = 0x7000;  // no symbols there
    world.program.memory[0x8014] = 0x7000;
    world.Start();
    EXPECT_EQ(world.execution->RefreshCallStack(), S_OK);
    EXPECT_EQ(world.manager->Calls("ReadMemoryBlock"),
              (std::vector<std::string>{"ReadMemoryBlock 0x8000 4", c.callerRead}));
    EXPECT_EQ(world.execution->FrameCount(), 2u);
  }
}

TEST_F(ExecutionTest, DeepRecursionStopsAtThousandAndOneFrames) {
  w.program.functions.push_back({"rec", 0x1000, 0x1100, true, 0, 0, 0, {}});
  w.manager->pc = 0x1010;
  w.manager->fp = 0x10000;
  for (LONG i = 0; i < 1500; ++i) {
    const LONG fp = 0x10000 + i * 8;
    w.program.memory[fp] = fp + 8;
    w.program.memory[fp + 4] = 0x1020;
  }
  w.Start();
  EXPECT_EQ(x().RefreshCallStack(), S_FALSE);
  EXPECT_EQ(x().FrameCount(), 1001u);
  auto changed = w.Sent(0x2012);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].firstType, VT_UI4);
  EXPECT_EQ(changed[0].firstValue, 0u);
  EXPECT_EQ(changed[0].secondType, VT_UI4);
}

TEST_F(ExecutionTest, MixedFrameKindsEndTheStack) {
  w.program.functions.push_back({"f", 0x1000, 0x1100, true, 0, 0, 0, {}});
  w.program.functions.push_back({"g", 0x2000, 0x2100, false, 0, 0, 0, {}});
  w.manager->pc = 0x1010;
  w.program.memory[0x8104] = 0x2010;
  w.program.memory[0x8100] = 0x8200;
  w.Start();
  EXPECT_EQ(x().RefreshCallStack(), S_FALSE);
  EXPECT_EQ(x().FrameCount(), 1u);
}

TEST_F(ExecutionTest, FramesAreTokensAndUnknownTokensAreRefused) {
  w.program.functions.push_back({"f", 0x1000, 0x1100, true, 0, 0, 0, {}});
  w.program.functions.push_back({"main", 0x2000, 0x2100, true, 0, 0, 0, {}});
  w.manager->pc = 0x1010;
  w.program.memory[0x8104] = 0x2010;
  w.program.memory[0x8100] = -1;
  w.Start();
  x().RefreshCallStack();
  VARIANT frames;
  VariantInit(&frames);
  ASSERT_EQ(x().GetCallStackInfoArray(&frames), S_OK);
  ASSERT_EQ(frames.vt, VT_ARRAY | VT_UI4);
  LONG index = 1;
  ULONG token = 0;
  SafeArrayGetElement(frames.parray, &index, &token);
  LONG address = 0;
  EXPECT_EQ(x().GetCallStackInfoAddress(token, &address), S_OK);
  EXPECT_EQ(address, 0x2010);
  EXPECT_EQ(x().GetCallStackInfoAddress(token + 1000, &address), E_INVALIDARG);
  VariantClear(&frames);
  EXPECT_EQ(x().SelectUpperFrame(), kRefused);
  EXPECT_EQ(x().SelectLowerFrame(), S_OK);
  EXPECT_EQ(x().SelectLowerFrame(), kRefused);
  EXPECT_EQ(x().SelectFrame(-1), E_INVALIDARG);
}

}  // namespace
