// Owner-drawn report lists: the parent measures the rows when the list is
// made and when its font changes, and draws every row in sight, one
// WM_DRAWITEM each, with the row's bounds, state and data.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/snapshot.h"
#include "ui/winuser.h"

namespace {

// Each test makes a list inside a host window, whose procedure answers the messages the list sends
// its parent, then compares what that procedure saw with the list's own answers and, for drawing,
// with snapshot pixels. A window procedure is a free function, so it shares state with the test
// through globals: `g_owner` points at the fixture's log, while `g_refuse` and `g_changes` serve
// the check-box host. The test sets the inputs (`height`, `g_refuse`) before the message that uses
// them and reads the records afterwards.
struct OwnerLog {
  int measured = 0;
  UINT type = 0;  // the CtlType measured
  UINT height = 20;
  std::vector<DRAWITEMSTRUCT> drawn;
};
// Null outside a `UiOwnerDraw` test; `OwnerProc` then leaves both owner-draw messages to
// `DefWindowProcA`.
OwnerLog* g_owner = nullptr;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM && g_owner) {
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    g_owner->type = m->CtlType;
    // 77 is the child id that both kinds of owner-drawn list are created with, passed in the menu
    // argument.
    EXPECT_EQ(77u, m->CtlID);
    ++g_owner->measured;
    // The answer travels back through the sender's struct, so `height` must hold the wanted value
    // before the list asks.
    m->itemHeight = g_owner->height;
    return TRUE;
  }
  if (msg == WM_DRAWITEM && g_owner) {
    auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Stored by value, because the sender's struct is only good during the message. The `hDC` in
    // the copy is not for later use; the row's bounds, state and data are.
    g_owner->drawn.push_back(*d);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(d->hDC, &d->rcItem, red);
    DeleteObject(red);
    return TRUE;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

class UiOwnerDraw : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Snapshots need pixels, so rastering is on before the first window is made and goes off only
    // after the last is destroyed.
    zgdi::SetRasterEnabled(true);
    // Must come before any list is created: a list view sends `WM_MEASUREITEM` while it is being
    // made.
    g_owner = &log_;
    WNDCLASSA wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "OwnerHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "OwnerHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
  }
  void TearDown() override {
    // Destroying the host takes its child lists with it, and a class can only be unregistered once
    // no window uses it. `g_owner` is cleared after that, so late messages still find the log.
    DestroyWindow(host_);
    UnregisterClassA("OwnerHost", HINSTANCE());
    g_owner = nullptr;
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  // Makes a report list of one column and 12 rows. At 20 pixels a row they need 240 of height, far
  // more than the window's 105, so some rows are always out of sight.
  HWND List(DWORD style) {
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | style, 0,
                                0, 200, 105, host_, HMENU(77u), HINSTANCE(), nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    column.cx = 150;
    column.pszText = const_cast<char*>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 12; ++i) {
      LVITEMA item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = i;
      item.pszText = const_cast<char*>("row");
      // Offset by 100 so that a row's data cannot be mistaken for its index when `itemData` and
      // `itemID` are checked.
      item.lParam = 100 + i;
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
  }
  OwnerLog log_;
  HWND host_;
};

