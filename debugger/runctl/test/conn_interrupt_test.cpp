// The interrupt and reset page: the level limit from the IFF register, the
// coupled interrupt boxes, the closed-up layout, the question before all
// breakpoints go, and the event routines of the execution server.
#include "conn/intpage.h"

#include "conn/pagehelp.h"
#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kIntProfile = "C:\\Work\\Interrupt.zdp";

RECT ChildRect(HWND dialog, int id) { return rc::ChildClientRect(dialog, GetDlgItem(dialog, id)); }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

class InterruptPageTest : public ConnTest {
 protected:
  void SetUp() override {
    ConnTest::SetUp();
    rc::ResetBreakpointQuestion();
  }
  void GoLive() {
    host.debugMode = true;
    partners.notConnected = false;
    partners.interrupt = {{"EnableSetInterruptLevel", 1}, {"Interrupt", 1},          {"StepInterrupt", 1},
                          {"InterruptBreak", 1},          {"EnableSetInterrupt", 1}, {"TargetResetDisable", 1}};
  }
  // Reset enabled on a target that loses its breakpoints, with one set.
  void BreakpointsAtRisk() {
    GoLive();
    partners.events = {0, 5, 6};
    partners.enabledEvents = {6};
    partners.resetControl = 2;
  }
  std::vector<std::string> ResetCalls() const {
    std::vector<std::string> calls;
    for (const std::string& c : partners.calls)
      if (c.rfind("SetResetDisable", 0) == 0 || c.rfind("EnableAllEvents", 0) == 0) calls.push_back(c);
    return calls;
  }
  FakePartners partners;
};

TEST_F(InterruptPageTest, IffWidthSetsTheLevelMaximum) {
  const struct {
    LONG width;
    int maximum;
  } cases[] = {{3, 7}, {4, 15}, {35, 7}};
  for (const auto& c : cases) {
    GoLive();
    partners.iffWidth = c.width;
    partners.iff = 5;
    partners.breakLevel = 2;
    rc::CSelectInterrupt page(host, partners, host.activeProfile);
    RunSheet({&page}, [&](HWND) {
      const HWND p = page.GetSafeHwnd();
      EXPECT_EQ(page.m_levelMaximum, c.maximum) << c.width;
      EXPECT_NE(DlgText(p, rc::IDC_INT_IFF).find('5'), std::string::npos);
      zui::SimulateSpin(GetDlgItem(p, rc::IDC_INT_LEVELSPIN), -100);
      EXPECT_EQ(DlgText(p, rc::IDC_INT_LEVEL), std::to_string(c.maximum));
      zui::SimulateSpin(GetDlgItem(p, rc::IDC_INT_LEVELSPIN), 100);
      EXPECT_EQ(DlgText(p, rc::IDC_INT_LEVEL), "0");
      SetDlgItemTextA(p, rc::IDC_INT_LEVEL, std::to_string(c.maximum).c_str());
    });
    EXPECT_NE(std::find(partners.calls.begin(), partners.calls.end(),
                        "SetInterruptBreak(1," + std::to_string(c.maximum) + ")"),
              partners.calls.end());
    partners.calls.clear();
  }
}

TEST_F(InterruptPageTest, LevelAboveTheMaximumIsRefused) {
  host.Set(kIntProfile, "Interrupt", "EnableSetInterruptLevel", "1");
  rc::CSelectInterrupt page(host, partners, kIntProfile);
  RunSheet({&page}, [&](HWND sheet) {
    SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_INT_LEVEL, "8");
    zui::ClearMessageBoxes();
    zui::QueueMessageBoxAnswer(IDOK);
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(host.writes.empty());
    SetDlgItemTextA(page.GetSafeHwnd(), rc::IDC_INT_LEVEL, "7");
  });
  EXPECT_EQ(host.Key(kIntProfile, "Interrupt", "InterruptLevel"), "7");
}

