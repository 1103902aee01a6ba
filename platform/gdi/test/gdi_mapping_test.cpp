// Mapping modes: origins, extents, the fixed modes' units, LPtoDP/DPtoLP,
// text measured under a mapping (drawing at the mapped places:
// gdi_raster_test.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// What the text calls answer for one font on dc_.
struct TextMeasures {
  SIZE extent;  // "Hello world"
  int tmHeight, tmAveCharWidth;
  int widthOfW;               // GetCharWidth32
  int calcWidth, calcHeight;  // DT_CALCRECT of two lines, height downwards on the device
  int calcAnswer;             // DrawText's answer
  int fit;                    // of "WWWW" in a given extent
  int extents[4];
};

// Under a mapping, text is measured with the font at its device size and
// answered in logical units on each axis; with the fixed metrics and with
// the real fonts.
TEST_F(GdiMapping, TextIsMeasuredAtItsDeviceSizeAndAnsweredInLogicalUnits) {
  auto measure = [&](int height, int maxExtent, int downwards) {
    HFONT f = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
    HGDIOBJ old = SelectObject(dc_, f);
    TextMeasures m{};
    EXPECT_TRUE(GetTextExtentPoint32A(dc_, "Hello world", 11, &m.extent));
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(dc_, &tm));
    m.tmHeight = tm.tmHeight;
    m.tmAveCharWidth = tm.tmAveCharWidth;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_TRUE(GetCharWidth32A(dc_, 'W', 'W', &m.widthOfW));
    RECT r{5, 5, 5, 5};
    m.calcAnswer = DrawTextA(dc_, "Hello\nworld", -1, &r, DT_CALCRECT);
    m.calcWidth = r.right - r.left;
    m.calcHeight = (r.bottom - r.top) * downwards;
    SIZE whole{};
    EXPECT_TRUE(GetTextExtentExPointA(dc_, "WWWW", 4, maxExtent, &m.fit, m.extents, &whole));
    if (m.fit == 4) {
      EXPECT_EQ(whole.cx, m.extents[3]) << "the whole text ends at its last character";
    }
    SelectObject(dc_, old);
    DeleteObject(f);
    return m;
  };
  for (bool raster : {false, true}) {
    zgdi::SetRasterEnabled(raster);
    SetMapMode(dc_, MM_TEXT);
    // The device font: 24 pixels.
    TextMeasures ref = measure(24, 1 << 20, 1);
    ASSERT_GT(ref.extent.cx, 0);
    EXPECT_EQ(ref.fit, 4);
    EXPECT_EQ(ref.calcHeight, 2 * ref.tmHeight);
    EXPECT_EQ(ref.calcAnswer, ref.calcHeight);
    // Origins alone change no measure.
    SetWindowOrgEx(dc_, 3, 4, nullptr);
    SetViewportOrgEx(dc_, 7, 9, nullptr);
    const TextMeasures moved = measure(24, 1 << 20, 1);
    EXPECT_EQ(std::memcmp(&moved, &ref, sizeof ref), 0) << raster;
    SetWindowOrgEx(dc_, 0, 0, nullptr);
    SetViewportOrgEx(dc_, 0, 0, nullptr);

    // Pixels a unit across and down (negative: y upwards); the font's
    // logical height is 24 device pixels.
    const struct { int across, down; } scales[] = {{2, 2}, {2, 1}, {1, 2}, {1, -2}, {3, 3}};
    for (const auto& s : scales) {
      SetMapMode(dc_, MM_ANISOTROPIC);
      SetWindowExtEx(dc_, 1, 1, nullptr);
      SetViewportExtEx(dc_, s.across, s.down, nullptr);
      const int down = std::abs(s.down);
      // Half way between two and three W's of the device font.
      const int between = (ref.extents[1] + ref.extents[2]) / 2 / s.across;
      const TextMeasures m = measure(24 / down, between, s.down < 0 ? -1 : 1);
      auto near = [&](int logical, int device, int scale, const char* what) {
        EXPECT_NEAR(logical, device / static_cast<double>(scale), 1.0)
            << what << " raster " << raster << " scale " << s.across << "x" << s.down;
      };
      near(m.extent.cx, ref.extent.cx, s.across, "extent cx");
      near(m.extent.cy, ref.extent.cy, down, "extent cy");
      near(m.tmHeight, ref.tmHeight, down, "tmHeight");
      near(m.tmAveCharWidth, ref.tmAveCharWidth, s.across, "tmAveCharWidth");
      near(m.widthOfW, ref.widthOfW, s.across, "char width");
      near(m.calcWidth, ref.calcWidth, s.across, "calc rect width");
      near(m.calcHeight, ref.calcHeight, down, "calc rect height");
      EXPECT_EQ(m.calcAnswer, m.calcHeight);
      EXPECT_EQ(m.fit, 2);
      near(m.extents[1], ref.extents[1], s.across, "partial extent");

      // Word breaks come where the device font reaches the rectangle's
      // device width: "Hello world" fits on one line.
      HFONT f = CreateFontA(-(24 / down), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Zelt Sans");
      HGDIOBJ old = SelectObject(dc_, f);
      const int wide = (ref.extent.cx + s.across + 1) / s.across;
      RECT r{0, 0, wide, 0};
      const int one = DrawTextA(dc_, "Hello world", -1, &r, DT_CALCRECT | DT_WORDBREAK);
      near(one, ref.tmHeight, down, "one line");
      EXPECT_LE(r.right, wide);
      SelectObject(dc_, old);
      DeleteObject(f);
    }
  }
  SetMapMode(dc_, MM_TEXT);
  zgdi::SetRasterEnabled(false);
}

}  // namespace
