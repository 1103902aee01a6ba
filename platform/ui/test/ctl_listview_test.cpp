// The list view: columns, items and sub-items, state changes with their
// notifications, searching and sorting.
#include <cstdio>
#include <string>

#include "ctl_test_util.h"

namespace {

class CtlListView : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    list = make(WC_LISTVIEWA, LVS_REPORT, 50);
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.cx = 80;
    c.pszText = const_cast<LPSTR>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
    c.pszText = const_cast<LPSTR>("Value");
    SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&c));
  }
  int insert(int at, const char* text, LPARAM data) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<LPSTR>(text);
    it.lParam = data;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  }
  std::string text(int i, int sub) {
    char buf[64] = {};
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  void setState(int i, UINT state, UINT mask) {
    LVITEMA it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  HWND list;
};

TEST_F(CtlListView, ItemsSubItemsAndColumns) {
  EXPECT_EQ(insert(0, "b", 2), 0);
  EXPECT_EQ(insert(0, "a", 1), 0);
  EXPECT_EQ(insert(99, "c", 3), 2);  // past the end appends
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPSTR>("value of b");
  EXPECT_TRUE(SendMessageA(list, LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&sub)));
  EXPECT_EQ(text(1, 0), "b");
  EXPECT_EQ(text(1, 1), "value of b");
  EXPECT_EQ(text(2, 1), "");
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);

  char name[16] = {};
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.pszText = name;
  c.cchTextMax = sizeof name;
  ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&c)));
  EXPECT_STREQ(name, "Value");
  EXPECT_EQ(c.cx, 80);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 10 * 6 + 12);  // "value of b"
  EXPECT_TRUE(SendMessageA(list, LVM_DELETECOLUMN, 0, 0));
  EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&c)));
}

TEST_F(CtlListView, CallbackTextsOfItemsAndSubItemsComeFromTheParent) {
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.pszText = LPSTR_TEXTCALLBACKA;
  it.lParam = 7;
  ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)), 0);
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = LPSTR_TEXTCALLBACKA;
  ASSERT_TRUE(SendMessageA(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&sub)));
  parent.onNotify = [](NMHDR* hdr) -> LRESULT {
    if (hdr->code != LVN_GETDISPINFOA) return 0;
    auto* info = reinterpret_cast<NMLVDISPINFOA*>(hdr);
    std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "row %d/%d of %ld",
                  info->item.iItem, info->item.iSubItem, static_cast<long>(info->item.lParam));
    return 0;
  };
  EXPECT_EQ(text(0, 0), "row 0/0 of 7");
  EXPECT_EQ(text(0, 1), "row 0/1 of 7");
  // A plain text again is kept by the list.
  sub.pszText = const_cast<LPSTR>("own");
  SendMessageA(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&sub));
  EXPECT_EQ(text(0, 1), "own");
}

TEST_F(CtlListView, StateChangesByCodeNotifyAndCanBeRefused) {
  insert(0, "a", 10);
  insert(1, "b", 20);
  parent.clear();
  setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ASSERT_EQ(parent.notes.size(), 2u);
  EXPECT_EQ(parent.notes[0].code, static_cast<int>(LVN_ITEMCHANGING));
  EXPECT_EQ(parent.notes[1].code, static_cast<int>(LVN_ITEMCHANGED));
  EXPECT_EQ(parent.notes[1].detail, 1);
  parent.clear();
  setState(1, LVIS_SELECTED, LVIS_SELECTED);  // no change, no notification
  EXPECT_TRUE(parent.notes.empty());

  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING; };
  setState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  parent.onNotify = nullptr;

  // Several selected; the focus is on one item only.
  setState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
}

TEST_F(CtlListView, SingleSelectionKeepsOneSelectedItem) {
  HWND single = make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL, 51);
  std::swap(list, single);
  insert(0, "a", 0);
  insert(1, "b", 0);
  setState(0, LVIS_SELECTED, LVIS_SELECTED);
  zui::SimulateListClick(list, 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 1);
  EXPECT_EQ(parent.codes(WM_NOTIFY).back(), static_cast<int>(NM_CLICK));
}

