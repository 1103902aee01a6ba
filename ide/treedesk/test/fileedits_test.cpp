// The front's edits behind the view's commands: folders and their order,
// configurations, files from the insert dialog, version control, and the
// project dialogs.
#include <gtest/gtest.h>

#include "builddialogs.h"
#include "projectdialogs.h"
#include "ui/controls.h"
#include "viewfixture.h"

namespace {

class FileEditsTest : public tdtest::ViewFixture {
 protected:
  std::string ItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  void Type(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                 static_cast<LPARAM>(static_cast<std::uint32_t>(GetDlgItem(dialog, id))));
  }
  bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
};

// A file-insert dialog that answers a fixed choice.
class ScriptedInsert : public treedesk::FileInsertDialog {
 public:
  bool Run(const std::vector<std::string>& projects, const std::string& shownText, const std::string& initialFolder,
           UINT helpId, std::string& project, std::vector<std::string>& paths) override {
    offered = projects;
    shown = shownText;
    initial = initialFolder;
    help = helpId;
    if (!ok) return false;
    if (!chosenProject.empty()) project = chosenProject;
    paths = chosen;
    return true;
  }
  bool ok = true;
  std::string chosenProject;
  std::vector<std::string> chosen, offered;
  std::string shown, initial;
  UINT help = 0;
};

// The debugger asks whether a file is one of the active project's: its
// path without case, in any folder of the project, never another project's
// or a dependency.
TEST_F(FileEditsTest, FilesOfTheActiveProject) {
  struct Case {
    const char* file;
    bool belongs;
  } cases[] = {{"C:\\W\\main.c", true},      {"c:\\w\\UTIL.ASM", true},   {"C:\\W\\main.lcf", true},
               {"C:\\W\\lib\\lib.c", false}, {"C:\\inc\\stdio.h", false}, {"main.c", false}};
  for (const Case& c : cases) EXPECT_EQ(svc.IsActiveProjectFile(c.file), c.belongs) << c.file;
  svc.activeProject = "My Lib";
  EXPECT_TRUE(svc.IsActiveProjectFile("C:\\W\\lib\\lib.c"));
}

TEST_F(FileEditsTest, UniqueFolderNames) {
  struct Case {
    std::string name;
    std::vector<std::string> existing;
    std::string unique;
  };
  const Case cases[] = {
      {"X", {"Y"}, "X"},
      {"X", {"X"}, "X No. 1"},
      {"X", {"X", "X No. 1"}, "X No. 2"},
      {"X No. 1", {"X", "X No. 1"}, "X No. 2"},
  };
  for (const auto& c : cases) {
    std::string unique;
    treedesk::CPrjSvc::UniqueName(c.name, c.existing, unique);
    EXPECT_EQ(unique, c.unique) << c.name;
  }
}

TEST_F(FileEditsTest, NewFolderFromTheDialog) {
  auto run = [&](const char* name, const char* filter) {
    zt::ModalHookScope hook([&](HWND dialog) {
      EXPECT_FALSE(Enabled(dialog, IDOK)) << "OK waits for a name";
      Type(dialog, treedesk::CDlgCreateFolder::kName, name);
      EXPECT_EQ(Enabled(dialog, IDOK), name[0] != '\0');
      Type(dialog, treedesk::CDlgCreateFolder::kFilter, filter);
      zui::PressDialogButton(dialog, name[0] ? IDOK : IDCANCEL);
    });
    return svc.NewFolder();
  };
  // A file's folder is the parent; a name in use is numbered.
  Select({t.utilAsm});
  EXPECT_TRUE(run("Sources", "*.c"));
  EXPECT_EQ(Children(t.sources).front(), "Sources No. 1") << "before the folder's files";
  auto added = service.CallsNamed("AddFolder");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].second, "Sources");
  EXPECT_EQ(added[0].value, "Sources No. 1");
  Select({t.main});
  EXPECT_TRUE(run("Sources", ""));
  EXPECT_EQ(Children(t.main)[0], "Sources");
  EXPECT_EQ(Children(t.main)[1], "Sources No. 2") << "after the leading folders, numbered again";

  // Cancelled: nothing; a ";" is refused with the reserved-name message.
  EXPECT_TRUE(run("", ""));
  EXPECT_EQ(service.CallsNamed("AddFolder").size(), 2u);
  EXPECT_FALSE(run("a;b", ""));
  ASSERT_FALSE(help.boxes.empty());
  EXPECT_EQ(help.boxes.back().text, "The folder name \"a;b\" cannot be used.");
  EXPECT_EQ(service.CallsNamed("AddFolder").size(), 2u);
}

