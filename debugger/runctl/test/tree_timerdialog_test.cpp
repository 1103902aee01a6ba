// The timer settings dialog on its resource template.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/frame.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/timercmds.h"
#include "tree/timerdialog.h"
#include "tree_fake.h"
#include "mfc/propsheet.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "win/module.h"

namespace {

class TreeTimerDialogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources);
    partners.resources = resources;
    partners.debugMode = true;
    partners.timerEnabled = true;
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
  }
  void TearDown() override {
    view.reset();
    parent.reset();
    FreeLibrary(resources);
    zt::SandboxTest::TearDown();
  }
  // Runs the settings with what the hook does to the dialog, then OK.
  // A dialog that stays open after OK is then cancelled.
  bool Run(const std::function<void(HWND)>& act, bool staysOpen = false) {
    zt::ModalHookScope hook([&](HWND dialog) {
      act(dialog);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      if (staysOpen) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    return runctl::TimerSettings(*view, partners);
  }

  HMODULE resources{};
  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<runctl::CDebugView> view;
};

TEST(TreeTimerClock, IndexesAndClocks) {
  const int indexes[] = {3, 0, 1, 2, 0};  // clocks 0, 1, 2, 3, 9
  const LONG clocks[] = {0, 1, 2, 3, 9};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(runctl::IndexOfClock(clocks[i]), indexes[i]) << clocks[i];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(runctl::IndexOfClock(runctl::ClockOfIndex(i)), i);
}

TEST_F(TreeTimerDialogTest, OkWithoutChangeSendsNothing) {
  EXPECT_TRUE(Run([](HWND) {}));
  EXPECT_TRUE(partners.calls.empty());
  // Each clock checks its own button, though the group's ids are not in
  // numeric order.
  const int buttons[] = {10323, 10298, 10297, 10650};  // clocks 0 to 3
  for (LONG clock = 0; clock < 4; ++clock) {
    partners.clock = clock;
    std::vector<int> checked;
    EXPECT_TRUE(Run([&](HWND dialog) {
      for (int id : {10298, 10297, 10650, 10323})
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) checked.push_back(id);
    }));
    EXPECT_EQ(checked, std::vector<int>{buttons[clock]}) << clock;
  }
  EXPECT_TRUE(partners.calls.empty());
}

TEST_F(TreeTimerDialogTest, ChangedCpuClockTextAlone) {
  partners.clock = 1;
  EXPECT_TRUE(Run([](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10298), static_cast<UINT>(BST_CHECKED));
    SetDlgItemTextA(dialog, 10426, "32");
  }));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetTimerClock(1,1)", "SetSimulatorCpuClock(32)"}));
}

TEST_F(TreeTimerDialogTest, FixedCpuClockAndFailures) {
  partners.cpuClockFixed = 1;
  partners.clock = 0;
  EXPECT_TRUE(Run([](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, 10323), static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, 10426)));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(10298, BN_CLICKED), 0);
    CheckRadioButton(dialog, 10298, 10323, 10298);
  }));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetTimerClock(1,1)"}));

  // A failing CPU clock keeps the dialog open (cancelled by the hook).
  partners.calls.clear();
  partners.cpuClockFixed = 0;
  partners.setCpuClockResult = E_FAIL;
  partners.clock = 1;
  EXPECT_FALSE(Run([](HWND dialog) { SetDlgItemTextA(dialog, 10426, "8"); }, true));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetTimerClock(1,1)", "SetSimulatorCpuClock(8)"}));
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{E_FAIL}));

  // Outside debug mode nothing opens.
  partners.debugMode = false;
  EXPECT_FALSE(runctl::TimerSettings(*view, partners));
}

