// An owner-drawn report list of the framework: its parent hands the
// measuring and each row's drawing back to the control's MeasureItem and
// DrawItem, unless the parent handles them itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gdi/raster.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"
#include "ui/snapshot.h"
#include "win/syscolor.h"

namespace {

class CRowList : public CListCtrl {
 public:
  int measured = 0;
  std::vector<UINT> drawn;
  void MeasureItem(LPMEASUREITEMSTRUCT m) override {
    ++measured;
    m->itemHeight = 18;
  }
  void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back(d->itemID); }
};

class CDrawingParent : public CWnd {
 public:
  int own = 0;
  afx_msg LRESULT OnDrawItem(WPARAM, LPARAM) { return ++own, TRUE; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDrawingParent, CWnd)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

class MfcOwnerDraw : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);
  }
  void TearDown() override {
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  static void Fill(CRowList& list) {
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    for (int i = 0; i < 8; ++i) list.InsertItem(i, "row");
  }
};

TEST_F(MfcOwnerDraw, TheRowsComeBackToTheControl) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CRowList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER, CRect(0, 0, 200, 60),
                          &parent, 12));
  EXPECT_EQ(1, list.measured);
  Fill(list);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(list.m_hWnd, &picture));
  // 60 pixels less the frame show rows 0 .. 3 of 18 pixels.
  ASSERT_FALSE(list.drawn.empty());
  EXPECT_EQ(0u, list.drawn.front());
  EXPECT_LE(list.drawn.size(), 4u);
  list.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(MfcOwnerDraw, AParentWithItsOwnHandlerKeepsTheRows) {
  CDrawingParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CRowList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 200, 100), &parent, 12));
  Fill(list);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(list.m_hWnd, &picture));
  EXPECT_TRUE(list.drawn.empty());
  EXPECT_GT(parent.own, 0);
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

namespace {

class CStyleBox : public CComboBox {
 public:
  int measured = 0;
  std::vector<std::pair<int, UINT>> drawn;  // item, state
  void MeasureItem(LPMEASUREITEMSTRUCT m) override {
    ++measured;
    m->itemHeight = 16;
  }
  void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.emplace_back(static_cast<int>(d->itemID), d->itemState); }
};

TEST_F(MfcOwnerDraw, AComboBoxsFieldAndDropListComeBackToTheControl) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CStyleBox box;
  ASSERT_TRUE(
      box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 0, 120, 150), &parent, 14));
  for (int i = 0; i < 4; ++i) box.SetItemData(box.AddString(""), static_cast<DWORD_PTR>(i));
  box.SetCurSel(2);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &picture));
  EXPECT_EQ(box.measured, 1);
  ASSERT_FALSE(box.drawn.empty());
  EXPECT_EQ(box.drawn.back().first, 2);  // the field shows the selection
  EXPECT_TRUE(box.drawn.back().second & ODS_COMBOBOXEDIT);
  box.drawn.clear();
  box.ShowDropDown(TRUE);
  HWND list = ::FindWindowA("ComboLBox", nullptr);
  ASSERT_TRUE(list);
  ASSERT_TRUE(zui::SnapshotWindow(list, &picture));
  std::vector<int> rows;
  for (const auto& [item, state] : box.drawn)
    if (!(state & ODS_COMBOBOXEDIT)) rows.push_back(item);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(box.measured, 1);
  box.ShowDropDown(FALSE);
  box.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

#include "mfc/bitmapbutton.h"

namespace {

// A bitmap button draws its picture through the parent's WM_DRAWITEM and
// stays owner-drawn when the dialog manager moves the default button.
TEST_F(MfcOwnerDraw, ABitmapButtonDrawsItsPictureAndStaysOwnerDrawn) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CBitmapButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 50, 40), &parent, 21));
  {
    CClientDC screen(&parent);
    ASSERT_TRUE(button.m_bitmap.CreateCompatibleBitmap(&screen, 8, 8));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap* old = memory.SelectObject(&button.m_bitmap);
    memory.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
    memory.SelectObject(old);
  }
  button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), button.GetStyle() & 0x0F);
  zgdi::Image picture;
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &picture));
  // The centre of the button (30, 25) shows the picture's red.
  EXPECT_EQ(0xFF0000u, picture.at(30, 25) & 0xFFFFFFu);
  button.EnableWindow(FALSE);
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &picture));
  int red = 0;
  for (int y = 21; y < 29; ++y)
    for (int x = 26; x < 34; ++x) red += (picture.at(x, y) & 0xFFFFFFu) == 0xFF0000u;
  EXPECT_GT(red, 0);
  EXPECT_LT(red, 64) << "greyed when disabled";
  parent.DestroyWindow();
}

// A push-like button of style BS_BITMAP shows its bitmap in place of its
// text.
TEST_F(MfcOwnerDraw, APushButtonWithABitmapShowsIt) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CButton button;
  ASSERT_TRUE(button.Create("Text", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP | BS_CENTER,
                            CRect(10, 10, 50, 40), &parent, 22));
  CBitmap picture;
  {
    CClientDC screen(&parent);
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 8, 8));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap* old = memory.SelectObject(&picture);
    memory.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
    memory.SelectObject(old);
  }
  button.SetBitmap(static_cast<HBITMAP>(picture.GetSafeHandle().v));
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &image));
  EXPECT_EQ(0x0000FFu, image.at(30, 25) & 0xFFFFFFu);
  const std::uint32_t shadow = ::GetSysColor(COLOR_3DSHADOW) & 0xFFFFFFu;
  const std::uint32_t light = ::GetSysColor(COLOR_3DHIGHLIGHT) & 0xFFFFFFu;
  const std::uint32_t face = ::GetSysColor(COLOR_3DFACE) & 0xFFFFFFu;
  EXPECT_NE(shadow, image.at(10, 25) & 0xFFFFFFu) << "raised while unchecked";
  EXPECT_EQ(face, image.at(25, 23) & 0xFFFFFFu);

  // Checked, it stays down: a sunken edge, a checkered light face, and the
  // picture still shown.
  button.SetCheck(BST_CHECKED);
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &image));
  EXPECT_EQ(shadow, image.at(10, 25) & 0xFFFFFFu);
  EXPECT_EQ(light, image.at(25, 23) & 0xFFFFFFu);
  EXPECT_EQ(face, image.at(24, 23) & 0xFFFFFFu);
  EXPECT_EQ(0x0000FFu, image.at(31, 26) & 0xFFFFFFu);
  button.SetCheck(BST_UNCHECKED);
  ASSERT_TRUE(zui::SnapshotWindow(parent.m_hWnd, &image));
  EXPECT_EQ(face, image.at(25, 23) & 0xFFFFFFu);
  parent.DestroyWindow();
}

}  // namespace
