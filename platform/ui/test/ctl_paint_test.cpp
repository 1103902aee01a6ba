// Painting into pixels: the classic look of the predefined controls against
// golden images, background erasing and the composition of window trees.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gdi/raster.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/display.h"
#include "ui/input.h"
#include "ui/menu.h"
#include "ui/rect.h"
#include "ui/zui.h"
#include "ui/snapshot.h"
#include "ui/winuser.h"
#include "win/syscolor.h"

namespace {

class UiPaint : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PaintHost";
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_3DFACE + 1));
    RegisterClassA(&wc);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    UnregisterClassA("PaintHost", HINSTANCE());
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  HWND Host(int w, int h) {
    host_ = CreateWindowExA(0, "PaintHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    return host_;
  }
  HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, DWORD ex = 0) {
    HWND c = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host_, HMENU(), HINSTANCE(),
                             nullptr);
    SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), 0);
    return c;
  }
  zgdi::Image Snap(HWND h) {
    zgdi::Image img;
    EXPECT_TRUE(zui::SnapshotWindow(h, &img));
    return img;
  }
  HWND host_;
};

const std::string kGolden = ZUI_GOLDEN_DIR;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(UiPaint, ButtonsInNormalPressedAndDisabledStates) {
  Host(330, 100);
  const DWORD kinds[3] = {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON};
  const char* names[3] = {"Push", "Check", "Radio"};
  for (int k = 0; k < 3; ++k) {
    for (int state = 0; state < 3; ++state) {
      HWND b = Child("Button", names[k], kinds[k], 8 + state * 106, 8 + k * 30, 100, 24);
      if (k > 0) SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
      if (state == 1) SendMessageA(b, BM_SETSTATE, TRUE, 0);
      if (state == 2) EnableWindow(b, FALSE);
    }
  }
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "buttons.png"));
}

TEST_F(UiPaint, MultiLineEditShowsItsSelection) {
  Host(220, 90);
  HWND e = Child("Edit", "", ES_MULTILINE | ES_AUTOVSCROLL, 6, 6, 208, 78, WS_EX_CLIENTEDGE);
  SetWindowTextA(e, "int main(void)\r\n{\r\n  return 42;\r\n}");
  SetFocus(e);
  SendMessageA(e, EM_SETSEL, 5, 23);
  zgdi::Image img = Snap(host_);
  EXPECT_TRUE(zt::MatchesGolden(img, kGolden, "edit_selection.png"));
  // The selection is drawn in the highlight colour on the first two lines.
  int highlight = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) highlight += img.colorAt(x, y) == GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(highlight, 100);
}

TEST_F(UiPaint, TreeViewWithExpandedNodes) {
  Host(200, 140);
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 4, 4, 192,
                 132, WS_EX_CLIENTEDGE);
  auto add = [&](HTREEITEM parent, const char* text) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>(text);
    return HTREEITEM(static_cast<std::uint32_t>(SendMessageA(t, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
  };
  HTREEITEM project = add(TVI_ROOT, "Project");
  HTREEITEM sources = add(project, "Sources");
  add(sources, "main.c");
  HTREEITEM util = add(sources, "util.c");
  add(project, "Headers");
  HTREEITEM closed = add(project, "Output");
  add(closed, "app.abs");
  add(TVI_ROOT, "Settings");
  SendMessageA(t, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(project.v));
  SendMessageA(t, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(sources.v));
  SendMessageA(t, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(util.v));
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "tree_expanded.png"));
}

TEST_F(UiPaint, ReportListWithHeader) {
  Host(260, 110);
  HWND l = Child(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS, 4, 4, 252, 102, WS_EX_CLIENTEDGE);
  const char* titles[3] = {"Name", "Address", "Size"};
  const int widths[3] = {90, 90, 60};
  for (int c = 0; c < 3; ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = c == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.cx = widths[c];
    col.pszText = const_cast<LPSTR>(titles[c]);
    SendMessageA(l, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  const char* rows[4][3] = {{"_main", "0x0F1000", "128"},
                            {"_util", "0x0F1080", "64"},
                            {"_buffer", "0x0FE000", "1024"},
                            {"_count", "0x0FE400", "2"}};
  for (int r = 0; r < 4; ++r) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = r;
    it.pszText = const_cast<LPSTR>(rows[r][0]);
    SendMessageA(l, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    for (int c = 1; c < 3; ++c) {
      it.iSubItem = c;
      it.pszText = const_cast<LPSTR>(rows[r][c]);
      SendMessageA(l, LVM_SETITEMTEXTA, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&it));
    }
  }
  LVITEMA sel{};
  sel.stateMask = LVIS_SELECTED;
  sel.state = LVIS_SELECTED;
  SendMessageA(l, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&sel));
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "listview_report.png"));
}

