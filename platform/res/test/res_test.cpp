// Resource modules: the lookup rule, strings, menus, accelerators, dialog
// templates, bitmaps, languages, and the compiler's checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "gdi/raster.h"
#include "res/res.h"
#include "resformat.h"
#include "testkit/sandbox.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/dlgtemplate.h"
#include "ui/messages.h"
#include "ui/stringloader.h"
#include "ui/zui.h"
#include "win/module.h"
#include "win/text.h"
#include "win/version.h"

namespace {

// The build compiles test/data/ResTest.rsrc into "zres_testRES.res" beside
// this program, which is exactly where the lookup rule looks.
class ResModule : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    res = zres::LoadResourceModule(zw::ProgramModule());
    ASSERT_TRUE(res);
    ASSERT_TRUE(zw::ModuleIsData(res)) << "the test's resource module was not found";
  }
  void TearDown() override {
    zres::SetResourceLanguage(0);
    zw::SetActiveCodePage(0);
    zt::SandboxTest::TearDown();
  }
  std::string Load(UINT id, int size = 256) {
    std::string buf(static_cast<size_t>(size), 'x');
    int n = LoadStringA(res, id, buf.data(), size);
    EXPECT_EQ(static_cast<size_t>(n), std::strlen(buf.c_str()));
    return buf.c_str();
  }
  HINSTANCE res;
};

TEST_F(ResModule, LookupRuleCutsAtTheLastDotAndAddsRes) {
  std::string name = zres::ResourceModuleName(zw::ProgramModule());
  std::string program = zw::ModuleFileName(zw::ProgramModule());
  ASSERT_GE(program.size(), 4u);
  EXPECT_EQ(name, program.substr(0, program.rfind('.')) + "RES.DLL");
  EXPECT_NE(res, zw::ProgramModule());
  // A component without a resource module stands in for itself.
  HINSTANCE self = zw::ModuleFromAddress(reinterpret_cast<const void*>(&LoadStringA));
  ASSERT_TRUE(self);
  EXPECT_EQ(zres::LoadResourceModule(self), self);
}

TEST_F(ResModule, StringsByNumber) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {1, "One"}, {2, "Tab\there \"quoted\""}, {100, "Hello, resources."}, {200, "English only"}, {3, ""}, {65535, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.id), c.text) << c.id;
  EXPECT_EQ(zres::StringIds(res), (std::vector<UINT>{1, 2, 100, 200}));
  // The window system's controls (tool tips) read them through the loader zres installs.
  std::string text;
  EXPECT_TRUE(zui::LoadModuleString(res, 100, text));
  EXPECT_EQ(text, "Hello, resources.");
  EXPECT_FALSE(zui::LoadModuleString(res, 65535, text));
  EXPECT_EQ(text, "");
}

TEST_F(ResModule, StringIsCutToTheBufferWithoutSplittingACharacter) {
  EXPECT_EQ(Load(100, 6), "Hello");
  EXPECT_EQ(Load(100, 1), "");
  char keep[4] = "abc";
  EXPECT_EQ(LoadStringA(res, 100, keep, 0), 0);
  EXPECT_STREQ(keep, "abc");
  EXPECT_EQ(LoadStringA(res, 100, nullptr, 10), 0);
  // "こんにちは" is 15 bytes in UTF-8: 7 bytes of room keep two characters.
  zres::SetResourceLanguage(0x0411);
  EXPECT_EQ(Load(100, 8), "こん");
}