TEST_F(InterruptPageTest, InterruptOffImpliesStepInterruptOff) {
  host.Set(kIntProfile, "Interrupt", "Interrupt", "1");
  host.Set(kIntProfile, "Interrupt", "StepInterrupt", "1");
  rc::CSelectInterrupt page(host, partners, kIntProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    EXPECT_FALSE(Checked(p, rc::IDC_INT_INTERRUPT));
    Click(p, rc::IDC_INT_INTERRUPT);
    EXPECT_TRUE(Checked(p, rc::IDC_INT_STEPINTERRUPT));
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].first, static_cast<LONG>(0xE10B3100));
    Click(p, rc::IDC_INT_STEPINTERRUPT);
    EXPECT_FALSE(Checked(p, rc::IDC_INT_INTERRUPT));
    EXPECT_FALSE(Checked(p, rc::IDC_INT_STEPINTERRUPT));
    ASSERT_EQ(host.errors.size(), 2u);
    EXPECT_EQ(host.errors[1].first, static_cast<LONG>(0xE10B3000));
    Click(p, rc::IDC_INT_STEPINTERRUPT);  // step off alone is fine
    EXPECT_EQ(host.errors.size(), 2u);
  });
  EXPECT_EQ(host.Key(kIntProfile, "Interrupt", "Interrupt"), "1");
  EXPECT_EQ(host.Key(kIntProfile, "Interrupt", "StepInterrupt"), "0");
}

TEST_F(InterruptPageTest, WithoutLevelRowsTheLowerBoxesCloseUpSkippingHiddenOnes) {
  host.Set(kIntProfile, "Execution", "TargetResetDisable", "1");
  host.Set(kIntProfile, "SettingsKavel", "PeripheralCircuits", "0");
  rc::CSelectInterrupt page(host, partners, kIntProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (int id : {rc::IDC_INT_BREAK, rc::IDC_INT_LEVEL, rc::IDC_INT_LEVELSPIN, rc::IDC_INT_IFF})
      EXPECT_FALSE(Visible(p, id)) << id;
    EXPECT_FALSE(Visible(p, rc::IDC_INT_POWERONRESET));
    const RECT first = ChildRect(p, rc::IDC_INT_INTERRUPT), step = ChildRect(p, rc::IDC_INT_STEPINTERRUPT);
    const int gap = step.top - first.bottom + 1;
    const RECT reset = ChildRect(p, rc::IDC_INT_RESETDISABLE), peripheral = ChildRect(p, rc::IDC_INT_PERIPHERAL);
    EXPECT_EQ(reset.top, step.bottom + gap);
    EXPECT_EQ(reset.left, step.left);
    EXPECT_EQ(peripheral.top, reset.bottom + gap);
    EXPECT_TRUE(Checked(p, rc::IDC_INT_RESETDISABLE));
  });
  EXPECT_FALSE(host.Has(kIntProfile, "Interrupt", "InterruptBreak"));
  EXPECT_FALSE(host.Has(kIntProfile, "SettingsKavel", "PoweronReset"));
  EXPECT_EQ(host.Key(kIntProfile, "SettingsKavel", "PeripheralCircuits"), "0");
  EXPECT_EQ(host.Key(kIntProfile, "Execution", "TargetResetDisable"), "1");
}

TEST_F(InterruptPageTest, EnablingTheResetAsksOnceThenDropsBreakpointsSilently) {
  BreakpointsAtRisk();
  int questions = 0;
  nested = [&](HWND dialog) {
    ++questions;
    CheckDlgButton(dialog, rc::IDC_BPCONFIRM_NOASK, BST_CHECKED);
    zui::PressDialogButton(dialog, IDOK);
  };
  for (int round = 0; round < 2; ++round) {
    partners.enabledEvents = {6};
    rc::CSelectInterrupt page(host, partners, host.activeProfile);
    RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), rc::IDC_INT_RESETDISABLE); });
  }
  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(rc::AskBeforeDisablingBreakpoints());
  EXPECT_EQ(ResetCalls(), (std::vector<std::string>{"EnableAllEvents(0)", "SetResetDisable(0)", "EnableAllEvents(0)",
                                                    "SetResetDisable(0)"}));
  // A new connection asks again.
  rc::ResetBreakpointQuestion();
  partners.enabledEvents = {6};
  rc::CSelectInterrupt page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), rc::IDC_INT_RESETDISABLE); });
  EXPECT_EQ(questions, 2);
}

TEST_F(InterruptPageTest, NoQuestionWithoutEnabledBreakpointsOrResetBit) {
  for (int variant = 0; variant < 2; ++variant) {
    BreakpointsAtRisk();
    partners.calls.clear();
    if (variant == 0)
      partners.enabledEvents.clear();
    else
      partners.resetControl = 1;
    nested = [&](HWND dialog) {
      ADD_FAILURE() << "asked";
      zui::PressDialogButton(dialog, IDCANCEL);
    };
    rc::CSelectInterrupt page(host, partners, host.activeProfile);
    RunSheet({&page}, [&](HWND) { Click(page.GetSafeHwnd(), rc::IDC_INT_RESETDISABLE); });
    EXPECT_EQ(ResetCalls(), (std::vector<std::string>{"SetResetDisable(0)"})) << variant;
  }
}

