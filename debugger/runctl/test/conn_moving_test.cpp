// The moving-control page: the stored and live debug level, memory verify
// by target type, the Kavel settings, the hidden level group, and what a
// running target still lets Apply change.
#include "conn/movepage.h"

#include "conn/pagehelp.h"
#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kMoveProfile = "C:\\Work\\Moving.zdp";

void SelectLevel(HWND page, const char* text) {
  const LRESULT index = SendDlgItemMessageA(page, rc::IDC_MOVE_DEBUGLEVEL, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text));
  ASSERT_NE(index, CB_ERR) << text;
  SendDlgItemMessageA(page, rc::IDC_MOVE_DEBUGLEVEL, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int ClientTop(HWND dialog, int id) { return rc::ChildClientRect(dialog, GetDlgItem(dialog, id)).top; }

bool Shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

class MovingPageTest : public ConnTest {
 protected:
  void Stored(const std::string& section, const std::string& key, const std::string& value) {
    host.Set(kMoveProfile, section, key, value);
  }
  void GoLive() {
    host.debugMode = true;
    host.Config("DebugLevel", "EnableLevel", "0, 1 ,2,3");
  }
  FakePartners partners;
};

TEST_F(MovingPageTest, StoredLevelChangeWritesTheTraceFunction) {
  const struct {
    const char* from;
    const char* to;
    const char* storedTrace;  // null: none stored
    const char* trace;
  } cases[] = {{"3", "1", "3", "1"}, {"1", "3", "1", "1"},     {"1", "3", "2", "2"},
               {"1", "3", "0", "3"}, {"1", "3", nullptr, "3"}, {"2", "0", "2", "0"}};
  for (const auto& c : cases) {
    host.profiles.clear();
    Stored("System", "DebugLevel", c.from);
    if (c.storedTrace) Stored("TraceProperty", "TraceFunction", c.storedTrace);
    zt::AnswerMessageBoxes({IDYES});
    rc::CSelectMovingControl page(host, partners, kMoveProfile);
    RunSheet({&page}, [&](HWND) { SelectLevel(page.GetSafeHwnd(), c.to); });
    EXPECT_EQ(host.Key(kMoveProfile, "System", "DebugLevel"), c.to) << c.from << "->" << c.to;
    EXPECT_EQ(host.Key(kMoveProfile, "TraceProperty", "TraceFunction"), c.trace) << c.from << "->" << c.to;
  }
}

TEST_F(MovingPageTest, DecliningTheStoredLevelChangeKeepsThePageAndWritesNothing) {
  Stored("System", "DebugLevel", "3");
  rc::CSelectMovingControl page(host, partners, kMoveProfile);
  RunSheet({&page}, [&](HWND sheet) {
    SelectLevel(page.GetSafeHwnd(), "1");
    zt::AnswerMessageBoxes({IDNO});
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(host.Key(kMoveProfile, "System", "DebugLevel"), "3");
    EXPECT_TRUE(host.writes.empty());
    SelectLevel(page.GetSafeHwnd(), "3");
  });
  EXPECT_EQ(host.Key(kMoveProfile, "System", "DebugLevel"), "3");
  EXPECT_FALSE(host.Has(kMoveProfile, "TraceProperty", "TraceFunction"));
}

TEST_F(MovingPageTest, LiveLevelAsksOnlyWhenLoweredToZero) {
  GoLive();
  partners.levels["BrixLevel"] = 2;
  rc::CSelectMovingControl page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(ComboItems(p, rc::IDC_MOVE_DEBUGLEVEL), (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_MOVE_DEBUGLEVEL));
    SelectLevel(p, "0");
    zt::AnswerMessageBoxes({IDCANCEL});
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
    SelectLevel(p, "3");
    zui::ClearMessageBoxes();
  });
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  EXPECT_EQ(std::count(partners.calls.begin(), partners.calls.end(), "SetDebugLevel(BrixLevel,3)"), 1);
  EXPECT_EQ(std::count_if(partners.calls.begin(), partners.calls.end(),
                          [](const std::string& c) { return c.rfind("SetDebugLevel(BrixLevel", 0) == 0; }),
            1);
}

