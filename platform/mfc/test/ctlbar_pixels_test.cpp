// Control bars in raster mode: tool-bar button images (the classic face
// colour transparent, etched when disabled, a framed stand-in where the
// bitmap has no image) and status-bar indicator panes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gdi/raster.h"
#include "mfc/ctlbar.h"
#include "mfc/mfc.h"
#include "res/res.h"
#include "testkit/sandbox.h"
#include "ui/snapshot.h"
#include "win/module.h"
#include "win/syscolor.h"

namespace {

constexpr UINT ID_IMG_A = 40101;
constexpr UINT ID_IMG_B = 40102;
constexpr UINT ID_IMG_C = 40103;

// A strip of two 16 x 15 images on the classic face: image 0 a red square
// (2..13), image 1 a black bar (rows 6..8); all else light grey.
HBITMAP Strip() {
  zgdi::Image img;
  img.width = 32;
  img.height = 15;
  img.pixels.assign(32 * 15, 0xC0C0C0u);
  for (int y = 2; y <= 12; ++y)
    for (int x = 2; x <= 13; ++x) img.pixels[static_cast<size_t>(y * 32 + x)] = 0xFF0000u;
  for (int y = 6; y <= 8; ++y)
    for (int x = 18; x <= 29; ++x) img.pixels[static_cast<size_t>(y * 32 + x)] = 0x000000u;
  return zgdi::BitmapOfImage(img);
}

class MfcBarPixels : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120)));
    hwnd = frame->m_hWnd;
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    zgdi::SetRasterEnabled(false);
    zmfc::SetStringLoader(keptLoader_);
    zt::SandboxTest::TearDown();
  }
  // The loader the library installed, put back for the cases after this one.
  const zmfc::StringLoader keptLoader_ = zmfc::GetStringLoader();
  CFrameWnd* frame = nullptr;
  HWND hwnd;
};

TEST_F(MfcBarPixels, ButtonsDrawTheirImagesEtchedWhenDisabledAndStandInsWithoutOne) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame));
  const UINT buttons[] = {ID_IMG_A, ID_IMG_B, ID_IMG_C};
  tools.SetButtons(buttons, 3);
  tools.SetButtonInfo(0, ID_IMG_A, TBBS_BUTTON, 0);
  tools.SetButtonInfo(1, ID_IMG_B, TBBS_BUTTON | TBBS_DISABLED, 1);
  tools.SetButtonInfo(2, ID_IMG_C, TBBS_BUTTON, 7);  // past the strip
  ASSERT_TRUE(tools.SetBitmap(Strip()));
  frame->RecalcLayout();

  zgdi::Image bar;
  ASSERT_TRUE(zui::SnapshotWindow(tools.m_hWnd, &bar));
  const COLORREF face = GetSysColor(COLOR_3DFACE), shadow = GetSysColor(COLOR_3DSHADOW),
                 light = GetSysColor(COLOR_BTNHIGHLIGHT), text = GetSysColor(COLOR_BTNTEXT);
  // Where each button's image lands: centred in its rectangle.
  auto origin = [&](int i) {
    CRect r;
    tools.GetItemRect(i, &r);
    return CPoint(r.left + (r.Width() - 16) / 2, r.top + (r.Height() - 15) / 2);
  };
  const CPoint a = origin(0), b = origin(1), c = origin(2);
  // The red square, the face around it (the strip's grey is not drawn).
  EXPECT_EQ(bar.colorAt(a.x + 7, a.y + 7), RGB(255, 0, 0));
  EXPECT_EQ(bar.colorAt(a.x + 2, a.y + 2), RGB(255, 0, 0));
  EXPECT_EQ(bar.colorAt(a.x + 0, a.y + 0), face);
  EXPECT_EQ(bar.colorAt(a.x + 15, a.y + 14), face);
  // Disabled: the bar in the shadow colour with its highlight one pixel down and right.
  EXPECT_EQ(bar.colorAt(b.x + 7, b.y + 7), shadow);
  EXPECT_EQ(bar.colorAt(b.x + 2, b.y + 6), shadow);
  EXPECT_EQ(bar.colorAt(b.x + 14, b.y + 9), light);
  EXPECT_EQ(bar.colorAt(b.x + 7, b.y + 9), light);
  EXPECT_EQ(bar.colorAt(b.x + 7, b.y + 3), face);
  // No image 7: the framed stand-in.
  EXPECT_EQ(bar.colorAt(c.x + 2, c.y + 7), text);
  EXPECT_EQ(bar.colorAt(c.x + 7, c.y + 7), face);

  // Without a bitmap every button is a stand-in again.
  ASSERT_TRUE(tools.SetBitmap(HBITMAP()));
  ASSERT_TRUE(zui::SnapshotWindow(tools.m_hWnd, &bar));
  EXPECT_EQ(bar.colorAt(a.x + 2, a.y + 7), text);
  EXPECT_EQ(bar.colorAt(a.x + 7, a.y + 7), face);
}