TEST_F(CtlListView, FindSortAndDelete) {
  insert(0, "pear", 3);
  insert(1, "apple", 1);
  insert(2, "Plum", 2);
  LVFINDINFOA fi{};
  fi.flags = LVFI_STRING;
  fi.psz = "PLUM";
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 2);
  fi.flags = LVFI_PARTIAL;
  fi.psz = "p";
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&fi)), 2);
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 2, reinterpret_cast<LPARAM>(&fi)), -1);
  fi.flags = LVFI_PARTIAL | LVFI_WRAP;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 2, reinterpret_cast<LPARAM>(&fi)), 0);
  fi.flags = LVFI_PARAM;
  fi.lParam = 1;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 1);

  PFNLVCOMPARE byData = [](LPARAM a, LPARAM b, LPARAM desc) -> int { return desc ? int(b - a) : int(a - b); };
  SendMessageA(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(byData));
  EXPECT_EQ(text(0, 0) + text(1, 0) + text(2, 0), "applePlumpear");
  SendMessageA(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(byData));
  EXPECT_EQ(text(0, 0), "pear");

  parent.clear();
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 1, 0));
  EXPECT_EQ(parent.codes(WM_NOTIFY), (std::vector<int>{static_cast<int>(LVN_DELETEITEM)}));
  parent.clear();
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(parent.codes(WM_NOTIFY),
            (std::vector<int>{static_cast<int>(LVN_DELETEALLITEMS), static_cast<int>(LVN_DELETEITEM),
                              static_cast<int>(LVN_DELETEITEM)}));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

class CtlListViewScroll : public CtlListView {
 protected:
  void SetUp() override {
    CtlListView::SetUp();
    for (int i = 0; i < 30; ++i) insert(i, ("item " + std::to_string(i)).c_str(), i);
  }
  int top() { return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)); }
  int page() { return static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)); }
  SCROLLINFO bar(int which) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(list, which, &si));
    return si;
  }
  RECT itemRect(int i) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  LVHITTESTINFO hit(UINT msg, POINT pt) {
    LVHITTESTINFO hi{};
    hi.pt = pt;
    SendMessageA(list, msg, 0, reinterpret_cast<LPARAM>(&hi));
    return hi;
  }
  // The header's height: where the top row starts.
  int header() {
    const int head = static_cast<int>(itemRect(top()).top);
    EXPECT_GT(head, 0) << "the rows start below the header";
    return head;
  }
};

// Each scroll code from a starting row: the top index, the bar, and where
// the rows then lie for LVM_GETITEMRECT and the hit tests.
TEST_F(CtlListViewScroll, VerticalScrollCodesMoveTheTopIndex) {
  SendMessageA(list, WM_VSCROLL, SB_TOP, 0);
  RECT client;
  GetClientRect(list, &client);
  const int head = header();
  const int n = page();
  ASSERT_EQ(n, (static_cast<int>(client.bottom) - head) / 16);
  ASSERT_GT(n, 1);
  const int maxTop = 30 - n;
  struct Case {
    const char* what;
    int start;
    WPARAM code;
    int expected;
  } cases[] = {
      {"line down", 0, SB_LINEDOWN, 1},
      {"line up", 3, SB_LINEUP, 2},
      {"line up at the top", 0, SB_LINEUP, 0},
      {"line down at the bottom", maxTop, SB_LINEDOWN, maxTop},
      {"page down", 0, SB_PAGEDOWN, n},
      {"page up", 12, SB_PAGEUP, 12 - n},
      {"page down near the end", maxTop - 1, SB_PAGEDOWN, maxTop},
      {"thumb track", 0, MAKEWPARAM(SB_THUMBTRACK, 9), 9},
      {"thumb position", 0, MAKEWPARAM(SB_THUMBPOSITION, 4), 4},
      {"thumb past the end", 0, MAKEWPARAM(SB_THUMBPOSITION, 300), maxTop},
      {"top", 8, SB_TOP, 0},
      {"bottom", 2, SB_BOTTOM, maxTop},
      {"end scroll changes nothing", 5, SB_ENDSCROLL, 5},
  };
  for (const Case& c : cases) {
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start), 0);
    ASSERT_EQ(top(), c.start) << c.what;
    SendMessageA(list, WM_VSCROLL, c.code, 0);
    EXPECT_EQ(top(), c.expected) << c.what;
    const SCROLLINFO si = bar(SB_VERT);
    EXPECT_EQ(si.nPos, c.expected) << c.what;
    EXPECT_EQ(si.nMin, 0) << c.what;
    EXPECT_EQ(si.nMax, 29) << c.what;
    EXPECT_EQ(si.nPage, static_cast<UINT>(n)) << c.what;
    EXPECT_EQ(itemRect(c.expected).top, head) << c.what;
    EXPECT_EQ(itemRect(c.expected + 1).top, head + 16) << c.what;
    EXPECT_EQ(hit(LVM_HITTEST, POINT{10, head + 16 + 8}).iItem, c.expected + 1) << c.what;
  }
}

