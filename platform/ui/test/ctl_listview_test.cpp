// The list view: columns, items and sub-items, state changes with their
// notifications, searching and sorting.
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "ctl_test_util.h"
#include "ui/zui.h"

namespace {

// Fixture for the tests below. SetUp fills `list` with an empty two-column report view, and the
// helpers send their messages to whatever window `list` holds at that moment. A test that needs
// another style therefore makes a second control, swaps it into `list` and goes on using the same
// helpers. Notifications arrive at the base fixture's `parent`, where tests read the recorded
// notes or install a handler.
class CtlListView : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    list = make(WC_LISTVIEWA, LVS_REPORT, 50);
    LVCOLUMNA c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    // Both columns get this width because `c` is reused for the second insert. Column 0 covers x 0
    // to 79 and column 1 x 80 to 159; the header, drag and sub-item tests count on these edges.
    c.cx = 80;
    c.pszText = const_cast<LPSTR>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
    c.pszText = const_cast<LPSTR>("Value");
    SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&c));
  }
  // Returns the index the list really gave the row, which can differ from `at`: asking for 99 in a
  // list of two returns 2. `data` becomes the row's lParam, which sorting, LVFI_PARAM searches and
  // display callbacks use.
  int insert(int at, const char* text, LPARAM data) {
    LVITEMA it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<LPSTR>(text);
    it.lParam = data;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  }
  // The row travels in wParam and the column in iSubItem. The buffer starts zeroed, so an answer
  // that writes nothing reads as an empty string; labels longer than 63 characters would not fit.
  std::string text(int i, int sub) {
    char buf[64] = {};
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  // `mask` names the bits to touch and `state` their new values, so a bit in `mask` but not in
  // `state` is cleared. An index of -1 addresses all rows at once: `setState(-1, 0, LVIS_SELECTED
  // | LVIS_FOCUSED)` wipes focus and selection between table cases.
  void setState(int i, UINT state, UINT mask) {
    LVITEMA it{};
    it.state = state;
    it.stateMask = mask;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it));
  }
  // n rows "x" at the end of list l.
  static void AddRows(HWND l, int n) {
    // The insert positions count from 0, so the rows land at the end only if `l` holds none yet;
    // the callers pass lists without rows. The window is a parameter because some tests keep it
    // apart from `list`.
    for (int i = 0; i < n; ++i) {
      LVITEMA it{};
      it.mask = LVIF_TEXT;
      it.iItem = i;
      it.pszText = const_cast<LPSTR>("x");
      SendMessageA(l, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
    }
  }
  // The search begins with the row after `after`, so -1 includes row 0. The result is -1 when no
  // later row has the flag.
  int next(int after, UINT flags) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(after), flags));
  }
  int focused() { return next(-1, LVNI_FOCUSED); }
  std::set<int> selected() {
    std::set<int> out;
    // Each hit becomes the start of the next search. With rows 1 and 3 selected, k runs -1, 1, 3
    // and then -1, which ends the loop.
    for (int k = -1; (k = next(k, LVNI_SELECTED)) >= 0;) out.insert(k);
    return out;
  }
  int mark() { return static_cast<int>(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0)); }
  // A key pressed with the modifiers held.
  void key(WPARAM vk, bool ctrl = false, bool shift = false) {
    // WM_KEYDOWN carries no modifier state, so Ctrl and Shift must be in place before the message
    // is sent. SendMessageA returns after the control has handled the key, so they can be reset
    // straight afterwards and do not leak into the next key.
    zui::SetKeyState(VK_CONTROL, ctrl);
    zui::SetKeyState(VK_SHIFT, shift);
    SendMessageA(list, WM_KEYDOWN, vk, 0);
    zui::ResetKeyState();
  }
  void type(const char* text) {
    // Without the cast to unsigned char, a character above 0x7F could be sign-extended into a huge
    // WPARAM.
    for (const char* c = text; *c; ++c) SendMessageA(list, WM_CHAR, static_cast<unsigned char>(*c), 0);
  }
  // The one timer the control has running, taken from it (0 for none).
  UINT_PTR takeTimer() {
    // The test does not know the control's timer id, so it tries them in turn. KillTimer succeeds
    // just for a timer that exists, so the first success both finds the timer and stops it. The
    // caller can then send WM_TIMER itself instead of waiting.
    for (UINT_PTR id = 1; id < 0x10000; ++id)
      if (KillTimer(list, id)) return id;
    return 0;
  }
  HWND list;
};

TEST_F(CtlListView, ItemsSubItemsAndColumns) {
  EXPECT_EQ(insert(0, "b", 2), 0);
  // A second insert at 0 pushes "b" down to row 1, so the final order is a, b, c.
  EXPECT_EQ(insert(0, "a", 1), 0);
  EXPECT_EQ(insert(99, "c", 3), 2);  // past the end appends
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPSTR>("value of b");
  EXPECT_TRUE(SendMessageA(list, LVM_SETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&sub)));
  EXPECT_EQ(text(1, 0), "b");
  EXPECT_EQ(text(1, 1), "value of b");
  // A sub-item that was never given a text reads as empty.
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
  // Ten characters at 6 pixels plus 12 make 72. That differs from the 80 the column was created
  // with, so the check fails if autosizing does nothing.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 10 * 6 + 12);  // "value of b"
  EXPECT_TRUE(SendMessageA(list, LVM_DELETECOLUMN, 0, 0));
  // Deleting column 0 moves "Value" down to index 0, which leaves no column 1 to ask for.
  EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 1, reinterpret_cast<LPARAM>(&c)));
}

