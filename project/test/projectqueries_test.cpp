// The command-coded project queries and the key query.
#include <gtest/gtest.h>

#include <string>

#include "kitbag/program.h"
#include "modelfixture.h"
#include "projhub/cputools.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"

using namespace projhub;
using projtest::Text;

namespace {

class ProjQueries : public projtest::ModelTest {
 protected:
  // The query's answer, or "<FALSE:code>" when it fails.
  std::string Ask(int code, const std::string& project = "", const std::string& argument = "") {
    std::string result = "<unset>";
    VARIANT arg;
    VariantInit(&arg);
    Text text(argument);
    const BOOL ok = ModelGetProjectData(code, project, argument.empty() ? arg : text.v, result);
    if (!ok) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(model().m_lastErrorCode));
      return std::string("<FALSE:") + hex + ">";
    }
    return result;
  }
};

TEST_F(ProjQueries, WorkspaceAndProjectChecksComeFirst) {
  Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  const std::string lower = [] {
    std::string t = LoadResourceText(5008);
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  }();
  EXPECT_EQ(Ask(121), lower);
  EXPECT_EQ(Ask(2, "nope"), "<FALSE:40031103>");
  EXPECT_EQ(Ask(9999, "A"), "");
  EXPECT_EQ(Ask(9999), "<FALSE:40030005>");
  EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5050));
  for (int code : {3, 6, 7, 8, 50, 100}) EXPECT_EQ(Ask(code), "<FALSE:40030005>") << code;

  model().m_workspacePath.clear();
  EXPECT_EQ(Ask(121), lower);
  EXPECT_EQ(Ask(2), "<FALSE:40031000>");
  EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5031));
}

TEST_F(ProjQueries, ProjectFactsAsLists) {
  COneProjectData* a = Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  COneProjectData* b = Add("ws/b/B.zbp", projtest::BuildProfile("b.abs"));
  ASSERT_TRUE(a && b);
  sandbox().writeFile("ws/a/main.c", "");
  a->AddSource("C:\\ws\\a\\main.c", FALSE);
  a->AddLinkProject("b.abs");
  struct Row {
    int code;
    const char* project;
    const char* argument;
    std::string expected;
  };
  const Row rows[] = {
      {2, "", "", "C:\\ws\\a\\A.ZBP;C:\\ws\\b\\B.ZBP;"},
      {3, "A", "", "a.abs"},
      {4, "", "", "a.abs;b.abs;"},
      {6, "A", "", "Debug;Release;"},
      {12, "A", "", "C:\\ws\\a\\main.c;"},
      {16, "B", "", "Vorn"},
      {18, "A", "C:\\ws\\a\\main.c", "main.c"},
      {18, "A", "C:\\ws\\a\\other.c", "<unset>"},
      {50, "A", "", "C:\\ws\\a\\A.ZPR"},
      {53, "", "", "C:\\ws\\demo.zws"},
      {52, "", "", "demo"},
      {59, "B", "", "C:\\ws\\b\\"},
      {100, "B", "", "C:\\ws\\b\\B.mak"},
      {107, "A", "", "C:\\ws\\a\\_FALTMP_\\"},
      {115, "", "c", "1"},
      {115, "", ".asm", "0"},
  };
  for (const Row& row : rows) EXPECT_EQ(Ask(row.code, row.project, row.argument), row.expected) << row.code;
  EXPECT_EQ(Ask(7, "A"), "b.abs;");
}

TEST_F(ProjQueries, ChangedProjectsOrTheModifiedWorkspace) {
  COneProjectData* a = Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  Add("ws/b/B.zbp", projtest::BuildProfile("b.abs"));
  ASSERT_TRUE(a);
  model().m_workspaceModified = FALSE;
  for (const auto& each : model().m_projects) each->UpdateFileStatus();
  EXPECT_EQ(Ask(13), "");
  a->SetLinkOption("Debug", "-changed");
  EXPECT_EQ(Ask(13), "C:\\ws\\a\\A.ZBP;");
  model().m_workspaceModified = TRUE;
  EXPECT_EQ(Ask(13), "C:\\ws\\demo.zws");
  model().m_workspaceModified = FALSE;
}

TEST_F(ProjQueries, PendingSectionIsGivenOnce) {
  Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  model().m_strLastAddSection = "PROJECT!Folder!Src";
  EXPECT_EQ(Ask(120), "PROJECT!Folder!Src");
  EXPECT_EQ(Ask(120), "");
}

TEST_F(ProjQueries, CompilerCheckNamesTheMissingProgram) {
  projtest::InstallVornTemplate(sandbox());
  Add("ws/a/A.zbp", projtest::BuildProfile("a.abs", "Vorn"));
  Add("ws/q/Q.zbp", projtest::BuildProfile("q.abs", "Nowhere"));
  const std::string answer = Ask(1008, "A");
  EXPECT_EQ(answer, "6");
  EXPECT_EQ(model().m_lastErrorCode, 0u);
  EXPECT_NE(model().m_lastErrorText.find("\\bin\\"), std::string::npos) << model().m_lastErrorText;
  EXPECT_EQ(Ask(1008, "Q"), "5");
  EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5085));
  KbgSetProgramPath("");
}

// The toolchain's programs carry no ".exe" here; the check for
// "<home>\bin\qrdrive.exe" finds the program file "qrdrive".
TEST_F(ProjQueries, CompilerCheckFindsTheProgramWithoutExtension) {
  projtest::InstallVornTemplate(sandbox());
  sandbox().writeFile("Zelt/Config/Builder/Template/Vorn.ini",
                      "[TOOLS]\nCC=qrdrive\n[QRHOME]\nFILE=1\nFILE0=C:\\Zelt\n");
  sandbox().writeFile("Zelt/bin/qrdrive", "");
  projhub::CPUTools().Load();
  Add("ws/a/A.zbp", projtest::BuildProfile("a.abs", "Vorn"));
  EXPECT_EQ(Ask(1008, "A"), "") << model().m_lastErrorText;
  KbgSetProgramPath("");
}

TEST_F(ProjQueries, KeysAreReadFromTheWorkingCopy) {
  COneProjectData* a = Add("ws/a/A.zbp", projtest::BuildProfile("a.abs"));
  ASSERT_TRUE(a);
  std::string value;
  EXPECT_TRUE(ModelGetProjectKey("A", "PROJECT", "CPU", value));
  EXPECT_EQ(value, "Vorn");
  EXPECT_TRUE(ModelGetProjectKey("A", "PROJECT!MACRO!Debug", ".~ALL", value));
  EXPECT_EQ(value, "ProjectCompile;");
  EXPECT_FALSE(ModelGetProjectKey("Z", "PROJECT", "CPU", value));
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoProject);
}

}  // namespace