// The wheel scrolls three rows a notch, keeps partial turns for the next
// one; LVM_SCROLL takes pixels; LVM_ENSUREVISIBLE scrolls the fewest rows.
TEST_F(CtlListViewScroll, WheelScrollAndEnsureVisible) {
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 3);
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  EXPECT_EQ(top(), 3);
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
  EXPECT_EQ(top(), 6);
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 0);
  EXPECT_TRUE(SendMessageA(list, LVM_SCROLL, 0, 5 * 16));
  EXPECT_EQ(top(), 5);
  EXPECT_TRUE(SendMessageA(list, LVM_SCROLL, 0, -2 * 16));
  EXPECT_EQ(top(), 3);
  const int n = page();
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 20, FALSE));
  EXPECT_EQ(top(), 20 - n + 1) << "the item on the last whole row";
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 21 - n, FALSE));
  EXPECT_EQ(top(), 20 - n + 1) << "already shown: no scrolling";
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(top(), 2);
  EXPECT_FALSE(SendMessageA(list, LVM_ENSUREVISIBLE, 99, FALSE));
  EXPECT_EQ(top(), 2);
  // Deleting rows brings the top back into range.
  SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  EXPECT_EQ(top(), 0);
}

// Scrolled right in report view, the columns move by pixels: sub-item hit
// tests and rectangles follow the offset, and the bar shows it.
TEST_F(CtlListViewScroll, HorizontalScrollingMovesTheColumns) {
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  c.cx = 200;
  c.pszText = const_cast<LPSTR>("Wide");
  SendMessageA(list, LVM_INSERTCOLUMNA, 2, reinterpret_cast<LPARAM>(&c));  // 360 pixels in all
  SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 70), 0);
  RECT client;
  GetClientRect(list, &client);
  SCROLLINFO si = bar(SB_HORZ);
  EXPECT_EQ(si.nPos, 70);
  EXPECT_EQ(si.nMax, 359);
  EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
  EXPECT_EQ(itemRect(0).left, -70);
  const int head = header();
  LVHITTESTINFO hi = hit(LVM_SUBITEMHITTEST, POINT{15, head + 8});  // content x 85: the second column
  EXPECT_EQ(hi.iItem, 0);
  EXPECT_EQ(hi.iSubItem, 1);
  SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
  hi = hit(LVM_SUBITEMHITTEST, POINT{100, head + 8});  // content x 170: the third column, row 1
  EXPECT_EQ(hi.iItem, 1);
  EXPECT_EQ(hi.iSubItem, 2);
  SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(bar(SB_HORZ).nPos, 360 - static_cast<int>(client.right));
  SendMessageA(list, WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_LT(bar(SB_HORZ).nPos, 360 - static_cast<int>(client.right));
  SendMessageA(list, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(bar(SB_HORZ).nPos, 0);
  EXPECT_EQ(itemRect(0).left, 0);
}

// LVS_NOSCROLL: no bars, and the rows stay in place.
TEST_F(CtlListViewScroll, NoScrollStyleKeepsTheRowsInPlace) {
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  HWND fixed = make(WC_LISTVIEWA, LVS_REPORT | LVS_NOSCROLL, 51);
  EXPECT_FALSE(GetWindowLongA(fixed, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  for (int i = 0; i < 30; ++i) {
    LVITEMA it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<LPSTR>("x");
    SendMessageA(fixed, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
  SendMessageA(fixed, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(fixed, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_FALSE(SendMessageA(fixed, LVM_SCROLL, 0, 32));
  SendMessageA(fixed, LVM_ENSUREVISIBLE, 25, FALSE);
  EXPECT_EQ(SendMessageA(fixed, LVM_GETTOPINDEX, 0, 0), 0);
}

}  // namespace