TEST_F(CtlListView, CallbackTextsOfItemsAndSubItemsComeFromTheParent) {
  LVITEMA it{};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  // LPSTR_TEXTCALLBACKA is a marker and not a pointer to characters. The list stores no text for
  // the item and asks its parent with LVN_GETDISPINFOA whenever the text is needed.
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
    // The answer is written into the buffer the notification brings, within its cchTextMax. Row,
    // column and the row's lParam come with the request, so the reply for sub-item 1 also shows
    // the 7 stored on the item.
    std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "row %d/%d of %ld",
                  info->item.iItem, info->item.iSubItem, static_cast<long>(info->item.lParam));
    return 0;
  };
  EXPECT_EQ(text(0, 0), "row 0/0 of 7");
  EXPECT_EQ(text(0, 1), "row 0/1 of 7");
  // A plain text again is kept by the list.
  sub.pszText = const_cast<LPSTR>("own");
  SendMessageA(list, LVM_SETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&sub));
  // The handler is still installed here. Had the list gone on asking the parent, this would read
  // "row 0/1 of 7".
  EXPECT_EQ(text(0, 1), "own");
}

TEST_F(CtlListView, StateChangesByCodeNotifyAndCanBeRefused) {
  insert(0, "a", 10);
  insert(1, "b", 20);
  // Drops the notes left by the two inserts, so the counts below cover the state change alone.
  parent.clear();
  setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Two bits change on one row, yet there is a single pair of notifications: one before the change
  // and one after it. They are sent per row and not per bit.
  ASSERT_EQ(parent.notes.size(), 2u);
  EXPECT_EQ(parent.notes[0].code, static_cast<int>(LVN_ITEMCHANGING));
  EXPECT_EQ(parent.notes[1].code, static_cast<int>(LVN_ITEMCHANGED));
  EXPECT_EQ(parent.notes[1].detail, 1);
  parent.clear();
  setState(1, LVIS_SELECTED, LVIS_SELECTED);  // no change, no notification
  EXPECT_TRUE(parent.notes.empty());

  // A nonzero answer to LVN_ITEMCHANGING vetoes the change, so row 0 must still be unselected
  // afterwards.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == LVN_ITEMCHANGING; };
  setState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED), 0);
  parent.onNotify = nullptr;

  // Several selected; the focus is on one item only.
  setState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // Row 1 is still selected from the first step, so row 0 makes two. The focus, in contrast, has
  // left row 1, as the next check shows by finding it on row 0.
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 1);
  // The search does not wrap: after row 1 there is no further selected row, although row 0 is
  // selected.
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), -1);
}

TEST_F(CtlListView, SingleSelectionKeepsOneSelectedItem) {
  HWND single = make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL, 51);
  // From here `insert` and `setState` act on the single-selection control, and the fixture's own
  // list is left alone.
  std::swap(list, single);
  insert(0, "a", 0);
  insert(1, "b", 0);
  setState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Row 0 was selected by message, so the click on row 1 has to take that selection away as well
  // as set its own.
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
  // LVFI_STRING compares the whole label without regard to case. Starting at -1 lets row 0 take
  // part.
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 2);
  fi.flags = LVFI_PARTIAL;
  fi.psz = "p";
  // The start row itself is skipped. From row 0, "apple" does not begin with "p" and "Plum" does,
  // giving 2. From row 2 nothing is left, giving -1, until LVFI_WRAP continues at the top and
  // finds "pear" in row 0.
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 0, reinterpret_cast<LPARAM>(&fi)), 2);
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 2, reinterpret_cast<LPARAM>(&fi)), -1);
  fi.flags = LVFI_PARTIAL | LVFI_WRAP;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 2, reinterpret_cast<LPARAM>(&fi)), 0);
  fi.flags = LVFI_PARAM;
  fi.lParam = 1;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&fi)), 1);

  // The comparison gets the lParams of two rows, not their indexes, and its third argument is the
  // wParam of LVM_SORTITEMS. With 0 the order is 1, 2, 3, that is apple, Plum, pear; with 1 it is
  // reversed. It captures nothing, so it converts to a plain function pointer.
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
  // LVN_DELETEALLITEMS comes first, followed by one LVN_DELETEITEM for each of the two rows still
  // there.
  EXPECT_EQ(parent.codes(WM_NOTIFY),
            (std::vector<int>{static_cast<int>(LVN_DELETEALLITEMS), static_cast<int>(LVN_DELETEITEM),
                              static_cast<int>(LVN_DELETEITEM)}));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