TEST_F(UiPaint, TabsProgressListAndComboBoxes) {
  Host(300, 150);
  HWND tabs = Child(WC_TABCONTROLA, "", 0, 4, 4, 292, 60);
  for (const char* t : {"Build", "Debug", "Find in Files"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(t);
    SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tabs, TCM_SETCURSEL, 1, 0);
  HWND progress = Child(PROGRESS_CLASSA, "", 0, 4, 70, 140, 16);
  SendMessageA(progress, PBM_SETPOS, 40, 0);
  HWND list = Child("ListBox", "", WS_BORDER | LBS_NOTIFY, 150, 70, 146, 76);
  for (const char* t : {"main.c", "util.c", "startup.s"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  HWND combo = Child("ComboBox", "", CBS_DROPDOWNLIST, 4, 94, 140, 100);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Release"));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "tabs_progress_lists.png"));
}

TEST_F(UiPaint, ErasesWithTheClassBrushAndComposesChildrenClippedToTheirParent) {
  Host(100, 60);
  HWND s = Child("Static", "", SS_BLACKRECT, 80, 40, 50, 50);  // runs past the host's edge
  HWND hidden = CreateWindowExA(0, "Static", "", WS_CHILD | SS_BLACKRECT, 0, 0, 20, 20, host_, HMENU(),
                                HINSTANCE(), nullptr);
  zgdi::Image img = Snap(host_);
  ASSERT_EQ(img.width, 100);
  ASSERT_EQ(img.height, 60);
  EXPECT_EQ(img.colorAt(5, 5), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(img.colorAt(85, 45), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(img.colorAt(99, 59), GetSysColor(COLOR_3DDKSHADOW));
  // A window that is never shown gets no pixels.
  EXPECT_FALSE(zgdi::HasWindowSurface(hidden));
  EXPECT_TRUE(zgdi::HasWindowSurface(s));
  EXPECT_FALSE(zui::SnapshotWindow(hidden, &img));
}

TEST_F(UiPaint, ScrollWindowExMovesThePixelsAndInvalidatesWhatTheyUncover) {
  struct Case {
    int dx, dy;
    RECT scroll;  // empty: the whole client area
    RECT clip;    // empty: none
    const char* rows;  // the first column's bands after scrolling: R, G, B of 10 rows each
    RECT update;
    int region;
  } cases[] = {
      {0, -10, {}, {}, "GBB", {0, 20, 40, 30}, SIMPLEREGION},
      {0, 10, {}, {}, "RRG", {0, 0, 40, 10}, SIMPLEREGION},
      {0, -10, {0, 0, 40, 20}, {}, "GGB", {0, 10, 40, 20}, SIMPLEREGION},  // only the scroll rectangle
      {0, 10, {}, {0, 0, 40, 20}, "RRB", {0, 0, 40, 10}, SIMPLEREGION},     // pixels land inside the clip only
      {0, 40, {}, {}, "RGB", {0, 0, 40, 30}, SIMPLEREGION},                 // nothing stays: all to draw
  };
  Host(40, 30);
  Snap(host_);
  zui::SetInvalidationLogging(host_, true);
  for (const Case& c : cases) {
    HDC dc = GetDC(host_);
    const COLORREF bands[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
      RECT r{0, i * 10, 40, i * 10 + 10};
      HBRUSH b = CreateSolidBrush(bands[i]);
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    ReleaseDC(host_, dc);
    zui::ClearInvalidationLog(host_);
    RECT update{};
    const bool whole = IsRectEmpty(&c.scroll);
    const bool clipped = !IsRectEmpty(&c.clip);
    EXPECT_EQ(ScrollWindowEx(host_, c.dx, c.dy, whole ? nullptr : &c.scroll, clipped ? &c.clip : nullptr, HRGN(),
                             &update, SW_INVALIDATE),
              c.region);
    zgdi::Image img;
    ASSERT_TRUE(zgdi::WindowPixels(host_, &img));
    std::string rows;
    for (int i = 0; i < 3; ++i) {
      const COLORREF p = img.colorAt(5, i * 10 + 5);
      rows += p == bands[0] ? 'R' : p == bands[1] ? 'G' : p == bands[2] ? 'B' : '?';
    }
    EXPECT_EQ(rows, c.rows) << c.dx << "," << c.dy;
    EXPECT_TRUE(SameRect(update, c.update)) << update.left << "," << update.top << "," << update.right << ","
                                               << update.bottom;
    auto log = zui::InvalidationLog(host_);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(SameRect(log[0].rect, c.update));
    ValidateRect(host_, nullptr);
  }
  zui::SetInvalidationLogging(host_, false);
}

TEST_F(UiPaint, FramesTakeTheirRoomAroundTheClientArea) {
  struct Case {
    DWORD style, ex;
    bool menu;
    RECT client;  // in window coordinates, for a 200 x 150 window
  } cases[] = {
      {WS_POPUP, 0, false, {0, 0, 200, 150}},
      {WS_POPUP | WS_BORDER, 0, false, {1, 1, 199, 149}},
      {WS_POPUP | WS_CAPTION, 0, false, {3, 22, 197, 147}},
      {WS_OVERLAPPEDWINDOW, 0, true, {4, 42, 196, 146}},
      {WS_POPUP | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, false, {2, 2, 181, 131}},
  };
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_STRING, 1, "&File");
  for (const Case& c : cases) {
    HWND h = CreateWindowExA(c.ex, "PaintHost", "T", c.style, 10, 20, 200, 150, HWND(), c.menu ? menu : HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(h);
    RECT client;
    GetClientRect(h, &client);
    POINT corner{0, 0};
    ClientToScreen(h, &corner);
    EXPECT_TRUE(SameRect(RECT{corner.x - 10, corner.y - 20, corner.x - 10 + client.right, corner.y - 20 + client.bottom},
                         c.client))
        << c.style;
    POINT back = corner;
    ScreenToClient(h, &back);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    // AdjustWindowRectEx gives the window for a client area (scroll bars not counted).
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&adjusted, c.style, c.menu, c.ex);
    const int bars = (c.style & WS_VSCROLL) ? 17 : 0;
    EXPECT_EQ(adjusted.right - adjusted.left + bars, 200) << c.style;
    EXPECT_EQ(adjusted.left, -c.client.left);
    if (c.menu) SetMenu(h, HMENU());
    DestroyWindow(h);
  }
  DestroyMenu(menu);
  // Headless, the client area is the whole window.
  zgdi::SetRasterEnabled(false);
  HWND h = CreateWindowExA(0, "PaintHost", "T", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, HWND(), HMENU(), HINSTANCE(),
                           nullptr);
  RECT client;
  GetClientRect(h, &client);
  EXPECT_TRUE(SameRect(client, RECT{0, 0, 200, 150}));
  DestroyWindow(h);
  zgdi::SetRasterEnabled(true);
}

TEST_F(UiPaint, CaptionMenuBarBordersAndScrollBars) {
  HMENU menu = CreateMenu();
  AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu().v), "&File");
  AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(CreatePopupMenu().v), "&Edit");
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 3, "&Help");
  host_ = CreateWindowExA(0, "PaintHost", "Frame Caption", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                          0, 0, 260, 190, HWND(), menu, HINSTANCE(), nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 50, 0};
  SetScrollInfo(host_, SB_VERT, &si, FALSE);
  si.nPos = 0;
  SetScrollInfo(host_, SB_HORZ, &si, FALSE);
  HWND list = Child("ListBox", "", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 8, 8, 100, 60, WS_EX_CLIENTEDGE);
  for (const char* item : {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  HWND bar = Child("ScrollBar", "", SBS_HORZ, 8, 80, 150, 17);
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  SetScrollPos(bar, SB_CTL, 10, FALSE);
  Child("Edit", "bordered", WS_BORDER, 120, 8, 90, 22);
  zgdi::Image img = Snap(host_);
  ASSERT_EQ(img.width, 260);
  // The caption bar's colour, the menu bar's, the face of the scroll bars' arrows.
  EXPECT_EQ(img.colorAt(60, 10), GetSysColor(COLOR_ACTIVECAPTION));
  EXPECT_EQ(img.colorAt(250, 30), GetSysColor(COLOR_MENU));
  EXPECT_TRUE(zt::MatchesGolden(img, kGolden, "frame_menu_scrollbars.png"));
}

std::vector<std::pair<UINT, WPARAM>> g_ncSeen;

LRESULT CALLBACK NcRecorder(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_VSCROLL || msg == WM_HSCROLL || msg == WM_SYSCOMMAND) {
    g_ncSeen.emplace_back(msg, msg == WM_SYSCOMMAND ? wParam : LOWORD(wParam));
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST_F(UiPaint, UpDownAndHotKeyControls) {
  Host(200, 60);
  Child(UPDOWN_CLASSA, "", 0, 4, 4, 16, 24);
  Child(UPDOWN_CLASSA, "", UDS_HORZ, 24, 4, 32, 16);
  Child(UPDOWN_CLASSA, "", WS_DISABLED, 60, 4, 16, 24);
  HWND keys = Child(HOTKEY_CLASSA, "", 0, 84, 4, 110, 20, WS_EX_CLIENTEDGE);
  SendMessageA(keys, HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
  HWND none = Child(HOTKEY_CLASSA, "", 0, 84, 30, 110, 20, WS_EX_CLIENTEDGE);
  (void)none;
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "updown_hotkey.png"));
}

TEST_F(UiPaint, FramePartsAnswerHitTestsAndClicks) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = NcRecorder;
  wc.lpszClassName = "NcHost";
  RegisterClassA(&wc);
  // Frame 4, caption 19: client (4, 23)-(179, 146), the bar's arrows 17 high, a thumb of 22 at the top.
  host_ = CreateWindowExA(0, "NcHost", "Hits", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 150, HWND(),
                          HMENU(), HINSTANCE(), nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 0, 0};
  SetScrollInfo(host_, SB_VERT, &si, FALSE);
  struct Case {
    int x, y;
    LRESULT hit;
    UINT msg;  // 0: the click does nothing
    WPARAM code;
  } cases[] = {
      {100, 100, HTCLIENT, 0, 0},
      {100, 10, HTCAPTION, 0, 0},
      {185, 12, HTCLOSE, WM_SYSCOMMAND, SC_CLOSE},
      {185, 30, HTVSCROLL, WM_VSCROLL, SB_LINEUP},
      {185, 140, HTVSCROLL, WM_VSCROLL, SB_LINEDOWN},
      {185, 100, HTVSCROLL, WM_VSCROLL, SB_PAGEDOWN},
      {185, 50, HTVSCROLL, 0, 0},  // the thumb
      {1, 75, HTLEFT, 0, 0},
      {198, 148, HTBOTTOMRIGHT, 0, 0},
      {300, 10, HTNOWHERE, 0, 0},
  };
  for (const Case& c : cases) {
    const LPARAM at = MAKELPARAM(c.x, c.y);
    const LRESULT hit = SendMessageA(host_, WM_NCHITTEST, 0, at);
    EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
    g_ncSeen.clear();
    SendMessageA(host_, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
    if (c.msg == 0) {
      EXPECT_TRUE(g_ncSeen.empty()) << c.x << "," << c.y;
    } else {
      ASSERT_FALSE(g_ncSeen.empty()) << c.x << "," << c.y;
      EXPECT_EQ(g_ncSeen[0], std::make_pair(c.msg, c.code)) << c.x << "," << c.y;
    }
  }
  // The scroll-bar control tells its parent, with itself as lParam.
  HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 100, 17, host_, HMENU(),
                             HINSTANCE(), nullptr);
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  g_ncSeen.clear();
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(95, 8));
  ASSERT_EQ(g_ncSeen.size(), 2u);
  EXPECT_EQ(g_ncSeen[0], std::make_pair(static_cast<UINT>(WM_HSCROLL), static_cast<WPARAM>(SB_LINEDOWN)));
  EXPECT_EQ(g_ncSeen[1], std::make_pair(static_cast<UINT>(WM_HSCROLL), static_cast<WPARAM>(SB_ENDSCROLL)));
  DestroyWindow(host_);
  host_ = HWND();
  UnregisterClassA("NcHost", HINSTANCE());
}

zgdi::Image g_menuPicture;
std::vector<WPARAM> g_commands;

LRESULT CALLBACK MenuOwner(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    // While the menu is open: its picture.
    EXPECT_TRUE(zui::SnapshotWindow(FindWindowA("#32768", nullptr), &g_menuPicture));
    return 0;
  }
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return DefWindowProcA(h, msg, wParam, lParam);
}

