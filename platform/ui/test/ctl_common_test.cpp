// Up-down, progress, tab, hot-key and tool-tip controls, and image lists.
#include <cstring>
#include <string>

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

// Appends tabs "Tab0", "Tab1", ...
void AddTabs(HWND tab, int count) {
  TCITEMA it{};
  it.mask = TCIF_TEXT;
  for (int i = 0; i < count; ++i) {
    std::string t = "Tab" + std::to_string(i);
    it.pszText = t.data();
    SendMessageA(tab, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&it));
  }
}

// A row of eight 36-pixel tabs ("Tab0".."Tab7") in a 200-pixel control:
// the arrows take the row's last 32 pixels, four tabs fit before them,
// so the first tab shown runs from 0 to 4.
class CtlTabScroll : public CtlCommon {
 protected:
  HWND tab;
  void SetUp() override {
    CtlCommon::SetUp();
    tab = make(WC_TABCONTROLA, 0, 67);
    AddTabs(tab, 8);
  }
  HWND Arrows() const { return FindWindowExA(tab, HWND(), UPDOWN_CLASSA, nullptr); }
  RECT ItemRect(int i) const {
    RECT r{};
    SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The first tab shown: the one whose rectangle starts the row.
  int First() const {
    for (int i = 0; i < 8; ++i)
      if (ItemRect(i).left == 0) return i;
    return -1;
  }
  int Hit(int x, int y = 10) const {
    TCHITTESTINFO hit{POINT{x, y}, 0};
    return static_cast<int>(SendMessageA(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  }
};

TEST_F(CtlTabScroll, ArrowsAtTheRowsEndScrollTheFirstTabByOne) {
  HWND arrows = Arrows();
  ASSERT_TRUE(arrows);
  EXPECT_EQ(GetDlgCtrlID(arrows), 1);
  EXPECT_TRUE(GetWindowLongA(arrows, GWL_STYLE) & UDS_HORZ);
  RECT a{};
  GetWindowRect(arrows, &a);
  MapWindowPoints(HWND(), tab, reinterpret_cast<POINT*>(&a), 2);
  EXPECT_EQ(a.right, 200);
  EXPECT_EQ(a.left, 168);
  EXPECT_LE(a.bottom, 20);  // within the row, above the page
  EXPECT_EQ(First(), 0);
  parent.clear();
  zui::SimulateSpin(arrows, +1);
  EXPECT_EQ(First(), 1);
  EXPECT_EQ(ItemRect(0).right, 0);  // scrolled out to the left
  for (int i = 0; i < 6; ++i) zui::SimulateSpin(arrows, +1);
  EXPECT_EQ(First(), 4) << "stops once the last tab shows";
  EXPECT_LE(ItemRect(7).right, a.left);
  zui::SimulateSpin(arrows, -1);
  EXPECT_EQ(First(), 3);
  // Clicks on the arrows' halves do the same.
  SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 8));
  EXPECT_EQ(First(), 2);
  SendMessageA(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(28, 8));
  EXPECT_EQ(First(), 3);
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0) << "scrolling selects nothing";
  EXPECT_TRUE(parent.notes.empty()) << "the arrows talk to the tab control only";
}

TEST_F(CtlTabScroll, HitTestsAndClicksFollowTheScroll) {
  zui::SimulateSpin(Arrows(), +1);
  zui::SimulateSpin(Arrows(), +1);  // tabs 2..5 from 0, tab 6 cut at 168
  struct Case {
    int x, y, tab;
  } cases[] = {
      {1, 10, 2},    {40, 10, 3},  {150, 10, 6}, {167, 10, 6}, {170, 10, -1},  // under the arrows
      {199, 10, -1}, {-5, 10, -1},  // left of the row: the scrolled-out tab 1 is not there
      {40, 25, -1},                 // the page
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.x, c.y), c.tab) << c.x << "," << c.y;
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(First(), 2);
  // A click on the tab cut by the arrows selects it and shows it whole.
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 6);
  EXPECT_EQ(First(), 3);
  EXPECT_EQ(Hit(10), 3);
}

TEST_F(CtlTabScroll, SelectionBringsItsTabIntoView) {
  struct Case {
    int first, select, shown;
  } cases[] = {
      {0, 7, 4},  // the last tab: as far as the arrows go
      {4, 0, 0},  // left of the row: it becomes the first
      {2, 5, 2},  // already whole: no scroll
      {2, 6, 3},  // cut by the arrows: the least scroll that shows it
      {0, 4, 1},
  };
  for (const Case& c : cases) {
    SendMessageA(tab, TCM_SETCURSEL, 0, 0);
    while (First() > c.first) zui::SimulateSpin(Arrows(), -1);
    while (First() < c.first) zui::SimulateSpin(Arrows(), +1);
    ASSERT_EQ(First(), c.first);
    SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(c.select), 0);
    EXPECT_EQ(First(), c.shown) << "from " << c.first << " select " << c.select;
    EXPECT_EQ(SendMessageA(Arrows(), UDM_GETPOS32, 0, 0), c.shown) << "the arrows follow";
  }
  // A user's choice (and the focus moved by TCM_SETCURFOCUS) too.
  SendMessageA(tab, TCM_SETCURSEL, 0, 0);
  zui::SimulateTabClick(tab, 7);
  EXPECT_EQ(First(), 4);
  SendMessageA(tab, TCM_SETCURFOCUS, 1, 0);
  EXPECT_EQ(First(), 1);
}