TEST_F(FileEditsTest, MoveFolderRewritesTheFolderList) {
  struct Case {
    std::string reference;
    bool before;
    std::string result;
  };
  const Case cases[] = {
      {"A", false, "A;C;B;"},
      {"B", true, "A;C;B;"},
      {"", false, "C;A;B;"},
      {"Q", false, "A;B;C;"},
  };
  for (const auto& c : cases) {
    service.keys["PROJECT/Folder"] = "A;B;";
    svc.MoveFolder("Main", "", c.reference, "C", c.before);
    EXPECT_EQ(service.keys["PROJECT/Folder"], c.result) << c.reference;
  }
  service.keys["Sources/Folder"] = "C;A;";
  svc.MoveFolder("Main", "Sources", "A", "C", false);
  EXPECT_EQ(service.keys["Sources/Folder"], "A;C;") << "a listed folder moves, never twice";
}

TEST_F(FileEditsTest, RemovingTheActiveConfigurationActivatesTheFirst) {
  service.projectDataFor[{6, "Main"}] = "Release;Test";
  EXPECT_TRUE(svc.RemoveTarget("Main", "Debug"));
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].code, 1);
  EXPECT_EQ(puts[0].value, "Release");

  service.calls.clear();
  svc.activeTarget = "Release";
  service.projectDataFor[{6, "Main"}] = "Release";
  EXPECT_TRUE(svc.RemoveTarget("Main", "Test"));
  EXPECT_TRUE(service.CallsNamed("put_ProjectData").empty()) << "the active one stays";
}

TEST_F(FileEditsTest, MenuStatusBits) {
  LONG bits = 0;
  EXPECT_TRUE(svc.GetMenuStatus(bits));
  EXPECT_EQ(bits, 1) << "no provider";
  service.sourceControl = true;
  service.menuAnswers = {0, 1, 2};
  Select({t.mainC, t.utilAsm, t.lcf});
  EXPECT_TRUE(svc.GetMenuStatus(bits));
  EXPECT_EQ(bits, 7);
}

TEST_F(FileEditsTest, InsertedFilesAreMadeButNeverTruncated) {
  ScriptedInsert dialog;
  svc.insertDialog = &dialog;
  sandbox().writeFile("W/keep.c", "int kept;");
  dialog.chosen = {"C:\\W\\keep.c", "C:\\W\\new.c"};
  service.projectDataFor[{60, "Main"}] = "C:\\W";
  EXPECT_TRUE(svc.InsertFiles(true));
  EXPECT_EQ(dialog.offered, svc.projects);
  EXPECT_EQ(dialog.initial, "C:\\W");
  EXPECT_EQ(dialog.help, 4414u);
  EXPECT_EQ(sandbox().readFile("W/keep.c"), "int kept;");
  EXPECT_TRUE(sandbox().exists("W/new.c"));
  EXPECT_EQ(sandbox().readFile("W/new.c"), "");
  EXPECT_EQ(Count("AddFile"), 1u);
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].code, 60);
  EXPECT_EQ(puts[0].value, "C:\\W");

  // Paths the service gives back are reported in front of its error.
  service.rejected = {"C:\\W\\new.c"};
  service.errorCode = 0x80040000;
  service.errorText = "Not added.";
  Select({t.sources});
  EXPECT_FALSE(svc.InsertFilesToFolder());
  EXPECT_EQ(dialog.shown, "Sources");
  EXPECT_EQ(svc.lastErrorText, "C:\\W\\new.c\nNot added.");
  EXPECT_EQ(Count("AddFileToFolder"), 1u);

  dialog.ok = false;
  EXPECT_TRUE(svc.InsertFiles(true)) << "a cancelled dialog is no failure";
}

