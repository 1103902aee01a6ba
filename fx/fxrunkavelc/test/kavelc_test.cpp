// The Kavel/C execution object over the run world: the blocks of executed
// program counters reported to the trace function, runs without a first
// step, the resets with the I/O step, and the start after a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "dbgfunc/dbgfunction.h"
#include "dbglock/debuggerlock.h"
#include "executionkavelc.h"
#include "familyworld.h"
#include "oleaut/safearray.h"
#include "win/module.h"

namespace {

using familytest::FamilyWorld;

struct Block {
  ULONG address, code;
  bool updating;     // the block-update event was reset
  std::size_t runs;  // run starts announced before it
  bool operator==(const Block& o) const {
    return address == o.address && code == o.code && updating == o.updating && runs == o.runs;
  }
};

std::ostream& operator<<(std::ostream& out, const Block& b) {
  return out << "{" << std::hex << b.address << "," << b.code << "," << b.updating << "," << b.runs << "}";
}

class KavelCTest : public ::testing::Test {
 protected:
  KavelCTest() {
    auto object = std::make_unique<fxrunkavelc::CExecutionFunctionKavelC>(w.partners);
    kavel = object.get();
    w.execution = std::move(object);
    w.manager->word0 = 3;
    w.overlay->named["SetBlockPC"] = [this](const VARIANT& in, VARIANT*) {
      if (in.vt != (VT_ARRAY | VT_UI4) || !in.parray) return E_INVALIDARG;
      ULONG values[2] = {};
      for (LONG i = 0; i < 2; ++i) SafeArrayGetElement(in.parray, &i, &values[i]);
      blocks.push_back({values[0], values[1], kavel->BlockUpdating(), w.Sent(fxexec::kNotifyRunStart).size()});
      if (duringUpdate && kavel->BlockUpdating()) resetGoDuringUpdate = kavel->ResetGo();
      return S_OK;
    };
  }
  std::vector<std::string> TargetCalls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : w.target->log)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  FamilyWorld w;
  fxrunkavelc::CExecutionFunctionKavelC* kavel = nullptr;
  std::vector<Block> blocks;
  bool duringUpdate = false;
  HRESULT resetGoDuringUpdate = S_OK;
};

TEST_F(KavelCTest, AStepIsReportedAsItsStartThenThePcAfterIt) {
  w.Start();
  w.target->runsAfterStep = false;
  ASSERT_EQ(kavel->Stepi(), S_OK);
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_EQ(blocks[0], (Block{0x1000, 1, false, 0}));
  EXPECT_EQ(blocks[1], (Block{0x1002, 2, true, 0}));
  EXPECT_FALSE(kavel->BlockUpdating());
  EXPECT_EQ(w.Sent(fxexec::kNotifyStopped).size(), 1u);
}

TEST_F(KavelCTest, ResetGoIsRefusedWhileABlockIsUpdated) {
  w.manager->config["Execution/ResetGo"] = 1;
  w.Start();
  w.target->runsAfterStep = false;
  duringUpdate = true;
  ASSERT_EQ(kavel->Stepi(), S_OK);
  EXPECT_EQ(resetGoDuringUpdate, static_cast<HRESULT>(0x8004FF00));
  EXPECT_TRUE(TargetCalls("Go").empty());
  duringUpdate = false;
  EXPECT_EQ(kavel->ResetGo(), S_OK);
  EXPECT_EQ(TargetCalls("Go"), (std::vector<std::string>{"Go 1 0x1002"}));
}

TEST_F(KavelCTest, GoRunsFromTheBreakAtOnceAndReportsTheRunFirst) {
  w.manager->config["Execution/DeleteSoftBreakBeforeStep"] = 1;
  w.manager->events[0x1000] = 7;
  w.manager->softBreaks.insert(7);
  w.Start();
  ASSERT_EQ(kavel->Go(), S_OK);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"Go 0 0x1000"}));
  EXPECT_TRUE(w.manager->Calls("SetEventsEnabled").empty());
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0], (Block{0x1000, 0, false, 0}));
  EXPECT_EQ(w.Sent(fxexec::kNotifyRunStart).size(), 1u);
}

TEST_F(KavelCTest, ASourceStepEndsAfterFiftyInstructions) {
  LONG at = 0x1000;
  for (int i = 0; i < 80; ++i, at += 2) w.program.length[at] = 2;
  w.program.AddLines(0x1000, 10, {160, 4});
  w.program.functions.push_back({"main", 0x1000, 0x1200, false, 0, 0, 0, {}});
  w.Start();
  w.target->runsAfterStep = false;
  ASSERT_EQ(kavel->Step(), S_OK);
  EXPECT_EQ(TargetCalls("Step"), (std::vector<std::string>{"Step 50 0x1000 0"}));
}

