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
#include "ui/stringloader.h"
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
    host_ = CreateWindowExA(0, "PaintHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    return host_;
  }
  HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, DWORD ex = 0) {
    HWND c =
        CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, host_, HMENU(), HINSTANCE(), nullptr);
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

// Columns of one width with their titles, and rows "row 0", "row 1", ...
void FillReportList(HWND l, const std::vector<const char*>& titles, int cx, int rows) {
  for (std::size_t c = 0; c < titles.size(); ++c) {
    LVCOLUMNA col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = cx;
    col.pszText = const_cast<LPSTR>(titles[c]);
    SendMessageA(l, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
  }
  for (int r = 0; r < rows; ++r) {
    const std::string text = "row " + std::to_string(r);
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = r;
    it.pszText = const_cast<LPSTR>(text.c_str());
    SendMessageA(l, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
}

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

// An icon static draws its icon: a standard one as the message boxes draw
// it (the question's blue mark on its white bubble); without an icon only
// the dialog's face.
TEST_F(UiPaint, AnIconStaticDrawsItsStandardIcon) {
  Host(120, 50);
  HWND question = Child("Static", "", SS_ICON, 4, 4, 40, 40);
  SendMessageA(question, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_QUESTION).v), 0);
  HWND none = Child("Static", "", SS_ICON, 60, 4, 40, 40);
  const auto colours = [](const zgdi::Image& img) {
    int white = 0, blue = 0, other = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const COLORREF c = img.colorAt(x, y);
        if (c == RGB(255, 255, 255))
          ++white;
        else if (GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80)
          ++blue;
        else if (c != GetSysColor(COLOR_3DFACE))
          ++other;
      }
    return std::vector<int>{white, blue, other};
  };
  const std::vector<int> drawn = colours(Snap(question));
  EXPECT_GT(drawn[0], 100) << "the bubble";
  EXPECT_GT(drawn[1], 10) << "the question mark";
  EXPECT_EQ(colours(Snap(none)), (std::vector<int>{0, 0, 0})) << "the face alone";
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
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 4, 4, 192, 132,
                 WS_EX_CLIENTEDGE);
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

// A top-level row of a tree, and where its label lies.
LPARAM AddRootRow(HWND t, const char* text) {
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  ins.item.pszText = const_cast<LPSTR>(text);
  return static_cast<LPARAM>(SendMessageA(t, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

RECT LabelOf(HWND t, LPARAM item) {
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = HTREEITEM(static_cast<std::uint32_t>(item));
  EXPECT_TRUE(SendMessageA(t, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  return r;
}

// Scrolled right, a tree draws its rows shifted by the offset: the
// selection fills the label where TVM_GETITEMRECT places it.
TEST_F(UiPaint, TreeViewDrawsItsRowsAtTheHorizontalOffset) {
  Host(120, 40);
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0, 120, 40);
  const LPARAM item = AddRootRow(t, "a label far wider than the tree itself");
  SendMessageA(t, TVM_SELECTITEM, TVGN_CARET, item);
  const RECT before = LabelOf(t, item);
  SendMessageA(t, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 15), 0);
  const RECT after = LabelOf(t, item);
  EXPECT_EQ(after.left, before.left - 15);
  const zgdi::Image img = Snap(host_);
  const COLORREF mark = GetSysColor(COLOR_3DFACE);  // selected, not focused
  EXPECT_EQ(img.colorAt(after.left, after.top + 1), mark);
  EXPECT_NE(img.colorAt(after.left - 1, after.top + 1), mark);
}

// Into a DC handed with WM_PAINT a tree draws its rows at that DC's origin,
// its background over the whole client; at origin 0 it draws as it paints
// itself.
TEST_F(UiPaint, TreeViewPaintsIntoAGivenDcAtItsOrigin) {
  Host(120, 40);
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0, 120, 40);
  const LPARAM item = AddRootRow(t, "label");
  SendMessageA(t, TVM_SELECTITEM, TVGN_CARET, item);
  RECT label = LabelOf(t, item);
  HDC screen = GetDC(t);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 40);
  HGDIOBJ old = SelectObject(dc, bitmap);
  auto Paint = [&](int x) {
    FillRect(dc, &label, HBRUSH(GetStockObject(BLACK_BRUSH)));
    SetViewportOrgEx(dc, x, 0, nullptr);
    SendMessageA(t, WM_PAINT, static_cast<WPARAM>(dc.v), 0);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    zgdi::Image img;
    EXPECT_TRUE(zgdi::BitmapImage(bitmap, &img));
    return img;
  };
  const COLORREF mark = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
  const zgdi::Image at0 = Paint(0), shifted = Paint(-15);
  EXPECT_EQ(0, zgdi::CountDifferentPixels(at0, Snap(t), 0));
  EXPECT_EQ(mark, at0.colorAt(label.left, label.top + 1));
  EXPECT_EQ(mark, shifted.colorAt(label.left - 15, label.top + 1));
  EXPECT_NE(mark, shifted.colorAt(label.left - 16, label.top + 1));
  EXPECT_EQ(window, shifted.colorAt(label.right - 15, label.top + 1));
  EXPECT_EQ(window, shifted.colorAt(119, 39));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(t, screen);
}

// A tree's vertical bar shows while its rows do not fit, at its right edge.
TEST_F(UiPaint, ScrollBarInfoTellsWhetherATreeShowsItsVerticalBar) {
  Host(120, 48);
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0, 120, 48);
  auto Bar = [&](LONG which) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetScrollBarInfo(t, which, &info));
    return info;
  };
  EXPECT_TRUE(Bar(OBJID_VSCROLL).rgstate[0] & STATE_SYSTEM_INVISIBLE);
  for (int i = 0; i < 10; ++i) AddRootRow(t, "row");
  UpdateWindow(t);  // the bars follow the rows as they paint
  const SCROLLBARINFO shown = Bar(OBJID_VSCROLL);
  EXPECT_FALSE(shown.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  RECT window{};
  GetWindowRect(t, &window);
  EXPECT_EQ(window.right, shown.rcScrollBar.right);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), shown.rcScrollBar.right - shown.rcScrollBar.left);
  EXPECT_TRUE(Bar(OBJID_HSCROLL).rgstate[0] & STATE_SYSTEM_INVISIBLE);
  SCROLLBARINFO wrong{};
  EXPECT_FALSE(GetScrollBarInfo(t, OBJID_VSCROLL, &wrong));  // no cbSize
}

