// The source path page: the stored text and its rows, the size limit, the
// depth-first sub-folder walk (linked folders left alone) and typed
// folders in the chooser.
#include "conn/srcpath.h"

#include <unistd.h>

#include "conn/sheet.h"
#include "conn_fixture.h"
#include "conn_partners_fake.h"

namespace conntest {
namespace {

namespace rc = runctl::conn;
constexpr const char* kSourceProfile = "C:\\Work\\Source.zdp";

class SourcePathTest : public ConnTest {
 protected:
  std::string Stored() { return host.Key(kSourceProfile, "Program", "SourcePath"); }
  FakePartners partners;
};

TEST_F(SourcePathTest, EmptyTextOpensAsOneRowAndStoresEmpty) {
  rc::CSelectSourcePath page(host, partners, kSourceProfile);
  RunSheet({&page}, [&](HWND) { EXPECT_EQ(page.Editor().Rows(), (std::vector<std::string>{""})); });
  EXPECT_TRUE(host.Has(kSourceProfile, "Program", "SourcePath"));
  EXPECT_EQ(Stored(), "");
}

TEST_F(SourcePathTest, RowsAfterAnEmptyRowAreDropped) {
  host.Set(kSourceProfile, "Program", "SourcePath", "C:\\a;C:\\b;;C:\\c");
  rc::CSelectSourcePath page(host, partners, kSourceProfile);
  RunSheet({&page}, [&](HWND) {
    EXPECT_EQ(page.Editor().Rows(), (std::vector<std::string>{"C:\\a", "C:\\b", "", "C:\\c"}));
  });
  EXPECT_EQ(Stored(), "C:\\a;C:\\b");
}

TEST_F(SourcePathTest, TheRowEditCommitsWhenTheFocusLeavesIt) {
  host.Set(kSourceProfile, "Program", "SourcePath", "C:\\a");
  rc::CSelectSourcePath page(host, partners, kSourceProfile);
  RunSheet({&page}, [&](HWND sheet) {
    rc::SECListBoxDirEditorCustom& editor = page.Editor();
    editor.StartEditing(0);
    ASSERT_NE(editor.GetEditControl(), nullptr);
    EXPECT_EQ(editor.GetEditControl()->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
    editor.GetEditControl()->SetWindowText("C:\\typed");
    // The browse button keeps the edit open.
    ASSERT_NE(editor.GetBrowseButton(), nullptr);
    ::SetFocus(editor.GetBrowseButton()->m_hWnd);
    EXPECT_TRUE(editor.IsEditing());
    editor.GetEditControl()->SetFocus();
    // Anything else ends it as Enter does.
    ::SetFocus(::GetDlgItem(sheet, IDOK));
    EXPECT_FALSE(editor.IsEditing());
    EXPECT_EQ(editor.Rows(), (std::vector<std::string>{"C:\\typed"}));
  });
  EXPECT_EQ(Stored(), "C:\\typed");
}

TEST_F(SourcePathTest, LiveApplyHandsTheTextToTheDebugger) {
  host.debugMode = true;
  host.Set("", "Program", "SourcePath", "C:\\src");
  rc::CSelectSourcePath page(host, partners, host.activeProfile);
  RunSheet({&page}, [&](HWND) {});
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"SetSourcePath(C:\\src)"}));
  EXPECT_EQ(host.Key("", "Program", "SourcePath"), "C:\\src");
}

TEST_F(SourcePathTest, TextIsCutBeforeTheFolderThatDoesNotFitWithOneMessage) {
  const std::string big(rc::kSourcePathLimit / 2, 'a');
  zt::AnswerMessageBoxes({IDOK});
  const std::string joined = rc::JoinSourcePath({big, "C:\\x", big, "C:\\y"});
  EXPECT_EQ(joined.size(), big.size() + 5);
  EXPECT_EQ(joined.substr(big.size()), ";C:\\x");
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("256 K bytes"), std::string::npos);
  // The limit itself: m + n + 1 must stay below it.
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(rc::CheckSourcePathLimit(rc::kSourcePathLimit - 12, 10));
  EXPECT_TRUE(rc::CheckSourcePathLimit(rc::kSourcePathLimit - 11, 10));
}

TEST_F(SourcePathTest, SubFoldersListDepthFirstAndLinksAreNotEntered) {
  sandbox().writeFile("w/a/a1/f.c", "x");
  sandbox().writeFile("w/a/a2/f.c", "x");
  sandbox().writeFile("w/b/b1/deep/f.c", "x");
  sandbox().writeFile("w/c.txt", "x");
  ASSERT_EQ(symlink(sandbox().native("w").c_str(), sandbox().native("w/b/up").c_str()), 0);
  rc::SubFolderWalk walk("C:\\w");
  int steps = 0;
  rc::SubFolderWalk::Step step;
  while ((step = walk.Next()) == rc::SubFolderWalk::Step::More) ASSERT_LT(++steps, 100);
  EXPECT_EQ(step, rc::SubFolderWalk::Step::Done);
  EXPECT_EQ(walk.Found(), (std::vector<std::string>{"C:\\w\\a", "C:\\w\\a\\a1", "C:\\w\\a\\a2", "C:\\w\\b",
                                                    "C:\\w\\b\\b1", "C:\\w\\b\\b1\\deep"}));
}

