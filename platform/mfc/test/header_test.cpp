// The header control: its items, its font and the notifications a divider
// drag and a divider double click send to the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/header.h"
#include "mfc/mfc.h"
#include "testkit/sandbox.h"

namespace {

// A parent that records the header's notifications.
class HeaderParent : public CWnd {
 public:
  struct Seen {
    int code, item, button, width;
  };
  std::vector<Seen> seen;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    const auto* nm = reinterpret_cast<const NMHEADER*>(lParam);
    seen.push_back({static_cast<int>(nm->hdr.code), nm->iItem, nm->iButton, nm->pitem ? nm->pitem->cxy : -1});
    *pResult = 0;
    return TRUE;
  }
};

class MfcHeader : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "header", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 100, HWND(), HMENU()));
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | CCS_TOP | HDS_BUTTONS, CRect(0, 0, 30000, 20), &parent, 100));
  }
  void TearDown() override {
    if (parent.m_hWnd) parent.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  int Add(int at, const char* text, int width) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<char*>(text);
    item.cxy = width;
    item.fmt = HDF_STRING | HDF_LEFT;
    return header.InsertItem(at, &item);
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
  HeaderParent parent;
  CHeaderCtrl header;
};

TEST_F(MfcHeader, ItemsKeepTextWidthAndFormatInOrder) {
  EXPECT_EQ(0, Add(0, "pc", 60));
  EXPECT_EQ(1, Add(5, "data", 80)) << "a position past the end appends";
  EXPECT_EQ(0, Add(0, "frame", 40));
  ASSERT_EQ(3, header.GetItemCount());
  char text[1024] = {};
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(header.GetItem(2, &item));
  EXPECT_EQ("data", std::string(text));
  EXPECT_EQ(80, item.cxy);
  EXPECT_EQ(HDF_STRING | HDF_LEFT, item.fmt);
  char small[3] = {};
  item.pszText = small;
  item.cchTextMax = sizeof small;
  ASSERT_TRUE(header.GetItem(0, &item));
  EXPECT_EQ("fr", std::string(small)) << "cut to the buffer";
  CRect rect;
  ASSERT_TRUE(header.GetItemRect(1, &rect));
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(100, rect.right);
  EXPECT_FALSE(header.GetItem(3, &item));
  EXPECT_TRUE(header.DeleteItem(0));
  EXPECT_FALSE(header.DeleteItem(2));
  EXPECT_EQ(2, header.GetItemCount());
}

TEST_F(MfcHeader, TheFontComesBackAndDividersNotifyTheParent) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "Courier"));
  header.SendMessage(WM_SETFONT, static_cast<WPARAM>(font.GetSafeHandle().v), 0);
  EXPECT_EQ(static_cast<LRESULT>(font.GetSafeHandle().v), header.SendMessage(WM_GETFONT));
  Add(0, "pc", 60);
  Add(1, "data", 80);
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(61, 5));
  header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(71, 5));
  header.SendMessage(WM_LBUTTONUP, 0, At(81, 5));
  header.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(161, 5));
  header.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, At(100, 5));  // inside an item: nothing
  ASSERT_EQ(3u, parent.seen.size());
  EXPECT_EQ(-308, parent.seen[0].code);
  EXPECT_EQ(70, parent.seen[0].width);
  EXPECT_EQ(-307, parent.seen[1].code);
  EXPECT_EQ(0, parent.seen[1].item);
  EXPECT_EQ(80, parent.seen[1].width);
  EXPECT_EQ(-305, parent.seen[2].code);
  EXPECT_EQ(1, parent.seen[2].item) << "the second divider, now at 160";
  HDITEM item{};
  item.mask = HDI_WIDTH;
  header.GetItem(0, &item);
  EXPECT_EQ(80, item.cxy);
}

// Records the owner-drawn items it is asked to draw.
class OwnerDrawnHeader : public CHeaderCtrl {
 public:
  struct Drawn {
    UINT type, item, state;
    CRect rect;
  };
  std::vector<Drawn> drawn;
  void DrawItem(LPDRAWITEMSTRUCT d) override { drawn.push_back({d->CtlType, d->itemID, d->itemState, d->rcItem}); }
};

TEST_F(MfcHeader, OwnerDrawnItemsAreDrawnByTheControlAndShowWhenPressed) {
  OwnerDrawnHeader owned;
  ASSERT_TRUE(owned.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 400, 50), &parent, 101));
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
  item.pszText = const_cast<char*>("pc");
  item.cxy = 60;
  item.fmt = HDF_STRING;
  owned.InsertItem(0, &item);
  item.pszText = const_cast<char*>("data");
  item.cxy = 80;
  item.fmt = HDF_OWNERDRAW | HDF_RIGHT;
  owned.InsertItem(1, &item);
  owned.Invalidate();
  owned.UpdateWindow();
  ASSERT_EQ(1u, owned.drawn.size()) << "only the owner-drawn item";
  EXPECT_EQ(static_cast<UINT>(ODT_HEADER), owned.drawn[0].type);
  EXPECT_EQ(1u, owned.drawn[0].item);
  EXPECT_EQ(0u, owned.drawn[0].state);
  EXPECT_EQ(CRect(60, 0, 140, 20), owned.drawn[0].rect);
  // Held down it is drawn selected; released, plain again; no notification.
  owned.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 5));
  owned.UpdateWindow();
  ASSERT_EQ(2u, owned.drawn.size());
  EXPECT_EQ(static_cast<UINT>(ODS_SELECTED), owned.drawn[1].state);
  owned.SendMessage(WM_LBUTTONUP, 0, At(100, 5));
  owned.UpdateWindow();
  ASSERT_EQ(3u, owned.drawn.size());
  EXPECT_EQ(0u, owned.drawn[2].state);
  EXPECT_TRUE(parent.seen.empty());
}

}  // namespace