// Timers with their own clocks: a sheet with one page per unit.
TEST_F(TreeTimerDialogTest, OwnClocksOpenTheSheetOnTheSelectedUnitsPage) {
  partners.config["Timer/IndividuateClock"] = 1;
  partners.lapTimers = 2;
  partners.strings = {{11358, "Main"}, {11359, "Lap"}, {17768, "Timer clocks"}};
  view->RefreshTree(0);
  view->OnTimerFolderExpanding();
  HTREEITEM folder = view->FindItemByKind(runctl::kTimerFolder);
  auto select = [&](DWORD data) {
    view->ClearSelection();
    view->SetSelected(view->FindItemByKind(data, folder), TRUE);
  };
  struct Seen {
    int active = -1;
    std::vector<std::string> tabs;
    bool buttonsHidden = false, editHidden = false;
  };
  // What the sheet shows, then what act does on the active page, then OK.
  auto run = [&](const std::function<void(HWND page)>& act, bool staysOpen = false) {
    Seen seen;
    zt::ModalHookScope hook([&](HWND window) {
      auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(window));
      ASSERT_NE(sheet, nullptr);
      seen.active = sheet->GetActiveIndex();
      for (int i = 0; i < sheet->GetPageCount(); ++i) seen.tabs.push_back(sheet->GetPage(i)->GetCaption().str());
      const HWND page = sheet->GetActivePage()->GetSafeHwnd();
      seen.buttonsHidden = !(GetWindowLongA(GetDlgItem(page, IDOK), GWL_STYLE) & WS_VISIBLE) &&
                           !(GetWindowLongA(GetDlgItem(page, IDCANCEL), GWL_STYLE) & WS_VISIBLE);
      seen.editHidden = !(GetWindowLongA(GetDlgItem(page, 10426), GWL_STYLE) & WS_VISIBLE);
      act(page);
      zui::PressDialogButton(window, IDOK);
      if (staysOpen) zui::PressDialogButton(window, IDCANCEL);
    });
    EXPECT_EQ(runctl::TimerSettings(*view, partners), !staysOpen);
    return seen;
  };

  select(12);
  Seen seen = run([](HWND) {});
  EXPECT_EQ(seen.active, 1);
  EXPECT_EQ(seen.tabs, (std::vector<std::string>{"Main", "Lap"}));
  EXPECT_TRUE(seen.buttonsHidden);
  EXPECT_TRUE(seen.editHidden);
  EXPECT_TRUE(partners.calls.empty());

  // The main timer: the first page; a changed choice sets that unit's clock.
  select(runctl::kMainTimerItem);
  partners.clock = 1;
  seen = run([](HWND page) {
    CheckDlgButton(page, 10298, BST_UNCHECKED);
    CheckDlgButton(page, 10297, BST_CHECKED);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(10297, BN_CLICKED), 0);
  });
  EXPECT_EQ(seen.active, 0);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetTimerClock(1,2)"}));

  // A refused clock keeps the sheet open and is reported.
  partners.calls.clear();
  partners.setClockResult = E_FAIL;
  partners.clock = 2;
  select(11);
  run(
      [](HWND page) {
        // The unit's clock 2 checked the second button.
        EXPECT_EQ(IsDlgButtonChecked(page, 10297), static_cast<UINT>(BST_CHECKED));
        CheckDlgButton(page, 10297, BST_UNCHECKED);
        CheckDlgButton(page, 10323, BST_CHECKED);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(10323, BN_CLICKED), 0);
      },
      true);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetTimerClock(0,0)"}));
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{E_FAIL}));

  // A help request on a page opens the timer settings topic.
  partners.calls.clear();
  partners.setClockResult = S_OK;
  run([](HWND page) { SendMessageA(page, WM_HELP, 0, 0); });
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ShowHelp(html\\DBG_DLG_PfmTimerSet.htm)"}));
}

TEST_F(TreeTimerDialogTest, HelpRequestOpensTheTimerSettingsTopic) {
  EXPECT_TRUE(Run([](HWND dialog) { SendMessageA(dialog, WM_HELP, 0, 0); }));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ShowHelp(html\\DBG_DLG_PfmTimerSet.htm)"}));
}

}  // namespace
