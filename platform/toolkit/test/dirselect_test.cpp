// The folder chooser as a dialog: its standard controls, the folder list
// of the start folder's parts, a row's selection and OK's choice.
#include <gtest/gtest.h>

#include <string>

#include "shell/dlgs.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "toolkit/lbedit.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/window.h"

namespace {

std::string DirDlgText(HWND dialog, int id) {
  char buffer[512] = {};
  ::GetDlgItemTextA(dialog, id, buffer, static_cast<int>(sizeof buffer));
  return buffer;
}

TEST(DirSelectDialogTest, StandardControlsAndFolderList) {
  SECDirSelectDlg chooser("Pick", nullptr, "C:\\work\\src");
  int rows = -1;
  bool allThere = false;
  zt::ModalHookScope hook([&](HWND dialog) {
    allThere = true;
    for (int id : {1088, 1090, 1152, 1121, 1137, 1037, 1038, IDOK, IDCANCEL})
      allThere = allThere && ::GetDlgItem(dialog, id) != nullptr;
    rows = static_cast<int>(::SendDlgItemMessageA(dialog, 1121, LB_GETCOUNT, 0, 0));
    EXPECT_EQ(DirDlgText(dialog, 1088), "C:\\work\\src");
    ::SendDlgItemMessageA(dialog, 1121, LB_SETCURSEL, 1, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1121, LBN_SELCHANGE), 0);
    EXPECT_EQ(DirDlgText(dialog, 1088), "C:\\work");
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(chooser.DoModalDialog(), IDOK);
  EXPECT_TRUE(allThere);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(std::string(chooser.GetPath()), "C:\\work");
  EXPECT_EQ(chooser.GetSafeHwnd(), nullptr);
}

TEST(DirSelectDialogTest, TypedNameWinsAndCancelChoosesNothing) {
  SECDirSelectDlg chooser("Pick", nullptr, "C:\\work");
  {
    zt::ModalHookScope hook([](HWND dialog) {
      ::SetDlgItemTextA(dialog, 1152, "D:\\other");
      zui::PressDialogButton(dialog, IDOK);
    });
    EXPECT_EQ(chooser.DoModalDialog(), IDOK);
    EXPECT_EQ(std::string(chooser.GetPath()), "D:\\other");
  }
  SECDirSelectDlg cancelled("Pick", nullptr, "C:\\work");
  zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
  EXPECT_EQ(cancelled.DoModalDialog(), IDCANCEL);
  EXPECT_TRUE(cancelled.GetPath().IsEmpty());
}

// DoModal asks the folder browser, which opens at the initial folder.
TEST(DirSelectDialogTest, TheBrowserOpensAtTheInitialFolder) {
  zt::Sandbox box;
  box.writeFile("work/src/main.c", "");
  SECDirSelectDlg chooser("Pick", nullptr, "C:\\work\\src");
  std::string title, selected;
  zt::ModalHookScope hook([&](HWND dialog) {
    title = DirDlgText(dialog, IDC_BROWSE_TITLE);
    HWND tree = ::GetDlgItem(dialog, IDC_BROWSE_TREE);
    char text[64] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = HTREEITEM(static_cast<std::uint32_t>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)));
    it.pszText = text;
    it.cchTextMax = sizeof text;
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    selected = text;
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(chooser.DoModal(), IDOK);
  EXPECT_EQ(title, "Pick");
  EXPECT_EQ(selected, "src");
  EXPECT_EQ(std::string(chooser.GetPath()), "C:\\work\\src");
}

}  // namespace
