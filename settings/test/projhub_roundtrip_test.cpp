// The settings copy through the real project service: a project's values
// read from its build profile, changed, written back and read again.
#include <gtest/gtest.h>

#include "../../project/test/modelfixture.h"
#include "objects.h"
#include "optdeck.h"

namespace {

class SettingsRoundTrip : public projtest::ModelTest {
 protected:
  void SetUp() override {
    projtest::ModelTest::SetUp();
    ASSERT_TRUE(SUCCEEDED(projhub::CService::CreateComObject(nullptr, zc::IidOf<projhub::IService>(),
                                                             reinterpret_cast<void**>(&service))));
  }
  void TearDown() override {
    if (service) service->Release();
    projtest::ModelTest::TearDown();
  }
  projhub::IService* service = nullptr;
};

}  // namespace

TEST_F(SettingsRoundTrip, ProjectValuesThroughTheProjectService) {
  projhub::COneProjectData* p =
      Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn",
                                                   "[PROJECT!MACRO!Debug]\r\nProjectCBuildCommandCount=2\r\n"
                                                   "ProjectCBuildCommand-0=one\r\nProjectCBuildCommand-1=two\r\n"));
  ASSERT_NE(p, nullptr);
  settings::ProjHubStore store(service);
  settings::COneProject project("app.abs", HTREEITEM());
  project.ReadValues(store);
  ASSERT_EQ(project.GetConfigurations().size(), 2u);
  EXPECT_EQ(project.GetCpuFamily().str(), "Vorn");
  CString value;
  ASSERT_TRUE(project.GetValue(settings::kPvProjectCompile, "Release", value));
  EXPECT_EQ(value.str(), "-O");

  EXPECT_TRUE(project.SetValue(settings::kPvProjectCompile, "Release", "-O2 -g"));
  EXPECT_TRUE(project.SetValueList(settings::kPvProjectCBuildCommand, "Debug", {"solo"}));
  EXPECT_TRUE(project.SetValue(settings::kPvProjectCBuildCommandCount, "Debug", "1"));
  EXPECT_TRUE(project.WriteChanges(store));

  settings::COneProject again("app.abs", HTREEITEM());
  again.ReadValues(store);
  again.GetValue(settings::kPvProjectCompile, "Release", value);
  EXPECT_EQ(value.str(), "-O2 -g");
  std::vector<CString> commands;
  again.GetValueList(settings::kPvProjectCBuildCommand, "Debug", commands);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].str(), "solo");
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "ProjectCBuildCommand-1"), "");
}
