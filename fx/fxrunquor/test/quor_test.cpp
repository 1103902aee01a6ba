// The Quor execution object over the run world: the mode bit of the program
// counter, the mask connection, the reset settings and their profile keys.
#include <gtest/gtest.h>

#include <future>

#include "dbgfunc/dbgfunction.h"
#include "dbglock/debuggerlock.h"
#include "executionquor.h"
#include "pilothub/services.h"
#include "familyworld.h"
#include "testkit/dialogs.h"
#include "win/module.h"

namespace {

using familytest::FamilyWorld;

class QuorTest : public ::testing::Test {
 protected:
  QuorTest() {
    auto object = std::make_unique<fxrunquor::CExecutionFunctionQuor>(w.partners);
    quor = object.get();
    w.execution = std::move(object);
  }
  FamilyWorld w;
  fxrunquor::CExecutionFunctionQuor* quor = nullptr;
  std::vector<std::string> TargetCalls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : w.target->log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
};

TEST_F(QuorTest, TheProgramCounterKeepsItsModeBitForTheNextRun) {
  w.Start();
  w.manager->pc = 0x00401001;
  LONG pc = 0;
  ASSERT_EQ(quor->GetProgramCounter(&pc), S_OK);
  EXPECT_EQ(pc, 0x00401000);
  EXPECT_EQ(quor->ModeBit(), 1);
  ASSERT_EQ(quor->Go(), S_OK);
  EXPECT_EQ(TargetCalls("Go"), (std::vector<std::string>{"Go 0 0x401001"}));
  // No first instruction step and no event lifted.
  EXPECT_TRUE(TargetCalls("Step").empty());
}

TEST_F(QuorTest, AnEvenAddressTakesTheModeBitOfItsSection) {
  w.program.code16 = {{0x00400000, 0x00400100}};
  w.Start();
  ASSERT_EQ(quor->SetProgramCounter(0x00400003), S_OK);
  ASSERT_EQ(quor->SetProgramCounter(0x00400002), S_OK);
  ASSERT_EQ(quor->SetProgramCounter(0x00500002), S_OK);
  EXPECT_EQ(w.manager->Calls("SetPCRegister"),
            (std::vector<std::string>{"SetPCRegister 0x400003", "SetPCRegister 0x400003", "SetPCRegister 0x500002"}));
}

TEST_F(QuorTest, AMaskConnectionLeavesRunsAndStepsUndone) {
  w.AnswerNamed("GetMaskConnectStatus", 0x20000);
  w.Start();
  EXPECT_EQ(quor->Go(), S_OK);
  EXPECT_EQ(quor->Step(), S_OK);
  EXPECT_EQ(quor->Stepi(), S_OK);
  EXPECT_EQ(quor->Finish(), S_OK);
  EXPECT_EQ(quor->SetProgramCounter(0x1000), S_OK);
  EXPECT_TRUE(w.target->log.empty());
  EXPECT_TRUE(w.manager->Calls("SetPCRegister").empty());
  EXPECT_TRUE(w.Sent(fxexec::kNotifyRunStart).empty());
  w.target->runFlag = 1;
  EXPECT_EQ(quor->Stop(), S_OK);
  EXPECT_EQ(TargetCalls("Stop"), (std::vector<std::string>{"Stop"}));
  w.manager->config["Execution/Reset"] = 1;
  w.Start();
  EXPECT_EQ(quor->Reset(), S_OK);
  EXPECT_EQ(TargetCalls("Reset"), (std::vector<std::string>{"Reset 1"}));
}

TEST_F(QuorTest, TheMaskConnectionDecidesTheResetsAtConnection) {
  w.AnswerNamed("GetMaskConnectStatus", 0x10000);
  w.AnswerNamed("GetMaskConnectResetEnable", 5);
  w.Start();
  VARIANT none;
  VariantInit(&none);
  quor->OnDebugEvent(fxrunquor::kNotifyConnected, none, none);
  w.overlay->named.erase("GetMaskConnectStatus");
  w.target->log.clear();
  EXPECT_EQ(quor->Reset(), S_OK);
  EXPECT_EQ(TargetCalls("Reset"), (std::vector<std::string>{"Reset 1"}));
}

TEST_F(QuorTest, WithoutTheResetSettingsNothingOfThemReachesTheProfile) {
  w.Start();
  LONG value = 0;
  EXPECT_EQ(quor->GetBreakOnReset(&value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(quor->GetResetDisable(&value), S_OK);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(quor->SetResetDisable(1), S_OK);
  EXPECT_EQ(quor->GetResetDisable(&value), S_OK);
  EXPECT_EQ(value, -1);
  w.manager->profile["Execution/AfterReset"] = 1;
  EXPECT_EQ(quor->LoadProfile(), S_OK);
  EXPECT_TRUE(TargetCalls("SetOption").empty());
  w.manager->profile.clear();
  EXPECT_EQ(quor->SaveProfile(), S_OK);
  EXPECT_EQ(w.manager->profile.count("Execution/AfterReset"), 0u);
  EXPECT_EQ(w.manager->profile.count("Execution/ResetPinControl"), 0u);
  EXPECT_EQ(w.manager->profile.count("Execution/TargetResetDisable"), 0u);
  EXPECT_EQ(w.manager->profile.count("Interrupt/InterruptBreak"), 0u);
  EXPECT_EQ(w.manager->profile.count("Interrupt/StepInterrupt"), 1u);
}

TEST_F(QuorTest, ResetSettingsAreTargetOptions) {
  w.manager->config["Execution/AfterReset"] = 1;
  w.manager->config["Execution/ResetPinControl"] = 1;
  w.Start();
  LONG value = -5;
  quor->GetBreakOnReset(&value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(quor->SetBreakOnReset(1), S_OK);
  EXPECT_EQ(quor->SetResetPinControl(-1), S_OK);
  EXPECT_EQ(TargetCalls("SetOption"), (std::vector<std::string>{"SetOption 261 1"}));
  w.Target().optionAnswer = -4;
  EXPECT_EQ(quor->SetResetPinControl(1), static_cast<HRESULT>(0x8004FF04));
  quor->GetResetPinControl(&value);
  EXPECT_EQ(value, -1);
  w.Target().optionAnswer = 0;
  EXPECT_EQ(quor->SetResetPinControl(1), S_OK);
  quor->SaveProfile();
  EXPECT_EQ(w.manager->profile["Execution/AfterReset"], 1);
  EXPECT_EQ(w.manager->profile["Execution/ResetPinControl"], 1);
}

TEST_F(QuorTest, ADebugUnitOfLevelZeroAsksNoTraceQuestion) {
  w.manager->recording = 0;
  w.Start();
  w.overlay->members["GetTargetParameter"] = [](dbgfake::ScriptArgs& a) {
    VARIANT* out = a[1]->pvarVal;
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = 0;
    return S_OK;
  };
  zt::AnswerMessageBoxes({});  // a question would fail the test
  ASSERT_EQ(quor->Go(), S_OK);
  EXPECT_TRUE(w.manager->Calls("SetTraceRecording").empty());
  EXPECT_EQ(TargetCalls("Go"), (std::vector<std::string>{"Go 0 0x1000"}));
}

TEST_F(QuorTest, TheTimerIsClearedBeforeARunWhenTheDefinitionAsks) {
  w.manager->config["Timer/ClearTimerBeforeRun"] = 1;
  w.AnswerNamed("ClearTimerBeforeRun", 0);
  w.Start();
  ASSERT_EQ(quor->Go(), S_OK);
  EXPECT_EQ(w.overlay->calls, (std::vector<std::string>{"ClearTimerBeforeRun"}));
}

// Back under the debugger's control (mode 7) the run is announced even when
// the target has stopped meanwhile; the stop comes with the next poll.
TEST_F(QuorTest, AReattachedTargetIsAnnouncedRunning) {
  w.Start();
  LONG mode = 7;
  VARIANT value, none;
  VariantInit(&value);
  VariantInit(&none);
  value.vt = VT_I4 | VT_BYREF;
  value.plVal = &mode;
  quor->OnDebugEvent(fxexec::kNotifyMode, value, none);
  EXPECT_EQ(w.Sent(fxexec::kNotifyRunStart).size(), 1u);
  EXPECT_TRUE(w.Sent(fxexec::kNotifyStopped).empty());
  EXPECT_EQ(quor->RunPending(), 1);
  quor->OnDebugEvent(fxexec::kNotifyPoll, none, none);
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
}

TEST_F(QuorTest, ExtendedFunctionAndFixedAnswers) {
  w.Start();
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(quor->ExecuteExtendedFunction(0, VARIANT(), &out), S_OK);
  EXPECT_EQ(out.vt, VT_I2);
  EXPECT_EQ(out.iVal, -1);
  LONG level = 5;
  EXPECT_EQ(quor->CanSetInterruptLevel(&level), S_OK);
  EXPECT_EQ(level, 0);
  LONG state = 0;
  SHORT cause = 0;
  EXPECT_EQ(quor->GetBreakInterrupt(&state, &cause), static_cast<HRESULT>(0x8004FE00));
  EXPECT_EQ(quor->SetLoadFlashWrite(VARIANT(), 1), S_OK);
  LONG flash = 0;
  EXPECT_EQ(quor->GetLoadFlashWrite(VARIANT(), &flash), S_OK);
  EXPECT_EQ(flash, 1);
}

TEST(FxRunQuorModule, AnswersTheExecutionKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXRUNQUOR);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("executionfunction"), nullptr);
  EXPECT_EQ(get("TraceFunction"), nullptr);
  FreeLibrary(module);
}

}  // namespace

namespace {

// An instruction step over a call reads the instruction as the disassembler
// does and runs to the link register's return address.
TEST_F(QuorTest, NextiOverACallReturnsToTheLinkRegister) {
  w.program.calls[0x1000] = 0x3000;
  w.Start();
  w.target->modeBits = 1;
  w.manager->pc = 0x1001;  // 16-bit code
  std::vector<ULONG> read;
  w.overlay->named["MemoryReadDisasm"] = [&read](const VARIANT& in, VARIANT* out) {
    read.push_back(in.ulVal);
    VariantClear(out);
    out->vt = VT_I4;
    out->lVal = static_cast<LONG>(in.ulVal);
    return S_OK;
  };
  w.overlay->members["GetRegisterValue"] = [](dbgfake::ScriptArgs& a) {
    *a[3]->plVal = 0x1005;
    return S_OK;
  };
  ASSERT_EQ(quor->Nexti(), S_OK);
  EXPECT_EQ(read, (std::vector<ULONG>{0x1000}));
  EXPECT_EQ(w.manager->Calls("SetTemporaryBreak"), (std::vector<std::string>{"SetTemporaryBreak 0x1005"}));
  EXPECT_EQ(TargetCalls("Step"), (std::vector<std::string>{"Step 1 0x1001 0"}));
  // The called function's address carries the mode bit it was read with.
  EXPECT_EQ(TargetCalls("Go"), (std::vector<std::string>{"Go 0 0x3001"}));
}

// In 16-bit code the program counter read after a transfer, and the one
// Next starts from, give their mode bit to the requests and leave an even
// address to classify: a line ends at the line the jump reached, and a
// line of plain instructions is one request.
TEST_F(QuorTest, ASourceStepInSixteenBitCodeWorksOnEvenAddresses) {
  for (bool next : {false, true}) {
    SCOPED_TRACE(next ? "Next" : "Step");
    familytest::FamilyWorld world;
    auto object = std::make_unique<fxrunquor::CExecutionFunctionQuor>(world.partners);
    auto* execution = object.get();
    world.execution = std::move(object);
    world.manager->word0 = 3;
    world.program.code16 = {{0x1000, 0x1100}};
    world.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
    if (next) {
      world.program.AddLines(0x1000, 10, {4, 4});
    } else {
      world.program.AddLines(0x1000, 10, {4, 12, 4});
      world.program.jumps[0x1002] = 0x1010;
    }
    world.Start();
    world.target->modeBits = 1;
    world.target->runsAfterStep = false;
    world.manager->pc = 0x1001;
    if (next) {
      auto result = std::async(std::launch::async, [&] {
        zdbg::DebuggerLockHeld forwarding;
        return execution->Next();
      });
      EXPECT_EQ(runfake::Await(*world.host.Get(), result), S_OK);
    } else {
      ASSERT_EQ(execution->Step(), S_OK);
    }
    std::vector<std::string> steps;
    for (const std::string& line : world.target->log)
      if (line.rfind("Step", 0) == 0) steps.push_back(line);
    EXPECT_EQ(steps, (std::vector<std::string>{"Step 2 0x1001 0"}));
    EXPECT_EQ(world.manager->Calls("ReadMemoryArrayEx"),
              (std::vector<std::string>{"ReadMemoryArrayEx 0x1000", "ReadMemoryArrayEx 0x1002"}));
    EXPECT_EQ(world.manager->pc, next ? 0x1005 : 0x1011);
  }
}

}  // namespace

namespace {

// At a function's entry the return address is still in the link register:
// the caller's frame starts there and the stack is not read for it.
TEST_F(QuorTest, AtAFunctionsEntryTheCallerComesFromTheLinkRegister) {
  w.program.functions.push_back({"f", 0x3000, 0x3100, false, 0, 0, 0, {}});
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.manager->pc = 0x3000;
  w.overlay->members["GetRegisterValue"] = [](dbgfake::ScriptArgs& a) {
    *a[3]->plVal = 0x1006;
    return S_OK;
  };
  w.Start();
  quor->RefreshCallStack();
  ASSERT_GE(quor->FrameCount(), 2u);
  EXPECT_EQ(quor->SelectFrame(1), S_OK);
  LONG address = 0;
  quor->GetCurrentAddress(&address);
  EXPECT_EQ(address, 0x1006);
}

}  // namespace

namespace {

// The module keeps the manager's register command object from its
// connection on: the program counter is read there, not asked anew.
TEST(FxRunQuorModule, KeepsTheRegisterCommandWhileConnected) {
  familytest::FamilyWorld w;
  HMODULE module = LoadLibraryA(ZELT_FXRUNQUOR);
  ASSERT_TRUE(module);
  auto connect = reinterpret_cast<OnConnectProc>(GetProcAddress(module, "OnConnect"));
  auto disconnect = reinterpret_cast<OnDisconnectProc>(GetProcAddress(module, "OnDisconnect"));
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(connect && disconnect && get);
  // A manager that answers the register command as itself.
  auto manager = dbgfake::NewScripted();
  manager->identities = {pilothub::IID_IManager, pilothub::IID_IRegisterCommand};
  manager->members["GetPCRegister"] = [](dbgfake::ScriptArgs& a) {
    *a[0]->plVal = 0x2001;
    *a[1]->plVal = 4;
    return S_OK;
  };
  ASSERT_EQ(connect(static_cast<IDispatch*>(w.host.Get()), manager.Get()), 0);
  manager->identities = {pilothub::IID_IManager};  // asked anew, it would not answer now
  auto* execution = static_cast<CExecutionFunction*>(get("ExecutionFunction"));
  LONG pc = 0;
  EXPECT_EQ(execution->GetProgramCounter(&pc), S_OK);
  EXPECT_EQ(pc, 0x2000);
  EXPECT_EQ(disconnect(), 0);
  FreeLibrary(module);
}

}  // namespace
