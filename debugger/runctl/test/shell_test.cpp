#include "runctl/shell.h"

#include <gtest/gtest.h>

#include "doubles.h"
#include "win/module.h"

namespace {

using runctl_test::FakePartners;
using runctl_test::FakeService;
using runctl_test::RecordingHost;

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources_);
    host_ = zc::MakeObject<RecordingHost>();
    shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
  }
  void TearDown() override {
    shell_.reset();
    if (resources_) FreeLibrary(resources_);
  }
  HRESULT Connect(bool first = true) { return shell_->Connect(host_.Get(), first, 7); }
  LONG Flags(LONG id, std::string* text = nullptr, HRESULT* hr = nullptr) {
    LONG flags = -1;
    std::string t;
    const HRESULT r = shell_->CommandUI(id, flags, t);
    if (text) *text = t;
    if (hr) *hr = r;
    return flags;
  }
  HRESULT Notify(LONG id, LONG value = 0, LONG second = 0) {
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_I4;
    a.lVal = value;
    b.vt = VT_I4;
    b.lVal = second;
    return shell_->Notify(id, a, b);
  }
  HRESULT TargetState(LONG state) {
    VARIANT inner, ref, none;
    VariantInit(&inner);
    VariantInit(&ref);
    VariantInit(&none);
    inner.vt = VT_I4;
    inner.lVal = state;
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &inner;
    return shell_->Notify(runctl::NOTIFY_TARGET_STATE, ref, none);
  }

  HMODULE resources_{};
  zc::ComPtr<zc::ComObject<RecordingHost>> host_;
  FakePartners partners_;
  FakeService service_;
  std::unique_ptr<runctl::Shell> shell_;
};

TEST_F(ShellTest, ConnectionRegistersInOrder) {
  ASSERT_EQ(Connect(), S_OK) << ::testing::PrintToString(host_->calls);
  const auto& calls = host_->calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], "SetBitmapInfo(8242,8243,26)");
  EXPECT_EQ(host_->bitmapIds.front(), 39000);
  EXPECT_EQ(host_->bitmapIds.back(), 39575);
  // Before "Tools" (the sixth caption).
  EXPECT_EQ(calls[1], "InsertPopupMenu(,5,1024,&Debug)");
  EXPECT_EQ(calls[2], "AddCommand(Skip (Instruction),39009,1)");
  EXPECT_EQ(calls[3], "AddCommand(Skip,39008,1)");
  EXPECT_EQ(calls[4], "AddCommand(Step Out,39010,1)");
  EXPECT_TRUE(host_->Called("AddCommand(Reset Go,39001,1)"));
  EXPECT_LT(host_->IndexOf("AddCommand(Reset,39002,1)"), host_->IndexOf("AddCommand(Reset Go,39001,1)"));
  EXPECT_TRUE(host_->Called("EntrySystemToolButton(59398,39000)"));
  EXPECT_TRUE(host_->Called("ShowToolBar(Debug,0)"));
  EXPECT_LT(host_->IndexOf("ShowToolBar(Debug,0)"), host_->IndexOf("AddCommand(Add Load File,39443,0)"));
  EXPECT_TRUE(host_->Called("AddCommand(Connect,39174,0)"));
  EXPECT_TRUE(host_->Called("SetCommandCategory(Debug Settings,39508 39509 39415)"));
  EXPECT_TRUE(host_->Called("AddKeyBinding(9004)"));
  // The Tools menu has an Option entry.
  EXPECT_TRUE(host_->Called("InsertMenu(Tools\nOption,-1,1024,39415,1)"));
  EXPECT_EQ(partners_.calls, std::vector<std::string>{"CreateModePane(build)"});
}

