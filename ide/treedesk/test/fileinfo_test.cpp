#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "fileinfo.h"
#include "prjsvc.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

class FileTimeTextTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    sandbox().setEnv("TZ", "UTC");
    tzset();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
  }
  void TearDown() override {
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
    tzset();
  }
  void Stamp(const std::string& rel, int hour, int minute) {
    std::tm t {};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 7;
    t.tm_hour = hour;
    t.tm_min = minute;
    utimbuf times {timegm(&t), timegm(&t)};
    ASSERT_EQ(utime(sandbox().native(rel).c_str(), &times), 0);
  }
};

TEST_F(FileTimeTextTest, MorningAndAfternoonFormatsAndMissingFile) {
  sandbox().writeFile("Work/a.c", "x");
  std::string text;
  Stamp("Work/a.c", 12, 59);
  treedesk::GetFileTimeText("a.c", text, "C:\\Work");
  EXPECT_EQ(text, "2024/05/07 12:59:00");
  Stamp("Work/a.c", 13, 0);
  treedesk::GetFileTimeText("C:\\Work\\a.c", text, "D:\\Elsewhere");
  EXPECT_EQ(text, "2024/05/07 13:00:00 (PM)");
  treedesk::GetFileTimeText("..\\Work\\sub\\..\\a.c", text, "C:\\Other\\");
  EXPECT_EQ(text, "2024/05/07 13:00:00 (PM)");

  treedesk::GetFileTimeText("missing.c", text, "C:\\Work");
  EXPECT_EQ(text, "The file does not exist.");
  text = "old";
  treedesk::GetFileTimeText("", text, "C:\\Work");
  EXPECT_EQ(text, "");
}

}  // namespace
