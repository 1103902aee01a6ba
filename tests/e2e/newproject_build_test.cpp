// A new Vorn project in the real host, on a private installation copied
// from the run tree: made from the shipped blank template with a new
// workspace, built by the file view, the build service and the make engine
// in Debug and Release, given a second source that main.c calls, and
// broken at the link.  A driver add-in of the test's own does each step in
// one host session; the test reads the build log, the outputs, and runs
// the programs on the simulator stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "helpers/programrun.h"
#include "testkit/sandbox.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRunTree = ZELT_RUN_TREE;

class NewProjectBuild : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    e2e::CopyRunTree(kRunTree, Root());
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"BuildDriver.so", "BuildDriver.tlb"})
      fs::copy_file(fs::path(ZELT_DRIVER_DIR) / file, user / file, fs::copy_options::overwrite_existing);
    fs::create_directories(fs::path(sandbox().root()) / "work" / "Hello");
  }
  fs::path Root() { return fs::path(sandbox().root()) / "inst"; }
  std::vector<std::string> Env() {
    return {"PATH=/usr/bin:/bin",
            "ZELT_DRIVES=C=" + sandbox().root(),
            "ZELT_REGISTRY=" + sandbox().registryFile(),
            "TMP=" + sandbox().tempDir(),
            "TEMP=" + sandbox().tempDir(),
            "HOME=" + sandbox().root(),
            "TZ=UTC",
            "SOURCE_DATE_EPOCH=1059458845"};
  }
  // One host session doing one step; the driver's transcript.
  std::string Step(const std::string& step) {
    const std::string dump = "step-" + std::to_string(++steps_) + ".txt";
    std::vector<std::string> env = Env();
    env.push_back("ZELT_E2E_STEP=" + step);
    env.push_back("ZELT_E2E_NAME=Hello");
    env.push_back("ZELT_E2E_FOLDER=C:\\work\\Hello");
    env.push_back("ZELT_E2E_DUMP=" + sandbox().native(dump));
    std::vector<std::string> argv = {"zelt"};
    if (step != "create") argv.push_back("C:\\work\\Hello\\Hello.zws");
    const fs::path bin = Root() / "bin";
    const e2e::Outcome o =
        e2e::RunProgram((bin / "zelt").string(), argv, env, bin, fs::path(sandbox().root()) / (dump + ".log"));
    EXPECT_TRUE(o.started && !o.signalled && !o.timedOut) << step << "\n" << o.text;
    const std::string transcript = sandbox().exists(dump) ? sandbox().readFile(dump) : std::string();
    EXPECT_NE(transcript.find("end: 1"), std::string::npos) << step << "\n" << transcript << "\n" << o.text;
    return transcript;
  }
  // The build log's lines (the Build tab's text of the last build).
  std::vector<std::string> BuildLog() {
    std::vector<std::string> lines;
    if (!sandbox().exists("work/Hello/Hello.plg")) return lines;
    const std::string text = sandbox().readFile("work/Hello/Hello.plg");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
  // The program's console lines and its end on the simulator stand-in.
  std::string RunProgram(const std::string& configuration) {
    const fs::path folder = fs::path(sandbox().root()) / "work" / "Hello" / configuration;
    return e2e::RunProgram(ZELT_VORNRUN, {"vornrun", "Hello.abs"}, Env(), folder,
                           fs::path(sandbox().root()) / ("run-" + configuration + ".log"))
        .text;
  }
  // Builds the configuration and checks the summary line and the outputs.
  void BuildClean(const std::string& configuration) {
    SCOPED_TRACE(configuration);
    for (const char* ext : {".abs", ".map", ".s32"})
      fs::remove(fs::path(sandbox().root()) / "work" / "Hello" / configuration / (std::string("Hello") + ext));
    const std::string transcript = Step("build:" + configuration);
    EXPECT_NE(transcript.find("build: done"), std::string::npos) << transcript << Listing();
    const std::vector<std::string> log = BuildLog();
    ASSERT_FALSE(log.empty()) << transcript;
    EXPECT_EQ(log.back(), "I-008-1100:Hello.abs - 0 error(s), 0 warning(s)") << Joined(log);
    for (const char* ext : {".abs", ".map", ".s32"})
      EXPECT_TRUE(sandbox().exists("work/Hello/" + configuration + "/Hello" + ext)) << ext << "\n" << Joined(log);
  }

  // The files below the project's folder, one a line.
  std::string Listing() {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(sandbox().root()) / "work"))
      text += fs::relative(entry.path(), fs::path(sandbox().root()) / "work").string() + "\n";
    return text;
  }
  // The project's build profile; the creation names it "<name>.ZBP".
  std::string Profile() {
    return sandbox().exists("work/Hello/Hello.ZBP") ? sandbox().readFile("work/Hello/Hello.ZBP") : std::string();
  }

  // A source changed as a person changes it, at once after the last build
  // (the make engine and the project's stamps tell times within a second apart).
  void Edit(const std::string& rel, const std::string& text) { sandbox().writeFile(rel, text); }

  int steps_ = 0;
};

