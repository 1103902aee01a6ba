// The option sheet's page sets, where the front page goes when the set
// changes, and the small readers the pages share.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dlgpsheet.h"
#include "filetree.h"
#include "hexparse.h"
#include "mfc/resscope.h"
#include "optdeck.h"
#include "testkit/sandbox.h"
#include "win/module.h"
#include "win/syscolor.h"

namespace {

HINSTANCE KavelResources() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  return module;
}

class OptionSheet : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kKavelVariant);
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, HWND(), HMENU()));
  }
  void TearDown() override {
    sheet.reset();
    host.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  settings::CDlgPSheet& Sheet() {
    if (!sheet) sheet = std::make_unique<settings::CDlgPSheet>();
    return *sheet;
  }
  std::vector<CPropertyPage*> Pages() {
    std::vector<CPropertyPage*> out;
    for (int i = 0; i < Sheet().GetPageCount(); ++i) out.push_back(Sheet().GetPage(i));
    return out;
  }
  std::vector<CPropertyPage*> SetOf(int mode) {
    settings::CDlgPSheet& s = Sheet();
    switch (mode) {
      case 0:
        return {&s.m_path,        &s.m_compile,     &s.m_link,       &s.m_converter,
                &s.m_customBuild, &s.m_beforeBuild, &s.m_beforeLink, &s.m_afterBuild};
      case 1:
        return {&s.m_path, &s.m_compile};
      case 3:
        return {&s.m_path};
      case 5:
        return {&s.m_path, &s.m_customBuild};
      default:
        return {&s.m_path,        &s.m_compile,    &s.m_library,   &s.m_customBuild,
                &s.m_beforeBuild, &s.m_beforeLink, &s.m_afterBuild};
    }
  }
  zmfc::ResourceHandleScope resources{KavelResources()};
  CWnd host;
  std::unique_ptr<settings::CDlgPSheet> sheet;
};

TEST_F(OptionSheet, EveryModeChangeGivesThePageSetInTabOrder) {
  EXPECT_EQ(Pages(), SetOf(0));
  EXPECT_EQ(Sheet().GetMode(), 0);
  EXPECT_EQ(Sheet().m_path.GetCaption().str(), "Path");
  EXPECT_EQ(Sheet().m_customBuild.GetCaption().str(), "Custom Build");
  EXPECT_EQ(Sheet().m_beforeBuild.GetCaption().str(), "Before Build");
  EXPECT_EQ(Sheet().m_afterBuild.GetCaption().str(), "After Build");
  const int modes[] = {1, 0, 6, 5, 0, 3, 6, 1, 5, 3, 0};
  for (int mode : modes) {
    EXPECT_FALSE(Sheet().ShowPages(mode)) << mode;
    EXPECT_EQ(Pages(), SetOf(mode)) << "mode " << mode;
  }
  EXPECT_TRUE(Sheet().ShowPages(0));
  EXPECT_FALSE(Sheet().ShowPages(2));  // not a page set: only the library page would go
  EXPECT_EQ(Pages(), SetOf(0));
}

TEST_F(OptionSheet, PagesThatStayKeepTheirWindows) {
  ASSERT_TRUE(Sheet().Create(&host, WS_CHILD | WS_VISIBLE, 0));
  Sheet().ShowPages(6);
  ASSERT_TRUE(Sheet().SetActivePage(&Sheet().m_customBuild));
  const HWND path = Sheet().m_path.GetSafeHwnd();
  const HWND custom = Sheet().m_customBuild.GetSafeHwnd();
  ASSERT_TRUE(path);
  ASSERT_TRUE(custom);
  Sheet().ShowPages(5);
  EXPECT_EQ(Pages(), SetOf(5));
  EXPECT_EQ(Sheet().m_path.GetSafeHwnd(), path);
  EXPECT_EQ(Sheet().m_customBuild.GetSafeHwnd(), custom);
  EXPECT_FALSE(Sheet().m_compile.GetSafeHwnd());
  EXPECT_EQ(Sheet().GetTabControl()->GetItemCount(), 2);
}

TEST_F(OptionSheet, CustomBuildPageTakesTheCompilePagesPlace) {
  Sheet().ShowPages(3);
  EXPECT_EQ(Sheet().SetCustomBuildPage(TRUE, FALSE), 5);
  EXPECT_EQ(Pages(), SetOf(5));
  EXPECT_EQ(Sheet().SetCustomBuildPage(TRUE, TRUE), 5);  // already there: not twice
  EXPECT_EQ(Pages(), SetOf(5));
  EXPECT_EQ(Sheet().SetCustomBuildPage(FALSE, TRUE), 1);
  EXPECT_EQ(Pages(), SetOf(1));
  EXPECT_EQ(Sheet().SetCustomBuildPage(TRUE, TRUE), 5);
  EXPECT_EQ(Pages(), SetOf(5));
  EXPECT_EQ(Sheet().SetCustomBuildPage(FALSE, FALSE), 3);
  EXPECT_EQ(Pages(), SetOf(3));
}