// Adds thirty rows, "item 0" to "item 29", each with its index as lParam, so that the list has
// more rows than it can show. The helpers read back the scroll position and the geometry, which
// the tests compare with each other. Rows are 16 pixels high throughout.
class CtlListViewScroll : public CtlListView {
 protected:
  void SetUp() override {
    CtlListView::SetUp();
    for (int i = 0; i < 30; ++i) insert(i, ("item " + std::to_string(i)).c_str(), i);
  }
  int top() { return static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)); }
  int count() { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
  int page() { return static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0)); }
  // `which` is SB_VERT or SB_HORZ. GetScrollInfo needs cbSize and fMask filled in before the call.
  // If it fails, the test is marked as failed but goes on with zeros.
  SCROLLINFO bar(int which) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(list, which, &si));
    return si;
  }
  RECT itemRect(int i) {
    RECT r{};
    // On input `left` holds the code for the part of the row wanted; the answer overwrites it with
    // a coordinate.
    r.left = LVIR_BOUNDS;
    EXPECT_TRUE(SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // `msg` chooses between LVM_HITTEST and LVM_SUBITEMHITTEST. Both take the point and return their
  // findings in the same structure.
  LVHITTESTINFO hit(UINT msg, POINT pt) {
    LVHITTESTINFO hi{};
    hi.pt = pt;
    SendMessageA(list, msg, 0, reinterpret_cast<LPARAM>(&hi));
    return hi;
  }
  // The header's height: where the top row starts.
  int header() {
    // Measuring the current top row instead of row 0 gives the same height at whatever row the
    // list is scrolled to.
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
  // Whole rows alone count: a strip of fewer than 16 pixels at the bottom adds nothing to the
  // page.
  ASSERT_EQ(n, (static_cast<int>(client.bottom) - head) / 16);
  ASSERT_GT(n, 1);
  // The highest top index that still fills the page. With n = 5 it is 25, which shows rows 25 to
  // 29.
  const int maxTop = 30 - n;
  // `start` has to be a reachable top index, from 0 to maxTop. The "page up" case starts at 12 and
  // expects 12 - n, so it also needs a page of at most 12 rows. For the thumb codes the target row
  // sits in the high word of `code`.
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
    // Puts the list on the starting row. The assertion then stops the test if that failed, since
    // the expected values would mean nothing.
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start), 0);
    ASSERT_EQ(top(), c.start) << c.what;
    SendMessageA(list, WM_VSCROLL, c.code, 0);
    EXPECT_EQ(top(), c.expected) << c.what;
    const SCROLLINFO si = bar(SB_VERT);
    EXPECT_EQ(si.nPos, c.expected) << c.what;
    EXPECT_EQ(si.nMin, 0) << c.what;
    // nMax is the last index, not the row count. The greatest position a bar allows is nMax -
    // nPage + 1, here 29 - n + 1, which equals maxTop.
    EXPECT_EQ(si.nMax, 29) << c.what;
    EXPECT_EQ(si.nPage, static_cast<UINT>(n)) << c.what;
    EXPECT_EQ(itemRect(c.expected).top, head) << c.what;
    EXPECT_EQ(itemRect(c.expected + 1).top, head + 16) << c.what;
    // The point is the middle of the second row shown, so the hit test has to add the scroll
    // offset to arrive at `expected + 1`.
    EXPECT_EQ(hit(LVM_HITTEST, POINT{10, head + 16 + 8}).iItem, c.expected + 1) << c.what;
  }
}

// The wheel scrolls three rows a notch, keeps partial turns for the next
// one; LVM_SCROLL takes pixels; LVM_ENSUREVISIBLE scrolls the fewest rows.
TEST_F(CtlListViewScroll, WheelScrollAndEnsureVisible) {
  // The wheel distance is a signed value in the high word, and a negative one scrolls towards the
  // end. The WORD cast keeps its low 16 bits intact.
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 3);
  // Half a notch is 60 of the 120 units and moves nothing yet. The next half completes the notch,
  // so the top goes 3, 3, 6.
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
  // Row 20 lies below the page, so it becomes the last row shown. With n = 5 the top is 16 and
  // rows 16 to 20 are visible.
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 20, FALSE));
  EXPECT_EQ(top(), 20 - n + 1) << "the item on the last whole row";
  // 21 - n is the row now at the top, the edge case of one that is already visible.
  EXPECT_TRUE(SendMessageA(list, LVM_ENSUREVISIBLE, 21 - n, FALSE));
  EXPECT_EQ(top(), 20 - n + 1) << "already shown: no scrolling";
  // A row above the page is brought in at the top edge, so the top index becomes the row itself.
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
  // The column edges are now at 80, 160 and 360. Position 70 can be reached as long as the client
  // area is at most 290 pixels wide.
  SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 70), 0);
  RECT client;
  GetClientRect(list, &client);
  SCROLLINFO si = bar(SB_HORZ);
  EXPECT_EQ(si.nPos, 70);
  // As with the vertical bar, nMax is the last position and not the size: 360 pixels run from 0 to
  // 359.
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
  // Fully scrolled right, the right edge of the last column meets the right edge of the client
  // area.
  EXPECT_EQ(bar(SB_HORZ).nPos, 360 - static_cast<int>(client.right));
  SendMessageA(list, WM_HSCROLL, SB_LINELEFT, 0);
  // The size of one step is left to the control; the test asks just that the position went down.
  EXPECT_LT(bar(SB_HORZ).nPos, 360 - static_cast<int>(client.right));
  SendMessageA(list, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(bar(SB_HORZ).nPos, 0);
  EXPECT_EQ(itemRect(0).left, 0);
}

