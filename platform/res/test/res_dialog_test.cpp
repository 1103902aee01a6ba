// A dialog built from a resource template runs modal through the dialog
// manager; the modal hook fills the edit and presses OK.
#include <gtest/gtest.h>

#include <string>

#include "res/res.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/module.h"

namespace {

std::string g_typed;

INT_PTR CALLBACK PageSetupProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(dlg, 1000, "&p");
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    char buf[64];
    GetDlgItemTextA(dlg, 1000, buf, sizeof buf);
    g_typed = buf;
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

TEST(ResDialog, TemplateRunsModalThroughTheHook) {
  zt::Sandbox box;
  HINSTANCE res = zres::LoadResourceModule(zw::ProgramModule());
  ASSERT_TRUE(zw::ModuleIsData(res));
  std::string caption, initial;
  int controls = 0;
  DWORD okHelp = 0, editHelp = 1;
  zui::SetModalHook([&](HWND dlg) {
    okHelp = GetWindowContextHelpId(GetDlgItem(dlg, IDOK));
    editHelp = GetWindowContextHelpId(GetDlgItem(dlg, 1000));
    char buf[64];
    GetWindowTextA(dlg, buf, sizeof buf);
    caption = buf;
    GetDlgItemTextA(dlg, 1000, buf, sizeof buf);
    initial = buf;
    for (int id : {1000, IDOK, IDCANCEL})
      if (GetDlgItem(dlg, id)) ++controls;
    SetDlgItemTextA(dlg, 1000, "12");
    zui::PressDialogButton(dlg, IDOK);
  });
  INT_PTR r = DialogBoxParamA(res, MAKEINTRESOURCEA(22702), HWND(), PageSetupProc, 0);
  zui::SetModalHook(nullptr);
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(caption, "Page Setup");
  EXPECT_EQ(initial, "&p");
  EXPECT_EQ(controls, 3);
  EXPECT_EQ(g_typed, "12");
  EXPECT_EQ(okHelp, 0x80010001u) << "the template's help id on the control";
  EXPECT_EQ(editHelp, 0u);

  // A template the module lacks: the dialog fails, nothing hangs.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamA(res, MAKEINTRESOURCEA(9999), HWND(), PageSetupProc, 0), -1);
}

}  // namespace