TEST_F(FileEditsTest, ArchiveOperationsOfTheSelection) {
  Select({t.root, t.main, t.mainC});
  help.answer = IDOK;
  LONG bits = 0;
  EXPECT_TRUE(svc.ArchiveOperation(0, bits));
  EXPECT_EQ(Count("CheckOutWorkspaceFile"), 1u);
  EXPECT_EQ(Count("CheckOutProjectFile"), 1u);
  EXPECT_EQ(Count("CheckOutSourceFiles"), 1u);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text, "The files were checked out.");
  EXPECT_EQ(help.boxes[0].caption, "Version Control");

  service.archiveStatus["*"] = 1;
  service.archiveStatus["C:\\W\\main.c"] = 2;
  Select({t.root, t.mainC, t.utilAsm});
  EXPECT_TRUE(svc.ArchiveOperation(3, bits));
  EXPECT_EQ(bits, 6);
  EXPECT_EQ(help.boxes.size(), 1u) << "no message for the status";

  // Without a provider the commands use the archiver: Check In the
  // service's get members (the vault's check-in), Undo Check Out its
  // check-in members (the vault's cancelled check-out).
  Select({t.root, t.main, t.mainC});
  svc.CheckInSelection();
  EXPECT_EQ(Count("GetWorkspaceFile"), 1u);
  EXPECT_EQ(Count("GetProjectFile"), 1u);
  EXPECT_EQ(Count("GetSourceFiles"), 1u);
  EXPECT_EQ(Count("CheckInWorkspaceFile"), 0u);
  ASSERT_EQ(help.boxes.size(), 2u);
  EXPECT_EQ(help.boxes[1].text, "The files were checked in.");
  svc.UndoCheckOutSelection();
  EXPECT_EQ(Count("CheckInWorkspaceFile"), 1u);
  EXPECT_EQ(Count("CheckInProjectFile"), 1u);
  EXPECT_EQ(Count("CheckInSourceFiles"), 1u);
  EXPECT_EQ(Count("GetWorkspaceFile"), 1u);
  ASSERT_EQ(help.boxes.size(), 3u);
  EXPECT_EQ(help.boxes[2].text, "The check-out of the files was cancelled.");
  // A cancelled save stops before the files.
  sources.saveAnswer = S_FALSE;
  svc.UndoCheckOutSelection();
  EXPECT_EQ(Count("CheckInWorkspaceFile"), 2u);
  EXPECT_EQ(Count("CheckInSourceFiles"), 1u);
}

TEST_F(FileEditsTest, VersionControlWithAProvider) {
  service.sourceControl = true;
  Select({t.mainC});
  svc.CheckOutSelection();
  EXPECT_EQ(Count("CheckOutSelectedFiles"), 1u);
  EXPECT_EQ(Count("CheckOutSourceFiles"), 0u);
  svc.AddSelectionToSourceControl();
  EXPECT_EQ(Count("AddSelectedFiles"), 1u);
}

