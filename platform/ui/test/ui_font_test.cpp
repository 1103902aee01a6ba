// The window font: WM_SETFONT / WM_GETFONT answered by DefWindowProc for
// every window, controls included.
#include <gtest/gtest.h>

#include "gdi/gdi.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

class UiFont : public zt::SandboxTest {};

WPARAM FontParam(HFONT f) { return static_cast<WPARAM>(static_cast<std::uint32_t>(f)); }
HFONT FontOf(HWND h) { return HFONT(static_cast<std::uint32_t>(SendMessageA(h, WM_GETFONT, 0, 0))); }

TEST_F(UiFont, EachWindowKeepsTheFontLastSetAndDropsItWithTheWindow) {
  HWND top = CreateWindowExA(0, "#32770", "top", WS_OVERLAPPED, 0, 0, 200, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(top);
  // Plain windows and the predefined controls alike.
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 50, 20, top, HMENU(1), HINSTANCE(), nullptr);
  HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD, 0, 30, 50, 20, top, HMENU(2), HINSTANCE(), nullptr);
  HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 60, 50, 20, top, HMENU(3), HINSTANCE(), nullptr);
  ASSERT_TRUE(edit && button && list);

  HFONT a = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  HFONT b = HFONT(GetStockObject(DEFAULT_GUI_FONT));
  ASSERT_TRUE(a && b);
  for (HWND h : {top, edit, button, list}) {
    EXPECT_FALSE(FontOf(h)) << "a new window has no font";
    EXPECT_EQ(SendMessageA(h, WM_SETFONT, FontParam(a), FALSE), 0);
    EXPECT_EQ(FontOf(h), a);
  }
  // Per window: setting one leaves the others alone; the last set wins;
  // NULL goes back to the system font.
  SendMessageA(edit, WM_SETFONT, FontParam(b), FALSE);
  EXPECT_EQ(FontOf(edit), b);
  EXPECT_EQ(FontOf(button), a);
  SendMessageA(button, WM_SETFONT, 0, FALSE);
  EXPECT_FALSE(FontOf(button));
  EXPECT_EQ(FontOf(list), a);

  HWND gone = list;
  DestroyWindow(list);
  EXPECT_EQ(SendMessageA(gone, WM_GETFONT, 0, 0), 0);
  HWND again = CreateWindowExA(0, "ListBox", "", WS_CHILD, 0, 60, 50, 20, top, HMENU(3), HINSTANCE(), nullptr);
  EXPECT_FALSE(FontOf(again)) << "a new window never inherits an old one's font";
  DestroyWindow(top);
  DeleteObject(a);
}

TEST_F(UiFont, RedrawFlagInvalidatesTheWindow) {
  HWND h = CreateWindowExA(0, "Static", "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 50, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
  ASSERT_TRUE(h);
  zt::PumpUntilIdle();
  ValidateRect(h, nullptr);
  HFONT f = HFONT(GetStockObject(ANSI_FIXED_FONT));
  SendMessageA(h, WM_SETFONT, FontParam(f), MAKELPARAM(FALSE, 0));
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << "without the redraw flag nothing is invalidated";
  SendMessageA(h, WM_SETFONT, FontParam(f), MAKELPARAM(TRUE, 0));
  EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE));
  EXPECT_EQ(FontOf(h), f);
  DestroyWindow(h);
}

}  // namespace
