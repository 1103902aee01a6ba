// The pictures of the shipped resource modules: every bitmap of the run
// tree holds a picture and every tool-bar button its cell; the source
// window's line marks, the event module's pictures and the run commands'
// images have every cell drawn (not only background), and strips that are
// used side by side hold the same number of images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

bool Load(HINSTANCE module, int id, zgdi::Image* image) {
  HBITMAP bmp = LoadBitmapA(module, MAKEINTRESOURCEA(id));
  if (!bmp) return false;
  const bool ok = zgdi::BitmapImage(bmp, image);
  DeleteObject(bmp);
  return ok;
}

// module: the resource module's path in the run tree without "RES.DLL".
bool LoadStrip(const std::string& module, int id, Strip* out) {
  HINSTANCE res = LoadLibraryA((std::string(ZELT_RUN_TREE) + "/" + module + "RES.DLL").c_str());
  if (!res || !Load(res, id, &out->image)) return false;
  out->width = out->image.width;
  out->height = out->image.height;
  return true;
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

// The resource modules of the run tree: each compiled module's path as
// LoadLibraryA takes it, and its text.
struct Module {
  std::string path, text;
};
std::vector<Module> RunTreeModules() {
  std::vector<Module> modules;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZELT_RUN_TREE)) {
    const std::string name = entry.path().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".res") continue;
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    modules.push_back({name.substr(0, name.size() - 4) + ".DLL", text.str()});
  }
  return modules;
}

// The numeric names of a module's resources of one type ("BITMAP", "TOOLBAR").
std::set<int> Names(const Module& m, const std::string& type) {
  std::set<int> ids;
  std::istringstream in(m.text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    int id = 0;
    if (words >> word && word == type && words >> id) ids.insert(id);
  }
  return ids;
}

// Whether the rectangle of an image holds more than one colour.
bool Drawn(const zgdi::Image& image, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h && y < image.height; ++y)
    for (int x = x0; x < x0 + w && x < image.width; ++x)
      if (image.at(x, y) != image.at(x0, y0)) return true;
  return false;
}

TEST(ShippedPictures, EveryBitmapOfTheRunTreeHoldsAPicture) {
  const std::vector<Module> modules = RunTreeModules();
  ASSERT_GT(modules.size(), 40u);
  std::vector<std::string> blank;
  int bitmaps = 0;
  for (const Module& m : modules) {
    HINSTANCE res = LoadLibraryA(m.path.c_str());
    ASSERT_TRUE(res) << m.path;
    for (int id : Names(m, "BITMAP")) {
      ++bitmaps;
      zgdi::Image image;
      if (!Load(res, id, &image) || !Drawn(image, 0, 0, image.width, image.height))
        blank.push_back(m.path + " " + std::to_string(id));
    }
  }
  EXPECT_GT(bitmaps, 100);
  EXPECT_EQ(blank, std::vector<std::string>{});
}

// A tool bar's strip has a drawn cell for each of its buttons (separators
// take no cell).
TEST(ShippedPictures, EveryToolBarButtonHasADrawnCell) {
  std::vector<std::string> missing;
  int bars = 0;
  for (const Module& m : RunTreeModules()) {
    HINSTANCE res = LoadLibraryA(m.path.c_str());
    ASSERT_TRUE(res) << m.path;
    for (int id : Names(m, "TOOLBAR")) {
      std::vector<UINT> buttons;
      SIZE cell{};
      ASSERT_TRUE(zres::ToolBarButtons(res, MAKEINTRESOURCEA(id), buttons, cell)) << m.path << " " << id;
      zgdi::Image strip;
      ASSERT_TRUE(Load(res, id, &strip)) << m.path << " " << id;
      ++bars;
      int index = 0;
      for (UINT button : buttons) {
        if (!button) continue;
        if (strip.width < (index + 1) * cell.cx || !Drawn(strip, index * cell.cx, 0, cell.cx, cell.cy))
          missing.push_back(m.path + " " + std::to_string(id) + " button " + std::to_string(button));
        ++index;
      }
    }
  }
  EXPECT_GE(bars, 5);
  EXPECT_EQ(missing, std::vector<std::string>{});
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
