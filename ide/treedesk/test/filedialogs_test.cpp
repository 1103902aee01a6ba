// The insert-files and insert-project file dialogs, run through the file
// dialog queue with their child templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filedialogs.h"
#include "shell/commdlg.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "viewfixture.h"

namespace {

using treedesk::CDlgInsertProject;
using treedesk::CFileInsertDialog;

class FileDialogsTest : public tdtest::ViewFixture {
 protected:
  void SetUp() override {
    tdtest::ViewFixture::SetUp();
    zsh::ClearCommonDialogs();
  }
  void TearDown() override {
    zsh::ClearCommonDialogs();
    tdtest::ViewFixture::TearDown();
  }
  static void Answer(std::vector<std::string> files, bool ok = true) {
    zsh::FileDialogAnswer a;
    a.ok = ok;
    a.files = std::move(files);
    zsh::QueueFileDialogAnswer(a);
  }
  CFileInsertDialog Dialog(std::vector<std::string> folders, std::string current = "Main") {
    return CFileInsertDialog(&svc, true, "c", OFN_HIDEREADONLY, "All Files (*.*)|*.*||", 4414, std::move(folders),
                             std::move(current), "Main", view->GetSafeHwnd());
  }
};

TEST_F(FileDialogsTest, ASingleSelectionReadsLikeAMultipleOne) {
  sandbox().writeFile("W/a.c", "");
  sandbox().writeFile("W/b.c", "");
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> paths;
  } cases[] = {
      {{"C:\\W\\a.c"}, {"C:\\W\\a.c"}},
      {{"C:\\W\\a.c", "C:\\W\\b.c"}, {"C:\\W\\a.c", "C:\\W\\b.c"}},
  };
  for (const auto& c : cases) {
    CFileInsertDialog dialog = Dialog({"Main", "My Lib"});
    Answer(c.files);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.paths, c.paths);
    EXPECT_EQ(dialog.folder, "Main");
  }
  const auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].title, "Add Files to Project");
  EXPECT_TRUE(log[0].flags & OFN_ALLOWMULTISELECT);
  EXPECT_TRUE(IsWindowEnabled(view->GetSafeHwnd())) << "the owner is enabled again";

  // The buffer parser on its own: a folder with names, one path.
  const char multi[] = "C:\\W\0a.c\0b.c\0";
  EXPECT_EQ(treedesk::SelectedPaths(multi, sizeof multi, 5), (std::vector<std::string>{"C:\\W\\a.c", "C:\\W\\b.c"}));
  const char single[] = "C:\\W\\a.c";
  EXPECT_EQ(treedesk::SelectedPaths(single, sizeof single, 5), std::vector<std::string>{"C:\\W\\a.c"});
}

TEST_F(FileDialogsTest, TheFolderListAndTheShownProject) {
  // With a list: the label is hidden and the current folder is selected;
  // the entry chosen there is the result.
  CFileInsertDialog listed = Dialog({"Main", "My Lib"}, "My Lib");
  sandbox().writeFile("W/a.c", "");
  std::vector<std::string> seen;
  {
    zt::ModalHookScope hook([&](HWND child) {
      HWND combo = GetDlgItem(child, CFileInsertDialog::kFolderCombo);
      seen.push_back(ComboSelection(combo));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, CFileInsertDialog::kShownLabel)));
      SendMessageA(combo, CB_SETCURSEL, 0, 0);
    });
    Answer({"C:\\W\\a.c"});
    EXPECT_EQ(listed.DoModal(), IDOK);
  }
  EXPECT_EQ(seen, std::vector<std::string>{"My Lib"});
  EXPECT_EQ(listed.folder, "Main");

  // Without a list: only the label, naming the project and the folder.
  CFileInsertDialog shown = Dialog({}, "Sources");
  {
    zt::ModalHookScope hook([&](HWND child) {
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, CFileInsertDialog::kFolderCombo)));
      EXPECT_FALSE(IsWindowVisible(GetDlgItem(child, CFileInsertDialog::kFolderLabel)));
      EXPECT_EQ(Text(child, CFileInsertDialog::kShownLabel), "Files are added to Main, folder Sources.");
      // F1 goes to the help service with the mouse position.
      HELPINFO info{};
      info.cbSize = sizeof info;
      info.MousePos = POINT{3, 5};
      SendMessageA(child, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    Answer({"C:\\W\\a.c"});
    EXPECT_EQ(shown.DoModal(), IDOK);
  }
  EXPECT_EQ(shown.folder, "Sources");
  EXPECT_EQ(help.htmlHelp, (std::vector<std::pair<LONG, LONG>>{{3 * 65536 + 5, 4493}}));
  Answer({}, false);
  EXPECT_EQ(shown.DoModal(), IDCANCEL);
}