TEST_F(ShellTest, PopupPlacementAndOptionMenu) {
  struct Case {
    const char* top;
    const char* tool;
    const char* popupCall;
    const char* optionCall;
  } cases[] = {
      {"File\nTools\nHelp", "Customize\noption", "InsertPopupMenu(,1,1024,&Debug)",
       "InsertMenu(Tools\nOption,-1,1024,39415,1)"},
      {"File\nEdit", "Customize", "InsertPopupMenu(,5,1024,&Debug)", "InsertPopupMenu(Tools,-1,1024,&Option)"},
  };
  for (const Case& c : cases) {
    host_ = zc::MakeObject<RecordingHost>();
    host_->topCaptions = c.top;
    host_->toolCaptions = c.tool;
    shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
    ASSERT_EQ(Connect(false), S_OK);
    EXPECT_FALSE(host_->Called("SetBitmapInfo(8242,8243,26)")) << "images only at the first connection";
    EXPECT_TRUE(host_->Called(c.popupCall)) << c.top;
    EXPECT_TRUE(host_->Called(c.optionCall)) << c.tool;
  }
}

TEST_F(ShellTest, RefusedRegistrationUndoesEarlierOnes) {
  host_->refuseCommands = {39013};
  EXPECT_EQ(Connect(), S_FALSE);
  EXPECT_TRUE(host_->added.empty()) << "every command registered before the refusal is removed";
  EXPECT_TRUE(host_->Called("RemovePopupMenu(Debug)"));
  EXPECT_FALSE(host_->Called("EntrySystemToolButton(59398,39000)"));

  host_ = zc::MakeObject<RecordingHost>();
  host_->refuseCommands = {39170};
  shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
  EXPECT_EQ(Connect(), S_FALSE);
  EXPECT_TRUE(host_->added.empty());
  EXPECT_TRUE(host_->Called("DeleteSystemToolButton(59398)"));

  host_ = zc::MakeObject<RecordingHost>();
  partners_.modePaneAnswer = E_NOINTERFACE;
  shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
  EXPECT_EQ(Connect(), S_FALSE);
  EXPECT_TRUE(host_->added.empty());
}

TEST_F(ShellTest, DisconnectionRemovesPaneAndPopup) {
  ASSERT_EQ(Connect(), S_OK);
  shell_->Disconnect();
  EXPECT_EQ(partners_.calls.back(), "DeleteModePane");
  EXPECT_EQ(host_->calls.back(), "RemovePopupMenu(Debug)");
}

TEST_F(ShellTest, NoWorkspaceOrBuildDisablesEverything) {
  ASSERT_EQ(Connect(), S_OK);
  for (int which = 0; which < 2; ++which) {
    partners_.workspaceOpen = which != 0;
    partners_.buildRunning = which == 0 ? false : true;
    for (LONG id : {39000L, 39002L, 39013L, 12345L}) {
      HRESULT hr = E_FAIL;
      EXPECT_EQ(Flags(id, nullptr, &hr), 0) << id;
      EXPECT_EQ(hr, S_OK) << id;
    }
  }
  partners_.buildRunning = false;
  HRESULT hr = S_OK;
  Flags(12345, nullptr, &hr);
  EXPECT_EQ(hr, S_FALSE);
  EXPECT_EQ(shell_->Command(12345), S_FALSE);
}

TEST_F(ShellTest, RunControlEnabling) {
  ASSERT_EQ(Connect(), S_OK);
  partners_.connected = true;
  partners_.running = true;
  EXPECT_EQ(Flags(39000), 0x02);
  EXPECT_EQ(Flags(39004), 0);
  EXPECT_EQ(Flags(39415), 0);
  partners_.running = false;
  EXPECT_EQ(Flags(39000), 0x05);
  EXPECT_EQ(Flags(39004), 0x01);
  EXPECT_EQ(Flags(39008), 0) << "skip only in debug mode";
  service_.debugMode = true;
  EXPECT_EQ(Flags(39008), 0x01);
  partners_.wireless = true;
  EXPECT_EQ(Flags(39006), 0);
  EXPECT_EQ(Flags(39010), 0);
  partners_.wireless = false;
  TargetState(6);
  EXPECT_TRUE(shell_->State().targetBusy);
  EXPECT_EQ(Flags(39000), 0x04);
  EXPECT_EQ(Flags(39003), 0);
  TargetState(7);
  EXPECT_EQ(Flags(39003), 0) << "nothing to stop";
  partners_.running = true;
  EXPECT_EQ(Flags(39003), 0x01);
  partners_.running = false;
  // Move here wants a cursor address.
  EXPECT_EQ(Flags(39172), 0);
  service_.cursorAddress = 0x100;
  EXPECT_EQ(Flags(39172), 0x01);
  // Interrupt toggles show a check while the setting is 0.
  EXPECT_EQ(Flags(39508), 0x03);
  partners_.interrupt = 1;
  EXPECT_EQ(Flags(39508), 0x05);
  partners_.loadState = 0;
  EXPECT_EQ(Flags(39508), 0);
}