TEST_F(NewProjectBuild, BlankProjectBuildsRunsAndCountsALinkFailure) {
  const std::string created = Step("create");
  EXPECT_NE(created.find("ProjHub.Service.CreateBlankProject: 0x00000000"), std::string::npos) << created;
  for (const char* file : {"work/Hello/Hello.zws", "work/Hello/Hello.zpr", "work/Hello/Hello.ZBP", "work/Hello/main.c"})
    EXPECT_TRUE(sandbox().exists(file)) << file << "\n" << created << Listing();
  const std::string profile = Profile();
  EXPECT_NE(profile.find("SOURCE0=main.c"), std::string::npos) << profile;

  for (const char* configuration : {"Debug", "Release"}) {
    BuildClean(configuration);
    const std::string run = RunProgram(configuration);
    EXPECT_NE(run.find("Hello from Hello!\n"), std::string::npos) << configuration << "\n" << run;
    EXPECT_NE(run.find("halt: exit 0"), std::string::npos) << configuration << "\n" << run;
  }
  // Debug keeps the debug information the debugger reads; Release has none.
  const auto size = [&](const char* configuration) {
    return fs::file_size(fs::path(sandbox().root()) / "work" / "Hello" / configuration / "Hello.abs");
  };
  EXPECT_GT(size("Debug"), size("Release"));
  // The map names the program's sections.
  const std::string map = sandbox().readFile("work/Hello/Debug/Hello.map");
  EXPECT_NE(map.find("f_code"), std::string::npos) << map;

  // A second source that main.c calls, added through the file view.
  Edit("work/Hello/twice.c", "int twice(int x)\n{\n    return x + x;\n}\n");
  Edit("work/Hello/main.c",
       "int putchar(int c);\nint twice(int x);\n\nint main(void)\n{\n    putchar('0' + twice(3));\n"
       "    putchar('\\n');\n    return twice(2);\n}\n");
  const std::string added = Step("add:C:\\work\\Hello\\twice.c");
  EXPECT_NE(added.find("TreeDesk.Service.AddFile: 0x00000000"), std::string::npos) << added;
  EXPECT_NE(Profile().find("twice.c"), std::string::npos) << Profile();
  for (const char* configuration : {"Debug", "Release"}) {
    BuildClean(configuration);
    const std::string run = RunProgram(configuration);
    EXPECT_NE(run.find("6\n"), std::string::npos) << configuration << "\n" << run;
    EXPECT_NE(run.find("halt: exit 4"), std::string::npos) << configuration << "\n" << run;
  }

  // A call that nothing defines: the link fails and the summary counts it.
  Edit("work/Hello/twice.c", "int thrice(int x)\n{\n    return 3 * x;\n}\n");
  const std::string broken = Step("build:Debug");
  EXPECT_NE(broken.find("build: failed"), std::string::npos) << broken;
  const std::vector<std::string> log = BuildLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("I-008-1100:Hello.abs - ", 0), 0u) << Joined(log);
  EXPECT_EQ(log.back().find(" - 0 error(s)"), std::string::npos) << Joined(log);
  EXPECT_NE(Joined(log).find("_twice"), std::string::npos) << Joined(log);

  // A syntax error: the compiler's own line, counted once; the make engine
  // adds no line of its own for a compiler that ran and failed.
  Edit("work/Hello/main.c", "int main(void)\n{\n    return 0 +;\n}\n");
  const std::string syntax = Step("build:Debug");
  EXPECT_NE(syntax.find("build: failed"), std::string::npos) << syntax;
  const std::vector<std::string> failed = BuildLog();
  ASSERT_FALSE(failed.empty());
  std::vector<std::string> errors;
  for (const std::string& line : failed)
    if (line.find("-Error-") != std::string::npos || line.rfind("E-", 0) == 0) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << Joined(failed);
  EXPECT_NE(errors[0].find("main.c 3: QRPARSE-Error-"), std::string::npos) << Joined(failed);
  EXPECT_EQ(Joined(failed).find("Can't execute"), std::string::npos) << Joined(failed);
  EXPECT_EQ(failed.back().rfind("I-008-1100:Hello.abs - 1 error(s), ", 0), 0u) << Joined(failed);
}

}  // namespace
