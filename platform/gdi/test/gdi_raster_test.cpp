// The raster back end: pixels of shapes, blits, raster operations, clipping
// and text measured from the real fonts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "win/text.h"

namespace {

class GdiRaster : public ::testing::Test {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    screen_ = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    dc_ = CreateCompatibleDC(screen_);
    bmp_ = CreateCompatibleBitmap(screen_, 40, 30);
    old_ = SelectObject(dc_, bmp_);
    RECT all{0, 0, 40, 30};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc_, &all, white);
    DeleteObject(white);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    DeleteDC(screen_);
    zgdi::SetRasterEnabled(false);
  }
  zgdi::Image Pixels() {
    zgdi::Image img;
    EXPECT_TRUE(zgdi::BitmapImage(bmp_, &img));
    return img;
  }
  COLORREF At(int x, int y) { return Pixels().colorAt(x, y); }
  // Some varied content, so that XOR-ing back is a real check.
  void Scribble() {
    for (int y = 0; y < 30; y += 3)
      for (int x = 0; x < 40; x += 2) SetPixel(dc_, x, y, RGB(x * 6, y * 8, (x + y) * 3));
  }

  HDC screen_, dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
};

TEST_F(GdiRaster, FillsRectanglesLinesAndEllipsesOnTheirPixels) {
  RECT r{2, 3, 10, 8};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc_, &r, red);
  EXPECT_EQ(At(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(At(9, 7), RGB(255, 0, 0));
  EXPECT_EQ(At(10, 7), RGB(255, 255, 255));  // right and bottom are outside
  EXPECT_EQ(At(9, 8), RGB(255, 255, 255));

  // Rectangle: the pen on the outer pixels, the brush inside.
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ op = SelectObject(dc_, blue);
  HGDIOBJ ob = SelectObject(dc_, red);
  Rectangle(dc_, 20, 2, 30, 12);
  EXPECT_EQ(At(20, 2), RGB(0, 0, 255));
  EXPECT_EQ(At(29, 11), RGB(0, 0, 255));
  EXPECT_EQ(At(25, 6), RGB(255, 0, 0));
  EXPECT_EQ(At(30, 6), RGB(255, 255, 255));

  // A line leaves out its last pixel.
  MoveToEx(dc_, 0, 20, nullptr);
  LineTo(dc_, 10, 20);
  EXPECT_EQ(At(0, 20), RGB(0, 0, 255));
  EXPECT_EQ(At(9, 20), RGB(0, 0, 255));
  EXPECT_EQ(At(10, 20), RGB(255, 255, 255));

  // An ellipse fills its middle, not the corners of its box.
  Ellipse(dc_, 12, 14, 32, 28);
  EXPECT_EQ(At(22, 21), RGB(255, 0, 0));
  EXPECT_EQ(At(12, 14), RGB(255, 255, 255));

  POINT tri[3] = {{33, 14}, {39, 14}, {33, 28}};
  Polygon(dc_, tri, 3);
  EXPECT_EQ(At(34, 16), RGB(255, 0, 0));
  EXPECT_EQ(At(38, 27), RGB(255, 255, 255));
  SelectObject(dc_, op);
  SelectObject(dc_, ob);
  DeleteObject(blue);
  DeleteObject(red);
}

TEST_F(GdiRaster, DrawingTwiceWithXorOrNotRestoresThePixels) {
  Scribble();
  zgdi::Image before = Pixels();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x12, 0x80, 0xF0));
  HBRUSH brush = CreateSolidBrush(RGB(0x55, 0xAA, 0x0F));
  SelectObject(dc_, pen);
  SelectObject(dc_, brush);
  struct Case {
    const char* what;
    int rop2;
    void (*draw)(HDC);
  };
  const Case cases[] = {
      {"rectangle R2_NOT", R2_NOT, [](HDC dc) { Rectangle(dc, 3, 4, 30, 20); }},
      {"rectangle R2_XORPEN", R2_XORPEN, [](HDC dc) { Rectangle(dc, 3, 4, 30, 20); }},
      {"line R2_XORPEN", R2_XORPEN,
       [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 39, 29);
       }},
      {"ellipse R2_NOT", R2_NOT, [](HDC dc) { Ellipse(dc, 5, 5, 35, 25); }},
      {"focus rectangle", R2_COPYPEN,
       [](HDC dc) {
         RECT r{2, 2, 37, 27};
         DrawFocusRect(dc, &r);
       }},
      {"InvertRect", R2_COPYPEN,
       [](HDC dc) {
         RECT r{1, 1, 20, 20};
         InvertRect(dc, &r);
       }},
      {"PatBlt PATINVERT", R2_COPYPEN, [](HDC dc) { PatBlt(dc, 4, 4, 20, 10, PATINVERT); }},
  };
  for (const Case& c : cases) {
    SetROP2(dc_, c.rop2);
    c.draw(dc_);
    EXPECT_GT(zgdi::CountDifferentPixels(before, Pixels(), 0), 0) << c.what << " drew nothing";
    c.draw(dc_);
    EXPECT_EQ(zgdi::CountDifferentPixels(before, Pixels(), 0), 0) << c.what;
  }
  SetROP2(dc_, R2_COPYPEN);
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(GdiRaster, ClipRectangleLimitsDrawing) {
  IntersectClipRect(dc_, 10, 10, 20, 20);
  RECT all{0, 0, 40, 30};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc_, &all, green);
  EXPECT_EQ(At(10, 10), RGB(0, 255, 0));
  EXPECT_EQ(At(19, 19), RGB(0, 255, 0));
  EXPECT_EQ(At(9, 10), RGB(255, 255, 255));
  EXPECT_EQ(At(20, 19), RGB(255, 255, 255));
  SelectClipRgn(dc_, HRGN());
  FillRect(dc_, &all, green);
  EXPECT_EQ(At(0, 0), RGB(0, 255, 0));
  DeleteObject(green);
}

