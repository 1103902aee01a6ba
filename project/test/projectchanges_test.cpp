// The key writer's update marks and the command-coded project changes.
#include <gtest/gtest.h>

#include <string>

#include "mfc/ctrl.h"
#include "modelfixture.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"

using namespace projhub;
using projtest::Text;

namespace {

class ProjChanges : public projtest::ModelTest {
 protected:
  COneProjectData* MakeApp() {
    COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app.abs"));
    EXPECT_TRUE(p);
    sandbox().writeFile("ws/app/main.c", "");
    sandbox().writeFile("ws/app/util.c", "");
    p->AddSource("C:\\ws\\app\\main.c", FALSE);
    p->AddSource("C:\\ws\\app\\util.c", FALSE);
    return p;
  }
};

TEST_F(ProjChanges, SameValueWritesNothing) {
  COneProjectData* p = MakeApp();
  ASSERT_TRUE(ModelSetProjectKey("app.abs", "PROJECT!MACRO!Debug", "ProjectLink", "-x"));
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "UPDATE"), "1");
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "UPDATE", nullptr, p->m_workingCopy.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, p->m_workingCopy.c_str());
  ASSERT_TRUE(ModelSetProjectKey("app.abs", "PROJECT!MACRO!Debug", "ProjectLink", "-x"));
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "UPDATE"), "");
  EXPECT_FALSE(ModelSetProjectKey("nope", "PROJECT", "CPU", "x"));
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoProject);
}

TEST_F(ProjChanges, KeysMarkTheirSectionForUpdate) {
  struct Row {
    const char* key;
    const char* mark;  // the key expected "1", or nullptr
  };
  const Row rows[] = {
      {"OUTPUT", "UPDATE"},
      {"ProjectConvert", "UPDATECONVERT"},
      {"ProjectCBuildCommand-3", "UPDATE"},
      {"projectcbuildcommand-4", "UPDATE"},
      {"ProjectAfterBuildCommand-0", "UPDATE"},
      {"ProjectBeforeBuildCommand-1", "UPDATE"},
      {"ProjectBeforeBuildCommandCount", "UPDATE"},
      {"Description", nullptr},
  };
  COneProjectData* p = MakeApp();
  for (const Row& row : rows) {
    const std::string section = std::string("PROJECT!MACRO!") + row.key;  // one section per row
    ASSERT_TRUE(ModelSetProjectKey("app.abs", section, row.key, "v"));
    EXPECT_EQ(Value(*p, section.c_str(), "UPDATE"), row.mark && std::string(row.mark) == "UPDATE" ? "1" : "")
        << row.key;
    EXPECT_EQ(Value(*p, section.c_str(), "UPDATECONVERT"),
              row.mark && std::string(row.mark) == "UPDATECONVERT" ? "1" : "")
        << row.key;
  }
}

TEST_F(ProjChanges, ProjectCompileMarksEveryFileOfTheConfiguration) {
  COneProjectData* p = MakeApp();
  ASSERT_TRUE(ModelSetProjectKey("app.abs", "PROJECT!MACRO!Debug", "ProjectCompile", "-O2"));
  EXPECT_EQ(Value(*p, "Debug!main.c", "UPDATE"), "1");
  EXPECT_EQ(Value(*p, "Debug!util.c", "UPDATE"), "1");
  EXPECT_EQ(Value(*p, "Release!main.c", "UPDATE"), "");
}

TEST_F(ProjChanges, QuotedValuesReadBackQuoted) {
  COneProjectData* p = MakeApp();
  ASSERT_TRUE(ModelSetProjectKey("app.abs", "PROJECT", "Path", "\"x y\""));
  std::string value;
  ASSERT_TRUE(ModelGetProjectKey("app.abs", "PROJECT", "Path", value));
  EXPECT_EQ(value, "\"x y\"");
  (void)p;
}

TEST_F(ProjChanges, RenamingAFolderRewritesItsListsAndHeaderOnly) {
  COneProjectData* p = MakeApp();
  const std::string file = p->m_workingCopy;
  WritePrivateProfileStringA("PROJECT", "Folder", "F1;F10;", file.c_str());
  WritePrivateProfileStringA("F1", "Folder", "F1;Sub;", file.c_str());
  WritePrivateProfileStringA("F10", "SOURCE0", "a.c", file.c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
  Text old("F1");
  ASSERT_TRUE(ModelPutProjectData(11, "app.abs", old.v, "F2"));
  EXPECT_EQ(Value(*p, "PROJECT", "Folder"), "F2;F10");
  EXPECT_EQ(Value(*p, "F2", "Folder"), "F2;Sub");
  EXPECT_EQ(Value(*p, "F10", "SOURCE0"), "a.c");
  EXPECT_EQ(Value(*p, "F1", "Folder"), "");
}

TEST_F(ProjChanges, ActiveConfigurationAndRefusedCodes) {
  MakeApp();
  model().m_activeConfiguration = "Debug";
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_TRUE(ModelPutProjectData(1, "", empty, "DEBUG"));
  EXPECT_EQ(model().m_activeConfiguration, "Debug");
  EXPECT_TRUE(ModelPutProjectData(1, "", empty, "Release"));
  EXPECT_EQ(model().m_activeConfiguration, "Release");
  EXPECT_FALSE(ModelPutProjectData(9, "", empty, "c;h"));
  EXPECT_EQ(model().m_lastErrorCode, kErrorBadArgument);
  EXPECT_FALSE(ModelPutProjectData(3, "app.abs", empty, ""));
  EXPECT_EQ(model().m_lastErrorCode, kErrorBadArgument);
}

// The node refreshes give a file item whose image went astray its image
// again.
TEST_F(ProjChanges, NodeRefreshesRedrawTheFileImages) {
  sandbox().writeFile("ws/app/m.c", "");
  ASSERT_TRUE(Add("ws/app/app.zbp", projtest::BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=m.c\r\n")));
  model().m_activeConfiguration = "Debug";
  model().DrawView(NewTree(), 1);
  CTreeCtrl& tree = *model().ProjectTree().Tree();
  HTREEITEM item = model().ProjectTree().FindItem("C:\\ws\\app\\m.c");
  ASSERT_TRUE(item);
  int image = 0, selected = 0;
  ASSERT_TRUE(tree.GetItemImage(item, image, selected));
  const int drawn = image;
  VARIANT empty;
  VariantInit(&empty);
  for (int code : {57, 1018}) {
    tree.SetItemImage(item, 40, 41);
    EXPECT_TRUE(ModelPutProjectData(code, "", empty, "")) << code;
    ASSERT_TRUE(tree.GetItemImage(item, image, selected));
    EXPECT_EQ(image, drawn) << code;
  }
}

}  // namespace
