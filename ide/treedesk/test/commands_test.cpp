// The file view's command enable rules, its context menu and Delete.
#include <gtest/gtest.h>

#include <algorithm>

#include "copydata.h"
#include "viewfixture.h"

namespace {

using CommandsTest = tdtest::ViewFixture;

bool HasEntry(const std::vector<std::string>& menu, UINT id) {
  const std::string prefix = std::to_string(id) + ":";
  return std::any_of(menu.begin(), menu.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
}

std::string Entry(const std::vector<std::string>& menu, UINT id) {
  const std::string prefix = std::to_string(id) + ":";
  for (const auto& e : menu)
    if (e.rfind(prefix, 0) == 0) return e.substr(prefix.size());
  return "";
}

TEST_F(CommandsTest, CompileFollowsTheContextNodeAndTheSourceCount) {
  struct Case {
    std::vector<HTREEITEM> selection;
    HTREEITEM context;
    bool enabled;
  };
  const Case cases[] = {
      {{t.mainC, t.libC}, t.mainC, false},       // two C sources
      {{t.mainC, t.sources}, t.mainC, true},     // one C source and a folder
      {{t.mainC, t.sources}, t.sources, false},  // the context node is the folder
      {{t.utilAsm}, t.utilAsm, false},           // not a C source
  };
  for (const auto& c : cases) {
    view->ClearSelection();
    for (HTREEITEM node : c.selection) view->SetSelected(node, TRUE);
    ContextMenu(c.context);
    EXPECT_EQ(view->IsCommandEnabled(36686), c.enabled) << view->NodeText(c.context);
  }
  // A source drawn with the image of other sources that the project
  // service gives an object file (another project's C source, which Ctrl+F7
  // compiles) offers Compile too, with its name.
  service.itemFileData[{0, tdtest::Token(t.utilAsm)}] = "util.rel";
  Select({t.utilAsm});
  const std::vector<std::string> menu = ContextMenu(t.utilAsm);
  EXPECT_TRUE(view->IsCommandEnabled(36686));
  EXPECT_EQ(Entry(menu, 36686).rfind("&Compile util.asm", 0), 0u) << Entry(menu, 36686);
}

// Set as Active Project hands the project's file to the host, whose
// activation the project service and the views then follow.
TEST_F(CommandsTest, SetAsActiveProjectOpensTheProjectInTheHost) {
  service.projectDataFor[{50, "My Lib"}] = "C:\\W\\lib\\lib.zpr";
  ContextMenu(t.lib);
  journal.clear();
  EXPECT_TRUE(view->RunCommand(36682));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "OpenProject C:\\W\\lib\\lib.zpr"), journal.end())
      << ::testing::PrintToString(journal);
}

TEST_F(CommandsTest, DeleteNeedsProjectsAfterTheFirstNode) {
  struct Case {
    std::vector<HTREEITEM> selection;
    bool enabled;
  };
  const Case cases[] = {
      {{t.mainC, t.lib}, true},   {{t.lcf, t.link, t.lib}, false},
      {{t.main, t.mainC}, false}, {{t.mainC, t.utilAsm}, false},
      {{t.group}, false},         {{t.function}, false},
      {{t.link}, true},
  };
  for (const auto& c : cases) {
    view->ClearSelection();
    for (HTREEITEM node : c.selection) view->SetSelected(node, TRUE);
    EXPECT_EQ(view->IsCommandEnabled(57632), c.enabled) << view->NodeText(c.selection.front());
  }
}

TEST_F(CommandsTest, DeleteOfALinkRemovesOnlyTheLink) {
  Select({t.link});
  help.answer = IDNO;
  EXPECT_TRUE(view->RunCommand(57632));
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].helpId, 4455);
  EXPECT_EQ(Count("RemoveLinkProject"), 0u) << "No keeps the link";

  help.answer = IDYES;
  EXPECT_TRUE(view->RunCommand(57632));
  EXPECT_EQ(Count("RemoveLinkProject"), 1u);
  EXPECT_EQ(Count("RemoveProject"), 0u);
  EXPECT_EQ(Count("DeleteItems"), 0u) << "the project stays";
  EXPECT_EQ(Children(t.main), (std::vector<std::string>{"Sources", "main.lcf", "Dependencies"}));
}