// Scrolled down, a tree draws from its first visible row: the selection
// fills the label where TVM_GETITEMRECT places it, the rows above are not
// drawn, and the vertical bar takes its room at the right.
TEST_F(UiPaint, TreeViewDrawsFromItsFirstVisibleRow) {
  Host(120, 48);
  HWND t = Child(WC_TREEVIEWA, "", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 0, 120, 48);
  std::vector<LPARAM> items;
  for (const char* text : {"zero", "one", "two", "three", "four", "five", "six", "seven"}) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPSTR>(text);
    items.push_back(static_cast<LPARAM>(SendMessageA(t, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
  }
  auto label = [&](LPARAM item) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = HTREEITEM(static_cast<std::uint32_t>(item));
    EXPECT_TRUE(SendMessageA(t, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    return r;
  };
  SendMessageA(t, TVM_SELECTITEM, TVGN_CARET, items[4]);
  for (int i = 0; i < 3; ++i) SendMessageA(t, WM_VSCROLL, SB_LINEDOWN, 0);
  const int ih = static_cast<int>(SendMessageA(t, TVM_GETITEMHEIGHT, 0, 0));
  const RECT selected = label(items[4]);
  EXPECT_EQ(selected.top, ih) << "the second row shown";
  EXPECT_LT(label(items[0]).bottom, 0);
  const zgdi::Image img = Snap(host_);
  const COLORREF mark = GetSysColor(COLOR_3DFACE);  // selected, not focused
  EXPECT_EQ(img.colorAt(selected.left + 1, selected.top + 1), mark);
  EXPECT_NE(img.colorAt(selected.left + 1, selected.top - 2), mark) << "the row above is not selected";
  // Some text of the first row shown ("three") is drawn; the selection
  // is not repeated at the top.
  const RECT first = label(items[3]);
  EXPECT_EQ(first.top, 0);
  int ink = 0;
  for (int x = first.left; x < first.right; ++x)
    for (int y = first.top; y < first.bottom; ++y)
      if (img.colorAt(x, y) == GetSysColor(COLOR_WINDOWTEXT)) ++ink;
  EXPECT_GT(ink, 0);
  RECT client{};
  GetClientRect(t, &client);
  EXPECT_EQ(client.right, 120 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_NE(img.colorAt(118, 20), GetSysColor(COLOR_WINDOW)) << "the bar is drawn";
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

// Scrolled right and down, a report view draws its header and rows shifted
// by the offsets: the header's pixels move with the columns, the selected
// row moves up by whole rows, and the bars take their room.
TEST_F(UiPaint, ReportListDrawsAtItsScrollOffsets) {
  Host(160, 130);
  HWND l = Child(WC_LISTVIEWA, "", LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0, 160, 130);
  SendMessageA(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  FillReportList(l, {"Name", "Address", "Size"}, 100, 12);
  LVITEMA sel{};
  sel.stateMask = LVIS_SELECTED;
  sel.state = LVIS_SELECTED;
  SendMessageA(l, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&sel));
  const COLORREF mark = GetSysColor(COLOR_3DFACE);  // selected, not focused
  RECT client;
  // Below the header, above the horizontal bar.
  auto markedRows = [&](const zgdi::Image& img, int x) {
    std::vector<int> ys;
    for (int y = 24; y < client.bottom; ++y)
      if (img.colorAt(x, y) == mark) ys.push_back(y);
    return ys;
  };
  const zgdi::Image before = Snap(host_);
  SendMessageA(l, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
  SendMessageA(l, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(l, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageA(l, LVM_GETTOPINDEX, 0, 0), 2);
  const zgdi::Image after = Snap(host_);
  GetClientRect(l, &client);
  EXPECT_EQ(client.right, 160 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(client.bottom, 130 - GetSystemMetrics(SM_CYHSCROLL));
  // The header row, column edges and titles included, shifted left by 30.
  int differs = 0;
  for (int y = 1; y < 6; ++y)
    for (int x = 0; x + 30 < client.right; ++x) {
      EXPECT_EQ(after.colorAt(x, y), before.colorAt(x + 30, y)) << x << "," << y;
      differs += before.colorAt(x, y) != before.colorAt(x + 30, y);
    }
  EXPECT_GT(differs, 0) << "the header is not uniform, so the shift shows";
  // The selected row, two rows higher.
  const std::vector<int> was = markedRows(before, 60), now = markedRows(after, 60);
  ASSERT_FALSE(was.empty());
  ASSERT_EQ(now.size(), was.size());
  EXPECT_EQ(now.front(), was.front() - 2 * 16);
  // The rows' texts and cells moved by both offsets.
  for (int y = 24; y + 32 < client.bottom; ++y)
    for (int x = 0; x + 30 < client.right; ++x)
      ASSERT_EQ(after.colorAt(x, y), before.colorAt(x + 30, y + 32)) << x << "," << y;
}

// Where a report view paints a row is where its hit tests and rectangles
// put it: below the header and inside the client edge, scrolled or not.
// The painted row is found by its highlight; a click at its centre picks
// that row.
TEST_F(UiPaint, ReportListRowsAreHitWhereTheyArePainted) {
  struct Case {
    const char* what;
    DWORD style, ex;
    int top;  // rows scrolled off
  } cases[] = {
      {"header and client edge", 0, WS_EX_CLIENTEDGE, 0},
      {"header, no frame", 0, 0, 0},
      {"header and client edge, scrolled", 0, WS_EX_CLIENTEDGE, 3},
      {"no header, a border", LVS_NOCOLUMNHEADER | WS_BORDER, 0, 0},
  };
  for (const Case& c : cases) {
    Host(200, 150);
    HWND l = Child(WC_LISTVIEWA, "", LVS_REPORT | c.style, 0, 0, 200, 150, c.ex);
    SendMessageA(l, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    FillReportList(l, {"Name", "Value"}, 80, 20);
    SendMessageA(l, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.top), 0);
    ASSERT_EQ(SendMessageA(l, LVM_GETTOPINDEX, 0, 0), c.top) << c.what;
    const int target = c.top + 2;
    LVITEMA sel{};
    sel.stateMask = LVIS_SELECTED;
    sel.state = LVIS_SELECTED;
    SendMessageA(l, LVM_SETITEMSTATE, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&sel));
    SetFocus(l);
    const zgdi::Image img = Snap(host_);
    // The list's client area in the picture (a frame the window system
    // draws lies outside it).
    POINT origin{0, 0};
    MapWindowPoints(l, host_, &origin, 1);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int first = -1, last = -1;
    for (int y = 0; y + origin.y < 150; ++y)
      if (img.colorAt(origin.x + 40, origin.y + y) == highlight) {
        if (first < 0) first = y;
        last = y;
      }
    ASSERT_GE(first, 0) << c.what;
    EXPECT_EQ(last - first + 1, 16) << c.what << ": one row is highlighted";
    RECT row{};
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(l, LVM_GETITEMRECT, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&row)));
    EXPECT_EQ(row.top, first) << c.what;
    EXPECT_EQ(row.bottom, last + 1) << c.what;
    RECT cell{};
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(l, LVM_GETSUBITEMRECT, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(cell.top, first) << c.what;
    EXPECT_EQ(cell.left, row.left + 80) << c.what;
    // The rows that fit whole end inside the client area (the frames lie
    // outside it here).
    RECT client;
    GetClientRect(l, &client);
    const int inset = 0;
    const int page = static_cast<int>(SendMessageA(l, LVM_GETCOUNTPERPAGE, 0, 0));
    RECT lastWhole{}, next{};
    SendMessageA(l, LVM_GETITEMRECT, static_cast<WPARAM>(c.top + page - 1), reinterpret_cast<LPARAM>(&lastWhole));
    SendMessageA(l, LVM_GETITEMRECT, static_cast<WPARAM>(c.top + page), reinterpret_cast<LPARAM>(&next));
    EXPECT_LE(lastWhole.bottom, client.bottom - inset) << c.what;
    EXPECT_GT(next.bottom, client.bottom - inset) << c.what;

    // A click at the centre of the painted row, in the second column.
    sel.state = 0;
    SendMessageA(l, LVM_SETITEMSTATE, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(&sel));
    const int cy = (first + last) / 2;
    LVHITTESTINFO hi{};
    hi.pt = POINT{120, cy};
    EXPECT_EQ(SendMessageA(l, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hi)), target) << c.what;
    EXPECT_EQ(hi.iSubItem, 1) << c.what;
    SendMessageA(l, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, cy));
    SendMessageA(l, WM_LBUTTONUP, 0, MAKELPARAM(120, cy));
    EXPECT_EQ(SendMessageA(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), target) << c.what;
    EXPECT_EQ(SendMessageA(l, LVM_GETSELECTEDCOUNT, 0, 0), 1) << c.what;
    // Just above the first row (the header or the frame) hits nothing.
    hi.pt = POINT{40, static_cast<int>(row.top) - (target - c.top) * 16 - 1};
    EXPECT_EQ(SendMessageA(l, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)), -1) << c.what;
    DestroyWindow(host_);
    host_ = HWND();
  }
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
  for (const char* t : {"main.c", "util.c", "startup.s"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
  HWND combo = Child("ComboBox", "", CBS_DROPDOWNLIST, 4, 94, 140, 100);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Release"));
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "tabs_progress_lists.png"));
}

// A row wider than the control: the arrows at its right end, the tabs cut
// off before them, the selected last tab scrolled into view.
TEST_F(UiPaint, TabsWiderThanTheRowScrollBehindArrows) {
  Host(220, 60);
  HWND tabs = Child(WC_TABCONTROLA, "", 0, 4, 4, 212, 52);
  for (const char* t : {"Path", "Compiler", "Linker", "Converter", "Before Build"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(t);
    SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&item));
  }
  ASSERT_TRUE(FindWindowExA(tabs, HWND(), UPDOWN_CLASSA, nullptr));
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "tabs_row_start.png"));
  SendMessageA(tabs, TCM_SETCURSEL, 4, 0);
  EXPECT_TRUE(zt::MatchesGolden(Snap(host_), kGolden, "tabs_row_scrolled.png"));
}