TEST_F(UiOwnerDraw, TheParentMeasuresAndDrawsEachRowInSight) {
  HWND list = List(LVS_OWNERDRAWFIXED);
  EXPECT_EQ(1, log_.measured);
  EXPECT_EQ(static_cast<UINT>(ODT_LISTVIEW), log_.type);
  // `LVM_GETITEMRECT` reads the wanted part from `left` and then overwrites the whole rectangle
  // with the result.
  RECT first{LVIR_BOUNDS, 0, 0, 0}, second{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(20, second.top - first.top);
  LVITEMA selected{};
  selected.stateMask = selected.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&selected));

  zgdi::Image picture;
  // Drops rows drawn earlier, since the count below must match a single pass over the rows in
  // sight.
  log_.drawn.clear();
  ASSERT_TRUE(zui::SnapshotWindow(list, &picture));
  RECT client;
  GetClientRect(list, &client);
  // Rounds up, because a row cut off at the bottom is drawn too: a client height of 105 gives (105
  // + 19) / 20 = 6, the sixth row showing 5 pixels.
  const std::size_t inSight = static_cast<std::size_t>((client.bottom + 19) / 20);
  ASSERT_EQ(inSight, log_.drawn.size());
  for (std::size_t i = 0; i < log_.drawn.size(); ++i) {
    const DRAWITEMSTRUCT& d = log_.drawn[i];
    EXPECT_EQ(i, d.itemID);
    EXPECT_EQ(list, d.hwndItem);
    EXPECT_EQ(static_cast<UINT>(ODA_DRAWENTIRE), d.itemAction);
    EXPECT_EQ(100 + i, d.itemData);
    EXPECT_EQ(20, d.rcItem.bottom - d.rcItem.top);
    EXPECT_EQ(i == 1, (d.itemState & ODS_SELECTED) != 0) << i;
  }
  // The rows are what the parent drew.
  EXPECT_EQ(RGB(255, 0, 0), picture.colorAt(20, log_.drawn[2].rcItem.top + 5));

  // A new font is measured again.
  log_.height = 30;
  // Changing `height` alone does nothing to the rows; it is the font message that makes the list
  // ask again.
  SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), 0);
  EXPECT_EQ(2, log_.measured);
  SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  EXPECT_EQ(30, second.top - first.top);
}

// An owner-drawn list box: measured once when it is first drawn (again
// after its rows are replaced it keeps that height), then each row in
// sight is the parent's, with its state and data.
TEST_F(UiOwnerDraw, AnOwnerDrawnListBoxIsMeasuredOnceAndEachRowDrawnByTheParent) {
  // `LBS_HASSTRINGS` makes the owner-drawn box keep the texts. Without it the `LB_ADDSTRING`
  // pointer itself would be stored as the row's data.
  HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 0, 200,
                              105, host_, HMENU(77u), HINSTANCE(), nullptr);
  for (int i = 0; i < 12; ++i) {
    const int at = static_cast<int>(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row")));
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(at), 100 + i);
  }
  SendMessageA(list, LB_SETCURSEL, 2, 0);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(list, &picture));
  EXPECT_EQ(1, log_.measured);
  EXPECT_EQ(static_cast<UINT>(ODT_LISTBOX), log_.type);
  EXPECT_EQ(20, SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GE(log_.drawn.size(), 4u);
  // The log was not cleared before the snapshot, so entry i being row i also shows that no row was
  // drawn twice.
  for (std::size_t i = 0; i < log_.drawn.size(); ++i) {
    const DRAWITEMSTRUCT& d = log_.drawn[i];
    EXPECT_EQ(i, d.itemID);
    EXPECT_EQ(static_cast<UINT>(ODT_LISTBOX), d.CtlType);
    EXPECT_EQ(100 + i, d.itemData);
    EXPECT_EQ(20, d.rcItem.bottom - d.rcItem.top);
    EXPECT_EQ(i == 2, (d.itemState & ODS_SELECTED) != 0) << i;
  }
  EXPECT_EQ(RGB(255, 0, 0), picture.colorAt(20, log_.drawn[1].rcItem.top + 5));
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("again"));
  ASSERT_TRUE(zui::SnapshotWindow(list, &picture));
  EXPECT_EQ(1, log_.measured);
  EXPECT_EQ(20, SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
}

TEST_F(UiOwnerDraw, AListThatDrawsItselfAsksNothing) {
  HWND list = List(0);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(list, &picture));
  EXPECT_EQ(0, log_.measured);
  EXPECT_TRUE(log_.drawn.empty());
}

}  // namespace

