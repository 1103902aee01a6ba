// Mapping modes: origins, extents, the fixed modes' units, LPtoDP/DPtoLP,
// and drawing at the mapped places.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/raster.h"

namespace {

class GdiMapping : public ::testing::Test {
 protected:
  void SetUp() override { dc_ = CreateDCA("DISPLAY", nullptr, nullptr, nullptr); }
  void TearDown() override { DeleteDC(dc_); }
  POINT Device(int x, int y) {
    POINT p{x, y};
    EXPECT_TRUE(LPtoDP(dc_, &p, 1));
    return p;
  }
  POINT Logical(int x, int y) {
    POINT p{x, y};
    EXPECT_TRUE(DPtoLP(dc_, &p, 1));
    return p;
  }
  HDC dc_;
};

TEST_F(GdiMapping, FixedModesMeasureInTheirUnitsWithYGrowingUpwards) {
  // One inch in each mode's units lands as many pixels right and up as the
  // device has per inch (its HORZRES over HORZSIZE millimetres).
  const double perInchX = GetDeviceCaps(dc_, HORZRES) * 25.4 / GetDeviceCaps(dc_, HORZSIZE);
  const double perInchY = GetDeviceCaps(dc_, VERTRES) * 25.4 / GetDeviceCaps(dc_, VERTSIZE);
  struct Case {
    int mode;
    int inch;
  } cases[] = {{MM_LOMETRIC, 254}, {MM_HIMETRIC, 2540}, {MM_LOENGLISH, 100}, {MM_HIENGLISH, 1000}, {MM_TWIPS, 1440}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetMapMode(dc_, c.mode), MM_TEXT);
    EXPECT_EQ(GetMapMode(dc_), c.mode);
    const POINT p = Device(c.inch, c.inch);
    EXPECT_NEAR(p.x, perInchX, 1.0) << c.mode;
    EXPECT_NEAR(p.y, -perInchY, 1.0) << c.mode;
    const POINT back = Logical(p.x, p.y);
    EXPECT_NEAR(back.x, c.inch, c.inch / 50.0) << c.mode;
    SIZE e;
    ASSERT_TRUE(GetViewportExtEx(dc_, &e));
    EXPECT_LT(e.cy, 0);
    // Extents are fixed here: TRUE, and nothing changes.
    EXPECT_TRUE(SetWindowExtEx(dc_, 5, 5, nullptr));
    EXPECT_EQ(Device(c.inch, c.inch).x, p.x);
    EXPECT_EQ(SetMapMode(dc_, MM_TEXT), c.mode);
  }
  EXPECT_EQ(Device(7, 9).x, 7);
  EXPECT_EQ(Device(7, 9).y, 9);
  EXPECT_EQ(SetMapMode(dc_, 0), 0);
  EXPECT_EQ(SetMapMode(dc_, 9), 0);
  EXPECT_EQ(GetMapMode(dc_), MM_TEXT);
}

TEST_F(GdiMapping, OriginsAndExtentsMapBothWays) {
  POINT old{-1, -1};
  ASSERT_TRUE(SetWindowOrgEx(dc_, 10, 20, &old));
  EXPECT_EQ(old.x, 0);
  ASSERT_TRUE(SetViewportOrgEx(dc_, 100, 50, nullptr));
  EXPECT_EQ(Device(10, 20).x, 100);
  EXPECT_EQ(Device(10, 20).y, 50);
  EXPECT_EQ(Device(15, 30).x, 105);
  ASSERT_TRUE(OffsetViewportOrgEx(dc_, 5, -5, &old));
  EXPECT_EQ(old.x, 100);
  EXPECT_EQ(old.y, 50);
  ASSERT_TRUE(OffsetWindowOrgEx(dc_, 1, 1, nullptr));
  ASSERT_TRUE(GetWindowOrgEx(dc_, &old));
  EXPECT_EQ(old.x, 11);
  EXPECT_EQ(old.y, 21);
  EXPECT_EQ(Device(11, 21).x, 105);
  EXPECT_EQ(Device(11, 21).y, 45);

  // Anisotropic: each axis its own scale, the viewport's sign flips y.
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  SetViewportOrgEx(dc_, 0, 300, nullptr);
  ASSERT_EQ(SetMapMode(dc_, MM_ANISOTROPIC), MM_TEXT);
  ASSERT_TRUE(SetWindowExtEx(dc_, 200, 100, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc_, 400, -300, nullptr));
  EXPECT_EQ(Device(50, 50).x, 100);
  EXPECT_EQ(Device(50, 50).y, 150);
  EXPECT_EQ(Logical(100, 150).x, 50);
  EXPECT_EQ(Logical(100, 150).y, 50);
  EXPECT_FALSE(SetWindowExtEx(dc_, 0, 10, nullptr)) << "a zero extent";
  SIZE e;
  ASSERT_TRUE(ScaleViewportExtEx(dc_, 1, 2, 1, 3, &e));
  EXPECT_EQ(e.cx, 400);
  ASSERT_TRUE(GetViewportExtEx(dc_, &e));
  EXPECT_EQ(e.cx, 200);
  EXPECT_EQ(e.cy, -100);

  // Isotropic: the smaller scale on both axes, signs kept.
  ASSERT_EQ(SetMapMode(dc_, MM_ISOTROPIC), MM_ANISOTROPIC);
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  ASSERT_TRUE(SetWindowExtEx(dc_, 100, 100, nullptr));
  ASSERT_TRUE(SetViewportExtEx(dc_, 400, -200, nullptr));
  ASSERT_TRUE(GetViewportExtEx(dc_, &e));
  EXPECT_EQ(e.cx, 200);
  EXPECT_EQ(e.cy, -200);
  EXPECT_EQ(Device(10, 10).x, 20);
  EXPECT_EQ(Device(10, 10).y, -20);

  // SaveDC keeps the mapping; RestoreDC brings it back.
  const int saved = SaveDC(dc_);
  SetMapMode(dc_, MM_TEXT);
  SetWindowOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Device(10, 10).x, 10);
  ASSERT_TRUE(RestoreDC(dc_, saved));
  EXPECT_EQ(GetMapMode(dc_), MM_ISOTROPIC);
  EXPECT_EQ(Device(10, 10).x, 20);

  EXPECT_FALSE(LPtoDP(HDC(), &old, 1));
  EXPECT_FALSE(SetViewportOrgEx(HDC(), 1, 1, nullptr));
  EXPECT_TRUE(LPtoDP(dc_, nullptr, 0));
}

class GdiMappingRaster : public ::testing::Test {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    screen_ = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    dc_ = CreateCompatibleDC(screen_);
    bmp_ = CreateCompatibleBitmap(screen_, 40, 30);
    old_ = SelectObject(dc_, bmp_);
    RECT all{0, 0, 40, 30};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    DeleteDC(screen_);
    zgdi::SetRasterEnabled(false);
  }
  // The picture as rows of '#' (not white) and '.'.
  std::string Rows(int x0, int y0, int x1, int y1) {
    zgdi::Image img;
    EXPECT_TRUE(zgdi::BitmapImage(bmp_, &img));
    std::string s;
    for (int y = y0; y < y1; ++y, s += '|')
      for (int x = x0; x < x1; ++x) s += img.colorAt(x, y) == RGB(255, 255, 255) ? '.' : '#';
    return s;
  }
  HDC screen_, dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
};

TEST_F(GdiMappingRaster, DrawingLandsAtTheMappedPlacesAndClipsInDeviceUnits) {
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
