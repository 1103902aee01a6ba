// Compiler-driver commands: the family libraries in the engine's process,
// and child programs when a family's library is missing.
#include <gtest/gtest.h>

#include <algorithm>

#include "forge_fixture.h"
#include "win/error.h"
#include "win/pathmap.h"
#include "win/registry.h"

namespace {

using forgetest::ForgeTest;

class ForgeDriverTest : public ForgeTest {
 protected:
  void SetUp() override {
    ForgeTest::SetUp();
    sandbox().setEnv("FORGE_DRV_LOG", sandbox().native("drv.log"));
    sandbox().setEnv("FORGE_TOOL_LOG", sandbox().native("tool.log"));
    sandbox().setEnv("FORGE_DRV_RESULT", std::nullopt);
  }
  std::string DriverLog() { return sandbox().exists("drv.log") ? sandbox().readFile("drv.log") : ""; }
  std::string ToolLog() { return sandbox().exists("tool.log") ? sandbox().readFile("tool.log") : ""; }
};

TEST_F(ForgeDriverTest, VornDriverRunsInProcess) {
  InstallDriver("Vorn", "QRHOMEVorn", "qrpassrun.so");
  Write("main.c", "");
  Write("mk.mak", "main.rel : main.c\n\tqrdrive -c main.c\n");
  sandbox().setEnv("FORGE_DRV_RESULT", "4");
  ASSERT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 10, 3, 1}));
  ASSERT_GE(calls_.size(), 5u);
  const forgetest::Call& ok = calls_[4];
  EXPECT_EQ(ok.program, "qrdrive.exe");
  EXPECT_EQ(ok.b, "driver message\n");
  EXPECT_EQ(ok.source, "main.c");
  EXPECT_EQ(ok.target, "main.rel");
  EXPECT_EQ(DriverLog(),
            "argc=2 argv=-c|main.c msg=" + ok.messageFile + " home=(null) fhome=C:\\home code=0x10002 cwd=C:\\work\n");
}

TEST_F(ForgeDriverTest, ResultsAndAnswers) {
  InstallDriver("Vorn", "QRHOMEVorn", "qrpassrun.so");
  Write("mk.mak", "all :\n\tqrdrive -c main.c\n");
  struct Case {
    const char* result;
    int answer;
    int status;  // the closing status of the compile
    int exit;
  } cases[] = {
      {"0", 1, FORGE_COMPILE_OK, 0},
      {"0", 0, FORGE_COMPILE_OK, 2},  // the callback refuses the success
      {"2", 1, FORGE_COMPILE_FAILED, 2},
      {"-1", 1, FORGE_COMPILE_FAILED, 2},  // a negative result is a failure
  };
  for (const Case& c : cases) {
    sandbox().setEnv("FORGE_DRV_RESULT", c.result);
    answers_[FORGE_COMPILE_OK] = {c.answer};
    EXPECT_EQ(Run("-f mk.mak"), c.exit) << c.result;
    std::vector<int> s = Statuses();
    EXPECT_NE(std::find(s.begin(), s.end(), c.status), s.end()) << c.result;
  }
}

TEST_F(ForgeDriverTest, LinkKindAndRedirection) {
  InstallDriver("Vorn", "QRHOMEVorn", "qrpassrun.so");
  Write("mk.mak", "all :\n\tqrdrive -o prog.abs main.rel\n");
  ASSERT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 13, 15, 3, 1}));
  EXPECT_TRUE(Exists("prog.abs"));
  // With a redirection the driver runs through a batch file as a child.
  InstallTools({"qrdrive"});
  Write("mk.mak", "all :\n\tqrdrive -c x.c > out.txt\n");
  ASSERT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 10, 3, 1}));
  EXPECT_EQ(Read("out.txt"), "out:qrdrive\n");
  EXPECT_NE(ToolLog().find("qrdrive -c x.c"), std::string::npos);
  // The step names the command's program, not the batch file.
  for (const forgetest::Call& c : calls_) {
    if (c.status == FORGE_COMPILE_BEGIN) {
      EXPECT_EQ(c.program, "qrdrive.exe");
    }
  }
}

TEST_F(ForgeDriverTest, CpuMacroPicksTheFamilyRow) {
  InstallDriver("Kavel/C1", "QRHOMEKavelC", "qrpassrunKavelC.so");
  Write("mk.mak", "all :\n\tqrdriveKavelc -c a.c\n");
  ASSERT_EQ(Run("-f mk.mak CPU=Kavel/C1"), 0) << AllC();
  EXPECT_NE(DriverLog().find("code=0x10003"), std::string::npos) << DriverLog();
  // Without the macro row 4 ("Kavel/C") is taken: it has no library, so a
  // child program is looked for, and there is none.
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 9, 4, 4, 1}));
}

TEST_F(ForgeDriverTest, WithoutLibraryAChildRuns) {
  InstallTools({"qrdrive"});
  Write("mk.mak", "all :\n\tqrdrive -c main.c\n");
  ASSERT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 10, 3, 1}));
  EXPECT_NE(ToolLog().find("qrdrive -c main.c @ "), std::string::npos) << ToolLog();
  EXPECT_EQ(DriverLog(), "");
}

TEST_F(ForgeDriverTest, OurVornLibraryIsCalledInProcess) {
  // The family home is the run tree: its bin folder holds qrpassrun.so.
  std::string root = zw::ToWindows(QRPASSRUN_DIR);
  root = root.substr(0, root.find_last_of('\\'));
  HKEY h;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder\\Vorn\\QRHOMEVorn", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, "file0", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                 static_cast<DWORD>(root.size() + 1));
  RegCloseKey(h);
  Write("mk.mak", "all :\n\tqrdrive -Q main.c\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 9, 4, 4, 1}));
  ASSERT_GE(calls_.size(), 5u);
  // The driver's message about the option is in capture file B.
  EXPECT_NE(calls_[4].b.find("-Q"), std::string::npos) << calls_[4].b;
}

TEST_F(ForgeDriverTest, DriverWithoutRowFails) {
  Write("mk.mak", "all :\n\tqrdriveTesk -c main.c\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 8, 9, 4, 4, 1}));
}

}  // namespace