class UiMenuTrack : public UiPaint {
 protected:
  void SetUp() override {
    UiPaint::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = MenuOwner;
    wc.lpszClassName = "MenuOwner";
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_3DFACE + 1));
    RegisterClassA(&wc);
    zui::SetInteractiveMenus(true);
    // Open Ctrl+O, Save (checked), ---, Exit (greyed), Recent > (a.c, b.c).
    file_ = CreatePopupMenu();
    recent_ = CreatePopupMenu();
    AppendMenuA(file_, MF_STRING, 10, "&Open\tCtrl+O");
    AppendMenuA(file_, MF_STRING | MF_CHECKED, 11, "&Save");
    AppendMenuA(file_, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file_, MF_STRING | MF_GRAYED, 12, "E&xit");
    AppendMenuA(recent_, MF_STRING, 20, "a.c");
    AppendMenuA(recent_, MF_STRING, 21, "b.c");
    AppendMenuA(file_, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(recent_)), "&Recent");
  }
  void TearDown() override {
    zui::SetInteractiveMenus(false);
    if (host_) DestroyWindow(host_);
    host_ = HWND();
    UnregisterClassA("MenuOwner", HINSTANCE());
    UiPaint::TearDown();
  }
  HMENU file_, recent_;
};

TEST_F(UiMenuTrack, APopUpMenuIsDrawnAndAnswersTheKeys) {
  host_ = CreateWindowExA(0, "MenuOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
  struct Case {
    std::vector<std::pair<UINT, WPARAM>> input;
    UINT chosen;
  } cases[] = {
      {{{WM_KEYDOWN, VK_DOWN}, {WM_APP, 0}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, 11},
      {{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_ESCAPE}}, 0},
      {{{WM_CHAR, 'x'}, {WM_KEYDOWN, VK_ESCAPE}}, 0},  // a greyed item is not chosen
      {{{WM_CHAR, 'o'}}, 10},
      {{{WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, 21},
      {{{WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_ESCAPE}}, 0},
  };
  for (const Case& c : cases) {
    for (const auto& [msg, wParam] : c.input) PostMessageA(host_, msg, wParam, 0);
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(file_, TPM_RETURNCMD, 40, 30, 0, host_, nullptr)), c.chosen);
    EXPECT_FALSE(FindWindowA("#32768", nullptr));  // the menu window is gone
    zt::PumpUntilIdle();
  }
  // Open highlighted, Save checked, the separator, Exit greyed, Recent with its arrow.
  EXPECT_EQ(g_menuPicture.colorAt(10, 10), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_TRUE(zt::MatchesGolden(g_menuPicture, kGolden, "popup_menu.png"));
}

TEST_F(UiMenuTrack, AltOpensTheMenuBarAndArrowsWalkAlongIt) {
  HMENU bar = CreateMenu();
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 30, "&Toolbar");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(file_)), "&File");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(view)), "&View");
  host_ = CreateWindowExA(0, "MenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), bar,
                          HINSTANCE(), nullptr);
  struct Case {
    std::vector<std::pair<UINT, WPARAM>> input;
    std::vector<WPARAM> commands;
  } cases[] = {
      {{{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RETURN}}, {30}},
      {{{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_RETURN}}, {10}},
      {{{WM_SYSCHAR, 'v'}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, {11}},
      {{{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYUP, VK_MENU}, {WM_KEYDOWN, VK_ESCAPE}}, {}},
  };
  for (const Case& c : cases) {
    g_commands.clear();
    for (const auto& [msg, wParam] : c.input) PostMessageA(host_, msg, wParam, 0);
    zt::PumpUntilIdle();
    EXPECT_EQ(g_commands, c.commands);
  }
  // A click on the menu bar's second item opens its menu; Enter chooses its first command.
  RECT wr;
  GetWindowRect(host_, &wr);
  g_commands.clear();
  PostMessageA(host_, WM_KEYDOWN, VK_RETURN, 0);
  const LPARAM onView = MAKELPARAM(wr.left + 60, wr.top + 4 + 19 + 8);
  ASSERT_EQ(SendMessageA(host_, WM_NCHITTEST, 0, onView), HTMENU);
  SendMessageA(host_, WM_NCLBUTTONDOWN, HTMENU, onView);
  zt::PumpUntilIdle();
  EXPECT_EQ(g_commands, std::vector<WPARAM>{30});
  // Without a display or the switch, Alt does nothing.
  zui::SetInteractiveMenus(false);
  g_commands.clear();
  PostMessageA(host_, WM_SYSKEYDOWN, VK_MENU, 0);
  PostMessageA(host_, WM_SYSKEYUP, VK_MENU, 0);
  PostMessageA(host_, WM_KEYDOWN, VK_RETURN, 0);
  zt::PumpUntilIdle();
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(UiPaint, WindowPngIsWrittenAndReadBack) {
  Host(40, 30);
  Child("Button", "OK", BS_DEFPUSHBUTTON, 2, 2, 36, 26);
  std::string path = ::testing::TempDir() + "ui_paint_host.png";
  ASSERT_TRUE(zui::WriteWindowPng(host_, path));
  zgdi::Image back, direct;
  ASSERT_TRUE(zgdi::ReadPng(path, &back));
  ASSERT_TRUE(zui::SnapshotWindow(host_, &direct));
  EXPECT_EQ(zgdi::CountDifferentPixels(back, direct, 0), 0);
}

}  // namespace