// A group box listed before its controls lies above them in the z-order:
// it shows its frame and caption, and the controls inside show through.
TEST_F(UiPaint, GroupBoxesShowTheControlsInsideThem) {
  struct Case {
    const char* what;
    RECT box;    // the group box, in the host
    bool moved;  // sized again after its first paint
  };
  const Case cases[] = {
      {"listed first", {4, 4, 196, 116}, false},
      {"sized after it was drawn", {10, 2, 150, 60}, true},
  };
  for (const Case& c : cases) {
    Host(200, 120);
    HWND group = Child("Button", "CPU clock", BS_GROUPBOX, c.box.left, c.box.top, 190, 110);
    HWND edit = Child("Edit", "", 0, 20, 30, 80, 20, WS_EX_CLIENTEDGE);
    HWND black = Child("Static", "", SS_BLACKRECT, 110, 30, 20, 20);
    ASSERT_EQ(GetWindow(group, GW_HWNDFIRST), group) << c.what;
    if (c.moved) {
      Snap(host_);
      MoveWindow(group, c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top, TRUE);
    }
    zgdi::Image img = Snap(host_);
    EXPECT_EQ(img.colorAt(50, 40), GetSysColor(COLOR_WINDOW)) << c.what;       // the edit's inside
    EXPECT_EQ(img.colorAt(120, 40), GetSysColor(COLOR_3DDKSHADOW)) << c.what;  // the black rectangle
    EXPECT_EQ(img.colorAt(c.box.left + 2, c.box.bottom - 30), GetSysColor(COLOR_3DFACE)) << c.what;
    // The etched frame: its shadow line on the left edge.
    EXPECT_EQ(img.colorAt(c.box.left, c.box.bottom - 30), GetSysColor(COLOR_3DSHADOW)) << c.what;
    // Its caption's text lies at the top.
    int ink = 0;
    for (int x = c.box.left + 8; x < c.box.left + 60; ++x)
      for (int y = c.box.top; y < c.box.top + 12; ++y) ink += img.colorAt(x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(ink, 10) << c.what;
    DestroyWindow(edit);
    DestroyWindow(black);
    DestroyWindow(host_);
    host_ = HWND();
  }
}

// A click in a combo box's drop list picks the row drawn under the pointer,
// whatever the box's font, its item height and the list's first row.
TEST_F(UiPaint, DropListClicksPickTheRowDrawnUnderThePointer) {
  struct Case {
    const char* what;
    int fontHeight;  // 0: the default font
    int itemHeight;  // 0: as the font gives it
    int selected;    // the list opens scrolled to show it
  };
  const Case cases[] = {
      {"default font, first rows", 0, 0, 0},
      {"large font, first rows", -20, 0, 1},
      {"large font, scrolled to the end", -20, 0, 11},
      {"tall items, scrolled", 0, 30, 9},
      {"small items in a large font, middle", -18, 6, 6},
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  for (const Case& c : cases) {
    Host(300, 200);
    HFONT font = c.fontHeight ? CreateFontA(c.fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans")
                              : HFONT();
    HWND combo = Child("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 160, 150);
    if (font) SendMessageA(combo, WM_SETFONT, static_cast<WPARAM>(font.v), 0);
    if (c.itemHeight) SendMessageA(combo, CB_SETITEMHEIGHT, 0, c.itemHeight);
    for (int i = 0; i < 12; ++i) {
      const std::string t = "Level " + std::to_string(i);
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = FindWindowA("ComboLBox", nullptr);
    ASSERT_TRUE(list) << c.what;
    RECT client, wr;
    GetClientRect(list, &client);
    GetWindowRect(list, &wr);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const int dx = origin.x - wr.left, dy = origin.y - wr.top;
    // Every few pixels down the list: the row under the pointer is drawn
    // highlighted there, and a release there picks the row so drawn.
    for (int y = 1; y < client.bottom - 1; y += 5) {
      const LPARAM at = MAKELPARAM(20, y);
      SendMessageA(list, WM_MOUSEMOVE, 0, at);
      zgdi::Image img = Snap(list);
      const int x = dx + 1;  // before the texts
      ASSERT_EQ(img.colorAt(x, dy + y), highlight) << c.what << " at y " << y;
      int top = y, bottom = y;
      while (top > 0 && img.colorAt(x, dy + top - 1) == highlight) --top;
      while (bottom + 1 < client.bottom && img.colorAt(x, dy + bottom + 1) == highlight) ++bottom;
      const int rowHeight = bottom - top + 1;
      const int listTop = static_cast<int>(SendMessageA(combo, CB_GETTOPINDEX, 0, 0));
      SendMessageA(list, WM_LBUTTONUP, 0, at);
      const int picked = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
      EXPECT_EQ(picked, listTop + top / rowHeight) << c.what << " at y " << y;
      // Open again at the same first row.
      SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(c.selected), 0);
      SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
      list = FindWindowA("ComboLBox", nullptr);
      ASSERT_TRUE(list) << c.what;
    }
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(host_);
    host_ = HWND();
    if (font) DeleteObject(font);
  }
}

TEST_F(UiPaint, ErasesWithTheClassBrushAndComposesChildrenClippedToTheirParent) {
  Host(100, 60);
  HWND s = Child("Static", "", SS_BLACKRECT, 80, 40, 50, 50);  // runs past the host's edge
  HWND hidden =
      CreateWindowExA(0, "Static", "", WS_CHILD | SS_BLACKRECT, 0, 0, 20, 20, host_, HMENU(), HINSTANCE(), nullptr);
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
    RECT scroll;       // empty: the whole client area
    RECT clip;         // empty: none
    const char* rows;  // the first column's bands after scrolling: R, G, B of 10 rows each
    RECT update;
    int region;
  } cases[] = {
      {0, -10, {}, {}, "GBB", {0, 20, 40, 30}, SIMPLEREGION},
      {0, 10, {}, {}, "RRG", {0, 0, 40, 10}, SIMPLEREGION},
      {0, -10, {0, 0, 40, 20}, {}, "GGB", {0, 10, 40, 20}, SIMPLEREGION},  // only the scroll rectangle
      {0, 10, {}, {0, 0, 40, 20}, "RRB", {0, 0, 40, 10}, SIMPLEREGION},    // pixels land inside the clip only
      {0, 40, {}, {}, "RGB", {0, 0, 40, 30}, SIMPLEREGION},                // nothing stays: all to draw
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
    EXPECT_TRUE(SameRect(update, c.update))
        << update.left << "," << update.top << "," << update.right << "," << update.bottom;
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
    EXPECT_TRUE(SameRect(
        RECT{corner.x - 10, corner.y - 20, corner.x - 10 + client.right, corner.y - 20 + client.bottom}, c.client))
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
  HWND h =
      CreateWindowExA(0, "PaintHost", "T", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, HWND(), HMENU(), HINSTANCE(), nullptr);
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

// What the context-help host heard: WM_HELP with its HELPINFO, the
// buttons' clicks, and the cursor while a posted message was handled.
struct HelpSeen {
  int helps = 0;
  HELPINFO info{};
  int clicks = 0;
  ULONG_PTR cursorInMode = 0;
} g_helpSeen;

LRESULT CALLBACK HelpHostProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HELP) {
    ++g_helpSeen.helps;
    g_helpSeen.info = *reinterpret_cast<HELPINFO*>(lParam);
    return TRUE;
  }
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++g_helpSeen.clicks;
  if (msg == WM_APP) g_helpSeen.cursorInMode = zui::StandardCursorId(GetCursor());
  return DefWindowProcA(h, msg, wParam, lParam);
}

// The first screen point of a window whose hit test answers `code` (none: {-1, -1}).
POINT FirstHit(HWND h, LRESULT code) {
  RECT r;
  GetWindowRect(h, &r);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) return POINT{x, y};
  return POINT{-1, -1};
}

TEST_F(UiPaint, TheContextHelpButtonAsksTheClickedControlForItsHelp) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = HelpHostProc;
  wc.lpszClassName = "HelpHost";
  RegisterClassA(&wc);
  // With minimise and maximise boxes the caption has no help button.
  HWND boxed = CreateWindowExA(WS_EX_CONTEXTHELP, "HelpHost", "Boxed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                               HWND(), HMENU(), HINSTANCE(), nullptr);
  EXPECT_EQ(FirstHit(boxed, HTHELP).x, -1);
  DestroyWindow(boxed);
  host_ = CreateWindowExA(WS_EX_CONTEXTHELP, "HelpHost", "Help", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                          200, 150, HWND(), HMENU(), HINSTANCE(), nullptr);
  const POINT help = FirstHit(host_, HTHELP), close = FirstHit(host_, HTCLOSE);
  ASSERT_NE(help.x, -1) << "a help button in the caption";
  EXPECT_LT(help.x, close.x) << "beside the close button, to its left";
  EXPECT_EQ(help.y, close.y);
  HWND button = CreateWindowExA(0, "Button", "Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, host_,
                                HMENU(static_cast<std::uint32_t>(1234)), HINSTANCE(), nullptr);
  SetWindowContextHelpId(button, 77);
  RECT br;
  GetWindowRect(button, &br);
  const POINT onButton{br.left + 20, br.top + 10};
  // Each way out of the mode, queued before the help button is pressed.
  struct Case {
    const char* what;
    UINT msg;  // a press and its release at `at`, or a key
    POINT at;
    bool helped;
  } cases[] = {
      {"a click on the button", WM_LBUTTONDOWN, onButton, true},
      {"a click outside the window", WM_LBUTTONDOWN, POINT{400, 400}, false},
      {"the right button", WM_RBUTTONDOWN, onButton, false},
      {"Escape", WM_KEYDOWN, onButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_helpSeen = HelpSeen{};
    PostMessageA(host_, WM_APP, 0, 0);
    if (c.msg == WM_KEYDOWN) {
      PostMessageA(host_, WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      ASSERT_TRUE(zui::QueuePointer(host_, c.at, c.msg, c.msg == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON));
      ASSERT_TRUE(zui::QueuePointer(host_, c.at, c.msg + 1));
    }
    // A quick second click on the button counts as a click.
    SendMessageA(host_, c.msg == WM_RBUTTONDOWN ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTHELP,
                 MAKELPARAM(help.x, help.y));
    EXPECT_EQ(g_helpSeen.cursorInMode, 32651u) << "the help cursor while the mode lasts";
    EXPECT_FALSE(GetCapture());
    EXPECT_EQ(g_helpSeen.clicks, 0) << "the click asks for help, it does not press the button";
    if (!c.helped) {
      EXPECT_EQ(g_helpSeen.helps, 0);
      continue;
    }
    ASSERT_EQ(g_helpSeen.helps, 1) << "WM_HELP passed up from the button";
    EXPECT_EQ(g_helpSeen.info.iContextType, 1);
    EXPECT_EQ(g_helpSeen.info.iCtrlId, 1234);
    EXPECT_EQ(g_helpSeen.info.hItemHandle, HANDLE(static_cast<std::uint32_t>(button)));
    EXPECT_EQ(g_helpSeen.info.dwContextId, 77u);
    EXPECT_EQ(g_helpSeen.info.MousePos.x, onButton.x);
    EXPECT_EQ(g_helpSeen.info.MousePos.y, onButton.y);
  }
  zt::PumpUntilIdle();
  EXPECT_EQ(g_helpSeen.clicks, 0);
  DestroyWindow(host_);
  host_ = HWND();
  UnregisterClassA("HelpHost", HINSTANCE());
}

zgdi::Image g_menuPicture;
std::vector<WPARAM> g_commands;
int g_menusOpen = -1;
constexpr WPARAM kMenuHoverTimer = 0x5E1;  // the menus' own timer

LRESULT CALLBACK MenuOwner(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    // While the menu is open: its picture.
    EXPECT_TRUE(zui::SnapshotWindow(FindWindowA("#32768", nullptr), &g_menuPicture));
    return 0;
  }
  if (msg == WM_APP + 1) {
    // Back in a menu from its sub-menu: a hover tick arrives late, then
    // the menus open are counted.
    PostMessageA(FindWindowA("#32768", nullptr), WM_TIMER, kMenuHoverTimer, 0);
    PostMessageA(h, WM_APP + 2, 0, 0);
    return 0;
  }
  if (msg == WM_APP + 2) {
    g_menusOpen = 0;
    for (HWND w = FindWindowExA(HWND(), HWND(), "#32768", nullptr); w; w = FindWindowExA(HWND(), w, "#32768", nullptr))
      ++g_menusOpen;
    PostMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
    PostMessageA(h, WM_KEYDOWN, VK_ESCAPE, 0);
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
  host_ = CreateWindowExA(0, "MenuOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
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

// Escape from a sub-menu goes back to its menu and stays there: a hover
// tick of the pointer that had rested on the sub-menu's item, arriving
// after it, does not open the sub-menu again (the second Escape then
// closes the menu, not the sub-menu).
TEST_F(UiMenuTrack, ALateHoverTickDoesNotReopenASubMenuLeftByEscape) {
  host_ = CreateWindowExA(0, "MenuOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
  g_menusOpen = -1;
  PostMessageA(host_, WM_KEYDOWN, VK_UP, 0);  // Recent
  PostMessageA(host_, WM_KEYDOWN, VK_RETURN, 0);
  PostMessageA(host_, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageA(host_, WM_APP + 1, 0, 0);
  EXPECT_EQ(0, TrackPopupMenu(file_, TPM_RETURNCMD, 40, 30, 0, host_, nullptr));
  EXPECT_EQ(1, g_menusOpen);
  zt::PumpUntilIdle();
  EXPECT_FALSE(FindWindowA("#32768", nullptr));
}

// A greyed item the keys reach is framed, not lit: its grey text stays on
// the menu's own colour, where it reads.
TEST_F(UiMenuTrack, AGreyedItemUnderTheKeysIsFramedNotLit) {
  host_ = CreateWindowExA(0, "MenuOwner", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
  // Up from nothing: Recent; up again: Exit (greyed).
  for (const auto& [msg, wParam] : std::vector<std::pair<UINT, WPARAM>>{
           {WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_UP}, {WM_APP, 0}, {WM_KEYDOWN, VK_ESCAPE}})
    PostMessageA(host_, msg, wParam, 0);
  EXPECT_EQ(TrackPopupMenu(file_, TPM_RETURNCMD, 40, 30, 0, host_, nullptr), 0);
  zt::PumpUntilIdle();
  // Exit's row: below two items of 19 and the separator of 9, inside the
  // raised border of 3.
  const int top = 3 + 19 + 19 + 9, middle = top + 9;
  const int right = g_menuPicture.width - 4;
  EXPECT_EQ(g_menuPicture.colorAt(right - 6, middle), GetSysColor(COLOR_MENU));
  EXPECT_EQ(g_menuPicture.colorAt(right - 6, top), GetSysColor(COLOR_HIGHLIGHT));
  // The text: dark grey strokes on that colour.
  int darkest = 255;
  for (int y = top + 2; y < top + 17; ++y)
    for (int x = 20; x < right - 6; ++x) darkest = std::min<int>(darkest, GetGValue(g_menuPicture.colorAt(x, y)));
  EXPECT_LT(darkest, 150) << "the greyed text";
}

TEST_F(UiMenuTrack, AltOpensTheMenuBarAndArrowsWalkAlongIt) {
  HMENU bar = CreateMenu();
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 30, "&Toolbar");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(file_)), "&File");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(view)), "&View");
  // "&&" is a literal '&': the item's mnemonic is the H.
  HMENU help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, 40, "&About");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(help)), "Q&&A &Help");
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
      {{{WM_SYSCHAR, 'h'}, {WM_KEYDOWN, VK_RETURN}}, {40}},
      {{{WM_SYSCHAR, '&'}, {WM_KEYDOWN, VK_RETURN}}, {}},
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
  // A quick second click there (a double click), that menu ended
  // meanwhile, opens it again.
  g_commands.clear();
  PostMessageA(host_, WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(host_, WM_NCLBUTTONDBLCLK, HTMENU, onView);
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

std::vector<UINT> g_menuMessages;

// Records the menu messages; on WM_INITMENU it takes out the separator
// that follows another, as a frame cleans what add-ins left.
LRESULT CALLBACK MenuCleaner(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERMENULOOP || msg == WM_INITMENU || msg == WM_INITMENUPOPUP || msg == WM_EXITMENULOOP)
    g_menuMessages.push_back(msg);
  if (msg == WM_INITMENU) {
    EXPECT_EQ(GetMenu(h), HMENU(static_cast<std::uint32_t>(wParam)));
    HMENU tools = GetSubMenu(GetMenu(h), 0);
    for (int i = GetMenuItemCount(tools) - 1; i > 0; --i)
      if (GetMenuItemID(tools, i) == 0 && GetMenuItemID(tools, i - 1) == 0) DeleteMenu(tools, i, MF_BYPOSITION);
  }
  return MenuOwner(h, msg, wParam, lParam);
}

// A click on the menu bar makes the menu active: WM_INITMENU with the bar
// comes once, before the pop-up's WM_INITMENUPOPUP, and what the owner
// changes then is what the pop-up shows.
TEST_F(UiMenuTrack, TheMenuBarIsInitialisedBeforeItsPopUpOpens) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MenuCleaner;
  wc.lpszClassName = "MenuCleaner";
  RegisterClassA(&wc);
  HMENU bar = CreateMenu();
  HMENU tools = CreatePopupMenu();
  AppendMenuA(tools, MF_STRING, 50, "&Option");
  AppendMenuA(tools, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(tools, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(tools, MF_STRING, 51, "&Check");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(tools)), "&Tools");
  host_ = CreateWindowExA(0, "MenuCleaner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), bar,
                          HINSTANCE(), nullptr);
  RECT wr;
  GetWindowRect(host_, &wr);
  g_menuMessages.clear();
  g_commands.clear();
  PostMessageA(host_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(host_, WM_KEYDOWN, VK_RETURN, 0);
  const LPARAM onTools = MAKELPARAM(wr.left + 15, wr.top + 4 + 19 + 8);
  ASSERT_EQ(SendMessageA(host_, WM_NCHITTEST, 0, onTools), HTMENU);
  SendMessageA(host_, WM_NCLBUTTONDOWN, HTMENU, onTools);
  zt::PumpUntilIdle();
  EXPECT_EQ(g_menuMessages, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  EXPECT_EQ(3, GetMenuItemCount(tools));
  EXPECT_EQ(g_commands, std::vector<WPARAM>{51});
  DestroyWindow(host_);
  host_ = HWND();
  UnregisterClassA("MenuCleaner", HINSTANCE());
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

// Images of a solid colour with some pixels in another (for masks and keys).
zgdi::Image Solid(int w, int h, std::uint32_t color) {
  zgdi::Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), color);
  return img;
}
void FillPart(zgdi::Image& img, const RECT& r, std::uint32_t color) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) img.pixels[static_cast<std::size_t>(y) * img.width + x] = color;
}

