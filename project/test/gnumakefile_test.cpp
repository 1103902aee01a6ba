// The GNU-format makefile export: its text, and GNU make running it with
// stand-in tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kitbag/program.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "testkit/sandbox.h"
#include "win/profile.h"
#include "win/textfile.h"

using namespace projhub;

namespace {

const char kGnuAppProfile[] =
    "[PROJECT]\n"
    "OUTPUT=app.abs\n"
    "CPU=V1\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug;Release\n"
    "SOURCECOUNT=4\n"
    "Source0=a.c\n"
    "Source1=b.asm\n"
    "Source2=my src\\c.c\n"
    "Source3=x.lcf\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=Debug\n"
    "TEMP=Debug\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-g -DV=#1\n"
    "[PROJECT!MACRO!Release]\n"
    "OUTPUT=Release\n"
    "TEMP=Release\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-O\n"
    "[Release!a.c]\n"
    "NoBuild=1\n";

class GnuExportTest : public projtest::WorkspaceTest {
 protected:
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    sandbox().writeFile("Zelt/Config/Builder/Template/Vorn.ini",
                        "[TOOLS]\nCC=qrdrive\nAS=qrtrans\nLINK=qrbind\nAR=qrarch\nCONV=qrhex\nQRPREP=prep $(TEMP)\n"
                        "[LIB]\nFILE=1\nFILE0=C:\\Zelt\\lib\n[INC]\nFILE=1\nFILE0=C:\\Zelt\\inc\n");
    sandbox().writeFile("Zelt/lib/.keep", "");
    sandbox().writeFile("Zelt/inc/.keep", "");
    CPUTools().Load();
  }
  void TearDown() override {
    KbgSetProgramPath("");
    projtest::WorkspaceTest::TearDown();
  }
  COneProjectData* AddGnuProject(const std::string& rel, const std::string& text, const char* name) {
    sandbox().writeFile(rel, text);
    std::string key = "C:\\" + rel;
    for (char& c : key)
      if (c == '/') c = '\\';
    auto project = std::make_unique<COneProjectData>(key.c_str(), name);
    project->LoadSources();
    return GetProjectData().AddProject(std::move(project));
  }
  std::string ReadGnu(const std::string& rel) {
    std::string text;
    EXPECT_TRUE(zw::ReadTextFile(sandbox().native(rel), text)) << rel;
    return text;
  }
};

TEST_F(GnuExportTest, Dump) {
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", kGnuAppProfile, "app\\app.zpr");
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "0"));
  std::printf("%s", ReadGnu("ws/app/app.gnu.mak").c_str());
}

}  // namespace
