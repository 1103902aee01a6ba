// Up-down, progress, tab, hot-key and tool-tip controls, and image lists.
#include <cstring>

#include "ctl_test_util.h"
#include "gdi/gdi.h"
#include "ui/zui.h"

namespace {

class CtlCommon : public ctltest::ControlTest {};

TEST_F(CtlCommon, UpDownRangePositionBuddyAndUserSpin) {
  HWND edit = make("Edit", 0, 60);
  HWND ud = make(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT, 61);
  EXPECT_EQ(SendMessageA(ud, UDM_GETBUDDY, 0, 0), static_cast<LRESULT>(edit.v));
  EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));  // 100 down to 0
  SendMessageA(ud, UDM_SETRANGE32, 1, 8);
  parent.clear();
  EXPECT_EQ(SendMessageA(ud, UDM_SETPOS32, 0, 20), 1);  // answers the old position, clamps the new
  EXPECT_EQ(Text(edit), "8");
  SetWindowTextA(edit, "5");
  BOOL error = TRUE;
  EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 5);
  EXPECT_FALSE(error);
  SetWindowTextA(edit, "five");
  SendMessageA(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error));
  EXPECT_TRUE(error);
  SetWindowTextA(edit, "5");
  parent.clear();
  zui::SimulateSpin(ud, +1);
  EXPECT_EQ(Text(edit), "6");
  EXPECT_EQ(parent.codes(WM_NOTIFY), (std::vector<int>{static_cast<int>(UDN_DELTAPOS)}));
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == UDN_DELTAPOS; };
  zui::SimulateSpin(ud, +1);
  EXPECT_EQ(Text(edit), "6");  // refused
  parent.onNotify = nullptr;
  for (int i = 0; i < 5; ++i) zui::SimulateSpin(ud, +1);
  EXPECT_EQ(Text(edit), "8");  // stops at the limit without UDS_WRAP
}

TEST_F(CtlCommon, ProgressRangePositionAndStepping) {
  HWND pb = make(PROGRESS_CLASSA, 0, 62);
  SendMessageA(pb, PBM_SETRANGE32, 10, 50);
  PBRANGE r{};
  EXPECT_EQ(SendMessageA(pb, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r)), 10);
  EXPECT_EQ(r.iHigh, 50);
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 10);  // the position moved into the range
  EXPECT_EQ(SendMessageA(pb, PBM_SETPOS, 99, 0), 10);
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 50);
  SendMessageA(pb, PBM_SETPOS, 45, 0);
  SendMessageA(pb, PBM_SETSTEP, 10, 0);
  SendMessageA(pb, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), 15);  // past the end it starts again
  EXPECT_TRUE(parent.notes.empty());
}

TEST_F(CtlCommon, TabSelectionByCodeIsQuietAUserClickCanBeRefused) {
  HWND tab = make(WC_TABCONTROLA, 0, 63);
  TCITEMA it{};
  it.mask = TCIF_TEXT;
  for (const char* t : {"One", "Two", "Three"}) {
    it.pszText = const_cast<LPSTR>(t);
    SendMessageA(tab, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&it));
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);  // the first tab is selected as it comes
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_TRUE(parent.notes.empty());
  zui::SimulateTabClick(tab, 1);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(parent.codes(WM_NOTIFY),
            (std::vector<int>{static_cast<int>(TCN_SELCHANGING), static_cast<int>(TCN_SELCHANGE)}));
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING; };
  zui::SimulateTabClick(tab, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
  char buf[16] = {};
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(tab, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&it));
  EXPECT_STREQ(buf, "Three");
  SendMessageA(tab, TCM_DELETEITEM, 0, 0);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);  // follows its tab
}

// Clicks: on a tab it is chosen (the parent may refuse), the hit test
// names the tab; the halves of an up-down turn it up and down.
TEST_F(CtlCommon, ClicksChooseTabsAndTurnUpDowns) {
  HWND tab = make(WC_TABCONTROLA, 0, 64);
  TCITEMA it{};
  it.mask = TCIF_TEXT;
  for (const char* t : {"One", "Two", "Three"}) {
    it.pszText = const_cast<LPSTR>(t);
    SendMessageA(tab, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&it));
  }
  RECT third{};
  SendMessageA(tab, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  const LPARAM onThird = MAKELPARAM((third.left + third.right) / 2, (third.top + third.bottom) / 2);
  TCHITTESTINFO hit{POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2}, 0};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  hit.pt = POINT{third.right + 200, 1};
  EXPECT_EQ(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));
  parent.clear();
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, onThird);
  SendMessageA(tab, WM_LBUTTONUP, 0, onThird);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), tab);
  EXPECT_EQ(parent.codes(WM_NOTIFY), (std::vector<int>{static_cast<int>(TCN_SELCHANGING),
                                                       static_cast<int>(TCN_SELCHANGE), static_cast<int>(NM_CLICK)}));
  SendMessageA(tab, TCM_SETCURSEL, 0, 0);
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING; };
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, onThird);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0) << "refused";
  parent.onNotify = nullptr;

  HWND edit = make("Edit", 0, 65);
  HWND ud = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 0, 0, 16, 30,
                            parent.hwnd, HMENU(66), HINSTANCE(), nullptr);
  SendMessageA(ud, UDM_SETRANGE32, 0, 10);
  SendMessageA(ud, UDM_SETPOS32, 0, 5);
  SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 3));
  EXPECT_EQ(Text(edit), "6");
  EXPECT_EQ(GetFocus(), edit);
  SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 27));
  SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 27));
  EXPECT_EQ(Text(edit), "4");
}

