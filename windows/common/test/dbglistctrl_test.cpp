// The owner-drawn report list: what each row draws (red mark, highlight,
// shortened cells and their alignment) read from the window's drawing
// record, and the selection queries.
#include <gtest/gtest.h>

#include "dbgwin/dbglistctrl.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "ui/imagelist.h"
#include "win/syscolor.h"
#include "win/text.h"

namespace {

class DbgListTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);  // controls paint only with pixels behind them
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "List", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
    ASSERT_TRUE(list_.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                             CRect(0, 0, 560, 250), frame_, 10440));
    list_.InsertColumn(0, "No", LVCFMT_LEFT, 50);
    list_.InsertColumn(1, "Address", LVCFMT_RIGHT, 100);
    list_.InsertColumn(2, "First", LVCFMT_LEFT, 100);
    list_.InsertColumn(3, "Second", LVCFMT_LEFT, 100);
    list_.InsertColumn(4, "Mark", LVCFMT_LEFT, 60);
  }
  void TearDown() override {
    list_.DestroyWindow();
    frame_->DestroyWindow();
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  void Row(int i, const char* address, const char* mark) {
    list_.InsertItem(i, "(0)");
    list_.SetItemText(i, 1, address);
    list_.SetItemText(i, 4, mark);
  }
  std::vector<zgdi::DrawOp> Paint() {
    zgdi::ClearWindowRecording(list_.GetSafeHwnd());
    list_.Invalidate(TRUE);
    list_.UpdateWindow();
    return zgdi::WindowRecording(list_.GetSafeHwnd());
  }
  // The colour of the first fill on row i's line.
  static COLORREF RowFill(const std::vector<zgdi::DrawOp>& ops, const CRect& row) {
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == zgdi::DrawOp::FillRect && op.rect.top == row.top && op.rect.bottom == row.bottom)
        return op.brushColor;
    return CLR_INVALID;
  }
  static const zgdi::DrawOp* TextOp(const std::vector<zgdi::DrawOp>& ops, const std::string& text) {
    for (const zgdi::DrawOp& op : ops)
      if (op.kind == zgdi::DrawOp::Text && op.text == text) return &op;
    return nullptr;
  }
  CRect Bounds(int i) {
    CRect r;
    list_.GetItemRect(i, &r, LVIR_BOUNDS);
    return r;
  }
  CFrameWnd* frame_ = nullptr;
  CDbgListCtrl list_;
};

TEST_F(DbgListTest, ARowMarkedTwoIsRedUnlessSelected) {
  Row(0, "0x00200000", "2");
  Row(1, "0x00400000", "20");
  Row(2, "0x00600000", " 2");
  Row(3, "0x00800000", "2");
  list_.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  const auto ops = Paint();
  EXPECT_EQ(RGB(255, 0, 0), RowFill(ops, Bounds(0)));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RowFill(ops, Bounds(1)));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RowFill(ops, Bounds(2)));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RowFill(ops, Bounds(3)));
  // The selected row's texts in the highlight text colour, then restored.
  const zgdi::DrawOp* selected = nullptr;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == "0x00800000") selected = &op;
  ASSERT_NE(nullptr, selected);
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), selected->textColor);
  const zgdi::DrawOp* plain = TextOp(ops, "0x00400000");
  ASSERT_NE(nullptr, plain);
  EXPECT_NE(GetSysColor(COLOR_HIGHLIGHTTEXT), plain->textColor);
}

