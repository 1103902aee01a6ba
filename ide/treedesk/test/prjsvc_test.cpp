#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"

namespace {

using treedesk::CPrjSvc;

class FrontTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    svc.project = &service;
    svc.messageHelp = &help;
  }
  tdtest::FakeProjectService service;
  tdtest::FakeMessageHelp help;
  CPrjSvc svc;
};

TEST_F(FrontTest, FailingCallCopiesServiceCodeAndText) {
  service.projectData[6] = "Debug;Release";
  std::string text;
  EXPECT_TRUE(svc.GetProjectData(6, "p", "", text));
  EXPECT_EQ(text, "Debug;Release");
  EXPECT_EQ(svc.lastErrorCode, 0);

  service.errorCode = 0x40021103;
  service.errorText = "No such project";
  EXPECT_FALSE(svc.GetProjectData(6, "q", "", text));
  EXPECT_EQ(svc.lastErrorCode, 0x40021103);
  EXPECT_EQ(svc.lastErrorText, "No such project");
  EXPECT_FALSE(svc.PutProjectData(15, "a", "b", "c"));

  svc.PrependErrorList({"a.c", "b.c"});
  EXPECT_EQ(svc.lastErrorText, "a.c\nb.c\nNo such project");
}

TEST_F(FrontTest, UnboundServiceFailsQuietly) {
  CPrjSvc lone;
  std::string text;
  EXPECT_FALSE(lone.GetProjectData(6, "", "", text));
  EXPECT_FALSE(lone.SaveWorkspace(true));
  EXPECT_FALSE(lone.ShowSourceControlSetup());
  EXPECT_EQ(lone.GetFileImage(1), -1);
  EXPECT_EQ(lone.ShowMessage(nullptr, 5031, 0, 0), 0);
}

TEST_F(FrontTest, SaveWorkspaceRefusalAndErrors) {
  service.saveAnswer = S_FALSE;
  EXPECT_FALSE(svc.SaveWorkspace(true));
  EXPECT_TRUE(help.boxes.empty());

  service.saveAnswer = S_OK;
  EXPECT_TRUE(svc.SaveWorkspace(false));
  EXPECT_EQ(service.CallsNamed("SaveWorkspace").back().code, 0);

  service.errorCode = 0x1234;
  service.errorText = "Cannot write";
  EXPECT_FALSE(svc.SaveWorkspace(true));
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text, "Cannot write");
  EXPECT_EQ(help.boxes[0].helpId, 0x1234);
  EXPECT_EQ(help.boxes[0].style, 0x30);
  EXPECT_EQ(help.boxes[0].caption, "");

  svc.busyCall = 1;
  EXPECT_FALSE(svc.SaveWorkspace(true));
  EXPECT_EQ(help.boxes.size(), 1u);
}

TEST_F(FrontTest, FileImageAndItemTargets) {
  svc.activeTarget = "Debug";
  service.fileData[103] = "12";
  EXPECT_EQ(svc.GetFileImage(7), 12);
  auto calls = service.CallsNamed("get_FileData");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, "7");
  EXPECT_EQ(calls[0].second, "Debug");
  service.fileData.erase(103);
  EXPECT_EQ(svc.GetFileImage(7), -1);

  service.fileData[0] = "proj";
  service.projectData[6] = "Release;Debug";
  EXPECT_TRUE(svc.ProjectHasActiveTarget(7));
  std::string configuration;
  EXPECT_TRUE(svc.TargetOfItem(7, configuration));
  EXPECT_EQ(configuration, "Debug");
  svc.activeTarget = "Other";
  EXPECT_FALSE(svc.ProjectHasActiveTarget(7));
  EXPECT_TRUE(svc.TargetOfItem(7, configuration));
  EXPECT_EQ(configuration, "Release");
  service.projectData[6] = "";
  EXPECT_FALSE(svc.TargetOfItem(7, configuration));

  service.projectData[19] = "C:\\W\\LINK.LCF";
  EXPECT_TRUE(svc.IsLinkerCommandFileOf(7, "c:\\w\\link.lcf"));
  EXPECT_FALSE(svc.IsLinkerCommandFileOf(7, "c:\\w\\other.lcf"));
}

