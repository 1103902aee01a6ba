// The road harness's workspace (one Vorn project A without a folder of
// intermediate files) in the real host on a private installation copied
// from the run tree: started headless, it ends by itself and leaves the
// workspace as it was; built, its objects go to the output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../gui/workspace.h"
#include "helpers/programrun.h"
#include "testkit/sandbox.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRunTree = ZELT_RUN_TREE;

class FixtureWorkspace : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    e2e::CopyRunTree(kRunTree, Root());
  }
  fs::path Root() { return fs::path(sandbox().root()) / "inst"; }
  // A registry of the run's own: the host opens the workspace it used last.
  std::vector<std::string> Env() {
    return {"PATH=/usr/bin:/bin",
            "ZELT_REGISTRY=" + sandbox().native("registry-" + std::to_string(++runs_) + ".txt"),
            "TMP=" + sandbox().tempDir(),
            "TEMP=" + sandbox().tempDir(),
            "HOME=" + sandbox().root(),
            "ZELT_DISPLAY=0",
            "TZ=UTC",
            "SOURCE_DATE_EPOCH=1059458845"};
  }
  // The host started on the workspace; a hang ends only at the generous
  // bound, which fails the test.
  e2e::Outcome Start(const gui::TestWorkspace& ws, std::vector<std::string> words,
                     const std::vector<std::string>& extraEnv = {}, const std::string& file = "ws.zws") {
    std::vector<std::string> env = Env();
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<std::string> argv = {"zelt"};
    argv.insert(argv.end(), words.begin(), words.end());
    argv.push_back(ws.WindowsPath(file));
    const fs::path bin = Root() / "bin";
    return e2e::RunProgram((bin / "zelt").string(), argv, env, bin, fs::path(sandbox().root()) / "zelt.log", 300000);
  }
  // The files of the workspace's folder with their bytes, but for the
  // host's state files (window layout and open state, active project and
  // configuration), which every close writes.
  static std::map<std::string, std::string> Files(const gui::TestWorkspace& ws) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(ws.Folder())) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || ext == ".zop" || ext == ".zwa" || ext == ".zpa") continue;
      const std::string name = fs::relative(e.path(), ws.Folder()).string();
      files[name] = ws.Read(name);
    }
    return files;
  }
  // The test add-in that builds the workspace's project and closes the host.
  void InstallBuildDriver() {
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"BuildDriver.so", "BuildDriver.tlb"})
      fs::copy_file(fs::path(ZELT_DRIVER_DIR) / file, user / file, fs::copy_options::overwrite_existing);
  }
  int runs_ = 0;
};