// A memory context on a blue 8x8 bitmap: what one draw leaves there.
class MemoryCanvas {
 public:
  MemoryCanvas() : dc_(CreateCompatibleDC(HDC())), bitmap_(zgdi::BitmapOfImage(Solid(8, 8, kBlue))) {
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryCanvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  zgdi::Image Pixels() const {
    zgdi::Image img;
    zgdi::BitmapImage(bitmap_, &img);
    return img;
  }
  static constexpr std::uint32_t kBlue = 0x0000FF;

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// An image list's images through their masks (a mask bitmap, a colour key),
// the background colour, overlays, blending and the mask alone.
TEST_F(UiPaint, ImageListsDrawThroughTheirMasks) {
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kYellow = 0xFFFF00, kMagenta = 0xFF00FF,
                          kWhite = 0xFFFFFF, kBlue = MemoryCanvas::kBlue;
  // Two images in one strip: 0 red with its left half masked out, 1 green.
  zgdi::Image strip = Solid(16, 8, kRed), mask = Solid(16, 8, 0);
  FillPart(strip, RECT{8, 0, 16, 8}, kGreen);
  FillPart(mask, RECT{0, 0, 4, 8}, kWhite);
  HBITMAP stripBitmap = zgdi::BitmapOfImage(strip), maskBitmap = zgdi::BitmapOfImage(mask);
  // Image 2: white with its top half in the key colour.
  zgdi::Image keyed = Solid(8, 8, kWhite);
  FillPart(keyed, RECT{0, 0, 8, 4}, kMagenta);
  HBITMAP keyedBitmap = zgdi::BitmapOfImage(keyed);

  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_EQ(ImageList_Add(list, stripBitmap, maskBitmap), 0);
  ASSERT_EQ(ImageList_AddMasked(list, keyedBitmap, RGB(255, 0, 255)), 2);
  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.left, 8);  // its column in the strip
  ASSERT_TRUE(ImageList_GetImageInfo(list, 2, &info));
  EXPECT_EQ(info.rcImage.left, 0);
  ASSERT_TRUE(ImageList_SetOverlayImage(list, 2, 1));
  const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
  const std::uint32_t redWithHighlight =
      (((255 + GetRValue(hl)) / 2) << 16) | ((GetGValue(hl) / 2) << 8) | (GetBValue(hl) / 2);

  const struct {
    const char* what;
    int image;
    UINT style;
    COLORREF bk;
    std::uint32_t topLeft, bottomRight;  // pixels (1, 1) and (6, 6)
  } cases[] = {
      {"masked out, transparent", 0, ILD_TRANSPARENT, CLR_NONE, kBlue, kRed},
      {"no background colour", 0, ILD_NORMAL, CLR_NONE, kBlue, kRed},
      {"the background colour", 0, ILD_NORMAL, RGB(255, 255, 0), kYellow, kRed},
      {"transparent despite a background", 0, ILD_TRANSPARENT, RGB(255, 255, 0), kBlue, kRed},
      {"nothing masked", 1, ILD_TRANSPARENT, CLR_NONE, kGreen, kGreen},
      {"colour key", 2, ILD_TRANSPARENT, CLR_NONE, kBlue, kWhite},
      {"overlay over green", 1, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), CLR_NONE, kGreen, kWhite},
      {"the mask alone", 0, ILD_MASK, CLR_NONE, kWhite, 0},
      {"selected", 0, ILD_TRANSPARENT | ILD_SELECTED, CLR_NONE, kBlue, redWithHighlight},
  };
  for (const auto& c : cases) {
    ImageList_SetBkColor(list, c.bk);
    MemoryCanvas canvas;
    ASSERT_TRUE(ImageList_Draw(list, c.image, canvas.dc(), 0, 0, c.style)) << c.what;
    const zgdi::Image out = canvas.Pixels();
    EXPECT_EQ(out.at(1, 1), c.topLeft) << c.what;
    EXPECT_EQ(out.at(6, 6), c.bottomRight) << c.what;
  }
  EXPECT_FALSE(ImageList_Draw(list, 3, MemoryCanvas().dc(), 0, 0, ILD_NORMAL));