TEST_F(CtlTabScroll, ArrowsGoWhenTheRowFitsAndComeBackWhenItDoesNot) {
  zui::SimulateSpin(Arrows(), +1);
  zui::SimulateSpin(Arrows(), +1);
  zui::SimulateSpin(Arrows(), +1);
  MoveWindow(tab, 0, 0, 250, 100, TRUE);  // 218 pixels before the arrows: tabs 2..7 fit
  ASSERT_TRUE(Arrows());
  EXPECT_EQ(First(), 2);
  RECT a{};
  GetWindowRect(Arrows(), &a);
  MapWindowPoints(HWND(), tab, reinterpret_cast<POINT*>(&a), 2);
  EXPECT_EQ(a.right, 250) << "the arrows move with the control's right edge";
  MoveWindow(tab, 0, 0, 300, 100, TRUE);  // all 288 pixels fit
  EXPECT_FALSE(Arrows());
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(Hit(290), -1);
  EXPECT_EQ(Hit(280), 7);
  MoveWindow(tab, 0, 0, 200, 100, TRUE);
  ASSERT_TRUE(Arrows());
  EXPECT_EQ(First(), 0);
  SendMessageA(tab, TCM_SETCURSEL, 7, 0);
  for (int i = 0; i < 3; ++i) SendMessageA(tab, TCM_DELETEITEM, 0, 0);  // five tabs: 180 pixels
  EXPECT_FALSE(Arrows());
  EXPECT_EQ(First(), 0);
  TCITEMA it{};
  it.mask = TCIF_TEXT;
  it.pszText = const_cast<LPSTR>("A much longer label");
  SendMessageA(tab, TCM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  EXPECT_TRUE(Arrows()) << "a longer label overflows the row again";
  SendMessageA(tab, TCM_DELETEALLITEMS, 0, 0);
  EXPECT_FALSE(Arrows());
}

TEST_F(CtlCommon, MultiLineTabsGetNoArrows) {
  HWND tab = make(WC_TABCONTROLA, TCS_MULTILINE, 68);
  AddTabs(tab, 8);
  SendMessageA(tab, TCM_SETCURSEL, 7, 0);
  EXPECT_FALSE(FindWindowExA(tab, HWND(), UPDOWN_CLASSA, nullptr));
  RECT r{};
  SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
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
  // A click gives it the keys.
  SetFocus(parent.hwnd);
  SendMessageA(hk, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(GetFocus(), hk);
}

// As a person works it: a click gives it the keys, the combination shows
// (its text, drawn again), and Alt with a mnemonic of the dialog's own
// controls stays the dialog's while Alt with another letter is taken.
TEST_F(CtlCommon, HotKeyTakesTheFocusByClickShowsTheKeysAndLeavesTheDialogsMnemonics) {
  make("Button", BS_PUSHBUTTON, 70, "&Assign");
  make("Button", BS_PUSHBUTTON | WS_DISABLED, 71, "&Remove");
  HWND hk = make(HOTKEY_CLASSA, 0, 72);
  EXPECT_EQ(Text(hk), "None");
  SendMessageA(hk, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_EQ(GetFocus(), hk);
  zui::SetKeyState(VK_CONTROL, true);
  zui::SetKeyState(VK_SHIFT, true);
  SendMessageA(hk, WM_KEYDOWN, 'K', 0);
  zui::ResetKeyState();
  EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT));
  EXPECT_EQ(Text(hk), "Ctrl + Shift + K");
  EXPECT_EQ(parent.codes(WM_COMMAND).size(), 1u);
  const struct {
    WPARAM key;
    WORD want;
  } cases[] = {
      {'A', MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_SHIFT)},  // the Assign button's
      {'R', MAKEWORD('R', HOTKEYF_ALT)},                      // a disabled button's is no mnemonic now
      {'Q', MAKEWORD('Q', HOTKEYF_ALT)},
  };
  for (const auto& c : cases) {
    const std::size_t told = parent.codes(WM_COMMAND).size();
    SendMessageA(hk, WM_SYSKEYDOWN, VK_MENU, 1 << 29);  // Alt alone changes nothing
    EXPECT_EQ(parent.codes(WM_COMMAND).size(), told);
    SendMessageA(hk, WM_SYSKEYDOWN, c.key, 1 << 29);
    EXPECT_EQ(SendMessageA(hk, HKM_GETHOTKEY, 0, 0), c.want) << static_cast<char>(c.key);
  }
  EXPECT_EQ(Text(hk), "Alt + Q");
  SendMessageA(hk, HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_CONTROL), 0);
  EXPECT_EQ(Text(hk), "Ctrl + F5");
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