TEST_F(ShellTest, ModeSwitchText) {
  ASSERT_EQ(Connect(), S_OK);
  std::string text;
  EXPECT_EQ(Flags(39013, &text), 0x21);
  EXPECT_EQ(text, "Debug Mode");
  service_.debugMode = true;
  EXPECT_EQ(Flags(39013, &text), 0x21);
  EXPECT_EQ(text, "Build Mode");
  partners_.scriptRunning = true;
  EXPECT_EQ(Flags(39013), 0x20);
  EXPECT_EQ(shell_->Command(39013), S_OK);
  EXPECT_EQ(service_.calls.back(), "SetDebugMode(0)");
}

TEST_F(ShellTest, ResetTextAndEnabling) {
  ASSERT_EQ(Connect(), S_OK);
  service_.debugMode = true;
  partners_.connected = true;
  std::string text;
  partners_.config["Execution/Reset"] = 1;
  EXPECT_EQ(Flags(39002, &text), 0x21);
  EXPECT_EQ(text, "&Reset");
  partners_.config["Execution/Reset"] = 0;
  EXPECT_EQ(Flags(39002, &text), 0x21);
  EXPECT_EQ(text, "&Reset to Program Start") << "the PC to the start-up label, the target does not reset";
  partners_.running = true;
  EXPECT_EQ(Flags(39002, &text), 0x20) << "disabled reset while running";
  partners_.running = false;
  // Mask-connected: the target function decides.
  service_.maskConnected = true;
  partners_.functionValue = 1;
  EXPECT_EQ(Flags(39002, &text), 0x21);
  EXPECT_EQ(text, "Reset (Mask Connected)");
  EXPECT_EQ(Flags(39001), 0) << "reset go is never offered mask-connected";
  service_.maskConnected = false;
  // Stopped CPU blocks reset when the definition asks.
  partners_.config["Execution/Reset"] = 1;
  partners_.config["Execution/CheckStopModeForReset"] = 1;
  TargetState(3);
  EXPECT_EQ(Flags(39002, &text), 0);
  EXPECT_EQ(Flags(39575), 0x01);
  TargetState(4);
  EXPECT_EQ(Flags(39002), 0x21);
  // Reset go while running only with ResetGoRun.
  partners_.config["Execution/ResetGo"] = 1;
  EXPECT_EQ(Flags(39001), 0x01);
  partners_.running = true;
  EXPECT_EQ(Flags(39001), 0);
  partners_.config["Execution/ResetGoRun"] = 1;
  EXPECT_EQ(Flags(39001), 0x01);
}

