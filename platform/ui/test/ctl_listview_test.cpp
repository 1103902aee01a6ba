// The list view: columns, items and sub-items, state changes with their
// notifications, searching and sorting.
#include <cstdio>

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

}  // namespace