  // Without ILC_MASK an image list draws every pixel.
  HIMAGELIST plain = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
  ImageList_Add(plain, stripBitmap, maskBitmap);
  {
    MemoryCanvas canvas;
    ImageList_Draw(plain, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.Pixels().at(1, 1), kRed);
  }
  // A bitmap never given pixels (a resource's stand-in) draws nothing.
  HBITMAP empty = CreateBitmap(8, 8, 1, 32, nullptr);
  ASSERT_EQ(ImageList_Add(plain, empty, HBITMAP()), 2);
  {
    MemoryCanvas canvas;
    EXPECT_TRUE(ImageList_Draw(plain, 2, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.Pixels().at(1, 1), kBlue);
  }
  DeleteObject(empty);
  ImageList_Destroy(plain);
  ImageList_Destroy(list);
  for (HBITMAP b : {stripBitmap, maskBitmap, keyedBitmap}) DeleteObject(b);
}

// The list copies what it is given: the caller may delete or repaint its
// bitmaps after ImageList_Add, ImageList_AddMasked or ImageList_Replace.
TEST_F(UiPaint, ImageListsKeepTheirOwnCopies) {
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kBlue = MemoryCanvas::kBlue;
  zgdi::Image strip = Solid(16, 8, kRed), mask = Solid(16, 8, 0);
  FillPart(strip, RECT{8, 0, 16, 8}, kGreen);
  FillPart(mask, RECT{0, 0, 4, 8}, kWhite);
  HBITMAP stripBitmap = zgdi::BitmapOfImage(strip), maskBitmap = zgdi::BitmapOfImage(mask);
  zgdi::Image keyed = Solid(8, 8, kWhite);
  FillPart(keyed, RECT{0, 0, 8, 4}, 0xFF00FF);
  HBITMAP keyedBitmap = zgdi::BitmapOfImage(keyed);
  HBITMAP greenBitmap = zgdi::BitmapOfImage(Solid(8, 8, kGreen));

  HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 4, 4);
  ASSERT_EQ(ImageList_Add(list, stripBitmap, maskBitmap), 0);
  ASSERT_EQ(ImageList_AddMasked(list, keyedBitmap, RGB(255, 0, 255)), 2);
  ASSERT_EQ(ImageList_AddMasked(list, keyedBitmap, RGB(255, 0, 255)), 3);
  ASSERT_TRUE(ImageList_Replace(list, 3, greenBitmap, HBITMAP()));
  // Painting over the caller's bitmap after adding it leaves the list's image alone.
  {
    HDC mem = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(mem, stripBitmap);
    RECT all{0, 0, 16, 8};
    FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOWTEXT));
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  for (HBITMAP b : {stripBitmap, maskBitmap, keyedBitmap, greenBitmap}) DeleteObject(b);

  IMAGEINFO info{};
  ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.left, 8);  // the strip's column, in the list's copy
  zgdi::Image copy;
  ASSERT_TRUE(zgdi::BitmapImage(info.hbmImage, &copy));
  EXPECT_EQ(copy.width, 16);
  EXPECT_EQ(copy.at(12, 4), kGreen);

  const struct {
    const char* what;
    int image;
    std::uint32_t topLeft, bottomRight;  // pixels (1, 1) and (6, 6)
  } cases[] = {
      {"strip's first image through its mask", 0, kBlue, kRed},
      {"strip's second image", 1, kGreen, kGreen},
      {"colour key", 2, kBlue, kWhite},
      {"replaced", 3, kGreen, kGreen},
  };
  for (const auto& c : cases) {
    MemoryCanvas canvas;
    ASSERT_TRUE(ImageList_Draw(list, c.image, canvas.dc(), 0, 0, ILD_TRANSPARENT)) << c.what;
    const zgdi::Image out = canvas.Pixels();
    EXPECT_EQ(out.at(1, 1), c.topLeft) << c.what;
    EXPECT_EQ(out.at(6, 6), c.bottomRight) << c.what;
  }
  // A duplicate shares the copies and outlives the original.
  HIMAGELIST twin = ImageList_Duplicate(list);
  ImageList_Destroy(list);
  {
    MemoryCanvas canvas;
    ImageList_Draw(twin, 1, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.Pixels().at(1, 1), kGreen);
  }
  // The copies go with the last list holding them.
  ASSERT_TRUE(ImageList_GetImageInfo(twin, 0, &info));
  ImageList_Destroy(twin);
  EXPECT_FALSE(zgdi::BitmapImage(info.hbmImage, &copy));
}

