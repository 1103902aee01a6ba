// The linker command file question, the dependency update dialog and the
// build of the file view's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "builddialogs.h"
#include "fileview.h"
#include "kitbag/settings.h"
#include "mfc/globals.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "sampletree.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "ui/commctrl.h"
#include "ui/zui.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/module.h"

namespace {

std::string DialogItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::string DialogCaption(HWND dialog) {
  char text[256] = {};
  GetWindowTextA(dialog, text, sizeof text);
  return text;
}

class BuildDialogsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    zui::ClearMessageBoxes();
    frame = std::make_unique<CWnd>();
    ASSERT_TRUE(
        frame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0));
    host = zc::MakeObject<tdtest::FakeHost>();
    for (tdtest::Journal** j : {&service.journal, &build.journal, &sources.journal, &hostWorkspace.journal})
      *j = &journal;
    svc.project = &service;
    svc.host = host.Get();
    svc.build = &build;
    svc.sources = &sources;
    svc.hostWorkspace = &hostWorkspace;
    svc.messageHelp = &help;
    svc.projects = {"Main", "My Lib"};
    svc.projectConfigurations = {"Debug;Release", "Release"};
    svc.activeProject = "Main";
    svc.activeTarget = "Debug";
    service.projectData[123] = "TreeDeskDialogStop" + std::to_string(GetCurrentProcessId());
    view = std::make_unique<treedesk::CFileView>();
    view->front = &svc;
    ASSERT_TRUE(view->CreateView(frame.get(), treedesk::kFileViewControlId));
    treedesk::SetFileView(view.get());
    t = tdtest::FillSampleTree(*view, service);
  }
  void TearDown() override {
    svc.WaitForBuildWorker();
    svc.notify.Stop();
    treedesk::SetFileView(nullptr);
    view.reset();
    frame->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  size_t Asked(const char* name, LONG code) {
    size_t n = 0;
    for (const auto& call : service.Calls()) n += call.name == name && call.code == code;
    return n;
  }
  // Lets the dialog's worker end and its closing timer fire.
  void RunUntilHidden(HWND dialog) {
    for (int i = 0; i < 2000 && IsWindowVisible(dialog); ++i) {
      zui::PumpUntilIdle();
      sandbox().clock().advance(60);
      zui::PumpUntilIdle();
      if (IsWindowVisible(dialog)) Sleep(2);
    }
  }

  std::unique_ptr<CWnd> frame;
  tdtest::Journal journal;
  tdtest::FakeProjectService service;
  tdtest::FakeBuild build;
  tdtest::FakeSources sources;
  tdtest::FakeHostWorkspace hostWorkspace;
  tdtest::FakeMessageHelp help;
  zc::ComPtr<zc::ComObject<tdtest::FakeHost>> host;
  treedesk::CPrjSvc svc;
  std::unique_ptr<treedesk::CFileView> view;
  tdtest::SampleTree t;
};

