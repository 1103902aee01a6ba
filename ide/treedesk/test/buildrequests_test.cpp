#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kitbag/settings.h"
#include "partner_fakes.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

using Lines = std::vector<std::string>;

class BuildRequestTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    svc.project = &service;
    svc.build = &build;
    svc.projects = {"app"};
    svc.projectConfigurations = {"Debug;Release"};
    svc.activeProject = "app";
    svc.activeTarget = "Debug";
    svc.makefileMap["app"] = "C:\\w\\app\\t.mak";
    svc.buildProjects = {"app"};
    svc.buildConfiguration = "Debug";
    service.projectData[132] = "";
  }
  void TearDown() override {
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  Lines Prepare(LONG kind) {
    svc.buildKind = kind;
    svc.requestLines.clear();
    EXPECT_TRUE(svc.AppendProjectRequests(0));
    return svc.requestLines;
  }
  tdtest::FakeProjectService service;
  tdtest::FakeBuild build;
  treedesk::CPrjSvc svc;
};

TEST_F(BuildRequestTest, RebuildOfOneProject) {
  sandbox().writeFile("w/app/t.mak", "all:");
  EXPECT_EQ(
      Prepare(treedesk::kRebuild),
      (Lines{"REQ:BLDBGN;app;Debug", "REQ:BLDEXE;app;Debug;-f \"C:\\w\\app\\t.mak\" CFG=Debug -a;app;C:\\w\\app\\;",
             "REQ:BLDEND;app;Debug"}));
  EXPECT_FALSE(sandbox().exists("w/app/t.mak")) << "a rebuild starts from a new makefile";
}

TEST_F(BuildRequestTest, BuildWithBeforeStepIndividualStepAndKavelCpu) {
  ASSERT_TRUE(SetRegInt("StopBuild", 0));
  service.keys["PROJECT/CPU"] = "Kavel/C";
  service.projectData[132] = "C:\\w\\app\\pre.mak";
  service.projectData[23] = "12550";
  service.projectData[59] = "C:\\w\\app";
  EXPECT_EQ(Prepare(treedesk::kBuild),
            (Lines{"REQ:BLDBGN;app;Debug",
                   "REQ:BLDEXE;app;Debug;-f \"C:\\w\\app\\pre.mak\" CFG=Debug CPU=Kavel/C -k;app;C:\\w\\app\\;;off",
                   "REQ:BLDIND;app;Debug;C:\\w\\app;12550;build;",
                   "REQ:BLDEXE;app;Debug;-f \"C:\\w\\app\\t.mak\" CFG=Debug CPU=Kavel/C -k;app;C:\\w\\app\\;",
                   "REQ:BLDEND;app;Debug"}));
  svc.buildKind = treedesk::kRebuild;
  svc.requestLines.clear();
  svc.AddIndividualRequests(treedesk::kRebuild, "app");
  EXPECT_EQ(svc.requestLines, (Lines{"REQ:BLDIND;app;Debug;C:\\w\\app;12550;rebuild;"}));
}

TEST_F(BuildRequestTest, MakeArgumentsByKind) {
  struct Case {
    LONG type;
    const char* cpu;
    DWORD stopBuild;
    const char* target;
    const char* arguments;
  } cases[] = {
      {treedesk::kCompile, "", 1, "main.rel", "-f \"C:\\w\\app\\t.mak\" CFG=Debug -a main.rel"},
      {treedesk::kCompile, "", 1, " my file.c ", "-f \"C:\\w\\app\\t.mak\" CFG=Debug -a \"my file.c\""},
      {treedesk::kClean, "", 0, nullptr, "-f \"C:\\w\\app\\t.mak\" CFG=Debug -i Clean -k"},
      {treedesk::kBuild, "Kavel/C1", 1, nullptr, "-f \"C:\\w\\app\\t.mak\" CFG=Debug CPU=Kavel/C1"},
      {treedesk::kBuild, "xKavel", 1, nullptr, "-f \"C:\\w\\app\\t.mak\" CFG=Debug"},
  };
  for (const auto& c : cases) {
    SetRegInt("StopBuild", c.stopBuild);
    service.keys["PROJECT/CPU"] = c.cpu;
    const std::string target = c.target ? c.target : "";
    std::string line;
    ASSERT_TRUE(svc.MakeBuildRequest(c.type, "app", "", c.target ? &target : nullptr, line)) << c.arguments;
    EXPECT_EQ(line, std::string("REQ:BLDEXE;app;Debug;") + c.arguments + ";app;C:\\w\\app\\;");
  }
  // A configuration the project does not have gives its first one.
  std::string line;
  ASSERT_TRUE(svc.MakeBuildRequest(treedesk::kBuild, "app", "Nope", nullptr, line));
  EXPECT_EQ(line.rfind("REQ:BLDEXE;app;Debug;", 0), 0u);
  // Without a makefile there is no line.
  EXPECT_FALSE(svc.MakeBuildRequest(treedesk::kBuild, "other", "", nullptr, line));
}

TEST_F(BuildRequestTest, NamesHoldingSemicolonsAreRefused) {
  svc.projects = {"a;b"};
  svc.makefileMap["a;b"] = "C:\\w\\ab\\t.mak";
  std::string line = "unchanged";
  EXPECT_FALSE(svc.MakeBuildRequest(treedesk::kBuild, "a;b", "", nullptr, line));
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(svc.lastErrorCode, treedesk::kErrSemicolonInName);
  EXPECT_FALSE(svc.lastErrorText.empty());
  svc.buildProjects = {"a;b"};
  svc.buildKind = treedesk::kBuild;
  EXPECT_FALSE(svc.AppendProjectRequests(0));
}

TEST_F(BuildRequestTest, StandaloneBuildIsSentAtOnce) {
  tdtest::Journal journal;
  build.journal = &journal;
  service.projectData[131] = "D:\\p\\app.mak";
  EXPECT_TRUE(svc.RequestStandaloneBuild({"app"}));
  EXPECT_EQ(build.requests, (Lines{"REQ:BLDBGN;app;Debug", "REQ:BLDEXE;app;Debug;-f \"D:\\p\\app.mak\" -a;app;D:\\p\\",
                                   "REQ:BLDEND;app;Debug"}));
  EXPECT_EQ(journal, (Lines{"ExecuteMake DeleteString", "ExecuteRequests"}));

  journal.clear();
  service.failingCodes[131] = true;
  service.errorCode = 0x4002AAAA;
  EXPECT_FALSE(svc.RequestStandaloneBuild({"app"}));
  EXPECT_TRUE(journal.empty());
}

TEST_F(BuildRequestTest, BuildFilesFromTheDryRun) {
  service.projectData[14] = "D:\\p\\main.c;D:\\p\\util.c";
  service.projectData[50] = "D:\\p\\app.zbp";
  service.projectData[119] = "D:\\p\\Debug\\app.mak";
  build.collect = {"\\lib\\rt.lib", "\\\\server\\share\\x.rel", "obj\\main.rel", "D:\\P\\MAIN.C", "obj\\..\\util.rel"};
  std::vector<std::string> files;
  ASSERT_TRUE(svc.GetBuildFiles("", "", files));
  EXPECT_EQ(build.collectArguments, "-f \"D:\\p\\Debug\\app.mak\" CFG=Debug -n");
  EXPECT_EQ(files, (Lines{"D:\\p\\main.c", "D:\\p\\util.c", "D:\\lib\\rt.lib", "\\\\server\\share\\x.rel",
                          "D:\\p\\obj\\main.rel", "D:\\p\\util.rel"}));
}

}  // namespace
