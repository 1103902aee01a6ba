#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <string>
#include <vector>

#include "fakes.h"
#include "fileinfo.h"
#include "langtool.h"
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
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 7;
    t.tm_hour = hour;
    t.tm_min = minute;
    utimbuf times{timegm(&t), timegm(&t)};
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

TEST_F(FileTimeTextTest, ToolOfAFileFromTheLanguageTable) {
  treedesk::LangTools().Clear();
  treedesk::LangTools().Fill();
  std::vector<const treedesk::CLangItem*> items;
  EXPECT_EQ(treedesk::LangTools().FindByExtension("MAC", items), 2);
  EXPECT_EQ(items[0]->program, "qrexpand*.exe");
  EXPECT_EQ(items[1]->program, "qrmpp*.exe");
  EXPECT_EQ(treedesk::LangTools().FindByExtension("h", items), 0);

  // The family's first tool folder is searched before its second; a
  // later tool of the extension counts only when an earlier one is missing.
  sandbox().writeFile("first/bin/QRMPP2.EXE", "");
  sandbox().writeFile("second/bin/qrexpand.exe", "");
  sandbox().writeFile("second/bin/qrdrive32.exe", "");
  sandbox().writeFile("first/bin/qrdrive16.exe", "");
  // A program as installed here: the executable file without ".exe".
  sandbox().writeFile("second/bin/qrtrans", "");
  std::filesystem::permissions(sandbox().native("second/bin/qrtrans"), std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  tdtest::FakeProjectService service;
  service.projectData[1002] = "C:\\first";
  service.projectData[1001] = "C:\\second";
  treedesk::CPrjSvc front;
  front.project = &service;
  struct Case {
    const char* file;
    const char* tool;
  } cases[] = {{"C:\\w\\main.c", "qrdrive16"}, {"m.mac", "qrexpand"}, {"x.app", "qrmpp2"},
               {"u.asm", "qrtrans"},           {"readme.txt", ""},    {"lib.rel", ""}};
  for (const auto& c : cases) {
    std::string tool = "x";
    EXPECT_EQ(treedesk::FindToolForFile(front, "app", c.file, tool), 1);
    EXPECT_EQ(tool, c.tool) << c.file;
  }
  treedesk::LangTools().Clear();
}

}  // namespace