TEST_F(ShellTest, DebugModeAddsAndRemovesCommands) {
  for (LONG mode : {1L, 2L, 3L}) {
    host_ = zc::MakeObject<RecordingHost>();
    partners_.calls.clear();
    shell_ = std::make_unique<runctl::Shell>(resources_, partners_, service_);
    ASSERT_EQ(Connect(), S_OK);
    partners_.config["Execution/HaltRelease"] = mode;
    Notify(runctl::NOTIFY_DEBUG_ON);
    const LONG id = mode == 2 ? 39575 : 39570;
    const std::string text = mode == 2 ? "Release CPU Stop Mode" : "Release CPU Mode";
    EXPECT_TRUE(host_->Called("InsertPopupMenu(Tools\nOption,0,1024,Interrupt)"));
    EXPECT_TRUE(host_->Called("AddCommand(Reload Program,39526,1)"));
    EXPECT_TRUE(host_->Called("InsertMenu(Debug,43008,2,39526,1)"));
    EXPECT_TRUE(host_->Called("AddKeyBinding(11458)"));
    EXPECT_TRUE(host_->Called("AddCommand(" + text + "," + std::to_string(id) + ",1)"));
    // Reset is the sixth item of the debugger popup: the command follows it.
    EXPECT_TRUE(host_->Called("InsertMenu(Debug,6,1026," + std::to_string(id) + ",1)"));
    EXPECT_EQ(shell_->State().haltReleaseMode, mode);
    EXPECT_EQ(service_.notified.back(), runctl::NOTIFY_DEBUG_ON);
    Notify(runctl::NOTIFY_DEBUG_OFF);
    EXPECT_TRUE(host_->Called("RemoveCommand(" + std::to_string(id) + ")"));
    EXPECT_TRUE(host_->Called("RemoveCommand(39526)"));
    EXPECT_TRUE(host_->Called("RemovePopupMenu(Tools\nOption\nInterrupt)"));
    EXPECT_EQ(shell_->State().haltReleaseMode, 0);
    EXPECT_EQ(partners_.calls.back(), "UpdateModePane(build)");
  }
}

TEST_F(ShellTest, NotificationsKeepState) {
  ASSERT_EQ(Connect(), S_OK);
  Notify(runctl::NOTIFY_STEP_OVER, 1);
  EXPECT_TRUE(shell_->State().stepOverPending);
  Notify(runctl::NOTIFY_MEMORY_MAP, 0, 42);
  EXPECT_EQ(shell_->State().memoryMapNotice, 42);
  Notify(runctl::NOTIFY_SCRIPT_STOP);
  EXPECT_TRUE(shell_->State().scriptStopRequested);
  // Program load with the loaded-program flag adds the PIC/PID command.
  partners_.loadedProgram = true;
  Notify(runctl::NOTIFY_LOAD_END);
  EXPECT_TRUE(shell_->State().picPidCommandAdded);
  EXPECT_TRUE(host_->Called("AddCommand(Restore PIC/PID Defaults,39540,1)"));
  Notify(runctl::NOTIFY_LOAD_START);
  EXPECT_FALSE(shell_->State().picPidCommandAdded);
  EXPECT_TRUE(host_->Called("RemoveCommand(39540)"));
  // The stand-alone change: OK makes the broadcast fail, and it is kept.
  const auto before = service_.notified.size();
  partners_.standAloneOk = true;
  EXPECT_EQ(Notify(runctl::NOTIFY_STANDALONE, 5), S_FALSE);
  partners_.standAloneOk = false;
  EXPECT_EQ(Notify(runctl::NOTIFY_STANDALONE, 5), S_OK);
  EXPECT_EQ(service_.notified.size(), before);
  Notify(runctl::NOTIFY_ADDINS_UNLOADING);
  EXPECT_TRUE(host_->Called("DeleteSystemToolButton(59401)"));
}