// LVS_NOSCROLL: no bars, and the rows stay in place.
TEST_F(CtlListViewScroll, NoScrollStyleKeepsTheRowsInPlace) {
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  // A separate window is kept next to `list`, whose own WS_VSCROLL was checked above for contrast.
  HWND fixed = make(WC_LISTVIEWA, LVS_REPORT | LVS_NOSCROLL, 51);
  EXPECT_FALSE(GetWindowLongA(fixed, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  AddRows(fixed, 30);
  SendMessageA(fixed, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(fixed, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_FALSE(SendMessageA(fixed, LVM_SCROLL, 0, 32));
  // The return value is not looked at here. What counts is that the top index is still 0 after a
  // line, a wheel, a pixel and an ensure-visible request.
  SendMessageA(fixed, LVM_ENSUREVISIBLE, 25, FALSE);
  EXPECT_EQ(SendMessageA(fixed, LVM_GETTOPINDEX, 0, 0), 0);
}

// The rows start below the header and inside a frame the control draws
// in its client area: rectangles, hit tests and the rows per page agree.
TEST_F(CtlListView, TheHeaderAndTheFramePushTheRowsDown) {
  auto rowTop = [](HWND l, int i) {
    RECT r{};
    EXPECT_TRUE(SendMessageA(l, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
    return static_cast<int>(r.top);
  };
  AddRows(list, 20);
  const int head = rowTop(list, 0);
  ASSERT_GT(head, 0) << "a report view's header";
  // `inset` is the thickness of the frame on one side, and `top` is where row 0 should start: the
  // frame plus the header, if there is one. The header height is measured on the fixture's list,
  // so the table holds no fixed value for it.
  struct Case {
    const char* what;
    DWORD style, ex;
    int inset, top;
  } cases[] = {
      {"header and client edge", LVS_REPORT, WS_EX_CLIENTEDGE, 2, head + 2},
      {"header and border", LVS_REPORT | WS_BORDER, 0, 1, head + 1},
      {"no header, client edge", LVS_REPORT | LVS_NOCOLUMNHEADER, WS_EX_CLIENTEDGE, 2, 2},
      {"list view, client edge", LVS_LIST, WS_EX_CLIENTEDGE, 2, 2},
  };
  for (const Case& c : cases) {
    HWND l = CreateWindowExA(c.ex, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 200, 100, parent.hwnd,
                             HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(l) << c.what;
    AddRows(l, 20);
    EXPECT_EQ(rowTop(l, 0), c.top) << c.what;
    EXPECT_EQ(rowTop(l, 1), c.top + 16) << c.what;
    LVHITTESTINFO hi{};
    // This is the first pixel of row 1. The second point, one pixel above row 0, lies in the
    // header or the frame and must hit no row.
    hi.pt = POINT{10, c.top + 16};
    EXPECT_EQ(SendMessageA(l, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)), 1) << c.what;
    hi.pt = POINT{10, c.top - 1};
    EXPECT_EQ(SendMessageA(l, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi)), -1) << c.what;
    EXPECT_EQ(hi.flags, static_cast<UINT>(LVHT_NOWHERE)) << c.what;
    RECT client;
    GetClientRect(l, &client);
    const int page = static_cast<int>(SendMessageA(l, LVM_GETCOUNTPERPAGE, 0, 0));
    // `top` already contains the upper frame, so `inset` takes off the lower one. Without a header
    // and with a client height of 100, (100 - 2 - 2) / 16 gives 6 rows.
    EXPECT_EQ(page, (static_cast<int>(client.bottom) - c.inset - c.top) / 16) << c.what;
    DestroyWindow(l);
  }
}

// Each key from a starting focus, selection and mark (thirty rows, the
// top row 0 unless given): where the focus, the selection and the mark
// go; the focused row is then in view.
TEST_F(CtlListViewScroll, KeysMoveTheFocusAndTheSelection) {
  const int n = page();
  ASSERT_GT(n, 3);
  // Page Down and Page Up move the focus by `last`, one row less than a page. With n = 5, Page
  // Down goes from row 1 to row 4, the last one shown, and from row 4 to row 8.
  const int last = n - 1;  // the last row shown from the top
  // The fields up to `top` describe the state before the key, and those ending in After the state
  // expected once it was handled. A mark of -1 means there is none. Ctrl+arrow leaves the mark
  // behind while a plain move takes it along, so it is checked apart from the focus.
  struct Case {
    const char* what;
    int focus;  // -1: none
    std::set<int> sel;
    int mark;
    int top;
    WPARAM vk;
    bool ctrl, shift;
    int focusAfter;
    std::set<int> selAfter;
    int markAfter;
  } cases[] = {
      {"down without a focus takes the first row", -1, {}, -1, 0, VK_DOWN, false, false, 0, {0}, 0},
      {"down", 3, {3, 7}, 3, 0, VK_DOWN, false, false, 4, {4}, 4},
      {"up", 3, {3}, 3, 0, VK_UP, false, false, 2, {2}, 2},
      {"up at the top stays", 0, {0, 5}, 0, 0, VK_UP, false, false, 0, {0}, 0},
      {"down at the end stays", 29, {29}, 29, 29 - last, VK_DOWN, false, false, 29, {29}, 29},
      {"home", 6, {6}, 6, 0, VK_HOME, false, false, 0, {0}, 0},
      {"end scrolls to the last row", 0, {0}, 0, 0, VK_END, false, false, 29, {29}, 29},
      {"page down goes to the last shown row", 1, {1}, 1, 0, VK_NEXT, false, false, last, {last}, last},
      {"page down again goes a page on", last, {last}, last, 0, VK_NEXT, false, false, 2 * last, {2 * last}, 2 * last},
      {"page down near the end stops at the last", 28, {28}, 28, 29 - last, VK_NEXT, false, false, 29, {29}, 29},
      {"page up goes to the top shown row", 8, {8}, 8, 5, VK_PRIOR, false, false, 5, {5}, 5},
      {"page up again goes a page back", 10, {10}, 10, 10, VK_PRIOR, false, false, 10 - last, {10 - last}, 10 - last},
      {"page up near the top stops at the first", 1, {1}, 1, 1, VK_PRIOR, false, false, 0, {0}, 0},
      {"ctrl moves the focus alone", 3, {3}, 3, 0, VK_DOWN, true, false, 4, {3}, 3},
      {"ctrl+end moves the focus alone", 3, {3}, 3, 0, VK_END, true, false, 29, {3}, 3},
      {"shift extends from the mark", 2, {2}, 2, 0, VK_DOWN, false, true, 3, {2, 3}, 2},
      {"shift up extends above the mark", 5, {5, 6}, 6, 0, VK_UP, false, true, 4, {4, 5, 6}, 6},
      {"shift drops what lies outside the range", 4, {1, 4, 9}, 4, 0, VK_HOME, false, true, 0, {0, 1, 2, 3, 4}, 4},
      {"shift without a mark starts at the focus", 3, {}, -1, 0, VK_DOWN, false, true, 4, {3, 4}, 3},
      {"space selects the focused row", 4, {3}, 3, 0, VK_SPACE, false, false, 4, {4}, 4},
      {"ctrl+space adds the focused row", 4, {3}, 3, 0, VK_SPACE, true, false, 4, {3, 4}, 4},
      {"ctrl+space drops a selected row", 3, {3, 4}, 4, 0, VK_SPACE, true, false, 3, {4}, 3},
      {"shift+space selects from the mark", 5, {2}, 2, 0, VK_SPACE, false, true, 5, {2, 3, 4, 5}, 2},
      {"space without a focus does nothing", -1, {2}, 2, 0, VK_SPACE, false, false, -1, {2}, 2},
      {"enter changes nothing", 3, {3}, 3, 0, VK_RETURN, false, false, 3, {3}, 3},
      {"left in report view scrolls only", 3, {3}, 3, 0, VK_LEFT, false, false, 3, {3}, 3},
  };
  for (const Case& c : cases) {
    // Each case starts by clearing all rows, so nothing carries over from the one before. The mark
    // and the scroll position are set last, so whatever the state changes did to them is
    // overwritten.
    setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int k : c.sel) setState(k, LVIS_SELECTED, LVIS_SELECTED);
    if (c.focus >= 0) setState(c.focus, LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, c.mark);
    SendMessageA(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.top), 0);
    ASSERT_EQ(top(), c.top) << c.what;
    key(c.vk, c.ctrl, c.shift);
    EXPECT_EQ(focused(), c.focusAfter) << c.what;
    EXPECT_EQ(selected(), c.selAfter) << c.what;
    EXPECT_EQ(mark(), c.markAfter) << c.what;
    // The case without a focus has no row that could be in view.
    if (c.focusAfter >= 0) {
      EXPECT_LE(top(), c.focusAfter) << c.what << ": the focus is in view";
      EXPECT_LT(c.focusAfter, top() + n) << c.what << ": the focus is in view";
    }
  }
}

// Left and Right scroll a report view by a step; in the other views they
// move the focus like Up and Down.
TEST_F(CtlListViewScroll, LeftAndRightScrollAReportViewAndMoveInTheOthers) {
  LVCOLUMNA c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH;
  // The content is now 80 + 80 + 400 = 560 pixels wide, which is meant to leave room for two steps
  // to the right.
  c.cx = 400;
  c.pszText = const_cast<LPSTR>("Wide");
  SendMessageA(list, LVM_INSERTCOLUMNA, 2, reinterpret_cast<LPARAM>(&c));
  key(VK_RIGHT);
  // The step is read from the bar, so the test depends on the steps being equal and not on their
  // size.
  const int step = bar(SB_HORZ).nPos;
  EXPECT_GT(step, 0);
  key(VK_RIGHT);
  EXPECT_EQ(bar(SB_HORZ).nPos, 2 * step);
  key(VK_LEFT);
  EXPECT_EQ(bar(SB_HORZ).nPos, step);
  EXPECT_EQ(focused(), -1);

  // Replaces the view type bits alone and keeps the other style bits, so the same window with its
  // rows goes on as a list view.
  SetWindowLongA(list, GWL_STYLE, static_cast<LONG>((GetWindowLongA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_LIST));
  setState(5, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  key(VK_RIGHT);
  EXPECT_EQ(focused(), 6);
  key(VK_LEFT);
  key(VK_LEFT);
  EXPECT_EQ(focused(), 4);
  EXPECT_EQ(selected(), std::set<int>{4});
}

// A single-selection list keeps one selected row: Shift moves as a plain
// key does and Ctrl+Space selects the focused row alone.
TEST_F(CtlListView, SingleSelectionKeysKeepOneSelectedRow) {
  HWND single = make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL, 51);
  std::swap(list, single);
  for (int i = 0; i < 6; ++i) insert(i, "x", i);
  setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // With the mark on row 1, Shift+Down in a multiple-selection list would select rows 1 and 2.
  // Here row 2 must be the sole one.
  SendMessageA(list, LVM_SETSELECTIONMARK, 0, 1);
  key(VK_DOWN, false, true);
  EXPECT_EQ(selected(), std::set<int>{2});
  key(VK_END, false, true);
  EXPECT_EQ(selected(), std::set<int>{5});
  // Ctrl+Up moves the focus from 5 to 4 and leaves row 5 selected. Ctrl+Space then has to replace
  // row 5 with row 4 instead of adding to it.
  key(VK_UP, true);
  EXPECT_EQ(focused(), 4);
  key(VK_SPACE, true);
  EXPECT_EQ(selected(), std::set<int>{4});
}

// LVN_KEYDOWN with the key reaches the parent before the control changes
// anything; a refused LVN_ITEMCHANGING keeps that row as it was; Enter
// sends NM_RETURN; the control asks the dialog manager for the arrows.
TEST_F(CtlListView, TheParentHearsTheKeyFirstAndMayRefuseTheChange) {
  for (int i = 0; i < 4; ++i) insert(i, "x", i);
  setState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  std::vector<WORD> keys;
  // The key is copied out during the notification, while the structure behind `hdr` is there to be
  // read. The lambda refers to the local `keys`, so it is removed again at the end of the test;
  // `parent` belongs to the fixture and lives longer.
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == LVN_KEYDOWN) keys.push_back(reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey);
  };
  parent.clear();
  key(VK_DOWN);
  EXPECT_EQ(keys, std::vector<WORD>{VK_DOWN});
  ASSERT_FALSE(parent.notes.empty());
  EXPECT_EQ(parent.notes.front().code, static_cast<int>(LVN_KEYDOWN));
  EXPECT_EQ(focused(), 2);
  EXPECT_TRUE(std::any_of(parent.notes.begin(), parent.notes.end(), [](const ctltest::Note& note) {
    return note.code == static_cast<int>(LVN_ITEMCHANGED) && note.detail == 2;
  })) << "LVN_ITEMCHANGED for the new row";

  // Row 3 refuses every change: the focus stays on row 2.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT {
    return hdr->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(hdr)->iItem == 3;
  };
  parent.clear();
  key(VK_DOWN);
  EXPECT_EQ(focused(), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 3, LVIS_SELECTED | LVIS_FOCUSED), 0);
  for (const ctltest::Note& note : parent.notes)
    EXPECT_FALSE(note.code == static_cast<int>(LVN_ITEMCHANGED) && note.detail == 3) << "row 3 did not change";
  parent.onNotify = nullptr;

  parent.clear();
  key(VK_RETURN);
  // The whole list is compared, so a state notification caused by Enter would fail here too.
  EXPECT_EQ(parent.codes(WM_NOTIFY), (std::vector<int>{static_cast<int>(LVN_KEYDOWN), static_cast<int>(NM_RETURN)}));
  EXPECT_EQ(keys.back(), VK_RETURN);
  EXPECT_TRUE(SendMessageA(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
  parent.inspect = nullptr;
}

// Typed characters pick the next row whose label starts with them until
// the search timer fires; the same letter again steps on; Space is a
// selection key unless a search is under way.
TEST_F(CtlListView, TypedCharactersPickByLabelPrefixUntilTheTimerFires) {
  const char* labels[] = {"apple", "Banana", "blue cheese", "bean", "cherry"};
  for (int i = 0; i < 5; ++i) insert(i, labels[i], i);
  // The steps build on each other: focus and typed text carry over unless `timeout` ends the
  // search first. "b" finds Banana in row 1, and "lu" makes it "blu", which is row 2. After the
  // timer a new "b" goes on from row 2 to "bean" in row 3. Two more then wrap to row 1 and step to
  // row 2.
  struct Step {
    const char* what;
    const char* typed;
    bool timeout;  // the search timer fires first
    int focus;
  } steps[] = {
      {"a first letter", "b", false, 1},
      {"more letters narrow the search", "lu", false, 2},
      {"a space inside a search", " c", false, 2},
      {"a letter that matches nothing keeps the focus", "q", false, 2},
      {"a new search after the timer", "b", true, 3},
      {"the same letter again steps on, wrapping around", "bb", false, 2},
      {"case does not count", "CH", true, 4},
      {"control characters are no search", "\t\r\x1b", true, 4},
  };
  for (const Step& st : steps) {
    if (st.timeout) {
      // A search under way must have a timer running, hence the assertion. `takeTimer` has already
      // stopped it, so its message is sent by hand, and the test neither waits nor risks a second
      // firing.
      const UINT_PTR id = takeTimer();
      ASSERT_NE(id, 0u) << st.what;
      SendMessageA(list, WM_TIMER, id, 0);
    }
    type(st.typed);
    EXPECT_EQ(focused(), st.focus) << st.what;
    EXPECT_EQ(selected(), std::set<int>{st.focus}) << st.what;
  }
  // Moves the focus alone to row 0. The last step fired the timer and typed control characters
  // only, so no search is open and the space must not start one.
  setState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  type(" ");
  EXPECT_EQ(focused(), 0) << "no search starts with a space";
}

// A left click picks the row under it (Ctrl toggles it, Shift extends
// from the mark), a click below the rows clears the selection; NM_CLICK or
// NM_DBLCLK tells the parent which row, and a double click selects nothing.
TEST_F(CtlListViewScroll, ClicksPickTheRowUnderThePoint) {
  const int head = header();
  struct Case {
    const char* what;
    std::set<int> sel;
    int mark;
    int row;  // clicked; -1: below the rows
    bool ctrl, shift, twice;
    std::set<int> selAfter;
    int markAfter;
    UINT code;
  } cases[] = {
      {"a click selects the row alone", {1, 3}, 1, 2, false, false, false, {2}, 2, NM_CLICK},
      {"ctrl adds a row", {1}, 1, 3, true, false, false, {1, 3}, 3, NM_CLICK},
      {"ctrl drops a selected row", {1, 3}, 1, 3, true, false, false, {1}, 3, NM_CLICK},
      {"shift selects from the mark", {1}, 1, 3, false, true, false, {1, 2, 3}, 1, NM_CLICK},
      {"below the rows clears the selection", {1, 3}, 1, -1, false, false, false, {}, 1, NM_CLICK},
      {"a double click changes no selection", {1}, 1, 2, false, false, true, {1}, 1, NM_DBLCLK},
  };
  // The first pass deletes rows 4 to 29. The four left leave empty space below them for the click
  // that hits no row; later passes find nothing to delete.
  for (const Case& c : cases) {
    while (count() > 4) SendMessageA(list, LVM_DELETEITEM, 4, 0);
    setState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int k : c.sel) setState(k, LVIS_SELECTED, LVIS_SELECTED);
    SendMessageA(list, LVM_SETSELECTIONMARK, 0, c.mark);
    // A click below the rows reports item -1, so -2 is used to tell a notification that never came
    // from that answer.
    int item = -2;
    parent.inspect = [&](NMHDR* hdr) {
      if (hdr->code == c.code) item = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem;
    };
    // The points are in the middle of a 16-pixel row. For -1 it is where row 4 would be if it
    // existed.
    const int y = c.row < 0 ? head + 4 * 16 + 8 : head + c.row * 16 + 8;
    zui::SetKeyState(VK_CONTROL, c.ctrl);
    zui::SetKeyState(VK_SHIFT, c.shift);
    SendMessageA(list, c.twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y));
    zui::ResetKeyState();
    // The handler refers to `item` and `c`, which end with this pass of the loop, so it is removed
    // first.
    parent.inspect = nullptr;
    EXPECT_EQ(selected(), c.selAfter) << c.what;
    EXPECT_EQ(mark(), c.markAfter) << c.what;
    EXPECT_EQ(item, c.row) << c.what;
    // The focus is checked for single clicks on a row alone; the table makes no statement about it
    // for the other two.
    if (c.row >= 0 && !c.twice) {
      EXPECT_EQ(focused(), c.row) << c.what;
    }
  }
  // Clicking also gives the list the keyboard focus.
  EXPECT_EQ(GetFocus(), list);
}

