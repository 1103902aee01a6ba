// The IDE host with ProjHub and a driver add-in standing in for the file
// view: a workspace is opened from the command line, changed, saved and
// reopened; what was stored reads back and a second save changes nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testkit/sandbox.h"

namespace {

namespace fs = std::filesystem;

class ProjHubRoundTrip : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    const fs::path bin = Root() / "bin";
    fs::create_directories(bin);
    for (const char* file : {"zelt", "ZeltRes.res", "ProjHub.so", "ProjHub.tlb", "ProjHubRES.res"})
      fs::copy_file(fs::path(ZELT_BIN_DIR) / file, bin / file);
    const fs::path user = Root() / "Config" / "Addins" / "User";
    fs::create_directories(user);
    for (const char* file : {"TreeDriver.so", "TreeDriver.tlb"})
      fs::copy_file(fs::path(ZELT_DRIVER_DIR) / file, user / file);
    sandbox().writeFile("inst/Config/Addins/Global/GlobalConnect.ini",
                        "[ConnectList]\r\n..\\..\\..\\bin\\ProjHub.tlb\r\n");
    sandbox().writeFile("w/ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\nB=.\\b\r\n");
    for (const char* name : {"a", "b"}) {
      const std::string upper = name[0] == 'a' ? "A" : "B";
      sandbox().writeFile(std::string("w/") + name + "/" + upper + ".zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
      sandbox().writeFile(std::string("w/") + name + "/" + upper + ".zbp",
                          "[PROJECT]\r\nOutput=" + std::string(name) +
                              ".abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;Release;\r\nSOURCECOUNT=1\r\n"
                              "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n"
                              "[PROJECT!MACRO!Release]\r\nOUTPUT=.\\Release\r\n");
      sandbox().writeFile(std::string("w/") + name + "/main.c", "int main(void) { return 0; }\n");
    }
    sandbox().writeFile("w/a/extra.c", "int extra;\n");
  }
  fs::path Root() { return fs::path(sandbox().root()) / "inst"; }
  // Runs the host on the workspace in the mode; its output and exit code.
  std::string Run(const std::string& mode, int* code) {
    const std::string command =
        "cd '" + (Root() / "bin").string() + "' && PATH=/usr/bin:/bin ZELT_DRIVES='C=" + sandbox().root() +
        "' ZELT_E2E_MODE=" + mode + " ZELT_E2E_DUMP='" + sandbox().native("dump-" + mode + ".txt") +
        "' ./zelt /ExitAfterStart 'C:\\w\\ws.zws' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }
  std::string Read(const std::string& rel) { return sandbox().exists(rel) ? sandbox().readFile(rel) : "<missing>"; }
  // Every file below the sandbox's folder `rel`, as "name" lines.
  std::string Listing(const std::string& rel) {
    std::string text;
    const fs::path folder = fs::path(sandbox().root()) / rel;
    if (!fs::exists(folder)) return text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) text += fs::relative(entry.path(), folder).string() + "\n";
    return text;
  }
};

TEST_F(ProjHubRoundTrip, ChangesAreSavedAndReadBackUnchanged) {
  int code = -1;
  std::string out = Run("change", &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Connected add-in ProjHub (cookie 0)"), std::string::npos) << out;
  const std::string a = Read("w/a/A.zbp");
  EXPECT_NE(a.find("extra.c"), std::string::npos) << a;
  EXPECT_NE(a.find("Target=Debug;Release;Test;"), std::string::npos) << a;
  EXPECT_NE(a.find("[Debug!main.c]\r\nNoBuild=1"), std::string::npos) << a;
  EXPECT_NE(Read("w/b/B.zbp").find("[PROJECT!MACRO!Release]\r\nOUTPUT=.\\out"), std::string::npos) << Read("w/b/B.zbp");
  const std::string ws = Read("w/ws.zws");
  EXPECT_NE(ws.find("LinkProject=2"), std::string::npos) << ws;
  EXPECT_NE(ws.find("LinkProject0=a.abs;b.abs;"), std::string::npos) << ws;
  EXPECT_NE(ws.find("LinkProject1=b.abs;"), std::string::npos) << ws;
  // No working copy or lock is left behind.
  EXPECT_EQ(Listing("Temp"), "") << Listing("Temp");
  for (const char* lock : {"w/ws.zws.LOC", "w/a/A.zpr.LOC", "w/b/B.zpr.LOC"}) EXPECT_FALSE(sandbox().exists(lock));

  const std::string files[] = {"w/ws.zws", "w/a/A.zbp", "w/b/B.zbp"};
  std::string saved[3];
  for (int i = 0; i < 3; ++i) saved[i] = Read(files[i]);
  out = Run("dump", &code);
  EXPECT_EQ(code, 0) << out;
  const std::string first = Read("dump-dump.txt");
  EXPECT_NE(first.find("a.abs 6=Debug;Release;Test;"), std::string::npos) << first << out;
  EXPECT_NE(first.find("a.abs 7=b.abs;"), std::string::npos) << first;
  EXPECT_NE(first.find("extra.c;"), std::string::npos) << first;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(files[i]), saved[i]) << files[i];
  out = Run("dump", &code);
  EXPECT_EQ(Read("dump-dump.txt"), first);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(files[i]), saved[i]) << files[i];
}

}  // namespace