TEST(OptionSheetPositions, TheFrontPageFollowsItsLogicalPage) {
  struct Case {
    int from, active, to, expected;
  } cases[] = {
      {0, 3, 6, 0},  // converter: not in a library project
      {0, 4, 6, 3},  // custom build stays in front
      {1, 1, 0, 1},  // compile stays
      {0, 7, 6, 6},  // after-build
      {6, 2, 0, 2},  // library -> link
      {6, 3, 5, 1},  // custom build
      {5, 1, 1, 0},  // custom build gone: path
      {7, 1, 0, 0},  // unknown previous mode
      {0, 1, 8, 0},  // unknown new mode
  };
  for (const Case& c : cases)
    EXPECT_EQ(settings::PageAfterModeChange(c.from, c.active, c.to), c.expected)
        << c.from << "/" << c.active << " -> " << c.to;
  EXPECT_EQ(settings::PagePosition(settings::kPageConverter, 6), -1);
  EXPECT_EQ(settings::PagePosition(settings::kPagePath, 4), -1);
}

TEST(OptionSheetPositions, VariantsNumberTheirPages) {
  EXPECT_EQ(settings::VariantResource(settings::kKavelVariant, 7703), 7703u);
  EXPECT_EQ(settings::VariantResource(settings::kVornVariant, 7703), 7203u);
  EXPECT_EQ(settings::VariantResource(settings::kQuorVariant, 7932), 6432u);
  EXPECT_EQ(settings::VariantResource(settings::kQuorVariant, 7601), 6101u);
}

TEST(HexText, ParseHexAndParseHex64) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t value;
  } cases[] = {
      {"0x1F", true, 31}, {"1f", true, 31},   {"0x10x2", true, 0x12},
      {"", true, 0},      {"0X1f", true, 31}, {"12g", false, 0},
      {"0x1g", false, 0}, {"0x", true, 0},    {"FFFFFFFFF", true, 0xFFFFFFFFFull},
  };
  for (const Case& c : cases) {
    std::uint32_t out32 = 77;
    std::uint64_t out64 = 77;
    EXPECT_EQ(settings::ParseHex(c.text, out32) != FALSE, c.ok) << c.text;
    EXPECT_EQ(settings::ParseHex64(c.text, out64) != FALSE, c.ok) << c.text;
    EXPECT_EQ(out32, c.ok ? static_cast<std::uint32_t>(c.value) : 77u) << c.text;
    EXPECT_EQ(out64, c.ok ? c.value : 77u) << c.text;
  }
}

TEST(FileTreeImages, ExcludedAndCustomBuildFiles) {
  struct Case {
    int image;
    bool noBuild, custom;
    int expected;
  } cases[] = {
      {8, true, false, 18},  {20, true, false, 18}, {6, true, false, 16},
      {18, false, true, 20}, {18, false, false, 8}, {16, false, false, 6},
      {4, false, true, 20},  {22, true, false, -1}, {22, false, false, 22},
  };
  for (const Case& c : cases)
    EXPECT_EQ(settings::FileImageFor(c.image, c.noBuild, c.custom), c.expected)
        << c.image << " " << c.noBuild << c.custom;
}

TEST_F(OptionSheet, TreeItemsAreDrawnByFocusSelectionAndState) {
  settings::CFileTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 7730));
  const HTREEITEM item = tree.InsertItem("a.c", 8, 9);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  struct Case {
    bool focused, selected;
    DWORD state;
    int image;
    COLORREF text, back;
    int drawnImage;
  } cases[] = {
      {true, true, 4, 8, 0xFFFFFF, 0x800000, -1},
      {false, true, 4, 8, ::GetSysColor(COLOR_BTNTEXT), ::GetSysColor(COLOR_SCROLLBAR), -1},
      {false, false, 4, 8, 0x000000, 0xFFFFFF, -1},
      {false, false, 6, 8, 0x000000, 0xFFFFFF, 6},
      {false, false, 2, 8, 0xC0C0C0, 0xFFFFFF, 25},
      {false, false, 0, 8, 0xC0C0C0, 0xFFFFFF, 27},
      {true, true, 0, 16, 0xC0C0C0, 0x800000, 26},
      {false, false, 0, 6, 0xC0C0C0, 0xFFFFFF, 25},
      {false, false, 0, 20, 0x000000, 0xFFFFFF, -1},
  };
  for (const Case& c : cases) {
    SECTreePaintContext pc;
    pc.hItem = item;
    pc.nState = c.selected ? TVIS_SELECTED : 0;
    pc.dwUserState = c.state;
    pc.iImage = c.image;
    pc.rgbBk = c.selected ? highlight : 0xFFFFFF;
    const settings::TreeItemLook look = tree.LookOf(pc, c.focused);
    EXPECT_EQ(look.text, c.text) << c.image << "/" << c.state << (c.focused ? " focused" : "");
    EXPECT_EQ(look.back, c.back) << c.image << "/" << c.state << (c.focused ? " focused" : "");
    EXPECT_EQ(look.image, c.drawnImage) << c.image << "/" << c.state;
  }
  EXPECT_GE(tree.GetContentWidth(), 16);
}

}  // namespace