// A right click on a row not selected picks it alone (a selected one keeps
// the selection); the release sends NM_RCLICK and, unless the parent
// answers it, WM_CONTEXTMENU.
TEST_F(CtlListViewScroll, ARightClickPicksTheRowAndAsksForTheContextMenu) {
  const int head = header();
  setState(1, LVIS_SELECTED, LVIS_SELECTED);
  setState(3, LVIS_SELECTED, LVIS_SELECTED);
  // Press and release go to the same point: the press changes the selection, the release sends the
  // notifications.
  auto rightClick = [&](int row) {
    SendMessageA(list, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, head + row * 16 + 8));
    SendMessageA(list, WM_RBUTTONUP, 0, MAKELPARAM(20, head + row * 16 + 8));
  };
  parent.clear();
  // Row 3 is already selected, so both rows stay. Row 2 in the next click is not, so it replaces
  // them.
  rightClick(3);
  EXPECT_EQ(selected(), (std::set<int>{1, 3}));
  rightClick(2);
  EXPECT_EQ(selected(), (std::set<int>{2}));
  std::vector<UINT> seen;
  // Flattens the notes into one sequence, using the code for a WM_NOTIFY and the message number
  // otherwise. NM_ codes are negative numbers, so as UINT they are too large to be mistaken for
  // WM_CONTEXTMENU.
  for (const auto& n : parent.notes) seen.push_back(n.msg == WM_NOTIFY ? static_cast<UINT>(n.code) : n.msg);
  const std::vector<UINT> rclicks = {static_cast<UINT>(NM_RCLICK), WM_CONTEXTMENU};
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(NM_RCLICK)), 2);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_CONTEXTMENU)), 2);
  // The search finds the two values just when they are adjacent, so WM_CONTEXTMENU has to follow
  // NM_RCLICK directly.
  EXPECT_NE(std::search(seen.begin(), seen.end(), rclicks.begin(), rclicks.end()), seen.end()) << "NM_RCLICK first";
  parent.clear();
  // A nonzero answer to NM_RCLICK means that the parent has dealt with the click, and no
  // WM_CONTEXTMENU may follow.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == static_cast<UINT>(NM_RCLICK); };
  rightClick(2);
  parent.onNotify = nullptr;
  EXPECT_EQ(std::count_if(parent.notes.begin(), parent.notes.end(),
                          [](const ctltest::Note& n) { return n.msg == WM_CONTEXTMENU; }),
            0);
}

}  // namespace