TEST_F(MovingPageTest, MonitorOrSimulatorTargetsLeaveMemoryVerifyAlone) {
  for (const char* type : {"Vorn SIMULATOR", "debug monitor"}) {
    host.profiles.clear();
    host.writes.clear();
    Stored("Connection", "TargetType2", type);
    Stored("Program", "MemoryVerify", "1");
    rc::CSelectMovingControl page(host, partners, kMoveProfile);
    RunSheet({&page}, [&](HWND) {
      const HWND p = page.GetSafeHwnd();
      EXPECT_FALSE(ItemEnabled(p, rc::IDC_MOVE_MEMORYVERIFY)) << type;
      EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_MOVE_MEMORYVERIFY), 0u) << type;
    });
    EXPECT_EQ(std::count(host.writes.begin(), host.writes.end(), "Program/MemoryVerify"), 0) << type;
    EXPECT_EQ(host.Key(kMoveProfile, "Program", "MemoryVerify"), "1");
  }
  host.profiles.clear();
  Stored("Connection", "TargetType2", "OnChipDebugEmulator");
  Stored("Program", "MemoryVerify", "1");
  rc::CSelectMovingControl page(host, partners, kMoveProfile);
  RunSheet({&page}, [&](HWND) {
    EXPECT_TRUE(ItemEnabled(page.GetSafeHwnd(), rc::IDC_MOVE_MEMORYVERIFY));
    CheckDlgButton(page.GetSafeHwnd(), rc::IDC_MOVE_MEMORYVERIFY, BST_UNCHECKED);
  });
  EXPECT_EQ(host.Key(kMoveProfile, "Program", "MemoryVerify"), "0");
}

TEST_F(MovingPageTest, KavelSettingsHideDisableOrShow) {
  Stored("Program", "CodeFromTarget", "1");
  Stored("SettingsKavel", "RomCorrection", "-2");
  Stored("SettingsKavel", "BootRomAccess", "-2");
  Stored("SettingsKavel", "SecurityProgram", "1");
  rc::CSelectMovingControl page(host, partners, kMoveProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (int id : {rc::IDC_MOVE_ROMCORRECTION, rc::IDC_MOVE_BOOTROMACCESS}) {
      EXPECT_TRUE(Shown(p, id)) << id;
      EXPECT_FALSE(ItemEnabled(p, id)) << id;
      EXPECT_EQ(IsDlgButtonChecked(p, id), 0u) << id;
    }
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_MOVE_SECURITY));
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_MOVE_SECURITY), 1u);
  });
  // Settings that cannot be changed keep their stored values.
  EXPECT_EQ(host.Key(kMoveProfile, "SettingsKavel", "RomCorrection"), "-2");
  EXPECT_EQ(host.Key(kMoveProfile, "SettingsKavel", "BootRomAccess"), "-2");
  EXPECT_EQ(host.Key(kMoveProfile, "SettingsKavel", "SecurityProgram"), "1");

  host.profiles.clear();
  rc::CSelectMovingControl none(host, partners, kMoveProfile);
  RunSheet({&none}, [&](HWND) {
    const HWND p = none.GetSafeHwnd();
    for (int id : {rc::IDC_MOVE_ROMCORRECTION, rc::IDC_MOVE_BOOTROMACCESS, rc::IDC_MOVE_SECURITY})
      EXPECT_FALSE(Shown(p, id)) << id;
    EXPECT_FALSE(IsWindowVisible(GetWindow(GetDlgItem(p, rc::IDC_MOVE_BOOTROMACCESS), GW_HWNDPREV)));
  });
  EXPECT_FALSE(host.Has(kMoveProfile, "SettingsKavel", "RomCorrection"));
  EXPECT_FALSE(host.Has(kMoveProfile, "SettingsKavel", "SecurityProgram"));
}

TEST_F(MovingPageTest, UncheckingCodeFromTargetDisablesRomCorrectionAndWritesItOff) {
  Stored("Program", "CodeFromTarget", "1");
  Stored("SettingsKavel", "RomCorrection", "1");
  rc::CSelectMovingControl page(host, partners, kMoveProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_MOVE_ROMCORRECTION));
    Click(p, rc::IDC_MOVE_CODEFROMTARGET);
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_MOVE_ROMCORRECTION));
  });
  EXPECT_EQ(host.Key(kMoveProfile, "Program", "CodeFromTarget"), "0");
  EXPECT_EQ(host.Key(kMoveProfile, "SettingsKavel", "RomCorrection"), "0");
}