// Icons made from bitmaps: the mask ANDed, then the colour XORed; a
// monochrome icon's XOR rows below its AND rows; sizes stretched.
TEST_F(UiPaint, IconsDrawWithTheirMaskAndColour) {
  constexpr std::uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlue = MemoryCanvas::kBlue;
  zgdi::Image mask = Solid(4, 4, 0), color = Solid(4, 4, kRed);
  FillPart(mask, RECT{0, 0, 2, 4}, kWhite);  // left half leaves the background
  FillPart(color, RECT{0, 0, 2, 4}, 0);
  HBITMAP maskBitmap = zgdi::BitmapOfImage(mask), colorBitmap = zgdi::BitmapOfImage(color);
  ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
  HICON icon = CreateIconIndirect(&info);
  // Monochrome: AND rows all 0 (draw), XOR rows all 1 (white).
  zgdi::Image mono = Solid(4, 8, 0);
  FillPart(mono, RECT{0, 4, 4, 8}, kWhite);
  HBITMAP monoBitmap = zgdi::BitmapOfImage(mono);
  ICONINFO monoInfo{TRUE, 0, 0, monoBitmap, HBITMAP()};
  HICON monoIcon = CreateIconIndirect(&monoInfo);
  ASSERT_TRUE(icon && monoIcon);
  EXPECT_EQ(zgdi::IconSize(monoIcon).cy, 4);
  // The icon keeps its own copies: the bitmaps may go.
  for (HBITMAP b : {maskBitmap, colorBitmap, monoBitmap}) DeleteObject(b);

  const struct {
    const char* what;
    HICON icon;
    int size;
    UINT flags;
    std::uint32_t left, right;  // pixels (0, 1) and (3, 1) of the drawn size scaled
  } cases[] = {
      {"colour icon", icon, 0, DI_NORMAL, kBlue, kRed},
      {"stretched to 8", icon, 8, DI_NORMAL, kBlue, kRed},
      {"mask only", icon, 0, 0x0001, kWhite, 0},
      {"monochrome", monoIcon, 0, DI_NORMAL, kWhite, kWhite},
  };
  for (const auto& c : cases) {
    MemoryCanvas canvas;
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, c.icon, c.size, c.size, 0, HBRUSH(), c.flags)) << c.what;
    const zgdi::Image out = canvas.Pixels();
    const int scale = c.size ? c.size / 4 : 1;
    EXPECT_EQ(out.at(0, scale), c.left) << c.what;
    EXPECT_EQ(out.at(4 * scale - 1, scale), c.right) << c.what;
    EXPECT_EQ(out.at(7, 7), c.size == 8 ? c.right : kBlue) << c.what;  // nothing beyond the drawn size
  }
  // GetIconInfo hands out copies of the icon's pixels.
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(icon, &back));
  zgdi::Image backColor;
  ASSERT_TRUE(zgdi::BitmapImage(back.hbmColor, &backColor));
  EXPECT_EQ(backColor.at(3, 0), kRed);
  DeleteObject(back.hbmColor);
  DeleteObject(back.hbmMask);
  DestroyIcon(icon);
  DestroyIcon(monoIcon);
}