namespace {

TEST_F(CtlListView, AClickOnTheHeaderNamesItsColumn) {
  insert(0, "a", 0);
  std::vector<int> columns;
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == LVN_COLUMNCLICK) columns.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
  };
  // x = 100 lies in column 1 and x = 10 in column 0, both well away from a border, where a press
  // would start a resize. At x = 300 there is no column and so no notification.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 4));
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 4));
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 4));  // right of the last column
  EXPECT_EQ((std::vector<int>{1, 0}), columns);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(CtlListView, DraggingAHeaderBorderSizesItsColumn) {
  insert(0, "a", 0);
  std::vector<int> columns;
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == LVN_COLUMNCLICK) columns.push_back(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
  };
  // The right border of column 0 is at x = 80.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(81, 4));
  // The capture keeps mouse messages coming to the list when the pointer leaves it during the
  // drag.
  EXPECT_EQ(list, GetCapture());
  SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(95, 4));
  // The press was one pixel right of the border, and the width follows the distance moved, not the
  // pointer itself: 80 + (95 - 81) = 94. The release counts as a last move, 80 + (111 - 81) = 110.
  EXPECT_EQ(94, SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(111, 4));
  EXPECT_EQ(110, SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  EXPECT_EQ(80, SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0));
  EXPECT_NE(list, GetCapture());
  // The drag is no column click; later moves change nothing.
  SendMessageA(list, WM_MOUSEMOVE, 0, MAKELPARAM(20, 4));
  EXPECT_EQ(110, SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0));
  EXPECT_TRUE(columns.empty());
}