TEST_F(BuildDialogsTest, LinkerCommandFileQuestion) {
  using treedesk::CDlgLCFOpen;
  service.projectData[109] = "C:\\W\\main.lcf";
  struct Case {
    LONG kind;
    int button;        // pressed after the check box is set
    int askAgain;      // the check box's state when pressed
    bool goesOn;       // the build goes on
    bool storesNoAsk;  // "1" stored under code 108
    bool opens;        // the linker command file is opened
  } cases[] = {
      {treedesk::kBuild, CDlgLCFOpen::kBuildButton, 1, true, false, false},
      {treedesk::kRebuild, CDlgLCFOpen::kBuildButton, 0, true, true, false},
      {treedesk::kRebuild, CDlgLCFOpen::kOpenButton, 0, false, true, true},
      {treedesk::kBuild, IDCANCEL, 0, false, false, false},
  };
  for (const auto& c : cases) {
    host->opened.clear();
    service.calls.clear();
    svc.lastErrorCode = 0;
    service.projectData[108] = "";
    zt::ModalHookScope hook([&](HWND dialog) {
      const bool rebuild = c.kind == treedesk::kRebuild;
      EXPECT_EQ(DialogItemText(dialog, CDlgLCFOpen::kBuildButton), rebuild ? "&Rebuild All" : "&Build");
      EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, CDlgLCFOpen::kBuildText)) != 0, !rebuild);
      EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, CDlgLCFOpen::kRebuildText)) != 0, rebuild);
      EXPECT_EQ(IsDlgButtonChecked(dialog, CDlgLCFOpen::kAskAgain), 1u);
      CheckDlgButton(dialog, CDlgLCFOpen::kAskAgain, static_cast<UINT>(c.askAgain));
      zui::PressDialogButton(dialog, IDHELP);
      EXPECT_EQ(help.topics.back(), "html\\BLD_DLG_LCFOpen.htm");
      zui::PressDialogButton(dialog, c.button);
    });
    EXPECT_EQ(svc.ConfirmLinkerCommandFile(c.kind, "Main"), c.goesOn) << c.button;
    EXPECT_EQ(Asked("put_ProjectData", 108), c.storesNoAsk ? 1u : 0u) << c.button;
    EXPECT_EQ(host->opened, c.opens ? std::vector<std::string>{"C:\\W\\main.lcf|1"} : std::vector<std::string>{});
    EXPECT_EQ(svc.lastErrorCode, c.goesOn ? 0 : treedesk::kErrLinkerFileRefused) << c.button;
    EXPECT_EQ(svc.treeIdle, 1);
    EXPECT_EQ(view->openMode, 0);
  }

  // A project that is not to be asked again, and kinds other than the two
  // builds, go on without the question.
  service.projectData[108] = "1";
  zt::ModalHookScope never([](HWND dialog) {
    ADD_FAILURE() << "asked: " << DialogCaption(dialog);
    EndDialog(dialog, IDCANCEL);
  });
  EXPECT_TRUE(svc.ConfirmLinkerCommandFile(treedesk::kRebuild, "Main"));
  service.projectData[108] = "";
  EXPECT_TRUE(svc.ConfirmLinkerCommandFile(treedesk::kCompile, "Main"));
}

TEST_F(BuildDialogsTest, DependencyUpdateReportsProgressAndItsResult) {
  sandbox().writeFile("w/src/a.c", "");
  service.projectData[1016] = "C:\\w\\src";
  svc.RegisterWatches();
  ASSERT_FALSE(svc.notify.watched.empty());
  struct Case {
    int mode;
    const char* answer;
    LONG query;
    std::vector<std::string> boxes;
    LONG style;
  } cases[] = {
      {0, "0", 125, {"The dependencies were updated."}, 0},
      {1, "1", 126, {"The dependencies could not be updated."}, 0x10},
  };
  for (const auto& c : cases) {
    help.boxes.clear();
    service.projectData[c.query] = c.answer;
    HWND seen = HWND();
    zt::ModalHookScope hook([&](HWND dialog) {
      seen = dialog;
      EXPECT_EQ(DialogCaption(dialog), c.mode == 0 ? "Update Dependencies - Update Dependencies"
                                                   : "Update Dependencies - Update All Dependencies");
      EXPECT_TRUE(svc.notify.watched.empty()) << "the watches are dropped while the scan runs";
      PostMessageA(dialog, WM_USER, 0, 10);
      PostMessageA(dialog, WM_USER + 1, 0, 0);
      PostMessageA(dialog, WM_USER + 1, 0, 0);
      PostMessageA(dialog, WM_USER + 3, 0, reinterpret_cast<LPARAM>(zo::BstrFromAnsi("app")));
      zui::PumpUntilIdle();
      EXPECT_EQ(SendDlgItemMessageA(dialog, treedesk::CDlgUpdateDependency::kProgress, PBM_GETPOS, 0, 0), 2);
      EXPECT_EQ(DialogItemText(dialog, treedesk::CDlgUpdateDependency::kProjectText),
                "Updating the dependencies of app...");
      RunUntilHidden(dialog);
    });
    EXPECT_TRUE(svc.RunDependencyUpdate(c.mode));
    const auto asked = service.CallsNamed("get_ProjectData");
    bool withHandle = false;
    for (const auto& call : asked)
      withHandle |= call.code == c.query && call.second == std::to_string(static_cast<std::uint32_t>(seen));
    EXPECT_TRUE(withHandle) << "the scan gets the dialog's window";
    ASSERT_EQ(help.boxes.size(), c.boxes.size());
    EXPECT_EQ(help.boxes[0].text, c.boxes[0]);
    EXPECT_EQ(help.boxes[0].style, c.style);
  }

  // A mode out of range closes at once: no scan.
  help.boxes.clear();
  service.calls.clear();
  EXPECT_TRUE(svc.RunDependencyUpdate(4));
  EXPECT_EQ(Asked("get_ProjectData", 125) + Asked("get_ProjectData", 126), 0u);
  EXPECT_TRUE(help.boxes.empty());
}