TEST_F(GdiRaster, BlitsCopyStretchAndCombineBitmaps) {
  HDC src = CreateCompatibleDC(screen_);
  HBITMAP sb = CreateCompatibleBitmap(screen_, 4, 4);
  HGDIOBJ old = SelectObject(src, sb);
  RECT q{0, 0, 2, 2};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(src, &q, red);  // the rest stays black, as a new bitmap is

  BitBlt(dc_, 10, 10, 4, 4, src, 0, 0, SRCCOPY);
  EXPECT_EQ(At(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(At(12, 12), RGB(0, 0, 0));
  StretchBlt(dc_, 20, 0, 8, 8, src, 0, 0, 4, 4, SRCCOPY);
  EXPECT_EQ(At(23, 3), RGB(255, 0, 0));
  EXPECT_EQ(At(24, 4), RGB(0, 0, 0));
  // SRCINVERT twice gives the original back.
  zgdi::Image before = Pixels();
  BitBlt(dc_, 8, 8, 4, 4, src, 0, 0, SRCINVERT);
  BitBlt(dc_, 8, 8, 4, 4, src, 0, 0, SRCINVERT);
  EXPECT_EQ(zgdi::CountDifferentPixels(before, Pixels(), 0), 0);
  PatBlt(dc_, 0, 0, 2, 2, BLACKNESS);
  EXPECT_EQ(At(1, 1), RGB(0, 0, 0));

  // A monochrome bitmap takes the text and background colours.
  static const BYTE bits[] = {0xF0, 0, 0xF0, 0};  // 8 x 2, two rows of words
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, bits);
  SelectObject(src, mono);
  SetTextColor(dc_, RGB(0, 0, 200));
  SetBkColor(dc_, RGB(200, 200, 0));
  BitBlt(dc_, 30, 20, 8, 2, src, 0, 0, SRCCOPY);
  EXPECT_EQ(At(30, 20), RGB(200, 200, 0));
  EXPECT_EQ(At(35, 21), RGB(0, 0, 200));

  SelectObject(src, old);
  DeleteObject(mono);
  DeleteObject(sb);
  DeleteObject(red);
  DeleteDC(src);
}

TEST_F(GdiRaster, HatchedBrushesShowBothColoursAndTransparentOnesKeepTheBackground) {
  HBRUSH hatch = CreateHatchBrush(4 /* HS_CROSS */, RGB(0, 0, 0));
  RECT r{0, 0, 16, 16};
  SetBkColor(dc_, RGB(255, 255, 0));
  FillRect(dc_, &r, hatch);
  EXPECT_EQ(At(7, 7), RGB(0, 0, 0));
  EXPECT_EQ(At(3, 3), RGB(255, 255, 0));
  SetBkMode(dc_, TRANSPARENT);
  RECT r2{20, 0, 36, 16};
  FillRect(dc_, &r2, hatch);
  EXPECT_EQ(At(27, 7), RGB(0, 0, 0));
  EXPECT_EQ(At(21, 3), RGB(255, 255, 255));
  DeleteObject(hatch);
}

TEST_F(GdiRaster, TextIsMeasuredFromTheRealFont) {
  auto extent = [&](int height, const char* face, const char* text) {
    HFONT f = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc_, f);
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc_, text, static_cast<int>(std::strlen(text)), &s));
    SelectObject(dc_, old);
    DeleteObject(f);
    return s;
  };
  SIZE ten = extent(13, "Zelt Sans", "Hello"), twenty = extent(27, "Zelt Sans", "Hello");
  EXPECT_GT(ten.cx, 0);
  double ratio = static_cast<double>(twenty.cx) / ten.cx;
  EXPECT_GT(ratio, 1.7);
  EXPECT_LT(ratio, 2.4);
  EXPECT_GT(twenty.cy, ten.cy);
  // Proportional faces: "i" is narrower than "W"; fixed faces: all alike.
  EXPECT_LT(extent(13, "Zelt Sans", "iiii").cx * 2, extent(13, "Zelt Sans", "WWWW").cx);
  EXPECT_EQ(extent(13, "Courier New", "iiii").cx, extent(13, "Courier New", "WWWW").cx);

  // Metrics answer the same font.
  HFONT f = CreateFontA(-27, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
  HGDIOBJ old = SelectObject(dc_, f);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, twenty.cy);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 27);
  SelectObject(dc_, old);
  DeleteObject(f);
}