TEST_F(CtlCommon, HotKeyRulesReplaceRefusedModifiers) {
  HWND hk = make(HOTKEY_CLASSA, 0, 64);
  SendMessageA(hk, HKM_SETHOTKEY, MAKEWORD('K', HOTKEYF_CONTROL), 0);
  EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL));
  EXPECT_TRUE(parent.notes.empty());
  SendMessageA(hk, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
  struct Case {
    WORD mods;
    WORD want;
  };
  const Case cases[] = {{0, HOTKEYF_CONTROL | HOTKEYF_ALT},
                        {HOTKEYF_SHIFT, HOTKEYF_CONTROL | HOTKEYF_ALT},
                        {HOTKEYF_CONTROL, HOTKEYF_CONTROL},
                        {HOTKEYF_SHIFT | HOTKEYF_ALT, HOTKEYF_SHIFT | HOTKEYF_ALT}};
  for (const Case& c : cases) {
    zui::SimulateHotKey(hk, VK_F5, c.mods);
    EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F5, c.want)) << c.mods;
  }
  EXPECT_EQ(parent.codes(WM_COMMAND).size(), 4u);

  // Keys typed into the control, with the key-state table's modifiers.
  SendMessageA(hk, HKM_SETRULES, 0, 0);
  zui::SetKeyState(VK_CONTROL, true);
  SendMessageA(hk, WM_KEYDOWN, 'A', 0);
  EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), MAKEWORD('A', HOTKEYF_CONTROL));
  SendMessageA(hk, WM_KEYDOWN, VK_DELETE, 0);  // not taken with a modifier
  EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), MAKEWORD('A', HOTKEYF_CONTROL));
  zui::ResetKeyState();
  SendMessageA(hk, WM_KEYDOWN, VK_BACK, 0);  // clears
  EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), 0);
}

TEST_F(CtlCommon, ToolTipToolsAndTexts) {
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP, 0, 0, 0, 0, parent.hwnd, HMENU(), HINSTANCE(), nullptr);
  HWND button = make("Button", 0, 65);
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = parent.hwnd;
  ti.uId = button.v;
  ti.lpszText = const_cast<LPSTR>("Press me");
  EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
  ti.uId = 7;
  ti.uFlags = 0;
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

  char buf[80] = {};
  TOOLINFOA q{};
  q.cbSize = sizeof q;
  q.hwnd = parent.hwnd;
  q.uId = button.v;
  q.lpszText = buf;
  SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
  EXPECT_STREQ(buf, "Press me");
  q.lpszText = const_cast<LPSTR>("Changed");
  SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&q));
  q.lpszText = buf;
  SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
  EXPECT_STREQ(buf, "Changed");

  // A callback tool asks its window for the text.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code == TTN_GETDISPINFOA) std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(hdr)->szText, "asked");
    return 0;
  };
  q.uId = 7;
  SendMessageA(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LPARAM>(&q));
  EXPECT_STREQ(buf, "asked");
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&q));
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(CtlCommon, ImageListsCountAndReplaceImages) {
  HIMAGELIST il = ImageList_Create(16, 15, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_TRUE(il);
  EXPECT_EQ(ImageList_AddIcon(il, HICON(0x100u)), 0);
  EXPECT_EQ(ImageList_AddIcon(il, HICON(0x101u)), 1);
  EXPECT_EQ(ImageList_Add(il, HBITMAP(0x200u), HBITMAP()), 2);  // an unknown size counts as one image
  EXPECT_EQ(ImageList_GetImageCount(il), 3);
  EXPECT_EQ(ImageList_ReplaceIcon(il, 5, HICON(0x102u)), -1);
  EXPECT_TRUE(ImageList_Remove(il, 0));
  EXPECT_EQ(ImageList_GetImageCount(il), 2);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(il, &cx, &cy));
  EXPECT_EQ(cx * 100 + cy, 1615);
  HIMAGELIST copy = ImageList_Duplicate(il);
  EXPECT_TRUE(ImageList_SetIconSize(il, 32, 32));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);  // a new size drops the images
  EXPECT_EQ(ImageList_GetImageCount(copy), 2);
  EXPECT_TRUE(ImageList_Destroy(il));
  EXPECT_FALSE(ImageList_Destroy(il));
  EXPECT_EQ(ImageList_GetImageCount(il), 0);
  EXPECT_TRUE(ImageList_Destroy(copy));

  // A strip adds one image per width.
  HBITMAP bitmap = CreateBitmap(48, 16, 1, 24, nullptr);
  HIMAGELIST three = ImageList_Create(16, 16, ILC_COLOR24, 0, 4);
  EXPECT_EQ(ImageList_Add(three, bitmap, HBITMAP()), 0);
  EXPECT_EQ(ImageList_GetImageCount(three), 3);
  ImageList_Destroy(three);
  DeleteObject(bitmap);
  zui::SetBitmapSizeQuery([](HBITMAP, SIZE* s) {
    *s = SIZE{64, 16};
    return true;
  });
  HIMAGELIST strip = ImageList_Create(16, 16, ILC_COLOR, 0, 4);
  EXPECT_EQ(ImageList_Add(strip, HBITMAP(0x300u), HBITMAP()), 0);
  EXPECT_EQ(ImageList_GetImageCount(strip), 4);
  zui::SetBitmapSizeQuery(nullptr);
  ImageList_Destroy(strip);
}

}  // namespace
