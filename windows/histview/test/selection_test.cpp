// The trace list's selection handed on as record numbers, and the context
// menus' entries dropped.
#include <gtest/gtest.h>

#include "mfc/frame.h"
#include "oleaut/safearray.h"
#include "selection.h"
#include "testkit/sandbox.h"

namespace hvtest {
namespace {

class SelectionTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // Not deleted here: an MFC frame window deletes itself when it is destroyed, which is why
    // TearDown just calls DestroyWindow.
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "List", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), frame_, 100));
    list_.InsertColumn(0, "Record", LVCFMT_LEFT, 100);
    // Four record rows and the trailing row.
    for (int i = 0; i < 5; ++i) list_.InsertItem(i, "row");
  }
  void TearDown() override {
    if (frame_) frame_->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  void Select(std::initializer_list<int> rows) {
    // Clears the rows selected before, so that each call sets the whole selection and adds nothing
    // to the last one.
    for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetItemState(i, 0, LVIS_SELECTED);
    for (int r : rows) list_.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  CFrameWnd* frame_ = nullptr;
  CListCtrl list_;
  // One record number for each list row, with gaps so that a row index cannot pass for a record.
  // The 0 belongs to the trailing row.
  std::vector<DWORD> rows_ = {100, 101, 105, 107, 0};
};

TEST_F(SelectionTest, SelectedRecordsWithoutTheTrailingRow) {
  histview::CTraceListSelection selection(list_, rows_);
  Select({1, 3, 4});
  // The 9 must be gone afterwards: rows 1, 3 and 4 give 101 and 107, as the trailing row 4 is left
  // out.
  std::vector<DWORD> records = {9};
  selection.CollectSelected(records);
  EXPECT_EQ((std::vector<DWORD>{101, 107}), records);
  VARIANT v;
  VariantInit(&v);
  ASSERT_TRUE(selection.MakeDWordSafeArray(&v));
  EXPECT_EQ(VT_ARRAY | VT_UI4, v.vt);
  LONG low = -1, high = -1;
  SafeArrayGetLBound(v.parray, 1, &low);
  SafeArrayGetUBound(v.parray, 1, &high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(1, high);
  // The array counts from 0, so index 1 is the second record, 107.
  LONG at = 1;
  DWORD value = 0;
  SafeArrayGetElement(v.parray, &at, &value);
  EXPECT_EQ(107u, value);
  // Frees the array along with the VARIANT.
  VariantClear(&v);
  // The trailing row alone gives nothing and leaves the VARIANT alone.
  Select({4});
  // A known content, to show that the refusal changes neither type nor value.
  v.vt = VT_I4;
  v.lVal = 5;
  EXPECT_FALSE(selection.MakeDWordSafeArray(&v));
  EXPECT_EQ(VT_I4, v.vt);
  // A drag hands the selection on.
  Select({0, 2});
  // Starts at -1, so the 0 has to come from the call.
  LRESULT result = -1;
  std::vector<DWORD> dragged;
  selection.OnBeginDrag(&result, [&](const std::vector<DWORD>& list) { dragged = list; });
  EXPECT_EQ(0, result);
  EXPECT_EQ((std::vector<DWORD>{100, 105}), dragged);
  EXPECT_TRUE(selection.IsRowRecord(105));
  // 106 lies between two listed records but is not one itself.
  EXPECT_FALSE(selection.IsRowRecord(106));
}

TEST(RemoveMenuItemsTest, DropsTheFirstEntryOfTheCommandUnlessKept) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 10, "a");
  menu.AppendMenu(MF_STRING, 11, "b");
  menu.AppendMenu(MF_STRING, 10, "c");
  // TRUE keeps the entries, so all three stay.
  histview::RemoveMenuItems(10, &menu, TRUE);
  EXPECT_EQ(3u, menu.GetMenuItemCount());
  // A command that is not in the menu changes nothing.
  histview::RemoveMenuItems(12, &menu, FALSE);
  EXPECT_EQ(3u, menu.GetMenuItemCount());
  // Just the first of the two entries with 10 goes, which leaves 11 and then the later 10.
  histview::RemoveMenuItems(10, &menu, FALSE);
  ASSERT_EQ(2u, menu.GetMenuItemCount());
  EXPECT_EQ(11u, menu.GetMenuItemID(0));
  EXPECT_EQ(10u, menu.GetMenuItemID(1));
}

}  // namespace
}  // namespace hvtest