// Each step request of a source step switches the step interrupt on and
// off again; a step with a transfer makes two requests.
TEST_F(KavelCTest, ASourceStepSwitchesTheInterruptAroundEachRequest) {
  w.program.length[0x1000] = 2;
  w.program.length[0x1002] = 2;
  w.program.length[0x1004] = 2;
  w.program.jumps[0x1002] = 0x1004;
  w.program.AddLines(0x1000, 10, {6, 4});
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.Start();
  w.target->runsAfterStep = false;
  ASSERT_EQ(kavel->Step(), S_OK);
  std::vector<std::string> seen;
  for (const std::string& line : w.target->log)
    if (line.rfind("Step", 0) == 0 || line.rfind("ControlInterrupt", 0) == 0) seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"ControlInterrupt 0", "Step 2 0x1000 0", "ControlInterrupt 1",
                                            "ControlInterrupt 0", "Step 1 0x1004 0", "ControlInterrupt 1"}));
}

// The emulator's break test asks no break map and counts the execution
// statuses 64 and 128 only.
TEST_F(KavelCTest, ItsBreakTestCountsExecutionStatusesWithoutTheBreakMap) {
  for (LONG at = 0x1000; at < 0x1008; at += 2) w.program.length[at] = 2;
  w.program.AddLines(0x1000, 10, {8, 4});
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.manager->events[0x1004] = 9;
  w.manager->outsideBreakMap.insert(9);
  w.Start();
  w.target->runsAfterStep = false;
  for (auto [status, steps] :
       {std::pair{64L, "Step 2 0x1000 0"}, std::pair{128L, "Step 2 0x1000 0"}, std::pair{0L, "Step 4 0x1000 0"}}) {
    w.manager->statusValues[9] = status;
    w.manager->pc = 0x1000;
    w.target->log.clear();
    ASSERT_EQ(kavel->Step(), S_OK);
    EXPECT_EQ(TargetCalls("Step "), std::vector<std::string>{steps}) << status;
  }
}

TEST_F(KavelCTest, NextDoesNotWaitForTheTrace) {
  w.program.length[0x1000] = 2;
  w.program.AddLines(0x1000, 10, {2, 4});
  w.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
  w.AnswerNamed("get_OneStepUpdating", 1);
  w.Start();
  w.target->runsAfterStep = false;
  auto result = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld forwarding;
    return kavel->Next();
  });
  EXPECT_EQ(runfake::Await(*w.host.Get(), result), S_OK);
  EXPECT_EQ(std::count(w.overlay->calls.begin(), w.overlay->calls.end(), "get_OneStepUpdating"), 0);
}

TEST_F(KavelCTest, ALoadWhoseStartupLabelsResolveNowhereIsShown) {
  w.manager->profileText["Program/StartupLabel"] = "nothere;";
  w.Start();
  EXPECT_EQ(kavel->OnDebugEvent(fxexec::kNotifyLoadEnd, VARIANT(), VARIANT()), static_cast<HRESULT>(0x80048000));
  ASSERT_EQ(w.manager->messages.size(), 1u);
  EXPECT_EQ(w.manager->messages[0], std::make_pair(0xE10B8000u, false));
  EXPECT_TRUE(w.manager->Calls("ReadMemoryBlock").empty());
  EXPECT_TRUE(w.Sent(fxexec::kNotifyReset).empty());
}

TEST_F(KavelCTest, AResetWritesTheIoRegisterAgainBeforeItIsAnnounced) {
  w.manager->config["Execution/Reset"] = 1;
  w.overlay->members["GetOperationMode"] = [](dbgfake::ScriptArgs& a) {
    *a[0]->piVal = 2;
    return S_OK;
  };
  w.overlay->members["GetIoRegister"] = [](dbgfake::ScriptArgs& a) {
    *a[0]->piVal = VARIANT_TRUE;
    return S_OK;
  };
  HRESULT ioAnswer = static_cast<HRESULT>(0x80049105);
  w.overlay->members["ApplyIoData"] = [&ioAnswer](dbgfake::ScriptArgs&) { return ioAnswer; };
  w.Start();
  EXPECT_EQ(kavel->Reset(), ioAnswer);
  EXPECT_EQ(TargetCalls("Reset"), (std::vector<std::string>{"Reset 2"}));
  EXPECT_TRUE(w.Sent(fxexec::kNotifyReset).empty());
  ioAnswer = S_OK;
  EXPECT_EQ(kavel->Reset(), S_OK);
  EXPECT_EQ(w.Sent(fxexec::kNotifyReset).size(), 1u);
}

TEST_F(KavelCTest, WithoutAnIoRegisterAResetIsAnnouncedAtOnce) {
  w.manager->config["Execution/Reset"] = 1;
  w.Start();
  EXPECT_EQ(kavel->Reset(), S_OK);
  EXPECT_EQ(TargetCalls("Reset"), (std::vector<std::string>{"Reset 1"}));
  EXPECT_EQ(w.Sent(fxexec::kNotifyReset).size(), 1u);
}

