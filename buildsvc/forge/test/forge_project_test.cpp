// A project's makefile, written by the project model, built by Forge with
// stand-in tools on PATH and a stand-in driver library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "forge/forge.h"
#include "kitbag/program.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "win/env.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/registry.h"
#include "win/threaddir.h"

namespace {

// File-level because the callback gets no context pointer. Make clears it, so it holds the
// statuses of the latest run alone.
std::vector<int> g_projectStatuses;

int recordStatus(void* record) {
  int status = *static_cast<std::int32_t*>(record);
  g_projectStatuses.push_back(status);
  return status == FORGE_COMPILE_OK || status == FORGE_TOOL_OK ? 1 : 0;
}

// Two sources and one Debug configuration, with the program in Debug and the objects in Debug\obj.
// The macro section has to stay last, because ConvertingConfigurationReads appends further keys to
// this text and they must land in that section.
const char kProfile[] =
    "[PROJECT]\n"
    "OUTPUT=app.abs\n"
    "CPU=V1\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug\n"
    "SOURCECOUNT=2\n"
    "Source0=main.c\n"
    "Source1=util.c\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=Debug\n"
    "TEMP=Debug\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-g\n"
    "ProjectLink=-m\n";

class ForgeProjectTest : public projtest::WorkspaceTest {
 protected:
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    namespace fs = std::filesystem;
    sandbox().setEnv("ZELT_DRIVES", "C=" + sandbox().root());
    projtest::InstallVornTemplate(sandbox());
    // The linker is a stand-in program on PATH; the compiler the stand-in
    // Vorn driver library in the family home.
    fs::create_directories(sandbox().native("bin"));
    // The link's name is what the makefile's link command looks up on PATH, so it has to match the
    // linker name the project template yields.
    fs::create_symlink(zt::TestBinDir() + "/forgetool", sandbox().native("bin/qrbind"));
    sandbox().setEnv("PATH", sandbox().native("bin") + ":" + std::getenv("PATH"));
    fs::create_directories(sandbox().native("home/bin"));
    fs::copy_file(zt::TestBinDir() + "/forgedrv.so", sandbox().native("home/bin/qrpassrun.so"));
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder\\Vorn\\QRHOMEVorn", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // The family home is the folder above bin, where the driver library was just copied. Its size
    // below includes the terminating null, 7 + 1 bytes.
    const char home[] = "C:\\home";
    RegSetValueExA(h, "file0", 0, REG_SZ, reinterpret_cast<const BYTE*>(home), sizeof home);
    RegCloseKey(h);
    sandbox().setEnv("FORGE_DRV_LOG", sandbox().native("drv.log"));
    sandbox().setEnv("FORGE_TOOL_LOG", sandbox().native("tool.log"));
  }
  void TearDown() override {
    KbgSetProgramPath("");
    projtest::WorkspaceTest::TearDown();
  }