TEST_F(CommandsTest, DeleteOfFilesGroupsThemByFolder) {
  // A file followed by projects: the files go in one call per folder.
  Select({t.lcf, t.lib});
  help.answer = IDYES;
  EXPECT_TRUE(view->RunCommand(57632));
  EXPECT_EQ(help.boxes.back().helpId, 4453);
  EXPECT_EQ(Children(t.root), (std::vector<std::string>{"Main [Vorn]"}));
  EXPECT_EQ(Children(t.main), (std::vector<std::string>{"Sources", "Dependencies", "lib"}));
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_FALSE(puts.empty());
  EXPECT_EQ(puts.back().code, 20) << "the linker command files are reset";
}

TEST_F(CommandsTest, ProjectCommandsFollowTheSelectionAndTheStatus) {
  Select({t.main, t.lib});
  EXPECT_FALSE(view->IsCommandEnabled(36615)) << "copy";
  EXPECT_FALSE(view->IsCommandEnabled(36613)) << "rename";
  EXPECT_TRUE(view->IsCommandEnabled(36614)) << "remove";
  Select({t.main});
  EXPECT_TRUE(view->IsCommandEnabled(36615));
  EXPECT_TRUE(view->IsCommandEnabled(36613));
  Select({t.main, t.mainC});
  EXPECT_FALSE(view->IsCommandEnabled(36614));

  Select({t.main});
  treedesk::ExecuteStatus& status = treedesk::Shell().status;
  for (int flag = 0; flag < 3; ++flag) {
    status = treedesk::ExecuteStatus();
    if (flag == 0) status.SetBusy(1);
    if (flag == 1) status.SetScriptRunning(1);
    if (flag == 2) status.SetTargetConnected(1);
    for (UINT id : {36613u, 36614u, 36615u}) EXPECT_FALSE(view->IsCommandEnabled(id)) << id << " flag " << flag;
  }
}

TEST_F(CommandsTest, PasteNeedsOneNodeAndACopy) {
  Select({t.mainC});
  EXPECT_FALSE(view->IsCommandEnabled(57637)) << "empty clipboard";
  EXPECT_TRUE(view->IsCommandEnabled(57634));
  EXPECT_TRUE(view->RunCommand(57634));
  ASSERT_EQ(view->copyList.size(), 1u);
  Select({t.sources});
  EXPECT_TRUE(view->IsCommandEnabled(57637));
  Select({t.sources, t.lib});
  EXPECT_FALSE(view->IsCommandEnabled(57637));
  Select({t.function});
  EXPECT_FALSE(view->IsCommandEnabled(57634)) << "a function node alone is no copy";
  Select({t.main});
  EXPECT_FALSE(view->IsCommandEnabled(57634));
}

TEST_F(CommandsTest, ContextMenuCaptionsAndKeyTexts) {
  host->keyTexts[36705] = "F7";
  host->keyTexts[36704] = "Ctrl+Shift+F7";
  Select({t.mainC});
  std::vector<std::string> menu = ContextMenu(t.mainC);
  EXPECT_EQ(Entry(menu, 36686), "&Compile main.c\tCtrl+Shift+F7");
  EXPECT_FALSE(HasEntry(menu, 36689)) << "always taken out";
  EXPECT_FALSE(HasEntry(menu, 36690)) << "no listing count";
  EXPECT_FALSE(HasEntry(menu, 36719)) << "no version-control provider";
  EXPECT_TRUE(std::find(host->keyAsked.begin(), host->keyAsked.end(), 36704) != host->keyAsked.end());

  // With two nodes the caption stays; a listing names the entry.
  service.fileData[301] = "1;1;1;1;0";
  service.fileData[11] = "C:\\W\\Debug\\main.lis";
  Select({t.mainC, t.utilAsm});
  menu = ContextMenu(t.utilAsm);
  EXPECT_EQ(Entry(menu, 36686), "&Compile\tCtrl+Shift+F7");
  EXPECT_EQ(Entry(menu, 36690), "Open &Listing main.lis");

  menu = ContextMenu(t.main);
  EXPECT_EQ(Entry(menu, 36672), "&Build\tF7") << "asked under 36705";
  // Without a context node the group's first entry and no separator lead.
  view->ClearSelection();
  menu = ContextMenu(HTREEITEM());
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front(), "-");
  EXPECT_TRUE(HasEntry(menu, 36699));
  menu = ContextMenu(t.group);
  EXPECT_TRUE(HasEntry(menu, 36701));
  EXPECT_FALSE(HasEntry(menu, 36699));
}

