// The Kavel target-setting commands at a recording host, their states and
// toggles, and the stand-alone switch with its dialog.
#include "conn/settingcmds.h"

#include <set>

#include "conn/pagebase.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;

class RecordingCommandHost : public rc::CommandHost {
 public:
  bool application = true;
  std::set<LONG> commands;  // present at the host
  std::vector<std::string> calls;
  std::vector<std::pair<LONG, std::string>> notifies;
  bool notifyAnswer = true;
  SHORT romCorrection = 1, standAlone = 1;
  HRESULT stealResult = S_OK;
  std::vector<LONG> steal;
  int debugModeOff = 0;

  bool HasApplication() override { return application; }
  HRESULT AddCommand(const std::string&, LONG id) override {
    calls.push_back("AddCommand(" + std::to_string(id) + ")");
    if (!commands.insert(id).second) calls.push_back("duplicate " + std::to_string(id));
    return S_OK;
  }
  HRESULT SetCommandCategory(const std::string&, const std::vector<LONG>& ids) override {
    std::string text = "SetCommandCategory(";
    for (LONG id : ids) text += std::to_string(id) + ";";
    calls.push_back(text + ")");
    return S_OK;
  }
  HRESULT InsertMenu(const std::string&, LONG before, LONG, LONG id) override {
    calls.push_back("InsertMenu(" + std::to_string(before) + "," + std::to_string(id) + ")");
    return S_OK;
  }
  HRESULT EntrySystemToolButton(LONG bar, const std::string&, LONG, LONG, LONG command) override {
    calls.push_back("EntrySystemToolButton(" + std::to_string(bar) + "," + std::to_string(command) + ")");
    return S_OK;
  }
  HRESULT CreateSystemToolButton(LONG) override { return calls.push_back("CreateSystemToolButton"), S_OK; }
  HRESULT ShowToolBar(const std::string&, BOOL show) override {
    calls.push_back("ShowToolBar(" + std::to_string(show) + ")");
    return S_OK;
  }
  HRESULT RemoveCommand(LONG id) override {
    calls.push_back("RemoveCommand(" + std::to_string(id) + ")");
    commands.erase(id);
    return S_OK;
  }
  HRESULT DeleteSystemToolButton(LONG bar) override {
    calls.push_back("DeleteSystemToolButton(" + std::to_string(bar) + ")");
    return S_OK;
  }
  bool CallNotify(LONG event, VARIANT& value) override {
    std::string text;
    if (value.vt == VT_I2)
      text = "I2:" + std::to_string(value.iVal);
    else if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal && value.pvarVal->vt == VT_I4)
      text = "REF I4:" + std::to_string(value.pvarVal->lVal);
    notifies.emplace_back(event, text);
    return notifyAnswer;
  }
  HRESULT HasRomCorrection(SHORT& value) override { return value = romCorrection, S_OK; }
  HRESULT IsStandAloneMode(SHORT& value) override { return value = standAlone, S_OK; }
  HRESULT SetStealClockType(LONG type) override {
    steal.push_back(type);
    return type == 2 ? stealResult : S_OK;
  }
  HRESULT SwitchDebugModeOff() override { return ++debugModeOff, S_OK; }
  HRESULT SwitchDebugModeOn() override { return ++debugModeOn, S_OK; }
  int debugModeOn = 0;
};

class CommandsTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    host.debugMode = true;
    partners.kavel = {{rc::KavelSetting::RomCorrection, 0},
                      {rc::KavelSetting::BootRomAccess, 1},
                      {rc::KavelSetting::SecurityProgram, 0}};
  }
  // The execution server's connect and disconnect handling.
  void Connect() {
    commands.AddRomCorrectionCommand();
    commands.AddBootSecurityCommands();
  }
  void Disconnect() {
    commands.RemoveBootSecurityCommands();
    commands.RemoveRomCorrectionCommand();
    commands.RemoveStandAloneCommand();
  }
  FakePartners partners;
  RecordingCommandHost app;
  rc::TargetSettingCommands commands{host, partners, app};
};

TEST_F(CommandsTest, ConnectingTwiceLeavesNoDuplicates) {
  Connect();
  EXPECT_EQ(app.calls, (std::vector<std::string>{"AddCommand(39572)", "SetCommandCategory(39572;)", "AddCommand(39574)",
                                                 "AddCommand(39573)", "SetCommandCategory(39574;39573;)",
                                                 "EntrySystemToolButton(59406,39573)", "CreateSystemToolButton",
                                                 "ShowToolBar(0)"}));
  app.commands.insert(rc::ID_STANDALONE);  // added by the core
  Disconnect();
  EXPECT_TRUE(app.commands.empty());
  Connect();
  Disconnect();
  Connect();
  EXPECT_EQ(std::count_if(app.calls.begin(), app.calls.end(),
                          [](const std::string& c) { return c.rfind("duplicate", 0) == 0; }),
            0);
  EXPECT_EQ(app.commands, (std::set<LONG>{39572, 39573, 39574}));
}

