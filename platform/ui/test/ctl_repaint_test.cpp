// In raster mode the predefined controls ask to be painted again when what
// they show changes, and only then.
#include <gtest/gtest.h>

#include "gdi/raster.h"
#include "testkit/ui.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/winuser.h"
#include "ui/zui.h"

namespace {

class UiControlRepaint : public ::testing::Test {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    parent_ =
        CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    zgdi::SetRasterEnabled(false);
  }
  HWND Make(const char* cls, DWORD style) {
    HWND h = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 60, parent_, HMENU(), HINSTANCE(),
                             nullptr);
    Painted(h);
    return h;
  }
  // Paints what is pending; false when nothing was.
  static bool Painted(HWND h) {
    const bool pending = zui::NeedsPaint(h);
    zt::PumpUntilIdle();
    return pending;
  }
  HWND parent_;
};

TEST_F(UiControlRepaint, ChangesRepaintAndRepeatsDoNot) {
  HWND edit = Make("Edit", ES_AUTOHSCROLL);
  SetWindowTextA(edit, "abc");
  EXPECT_TRUE(Painted(edit));
  SetWindowTextA(edit, "abc");
  EXPECT_FALSE(Painted(edit)) << "the same text again";
  SendMessageA(edit, WM_CHAR, 'd', 0);
  EXPECT_TRUE(Painted(edit));

  HWND check = Make("Button", BS_AUTOCHECKBOX);
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(Painted(check));
  SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_FALSE(Painted(check));

  HWND combo = Make("ComboBox", CBS_DROPDOWNLIST);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
  Painted(combo);
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(Painted(combo));
  SendMessageA(combo, CB_GETCURSEL, 0, 0);
  EXPECT_FALSE(Painted(combo)) << "reading changes nothing";

  HWND list = Make(WC_LISTVIEWA, LVS_REPORT);
  LVITEMA it{};
  it.mask = LVIF_TEXT;
  it.pszText = const_cast<LPSTR>("row");
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_TRUE(Painted(list));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_TRUE(Painted(list));
}

// A control changed while its parent was hidden shows the change when the
// parent is shown again: showing a window paints what lies in it.
TEST_F(UiControlRepaint, AChangeWhileHiddenIsPaintedWhenShown) {
  HWND page =
      CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent_, HMENU(), HINSTANCE(), nullptr);
  HWND edit = CreateWindowExA(0, "Edit", "old", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 120, 20, page, HMENU(),
                              HINSTANCE(), nullptr);
  Painted(edit);
  ShowWindow(page, SW_HIDE);
  SetWindowTextA(edit, "new");
  Painted(edit);
  ShowWindow(page, SW_SHOW);
  EXPECT_TRUE(zui::NeedsPaint(edit));
  EXPECT_TRUE(Painted(page));
  EXPECT_FALSE(Painted(edit)) << "painted once";
  DestroyWindow(page);
}

}  // namespace
