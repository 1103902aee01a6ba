// The load settings and the program counter placed after a load.
#include <gtest/gtest.h>

#include "oleaut/bstr.h"
#include "runworld.h"
#include "testkit/dialogs.h"
#include "ui/msgbox.h"

namespace {

using runfake::RunWorld;

// Both event arguments go in as empty VARIANTs; what the load did is then read from the manager's
// pc and the logs of the fakes.
HRESULT LoadEnd(RunWorld& w) { return w.execution->OnDebugEvent(fxexec::kNotifyLoadEnd, VARIANT(), VARIANT()); }

TEST(ExecutionLoad, DefaultLabelFindsTheOnlyStartupSymbol) {
  RunWorld w;
  // Just the third default name exists, and FakeOmf logs a name before searching, so the two
  // misses show up in asked as well.
  w.omf->symbols["__startup"] = 0x1234;
  w.Start();
  EXPECT_EQ(LoadEnd(w), S_OK);
  EXPECT_EQ(w.manager->pc, 0x1234);
  EXPECT_EQ(w.omf->asked, (std::vector<std::string>{"startup", "_startup", "__startup"}));
}

TEST(ExecutionLoad, ResetVectorWithBitZeroIsTheAddressItself) {
  RunWorld w;
  // 0x1001 has bit 0 set: the pc becomes 0x1001 without that bit, 0x1000, and memory is not read.
  w.manager->resetVector = 0x1001;
  w.Start();
  EXPECT_EQ(LoadEnd(w), S_OK);
  EXPECT_EQ(w.manager->pc, 0x1000);
  EXPECT_TRUE(w.manager->Calls("ReadMemoryBlock").empty());
}

TEST(ExecutionLoad, ResetVectorIsReadAndMasked) {
  RunWorld w;
  // The value read at the vector is cut by this mask: 0x12345678 & 0xFFFF gives 0x5678.
  w.manager->config["Address/AddressMask"] = 0xFFFF;
  w.program.memory[0x2000] = 0x12345678;
  w.Start();
  EXPECT_EQ(LoadEnd(w), S_OK);
  EXPECT_EQ(w.manager->Calls("ReadMemoryBlock"), (std::vector<std::string>{"ReadMemoryBlock 0x2000 4"}));
  EXPECT_EQ(w.manager->pc, 0x5678);
}

TEST(ExecutionLoad, EmptyResetVectorIsShownThroughTheManager) {
  RunWorld w;
  w.manager->config["Interrupt/ResetVectorSize"] = 0;
  w.Start();
  EXPECT_EQ(LoadEnd(w), static_cast<HRESULT>(0x8004FF00));
  ASSERT_EQ(w.manager->messages.size(), 1u);
  // The code shown, 0xE10BFF00, differs from the one returned, 0x8004FF00.
  EXPECT_EQ(w.manager->messages[0].first, 0xE10BFF00u);
}

TEST(ExecutionLoad, OtherFailuresShowTheirCodeInABox) {
  RunWorld w;
  w.manager->clearCacheAnswer = static_cast<HRESULT>(0x80001234);
  w.Start();
  // The answer is queued beforehand because the box opens inside LoadEnd.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(LoadEnd(w), static_cast<HRESULT>(0x80001234));
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "0x80001234");  // no system text: the code itself
}

TEST(ExecutionLoad, DebugMonitorResetsInsteadOfLookingUp) {
  RunWorld w;
  // With word0 at 1 and the reset setting at 1 the target is reset, and the symbol below goes
  // unasked although it exists.
  w.manager->word0 = 1;
  w.manager->config["Execution/Reset"] = 1;
  w.omf->symbols["startup"] = 0x1234;
  w.Start();
  EXPECT_EQ(LoadEnd(w), S_OK);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"Reset 1"}));
  EXPECT_TRUE(w.omf->asked.empty());
}

TEST(ExecutionLoad, SettingsLiveInTheProgramSection) {
  RunWorld w;
  w.manager->config["Execution/Reset"] = 1;
  w.Start();
  BSTR label = nullptr;
  w.execution->GetStartupLabel(&label);
  EXPECT_EQ(SysStringLen(label), 0u);  // a target that resets itself has no label
  SysFreeString(label);
  BSTR script = zo::BstrFromAnsi("pre.cue");
  w.execution->SetLoadScriptFile(1, script);
  SysFreeString(script);
  EXPECT_EQ(w.manager->profileText["Program/PreloadScriptFile"], "pre.cue");
  label = zo::BstrFromAnsi(";main");
  // The semicolon separates names, so ";main" yields an empty name and then "main".
  w.execution->SetStartupLabel(label);
  SysFreeString(label);
  w.omf->symbols["main"] = 0x4000;
  // The reset setting is still 1 here, yet with word0 at 2 the load looks up the label.
  w.manager->word0 = 2;
  EXPECT_EQ(LoadEnd(w), S_OK);
  EXPECT_EQ(w.omf->asked, (std::vector<std::string>{"", "main"}));  // the empty first name is asked too
  EXPECT_EQ(w.manager->pc, 0x4000);
  LONG sync = 0;
  EXPECT_EQ(w.execution->GetLoadFileSyncBuilder(&sync), S_OK);
  EXPECT_EQ(sync, 1);
  // Written with 9 and read back with 0: both first arguments reach the same setting.
  EXPECT_EQ(w.execution->SetReloadScript(9, 1), S_OK);
  LONG reload = 0;
  EXPECT_EQ(w.execution->GetReloadScript(0, &reload), S_OK);
  EXPECT_EQ(reload, 1);
}

}  // namespace