namespace {

// List-view check boxes: the state image list they bring, new rows
// unchecked, a click on the box turning it over through LVN_ITEMCHANGING
// (which may refuse), and the hit test naming the box.

bool g_refuse = false;
// Counts every `LVN_ITEMCHANGED`, whichever state changed, not just the boxes.
int g_changes = 0;

LRESULT CALLBACK CheckHostProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
    // State image 2 is the checked box, 0x2000 in the state bits. Only a change to checked can be
    // refused, by answering TRUE; unchecking falls through to 0, which allows it.
    if (nm->hdr.code == LVN_ITEMCHANGING && (nm->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2))
      return g_refuse ? TRUE : FALSE;
    if (nm->hdr.code == LVN_ITEMCHANGED) ++g_changes;
    return 0;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

class UiListChecks : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = CheckHostProc;
    wc.lpszClassName = "CheckHost";
    RegisterClassA(&wc);
    host_ = CreateWindowExA(0, "CheckHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    list_ = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0, 200,
                            100, host_, HMENU(5u), HINSTANCE(), nullptr);
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 150;
    SendMessageA(list_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    Insert(0);
    g_refuse = false;
    // Reset after the first row goes in, so that nothing from the setup is counted.
    g_changes = 0;
  }
  void TearDown() override {
    DestroyWindow(host_);
    UnregisterClassA("CheckHost", HINSTANCE());
    zt::SandboxTest::TearDown();
  }
  void Insert(int i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<char*>("row");
    SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  // The state image index sits in bits 12 to 15: 0x1000 gives 1 (unchecked), 0x2000 gives 2
  // (checked), and 0 means the row has no box.
  UINT Check(int i) { return static_cast<UINT>(SendMessageA(list_, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK)) >> 12; }
  void ClickBox(int i) {
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list_, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&bounds));
    // Four pixels in from the row's corner lies inside the box, which takes the first 16 pixels
    // before the label.
    const LPARAM at = MAKELPARAM(bounds.left + 4, bounds.top + 4);
    SendMessageA(list_, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list_, WM_LBUTTONUP, 0, at);
  }
  HWND host_, list_;
};

TEST_F(UiListChecks, ACheckBoxTurnsOverWhenClickedUnlessTheParentRefuses) {
  EXPECT_EQ(0u, Check(0));
  // Row 0 already exists here and must gain an unchecked box too, not only rows inserted later.
  SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  HIMAGELIST states = HIMAGELIST(static_cast<std::uint32_t>(SendMessageA(list_, LVM_GETIMAGELIST, LVSIL_STATE, 0)));
  ASSERT_TRUE(states);
  EXPECT_EQ(2, ImageList_GetImageCount(states));
  EXPECT_EQ(1u, Check(0));
  Insert(1);
  EXPECT_EQ(1u, Check(1));

  LVHITTESTINFO hit{};
  RECT bounds{LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds));
  hit.pt = POINT{bounds.left + 4, bounds.top + 4};
  EXPECT_EQ(1, SendMessageA(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  EXPECT_EQ(static_cast<UINT>(LVHT_ONITEMSTATEICON), hit.flags);
  RECT label{LVIR_LABEL, 0, 0, 0};
  SendMessageA(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
  EXPECT_EQ(bounds.left + 16, label.left);

  ClickBox(1);
  EXPECT_EQ(2u, Check(1));
  // Exactly one change: the click set the box and touched neither selection nor focus.
  EXPECT_EQ(1, g_changes);
  // The box is not the row: the selection stays as it was.
  EXPECT_EQ(0, SendMessageA(list_, LVM_GETSELECTEDCOUNT, 0, 0));
  ClickBox(1);
  EXPECT_EQ(1u, Check(1));
  g_refuse = true;
  // Row 0 is still unchecked, so this click asks for state 2, the one change the host refuses.
  ClickBox(0);
  EXPECT_EQ(1u, Check(0));
  // Space turns the focused row's box over.
  g_refuse = false;
  LVITEMA focus{};
  focus.state = focus.stateMask = LVIS_FOCUSED;
  // Space acts on the focused row, and the clicks above do not set the focus, so it is given to
  // row 1, whose box the second click left unchecked.
  SendMessageA(list_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
  SendMessageA(list_, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(2u, Check(1));
}

}  // namespace