// A button enabled or disabled later (as the idle update does) is drawn
// again; one whose style stays is not.
TEST_F(MfcBarPixels, AButtonWhoseStateChangesIsDrawnAgain) {
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame));
  const UINT buttons[] = {ID_IMG_A, ID_IMG_B};
  tools.SetButtons(buttons, 2);
  tools.SetButtonInfo(1, ID_IMG_B, TBBS_BUTTON | TBBS_DISABLED, 1);
  ASSERT_TRUE(tools.SetBitmap(Strip()));
  frame->RecalcLayout();
  ::UpdateWindow(tools.m_hWnd);
  tools.SetButtonStyle(1, TBBS_BUTTON | TBBS_DISABLED);
  EXPECT_FALSE(::GetUpdateRect(tools.m_hWnd, nullptr, FALSE));
  tools.SetButtonStyle(1, TBBS_BUTTON);
  EXPECT_TRUE(::GetUpdateRect(tools.m_hWnd, nullptr, FALSE));
}

TEST_F(MfcBarPixels, LoadBitmapTakesTheStripOfTheResourceModule) {
  // The test's resource module (ResTest.rsrc) holds a three-image strip as 13109.
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(zres::LoadResourceModule(zw::ProgramModule()));
  CToolBar tools;
  ASSERT_TRUE(tools.Create(frame));
  EXPECT_TRUE(tools.LoadBitmap(13109));
  ASSERT_TRUE(tools.GetButtonImages());
  EXPECT_EQ(ImageList_GetImageCount(tools.GetButtonImages()), 3);
  // A number the module lacks leaves the bar as it was.
  EXPECT_TRUE(tools.LoadBitmap(999));
  EXPECT_EQ(ImageList_GetImageCount(tools.GetButtonImages()), 3);
  AfxSetResourceHandle(previous);
}

bool CapStrings(HINSTANCE, UINT id, std::string& text) {
  if (id != ID_INDICATOR_CAPS) return false;
  text = "CAP";
  return true;
}

// Indicator panes while drawing into pixels: as wide as their text in the
// bar's font with its margins, the text clipped at the pane (blanks after
// it change nothing, no ellipsis), none for a disabled pane.
TEST_F(MfcBarPixels, IndicatorPanesFitTheirTextInTheBarsFont) {
  zmfc::SetStringLoader(CapStrings);
  CStatusBar status;
  ASSERT_TRUE(status.Create(frame));
  const UINT ids[] = {0, ID_INDICATOR_CAPS};
  ASSERT_TRUE(status.SetIndicators(ids, 2));
  frame->RecalcLayout();
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{};
  GetTextExtentPoint32A(dc, "CAP", 3, &extent);
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  UINT id, style;
  int width;
  status.GetPaneInfo(1, id, style, width);
  EXPECT_EQ(width, extent.cx + 2);

  CRect pane;
  status.GetItemRect(1, &pane);
  // The columns of the pane's inside that hold ink.
  auto inked = [&]() {
    zgdi::Image img;
    EXPECT_TRUE(zui::SnapshotWindow(status.m_hWnd, &img));
    std::string cols;
    for (int x = pane.left + 2; x < pane.right - 2; ++x) {
      bool ink = false;
      for (int y = pane.top + 2; y < pane.bottom - 2; ++y) ink = ink || (img.at(x, y) & 0xFF) < 0x80;
      cols += ink ? '#' : '.';
    }
    return cols;
  };
  const std::string cap = inked();
  EXPECT_GE(static_cast<int>(cap.find_last_of('#') - cap.find('#')), extent.cx - 3) << cap;
  status.SetPaneText(1, (std::string("CAP") + std::string(100, ' ')).c_str());
  EXPECT_EQ(inked(), cap) << "clipped, not cut with an ellipsis";
  status.SetPaneStyle(1, SBPS_DISABLED);
  status.Invalidate();
  EXPECT_EQ(inked().find('#'), std::string::npos);
}

}  // namespace
