#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "partner_fakes.h"
#include "prjsvc.h"
#include "shell/waitcursor.h"
#include "testkit/sandbox.h"
#include "win/kernel.h"
#include "win/module.h"

namespace {

using Lines = std::vector<std::string>;

class BuildWorkerTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    for (tdtest::Journal** j : {&service.journal, &build.journal, &sources.journal, &hostWorkspace.journal})
      *j = &journal;
    svc.project = &service;
    svc.build = &build;
    svc.sources = &sources;
    svc.hostWorkspace = &hostWorkspace;
    svc.projects = {"app", "main"};
    svc.projectConfigurations = {"Debug", "Debug"};
    svc.activeProject = "app";
    svc.activeTarget = "Debug";
    svc.makefileMap["app"] = "C:\\w\\app\\t.mak";
    service.commandAnswers[1] = {"app"};
    service.projectData[123] = "TreeDeskStopTest" + std::to_string(GetCurrentProcessId());
    service.projectData[108] = "1";
    service.projectData[1016] = "C:\\w";
    sandbox().writeFile("w/app/t.mak", "all:");
  }
  void TearDown() override {
    svc.WaitForBuildWorker();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  size_t Count(const std::string& entry) {
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
  }
  size_t IndexOf(const std::string& entry) {
    return static_cast<size_t>(std::find(journal.begin(), journal.end(), entry) - journal.begin());
  }
  tdtest::Journal journal;
  tdtest::FakeProjectService service;
  tdtest::FakeBuild build;
  tdtest::FakeSources sources;
  tdtest::FakeHostWorkspace hostWorkspace;
  treedesk::CPrjSvc svc;
};

TEST_F(BuildWorkerTest, SecondBuildWhilePreparingStopsTheWorker) {
  std::promise<void> entered, release;
  std::shared_future<void> go = release.get_future().share();
  hostWorkspace.onSave = [&] {
    entered.set_value();
    go.wait();
  };
  ASSERT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", false));
  entered.get_future().wait();
  EXPECT_TRUE(svc.IsBuilding());
  EXPECT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", false));
  const std::string name = service.projectData[123];
  HANDLE held = OpenMutexA(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(held, nullptr) << "the stop mutex exists while the worker prepares";
  if (held) CloseHandle(held);
  release.set_value();
  svc.WaitForBuildWorker();
  EXPECT_EQ(Count("ExecuteMake CancelString"), 1u);
  EXPECT_EQ(Count("ExecuteRequests"), 0u);
  EXPECT_FALSE(svc.IsBuilding());
  EXPECT_EQ(svc.notify.watched, (Lines{"C:\\w"}));
  EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << "no stop is left for the next build";

  // The next build goes through.
  hostWorkspace.onSave = nullptr;
  journal.clear();
  ASSERT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", false));
  svc.WaitForBuildWorker();
  EXPECT_EQ(Count("ExecuteRequests"), 1u);
  EXPECT_EQ(build.requests.size(), 3u);
}

TEST_F(BuildWorkerTest, BuildDuringARunningBuildStopsTheService) {
  build.building = 1;
  EXPECT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", true));
  EXPECT_EQ(journal, (Lines{"ExecuteMake "}));
}

TEST_F(BuildWorkerTest, CancelledSaveStartsNoWorker) {
  sources.saveAnswer = S_FALSE;
  EXPECT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", true));
  svc.WaitForBuildWorker();
  EXPECT_EQ(Count("ExecuteMake AppendString"), 0u);
  EXPECT_FALSE(svc.IsBuilding());
  EXPECT_EQ(Count("get_ProjectData 1016"), 1u);
}

TEST_F(BuildWorkerTest, RebuildCleansFirstAndCleanSendsNothing) {
  ASSERT_TRUE(svc.BuildProject(treedesk::kRebuild, "", "", false));
  svc.WaitForBuildWorker();
  ASSERT_LT(IndexOf("ExecuteRequests"), journal.size());
  EXPECT_LT(IndexOf("ExecuteMake CleanUpString"), IndexOf("ProjectCommand 10001"));
  EXPECT_LT(IndexOf("ProjectCommand 10001"), IndexOf("ExecuteRequests"));
  EXPECT_EQ(build.requests, (Lines{"REQ:BLDBGN;app;Debug",
                                   "REQ:BLDEXE;app;Debug;-f \"C:\\w\\app\\t.mak\" CFG=Debug -a;app;C:\\w\\app\\;",
                                   "REQ:BLDEND;app;Debug"}));

  journal.clear();
  svc.buildProjects = {"app"};
  ASSERT_TRUE(svc.BuildSelection(treedesk::kClean, ""));
  svc.WaitForBuildWorker();
  EXPECT_EQ(Count("ExecuteMake CleanUpEndString"), 1u);
  EXPECT_EQ(Count("ExecuteRequests"), 0u);
  EXPECT_EQ(Count("get_ProjectData 1016"), 1u) << "nothing was sent: the watches come back at once";
  EXPECT_FALSE(svc.IsBuilding());
}

TEST_F(BuildWorkerTest, FailedProjectCheckShowsTheServiceMessage) {
  tdtest::FakeMessageHelp help;
  svc.messageHelp = &help;
  service.commandAnswers[2001] = {"1"};
  service.commandResults[2001] = S_FALSE;
  service.onCommand = [&](LONG code) {
    if (code != 2001) return;
    service.errorCode = 0x40021234;
    service.errorText = "output files collide";
  };
  ASSERT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", false));
  svc.WaitForBuildWorker();
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text, "output files collide");
  EXPECT_EQ(help.boxes[0].helpId, 0x40021234);
  EXPECT_EQ(Count("ExecuteRequests"), 0u);
  EXPECT_EQ(Count("ExecuteMake CancelString"), 1u);
  svc.messageHelp = nullptr;
}

// A project name of fewer than 4 characters marks nothing; of the others,
// names of fewer than 4 characters and ".abs" projects are not asked.
TEST_F(BuildWorkerTest, ShortNamesAndAbsoluteProjectsAreNeverMarked) {
  svc.projects = {"app.lib", "main", "abc", "top.ABS"};
  service.commandAnswers[1] = {"app.lib", "abc"};
  struct Case {
    const char* project;
    std::vector<std::string> asked;   // ProjectCommand code 1
    std::vector<std::string> marked;  // get_ProjectData code 124
  };
  const Case cases[] = {
      {"abc", {}, {}},
      {"app.lib", {"app.lib", "main"}, {"app.lib", "main"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    service.calls.clear();
    svc.MarkLinkingProjects(c.project, "Debug");
    std::vector<std::string> asked, marked;
    for (const auto& call : service.CallsNamed("ProjectCommand"))
      if (call.code == 1) asked.push_back(call.first);
    for (const auto& call : service.CallsNamed("get_ProjectData"))
      if (call.code == 124) marked.push_back(call.first);
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(marked, c.marked);
  }
}

// The workspace is saved for a build under the wait cursor.
TEST_F(BuildWorkerTest, TheBuildsWorkspaceSaveShowsTheWaitCursor) {
  int level = -1;
  hostWorkspace.onSave = [&] { level = zsh::WaitCursorLevel(); };
  ASSERT_TRUE(svc.BuildProject(treedesk::kBuild, "", "", false));
  svc.WaitForBuildWorker();
  EXPECT_GT(level, 0);
  EXPECT_EQ(zsh::WaitCursorLevel(), 0);
}

}  // namespace
