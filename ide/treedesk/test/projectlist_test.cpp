#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

class ProjectListTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    svc.project = &service;
    svc.combos = &combos;
    service.projectNames = {"lib", "Main"};
    service.projectLists = {"A;B", "Debug;Release;release"};
    service.commandAnswer = {"C:\\W\\lib.mak", "C:\\W\\Main.mak"};
    service.projectData[5] = "Main";
  }
  tdtest::FakeProjectService service;
  tdtest::ComboRecorder combos{2};
  treedesk::CPrjSvc svc;
};

TEST_F(ProjectListTest, FillsCombosWithActiveProjectsConfigurations) {
  struct Case {
    std::string active;
    int expected;
  } cases[] = {{"RELEASE", 2}, {"debug", 0}, {"Nope", 0}};
  for (const auto& c : cases) {
    service.projectData[1] = c.active;
    svc.LoadProjectList();
    EXPECT_EQ(svc.activeProject, "Main");
    EXPECT_EQ(svc.activeTarget, c.active);
    EXPECT_EQ(svc.projects, service.projectNames);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(combos.entries[i], (std::vector<std::string>{"Debug", "Release", "release"}));
      EXPECT_EQ(combos.selected[i], c.expected) << c.active;
    }
  }
  EXPECT_EQ(svc.makefileMap["lib"], "C:\\W\\lib.mak");
  EXPECT_EQ(svc.makefileMap["Main"], "C:\\W\\Main.mak");

  // The active project is found with case: "main" has no configurations.
  service.projectData[5] = "main";
  svc.LoadProjectList();
  EXPECT_TRUE(combos.entries[0].empty());
  EXPECT_EQ(combos.selected[0], -1);

  svc.DeleteProjectList();
  EXPECT_TRUE(svc.projects.empty());
  EXPECT_TRUE(svc.makefileMap.empty());
  EXPECT_TRUE(svc.activeProject.empty());
  EXPECT_TRUE(combos.entries[1].empty());
}

TEST_F(ProjectListTest, SetActiveTarget) {
  service.projectData[1] = "Debug";
  svc.LoadProjectList();
  service.projectData[6] = "Debug;Release";
  treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
  EXPECT_FALSE(svc.SetActiveTarget("Nope"));
  treedesk::SetResourceModule(nullptr);
  EXPECT_EQ(svc.lastErrorCode, treedesk::kErrActiveTarget);
  EXPECT_EQ(svc.lastErrorText, "The configuration does not belong to the project.");
  EXPECT_TRUE(service.CallsNamed("put_ProjectData").empty());

  EXPECT_TRUE(svc.SetActiveTarget("Release"));
  EXPECT_EQ(svc.activeTarget, "Release");
  auto puts = service.CallsNamed("put_ProjectData");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].code, 1);
  EXPECT_EQ(puts[0].first, "");
  EXPECT_EQ(puts[0].value, "Release");
  EXPECT_EQ(combos.selected[0], 1);

  service.errorCode = 0x40021000;
  service.errorText = "No workspace";
  EXPECT_FALSE(svc.SetActiveTarget("Debug"));
  EXPECT_EQ(svc.lastErrorText, "No workspace");
  EXPECT_EQ(svc.activeTarget, "Release");
}

}  // namespace
