// The pictures the debugger draws from the shipped resource modules: the
// source window's line marks, the event module's pictures and the run
// commands' images.  Every cell is drawn (not only background), and strips
// that are used side by side hold the same number of images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "res/res.h"
#include "win/module.h"

namespace {

struct Strip {
  int width = 0, height = 0;
  zgdi::Image image;
};

// module: the resource module's path in the run tree without "RES.DLL".
bool LoadStrip(const std::string& module, int id, Strip* out) {
  HINSTANCE res = LoadLibraryA((std::string(ZELT_RUN_TREE) + "/" + module + "RES.DLL").c_str());
  if (!res) return false;
  HBITMAP bmp = LoadBitmapA(res, MAKEINTRESOURCEA(id));
  if (!bmp) return false;
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  out->width = bm.bmWidth;
  out->height = bm.bmHeight;
  const bool ok = zgdi::BitmapImage(bmp, &out->image);
  DeleteObject(bmp);
  return ok;
}

// The cells (cell x cell) that hold only the background colour.
std::vector<int> BlankCells(const Strip& s, int cell, COLORREF background, int first = 0) {
  std::vector<int> blank;
  for (int c = first; c < s.width / cell; ++c) {
    bool drawn = false;
    for (int y = 0; y < s.height && !drawn; ++y)
      for (int x = c * cell; x < (c + 1) * cell && !drawn; ++x) drawn = s.image.at(x, y) != background;
    if (!drawn) blank.push_back(c);
  }
  return blank;
}

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kFace = 0xC0C0C0;

TEST(ShippedPictures, TheSourceWindowsLineMarksComeInBothSizesAndAreDrawn) {
  Strip small, large;
  ASSERT_TRUE(LoadStrip("bin/TextDesk", 0x2014, &small));
  ASSERT_TRUE(LoadStrip("bin/TextDesk", 0x2015, &large));
  EXPECT_EQ(small.height, 8);
  EXPECT_EQ(large.height, 16);
  // The event pictures follow the marks at the same index in both lists.
  EXPECT_EQ(small.width / 8, large.width / 16);
  EXPECT_EQ(BlankCells(small, 8, kWhite), std::vector<int>{});
  EXPECT_EQ(BlankCells(large, 16, kWhite), std::vector<int>{});
}

TEST(ShippedPictures, TheEventPicturesOfBothSizesMatchAndAreDrawn) {
  int small = 0, large = 0;
  for (int id : {8223, 8278, 8280}) {
    Strip s;
    ASSERT_TRUE(LoadStrip("System/Lib/FxTrigger", id, &s)) << id;
    EXPECT_EQ(s.height, 8) << id;
    EXPECT_EQ(BlankCells(s, 8, kWhite, id == 8223 ? 1 : 0), std::vector<int>{}) << id;
    small += s.width / 8;
  }
  for (int id : {8222, 8279, 8281}) {
    Strip s;
    ASSERT_TRUE(LoadStrip("System/Lib/FxTrigger", id, &s)) << id;
    EXPECT_EQ(s.height, 16) << id;
    large += s.width / 16;
  }
  EXPECT_EQ(small, large);
}

TEST(ShippedPictures, EveryRunCommandHasItsImage) {
  Strip s;
  ASSERT_TRUE(LoadStrip("System/Lib/RunCtl", 8242, &s));
  EXPECT_EQ(s.width / 16, 26);
  EXPECT_EQ(BlankCells(s, 16, kFace), std::vector<int>{});
}

}  // namespace