  // Relative names such as app.mak resolve in the project folder, which is the thread's current
  // directory just for this call. The check is an EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  int Make(const std::string& args) {
    g_projectStatuses.clear();
    std::string line = args;
    EXPECT_TRUE(zw::BeginThreadCurrentDirectory("C:\\ws\\app"));
    int r = Forge(line.data(), &recordStatus);
    zw::EndThreadCurrentDirectory();
    return r;
  }
  // Sets the last-write time to midnight UTC on 1 January of the year and leaves the creation and
  // access times alone. OPEN_EXISTING makes a mistyped path fail the assertion instead of creating
  // a file.
  static void SetTime(const std::string& rel, WORD year) {
    FILETIME ft;
    SYSTEMTIME st{year, 1, 0, 1, 0, 0, 0, 0};
    SystemTimeToFileTime(&st, &ft);
    HANDLE h = CreateFileA(("C:\\" + rel).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << rel;
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
  }
  int Count(int status) {
    return static_cast<int>(std::count(g_projectStatuses.begin(), g_projectStatuses.end(), status));
  }
  int Lines(const std::string& rel) {
    // A log that does not exist yet counts as no starts.
    if (!sandbox().exists(rel)) return 0;
    std::string text = sandbox().readFile(rel);
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
};

TEST_F(ForgeProjectTest, WrittenMakefileBuildsRebuildsAndCleans) {
  sandbox().writeFile("ws/app/app.zbp", kProfile);
  sandbox().writeFile("ws/app/main.c", "int main(void) { return 0; }\n");
  sandbox().writeFile("ws/app/util.c", "int util;\n");
  // Writing a placeholder creates the object folder before the build needs it.
  sandbox().writeFile("ws/app/Debug/obj/.keep", "");
  auto project = std::make_unique<projhub::COneProjectData>("C:\\ws\\app\\app.zbp", "app\\app.zpr");
  project->LoadSources();
  // Ownership moves to the project data here, so the returned pointer is used from now on and
  // "project" no longer is.
  projhub::COneProjectData* app = projhub::GetProjectData().AddProject(std::move(project));
  ASSERT_TRUE(
      projhub::GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), projhub::MakeLinked, nullptr, 0));
  ASSERT_TRUE(sandbox().exists("ws/app/app.mak"));

  // The first run makes every object and the program.
  ASSERT_EQ(Make("CFG=Debug -f app.mak"), 0) << sandbox().readFile("ws/app/app.mak");
  EXPECT_EQ(Count(FORGE_COMPILE_OK), 2);
  EXPECT_EQ(Count(FORGE_TOOL_OK), 1);
  EXPECT_TRUE(sandbox().exists("ws/app/Debug/obj/main.rel"));
  EXPECT_TRUE(sandbox().exists("ws/app/Debug/obj/util.rel"));
  EXPECT_TRUE(sandbox().exists("ws/app/Debug/app.abs"));
  EXPECT_EQ(Lines("drv.log"), 2);
  EXPECT_EQ(Lines("tool.log"), 1);

  // A second run starts no program.
  ASSERT_EQ(Make("CFG=Debug -f app.mak"), 0);
  // The status list was cleared for this run, so no begin status may appear, while the log counts
  // must stay at the first run's 2 and 1.
  EXPECT_EQ(Count(FORGE_COMPILE_BEGIN) + Count(FORGE_TOOL_BEGIN), 0);
  EXPECT_EQ(Lines("drv.log"), 2);
  EXPECT_EQ(Lines("tool.log"), 1);

  // A newer source remakes its object and the link, nothing else.  Times
  // count in seconds: the earlier results are made older first.
  SetTime("ws\\app\\util.c", 2019);
  // util.rel (2020) is newer than util.c (2019), so it is kept, and being no newer than app.abs
  // (2020) it does not cause a link. main.c (2031) is ahead of main.rel, which has the time of the
  // first run. Remaking main.rel puts it ahead of app.abs, and that triggers the single link.
  SetTime("ws\\app\\Debug\\obj\\util.rel", 2020);
  SetTime("ws\\app\\Debug\\app.abs", 2020);
  SetTime("ws\\app\\main.c", 2031);
  ASSERT_EQ(Make("CFG=Debug -f app.mak"), 0);
  EXPECT_EQ(Count(FORGE_COMPILE_OK), 1);
  EXPECT_EQ(Count(FORGE_TOOL_OK), 1);
  // The logs add up over the runs: 2 compiles plus 1 here, and below 1 link plus 1.
  EXPECT_EQ(Lines("drv.log"), 3);
  EXPECT_NE(sandbox().readFile("drv.log").rfind("main.c"), std::string::npos);
  EXPECT_EQ(Lines("tool.log"), 2);

  // Clean deletes the objects.
  ASSERT_EQ(Make("-i CFG=Debug -f app.mak Clean"), 0);
  EXPECT_FALSE(sandbox().exists("ws/app/Debug/obj/main.rel"));
  EXPECT_FALSE(sandbox().exists("ws/app/Debug/obj/util.rel"));
}

// A configuration that converts its output and runs an after-build command:
// the link rule's command block is closed before the per-file rules, so the
// makefile reads and a dry run lists every step.
TEST_F(ForgeProjectTest, ConvertingConfigurationReads) {
  std::string profile = kProfile;
  profile +=
      "ProjectConvert=-Fs24\n"
      "ProjectAfterBuildCommandCount=1\n"
      "ProjectAfterBuildCommand-0=copy app.s24 out\n";
  sandbox().writeFile("ws/app/app.zbp", profile);
  sandbox().writeFile("ws/app/main.c", "int main(void) { return 0; }\n");
  sandbox().writeFile("ws/app/util.c", "int util;\n");
  sandbox().writeFile("ws/app/Debug/obj/.keep", "");
  auto project = std::make_unique<projhub::COneProjectData>("C:\\ws\\app\\app.zbp", "app\\app.zpr");
  project->LoadSources();
  projhub::COneProjectData* app = projhub::GetProjectData().AddProject(std::move(project));
  ASSERT_TRUE(
      projhub::GetProjectData().CreateMakefile("", app->m_projectFile.c_str(), projhub::MakeLinked, nullptr, 0));
  const std::string mak = sandbox().readFile("ws/app/app.mak");
  // The conversion command is looked for in the written makefile first, so that the dry run below
  // really reads a makefile containing it.
  ASSERT_NE(mak.find("$(CONV) -Fs24"), std::string::npos) << mak;
  EXPECT_EQ(Make("-n CFG=Debug -f app.mak"), 0) << mak;
  EXPECT_EQ(Count(FORGE_COMPILE_BEGIN) + Count(FORGE_TOOL_BEGIN), 0);
}

}  // namespace