// A tree view with an image list draws each node's image before its text,
// the selected image for the selected node.
TEST_F(UiPaint, TreeViewDrawsItsNodesImages) {
  Host(120, 60);
  HWND t = Child(WC_TREEVIEWA, "", TVS_SHOWSELALWAYS, 0, 0, 120, 60);
  zgdi::Image strip = Solid(32, 16, 0xFF0000);
  FillPart(strip, RECT{16, 0, 32, 16}, 0x00FF00);
  HBITMAP bitmap = zgdi::BitmapOfImage(strip);
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 2, 2);
  ImageList_Add(list, bitmap, HBITMAP());
  SendMessageA(t, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(list.v));
  TVINSERTSTRUCTA ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.iImage = 0;
  ins.item.iSelectedImage = 1;
  for (const char* text : {"one", "two"}) {
    ins.item.pszText = const_cast<LPSTR>(text);
    SendMessageA(t, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins));
  }
  const auto second =
      static_cast<LPARAM>(SendMessageA(t, TVM_GETNEXTITEM, TVGN_NEXT, SendMessageA(t, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  SendMessageA(t, TVM_SELECTITEM, TVGN_CARET, second);
  const zgdi::Image img = Snap(host_);
  RECT row{};
  *reinterpret_cast<HTREEITEM*>(&row) = HTREEITEM(static_cast<std::uint32_t>(second));
  ASSERT_TRUE(SendMessageA(t, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)));
  const int rowHeight = row.bottom - row.top;
  EXPECT_EQ(img.at(8, rowHeight / 2), 0xFF0000u);            // the first node's image
  EXPECT_EQ(img.at(8, row.top + rowHeight / 2), 0x00FF00u);  // the selected node's selected image
  // The label's rectangle starts after the image: the selection fills it.
  RECT label{};
  *reinterpret_cast<HTREEITEM*>(&label) = HTREEITEM(static_cast<std::uint32_t>(second));
  ASSERT_TRUE(SendMessageA(t, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
  EXPECT_GE(label.left, 16);
  const COLORREF mark = GetSysColor(COLOR_3DFACE);  // selected, not focused
  const int mid = (label.top + label.bottom) / 2;
  EXPECT_EQ(img.colorAt(label.left, label.top + 1), mark);
  EXPECT_EQ(img.colorAt(label.right - 1, label.top + 1), mark);
  EXPECT_NE(img.colorAt(label.left - 1, mid), mark);
  EXPECT_NE(img.colorAt(label.right, label.top + 1), mark);
  SendMessageA(t, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  RECT bare{};
  *reinterpret_cast<HTREEITEM*>(&bare) = HTREEITEM(static_cast<std::uint32_t>(second));
  ASSERT_TRUE(SendMessageA(t, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&bare)));
  EXPECT_EQ(label.left - bare.left, 17) << "the image and its gap";
  EXPECT_EQ(label.right - label.left, bare.right - bare.left);
  ImageList_Destroy(list);
  DeleteObject(bitmap);
}

// A tool tip: the mouse resting on a tool shows its tip below the cursor
// when the initial timer fires, drawn in the tip colours; leaving the tool
// or a click hides it; a tracking tool shows at its track position.
TEST_F(UiPaint, ToolTipsShowOverTheirToolsAndDrawTheirText) {
  Host(200, 100);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host_, HMENU(), HINSTANCE(),
                             nullptr);
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = host_;
  tool.uId = 7;
  tool.rect = RECT{10, 10, 60, 40};
  tool.lpszText = const_cast<LPSTR>("Build the project");
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  auto relay = [&](UINT message, int x, int y) {
    MSG m{};
    m.hwnd = host_;
    m.message = message;
    m.lParam = MAKELPARAM(x, y);
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  };
  SetCursorPos(20, 20);
  relay(WM_MOUSEMOVE, 20, 20);
  EXPECT_FALSE(IsWindowVisible(tip)) << "not before the initial delay";
  SendMessageA(tip, WM_TIMER, 1, 0);
  ASSERT_TRUE(IsWindowVisible(tip));
  RECT r{};
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 40);
  const zgdi::Image img = Snap(tip);
  ASSERT_GT(img.width, 40);
  EXPECT_EQ(img.colorAt(0, 0), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(img.colorAt(2, 2), static_cast<COLORREF>(SendMessageA(tip, TTM_GETTIPBKCOLOR, 0, 0)));
  int ink = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 1; x < img.width - 1; ++x) ink += img.at(x, y) == 0 && y > 0 && y < img.height - 1;
  EXPECT_GT(ink, 20) << "the text is drawn";
  // Moving within the tool keeps it; leaving hides it; a click hides it.
  relay(WM_MOUSEMOVE, 30, 30);
  EXPECT_TRUE(IsWindowVisible(tip));
  relay(WM_MOUSEMOVE, 100, 80);
  EXPECT_FALSE(IsWindowVisible(tip));
  relay(WM_MOUSEMOVE, 20, 20);
  SendMessageA(tip, WM_TIMER, 1, 0);
  EXPECT_TRUE(IsWindowVisible(tip));
  relay(WM_LBUTTONDOWN, 20, 20);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Deactivating hides a shown tip; once active again the next rest shows it.
  relay(WM_MOUSEMOVE, 22, 20);
  SendMessageA(tip, WM_TIMER, 1, 0);
  ASSERT_TRUE(IsWindowVisible(tip));
  SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  relay(WM_MOUSEMOVE, 24, 20);
  SendMessageA(tip, WM_TIMER, 1, 0);
  EXPECT_TRUE(IsWindowVisible(tip));
  relay(WM_LBUTTONDOWN, 24, 20);
  // A tracking tool.
  tool.uId = 8;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.lpszText = const_cast<LPSTR>("PC 0x1000");
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(70, 50));
  SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  ASSERT_TRUE(IsWindowVisible(tip));
  GetWindowRect(tip, &r);
  EXPECT_EQ(r.left, 70);
  EXPECT_EQ(r.top, 50);
  SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(tip);
}

