// The makefile import: a Forge makefile written by the makefile writer,
// listed by the make engine and turned into a workspace and a project.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forge/forge.h"
#include "hostfake.h"
#include "kitbag/program.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/importmakefile.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "win/profile.h"

using namespace projhub;

namespace {

// Where CopyListingRecord puts its records. The callback receives nothing but the record, so the
// target has to travel through a global. It is set while the lister runs and null otherwise.
std::vector<ImportRecord>* g_listing = nullptr;

// Callback for Forge. It passes over records with a code below kImportMacro and copies the others
// at once into strings of their own, so the listing does not depend on how long the engine keeps
// its buffers.
int CopyListingRecord(void* record) {
  const auto* dump = static_cast<const ForgeDumpRecord*>(record);
  if (dump->code < kImportMacro || !g_listing) return 0;
  // Null names and values become empty strings, because building a std::string from a null pointer
  // is undefined.
  g_listing->push_back({dump->code, dump->name ? dump->name : "", dump->value ? dump->value : ""});
  return 0;
}

// Two configurations that differ in folders, compile options and one excluded source. The
// differences let the test see whether the import keeps the configurations apart.
const char kImportAppProfile[] =
    "[PROJECT]\n"
    "OUTPUT=app.abs\n"
    "CPU=V1\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug;Release\n"
    "SOURCECOUNT=3\n"
    "Source0=a.c\n"
    "Source1=b.asm\n"
    "Source2=x.lcf\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=Debug\n"
    "TEMP=Debug\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-g\n"
    "ProjectLink=-m\n"
    "[PROJECT!MACRO!Release]\n"
    "OUTPUT=Release\n"
    "TEMP=Release\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-O\n"
    "ProjectLink=-m\n"
    "[Release!a.c]\n"
    "NoBuild=1\n";

// Each test gets a fresh fake host and a model wired to it. The lister installed here runs the
// real make engine in process, so the tests cover the path from makefile text to finished project.
class MakefileImportTest : public projtest::WorkspaceTest {
 protected:
  projhubtest::FakeWorkspace host;
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    namespace fs = std::filesystem;
    // The templates go under the same C:\Zelt root as the program path set above.
    const fs::path to = sandbox().native("Zelt/Config/Builder/Template");
    fs::create_directories(to);
    fs::copy(PROJHUB_TEMPLATES, to, fs::copy_options::recursive);
    projtest::InstallVornTemplate(sandbox());
    GetProjectData().m_pWorkspace = &host;
    // Stands in for the model's way of listing a makefile. It feeds the lines to Forge one after
    // another, and the callback fills `records`.
    SetMakefileLister([](const StringArray& lines, std::vector<ImportRecord>& records) {
      g_listing = &records;
      // The loop variable is a copy on purpose: Forge takes a writable buffer, which the const
      // list cannot supply.
      for (std::string line : lines) Forge(line.data(), CopyListingRecord);
      // Cleared because `records` belongs to the caller and may be gone by the time another Forge
      // run calls back.
      g_listing = nullptr;
      return TRUE;
    });
  }
  void TearDown() override {
    // The lister and the host pointer sit in global state, while `host` dies with this fixture.
    // Both are reset before the base tears down, so that no later test reaches a dead object.
    SetMakefileLister(nullptr);
    GetProjectData().m_pWorkspace = nullptr;
    KbgSetProgramPath("");
    projtest::WorkspaceTest::TearDown();
  }
  // Writes the fixture's Forge makefile C:\src\app.mak; the fixture
  // project then leaves the model.
  void WriteFixtureMakefile(const std::string& profile = kImportAppProfile) {
    // The sources hold just a line break, since their names and not their contents matter here.
    sandbox().writeFile("src/app.zbp", profile);
    for (const char* file : {"src/a.c", "src/b.asm", "src/x.lcf"}) sandbox().writeFile(file, "\n");
    auto project = std::make_unique<COneProjectData>("C:\\src\\app.zbp", "app.abs");
    project->LoadSources();
    COneProjectData* p = GetProjectData().AddProject(std::move(project));
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // without a makefile.
    ASSERT_TRUE(GetProjectData().CreateMakefile("", p->m_projectFile.c_str(), MakeSingle, nullptr, 1));
    projtest::ClearWorkspaceObject();
    // Set again after the clearing, so that the import reaches the fake whatever the clearing did
    // to the pointer.
    GetProjectData().m_pWorkspace = &host;
  }
  std::string Setting(const char* rel, const char* section, const char* key) {
    char value[1024] = {};
    GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, ("C:\\" + std::string(rel)).c_str());
    return value;
  }
};