TEST_F(BuildDialogsTest, CancelledDependencyUpdateStopsTheScanAndTheBuild) {
  std::promise<void> scanning, release;
  std::shared_future<void> go = release.get_future().share();
  service.commandAnswers[10004] = {"1"};
  service.onCommand = [&](LONG code) {
    if (code != 10004) return;
    scanning.set_value();
    go.wait();
  };
  const std::string name = service.projectData[123];
  zt::ModalHookScope hook([&](HWND dialog) {
    scanning.get_future().wait();
    zui::PressDialogButton(dialog, IDCANCEL);
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog waits for the scan";
    HANDLE held = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
    EXPECT_NE(held, nullptr) << "the stop mutex tells the scan to stop";
    if (held) CloseHandle(held);
    release.set_value();
    RunUntilHidden(dialog);
  });
  ASSERT_TRUE(SetRegInt("ExecuteDependency", 1));
  service.projectData[108] = "1";
  service.commandAnswers[1] = {"Main"};
  EXPECT_FALSE(svc.BuildProject(treedesk::kBuild, "", "", false));
  EXPECT_FALSE(svc.IsBuilding());
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << "the scan's end closes the stop mutex";
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "ExecuteMake AppendString"), 0) << "no build worker";
}

TEST_F(BuildDialogsTest, BuildOfTheSelection) {
  // Compile: the selected C sources, each with its project's configuration;
  // a source's make target is the project service's object path.
  constexpr LONG kTarget = treedesk::CPrjSvc::kFileDataMakeTarget;
  service.itemFileData[{kTarget, tdtest::Token(t.mainC)}] = "main.rel";
  service.itemFileData[{kTarget, tdtest::Token(t.libC)}] = "lib.rel";
  view->SetSelected(t.mainC, TRUE);
  view->SetSelected(t.libC, TRUE);
  view->SetSelected(t.utilAsm, TRUE);
  EXPECT_TRUE(view->RequestBuild(treedesk::kCompile));
  svc.WaitForBuildWorker();
  EXPECT_EQ(svc.buildProjects, (std::vector<std::string>{"Main", "My Lib"}));
  EXPECT_EQ(svc.compileTargets, (std::vector<std::string>{"main.rel", "lib.rel"}));
  std::vector<std::string> configurations;
  for (const auto& call : service.CallsNamed("get_FileData"))
    if (call.code == kTarget &&
        (call.first == std::to_string(tdtest::Token(t.mainC)) || call.first == std::to_string(tdtest::Token(t.libC))))
      configurations.push_back(call.second);
  EXPECT_EQ(configurations, (std::vector<std::string>{"Debug", "Release"}));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "ExecuteMake DeleteString"), 1);

  // Build: the selected projects after the projects they link, each once.
  view->ClearSelection();
  view->SetSelected(t.main, TRUE);
  view->SetSelected(t.lib, TRUE);
  service.projectData[8] = "My Lib;";
  service.projectData[108] = "1";
  EXPECT_TRUE(view->RequestBuild(treedesk::kBuild));
  svc.WaitForBuildWorker();
  EXPECT_EQ(svc.buildProjects, (std::vector<std::string>{"My Lib", "Main"}));

  // A cancelled save builds nothing.
  sources.saveAnswer = S_FALSE;
  journal.clear();
  EXPECT_TRUE(view->RequestBuild(treedesk::kRebuild));
  EXPECT_TRUE(svc.buildProjects.empty());
  EXPECT_EQ(journal, std::vector<std::string>{"SaveAll"}) << "no output, no build";
}

}  // namespace
