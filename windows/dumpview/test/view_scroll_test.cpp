// The memory view's scroll model, hit testing, caret and placement.
#include <gtest/gtest.h>

#include "dumpview_support.h"
#include "ui/messages.h"

namespace dvtest {
namespace {

class ScrollTest : public ViewTest {};

TEST_F(ScrollTest, ScrollPositionsSpreadTheAddressSpaceOverTheRange) {
  MakeView(77, 4);
  view_->SetTopAddress(0, FALSE);
  view_->SetFixedWidth(16, TRUE);
  view_->RecalcLayout();
  EXPECT_EQ(0x00FFFE00u, view_->ScrollPosToAddress(0x7FFF));
  EXPECT_EQ(512u, view_->ScrollPosToAddress(1));
  view_->SetFixedWidth(24, TRUE);
  view_->RecalcLayout();
  EXPECT_EQ(504u, view_->ScrollPosToAddress(1));
  // And back: the position of a top address.
  view_->SetFixedWidth(16, TRUE);
  view_->SetTopAddress(0x00FFFE00, FALSE);
  EXPECT_EQ((0xFF * 0x7FFF) / 0x100, view_->GetScrollPos(SB_VERT));
}

TEST_F(ScrollTest, ASmallAddressSpaceMovesOneAddressAStep) {
  target_->maxAddress = 0xFFF;
  MakeView(77, 4);
  view_->SetFixedWidth(16, TRUE);
  EXPECT_GE(view_->m_nScrollShift, 0);
  view_->SetTopAddress(0x800, FALSE);
  EXPECT_EQ(0x800, view_->GetScrollPos(SB_VERT));
  EXPECT_EQ(0x7F0u, view_->ScrollPosToAddress(0x7F5));   // aligned to its line
  EXPECT_EQ(0xFF0u, view_->ScrollPosToAddress(0x7FFF));  // never past the end
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_PAGE;
  view_->GetScrollInfo(SB_VERT, &si);
  EXPECT_GE(si.nPage, 1u);
}

TEST_F(ScrollTest, TheWheelSendsOneLineMessageAStepThenTheEnd) {
  MakeView(77, 4);
  view_->SetTopAddress(0x100, FALSE);
  view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
  EXPECT_EQ((std::vector<UINT>{SB_LINEUP, SB_LINEUP, SB_ENDSCROLL}), view_->vscrollCodes);
  view_->vscrollCodes.clear();
  view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0);
  EXPECT_EQ((std::vector<UINT>{SB_ENDSCROLL}), view_->vscrollCodes);
  view_->vscrollCodes.clear();
  view_->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
  EXPECT_EQ((std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}), view_->vscrollCodes);
}

TEST_F(ScrollTest, PointsAndCellsMapBothWays) {
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  const int cw = view_->m_nCharWidth, lh = view_->m_nLineHeight;
  DWORD a = 0;
  // Second line, third cell: column 9 + 2 * 3.
  ASSERT_TRUE(view_->PointToAddress((9 + 6) * cw + 1, lh + 1, a));
  EXPECT_EQ(0x1000u + view_->m_nUnitsPerLine + 2, a);
  // The blank after a cell hits nothing; the ASCII column hits bytes.
  EXPECT_FALSE(view_->PointToAddress((9 + 2) * cw + 1, 1, a));
  const int asciiX = (9 + view_->m_nUnitsPerLine * 3) * cw;
  ASSERT_TRUE(view_->PointToAddress(asciiX + 4 * cw + 1, 1, a));
  EXPECT_EQ(0x1004u, a);
  EXPECT_TRUE(view_->IsInAsciiColumn(asciiX + 1, 1));
  const CPoint p = view_->AddressToPoint(0x1004, TRUE);
  EXPECT_EQ(asciiX + 4 * cw, p.x);
  EXPECT_EQ(CPoint(-1, -1), view_->AddressToPoint(0x0FFF, FALSE));
  EXPECT_FALSE(view_->PointToAddress(-1, 1, a));
}

TEST_F(ScrollTest, ACellClickPlacesTheCaretOnItsUnit) {
  MakeView(77, 4);
  view_->SetUnitWidth(2);
  view_->SetTopAddress(0x1000, FALSE);
  const int cw = view_->m_nCharWidth;
  view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((9 + 9) * cw + 2, 2));
  EXPECT_TRUE(view_->m_bCaretShown);
  EXPECT_EQ(0x1004u, view_->m_nCaretAddress);
  EXPECT_FALSE(view_->m_bCaretInAscii);
}

TEST_F(ScrollTest, TopAddressesAboveTheSpaceAreIgnored) {
  MakeView(77, 4);
  view_->SetTopAddress(0x2000, FALSE);
  view_->SetTopAddress(0x01000000, TRUE);
  EXPECT_EQ(0x2000u, view_->m_nTopAddress);
}

TEST_F(ScrollTest, WideUnitsAlignTheTopOnTargetsThatNeedIt) {
  target_->targetInfoItem1 = 0x1000;
  MakeView(77, 4);
  view_->SetTopAddress(0x1003, FALSE);
  view_->SetUnitWidth(2);
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
  EXPECT_EQ(0x1000u, view_->m_nScrollAddress);
}

