#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dependencyview.h"
#include "fileview.h"
#include "mfc/wnd.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "sampletree.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

using tdtest::Journal;

class WorkspaceTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    frame = std::make_unique<CWnd>();
    ASSERT_TRUE(
        frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    host = zc::MakeObject<tdtest::FakeHost>();
    for (Journal** j :
         {&service.journal, &host->journal, &hostWorkspace.journal, &tabs.journal, &sources.journal, &build.journal})
      *j = &journal;
    svc = std::make_unique<treedesk::CPrjSvc>();
    svc->project = &service;
    svc->host = host.Get();
    svc->hostWorkspace = &hostWorkspace;
    svc->tabs = &tabs;
    svc->sources = &sources;
    svc->build = &build;
    svc->combos = &combos;
    svc->viewParent = frame.get();
    sandbox().writeFile("W/src/a.c", "");
    sandbox().writeFile("W/inc/a.h", "");
    watched = {"C:\\W\\src", "C:\\W\\inc"};
    service.projectData[5] = "Main";
    service.projectData[1] = "Debug";
    service.projectData[58] = "C:\\W\\work.zbl";
    service.projectData[1016] = watched[0] + ";" + watched[1];
    service.projectNames = {"Main", "My Lib"};
    service.projectLists = {"Debug;Release", "Debug"};
    service.sourceControl = true;
    service.onDraw = [this](LONG) { tree = tdtest::FillSampleTree(*treedesk::GetFileView(), service); };
  }
  void TearDown() override {
    svc.reset();
    frame->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  // Whether `wanted` appears in the journal in this order (others between).
  ::testing::AssertionResult InOrder(const std::vector<std::string>& wanted) {
    size_t at = 0;
    for (const auto& entry : journal)
      if (at < wanted.size() && entry == wanted[at]) ++at;
    if (at == wanted.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const auto& entry : journal) all += "\n  " + entry;
    return ::testing::AssertionFailure() << "missing \"" << wanted[at] << "\" in:" << all;
  }
  size_t Count(const std::string& entry) {
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
  }

  Journal journal;
  std::unique_ptr<CWnd> frame;
  tdtest::FakeProjectService service;
  zc::ComPtr<zc::ComObject<tdtest::FakeHost>> host;
  tdtest::FakeHostWorkspace hostWorkspace;
  tdtest::FakeTabs tabs;
  tdtest::FakeSources sources;
  tdtest::FakeBuild build;
  tdtest::ComboRecorder combos{1};
  std::unique_ptr<treedesk::CPrjSvc> svc;
  tdtest::SampleTree tree;
  std::vector<std::string> watched;
};

TEST_F(WorkspaceTest, OpenMakesItsCallsInOrderAndReusesTheView) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  EXPECT_TRUE(InOrder({"OpenWorkspace", "AddTab 3 Files 28002", "DrawFileViewEx", "GetMenuStatus", "get_ProjectData 5",
                       "get_ProjectData 1016", "ActivateTab Files", "get_ProjectData 58",
                       "LoadFrameState Builder C:\\W\\work.zbl", "GetProjectsAndConfigurations", "ProjectCommand 2",
                       "CallNotify 12800"}));
  EXPECT_EQ(svc->notify.watched, watched);
  EXPECT_EQ(hostWorkspace.profileKind, "zbp");
  treedesk::CFileView* view = treedesk::GetFileView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetItemState(tree.main, TVIS_BOLD) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(combos.entries[0], (std::vector<std::string>{"Debug", "Release"}));

  ASSERT_TRUE(svc->CloseWorkspace());
  journal.clear();
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  EXPECT_EQ(treedesk::GetFileView(), view);
  EXPECT_EQ(Count("InsertTab 3 Files 28002"), 1u);
  EXPECT_EQ(Count("AddTab 3 Files 28002"), 0u);
}

TEST_F(WorkspaceTest, RefusedCloseChangesNothing) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  struct Case {
    const char* what;
    LONG veto;
    HRESULT save;
  } cases[] = {{"add-in veto", treedesk::kEventWorkspaceClosing, S_OK}, {"save cancelled", 0, S_FALSE}};
  for (const auto& c : cases) {
    journal.clear();
    host->vetoed = c.veto;
    sources.saveAnswer = c.save;
    EXPECT_FALSE(svc->CloseWorkspace()) << c.what;
    EXPECT_EQ(Count("ExecuteMake DeleteString"), 0u) << c.what;
    EXPECT_EQ(Count("CloseSourceWindows"), 0u) << c.what;
    EXPECT_EQ(Count("RemoveTab Files"), 0u) << c.what;
    EXPECT_EQ(svc->notify.watched, watched) << c.what;
    EXPECT_EQ(svc->projects.size(), 2u) << c.what;
    EXPECT_EQ(svc->activeProject, "Main") << c.what;
  }
  EXPECT_EQ(Count("CallNotify 12801"), 0u) << "a cancelled save asks no add-in";
}