TEST_F(MakefileImportTest, ImportsTheForgeMakefileOfAProject) {
  WriteFixtureMakefile();
  sandbox().writeFile("imp/.keep", "");
  CImportMakefile import;
  ASSERT_TRUE(import.Import("C:\\imp", "C:\\src\\app.mak", "Vorn", "")) << GetProjectData().m_lastErrorCode;
  EXPECT_EQ(Setting("imp\\app.zbp", "PROJECT", "Target"), "Debug;Release");
  EXPECT_EQ(Setting("imp\\app.zbp", "PROJECT", "CurrentTarget"), "Debug");
  // Pins just the two ends of the conversation with the host: the workspace is created first and
  // opened last. Calls in between are free to change.
  EXPECT_EQ(host.calls.front(), "CreateWorkspaceFile(C:\\imp\\app.zws)");
  EXPECT_EQ(host.calls.back(), "OpenWorkspace(C:\\imp\\app.zws)");

  COneProjectData* p = FindProject("app.abs");
  ASSERT_TRUE(p);
  // The sources are found under their old absolute paths, although the new project lies in C:\imp.
  // The import refers to them and does not move them.
  for (const char* path : {"C:\\src\\a.c", "C:\\src\\b.asm", "C:\\src\\x.lcf"})
    EXPECT_TRUE(p->FindSourceFile(path)) << path;
  COneSourceFile* a = p->FindSourceFile("C:\\src\\a.c");
  ASSERT_TRUE(a);
  // Expects the NoBuild=1 that the fixture sets for a.c in Release to survive the import, without
  // spreading to Debug.
  EXPECT_TRUE(a->IsBuilt("Debug"));
  EXPECT_FALSE(a->IsBuilt("Release"));
  for (const char* cfg : {"Debug", "Release"}) {
    std::string lcf;
    p->GetLinkerCommandFile(cfg, lcf);
    // Looks for the file name within the answer, so the form of the path around it is left open.
    EXPECT_NE(lcf.find("x.lcf"), std::string::npos) << cfg;
  }
  std::string link;
  p->GetLinkOption("Debug", link);
  EXPECT_NE(link.find("-m"), std::string::npos) << link;
  std::string output;
  p->GetMacroText("Debug", "OUTPUT", output);
  EXPECT_EQ(output, "Debug");
}

TEST_F(MakefileImportTest, FolderTestsListingAndRefusedTargets) {
  WriteFixtureMakefile();
  CImportMakefile list;
  StringArray files;
  // The folder is given with a trailing backslash, and the names still come out with a single one.
  // Listing is a dry run, which the missing app.zbp confirms.
  ASSERT_TRUE(list.ListImportFiles("C:\\imp\\", "C:\\src\\app.mak", files));
  EXPECT_EQ(files, (StringArray{"C:\\imp\\app.zws", "C:\\imp\\app.zpr", "C:\\imp\\app.zbp", "C:\\imp\\readme.txt"}));
  EXPECT_FALSE(sandbox().exists("imp/app.zbp"));

  // One project file in the folder is enough for the refusal with 5076. C:\imp passes, although
  // this test has created nothing there.
  sandbox().writeFile("full/x.zpr", "");
  CImportMakefile check;
  EXPECT_FALSE(check.CheckTargetFolder("C:\\full"));
  EXPECT_EQ(GetProjectData().m_lastErrorCode, 5076u);
  EXPECT_TRUE(check.CheckTargetFolder("C:\\imp"));

  std::string hex = kImportAppProfile;
  // Replaces three places, OUTPUT and both TARGET_NAME values. The new text is as long as the old
  // and does not contain "app.abs", so resuming one character further on ends the loop.
  for (std::size_t at = hex.find("app.abs"); at != std::string::npos; at = hex.find("app.abs", at + 1))
    hex.replace(at, 7, "app.hex");
  WriteFixtureMakefile(hex);
  CImportMakefile refused;
  EXPECT_FALSE(refused.Import("C:\\hex", "C:\\src\\app.mak", "Vorn", ""));
  EXPECT_EQ(GetProjectData().m_lastErrorCode, 5078u);
  // The refusal comes before the target folder is made, so a failed import leaves no empty folder
  // behind.
  EXPECT_FALSE(sandbox().exists("hex"));

  // A makefile that is readable but names nothing to build gives the same error as a target of the
  // wrong kind.
  sandbox().writeFile("src/none.mak", "all :\n");
  CImportMakefile nothing;
  EXPECT_FALSE(nothing.Import("C:\\imp2", "C:\\src\\none.mak", "Vorn", ""));
  EXPECT_EQ(GetProjectData().m_lastErrorCode, 5078u);
}

}  // namespace