TEST_F(CommandsTest, UnusableBootRomAccessGivesNoBootOrSecurityCommands) {
  for (SHORT boot : {static_cast<SHORT>(-1), static_cast<SHORT>(2)}) {
    app.calls.clear();
    partners.kavel[rc::KavelSetting::BootRomAccess] = boot;
    EXPECT_EQ(commands.AddBootSecurityCommands(), 1) << boot;
    EXPECT_TRUE(app.calls.empty()) << boot;
    EXPECT_EQ(commands.CommandState(rc::ID_BOOTROMACCESS), rc::kCommandDisabled);
  }
  app.application = false;
  partners.kavel[rc::KavelSetting::BootRomAccess] = 0;
  EXPECT_EQ(commands.AddBootSecurityCommands(), 1);
  EXPECT_EQ(commands.AddRomCorrectionCommand(), 1);
  EXPECT_EQ(commands.RemoveRomCorrectionCommand(), 1);
  EXPECT_TRUE(app.calls.empty());
}

TEST_F(CommandsTest, StatesFollowTheSettingsAndTheRunningTarget) {
  EXPECT_EQ(commands.CommandState(rc::ID_BOOTROMACCESS), rc::kCommandOn);
  EXPECT_EQ(commands.CommandState(rc::ID_SECURITYPROGRAM), rc::kCommandOff);
  EXPECT_EQ(commands.CommandState(rc::ID_ROMCORRECTION), rc::kCommandOff);
  app.romCorrection = 0;
  EXPECT_EQ(commands.CommandState(rc::ID_ROMCORRECTION), rc::kCommandDisabled);
  EXPECT_EQ(commands.CommandState(rc::ID_STANDALONE), rc::kCommandDisabled);
  host.stopped = false;
  EXPECT_EQ(commands.CommandState(rc::ID_BOOTROMACCESS), rc::kCommandDisabled);
  EXPECT_EQ(commands.CommandState(rc::ID_STANDALONE), 1);
}

TEST_F(CommandsTest, TogglingBootRomAccessMarksTheProfileRomCorrectionDoesNot) {
  commands.RunCommand(rc::ID_ROMCORRECTION);
  EXPECT_FALSE(host.modified);
  commands.RunCommand(rc::ID_BOOTROMACCESS);
  EXPECT_TRUE(host.modified);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetRomCorrection(1)", "SetBootRomAccess(0)"}));
  // A refused toggle leaves the profile alone and shows the failure.
  host.modified = false;
  partners.setKavelResult = E_FAIL;
  zt::AnswerMessageBoxes({IDOK});
  commands.RunCommand(rc::ID_SECURITYPROGRAM);
  EXPECT_FALSE(host.modified);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
}

TEST_F(CommandsTest, RefusedChangeShowsFailedForFiveSecondsThenReady) {
  app.stealResult = E_FAIL;
  rc::CStandAloneChange dialog(commands, 0);
  int failed = -1, later = -1;
  zt::ModalHookScope hook([&](HWND window) {
    zt::AnswerMessageBoxes({IDOK});
    Click(window, rc::IDC_STANDALONE_START);
    failed = dialog.State();
    EXPECT_FALSE(ItemEnabled(window, rc::IDC_STANDALONE_START));
    const auto pump = [] {
      MSG msg;
      while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    };
    sandbox().clock().advance(4999);
    pump();
    EXPECT_EQ(dialog.State(), 2);
    sandbox().clock().advance(1);
    pump();
    later = dialog.State();
    Click(window, rc::IDC_STANDALONE_CLOSE);
  });
  dialog.DoModal();
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(later, 0);
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors[0].first, 0x01020000);
}

TEST_F(CommandsTest, ClosingUnstartedSwitchesAndDisconnects) {
  rc::CStandAloneChange dialog(commands, 0);
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_EQ(dialog.State(), 0);
    Click(window, rc::IDC_STANDALONE_CLOSE);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(app.steal, (std::vector<LONG>{1, 2}));
  EXPECT_EQ(app.debugModeOff, 1);
  EXPECT_EQ(app.notifies, (std::vector<std::pair<LONG, std::string>>{{0x2403, "I2:1"}}));
}

TEST_F(CommandsTest, AcceptedChangeIsReportedOnResume) {
  app.notifyAnswer = true;
  zt::ModalHookScope hook([&](HWND window) { Click(window, rc::IDC_STANDALONE_START); });
  EXPECT_TRUE(commands.RunStandAloneChange() == false);  // ended with 0
  EXPECT_EQ(app.steal, (std::vector<LONG>{3, 2}));
  EXPECT_TRUE(rc::StandAloneChangeCompleted());
  app.notifies.clear();
  EXPECT_TRUE(commands.ResumeAfterStandAlone());
  EXPECT_EQ(app.notifies, (std::vector<std::pair<LONG, std::string>>{{0x2400, "REF I4:7"}, {0x2403, "I2:2"}}));
  EXPECT_FALSE(commands.ResumeAfterStandAlone());
}