TEST_F(InterruptPageTest, CancellingTheQuestionRestoresTheBoxAndKeepsThePage) {
  BreakpointsAtRisk();
  nested = [&](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); };
  rc::CSelectInterrupt page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND sheet) {
    const HWND p = page.GetSafeHwnd();
    Click(p, rc::IDC_INT_RESETDISABLE);
    zui::PressDialogButton(sheet, IDOK);
    EXPECT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(Checked(p, rc::IDC_INT_RESETDISABLE));
    ended = true;
    zui::PressDialogButton(sheet, IDCANCEL);
  });
  EXPECT_TRUE(ResetCalls().empty());
  EXPECT_TRUE(rc::AskBeforeDisablingBreakpoints());
  EXPECT_EQ(partners.enabledEvents, (std::vector<ULONG>{6}));
}

TEST_F(InterruptPageTest, RunningTargetDisablesEverythingAndApplyWritesTheSameValues) {
  GoLive();
  host.stopped = false;
  partners.interrupt["Interrupt"] = 0;
  partners.breakLevel = 3;
  partners.kavel[rc::KavelSetting::PoweronReset] = 1;
  rc::CSelectInterrupt page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {
    const HWND p = page.GetSafeHwnd();
    for (HWND child = GetWindow(p, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      EXPECT_FALSE(IsWindowEnabled(child));
  });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetPoweronReset(1)", "SetResetDisable(1)", "SetInterrupt(0)",
                                                      "SetStepInterrupt(1)", "SetInterruptBreak(1,3)"}));
  EXPECT_TRUE(host.writes.empty());
}

TEST_F(InterruptPageTest, EventRoutines) {
  partners.events = {0, 3, 4, 9};
  EXPECT_FALSE(rc::HasActiveEvents(partners));
  partners.enabledEvents = {4, 9};
  EXPECT_TRUE(rc::HasActiveEvents(partners));
  partners.eventListResult = E_FAIL;
  EXPECT_FALSE(rc::HasActiveEvents(partners));
  partners.eventListResult = S_OK;

  rc::DisableActiveEvents(host, partners);
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"LoadProfile", "EnableEvents(4,0)", "EnableEvents(9,0)", "SaveProfile"}));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].first, static_cast<LONG>(0xE10BFF00));
  partners.calls.clear();
  rc::DisableActiveEvents(host, partners);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"LoadProfile", "SaveProfile"}));
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(InterruptPageTest, BreakpointsBlockedByReset) {
  // Not connected: the active profile decides.
  host.Set("", "Connection", "TargetType", "ocd(vorn/h1)");
  EXPECT_FALSE(rc::AreBreakpointsBlockedByReset(host, partners));
  host.Set("", "Execution", "TargetResetDisable", "0");
  EXPECT_TRUE(rc::AreBreakpointsBlockedByReset(host, partners));
  host.Set("", "Connection", "TargetType", "OCD(Vorn/H2)");
  EXPECT_FALSE(rc::AreBreakpointsBlockedByReset(host, partners));
  // Connected: a Calder device with the reset enabled and bit 1.
  partners.notConnected = false;
  const struct {
    SHORT calder;
    LONG disable;
    SHORT control;
    bool blocked;
  } cases[] = {{1, 0, 2, true}, {1, 0, 1, false}, {0, 0, 2, false}, {1, 1, 2, false}, {1, -1, 3, false}};
  for (const auto& c : cases) {
    partners.calder = c.calder;
    partners.interrupt["TargetResetDisable"] = c.disable;
    partners.resetControl = c.control;
    EXPECT_EQ(rc::AreBreakpointsBlockedByReset(host, partners), c.blocked)
        << c.calder << " " << c.disable << " " << c.control;
  }
}

TEST_F(InterruptPageTest, SheetWithPartnersHoldsTheWorkingPage) {
  rc::ProfileSheetPages pages(host, partners, kIntProfile);
  EXPECT_NE(dynamic_cast<rc::CSelectInterrupt*>(pages.interrupt.get()), nullptr);
}

}  // namespace
}  // namespace conntest