TEST_F(KavelCTest, AFrameStartsAtTheAdjustedAddress) {
  std::vector<LONG> flags;
  w.overlay->members["AdjustAddress"] = [&flags](dbgfake::ScriptArgs& a) {
    *a[0]->plVal |= 0x10000;
    flags.push_back(dbgfake::ScriptedObject::Number(*a[1]));
    return S_OK;
  };
  w.Start();
  ASSERT_EQ(kavel->RefreshCallStack(), S_OK);
  ASSERT_EQ(kavel->FrameCount(), 1u);
  LONG address = 0;
  kavel->GetCurrentAddress(&address);
  EXPECT_EQ(address, 0x11000);
  EXPECT_EQ(flags, (std::vector<LONG>{1}));
}

TEST_F(KavelCTest, BreakOnResetIsTheExecutionFlagAndAProfileKeyOnlyWithTheCapability) {
  w.Start();
  LONG value = 0;
  kavel->GetBreakOnReset(&value);
  EXPECT_EQ(value, -1);
  kavel->SaveProfile();
  EXPECT_EQ(w.manager->profile.count("Execution/AfterReset"), 0u);
  w.manager->config["Execution/AfterReset"] = 1;
  w.Start();
  kavel->GetBreakOnReset(&value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(kavel->SetBreakOnReset(1), S_OK);
  EXPECT_EQ(TargetCalls("SetExecutionFlag"), (std::vector<std::string>{"SetExecutionFlag 1"}));
  w.manager->calls.clear();
  kavel->SaveProfile();
  EXPECT_EQ(w.manager->profile["Execution/AfterReset"], 1);
  // The key lies between the step mode and the reset disable.
  EXPECT_EQ(w.manager->Calls("WriteProfileInt Execution/"),
            (std::vector<std::string>{"WriteProfileInt Execution/TraceControl", "WriteProfileInt Execution/AfterReset",
                                      "WriteProfileInt Execution/TargetResetDisable"}));
  EXPECT_EQ(kavel->SetResetPinControl(1), static_cast<HRESULT>(0x8004FF00));
}

// A run that follows the step onto a call (Nexti, Next) starts in the
// called function: the trace function hears the run begin there.
TEST_F(KavelCTest, ARunOverACallIsReportedFromTheCalledFunction) {
  for (bool next : {false, true}) {
    SCOPED_TRACE(next ? "Next" : "Nexti");
    FamilyWorld world;
    auto object = std::make_unique<fxrunkavelc::CExecutionFunctionKavelC>(world.partners);
    auto* execution = object.get();
    world.execution = std::move(object);
    world.manager->word0 = 3;
    std::vector<std::pair<ULONG, ULONG>> reported;
    world.overlay->named["SetBlockPC"] = [&reported](const VARIANT& in, VARIANT*) {
      ULONG values[2] = {};
      for (LONG i = 0; i < 2; ++i) SafeArrayGetElement(in.parray, &i, &values[i]);
      reported.emplace_back(values[0], values[1]);
      return S_OK;
    };
    world.program.length[0x1000] = 2;
    world.program.length[0x1002] = 4;
    world.program.calls[0x1002] = 0x3000;
    world.program.AddLines(0x1000, 10, {6, 4});
    world.program.functions.push_back({"main", 0x1000, 0x1100, false, 0, 0, 0, {}});
    world.program.functions.push_back({"f", 0x3000, 0x3100, false, 0, 0, 0, {}});
    world.Start();
    world.manager->pc = next ? 0x1000 : 0x1002;
    world.target->runsAfterStep = false;
    // Next's run stops at once at the return address.
    world.target->runsAfterGo = !next;
    if (next) {
      auto result = std::async(std::launch::async, [&] {
        zdbg::DebuggerLockHeld forwarding;
        return execution->Next();
      });
      EXPECT_EQ(runfake::Await(*world.host.Get(), result), S_OK);
    } else {
      ASSERT_EQ(execution->Nexti(), S_OK);
    }
    const std::vector<std::pair<ULONG, ULONG>> runs = [&] {
      std::vector<std::pair<ULONG, ULONG>> out;
      for (const auto& block : reported)
        if (block.second == fxrunkavelc::kBlockRun) out.push_back(block);
      return out;
    }();
    EXPECT_EQ(runs, (std::vector<std::pair<ULONG, ULONG>>{{0x3000, fxrunkavelc::kBlockRun}}));
  }
}

TEST(FxRunKavelCModule, AnswersTheExecutionKindOnly) {
  HMODULE module = LoadLibraryA(ZELT_FXRUNKAVELC);
  ASSERT_TRUE(module);
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(GetProcAddress(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_TRUE(get);
  EXPECT_NE(get("ExecutionFunction"), nullptr);
  EXPECT_EQ(get("TargetFunctionKavel"), nullptr);
  FreeLibrary(module);
}

}  // namespace