TEST_F(CommandsTest, RefusedBroadcastAsksBeforeTheChange) {
  app.notifyAnswer = false;
  int dialogs = 0;
  zt::ModalHookScope hook([&](HWND window) {
    ++dialogs;
    zui::PressDialogButton(window, IDCANCEL);
  });
  commands.RunStandAloneMode(true);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(app.steal.empty());
  EXPECT_EQ(app.notifies, (std::vector<std::pair<LONG, std::string>>{{0x2403, "I2:0"}}));
}

TEST_F(CommandsTest, StandAloneCommandNeedsSupport) {
  app.standAlone = 0;
  EXPECT_EQ(commands.AddStandAloneCommand(), 1);
  EXPECT_TRUE(app.calls.empty());
  app.standAlone = 1;
  EXPECT_EQ(commands.AddStandAloneCommand(), 0);
  EXPECT_EQ(app.calls,
            (std::vector<std::string>{"AddCommand(39571)", "InsertMenu(39013,39571)", "SetCommandCategory(39571;)"}));
}

TEST_F(CommandsTest, OpeningAtTheTargetsRequestFiresNothing) {
  rc::CStandAloneChange dialog(commands, 1);
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_EQ(dialog.State(), 0);
    Click(window, rc::IDC_STANDALONE_CLOSE);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(app.notifies.empty());
  EXPECT_EQ(app.steal, (std::vector<LONG>{3}));
  EXPECT_EQ(app.debugModeOff, 0);
}

TEST_F(CommandsTest, SuspendCodesDecideTheDialog) {
  EXPECT_EQ(rc::CSuspendModeDialog::Reason(static_cast<HRESULT>(0x80040016)), 22);
  EXPECT_EQ(rc::CSuspendModeDialog::Reason(static_cast<HRESULT>(0x80000016)), 0);
  // Without bit 0x40000 nothing is shown and debug mode stays.
  zt::ModalHookScope none([&](HWND window) {
    ADD_FAILURE() << "shown";
    zui::PressDialogButton(window, IDCANCEL);
  });
  rc::RunSuspendFlow(commands, static_cast<HRESULT>(0x80000016));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(app.debugModeOff, 0);
}

TEST_F(CommandsTest, SuspendReason22ShowsTheTargetMessageThenTheDialog) {
  std::string text;
  size_t errorsWhenShown = 0;
  zt::ModalHookScope hook([&](HWND window) {
    text = DlgText(window, rc::IDC_SUSPEND_TEXT);
    errorsWhenShown = host.errors.size();
    Click(window, rc::IDC_SUSPEND_RECONNECT);
  });
  rc::RunSuspendFlow(commands, static_cast<HRESULT>(0x80040016));
  ASSERT_EQ(errorsWhenShown, 1u);
  EXPECT_EQ(host.errors[0].first, static_cast<LONG>(0xE10B5016));
  EXPECT_EQ(text, rc::ResourceText(11127));
  EXPECT_EQ(app.debugModeOff, 1);
  EXPECT_EQ(app.debugModeOn, 1);
}

TEST_F(CommandsTest, SuspendReason9LeavesOnlyCancel) {
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_FALSE(ItemEnabled(window, rc::IDC_SUSPEND_RECONNECT));
    EXPECT_TRUE(ItemEnabled(window, rc::IDC_SUSPEND_CANCEL));
    Click(window, rc::IDC_SUSPEND_CANCEL);
  });
  rc::RunSuspendFlow(commands, static_cast<HRESULT>(0x80040009));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(app.debugModeOff, 1);
  EXPECT_EQ(app.debugModeOn, 0);
}

TEST_F(CommandsTest, PodNameDialogShowsTheModelAloneAndStoresThePod) {
  host.Set("", "Target", "Model2", "MirraKavel/C1");
  host.Set("", "Connection", "TargetType2", "OCD");
  host.usbNames = {"POD-1", "POD-2"};
  rc::CUniqName dialog(host);
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_EQ(ComboItems(window, rc::IDC_UNIQ_MODEL), (std::vector<std::string>{"MirraKavel/C1"}));
    EXPECT_FALSE(ItemEnabled(window, rc::IDC_UNIQ_MODEL));
    EXPECT_EQ(ComboItems(window, rc::IDC_UNIQ_POD), (std::vector<std::string>{"POD-1", "POD-2"}));
    SendDlgItemMessageA(window, rc::IDC_UNIQ_POD, CB_SETCURSEL, 1, 0);
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(host.Key("", "Connection", "UsbUniqName"), "POD-2");
  EXPECT_TRUE(host.modified);
}

TEST_F(CommandsTest, PodNameDialogWithoutPodsKeepsTheStoredName) {
  host.Set("", "Connection", "UsbUniqName", "OLD-POD");
  for (HRESULT result : {E_FAIL, S_OK}) {
    host.usbResult = result;
    host.usbNames.clear();
    rc::CUniqName dialog(host);
    zt::ModalHookScope hook([&](HWND window) { zui::PressDialogButton(window, IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(host.Key("", "Connection", "UsbUniqName"), "OLD-POD");
    EXPECT_FALSE(host.modified);
  }
}

}  // namespace
}  // namespace conntest