TEST_F(MovingPageTest, WithoutALevelTheGroupHidesAndTheRowsMoveUp) {
  Stored("System", "DebugLevel", "1");
  int withLevel = 0, distance = 0;
  {
    rc::CSelectMovingControl page(host, partners, kMoveProfile);
    RunSheet({&page}, [&](HWND) {
      const HWND p = page.GetSafeHwnd();
      withLevel = ClientTop(p, rc::IDC_MOVE_SECURITY);
      const HWND label = GetWindow(GetDlgItem(p, rc::IDC_MOVE_DEBUGLEVEL), GW_HWNDPREV);
      distance = rc::GetControlOffset(p, GetWindow(label, GW_HWNDPREV),
                                      GetWindow(GetDlgItem(p, rc::IDC_MOVE_MEMORYVERIFY), GW_HWNDPREV));
    });
  }
  ASSERT_GT(distance, 0);
  host.profiles.clear();
  Stored("SettingsKavel", "SecurityProgram", "0");
  rc::CSelectMovingControl page(host, partners, kMoveProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_FALSE(Shown(p, rc::IDC_MOVE_DEBUGLEVEL));
    EXPECT_FALSE(Shown(p, rc::IDC_MOVE_TCKSTOP));
    EXPECT_EQ(ClientTop(p, rc::IDC_MOVE_SECURITY), withLevel - distance);
  });
  EXPECT_FALSE(host.Has(kMoveProfile, "System", "DebugLevel"));
}

TEST_F(MovingPageTest, RunningTargetAppliesOnlyLevelAndTckStop) {
  GoLive();
  host.stopped = false;
  host.externalMemory = 2;  // level changes allowed while running
  partners.levels = {{"BrixLevel", 1}, {"TckStop", 0}};
  partners.memoryFunctions["GetMemoryReadDisasmFlag"] = 1;
  partners.memoryFunctions["SetMemoryReadDisasmFlag"] = 0;
  partners.kavel[rc::KavelSetting::BootRomAccess] = 1;
  partners.startupLabel = "_start";
  rc::CSelectMovingControl page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_TRUE(ItemEnabled(p, rc::IDC_MOVE_DEBUGLEVEL));
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_MOVE_TCKSTOP), 1u);
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_MOVE_STARTUPLABEL));
    EXPECT_FALSE(ItemEnabled(p, rc::IDC_MOVE_BOOTROMACCESS));
    SelectLevel(p, "2");
    CheckDlgButton(p, rc::IDC_MOVE_TCKSTOP, BST_UNCHECKED);
  });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetDebugLevel(BrixLevel,2)", "SetDebugLevel(TckStop,1)"}));
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(MovingPageTest, StoppedLiveTargetTakesEverySetting) {
  GoLive();
  partners.levels = {{"BrixLevel", 1}};
  partners.memoryFunctions["GetMemoryReadDisasmFlag"] = 0;
  partners.memoryFunctions["SetMemoryReadDisasmFlag"] = 0;
  partners.memoryVerify = 1;
  partners.kavel[rc::KavelSetting::SecurityProgram] = 0;
  rc::CSelectMovingControl page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_EQ(IsDlgButtonChecked(p, rc::IDC_MOVE_MEMORYVERIFY), 1u);
    SetDlgItemTextA(p, rc::IDC_MOVE_STARTUPLABEL, "main");
    CheckDlgButton(p, rc::IDC_MOVE_SECURITY, BST_CHECKED);
    zt::AnswerMessageBoxes({IDYES});
  });
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"SetDebugLevel(BrixLevel,1)", "SetMemoryVerify(1)", "SetMemoryReadDisasmFlag(0)",
                                      "SetStartupLabel(main)", "SetSecurityProgram(1)"}));
  EXPECT_TRUE(host.modified);
}

TEST_F(MovingPageTest, CoreRoutines) {
  host.stopped = true;
  EXPECT_TRUE(rc::CanChangeDebugLevelWhileRunning(host));
  host.stopped = false;
  host.externalMemory = 2;
  EXPECT_TRUE(rc::CanChangeDebugLevelWhileRunning(host));
  host.externalMemory = 1;
  EXPECT_FALSE(rc::CanChangeDebugLevelWhileRunning(host));
  host.externalMemory = 2;
  host.externalMemoryResult = E_FAIL;
  EXPECT_FALSE(rc::CanChangeDebugLevelWhileRunning(host));

  EXPECT_FALSE(rc::GetSystemDebugLevel(host));
  host.Set("", "System", "DebugLevel", "0");
  EXPECT_TRUE(rc::GetSystemDebugLevel(host));
}

TEST_F(MovingPageTest, SheetWithPartnersHoldsTheWorkingPage) {
  rc::ProfileSheetPages pages(host, partners, kMoveProfile);
  EXPECT_NE(dynamic_cast<rc::CSelectMovingControl*>(pages.movingControl.get()), nullptr);
}

}  // namespace
}  // namespace conntest