TEST_F(FrontTest, WorkspaceOpenNeedsFolder) {
  std::string text;
  EXPECT_FALSE(svc.QueryProjectData("", "KEY", text));
  EXPECT_EQ(svc.lastErrorCode, treedesk::kErrNoWorkspace);
  service.projectData[53] = "C:\\Work\\";
  service.projectData[18] = "value";
  svc.activeProject = "main";
  EXPECT_TRUE(svc.QueryProjectData("", "KEY", text));
  EXPECT_EQ(text, "value");
  auto asks = service.CallsNamed("get_ProjectData");
  EXPECT_EQ(asks.back().code, 18);
  EXPECT_EQ(asks.back().first, "main");
  EXPECT_EQ(asks.back().second, "KEY");
}

TEST_F(FrontTest, CpuKeysOfActiveProject) {
  svc.activeProject = "main";
  service.keys["PROJECT/CPU"] = "QX100";
  service.keys["PROJECT/CPUFAMILY"] = "Quor";
  std::string cpu, family;
  EXPECT_TRUE(svc.GetCPU(cpu));
  EXPECT_TRUE(svc.GetCPUFamily(family));
  EXPECT_EQ(cpu, "QX100");
  EXPECT_EQ(family, "Quor");
  EXPECT_EQ(service.CallsNamed("GetProjectKey")[0].first, "main");
}

TEST_F(FrontTest, MessageBoxesGoThroughMessageHelp) {
  help.answer = 6;
  EXPECT_EQ(svc.ShowMessage(nullptr, 5031, 0, 0x24), 6);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].caption, "");
  EXPECT_EQ(help.boxes[0].helpId, 5031);
  EXPECT_EQ(help.boxes[0].style, 0x24);
  EXPECT_EQ(svc.ShowMessageText(nullptr, "Plain", 77, 0, 0), 6);
  EXPECT_EQ(help.boxes[1].text, "Plain");
  EXPECT_EQ(help.boxes[1].helpId, 77);
  EXPECT_EQ(treedesk::ShowMessageWithCaption(&help, nullptr, 4497, "Title", 0), 6);
  EXPECT_EQ(help.boxes[2].caption, "Title");
  EXPECT_EQ(help.boxes[2].helpId, 4497);
}

TEST(FrontHelpers, UniqueName) {
  struct Case {
    std::string name;
    std::vector<std::string> existing;
    std::string expected;
  } cases[] = {
      {"Debug", {}, "Debug"},
      {"Debug", {"Debug"}, "Debug No. 1"},
      {"Debug", {"Debug", "Debug No. 1"}, "Debug No. 2"},
      {"Debug No. 1", {"Debug No. 1"}, "Debug No. 2"},
      {"Debug No. 4", {"Debug No. 4", "Debug No. 1"}, "Debug No. 2"},
  };
  for (const auto& c : cases) {
    std::string result;
    CPrjSvc::UniqueName(c.name, c.existing, result);
    EXPECT_EQ(result, c.expected) << c.name;
  }
}

TEST(FrontHelpers, TextHelpers) {
  std::string out;
  EXPECT_FALSE(CPrjSvc::QuoteIfBlank("   ", out));
  EXPECT_TRUE(CPrjSvc::QuoteIfBlank("  a b ", out));
  EXPECT_EQ(out, "\"a b\"");
  EXPECT_TRUE(CPrjSvc::QuoteIfBlank("ab", out));
  EXPECT_EQ(out, "ab");
  EXPECT_FALSE(CPrjSvc::HasNoSemicolon("a;b"));
  EXPECT_TRUE(CPrjSvc::HasNoSemicolon("ab"));
  EXPECT_TRUE(CPrjSvc::IsAbsProject("C:\\W\\out.ABS"));
  EXPECT_FALSE(CPrjSvc::IsAbsProject("C:\\W.abs\\out"));
  EXPECT_FALSE(CPrjSvc::IsAbsProject("main.zbp"));

  CPrjSvc svc;
  svc.projects = {"main.zbp", "Lib.ZBP", "tool"};
  std::string name;
  EXPECT_TRUE(svc.FindProjectName(" lib ", name));
  EXPECT_EQ(name, "Lib.ZBP");
  EXPECT_TRUE(svc.FindProjectName("tool", name));
  EXPECT_EQ(name, "tool");
  EXPECT_FALSE(svc.FindProjectName("main.zbp", name));
}

}  // namespace
