// The edit control in a dialog: its place in the tab order when it takes a
// dialog item's place, and the focus on a mouse click.
#include <gtest/gtest.h>

#include "view_support.h"

namespace {

using scribe_test::EditViewTest;

TEST_F(EditViewTest, AControlTakesTheItemsPlaceInTheTabOrder) {
  CWnd before, item, after;
  ASSERT_TRUE(before.Create(nullptr, "a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 10, 10), parent_.get(), 320));
  ASSERT_TRUE(item.Create(nullptr, "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 20, 10, 30), parent_.get(), 321));
  ASSERT_TRUE(after.Create(nullptr, "c", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 40, 10, 50), parent_.get(), 322));
  SECEditCtrl placed;
  ASSERT_TRUE(placed.CreateFromDlgItem(321, parent_.get(), 0));
  EXPECT_EQ(::GetWindow(before.GetSafeHwnd(), GW_HWNDNEXT), placed.GetSafeHwnd());
  EXPECT_EQ(::GetWindow(placed.GetSafeHwnd(), GW_HWNDNEXT), after.GetSafeHwnd());
  EXPECT_TRUE(placed.GetStyle() & WS_TABSTOP);
  EXPECT_FALSE(placed.CreateFromDlgItem(999, parent_.get(), 0));
  placed.DestroyWindow();
}

TEST_F(EditViewTest, AClickOnTheControlGivesItTheFocus) {
  Load("abc\r\n");
  parent_->SetFocus();
  ASSERT_NE(::GetFocus(), ctrl_->GetSafeHwnd());
  const LRESULT result =
      ctrl_->SendMessage(WM_MOUSEACTIVATE, static_cast<WPARAM>(static_cast<std::uint32_t>(parent_->GetSafeHwnd())),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(result, MA_ACTIVATE);
  EXPECT_EQ(::GetFocus(), ctrl_->GetSafeHwnd());
}

}  // namespace
