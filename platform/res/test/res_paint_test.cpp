// Resource modules in pixels: the edit engine's Page Setup dialog laid out
// with its dialog font, and its Japanese texts drawn with a CJK font.
#include <gtest/gtest.h>

#include <string>

#include "gdi/raster.h"
#include "res/res.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/dialog.h"
#include "ui/snapshot.h"
#include "ui/window.h"
#include "win/module.h"
#include "win/syscolor.h"

namespace {

INT_PTR CALLBACK QuietDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

class ResPaint : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zgdi::SetRasterEnabled(true);
    module_ = LoadLibraryA("PaintScribeRES.DLL");
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    zgdi::SetRasterEnabled(false);
    zt::SandboxTest::TearDown();
  }
  HINSTANCE module_;
};

TEST_F(ResPaint, PageSetupDialogWithItsDialogFont) {
  ASSERT_TRUE(module_);
  HWND dlg = CreateDialogParamA(module_, MAKEINTRESOURCEA(22702), HWND(), QuietDialogProc, 0);
  ASSERT_TRUE(dlg);
  SetDlgItemTextA(dlg, 104, "&f  &p");
  CheckRadioButton(dlg, 109, 110, 109);
  CheckRadioButton(dlg, 111, 112, 112);
  ShowWindow(dlg, SW_SHOW);
  zgdi::Image img;
  ASSERT_TRUE(zui::SnapshotWindow(dlg, &img));
  // 195 x 73 dialog units in the 8-point dialog font.
  EXPECT_GT(img.width, 195);
  EXPECT_GT(img.height, 73);
  EXPECT_EQ(img.colorAt(img.width - 10, img.height - 10), GetSysColor(COLOR_3DFACE));
  EXPECT_TRUE(zt::MatchesGolden(img, ZRES_GOLDEN_DIR, "page_setup_dialog.png"));
  DestroyWindow(dlg);
}

TEST_F(ResPaint, JapaneseTextsOfTheModuleFindACjkFont) {
  ASSERT_TRUE(module_);
  std::string text;
  ASSERT_TRUE(zres::LoadText(module_, 22575, text, 0x0411));
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 240, 24);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  RECT all{0, 0, 240, 24};
  FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Zelt PGothic");
  HGDIOBJ oldFont = SelectObject(dc, font);
  EXPECT_EQ(zgdi::MissingGlyphs(dc, text), 0) << text;
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 2, 2, text.data(), static_cast<int>(text.size()));
  zgdi::Image img;
  ASSERT_TRUE(zgdi::BitmapImage(bmp, &img));
  EXPECT_TRUE(zt::MatchesGolden(img, ZRES_GOLDEN_DIR, "japanese_text.png"));
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBmp);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(dc);
  DeleteDC(screen);
}

}  // namespace