TEST_F(ResModule, MissingModuleOrIdGivesTheDefault) {
  // Code modules hold no resources; a null or stale handle neither.
  for (HINSTANCE h : {zw::ProgramModule(), HINSTANCE(), HINSTANCE(0x12345u)}) {
    char buf[16] = "unchanged";
    EXPECT_EQ(LoadStringA(h, 100, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(LoadMenuA(h, MAKEINTRESOURCEA(128)));
    EXPECT_FALSE(LoadAcceleratorsA(h, MAKEINTRESOURCEA(128)));
    EXPECT_FALSE(LoadBitmapA(h, MAKEINTRESOURCEA(13106)));
    EXPECT_EQ(zres::FindDialog(h, MAKEINTRESOURCEA(22702)), nullptr);
  }
  EXPECT_FALSE(LoadMenuA(res, MAKEINTRESOURCEA(999)));
  EXPECT_FALSE(LoadMenuA(res, nullptr));
  EXPECT_EQ(zres::FindDialog(res, "Nothing"), nullptr);
}

TEST_F(ResModule, DamagedModuleGivesTheDefaults) {
  // A module that is not in the format (or cut short) loads as data and
  // answers nothing; it never stops the caller.
  sandbox().writeFile("Bad/CutRES.res", "ZELT-RES 1\nSTRINGTABLE\n  1 \"x\"\n");
  sandbox().writeFile("Bad/JunkRES.res", std::string("\x7f"
                                                     "ELF\0\1\2 garbage",
                                                     16));
  for (const char* name : {"C:\\Bad\\CutRES.DLL", "C:\\Bad\\JunkRES.DLL"}) {
    HINSTANCE h = LoadLibraryA(name);
    ASSERT_TRUE(h) << name;
    EXPECT_TRUE(zw::ModuleIsData(h));
    char buf[8] = "x";
    EXPECT_EQ(LoadStringA(h, 1, buf, sizeof buf), 0) << name;
    EXPECT_STREQ(buf, "");
    EXPECT_FALSE(LoadMenuA(h, MAKEINTRESOURCEA(1)));
    FreeLibrary(h);
  }
}

TEST_F(ResModule, LanguagesFallBackToEnglish) {
  struct Case {
    LANGID language;
    UINT id;
    const char* text;
  } cases[] = {
      {0x0411, 100, "こんにちは"},        {0x0411, 200, "English only"},       // no Japanese text
      {0x0409, 100, "Hello, resources."}, {0x0809, 100, "Hello, resources."},  // same primary language
      {0x0407, 100, "Hello, resources."},                                      // no German: English
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_TRUE(zres::LoadText(res, c.id, text, c.language));
    EXPECT_EQ(text, c.text) << std::hex << c.language;
  }
  // The default language follows the code page, and the text comes in it.
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  EXPECT_EQ(zres::ResourceLanguage(), 0x0411);
  EXPECT_EQ(Load(100), "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd");
  zres::SetResourceLanguage(0x0409);
  EXPECT_EQ(Load(100), "Hello, resources.");
}

TEST_F(ResModule, MenusBuildTheirTrees) {
  HMENU menu = LoadMenuA(res, MAKEINTRESOURCEA(128));
  ASSERT_TRUE(menu);
  EXPECT_EQ(zui::DumpMenu(menu),
            "&File\n"
            "  &New\tCtrl+N [57600]\n"
            "  &Open... [57601] grayed\n"
            "  ----\n"
            "  &Recent\n"
            "    (none) [57616] grayed\n"
            "&Copy [57634] checked\n");
  DestroyMenu(menu);
  // Names compare without case; "#128" is the number.
  HMENU byName = LoadMenuA(res, "MAINMENU");
  ASSERT_TRUE(byName);
  EXPECT_EQ(GetMenuItemCount(byName), 1);
  DestroyMenu(byName);
  HMENU byHash = LoadMenuA(res, "#128");
  EXPECT_TRUE(byHash);
  DestroyMenu(byHash);
}

TEST_F(ResModule, AcceleratorTable) {
  HACCEL table = LoadAcceleratorsA(res, MAKEINTRESOURCEA(128));
  ASSERT_TRUE(table);
  ACCEL a[4] = {};
  ASSERT_EQ(CopyAcceleratorTableA(table, a, 4), 3);
  EXPECT_EQ(a[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(a[0].key, 'N');
  EXPECT_EQ(a[0].cmd, 57600);
  EXPECT_EQ(a[1].fVirt, FVIRTKEY | FSHIFT);
  EXPECT_EQ(a[1].key, VK_F5);
  EXPECT_EQ(a[1].cmd, 32771);
  EXPECT_EQ(a[2].fVirt, 0);
  EXPECT_EQ(a[2].key, 3);  // "^C": the control character
  DestroyAcceleratorTable(table);
}

TEST_F(ResModule, ToolBarButtonsAndImageSize) {
  std::vector<UINT> ids;
  SIZE image{};
  ASSERT_TRUE(zres::ToolBarButtons(res, MAKEINTRESOURCEA(128), ids, image));
  EXPECT_EQ(ids, (std::vector<UINT>{57600, 0, 57634}));
  EXPECT_EQ(image.cx, 16);
  EXPECT_EQ(image.cy, 15);
  EXPECT_FALSE(zres::ToolBarButtons(res, MAKEINTRESOURCEA(129), ids, image));
}

TEST_F(ResModule, DialogTemplate) {
  const zui::DLGDEF* d = zres::FindDialog(res, MAKEINTRESOURCEA(22702));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(zres::FindDialog(res, "#22702"), d);  // one template per resource
  EXPECT_EQ(d->caption, "Page Setup");
  EXPECT_EQ(d->fontFace, "MS Sans Serif");
  EXPECT_EQ(d->fontSize, 8);
  EXPECT_EQ(d->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  EXPECT_EQ(d->x, 10);
  EXPECT_EQ(d->cy, 100);
  ASSERT_EQ(d->items.size(), 4u);
  EXPECT_EQ(d->items[0].id, 1000);
  EXPECT_EQ(d->items[0].className, "Edit");
  EXPECT_EQ(d->items[0].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL);
  EXPECT_EQ(d->items[1].text, "OK");
  EXPECT_EQ(d->items[1].style & 0xF, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(d->items[2].style, 0x50010000u);
  EXPECT_EQ(d->items[3].id, 0xFFFF);
  EXPECT_EQ(d->items[3].text, "&Header:");
  EXPECT_EQ(d->items[3].exStyle, 4u);
  EXPECT_EQ(d->items[3].cx, 80);
  // Context help ids: after the text, after an extended style, or none.
  EXPECT_EQ(d->items[1].helpId, 0x80010001u);
  EXPECT_EQ(d->items[3].helpId, 77u);
  EXPECT_EQ(d->items[2].helpId, 0u);
}

TEST_F(ResModule, BitmapsAndVersionRecord) {
  HBITMAP bmp = LoadBitmapA(res, MAKEINTRESOURCEA(13106));
  ASSERT_TRUE(bmp);
  BITMAP bm{};
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 30);
  EXPECT_EQ(bm.bmHeight, 15);
  DeleteObject(bmp);
  SIZE s;
  EXPECT_FALSE(zres::BitmapSize(res, MAKEINTRESOURCEA(1), s));  // 1 is an icon, not a bitmap

  // A monochrome bitmap keeps its rows: 1 bits white, the row's tail bits used.
  bmp = LoadBitmapA(res, MAKEINTRESOURCEA(13107));
  ASSERT_TRUE(bmp);
  ASSERT_EQ(GetObjectA(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  zgdi::Image img;
  ASSERT_TRUE(zgdi::BitmapImage(bmp, &img));
  std::string rows;
  for (int y = 0; y < img.height; ++y, rows += '|')
    for (int x = 0; x < img.width; ++x) rows += img.at(x, y) == 0xFFFFFF ? '1' : '0';
  EXPECT_EQ(rows, "1010101001|0101010111|");
  DeleteObject(bmp);

  auto record = zw::ReadVersionRecord(zw::ModuleNativePath(res));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->translations, (std::vector<DWORD>{0x03A40411}));  // code page, language
  EXPECT_EQ(record->productVersionMS, 0x00010002u);
  EXPECT_EQ(record->productVersionLS, 0x00030004u);
}

TEST(ResFormat, CompiledFormReadsBackTheSame) {
  std::ifstream in(ZRES_TEST_SOURCE, std::ios::binary);
  std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  zres::fmt::Module a, b;
  std::string error;
  // Its pictures are files beside it.
  const std::string folder = std::string(ZRES_TEST_SOURCE).substr(0, std::string(ZRES_TEST_SOURCE).rfind('/') + 1);
  const zres::fmt::IncludeReader files = [&](const std::string& name, std::string& text, std::string& why) {
    std::ifstream f(folder + name, std::ios::binary);
    if (!f) return why = "cannot open", false;
    text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
  };
  ASSERT_TRUE(zres::fmt::Parse(src, a, error, files)) << error;
  std::string compiled = zres::fmt::Write(a);
  ASSERT_TRUE(zres::fmt::Parse(compiled, b, error)) << error;
  EXPECT_EQ(zres::fmt::Write(b), compiled);
  EXPECT_EQ(a.resources.size(), b.resources.size());
  EXPECT_EQ(a.version, b.version);
}

TEST(ResFormat, TheDialogFontFollowsTheFontLineAlone) {
  // A STYLE naming DS_SETFONT without a FONT line sets no font, and a STYLE
  // after FONT keeps it; either way the written form reads back the same.
  struct Case {
    const char* source;
    bool font;
  } cases[] = {
      {"DIALOG 1 0 0 10 10\n STYLE DS_SETFONT|WS_POPUP\nEND\n", false},
      {"DIALOG 1 0 0 10 10\n FONT 8 \"Face\"\n STYLE WS_POPUP\nEND\n", true},
      {"DIALOG 1 0 0 10 10\n STYLE WS_POPUP\n FONT 8 \"Face\"\nEND\n", true},
  };
  for (const Case& c : cases) {
    zres::fmt::Module a, b;
    std::string error;
    ASSERT_TRUE(zres::fmt::Parse(c.source, a, error)) << c.source << error;
    ASSERT_EQ(a.resources.size(), 1u);
    EXPECT_EQ((a.resources[0].dialog.style & 0x40u) != 0, c.font) << c.source;
    const std::string once = zres::fmt::Write(a);
    ASSERT_TRUE(zres::fmt::Parse(once, b, error)) << once << error;
    EXPECT_EQ(zres::fmt::Write(b), once);
  }
}

TEST(ResFormat, ErrorsNameTheLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"STRINGTABLE\n 1 \"a\"\n", "line 2: STRINGTABLE without END"},
      {"STRINGTABLE\n 1 \"a\n END\n", "line 2: unterminated string"},
      {"STRINGTABLE\n 1 \"a\"\n 1 \"b\"\nEND\n", "line 3: resource defined twice in one language"},
      {"STRINGTABLE\n 70000 \"a\"\nEND\n", "line 2: bad string id '70000'"},
      {"\n\nFROB 1\n", "line 3: unknown statement 'FROB'"},
      {"MENU 1\n MENUITEM 5 \"x\" BOLD\nEND\n", "line 2: unknown menu flag 'BOLD'"},
      {"MENU 0\nEND\n", "line 1: resource id out of range: 0"},
      {"ACCELERATORS 1\n VK_NOPE 5 VIRTKEY\nEND\n", "line 2: bad key 'VK_NOPE'"},
      {"ACCELERATORS 1\n VK_F1 5\nEND\n", "line 2: VK_F1 needs VIRTKEY"},
      {"DIALOG 1 0 0 10 10\n CONTROL 1 \"Edit\" WS_NOPE 0 0 1 1\nEND\n", "line 2: bad control style 'WS_NOPE'"},
      {"DIALOG 1 0 0 10\nEND\n", "line 1: DIALOG <name> <x> <y> <cx> <cy>"},
      {"DIALOG 1 0 0 10 10\n CONTROL 1 \"Edit\" 0 0 0 1 1 HELPID -3\nEND\n", "line 2: bad help id '-3'"},
      {"DIALOG 1 0 0 10 10\n CONTROL 1 \"Edit\" 0 0 0 1 1 HELPID 5 EXSTYLE 4\nEND\n",
       "line 2: unexpected 'EXSTYLE' after the control"},
      {"BITMAP 1 10\n", "line 1: BITMAP|ICON <name> <width> <height>"},
      {"BITMAP 1 10 2 MONO AA40\n", "line 1: MONO needs 8 hex digits for 10 x 2, not 4"},
      {"BITMAP 1 8 1 MONO G0\n", "line 1: bad hex digits in MONO 'G0'"},
      {"ICON 1 8 1 MONO AA\n", "line 1: BITMAP|ICON <name> <width> <height>"},
      {"STRINGTABLE\n 1 \"bad \\q\"\nEND\n", "line 2: unknown escape \\q"},
      {"TOOLBAR 1 16\nEND\n", "line 1: TOOLBAR <name> <width> <height>"},
      {"TOOLBAR 1 16 15\n BUTTON x\nEND\n", "line 2: bad command 'x'"},
      {"TOOLBAR 1 16 15\n MENUITEM 5\nEND\n", "line 2: expected BUTTON <command> or SEPARATOR"},
      {"TOOLBAR 1 16 15\n BUTTON 5\n", "line 2: TOOLBAR without END"},
  };
  for (const Case& c : cases) {
    zres::fmt::Module m;
    std::string error;
    EXPECT_FALSE(zres::fmt::Parse(c.source, m, error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  // Comments, blank lines, CR LF and a byte order mark are fine.
  zres::fmt::Module m;
  std::string error;
  EXPECT_TRUE(zres::fmt::Parse("\xEF\xBB\xBF# c\r\n\r\nSTRINGTABLE // ids\r\n 7, \"x\"\r\nEND\r\n", m, error)) << error;
  ASSERT_EQ(m.resources.size(), 1u);
  EXPECT_EQ(m.resources[0].text, "x");
}

TEST(ResFormat, IncludeTakesInASourceInTheIncludersLanguage) {
  const std::map<std::string, std::string> files = {
      {"common.rsrc", "STRINGTABLE\n 1 \"one\"\nEND\nLANGUAGE 0x0411\nSTRINGTABLE\n 2 \"two\"\nEND\n"},
      {"self.rsrc", "INCLUDE \"self.rsrc\"\n"},
      {"broken.rsrc", "\nFROB\n"},
  };
  const zres::fmt::IncludeReader reader = [&](const std::string& name, std::string& text, std::string& why) {
    const auto it = files.find(name);
    if (it == files.end()) {
      why = "cannot open";
      return false;
    }
    text = it->second;
    return true;
  };
  zres::fmt::Module m;
  std::string error;
  // The included LANGUAGE holds inside it only: string 3 is English again.
  ASSERT_TRUE(
      zres::fmt::Parse("LANGUAGE 0x0409\nINCLUDE \"common.rsrc\"\nSTRINGTABLE\n 3 \"three\"\nEND\n", m, error, reader))
      << error;
  ASSERT_EQ(m.resources.size(), 3u);
  EXPECT_EQ(m.resources[0].language, 0x0409);
  EXPECT_EQ(m.resources[1].language, 0x0411);
  EXPECT_EQ(m.resources[2].language, 0x0409);

  const struct {
    std::string source;
    bool withReader;
    std::string error;
  } cases[] = {
      {"INCLUDE \"common.rsrc\"\n", false, "line 1: INCLUDE is not available here"},
      {"\nINCLUDE \"missing.rsrc\"\n", true, "line 2: cannot include 'missing.rsrc': cannot open"},
      {"INCLUDE \"broken.rsrc\"\n", true, "line 1: in 'broken.rsrc': line 2: unknown statement 'FROB'"},
      {"INCLUDE common.rsrc\n", true, "line 1: INCLUDE \"<source>\""},
      // The same definitions twice in one language.
      {"INCLUDE \"common.rsrc\"\nINCLUDE \"common.rsrc\"\n", true,
       "line 2: in 'common.rsrc': line 2: resource defined twice in one language"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(zres::fmt::Parse(c.source, m, error, c.withReader ? reader : nullptr)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  // A source that takes itself in ends at the nesting limit.
  EXPECT_FALSE(zres::fmt::Parse("INCLUDE \"self.rsrc\"\n", m, error, reader));
  EXPECT_NE(error.find("INCLUDE nested too deeply"), std::string::npos) << error;
}

TEST(ResCompiler, BadSourceLeavesTheOutputAlone) {
  zt::Sandbox box;
  box.writeFile("bad.rsrc", "STRINGTABLE\n 1 \"x\"\n");
  box.writeFile("out.res", "previous");
  std::string cmd = std::string(ZRES_RESCOMP) + " " + box.native("bad.rsrc") + " " + box.native("out.res") + " 2>" +
                    box.native("err.txt");
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_EQ(box.readFile("out.res"), "previous");
  EXPECT_EQ(box.readFile("err.txt"), box.native("bad.rsrc") + ":2: STRINGTABLE without END\n");

  box.writeFile("good.rsrc", "STRINGTABLE\n 1 \"x\"\nEND\n");
  cmd = std::string(ZRES_RESCOMP) + " " + box.native("good.rsrc") + " " + box.native("out.res");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(box.readFile("out.res"), "ZELT-RES 1\nLANGUAGE 0x0000\nSTRINGTABLE\n  1 \"x\"\nEND\n");

  // An included source is read beside the including one and named in the
  // depfile the build reads, after the source itself.
  box.writeFile("sub/shared.rsrc", "STRINGTABLE\n 2 \"y\"\nEND\n");
  box.writeFile("main.rsrc", "INCLUDE \"sub\\\\shared.rsrc\"\n");
  cmd = std::string(ZRES_RESCOMP) + " " + box.native("main.rsrc") + " " + box.native("out.res") + " " +
        box.native("out.res.d");
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(box.readFile("out.res"), "ZELT-RES 1\nLANGUAGE 0x0000\nSTRINGTABLE\n  2 \"y\"\nEND\n");
  EXPECT_EQ(box.readFile("out.res.d"),
            box.native("out.res") + ": " + box.native("main.rsrc") + " " + box.native("sub/shared.rsrc") + "\n");
}

}  // namespace
