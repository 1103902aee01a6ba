// The register window's properties and bank dialogs and its context menu.
#include "../src/dialogs.h"
#include "cpustateview_support.h"
#include "testkit/dialogs.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace rwtest {
namespace {

class RegisterWindowCommands : public RegisterWindowTest {
 protected:
  void SetUp() override {
    RegisterWindowTest::SetUp();
    FourRegisters();
  }
  std::vector<UINT> MenuIds(CCpuStateView* view) {
    HMENU popup;
    HMENU menu = view->LoadContextMenu(popup);
    std::vector<UINT> ids;
    for (int i = 0; menu && i < ::GetMenuItemCount(popup); ++i)
      if (UINT id = ::GetMenuItemID(popup, i); id != 0 && id != static_cast<UINT>(-1)) ids.push_back(id);
    if (menu) ::DestroyMenu(menu);
    return ids;
  }
  static bool Has(const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
};

TEST_F(RegisterWindowCommands, TheSpinAndOkKeepTheCycleWithinRange) {
  EXPECT_EQ("1.1", CRegisterProperty::StepCycle("1.0", -1));
  EXPECT_EQ("0.1", CRegisterProperty::StepCycle("0.1", 1));
  EXPECT_EQ("20.0", CRegisterProperty::StepCycle("20.0", -1));
  target_->targetInfoWord0 = 2;
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  bool floatShown = true;
  zt::ModalHookScope hook([&](HWND dialog) {
    floatShown = ::IsWindowVisible(::GetDlgItem(dialog, CRegisterProperty::kFloatCheck)) != FALSE;
    ::SendMessageA(::GetDlgItem(dialog, CRegisterProperty::kFormatBox), CB_SETCURSEL, 1, 0);
    ::SetDlgItemTextA(dialog, CRegisterProperty::kCycleEdit, "25");
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, 54002, 0);
  EXPECT_FALSE(floatShown);  // the target has no real-number registers
  EXPECT_EQ("20.0", view->m_prop.refreshCycle);
  EXPECT_EQ(1, view->m_prop.format);
}

TEST_F(RegisterWindowCommands, AShadowBankGivesTheBankDialogItsOtherTitle) {
  target_->bankNames[0] = {"Normal", "Shadow 1"};
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  std::string title, label;
  zt::ModalHookScope hook([&](HWND dialog) {
    char text[128] = {};
    ::GetWindowTextA(dialog, text, sizeof text);
    title = text;
    ::GetDlgItemTextA(dialog, CRegisterBankDlg::kLabel, text, sizeof text);
    label = text;
    ::SendMessageA(::GetDlgItem(dialog, 11012), CB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  view->SendMessage(WM_COMMAND, 38937, 0);
  EXPECT_EQ("Shadow Bank", title);
  EXPECT_EQ("Shadow &bank:", label);
  EXPECT_EQ(1, view->m_prop.bankIndex);
  EXPECT_EQ(1, Bar(0)->ComboSelection(0));
}

TEST_F(RegisterWindowCommands, TheContextMenuDropsWhatTheTargetCannotDo) {
  target_->bankNames[0] = {"B0", "B1"};
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  std::vector<UINT> ids = MenuIds(view);
  EXPECT_FALSE(Has(ids, 38935));  // no banks: no group toggles
  EXPECT_FALSE(Has(ids, 39527));
  EXPECT_FALSE(Has(ids, 39511));  // no periodic refresh
  EXPECT_TRUE(Has(ids, 38937));
  EXPECT_FALSE(Has(ids, 38938));
  EXPECT_TRUE(Has(ids, 54000));
  host_->keys[39177] = "Ctrl+M";
  HMENU popup;
  HMENU menu = view->LoadContextMenu(popup);
  char text[64] = {};
  ::GetMenuStringA(popup, 38951, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string("Clear &Marks\tCtrl+M"), text);
  ::DestroyMenu(menu);
}

TEST_F(RegisterWindowCommands, EditCommandsReachTheEditAndAltCFocusesTheBankBox) {
  target_->bankNames[0] = {"B0", "B1"};
  ASSERT_EQ(S_OK, Connect());
  CCpuStateView* view = Open(0);
  ASSERT_NE(nullptr, view);
  auto enabled = [&](UINT id) {
    struct Probe : CCmdUI {
      bool on = false;
      void Enable(BOOL b = TRUE) override { on = b != FALSE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(view, FALSE);
    return probe.on;
  };
  EXPECT_FALSE(enabled(57642));
  view->SendMessage(WM_LBUTTONDOWN, 0,
                    MAKELPARAM(view->m_groups[0].maxName * view->m_nCharWidth + 3 * view->m_nCharWidth, 2));
  ASSERT_TRUE(view->m_wndEdit.IsWindowVisible());
  EXPECT_TRUE(enabled(57642));
  EXPECT_TRUE(enabled(57634));  // the value selected as the edit opens
  view->m_wndEdit.SetSel(1, 1);
  EXPECT_FALSE(enabled(57634));  // nothing selected
  view->SendMessage(WM_COMMAND, 57642, 0);
  EXPECT_TRUE(enabled(57634));
  MSG key{};
  key.hwnd = Bar(0)->GetSafeHwnd();
  key.message = WM_SYSKEYDOWN;
  key.wParam = 'C';
  EXPECT_TRUE(Bar(0)->PreTranslateMessage(&key));
  EXPECT_EQ(Bar(0)->GetBankCombo(0)->GetSafeHwnd(), ::GetFocus());
}

}  // namespace
}  // namespace rwtest