// Started headless as scripts start it, the host closes through the exit
// query with nothing to ask: status 0, no lock, no file of the workspace
// written.
TEST_F(FixtureWorkspace, HeadlessStartEndsWithTheWorkspaceUnchanged) {
  struct Case {
    const char* name;
    const char* optionsFile;  // the workspace's open-state file, "" none
  } cases[] = {
      {"without the options file", ""},
      {"with the options file", "[OpenProjectFolder]\r\na\\A.zpr=\r\n[OpenProjectExpand]\r\na\\A.zpr=2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestWorkspace ws;
    if (*c.optionsFile) ws.Write("ws.zop", c.optionsFile);
    const std::map<std::string, std::string> before = Files(ws);
    const e2e::Outcome o = Start(ws, {"/ExitAfterStart"});
    ASSERT_TRUE(o.started);
    EXPECT_FALSE(o.timedOut) << o.text;
    EXPECT_FALSE(o.signalled) << o.text;
    EXPECT_EQ(o.status, 0) << o.text;
    EXPECT_EQ(o.text.find("without a queued answer"), std::string::npos) << o.text;
    EXPECT_EQ(ws.Locks(), std::vector<std::string>()) << o.text;
    EXPECT_EQ(Files(ws), before);
  }
}

// A question nobody can answer (no display, no queued answer) refuses the
// exit: here a project the workspace lists is gone, which the open drops
// from the workspace's copy, so the exit asks to save.  The host says what
// was asked and answered, and ends all the same, without saving and
// without its locks.
TEST_F(FixtureWorkspace, AHeadlessExitThatNobodyCanAnswerEndsAllTheSame) {
  gui::TestWorkspace ws;
  const std::string listed = "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\nGone=.\\gone\r\n";
  ws.Write("ws.zws", listed);
  const e2e::Outcome o = Start(ws, {"/ExitAfterStart"});
  ASSERT_TRUE(o.started);
  EXPECT_FALSE(o.timedOut) << o.text;
  EXPECT_FALSE(o.signalled) << o.text;
  EXPECT_EQ(o.status, 1) << o.text;
  EXPECT_NE(o.text.find("message box without a queued answer: \"The workspace has changed. Save the changes?\" "
                        "(Zelt), answered Cancel\n"),
            std::string::npos)
      << o.text;
  EXPECT_NE(o.text.find("The exit was cancelled by a question nobody could answer: ending without saving\n"),
            std::string::npos)
      << o.text;
  EXPECT_EQ(ws.Locks(), std::vector<std::string>()) << o.text;
  EXPECT_EQ(ws.Read("ws.zws"), listed);
}

// Built in Debug by the file view, the build service and the make engine:
// the project has no folder of intermediate files, so its objects go to
// its output folder .\Debug with the program, and nothing lands in the
// drive's root.
TEST_F(FixtureWorkspace, ObjectsOfAProjectWithoutATempFolderGoToItsOutputFolder) {
  InstallBuildDriver();
  gui::TestWorkspace ws;
  // The workspace lies on drive Z:, whose root is the machine's: other runs
  // may have left files there, so what counts is that this run wrote none.
  const auto stamp = [](const fs::path& file) {
    std::error_code ec;
    const auto time = fs::last_write_time(file, ec);
    return ec ? fs::file_time_type::min() : time;
  };
  std::map<std::string, fs::file_time_type> roots;
  for (const char* file : {"main.rel", "extra.rel"}) roots[file] = stamp(fs::path("/") / file);
  const std::string dump = sandbox().native("build.txt");
  const e2e::Outcome o = Start(
      ws, {},
      {"ZELT_E2E_STEP=build:Debug", "ZELT_E2E_NAME=a", "ZELT_E2E_DUMP=" + dump, "ZELT_DRIVES=C=" + sandbox().root()});
  ASSERT_TRUE(o.started);
  EXPECT_FALSE(o.timedOut) << o.text;
  const std::string transcript = sandbox().exists("build.txt") ? sandbox().readFile("build.txt") : std::string();
  EXPECT_NE(transcript.find("build: done"), std::string::npos) << transcript << o.text;
  for (const char* file : {"a/Debug/main.rel", "a/Debug/extra.rel", "a/Debug/a.abs"})
    EXPECT_TRUE(fs::exists(ws.Folder() / file)) << file << "\n" << transcript << ws.Read("a/a.plg");
  for (const char* file : {"main.rel", "extra.rel"}) {
    EXPECT_FALSE(fs::exists(fs::path(sandbox().root()) / file)) << file;
    EXPECT_EQ(stamp(fs::path("/") / file), roots[file]) << file;
  }
  EXPECT_EQ(ws.Locks(), std::vector<std::string>()) << o.text;
}

// An output folder that climbs out of the workspace's folder is built where
// it points, and the build tab says so.
TEST_F(FixtureWorkspace, AnOutputFolderOutsideTheWorkspaceIsNamedInTheBuildTab) {
  InstallBuildDriver();
  gui::TestWorkspace ws;
  ws.Write("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n");
  ws.Write("w/a/A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
  ws.Write("w/a/A.zbp",
           "[PROJECT]\r\nOutput=a.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
           "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=..\\..\\out\r\n");
  ws.Write("w/a/main.c", "int main(void) {\n  return 0;\n}\n");
  const std::string dump = sandbox().native("build.txt");
  const e2e::Outcome o =
      Start(ws, {}, {"ZELT_E2E_STEP=build:Debug", "ZELT_E2E_NAME=a", "ZELT_E2E_DUMP=" + dump}, "w/ws.zws");
  ASSERT_TRUE(o.started);
  EXPECT_FALSE(o.timedOut) << o.text;
  const std::string log = ws.Read("w/a/a.plg");
  EXPECT_TRUE(fs::exists(ws.Folder() / "out" / "a.abs")) << log;
  const std::string out = ws.WindowsPath("out") + "\\";
  EXPECT_NE(log.find("I-008-1410:Output files go to " + out + ", outside the workspace's folder"), std::string::npos)
      << log;
  EXPECT_NE(log.find("I-008-1420:Intermediate files go to " + out + ", outside the workspace's folder"),
            std::string::npos)
      << log;
}

}  // namespace