TEST_F(ScrollTest, RefreshRangeReadsOnlyWhenTheChangeMeetsTheRows) {
  MakeView(77, 2);
  view_->SetTopAddress(0x1000, TRUE);
  target_->ClearCalls();
  view_->RefreshRange(FALSE, 0x2000, 0x2FFF);
  view_->RefreshRange(FALSE, 0x0, 0x0FFF);
  EXPECT_EQ(0, target_->Count("ReadMemoryArrayEx"));
  view_->RefreshRange(FALSE, 0x1010, 0x1010);
  EXPECT_EQ(1, target_->Count("ReadMemoryArrayEx"));
  view_->RefreshRange(FALSE, 0, 0xFFFFFFFF);
  EXPECT_EQ(2, target_->Count("ReadMemoryArrayEx"));
  view_->m_aUndoAddresses.Add(0x1000);
  view_->m_aUndoValues.Add(1);
  view_->m_aUndoAscii.Add(0);
  view_->m_nUndoIndex = 1;
  view_->RefreshRange(TRUE, 0x5000, 0x5000);
  EXPECT_EQ(0, view_->m_aUndoAddresses.GetSize());
  EXPECT_EQ(0, view_->m_nUndoIndex);
  EXPECT_EQ(3, target_->Count("ReadMemoryArrayEx"));
}

TEST_F(ScrollTest, TheToolHitTestAnswersASecondHitOnTheSameCell) {
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  const int cw = view_->m_nCharWidth;
  TOOLINFO ti{};
  EXPECT_EQ(-1, view_->OnToolHitTest(CPoint(9 * cw + 1, 1), &ti));
  ASSERT_EQ(1, view_->OnToolHitTest(CPoint(9 * cw + 2, 2), &ti));
  EXPECT_EQ(view_->m_hWnd, ti.hwnd);
  EXPECT_EQ(LPSTR_TEXTCALLBACKA, ti.lpszText);
  EXPECT_TRUE(ti.uFlags & TTF_IDISHWND);
  AfxToolTip tip;
  EXPECT_TRUE(AfxToolTipAt(view_, CPoint(9 * cw + 2, 2), tip));
  EXPECT_FALSE(AfxToolTipAt(view_, CPoint(1, 1), tip));
}

}  // namespace
}  // namespace dvtest

namespace dvtest {
namespace {

TEST_F(ScrollTest, GoingToAnAddressMovesTheTopOnlyWhenItIsNotShown) {
  MakeView(77, 4);
  view_->SetFixedWidth(16, TRUE);
  view_->SetTopAddress(0x1000, FALSE);
  CMemoryUpdateHint hint;
  hint.m_nAddress = 0x1020;
  hint.m_bAscii = TRUE;
  view_->UpdateView(1, &hint);
  EXPECT_EQ(0x1000u, view_->m_nTopAddress);
  EXPECT_EQ(0x1020u, view_->m_nCaretAddress);
  EXPECT_TRUE(view_->m_bCaretInAscii);
  hint.m_nAddress = 0x1040;  // the first byte past the three whole lines and the cut one
  view_->UpdateView(1, &hint);
  EXPECT_EQ(0x1040u, view_->m_nTopAddress);
  EXPECT_EQ(0x1040u, view_->m_nScrollAddress);
}

TEST_F(ScrollTest, DraggingWithTheLeftButtonInvertsFromTheAnchorCell) {
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  const int cw = view_->m_nCharWidth, lh = view_->m_nLineHeight;
  const CPoint first((9 + 3) * cw + 1, 1), later((9 + 9) * cw + 1, lh + 1);
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.x, first.y));
  EXPECT_TRUE(view_->m_bSelecting);
  EXPECT_EQ(0x1001u, view_->m_nSelAnchorAddress);
  EXPECT_EQ(0, view_->m_rcHighlight.right);
  zgdi::ClearWindowRecording(view_->GetSafeHwnd());
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(later.x, later.y));
  EXPECT_EQ(0x1000u + view_->m_nUnitsPerLine + 3, view_->m_nSelEndAddress);
  EXPECT_EQ(CRect((9 + 3) * cw, 0, (9 + 9 + 2) * cw, 2 * lh), view_->m_rcHighlight);
  int inverted = 0;
  for (const zgdi::DrawOp& op : zgdi::WindowRecording(view_->GetSafeHwnd()))
    if (op.kind == zgdi::DrawOp::InvertRect) ++inverted;
  EXPECT_EQ(1, inverted);
  // A click outside the highlight removes it.
  view_->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
  view_->EraseHighlight(CPoint(1, 3 * lh + 1));
  EXPECT_EQ(0, view_->m_rcHighlight.right);
  EXPECT_FALSE(view_->m_bSelecting);
}

TEST_F(ScrollTest, TheScrollTipShowsTheAddressBesideTheBar) {
  MakeView(77, 4);
  view_->SetTopAddress(0x1000, FALSE);
  view_->ShowScrollTip(0x1234);
  ASSERT_TRUE(view_->m_wndScrollTip.IsWindowVisible());
  CString text;
  view_->m_wndScrollTip.GetWindowText(text);
  EXPECT_STREQ("00001234", text);
  view_->HideScrollTip();
  EXPECT_FALSE(view_->m_wndScrollTip.IsWindowVisible());
}

}  // namespace
}  // namespace dvtest