TEST_F(DbgListTest, LongTextsEndInDotsAndAShortenedRightCellIsDrawnLeft) {
  Row(0, "0x1", "");
  Row(1, "0x0123456789ABCDEF0123", "");
  list_.SetItemText(0, 2, "On");
  const auto ops = Paint();
  // A fitting right-aligned text keeps its alignment.
  const zgdi::DrawOp* fits = TextOp(ops, "0x1");
  ASSERT_NE(nullptr, fits);
  EXPECT_TRUE(fits->flags & DT_RIGHT);
  const zgdi::DrawOp* cut = nullptr;
  for (const zgdi::DrawOp& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text.size() > 2 && op.text.compare(op.text.size() - 2, 2, "..") == 0)
      cut = &op;
  ASSERT_NE(nullptr, cut);
  EXPECT_EQ(0u, std::string("0x0123456789ABCDEF0123").find(cut->text.substr(0, cut->text.size() - 2)));
  EXPECT_FALSE(cut->flags & (DT_RIGHT | DT_CENTER));
  // Column 1 starts at 50, its text inside the 6-pixel margin.
  EXPECT_EQ(56, cut->rect.left);
  EXPECT_EQ(144, cut->rect.right);
}

TEST_F(DbgListTest, ShorteningKeepsWholeCharactersAndCanLeaveNothing) {
  HDC dc = ::GetDC(list_.GetSafeHwnd());
  SIZE one{};
  GetTextExtentPoint32A(dc, "a", 1, &one);
  const int w = one.cx;
  bool shortened = false;
  EXPECT_EQ("abc", CDbgListCtrl::MakeShortString(dc, "abc", 3 * w + 4, 2, &shortened));
  EXPECT_FALSE(shortened);
  EXPECT_EQ("", CDbgListCtrl::MakeShortString(dc, "", 0, 2, &shortened));
  EXPECT_FALSE(shortened);
  // A width narrower than "..": part of the dots or nothing.
  EXPECT_EQ("", CDbgListCtrl::MakeShortString(dc, "abcdef", 4, 2, &shortened));
  EXPECT_TRUE(shortened);
  // Two-byte characters (UTF-8 "é") are never split.
  const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  for (int width = 4; width < 60; ++width) {
    const std::string out = CDbgListCtrl::MakeShortString(dc, accented, width, 2);
    std::string body = out;
    while (!body.empty() && body.back() == '.') body.pop_back();
    EXPECT_EQ(0u, body.size() % 2) << width << " " << out;
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) EXPECT_EQ('\xC3', body[i]) << width;
  }
  ::ReleaseDC(list_.GetSafeHwnd(), dc);
}

TEST_F(DbgListTest, StateImagesNarrowTheFirstColumn) {
  Row(0, "0x1", "");
  HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  list_.SetImageList(CImageList::FromHandle(states), LVSIL_STATE);
  EXPECT_EQ(16, list_.m_cxStateImageOffset);
  list_.SendMessage(LVM_SETIMAGELIST, LVSIL_STATE, 0);
  EXPECT_EQ(0, list_.m_cxStateImageOffset);
  list_.SetTextBkColor(RGB(1, 2, 3));
  EXPECT_EQ(RGB(1, 2, 3), list_.m_clrTextBk);
  EXPECT_EQ(RGB(1, 2, 3), RowFill(Paint(), Bounds(0)));
  ImageList_Destroy(states);
}

TEST_F(DbgListTest, SelectionQueries) {
  for (int i = 0; i < 4; ++i) Row(i, "0x0", "");
  CDWordArray items;
  EXPECT_FALSE(list_.CheckSelection(1));
  EXPECT_EQ(-1, list_.GetSelectedItem());
  list_.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(list_.CheckSelection(1));
  EXPECT_TRUE(list_.CheckSelection(2));
  EXPECT_FALSE(list_.CheckSelection(4));
  EXPECT_EQ(2, list_.GetSelectedItem());
  list_.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_FALSE(list_.CheckSelection(2));
  EXPECT_TRUE(list_.CheckSelection(4));
  EXPECT_FALSE(list_.CheckSelection(3));
  EXPECT_EQ(-1, list_.GetSelectedItem());
  items.Add(99);
  EXPECT_EQ(2, list_.GetSelectedItems(items));
  ASSERT_EQ(3, items.GetSize());
  EXPECT_EQ(99u, items[0]);
  EXPECT_EQ(0u, items[1]);
  EXPECT_EQ(2u, items[2]);
}

}  // namespace
