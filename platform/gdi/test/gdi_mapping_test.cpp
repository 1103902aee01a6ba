// Mapping modes: origins, extents, the fixed modes' units, LPtoDP/DPtoLP
// (drawing at the mapped places: gdi_raster_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>

#include "gdi/gdi.h"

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

}  // namespace