// A view paints the same texts again and again, the editor one character
// at a time at its cell advances: each text is laid out once per font, and
// what is drawn and measured stays what a fresh layout gives.
TEST_F(GdiRaster, TextIsLaidOutOncePerFontAndDrawsAlikeEachTime) {
  const char line[] = "int a = b;";
  const int n = static_cast<int>(std::strlen(line));
  std::vector<INT> cells(static_cast<size_t>(n), 4);
  HFONT mono = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  HFONT bold = CreateFontA(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
  HFONT plain = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
  RECT all{0, 0, 40, 30};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  auto paint = [&] {
    FillRect(dc_, &all, white);
    HGDIOBJ old = SelectObject(dc_, mono);
    ExtTextOutA(dc_, 0, 0, 0, nullptr, line, static_cast<UINT>(n), cells.data());
    SelectObject(dc_, plain);
    TextOutA(dc_, 0, 15, "Wave", 4);
    SelectObject(dc_, old);
    return Pixels();
  };
  auto width = [&](HFONT f, const char* text) {
    HGDIOBJ old = SelectObject(dc_, f);
    SIZE s{};
    GetTextExtentPoint32A(dc_, text, static_cast<int>(std::strlen(text)), &s);
    SelectObject(dc_, old);
    return s.cx;
  };
  const zgdi::Image first = paint();
  const LONG plainWidth = width(plain, "Wave"), boldWidth = width(bold, "Wave");
  const unsigned long long made = zgdi::TextLayoutsMade();
  const zgdi::Image again = paint();
  EXPECT_EQ(width(plain, "Wave"), plainWidth);
  EXPECT_EQ(width(bold, "Wave"), boldWidth);
  EXPECT_EQ(zgdi::TextLayoutsMade(), made) << "the second paint laid a text out anew";
  EXPECT_EQ(zgdi::CountDifferentPixels(first, again, 0), 0);
  // The weight is part of what a layout is kept by.
  EXPECT_GT(boldWidth, plainWidth);
  DeleteObject(white);
  DeleteObject(mono);
  DeleteObject(bold);
  DeleteObject(plain);
}

TEST_F(GdiRaster, TextDrawsInsideItsClipAndOpaqueBackground) {
  RECT clip{0, 0, 20, 30};
  SetTextColor(dc_, RGB(0, 0, 0));
  SetBkColor(dc_, RGB(0, 0, 255));
  ExtTextOutA(dc_, 2, 2, ETO_CLIPPED | ETO_OPAQUE, &clip, "WWWWWWWW", 8, nullptr);
  zgdi::Image img = Pixels();
  int dark = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      COLORREF c = img.colorAt(x, y);
      bool ink = GetRValue(c) < 100 && GetBValue(c) < 100;
      if (ink && x < 20) ++dark;
      if (x >= 20 && c != RGB(255, 255, 255)) ++outside;
    }
  EXPECT_GT(dark, 10);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(img.colorAt(19, 29), RGB(0, 0, 255));  // the opaque rectangle
}