TEST_F(CommandsTest, OnlyTheFirstDoubledSeparatorIsMended) {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 1, "A");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 2, "B");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenuA(menu, MF_STRING, 3, "C");
  treedesk::CFileView::MendSeparators(menu);
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
  EXPECT_EQ(ids, (std::vector<UINT>{1, 0, 2, 0, 0, 3}));
  ::DestroyMenu(menu);
}

TEST_F(CommandsTest, VersionControlEntriesFollowTheMenuState) {
  service.sourceControl = true;
  service.menuAnswers = {1};
  Select({t.mainC});
  std::vector<std::string> menu = ContextMenu(t.mainC);
  EXPECT_TRUE(HasEntry(menu, 36719));
  EXPECT_FALSE(HasEntry(menu, 36720));
  EXPECT_FALSE(HasEntry(menu, 36723));
  EXPECT_EQ(view->versionControlFlags, 2);
}

TEST_F(CommandsTest, ContextMenuRunsThePickedCommand) {
  UINT shownFirst = 0;
  HWND owner = HWND();
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND to) -> UINT {
    owner = to;
    shownFirst = ::GetMenuItemID(menu, 0);
    return 36699;
  });
  Select({t.main});
  view->ShowContextMenu(CPoint(0, 0), 1);
  zui::SetTrackPopupMenuHook(nullptr);
  zui::PumpUntilIdle();
  EXPECT_EQ(shownFirst, 36672u) << "the project's submenu";
  EXPECT_EQ(owner, view->GetSafeHwnd());
  EXPECT_EQ(view->contextKind, treedesk::kNodeProject);
  EXPECT_EQ(Count("RefreshFileView"), 1u);
}

TEST_F(CommandsTest, BusyDisablesBuildCommands) {
  Select({t.main});
  ContextMenu(t.main);
  EXPECT_TRUE(view->IsCommandEnabled(36672));
  treedesk::Shell().status.SetScriptRunning(1);
  EXPECT_FALSE(view->IsCommandEnabled(36672));
  EXPECT_TRUE(view->IsCommandEnabled(36692)) << "always";
  EXPECT_FALSE(view->IsCommandEnabled(57602)) << "file commands are off in the view";
}

TEST_F(CommandsTest, ProjectDataCommandsAndNewFileInAProject) {
  Select({t.main, t.sources, t.group, t.mainC});
  zt::AnswerMessageBoxes({IDCANCEL});
  view->RunProjectDataCommands(1009, 1011);
  EXPECT_EQ(Count("put_ProjectData"), 0u) << "the selection holds sources: cancelled";

  Select({t.main, t.sources, t.group});
  zt::AnswerMessageBoxes({IDOK});
  view->RunProjectDataCommands(1010, 1012);
  std::vector<std::string> puts;
  for (const auto& call : service.CallsNamed("put_ProjectData"))
    puts.push_back(std::to_string(call.code) + " " + call.first + " " + call.value);
  EXPECT_EQ(puts, (std::vector<std::string>{"1010 Main ", "1010 Main Sources", "1012 Main "}));
  EXPECT_EQ(view->timerEnabled, 1);

  hostWorkspace.projectNameList = {"Quor", "Vorn"};
  service.projectDataFor[{16, "Main"}] = "vorn";
  view->contextNode = t.sources;
  view->NewFileInProject();
  EXPECT_EQ(host->functionCalls, (std::vector<std::string>{"77,4,0,1"}));
  EXPECT_EQ(view->newFileFlag, 0);
}

}  // namespace
