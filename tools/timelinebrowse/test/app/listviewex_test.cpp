// The file list draws its own rows: a selected row is lit to the list's
// right edge (highlight with the focus, button face without), other rows
// are not; a cell text too long for its column ends in "..".
#include <gtest/gtest.h>

#include "browsefixture.h"
#include "gdi/raster.h"
#include "ui/snapshot.h"
#include "win/syscolor.h"

namespace timelinebrowse {
namespace {

class BrowseListDrawing : public BrowseFrameTest {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    BrowseFrameTest::SetUp();
  }
  void TearDown() override {
    BrowseFrameTest::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  // The colour of the list's pixel at its right edge in a row.
  COLORREF RightEdgeOf(int row) {
    zgdi::Image shot;
    EXPECT_TRUE(zui::SnapshotWindow(list->GetListCtrl().m_hWnd, &shot));
    CRect bounds, client;
    list->GetListCtrl().GetItemRect(row, &bounds, LVIR_BOUNDS);
    list->GetClientRect(&client);
    return shot.colorAt(client.right - 3, bounds.top + bounds.Height() / 2);
  }
};

TEST_F(BrowseListDrawing, ASelectedRowIsLitToTheRightEdge) {
  Show("C:\\s\\data\\a00000.zxl");
  Select({0});
  ::SetFocus(tree->GetTreeCtrl().m_hWnd);
  EXPECT_EQ(RightEdgeOf(0), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(RightEdgeOf(1), ::GetSysColor(COLOR_WINDOW));
  ::SetFocus(list->GetListCtrl().m_hWnd);
  EXPECT_EQ(RightEdgeOf(0), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(RightEdgeOf(1), ::GetSysColor(COLOR_WINDOW));
}

TEST_F(BrowseListDrawing, ATextTooLongForItsColumnEndsInTwoDots) {
  CClientDC dc(list);
  if (CFont* font = list->GetFont()) dc.SelectObject(font);
  const CString longText = "a comment much longer than its column";
  const int wide = dc.GetTextExtent(longText).cx + 12;
  const struct {
    int width;
    bool whole;
  } cases[] = {{wide, true}, {wide - 1, false}, {60, false}, {4, false}};
  for (const auto& c : cases) {
    const CString shown = CListViewEx::CellText(&dc, longText, c.width);
    if (c.whole) {
      EXPECT_EQ(shown, longText) << c.width;
      continue;
    }
    EXPECT_EQ(shown.Right(2), "..") << c.width;
    EXPECT_LT(shown.GetLength(), longText.GetLength() + 2) << c.width;
    EXPECT_EQ(longText.Left(shown.GetLength() - 2), shown.Left(shown.GetLength() - 2)) << c.width;  // cut from the end
    if (shown != "..") {
      EXPECT_LE(dc.GetTextExtent(shown).cx + 12, c.width) << c.width;
    }
  }
}

}  // namespace
}  // namespace timelinebrowse