TEST_F(WorkspaceTest, CloseSavesThenEmptiesEverything) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  journal.clear();
  ASSERT_TRUE(svc->CloseWorkspace());
  EXPECT_TRUE(InOrder({"SaveAll", "CallNotify 12801", "ExecuteMake DeleteString", "CloseSourceWindows",
                       "CloseWorkspace", "RemoveTab Files"}));
  EXPECT_TRUE(svc->projects.empty());
  EXPECT_TRUE(svc->activeProject.empty());
  EXPECT_TRUE(svc->notify.watched.empty());
  EXPECT_TRUE(combos.entries[0].empty());
  EXPECT_EQ(treedesk::GetFileView()->GetCount(), 0u);
  EXPECT_FALSE(treedesk::GetFileView()->IsWindowVisible());
  ASSERT_FALSE(host->dockWindows.empty());
  EXPECT_EQ(host->dockWindows.back(), 0);
}

TEST_F(WorkspaceTest, ActiveProjectAndConfigurationCombos) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  treedesk::CFileView* view = treedesk::GetFileView();
  service.projectData[5] = "My Lib";
  service.projectNames = {"Main", "My Lib"};
  service.projectLists = {"Debug;Release", "Lib1;Lib2"};
  service.projectData[1] = "lib2";
  journal.clear();
  svc->SetActiveProject("My Lib");
  EXPECT_TRUE(InOrder({"OpenProject", "get_ProjectData 5", "GetProjectsAndConfigurations", "RefreshFileView"}));
  EXPECT_EQ(view->GetItemState(tree.lib, TVIS_BOLD) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(view->GetItemState(tree.main, TVIS_BOLD) & TVIS_BOLD, 0u);
  EXPECT_EQ(combos.entries[0], (std::vector<std::string>{"Lib1", "Lib2"}));
  EXPECT_EQ(combos.selected[0], 1);

  // A refresh of its own is left to the caller while suppressed.
  svc->suppressRefresh = 1;
  journal.clear();
  svc->SetActiveProject("My Lib");
  EXPECT_EQ(Count("RefreshFileView"), 0u);

  // Choosing in a combo makes that configuration active.
  combos.selected[0] = 0;
  svc->OnTargetComboSelect(0);
  EXPECT_EQ(svc->activeTarget, "Lib1");
  ASSERT_FALSE(service.CallsNamed("put_ProjectData").empty());
  EXPECT_EQ(service.CallsNamed("put_ProjectData").back().value, "Lib1");

  // A combo the host made later gets the list and the active entry.
  service.projectData[6] = "Lib1;Lib2";
  svc->activeTarget = "LIB2";
  svc->FillTargetCombo(0);
  EXPECT_EQ(combos.entries[0], (std::vector<std::string>{"Lib1", "Lib2"}));
  EXPECT_EQ(combos.selected[0], 1);
  svc->activeTarget = "none";
  svc->FillTargetCombo(0);
  EXPECT_EQ(combos.selected[0], -1);
}