bool TipStrings(HINSTANCE module, UINT id, std::string& text) {
  if (module != HINSTANCE(0x4D0Du) || id != 321) return false;
  text = "Rebuild all";
  return true;
}

// An owner that names its tools' texts by resource number.
LRESULT AnswersByNumber(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(TTN_GETDISPINFOA)) {
    auto* di = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    di->hinst = HINSTANCE(0x4D0Du);
    di->lpszText = MAKEINTRESOURCEA(321);
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// TTF_SUBCLASS: the tool's window relays its own mouse moves, and gets its
// procedure back when the tool goes; a MAKEINTRESOURCE text is the string
// of the tool's module, also when the owner answers TTN_GETDISPINFO so.
TEST_F(UiPaint, SubclassingToolTipsRelayTheirToolsMouseAndLoadResourceTexts) {
  Host(200, 100);
  HWND button = Child("Button", "B", BS_PUSHBUTTON, 10, 10, 60, 30);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host_, HMENU(), HINSTANCE(),
                             nullptr);
  const zui::StringLoader kept = zui::GetStringLoader();
  zui::SetStringLoader(&TipStrings);
  const LONG_PTR own = GetWindowLongPtrA(button, GWLP_WNDPROC);
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = host_;
  tool.uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(button));
  tool.hinst = HINSTANCE(0x4D0Du);
  tool.lpszText = MAKEINTRESOURCEA(321);
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  EXPECT_NE(GetWindowLongPtrA(button, GWLP_WNDPROC), own);

  SetCursorPos(30, 30);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));  // no relay by the caller
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageA(tip, WM_TIMER, 1, 0);
  ASSERT_TRUE(IsWindowVisible(tip));
  char text[80] = {};
  TOOLINFOA get = tool;
  get.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&get));
  EXPECT_STREQ(text, "Rebuild all");
  RECT r{};
  GetWindowRect(tip, &r);
  EXPECT_GT(r.right - r.left, 40) << "sized to the loaded text";
  SendMessageA(button, WM_LBUTTONDOWN, 0, MAKELPARAM(20, 20));
  EXPECT_FALSE(IsWindowVisible(tip));

  // The owner answers with a resource number too.
  tool.uId = 9;
  tool.uFlags = 0;
  tool.rect = RECT{100, 10, 150, 40};
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  const LONG_PTR hostProc = SetWindowLongPtrA(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswersByNumber));
  get = tool;
  get.lpszText = text;
  text[0] = 0;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&get));
  EXPECT_STREQ(text, "Rebuild all");
  SetWindowLongPtrA(host_, GWLP_WNDPROC, hostProc);

  // Deleting the subclassing tool gives the button its procedure back.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(button));
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), own);
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  SendMessageA(tip, WM_TIMER, 1, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  zui::SetStringLoader(kept);
  DestroyWindow(tip);
}

// A disabled tool window gets no mouse: its owner does, and the tip of a
// subclassing tool named by its window still shows over it, as a tool
// bar's disabled buttons show theirs; the owner's own area shows none.
TEST_F(UiPaint, ADisabledToolWindowShowsItsTipThroughItsOwner) {
  Host(200, 100);
  HWND button = Child("Button", "B", BS_PUSHBUTTON, 10, 10, 60, 30);
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, host_, HMENU(), HINSTANCE(),
                             nullptr);
  const LONG_PTR hostOwn = GetWindowLongPtrA(host_, GWLP_WNDPROC);
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = host_;
  tool.uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(button));
  tool.lpszText = const_cast<LPSTR>("Delete");
  ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
  EnableWindow(button, FALSE);
  struct Case {
    int x, y;
    bool shown;
  };
  for (const Case& c : {Case{20, 20, true}, Case{150, 60, false}, Case{69, 39, true}, Case{70, 40, false}}) {
    POINT screen{c.x, c.y};
    ClientToScreen(host_, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(host_, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
    SendMessageA(tip, WM_TIMER, 1, 0);
    EXPECT_EQ(c.shown, IsWindowVisible(tip) != FALSE) << c.x << "," << c.y;
  }
  // Enabled again, the button's own mouse shows it, the owner's does not.
  EnableWindow(button, TRUE);
  SendMessageA(host_, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
  SendMessageA(tip, WM_TIMER, 1, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  SendMessageA(tip, WM_TIMER, 1, 0);
  EXPECT_TRUE(IsWindowVisible(tip));
  // The tool gone, both windows have their own procedures again.
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(GetWindowLongPtrA(host_, GWLP_WNDPROC), hostOwn);
  DestroyWindow(tip);
}

// An icon push button draws its icon centred instead of its caption, and
// greys it while disabled; without an icon it shows the caption.
TEST_F(UiPaint, AnIconButtonDrawsItsIconCentred) {
  constexpr std::uint32_t kRed = 0xFF0000;
  zgdi::Image mask = Solid(4, 4, 0), color = Solid(4, 4, kRed);
  HBITMAP maskBitmap = zgdi::BitmapOfImage(mask), colorBitmap = zgdi::BitmapOfImage(color);
  ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_TRUE(icon);
  DeleteObject(maskBitmap);
  DeleteObject(colorBitmap);
  Host(120, 40);
  HWND shown = Child("Button", "x", BS_PUSHBUTTON | BS_ICON, 4, 4, 24, 20);
  SendMessageA(shown, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(icon.v));
  HWND greyed = Child("Button", "x", BS_PUSHBUTTON | BS_ICON, 40, 4, 24, 20);
  SendMessageA(greyed, BM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(icon.v));
  EnableWindow(greyed, FALSE);
  HWND none = Child("Button", "x", BS_PUSHBUTTON | BS_ICON, 76, 4, 24, 20);
  auto Reds = [](const zgdi::Image& img) {
    std::vector<POINT> at;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (img.colorAt(x, y) == RGB(255, 0, 0)) at.push_back({x, y});
    return at;
  };
  // The 4 x 4 icon in the middle of the 24 x 20 button.
  const std::vector<POINT> drawn = Reds(Snap(shown));
  ASSERT_EQ(16u, drawn.size());
  EXPECT_EQ(10, drawn.front().x);
  EXPECT_EQ(8, drawn.front().y);
  EXPECT_EQ(8u, Reds(Snap(greyed)).size());  // every other pixel the face
  // No icon: the caption, no red.
  const zgdi::Image caption = Snap(none);
  EXPECT_TRUE(Reds(caption).empty());
  bool text = false;
  for (int y = 0; y < caption.height; ++y)
    for (int x = 2; x < caption.width - 2; ++x) {
      const COLORREF c = caption.colorAt(x, y);
      text |= y > 2 && y < caption.height - 2 && GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60;
    }
  EXPECT_TRUE(text);
  DestroyIcon(icon);
}

}  // namespace
