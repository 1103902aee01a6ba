// RunCtl's dialogs on their resource templates.
#include "../src/dialogs.h"

#include <gtest/gtest.h>

#include "testkit/dialogs.h"
#include "ui/window.h"
#include "win/clock.h"
#include "win/module.h"

namespace {

// Each test gets a new fixture, so the module with the dialog templates is loaded before the test
// body and freed after it.
class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources_);
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp has failed, so the handle can still be null
    // here.
    if (resources_) FreeLibrary(resources_);
  }
  HMODULE resources_{};
};

std::string ItemText(HWND dialog, int id) {
  // The zeroed buffer yields an empty string if the control can't be read; text beyond 255
  // characters is cut.
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST_F(DialogTest, LoadConfirmation) {
  for (int button : {IDYES, IDNO}) {
    // The hook has to exist before the dialog runs, because the modal call returns only once a
    // button has been pressed.
    zt::ModalHookScope hook([&](HWND dialog) {
      CheckDlgButton(dialog, 10205, BST_CHECKED);
      zui::PressDialogButton(dialog, button);
    });
    bool dontAsk = false;
    EXPECT_EQ(runctl::RunLoadConfirmDialog(resources_, HWND(), dontAsk), button);
    EXPECT_TRUE(dontAsk);
  }
}

TEST_F(DialogTest, BuildConfirmationListAndCancel) {
  // The leading newline gives no empty first entry, and the newline between two names becomes the
  // CR LF that a Windows edit control needs to break a line.
  EXPECT_EQ(runctl::BuildListText("\na.c\nb.c"), "a.c\r\nb.c");
  std::string shown;
  bool preset = false;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      // Text and check state are copied out here because the controls are gone once the dialog has
      // returned.
      shown = ItemText(dialog, 10398);
      preset = IsDlgButtonChecked(dialog, 10399) == BST_CHECKED;
      zui::PressDialogButton(dialog, IDNO);
    });
    // The flag goes in and out: the true passed here appears as the checked box 10399, and
    // answering No hands it back unchanged.
    bool remember = true;
    EXPECT_EQ(runctl::RunBuildConfirmDialog(resources_, HWND(), "\na.c\nb.c", remember), IDNO);
    EXPECT_TRUE(remember);
  }
  EXPECT_EQ(shown, "a.c\r\nb.c");
  EXPECT_TRUE(preset);
  zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
  bool remember = true;
  EXPECT_EQ(runctl::RunBuildConfirmDialog(resources_, HWND(), "\na.c", remember), IDCANCEL);
  EXPECT_FALSE(remember) << "Cancel clears the box";
}

TEST_F(DialogTest, WarningAndPasswordDialogs) {
  {
    zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
    EXPECT_FALSE(runctl::RunDebugMonitorDialog(resources_, HWND()));
  }
  {
    zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, IDOK); });
    EXPECT_TRUE(runctl::RunDebugMonitorDialog(resources_, HWND()));
  }
  zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, IDNO); });
  EXPECT_EQ(runctl::RunPasswordConfirmDialog(resources_, HWND()), IDNO);
}

TEST_F(DialogTest, SecurityReleaseWaitsOnTheClock) {
  zw::ManualClock clock;
  zw::SetClock(&clock);
  int checks = 0;
  const std::function<bool()> check = [&] {
    // Released at the third tick.
    if (++checks < 3) {
      clock.advance(1000);
      return false;
    }
    return true;
  };
  {
    // The hook's advance makes the first check due. Checks 1 and 2 fail and move the clock on by
    // 1000 each, and check 3 succeeds and ends the dialog with true, so no real time has to pass.
    zt::ModalHookScope hook([&](HWND) { clock.advance(1000); });
    EXPECT_TRUE(runctl::RunSecurityReleaseDialog(resources_, HWND(), false, check));
  }
  EXPECT_EQ(checks, 3);
  {
    zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, 10500); });
    // With checks already at 3, a further call of check would answer true, so the false result can
    // only come from button 10500.
    EXPECT_FALSE(runctl::RunSecurityReleaseDialog(resources_, HWND(), false, check));
  }
  // The second form checks once and ends with OK whatever the answer.
  checks = 0;
  const std::function<bool()> refuse = [&] {
    ++checks;
    return false;
  };
  {
    zt::ModalHookScope hook([&](HWND dialog) { zui::PressDialogButton(dialog, 10505); });
    EXPECT_TRUE(runctl::RunSecurityReleaseDialog(resources_, HWND(), true, refuse));
  }
  EXPECT_EQ(checks, 1);
  // The clock is a local variable, so it must be uninstalled before it goes out of scope;
  // otherwise later tests would read through a dangling pointer.
  zw::SetClock(nullptr);
}

}  // namespace