TEST_F(SourcePathTest, SearchDialogStepsOnTheTenMillisecondTimer) {
  sandbox().writeFile("w/a/a1/f.c", "x");
  sandbox().writeFile("w/b/f.c", "x");
  rc::CSearchSubFolder search("C:\\w");
  std::vector<std::string> shown;
  zt::ModalHookScope hook([&](HWND dialog) {
    const auto pump = [] {
      MSG msg;
      while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    };
    pump();
    EXPECT_TRUE(search.Found().empty());  // nothing before the first tick
    for (int tick = 0; tick < 20 && IsWindow(dialog); ++tick) {
      sandbox().clock().advance(10);
      pump();
      if (IsWindow(dialog)) shown.push_back(DlgText(dialog, rc::IDC_SEARCH_CURRENT));
    }
  });
  EXPECT_EQ(search.DoModal(), IDOK);
  EXPECT_EQ(search.Found(), (std::vector<std::string>{"C:\\w\\a", "C:\\w\\a\\a1", "C:\\w\\b"}));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "C:\\w\\a");
}

TEST_F(SourcePathTest, SearchDialogShortensALongCurrentFolder) {
  const std::string a(60, 'a'), b(60, 'b');
  sandbox().writeFile("w/" + a + "/" + b + "/f.c", "x");
  rc::CSearchSubFolder search("C:\\w");
  std::vector<std::string> shown;
  zt::ModalHookScope hook([&](HWND dialog) {
    for (int tick = 0; tick < 20 && IsWindow(dialog); ++tick) {
      sandbox().clock().advance(10);
      MSG msg;
      while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      if (IsWindow(dialog)) shown.push_back(DlgText(dialog, rc::IDC_SEARCH_CURRENT));
    }
  });
  EXPECT_EQ(search.DoModal(), IDOK);
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[1], "C:\\...\\" + b);
}

// The shown path keeps the first folder and as many whole folder names after
// it as fit, then "..." and the last name; a path that fits stays whole.
TEST(SourcePathShortening, HeadDotsAndTail) {
  const auto upTo = [](size_t width) { return [width](const std::string& text) { return text.size() <= width; }; };
  const struct {
    const char* path;
    size_t width;
    const char* shown;
  } cases[] = {
      {"C:\\work\\src\\deep\\file", 40, "C:\\work\\src\\deep\\file"},
      {"C:\\work\\src\\deep\\file", 18, "C:\\work\\...\\file"},
      {"C:\\work\\src\\deep\\file", 20, "C:\\work\\src\\...\\file"},
      {"C:\\work\\src\\deep\\file", 5, "C:\\...\\file"},
      {"C:\\folder", 3, "C:\\folder"},
      {"plain", 1, "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(rc::ShortenFolderPath(c.path, upTo(c.width)), c.shown) << c.path << c.width;
}

TEST_F(SourcePathTest, DriveRootWalksTheDrive) {
  sandbox().writeFile("one/two/f.c", "x");
  rc::SubFolderWalk walk("C:\\");
  int steps = 0;
  while (walk.Next() == rc::SubFolderWalk::Step::More) ASSERT_LT(++steps, 1000);
  const auto& found = walk.Found();
  const auto one = std::find(found.begin(), found.end(), "C:\\one");
  ASSERT_NE(one, found.end());
  ASSERT_NE(one + 1, found.end());
  EXPECT_EQ(*(one + 1), "C:\\one\\two");
}

TEST_F(SourcePathTest, TypedFoldersAreNormalised) {
  const struct {
    const char* typed;
    const char* folder;
  } cases[] = {{"C:\\w\\src\\", "C:\\w\\src"}, {"  c:\\w\\", "C:\\w"}, {"C:\\", "C:\\"}, {"d:\\a\\\\", "D:\\a"}};
  for (const auto& c : cases) EXPECT_EQ(rc::NormalizeTypedFolder(c.typed), c.folder) << c.typed;
}

TEST_F(SourcePathTest, ChooserTakesATypedFolderWithoutItsBackslashAndRefusesAMissingOne) {
  sandbox().writeFile("w/src/f.c", "x");
  rc::SECDirSelectDlgCustom chooser("Folder", nullptr, "C:\\");
  int boxes = 0;
  zt::ModalHookScope hook([&](HWND dialog) {
    ::SetDlgItemTextA(dialog, rc::IDC_DIRSEL_PATH, "C:\\w\\nothere\\");
    zt::AnswerMessageBoxes({IDOK});
    zui::PressDialogButton(dialog, IDOK);
    boxes = static_cast<int>(zui::MessageBoxLog().size());
    EXPECT_TRUE(IsWindow(dialog));
    ::SetDlgItemTextA(dialog, rc::IDC_DIRSEL_PATH, "C:\\w\\src\\");
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(chooser.DoModalDialog(), IDOK);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(chooser.GetChosenPath(), "C:\\w\\src");
}

TEST_F(SourcePathTest, SheetWithPartnersHoldsTheWorkingPage) {
  rc::ProfileSheetPages pages(host, partners, kSourceProfile);
  EXPECT_NE(dynamic_cast<rc::CSelectSourcePath*>(pages.sourcePath.get()), nullptr);
}

}  // namespace
}  // namespace conntest
