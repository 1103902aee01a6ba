// Start-up and shut-down of the host: the PATH line, DDE, and the real
// program started on installations laid out in a sandbox.
#include <cstdio>
#include <filesystem>

#include "hosttest.h"
#include "ui/msgbox.h"
#include "win/env.h"
#include "zelt/zeltapp.h"

namespace {

namespace fs = std::filesystem;

class HostStartup : public zt::SandboxTest {};

TEST_F(HostStartup, PathGetsTheSystemLibraryFolderFirstAndTheOldValueIsPrinted) {
  struct Case {
    const char* program;
    const char* folder;
  } cases[] = {
      {"C:\\Prog\\bin\\zelt.exe", "C:\\PROG\\SYSTEM\\LIB"},
      // Whatever the name, the last 12 characters go.
      {"C:\\x\\bin\\zeltd.exe", "C:\\X\\BSYSTEM\\LIB"},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableA("PATH", "C:\\Tools;C:\\Other");
    testing::internal::CaptureStdout();
    zelt::CZeltApp::ExtendPath(c.program);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("Original PATH variable is: C:\\Tools;C:\\Other\n", out);
    char buffer[512] = {};
    GetEnvironmentVariableA("PATH", buffer, sizeof buffer);
    EXPECT_EQ(std::string(c.folder) + ";C:\\Tools;C:\\Other", buffer);
  }
}

TEST_F(HostStartup, OnlyTheQuotedOpenDdeCommandIsAccepted) {
  zelt::CZeltApp app;
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  std::string print = "[print(x)]";
  EXPECT_FALSE(app.OnDDECommand(print.data()));
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("This DDE command is not supported.", log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_OK), log[0].type & MB_TYPEMASK);
}

// The real program, copied into an installation below the sandbox.
class HostProgram : public zt::SandboxTest {
 protected:
  void Install(bool withResources) {
    fs::create_directories(Root() / "bin");
    fs::copy_file(fs::path(ZELT_BIN_DIR) / "zelt", Root() / "bin" / "zelt");
    if (withResources) fs::copy_file(fs::path(ZELT_BIN_DIR) / "ZeltRes.res", Root() / "bin" / "ZeltRes.res");
  }
  fs::path Root() { return fs::path(sandbox().root()) / "inst"; }
  void PlaceAddin(const std::string& name, const std::string& folder) {
    fs::create_directories(Root() / folder);
    for (const char* ext : {".so", ".tlb"})
      fs::copy_file(fs::path(ZELT_TEST_ADDIN_DIR) / (name + ext), Root() / folder / (name + ext));
  }
  // Runs the host; its standard output and error, and the exit code.
  std::string Run(int* code, const std::string& extra = "") {
    std::string command =
        "cd '" + (Root() / "bin").string() + "' && PATH=/usr/bin:/bin ./zelt /ExitAfterStart " + extra + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int status = pclose(pipe);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
};

TEST_F(HostProgram, ConnectsTheListedAddinsReportsThemAndEnds) {
  Install(true);
  PlaceAddin("Lib", "Config/Addins/Global/sub");
  PlaceAddin("B", "addins");
  PlaceAddin("C", "Config/Addins/User");
  sandbox().writeFile(
      "inst/Config/Addins/Global/GlobalConnect.ini",
      "[ConnectList]\r\n  sub\\Lib.tlb  # c\r\n[Other]\r\n[ConnectList]\r\n..\\..\\..\\addins\\B.tlb\r\n");
  int code = -1;
  std::string out = Run(&code);
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("Original PATH variable is: Z:\\usr\\bin;Z:\\bin\n")) << out;
  size_t lib = out.find("Connected add-in Lib (cookie 0)");
  size_t b = out.find("Connected add-in B (cookie 1)");
  size_t c = out.find("Connected add-in C (cookie 2)");
  EXPECT_NE(std::string::npos, lib) << out;
  EXPECT_LT(lib, b) << out;
  EXPECT_LT(b, c) << out;
  EXPECT_NE(std::string::npos, out.find("3 add-in(s) connected")) << out;
}

TEST_F(HostProgram, AsAnAutomationServerTheHostStartsFullyButStaysHidden) {
  Install(true);
  PlaceAddin("Lib", "Config/Addins/Global");
  sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini", "[ConnectList]\nLib.tlb\n");
  int code = -1;
  std::string out = Run(&code, "/Embedding");
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("Connected add-in Lib (cookie 0)")) << out;
}

TEST_F(HostProgram, WithoutItsResourceLibraryTheHostSaysSoAndEnds) {
  Install(false);
  int code = -1;
  std::string out = Run(&code);
  // A start-up that stops ends with the framework's exit code, 0.
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("Not Found ZeltRes.dll")) << out;
  EXPECT_EQ(std::string::npos, out.find("Original PATH")) << out;
}

TEST_F(HostProgram, WithoutGlobalConnectStartUpEndsSilently) {
  Install(true);
  int code = -1;
  std::string out = Run(&code);
  EXPECT_EQ(0, code) << out;
  EXPECT_NE(std::string::npos, out.find("Original PATH variable is:")) << out;
  EXPECT_EQ(std::string::npos, out.find("add-in(s) connected")) << out;
  EXPECT_EQ(std::string::npos, out.find("MessageBox")) << out;
}

}  // namespace