TEST_F(WorkspaceTest, TheDependencyViewMarksTheNewActiveProject) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  service.projectData[52] = "work";
  service.projectData[4] = "Main;My Lib;";
  svc->ShowDependencyView(1);
  treedesk::CDependencyView* links = svc->DependencyView();
  ASSERT_NE(links, nullptr);
  HTREEITEM main = links->GetRootItem();
  HTREEITEM lib = links->GetNextSiblingItem(main);
  ASSERT_NE(lib, HTREEITEM());
  EXPECT_EQ(links->GetItemState(main, TVIS_BOLD) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
  service.projectData[5] = "My Lib";
  svc->SetActiveProject("My Lib");
  EXPECT_EQ(links->GetItemState(lib, TVIS_BOLD) & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(links->GetItemState(main, TVIS_BOLD) & TVIS_BOLD, 0u);
}

TEST_F(WorkspaceTest, BuildLayoutFollowsProfileChanges) {
  svc->activeProject = "Main";
  struct Case {
    std::string first, second, kind, expected;
  } cases[] = {
      {"", "zbp", "zbp", "SaveFrameState Builder C:\\W\\work.zbl"},
      {"ZBP", "zdp", "zdp", "LoadFrameState Builder C:\\W\\work.zbl"},
      {"zbp", "zbp", "zbp", ""},
      {"", "zbp", "zdp", ""},  // the layout of another profile kind is not the builder's
  };
  for (const auto& c : cases) {
    journal.clear();
    hostWorkspace.profileKind = c.kind;
    svc->OnProfileChange(c.first, c.second);
    const bool saved = Count("SaveFrameState Builder C:\\W\\work.zbl") == 1;
    const bool loaded = Count("LoadFrameState Builder C:\\W\\work.zbl") == 1;
    EXPECT_EQ(saved, c.expected.rfind("Save", 0) == 0) << c.first << "/" << c.second;
    EXPECT_EQ(loaded, c.expected.rfind("Load", 0) == 0) << c.first << "/" << c.second;
  }
  // Without an active project nothing is saved or loaded.
  svc->activeProject.clear();
  journal.clear();
  hostWorkspace.profileKind = "zbp";
  svc->SaveFrameWork();
  svc->LoadFrameWork();
  EXPECT_EQ(Count("SaveFrameState Builder C:\\W\\work.zbl") + Count("LoadFrameState Builder C:\\W\\work.zbl"), 0u);
}

TEST_F(WorkspaceTest, OpenFileByType) {
  struct Case {
    const char* path;
    bool workspaceOpen;
    LONG code;
    bool toService;
  } cases[] = {
      {"C:\\P\\old.MAK", true, treedesk::kErrMakefileWhileOpen, false},
      {"C:\\P\\app.zbp", true, treedesk::kErrProjectWhileOpen, false},
      {"C:\\P\\old.mak", false, 0, true},
  };
  for (const auto& c : cases) {
    service.projectData[53] = c.workspaceOpen ? "C:\\W" : "";
    svc->lastErrorCode = 0;
    const size_t before = service.CallsNamed("OpenFileByType").size();
    EXPECT_EQ(svc->OpenFile(c.path), c.toService) << c.path;
    if (!c.toService) {
      EXPECT_EQ(svc->lastErrorCode, c.code) << c.path;
    }
    EXPECT_EQ(service.CallsNamed("OpenFileByType").size() - before, c.toService ? 1u : 0u) << c.path;
  }
  service.openByTypeAnswer = S_FALSE;
  service.errorCode = 0x4002AAAA;
  service.errorText = "cannot open";
  EXPECT_FALSE(svc->OpenFile("C:\\P\\x.zws"));
  EXPECT_EQ(svc->lastErrorCode, 0x4002AAAA);
  EXPECT_EQ(svc->lastErrorText, "cannot open");
}

TEST_F(WorkspaceTest, AddAndRemoveProjects) {
  ASSERT_TRUE(svc->OpenWorkspace("C:\\W\\work.zws"));
  svc->ClearWatchFiles();
  EXPECT_TRUE(svc->AddProject("C:\\W\\new.zbp"));
  EXPECT_EQ(svc->notify.watched, watched);

  EXPECT_FALSE(svc->RemoveProject("Nope"));
  EXPECT_EQ(svc->lastErrorCode, treedesk::kErrNoSuchProject);
  EXPECT_EQ(svc->lastErrorText, "The project is not in the workspace.");

  treedesk::CFileView* view = treedesk::GetFileView();
  EXPECT_TRUE(svc->RemoveProject("my lib"));
  EXPECT_EQ(view->FindProjectItem("My Lib"), HTREEITEM());
  ASSERT_EQ(service.CallsNamed("DeleteItems").size(), 1u);
  ASSERT_EQ(service.CallsNamed("RemoveProject").size(), 1u);

  service.errorCode = 0x40021100;
  EXPECT_FALSE(svc->AddProject("C:\\W\\bad.zbp"));
  EXPECT_EQ(svc->lastErrorCode, 0x40021100);
}

TEST_F(WorkspaceTest, CloseVetoWhileBuildingAndChecks) {
  tdtest::FakeMessageHelp help;
  svc->messageHelp = &help;
  EXPECT_FALSE(svc->QueryCloseVeto());
  build.building = 1;
  EXPECT_TRUE(svc->QueryCloseVeto());
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].helpId, 4490);
  EXPECT_EQ(help.boxes[0].caption, "");

  svc->LoadProjectList();
  std::string project, configuration;
  EXPECT_TRUE(svc->CheckProjectAndTarget("", "", project, configuration));
  EXPECT_EQ(project + "/" + configuration, "Main/Debug");
  EXPECT_FALSE(svc->CheckProjectAndTarget("Other", "", project, configuration));
  EXPECT_EQ(svc->lastErrorCode, treedesk::kErrNoSuchProject);
  EXPECT_FALSE(svc->CheckProjectAndTarget("My Lib", "Release", project, configuration));
  EXPECT_EQ(svc->lastErrorCode, treedesk::kErrNoSuchConfiguration);
  EXPECT_EQ(svc->lastErrorText, "The configuration does not belong to the project.");

  EXPECT_FALSE(svc->IsWorkspaceModified());
  service.projectData[13] = "1";
  EXPECT_TRUE(svc->IsWorkspaceModified());
  svc->messageHelp = nullptr;
}

TEST_F(WorkspaceTest, LinkerCommandFileAndRescan) {
  service.projectData[6] = "Debug;Release";
  svc->SetLinkerCommandFile("Main", "", "C:\\W\\main.txt");
  EXPECT_TRUE(service.CallsNamed("put_ProjectData").empty());
  svc->SetLinkerCommandFile("Main", "", "C:\\W\\main.LCF");
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].second + "," + puts[1].second, "Debug,Release");
  EXPECT_EQ(puts[0].value, "C:\\W\\main.LCF");

  journal.clear();
  EXPECT_TRUE(svc->OnHostEvent(treedesk::kEventRescanProjects, "", ""));
  EXPECT_TRUE(InOrder({"put_ProjectData 1018", "ProjectCommand 10002"}));
  EXPECT_TRUE(svc->OnHostEvent(treedesk::kEventUpdateProjects, "", ""));
  EXPECT_EQ(Count("get_ProjectData 1019"), 1u);
  EXPECT_FALSE(svc->OnHostEvent(0x3999, "", ""));
}

}  // namespace