// The width of a text is measured in the list's own font, as its rows are
// drawn: a larger font gives a wider text, and the answer is what the text
// takes in a DC with that font.
TEST_F(CtlListView, AStringWidthIsMeasuredInTheListsFont) {
  struct Case {
    int height;
    const char* text;
  };
  int previous = 0;
  // The heights have to rise, because each width is compared with the one before.
  for (const Case& c : {Case{10, "0x00001000 - 0x0000101F"}, Case{16, "0x00001000 - 0x0000101F"},
                        Case{28, "0x00001000 - 0x0000101F"}}) {
    HFONT font = CreateFontA(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans");
    ASSERT_TRUE(font);
    SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(font.v), 0);
    const int width = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(c.text)));
    HDC dc = GetDC(list);
    // The same text is measured independently in a DC with that font. The old font goes back into
    // the DC before it is released, so the new one is no longer selected when it is deleted.
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, c.text, static_cast<int>(std::string(c.text).size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    EXPECT_EQ(size.cx, width) << c.height;
    EXPECT_GT(width, previous) << c.height;
    previous = width;
    // The list does not own the font it is given, so it is put back to its default before the font
    // is deleted.
    SendMessageA(list, WM_SETFONT, 0, 0);
    DeleteObject(font);
  }
  EXPECT_EQ(0, SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>("")));
}

}  // namespace