TEST_F(FileEditsTest, NewConfigurationDialogChecksTheNameAfterTheEntries) {
  treedesk::CDlgNewTarget dialog(&svc);
  dialog.entries = {"Main - Debug", "Main - Release"};
  dialog.projectName = "Main";
  dialog.newName = "Debug";
  std::vector<LONG> helpIds;
  zt::ModalHookScope hook([&](HWND window) {
    EXPECT_EQ(ItemText(window, treedesk::CDlgNewTarget::kPreview), "Main - Debug");
    Type(window, treedesk::CDlgNewTarget::kName, "debug");
    EXPECT_EQ(ItemText(window, treedesk::CDlgNewTarget::kPreview), "Main - debug");
    zui::PressDialogButton(window, IDOK);
    Type(window, treedesk::CDlgNewTarget::kName, "Test 2");
    zui::PressDialogButton(window, IDOK);
    for (const auto& box : help.boxes) helpIds.push_back(box.helpId);
    Type(window, treedesk::CDlgNewTarget::kName, "Test_2");
    SendDlgItemMessageA(window, treedesk::CDlgNewTarget::kSource, CB_SETCURSEL, 1, 0);
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(treedesk::DoTreeDeskModal(dialog), IDOK);
  EXPECT_EQ(helpIds, (std::vector<LONG>{4463, 4485}));
  EXPECT_EQ(dialog.newName, "Test_2");
  EXPECT_EQ(dialog.projectName, "Main");
  EXPECT_EQ(dialog.sourceConfiguration, "Release");
}

TEST_F(FileEditsTest, DependenceDialogOffersNoProjectThatDependsOnTheCurrent) {
  treedesk::CDlgDependence dialog;
  dialog.projects = {"A", "B", "C", "D", "E"};
  // B needs C through nothing else; A needs C through B; D and E link each
  // other (a hand-edited cycle); E's list starts with a name that is no
  // project.
  dialog.links = {"B;", "C;", "", "E;", "X;D;"};
  dialog.firstProject = "C";
  std::vector<std::string> offeredForC, offeredForA;
  std::vector<bool> checkedForA;
  zt::ModalHookScope hook([&](HWND window) {
    offeredForC = dialog.Offered();
    dialog.ChooseProject("A");
    offeredForA = dialog.Offered();
    checkedForA = dialog.Checked();
    dialog.SetChecked(2, true);  // D
    // Passing through E with its checks untouched keeps its list whole,
    // the name that is no project included.
    dialog.ChooseProject("E");
    dialog.ChooseProject("A");
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(treedesk::DoTreeDeskModal(dialog), IDOK);
  EXPECT_EQ(offeredForC, (std::vector<std::string>{"D", "E"}));
  EXPECT_EQ(offeredForA, (std::vector<std::string>{"B", "C", "D", "E"}));
  EXPECT_EQ(checkedForA, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(dialog.links[0], "B;D;");
  EXPECT_EQ(dialog.links[4], "X;D;");
}

TEST_F(FileEditsTest, DependenciesAreAppliedOnlyWhenChanged) {
  service.projectDataFor[{7, "Main"}] = "My Lib;";
  zt::ModalHookScope same([&](HWND window) { zui::PressDialogButton(window, IDOK); });
  EXPECT_TRUE(svc.ShowDependencies(""));
  EXPECT_EQ(Count("RemoveLinkProject") + Count("AddLinkProject"), 0u);
}

TEST_F(FileEditsTest, MakefileExportNeedsACheckedProject) {
  treedesk::CDlgMakefileExport dialog(&svc);
  dialog.projects = {"Main", "My Lib"};
  dialog.paths = {"main.mak", "lib.mak"};
  dialog.activeProject = "None";
  bool stayed = false;
  std::vector<bool> selected, checked;
  zt::ModalHookScope hook([&](HWND window) {
    zui::PressDialogButton(window, IDOK);
    stayed = IsWindowVisible(window) != FALSE;
    // Select All selects the rows; a click on a selected row's box checks
    // every selected row.
    zui::PressDialogButton(window, treedesk::CDlgMakefileExport::kSelectAll);
    for (int i = 0; i < dialog.list.GetItemCount(); ++i) {
      selected.push_back(dialog.list.IsItemSelected(i) != FALSE);
      checked.push_back(dialog.list.GetCheck(i) != FALSE);
    }
    CRect row;
    dialog.list.GetItemRect(1, &row, LVIR_ICON);
    SendMessageA(dialog.list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 2, row.CenterPoint().y));
    SendMessageA(GetDlgItem(window, treedesk::CDlgMakefileExport::kModeOther), BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(GetDlgItem(window, treedesk::CDlgMakefileExport::kModeNormal), BM_SETCHECK, BST_UNCHECKED, 0);
    zui::PressDialogButton(window, IDOK);
  });
  EXPECT_EQ(treedesk::DoTreeDeskModal(dialog), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(selected, (std::vector<bool>{true, true}));
  EXPECT_EQ(checked, (std::vector<bool>{false, false}));
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].helpId, 4451);
  EXPECT_EQ(dialog.projects, (std::vector<std::string>{"Main", "My Lib"}));
  EXPECT_EQ(dialog.mode, 1);
}

TEST_F(FileEditsTest, ConfigurationTreeAllowsRemovingOnlyASecondConfiguration) {
  treedesk::CDlgOrganiModify dialog(&svc);
  dialog.projects = {"Main", "My Lib"};
  dialog.configurations = {"Debug;Release", "Release"};
  dialog.activeProject = "Main";
  dialog.activeTarget = "Release";
  std::vector<bool> states;
  zt::ModalHookScope hook([&](HWND window) {
    auto removable = [&] { return IsWindowEnabled(GetDlgItem(window, treedesk::CDlgOrganiModify::kRemove)) != FALSE; };
    EXPECT_EQ(dialog.tree.GetItemText(dialog.tree.GetSelectedItem()).str(), "Release");
    states.push_back(removable());
    HTREEITEM lib = dialog.tree.GetNextSiblingItem(dialog.tree.GetRootItem());
    dialog.tree.SelectItem(dialog.tree.GetChildItem(lib));
    dialog.UpdateRemoveButton();
    states.push_back(removable());
    dialog.tree.SelectItem(lib);
    dialog.UpdateRemoveButton();
    states.push_back(removable());
    zui::PressDialogButton(window, IDOK);
  });
  treedesk::DoTreeDeskModal(dialog);
  EXPECT_EQ(states, (std::vector<bool>{true, false, false}));
}

}  // namespace