TEST_F(ShellTest, CommandsReachTheService) {
  ASSERT_EQ(Connect(), S_OK);
  const struct {
    LONG id;
    const char* call;
  } table[] = {{39000, "Go"},      {39001, "ResetGo"},  {39002, "Reset"},        {39004, "Step"},  {39005, "Stepi"},
               {39006, "Next"},    {39007, "Nexti"},    {39008, "Skip"},         {39009, "Skipi"}, {39010, "Finish"},
               {39171, "RunHere"}, {39172, "MoveHere"}, {39526, "ReloadProgram"}};
  for (const auto& row : table) {
    EXPECT_EQ(shell_->Command(row.id), S_OK);
    EXPECT_EQ(service_.calls.back(), row.call);
  }
  // Stop is announced first and only sent to a running target.
  service_.calls.clear();
  EXPECT_EQ(shell_->Command(39003), S_OK);
  EXPECT_EQ(host_->calls.back(), "CallNotify(9472)");
  EXPECT_TRUE(service_.calls.empty());
  partners_.connected = partners_.running = true;
  shell_->Command(39003);
  EXPECT_EQ(service_.calls.back(), "Stop");
  EXPECT_EQ(shell_->Command(39415), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowOptionSheet");
}

TEST_F(ShellTest, TogglesAndErrorDisplay) {
  ASSERT_EQ(Connect(), S_OK);
  partners_.connected = true;
  EXPECT_EQ(shell_->Command(39508), S_OK);
  EXPECT_EQ(partners_.calls.back(), "SetInterrupt(1)");
  partners_.stepInterrupt = 1;
  EXPECT_EQ(shell_->Command(39509), S_OK);
  EXPECT_EQ(partners_.calls.back(), "SetStepInterrupt(0)");
  // A simulator that is not connected: nothing.
  partners_.connected = false;
  partners_.word0 = 2;
  partners_.calls.clear();
  EXPECT_EQ(shell_->Command(39508), S_FALSE);
  EXPECT_TRUE(partners_.calls.empty());
  partners_.word0 = 1;
  const struct {
    HRESULT hr;
    const char* shown;
  } errors[] = {{static_cast<HRESULT>(0x80045123), "ShowErrorMessage(0xE10B5123,0)"},
                {static_cast<HRESULT>(0x80040123), "ShowSystemErrorMessage(0x80040123)"},
                {static_cast<HRESULT>(0x80070005), "ShowSystemErrorMessage(0x80070005)"}};
  for (const auto& e : errors) {
    partners_.interruptAnswer = e.hr;
    EXPECT_EQ(shell_->Command(39508), S_FALSE);
    EXPECT_EQ(partners_.calls.back(), e.shown);
  }
  // Release CPU mode calls the named target function with a short 0.
  EXPECT_EQ(shell_->Command(39570), S_OK);
  EXPECT_EQ(partners_.calls.back(), "CallTargetFunction(ReleaseCpuMode,2)");
  partners_.functionAnswer = E_FAIL;
  EXPECT_EQ(shell_->Command(39575), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowSystemErrorMessage(0x80004005)");
}

}  // namespace

namespace {

// The Kavel target-setting commands and the stand-alone calls belong to
// the connection part: the shell asks and tells it at the right moments.
TEST_F(ShellTest, TargetSettingCommandsFollowTheConnectionPart) {
  ASSERT_EQ(Connect(), S_OK);
  partners_.connected = true;
  partners_.settingStates = {{39572, 3}, {39573, 5}};
  EXPECT_EQ(Flags(39572), 3);
  EXPECT_EQ(Flags(39573), 5);
  EXPECT_EQ(Flags(39574), 4) << "not available";
  partners_.running = true;
  for (LONG id : {39572, 39573, 39574}) EXPECT_EQ(Flags(id), 4) << id;

  EXPECT_EQ(shell_->Command(39573), S_OK);
  EXPECT_EQ(partners_.calls.back(), "ToggleTargetSetting(39573)");
  partners_.toggleAnswer = static_cast<HRESULT>(0x80045123);
  EXPECT_EQ(shell_->Command(39574), S_FALSE);
  EXPECT_EQ(partners_.calls.back(), "ShowErrorMessage(0xE10B5123,0)");

  partners_.calls.clear();
  Notify(runctl::NOTIFY_DEBUG_ON);
  Notify(runctl::NOTIFY_PROFILES_CHANGED);
  TargetState(8);
  Notify(runctl::NOTIFY_DEBUG_OFF);
  std::vector<std::string> connectionPart;
  for (const std::string& call : partners_.calls)
    if (call.find("Command") != std::string::npos || call.find("StandAlone") != std::string::npos)
      connectionPart.push_back(call);
  EXPECT_EQ(connectionPart,
            (std::vector<std::string>{"AddStandAloneCommand", "AddRomCorrectionCommand", "AddBootSecurityCommands",
                                      "ResumeAfterStandAlone", "RemoveBootSecurityCommands",
                                      "RemoveRomCorrectionCommand", "RemoveStandAloneCommand"}));
}

}  // namespace