TEST_F(GdiRaster, JapaneseTextFindsACjkFont) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  HFONT f = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Zelt Gothic");
  HGDIOBJ old = SelectObject(dc_, f);
  const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";  // three kanji in code page 932
  EXPECT_EQ(zgdi::MissingGlyphs(dc_, nihongo), 0);
  SIZE s{};
  GetTextExtentPoint32A(dc_, nihongo.data(), static_cast<int>(nihongo.size()), &s);
  EXPECT_GE(s.cx, 3 * 14);  // full-width characters
  SelectObject(dc_, old);
  DeleteObject(f);
  zw::SetActiveCodePage(0);
}

TEST_F(GdiRaster, EllipsesCutLongPaths) {
  const char* path = "C:\\Program Files\\Zelt\\Projects\\Sample\\main.c";
  RECT r{0, 0, 150, 20};
  DrawTextA(dc_, path, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  DrawTextA(dc_, path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX);
  auto texts = zgdi::TextsDrawn(zgdi::Recording(dc_));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("C:\\Program", 0), 0u) << texts[0];
  EXPECT_EQ(texts[0].substr(texts[0].size() - 3), "...");
  EXPECT_NE(texts[1].find("...\\main.c"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[1].rfind("C:\\", 0), 0u) << texts[1];
  for (const std::string& t : texts) {
    SIZE s{};
    GetTextExtentPoint32A(dc_, t.data(), static_cast<int>(t.size()), &s);
    EXPECT_LE(s.cx, 150) << t;
  }
}

TEST(GdiPng, WritesAndReadsBackAndRefusesGarbage) {
  zgdi::Image img;
  img.width = 3;
  img.height = 2;
  img.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0};
  std::string path = ::testing::TempDir() + "zgdi_png_roundtrip.png";
  ASSERT_TRUE(zgdi::WritePng(img, path));
  zgdi::Image back;
  ASSERT_TRUE(zgdi::ReadPng(path, &back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.pixels, img.pixels);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fputs("not a png", f);
  std::fclose(f);
  std::string error;
  EXPECT_FALSE(zgdi::ReadPng(path, &back, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(zgdi::CountDifferentPixels(img, zgdi::Image{}, 0), -1);
}

// Under a mapping a font's height and a pen's width are logical units: text
// draws as the font of the mapped height does in pixels; a pen of width 0
// stays one pixel wide.
TEST_F(GdiRaster, FontHeightsAndPenWidthsScaleWithTheMapping) {
  HBITMAP big = CreateCompatibleBitmap(screen_, 80, 60);
  HGDIOBJ oldBitmap = SelectObject(dc_, big);
  auto Clear = [&] {
    SetMapMode(dc_, MM_TEXT);
    RECT all{0, 0, 80, 60};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  };
  auto Picture = [&] {
    zgdi::Image img;
    EXPECT_TRUE(zgdi::BitmapImage(big, &img));
    return img;
  };
  // Two pixels a unit on both axes.
  auto Doubled = [&] {
    SetMapMode(dc_, MM_ANISOTROPIC);
    SetWindowExtEx(dc_, 1, 1, nullptr);
    SetViewportExtEx(dc_, 2, 2, nullptr);
  };
  auto Text = [&](int height, int x, int y) {
    HFONT f = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
    HGDIOBJ old = SelectObject(dc_, f);
    TextOutA(dc_, x, y, "Hb", 2);
    SelectObject(dc_, old);
    DeleteObject(f);
  };
  Clear();
  Text(24, 4, 4);
  const zgdi::Image inPixels = Picture();
  Clear();
  Doubled();
  Text(12, 2, 2);
  const zgdi::Image mapped = Picture();
  Clear();
  Text(12, 4, 4);
  const zgdi::Image unscaled = Picture();
  EXPECT_EQ(zgdi::CountDifferentPixels(mapped, inPixels, 0), 0) << "12 units of 2 pixels draw as 24 pixels";
  EXPECT_GT(zgdi::CountDifferentPixels(unscaled, inPixels, 0), 0);

  // DrawText lays out and places its lines as the device font does in
  // pixels: centred, right-aligned, broken at words, cut with an ellipsis.
  auto Drawn = [&](int height, RECT r, const char* text, UINT format) {
    HFONT f = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
    HGDIOBJ old = SelectObject(dc_, f);
    SetBkMode(dc_, TRANSPARENT);
    DrawTextA(dc_, text, -1, &r, format);
    SelectObject(dc_, old);
    DeleteObject(f);
    return Picture();
  };
  const struct {
    const char* text;
    UINT format;
    RECT units;
  } layouts[] = {
      {"Hb", DT_CENTER | DT_VCENTER | DT_SINGLELINE, {0, 0, 39, 29}},
      {"Hb", DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {1, 1, 37, 27}},
      {"Hb bH", DT_WORDBREAK | DT_CENTER, {3, 1, 22, 29}},
      {"HHHHHHHH", DT_END_ELLIPSIS | DT_SINGLELINE, {1, 3, 25, 20}},
  };
  for (const auto& l : layouts) {
    Clear();
    const RECT pixels{2 * l.units.left, 2 * l.units.top, 2 * l.units.right, 2 * l.units.bottom};
    const zgdi::Image want = Drawn(24, pixels, l.text, l.format);
    Clear();
    Doubled();
    const zgdi::Image got = Drawn(12, l.units, l.text, l.format);
    EXPECT_EQ(zgdi::CountDifferentPixels(got, want, 0), 0) << l.text << " " << l.format;
  }

  // A horizontal line across logical row 10 (pixel row 20): its thickness in pixels.
  auto Thickness = [&](int width) {
    Clear();
    Doubled();
    HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc_, pen);
    MoveToEx(dc_, 5, 10, nullptr);
    LineTo(dc_, 30, 10);
    SelectObject(dc_, old);
    DeleteObject(pen);
    const zgdi::Image img = Picture();
    int rows = 0;
    for (int y = 0; y < 60; ++y) rows += img.colorAt(30, y) != RGB(255, 255, 255);
    return rows;
  };
  const struct { int width, pixels; } pens[] = {{0, 1}, {1, 2}, {2, 4}, {3, 6}};
  for (const auto& p : pens) EXPECT_EQ(Thickness(p.width), p.pixels) << "pen width " << p.width;

  SetMapMode(dc_, MM_TEXT);
  SelectObject(dc_, oldBitmap);
  DeleteObject(big);
}

TEST_F(GdiRaster, DrawingLandsAtTheMappedPlacesAndClipsInDeviceUnits) {
  // The picture as rows of '#' (not white) and '.'.
  auto Rows = [&](int x0, int y0, int x1, int y1) {
    const zgdi::Image img = Pixels();
    std::string s;
    for (int y = y0; y < y1; ++y, s += '|')
      for (int x = x0; x < x1; ++x) s += img.colorAt(x, y) == RGB(255, 255, 255) ? '.' : '#';
    return s;
  };
  // Units of two pixels across, one down, y upwards from row 20.
  SetMapMode(dc_, MM_ANISOTROPIC);
  SetWindowExtEx(dc_, 1, 1, nullptr);
  SetViewportExtEx(dc_, 2, -1, nullptr);
  SetViewportOrgEx(dc_, 0, 20, nullptr);
  RECT r{1, 4, 3, 1};  // logical: x 1..3, y 1..4 up
  FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Rows(0, 15, 8, 21), "........|..####..|..####..|..####..|........|........|");
  // The record keeps what the caller gave.
  const std::vector<zgdi::DrawOp> ops = zgdi::Recording(dc_);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().rect.left, 1);
  EXPECT_EQ(ops.back().rect.top, 4);

  // A line from logical (5, 2) to (8, 2): pixels 10..15 of row 18.
  MoveToEx(dc_, 5, 2, nullptr);
  LineTo(dc_, 8, 2);
  EXPECT_EQ(Rows(9, 18, 17, 19), ".######.|");

  // The clip is asked for in logical units and kept in device ones.
  RECT all{0, 0, 40, 30};
  SetMapMode(dc_, MM_TEXT);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetViewportOrgEx(dc_, 10, 10, nullptr);
  IntersectClipRect(dc_, 0, 0, 3, 2);
  RECT box;
  ASSERT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 3);
  RECT big{-5, -5, 20, 20};
  FillRect(dc_, &big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Rows(8, 9, 15, 13), ".......|..###..|..###..|.......|");
}

}  // namespace