TEST_F(FileDialogsTest, AMissingFileIsAskedFor) {
  sandbox().writeFile("W/a.c", "");
  // Yes goes on, No accepts with no folder, Cancel keeps the dialog open
  // (the next answer is taken).
  struct Case {
    std::vector<LONG> answers;
    size_t dialogAnswers;
    std::string folder;
    size_t boxes;
  } cases[] = {
      {{IDYES}, 1, "My Lib", 1},
      {{IDNO}, 1, "", 1},
      {{IDCANCEL}, 2, "My Lib", 1},
  };
  for (const auto& c : cases) {
    help.boxes.clear();
    help.answers.assign(c.answers.begin(), c.answers.end());
    CFileInsertDialog dialog = Dialog({"Main", "My Lib"}, "My Lib");
    Answer({"C:\\W\\missing.c", "C:\\W\\a.c"});
    if (c.dialogAnswers == 2) Answer({"C:\\W\\a.c"});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.folder, c.folder);
    ASSERT_EQ(help.boxes.size(), c.boxes);
    EXPECT_EQ(help.boxes[0].text, "\"C:\\W\\missing.c\" does not exist. Add it to the project anyway?");
    EXPECT_EQ(help.boxes[0].style, 35);
    EXPECT_EQ(dialog.paths.back(), "C:\\W\\a.c");
  }
}

TEST_F(FileDialogsTest, InsertProjectDialogControls) {
  sandbox().writeFile("W/lib/lib.zbp", "");
  // Without project names both extra controls stay disabled, even after a
  // click on the check box.
  {
    CDlgInsertProject dialog(&svc, {}, view->GetSafeHwnd());
    zt::ModalHookScope hook([&](HWND child) {
      HWND check = GetDlgItem(child, CDlgInsertProject::kLinkCheck);
      EXPECT_FALSE(IsWindowEnabled(check));
      zui::ClickButton(check);
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(child, CDlgInsertProject::kProjectCombo)));
    });
    Answer({"C:\\W\\lib\\lib.zbp"});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.link);
  }
  // With names: the first is selected, the combo follows the check box.
  {
    CDlgInsertProject dialog(&svc, {"Main", "Other"}, view->GetSafeHwnd());
    zt::ModalHookScope hook([&](HWND child) {
      HWND combo = GetDlgItem(child, CDlgInsertProject::kProjectCombo);
      EXPECT_EQ(ComboSelection(combo), "Main");
      EXPECT_FALSE(IsWindowEnabled(combo));
      zui::ClickButton(GetDlgItem(child, CDlgInsertProject::kLinkCheck));
      EXPECT_TRUE(IsWindowEnabled(combo));
      SendMessageA(combo, CB_SETCURSEL, 1, 0);
    });
    // A missing project file is refused with a message; the next name is
    // taken.
    Answer({"C:\\W\\none.zbp"});
    Answer({"C:\\W\\lib\\lib.zbp"});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.path, "C:\\W\\lib\\lib.zbp");
    EXPECT_TRUE(dialog.link);
    EXPECT_EQ(dialog.linkProject, "Other");
    ASSERT_EQ(help.boxes.size(), 1u);
    EXPECT_EQ(help.boxes[0].text, "\"C:\\W\\none.zbp\" does not exist.");
    EXPECT_EQ(help.boxes[0].style, 32);
  }
  const auto log = zsh::CommonDialogLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].title, "Insert Project into Workspace");
}

