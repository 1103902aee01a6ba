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
    parent = std::make_unique<CFrameWnd>();
    ASSERT_TRUE(parent->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    view = std::make_unique<runctl::CDebugView>(partners);
    ASSERT_TRUE(view->CreateView(parent.get(), CRect(0, 0, 400, 300), 100));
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

}  // namespace
