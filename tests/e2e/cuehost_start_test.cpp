// The IDE host with the script host: CueHost connects from the start list,
// an add-in that needs "CueHost.Service" connects after it (and is dropped
// without it), and a script it starts writes into the output window's
// script tab.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helpers/programrun.h"
#include "testkit/sandbox.h"

namespace {

namespace fs = std::filesystem;

class CueHostStart : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    const fs::path bin = Root() / "bin";
    fs::create_directories(bin);
    for (const char* file : {"zelt", "ZeltRes.res", "CueHost.so", "CueHost.tlb", "CueHostRES.res", "LogPane.so",
                             "LogPane.tlb", "LogPaneRES.res", "TreeDesk.so", "TreeDesk.tlb", "TreeDeskRES.res"})
      fs::copy_file(fs::path(ZELT_BIN_DIR) / file, bin / file);
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"CueProbe.so", "CueProbe.tlb"})
      fs::copy_file(fs::path(ZELT_PROBE_DIR) / file, user / file);
    const fs::path definitions = Root() / "Config" / "Addins" / "CueHost";
    fs::create_directories(definitions);
    fs::copy_file(fs::path(ZELT_CUE_DEFINITIONS) / "Default.def", definitions / "Default.def");
    sandbox().writeFile("w/hello.zis", "Cue.AddLogString \"hello from cue\"\r\nCue.AddLogString \"second\"\r\n");
  }
  fs::path Root() { return fs::path(sandbox().root()) / "inst"; }
  void List(const std::string& lines) {
    sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\r\n" + lines);
  }
  // The host's output (standard output and error) and exit code.
  std::string Run(int* code) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "ZELT_DRIVES=C=" + sandbox().root(),
                                    "ZELT_E2E_SCRIPT=C:\\w\\hello.zis",
                                    "ZELT_E2E_DUMP=" + sandbox().native("dump.txt")};
    // The sandbox's own settings (registry, temporary folder) go along.
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      if (text.rfind("ZELT_", 0) == 0
              ? text.rfind("ZELT_DRIVES=", 0) != 0
              : text.rfind("TMP=", 0) == 0 || text.rfind("TEMP=", 0) == 0 || text.rfind("HOME=", 0) == 0)
        env.push_back(text);
    }
    const fs::path bin = Root() / "bin";
    const e2e::Outcome o = e2e::RunProgram((bin / "zelt").string(), {"zelt", "/ExitAfterStart"}, env, bin,
                                           fs::path(sandbox().root()) / "zelt.log");
    *code = o.started && !o.signalled && !o.timedOut ? o.status : -1;
    return o.text;
  }
};

TEST_F(CueHostStart, ScriptHostConnectsAndRunsAScriptIntoTheScriptTab) {
  List("..\\..\\..\\bin\\TreeDesk.tlb\r\n..\\..\\..\\bin\\LogPane.tlb\r\n..\\..\\..\\bin\\CueHost.tlb\r\n");
  int code = -1;
  const std::string out = Run(&code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Connected add-in CueHost (cookie "), std::string::npos) << out;
  EXPECT_NE(out.find("CueHost.tlb\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Connected add-in CueProbe (cookie "), std::string::npos) << out;
  EXPECT_NE(out.find("probe: RunScriptFile -> 0x00000000"), std::string::npos) << out;
  EXPECT_EQ(out.find("message box"), std::string::npos) << out;
  ASSERT_TRUE(sandbox().exists("dump.txt")) << out;
  const std::string tab = sandbox().readFile("dump.txt");
  EXPECT_NE(tab.find("hello from cue\nsecond\n"), std::string::npos) << tab << out;
}

TEST_F(CueHostStart, AWindowThatNeedsTheScriptHostIsDroppedWithoutIt) {
  List("..\\..\\..\\bin\\TreeDesk.tlb\r\n..\\..\\..\\bin\\LogPane.tlb\r\n");
  int code = -1;
  const std::string out = Run(&code);
  EXPECT_EQ(out.find("Connected add-in CueProbe"), std::string::npos) << out;
  EXPECT_NE(out.find("The add-in could not be connected."), std::string::npos) << out;
}

}  // namespace