TEST_F(FileDialogsTest, InsertProjectAddsAndLinks) {
  treedesk::InsertProjectByDialog dialog(&svc);
  view->contextNode = t.root;
  EXPECT_FALSE(view->IsCommandEnabled(36676)) << "no dialog";
  svc.projectDialog = &dialog;
  EXPECT_TRUE(view->IsCommandEnabled(36676));
  sandbox().writeFile("W/lib/lib.zbp", "");
  service.projectDataFor[{51, "C:\\W\\lib\\lib.zbp"}] = "lib";
  zt::ModalHookScope hook([&](HWND child) {
    CheckDlgButton(child, CDlgInsertProject::kLinkCheck, BST_CHECKED);
    SendMessageA(GetDlgItem(child, CDlgInsertProject::kProjectCombo), CB_SETCURSEL, 1, 0);
  });
  Answer({"C:\\W\\lib\\lib.zbp"});
  EXPECT_TRUE(view->RunCommand(36676));
  auto added = service.CallsNamed("AddProject");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].first, "C:\\W\\lib\\lib.zbp");
  auto linked = service.CallsNamed("AddLinkProject");
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0].first, "My Lib");
  EXPECT_EQ(linked[0].second, "lib");

  // Cancel is no failure and adds nothing; a refusal of the service is one.
  service.calls.clear();
  Answer({}, false);
  EXPECT_TRUE(svc.InsertProject());
  EXPECT_TRUE(service.CallsNamed("AddProject").empty());
  service.errorCode = 0x80040001;
  service.errorText = "Not a project.";
  Answer({"C:\\W\\lib\\lib.zbp"});
  EXPECT_FALSE(svc.InsertProject());
  EXPECT_EQ(svc.lastErrorText, "Not a project.");
  EXPECT_TRUE(service.CallsNamed("AddLinkProject").empty());
}

TEST_F(FileDialogsTest, InsertFilesThroughTheDialog) {
  treedesk::InsertFilesByDialog dialog(&svc);
  svc.insertDialog = &dialog;
  sandbox().writeFile("W/keep.c", "int kept;");
  service.projectDataFor[{60, "Main"}] = "C:\\W";
  // A missing file answered No: accepted with no project, nothing added.
  help.answers = {IDNO};
  Answer({"C:\\W\\new.c"});
  EXPECT_TRUE(svc.InsertFiles(true));
  EXPECT_EQ(Count("AddFile"), 0u);
  EXPECT_FALSE(sandbox().exists("W/new.c"));
  // The chosen project of the list gets the files; an existing one is kept.
  zt::ModalHookScope hook(
      [&](HWND child) { SendMessageA(GetDlgItem(child, CFileInsertDialog::kFolderCombo), CB_SETCURSEL, 1, 0); });
  Answer({"C:\\W\\keep.c"});
  EXPECT_TRUE(svc.InsertFiles(true));
  EXPECT_EQ(Count("AddFile"), 1u);
  EXPECT_EQ(sandbox().readFile("W/keep.c"), "int kept;");
  const auto log = zsh::CommonDialogLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].initialDir, "C:\\W");
  ASSERT_EQ(service.CallsNamed("AddFile").size(), 1u);
  EXPECT_EQ(service.CallsNamed("AddFile")[0].first, "My Lib") << "the project chosen in the list";
}

TEST_F(FileDialogsTest, InsertFilesIntoAFolderNamesProjectAndFolder) {
  treedesk::InsertFilesByDialog dialog(&svc);
  svc.insertDialog = &dialog;
  sandbox().writeFile("W/keep.c", "");
  std::string shown;
  zt::ModalHookScope hook([&](HWND child) { shown = Text(child, CFileInsertDialog::kShownLabel); });
  Select({t.sources});
  Answer({"C:\\W\\keep.c"});
  EXPECT_TRUE(svc.InsertFilesToFolder());
  EXPECT_EQ(shown, "Files are added to Main, folder Sources.");
  EXPECT_EQ(Count("AddFileToFolder"), 1u);
}

}  // namespace
