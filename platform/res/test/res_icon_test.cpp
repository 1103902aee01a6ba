// Icons of resource modules through LoadIconA: found by number, "#n" or
// name without case, in the resource language, one shared object each;
// bitmaps and icons with the pixels of their files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/raster.h"
#include "res/res.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/winuser.h"
#include "win/module.h"

namespace {

class ResIcon : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    res = zres::LoadResourceModule(zw::ProgramModule());
    ASSERT_TRUE(res);
    ASSERT_TRUE(zw::ModuleIsData(res)) << "the test's resource module was not found";
    zres::SetResourceLanguage(0x0409);
  }
  void TearDown() override {
    zres::SetResourceLanguage(0);
    zt::SandboxTest::TearDown();
  }
  HINSTANCE res;
};

TEST_F(ResIcon, LoadIconFindsModuleIconsByNumberOrName) {
  struct Case {
    LPCSTR name;
    LONG size;
  } cases[] = {
      {MAKEINTRESOURCEA(1), 32},
      {"#1", 32},
      {"Tool", 16},
      {"tOOL", 16},
  };
  for (const Case& c : cases) {
    HICON icon = LoadIconA(res, c.name);
    ASSERT_TRUE(icon) << (IS_INTRESOURCE(c.name) ? "#id" : c.name);
    SIZE s = zgdi::IconSize(icon);
    EXPECT_EQ(s.cx, c.size);
    EXPECT_EQ(s.cy, c.size);
  }
  // One icon per resource, whatever spelling asked for it.
  EXPECT_EQ(LoadIconA(res, MAKEINTRESOURCEA(1)), LoadIconA(res, "#1"));
  EXPECT_EQ(LoadIconA(res, "Tool"), LoadIconA(res, "TOOL"));
  EXPECT_NE(LoadIconA(res, "Tool"), LoadIconA(res, MAKEINTRESOURCEA(1)));
}

TEST_F(ResIcon, MissingIconsAndOtherKindsAnswerNull) {
  SetLastError(0);
  EXPECT_FALSE(LoadIconA(res, MAKEINTRESOURCEA(2)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_FALSE(LoadIconA(res, MAKEINTRESOURCEA(13106))) << "13106 is a bitmap";
  EXPECT_FALSE(LoadIconA(res, "Nothing"));
  EXPECT_FALSE(LoadIconA(zw::ProgramModule(), MAKEINTRESOURCEA(1))) << "a code module holds no icons";
  // The standard icons stay the window system's own.
  EXPECT_TRUE(LoadIconA(HINSTANCE(), IDI_APPLICATION));
  EXPECT_FALSE(LoadIconA(res, IDI_APPLICATION));
}

TEST_F(ResIcon, LoadImageGivesTheSharedIconsAndNothingForOtherTypes) {
  const HANDLE shared = LoadImageA(res, "Tool", IMAGE_ICON, 16, 16, LR_SHARED);
  ASSERT_TRUE(shared);
  EXPECT_EQ(static_cast<std::uint32_t>(LoadIconA(res, "Tool")), static_cast<std::uint32_t>(shared));
  EXPECT_EQ(static_cast<std::uint32_t>(shared),
            static_cast<std::uint32_t>(LoadImageA(res, "tool", IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR)));
  EXPECT_FALSE(LoadImageA(res, "Nothing", IMAGE_ICON, 16, 16, LR_SHARED));
  SetLastError(0);
  EXPECT_FALSE(LoadImageA(res, "Tool", IMAGE_BITMAP, 16, 16, LR_SHARED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ResIcon, TheResourceLanguageChoosesTheIcon) {
  HICON english = LoadIconA(res, MAKEINTRESOURCEA(1));
  zres::SetResourceLanguage(0x0411);
  HICON japanese = LoadIconA(res, MAKEINTRESOURCEA(1));
  ASSERT_TRUE(japanese);
  EXPECT_NE(japanese, english);
  EXPECT_EQ(zgdi::IconSize(japanese).cx, 48);
  // A language without its own icon falls back to English.
  zres::SetResourceLanguage(0x0407);
  EXPECT_EQ(LoadIconA(res, MAKEINTRESOURCEA(1)), english);
  EXPECT_EQ(LoadIconA(res, "Tool"), LoadIconA(res, "tool"));
}

TEST_F(ResIcon, LoadCursorFindsModuleCursors) {
  HCURSOR cursor = LoadCursorA(res, MAKEINTRESOURCEA(7));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(LoadCursorA(res, "#7"), cursor);
  EXPECT_FALSE(LoadIconA(res, MAKEINTRESOURCEA(7))) << "a cursor is no icon";
  EXPECT_FALSE(LoadCursorA(res, MAKEINTRESOURCEA(1))) << "an icon is no cursor";
  EXPECT_TRUE(LoadCursorA(HINSTANCE(), IDC_ARROW));
}

// test/data/ResTest.rsrc names pixels.bmp (3 x 2) and colour.ico (4 x 4,
// a 16-colour image whose mask clears the corners).
TEST_F(ResIcon, LoadBitmapAndLoadIconGiveTheFilesPixels) {
  HBITMAP bmp = LoadBitmapA(res, MAKEINTRESOURCEA(13108));
  ASSERT_TRUE(bmp);
  zgdi::Image img;
  ASSERT_TRUE(zgdi::BitmapImage(bmp, &img));
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu, 0x000000u, 0x0A141Eu}));
  EXPECT_TRUE(zgdi::BitmapHasPixels(bmp));
  DeleteObject(bmp);

  HICON icon = LoadIconA(res, "Colour");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon, LoadIconA(res, "colour"));
  zgdi::Image colour, mask;
  ASSERT_TRUE(zgdi::IconImages(icon, &colour, &mask));
  ASSERT_EQ(colour.width, 4);
  ASSERT_EQ(mask.height, 4);
  std::string rows;
  for (int y = 0; y < 4; ++y, rows += '|')
    for (int x = 0; x < 4; ++x)
      rows += mask.at(x, y) == 0xFFFFFFu     ? '.'
              : colour.at(x, y) == 0xFF0000u ? 'r'
              : colour.at(x, y) == 0x0000FFu ? 'b'
                                             : '?';
  EXPECT_EQ(rows, ".rb.|rrbb|bbrr|.br.|");
}

}  // namespace
