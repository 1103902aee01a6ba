// TimelineBrowse's document: locations from the opened path, Up Folder,
// deleting rows up to a read-only one, comments written only when changed,
// and TimelineScope started with the quoted full path of a data file.
#include "browsedoc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "testkit/sandbox.h"
#include "trackstore/store.h"
#include "ui/msgbox.h"
#include "win/process.h"

namespace timelinebrowse {
namespace {

// A set in C:\s: profile p.zxp with list a00000.zxl and three data files.
class BrowseDoc : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zui::ClearMessageBoxes();
    sandbox().writeFile("s/p.zxp",
                        "Zelt:OsmoQuor:1.0\nComment=set one\nObjectFileName=prog.abs\nZxlBaseName=a\n"
                        "DataDirectory=C:\\s\\data\nZxhFileName=reserved\nLastListNumber=1\n[ZxlList]\n"
                        "0=a00000.zxl,d00000_,3\n");
    sandbox().writeFile("s/data/a00000.zxl",
                        "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
                        "Comment=list zero\nProject=C:\\s\\p.zxp\n[Objects]\n0 1 0 Main\n");
    for (int i = 0; i < 3; ++i)
      sandbox().writeFile("s/data/d00000_0000" + std::to_string(i) + ".zxk",
                          "Zelt:OsmoQuor:1.0\nSessionCode=S\nDate=2026,12,29,8,31,0,0\nComment=c" + std::to_string(i) +
                              "\nTaskList=a00000.zxl\nFootmarkNumber=0\n[Tracks]\n6 0 1 0 0\n");
  }
  void TearDown() override {
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  std::vector<std::string> DataFiles() {
    std::vector<std::string> out;
    if (auto list = trackstore::ListDataFiles("C:\\s", "p.zxp", "a00000.zxl"))
      for (const auto& item : list->items) out.push_back(item.fileName);
    return out;
  }
  CTimelineBrowseDoc doc;
};

TEST_F(BrowseDoc, TheOpenedPathSetsTheLocationByItsExtension) {
  ASSERT_TRUE(doc.OnOpenDocument("C:\\s\\data\\d00000_00001.zxk"));
  EXPECT_EQ(doc.m_strFolder, "C:\\s");
  EXPECT_EQ(doc.m_strProfile, "p.zxp");
  EXPECT_EQ(doc.m_strList, "a00000.zxl");
  EXPECT_EQ(doc.m_strDataFile, "d00000_00001.zxk");
  EXPECT_EQ(doc.m_nLevel, 2);
  doc.SetPathName("C:\\s\\data\\a00000.zxl");
  EXPECT_EQ(doc.GetTitle(), "s - [p.zxp] - [a00000.zxl]");
  // The same place in other letters and without a data file changes nothing.
  ASSERT_TRUE(doc.OnOpenDocument("C:\\s\\data\\A00000.ZXL"));
  EXPECT_EQ(doc.m_strList, "a00000.zxl");
  EXPECT_EQ(doc.m_strDataFile, "d00000_00001.zxk");
  ASSERT_TRUE(doc.OnOpenDocument("C:\\s\\p.zxp"));
  EXPECT_EQ(doc.m_strFolder, "C:\\s");
  EXPECT_EQ(doc.m_nLevel, 1);
  EXPECT_EQ(doc.m_strDataFile, "");
  ASSERT_TRUE(doc.OnOpenDocument("C:\\s\\data\\A00000.ZXL"));
  EXPECT_EQ(doc.m_strList, "A00000.ZXL");
  EXPECT_EQ(doc.m_nLevel, 2);
  // A folder is a place; a file that cannot be placed is told, and its folder shown.
  ASSERT_TRUE(doc.OnOpenDocument("C:\\s\\data"));
  EXPECT_EQ(doc.m_strFolder, "C:\\s\\data");
  EXPECT_TRUE(zui::MessageBoxLog().empty());
  sandbox().writeFile("s/data/garbage.zxk", "\177ELF garbage\n");
  sandbox().writeFile("s/data/orphan.zxk", "Zelt:OsmoQuor:1.0\nTaskList=none.zxl\n[Tracks]\n");
  sandbox().writeFile("s/notes.txt", "notes\n");
  const struct {
    const char *path, *told;
  } cases[] = {
      {"C:\\s\\data\\missing00000.zxk", "the file was not found"},
      {"C:\\s\\data\\garbage.zxk", "it is not a track data file"},
      {"C:\\s\\data\\orphan.zxk", "its track file set was not found beside it"},
      {"C:\\s\\notes.txt", "it is neither a folder nor a file of a track file set"},
  };
  for (const auto& c : cases) {
    zui::ClearMessageBoxes();
    zui::QueueMessageBoxAnswer(IDOK);
    ASSERT_TRUE(doc.OnOpenDocument(c.path));
    ASSERT_EQ(zui::MessageBoxLog().size(), 1u) << c.path;
    EXPECT_EQ(zui::MessageBoxLog()[0].text, std::string("Cannot open ") + c.path + ": " + c.told + ".");
    const std::string path = c.path;
    EXPECT_EQ(doc.m_strFolder, path.substr(0, path.rfind('\\'))) << c.path;
    EXPECT_EQ(doc.m_nLevel, 0);
  }
  zui::ClearMessageBoxes();
  // The same place again with no data file changes nothing.
  EXPECT_TRUE(doc.SetLocation("C:\\s", "p.zxp", "", ""));
  EXPECT_FALSE(doc.SetLocation("c:\\S", "P.zxp", "", ""));
}

TEST_F(BrowseDoc, UpFolderClimbsAndStopsAtADriveRoot) {
  doc.OnOpenDocument("C:\\s\\data\\d00000_00001.zxk");
  EXPECT_TRUE(doc.UpFolder());
  EXPECT_EQ(doc.m_nLevel, 1);
  EXPECT_TRUE(doc.UpFolder());
  EXPECT_EQ(doc.m_nLevel, 0);
  EXPECT_EQ(doc.m_strFolder, "C:\\s");
  EXPECT_TRUE(doc.UpFolder());
  EXPECT_EQ(doc.m_strFolder, "C:\\");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(doc.UpFolder());
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Can not move up.");
  EXPECT_EQ(doc.m_strFolder, "C:\\");
}

TEST_F(BrowseDoc, DeletingStopsAtAReadOnlyFileAndKeepsTheRest) {
  doc.SetLocation("C:\\s", "p.zxp", "a00000.zxl", "");
  ASSERT_EQ(DataFiles().size(), 3u);
  ASSERT_EQ(::chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0444), 0);
  zui::QueueMessageBoxAnswer(IDOK);
  const std::vector<CString> deleted = doc.DeleteItems({"d00000_00000.zxk", "d00000_00001.zxk", "d00000_00002.zxk"});
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0], "d00000_00000.zxk");
  const auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot write comments because of ReadOnly file.");
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"d00000_00001.zxk", "d00000_00002.zxk"}));
  // Profiles are not deleted from the folder level.
  doc.SetLocation("C:\\s", "", "", "");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_TRUE(doc.DeleteItems({"p.zxp"}).empty());
  EXPECT_TRUE(sandbox().exists("s/p.zxp"));
  ::chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0644);
}

TEST_F(BrowseDoc, AnEmptyOrUnchangedCommentWritesNothing) {
  doc.SetLocation("C:\\s", "p.zxp", "a00000.zxl", "");
  const std::vector<CString> two = {"d00000_00000.zxk", "d00000_00002.zxk"};
  EXPECT_TRUE(doc.ApplyComment(two, "", "").empty());
  EXPECT_TRUE(doc.ApplyComment({"d00000_00000.zxk"}, "c0", "c0").empty());
  EXPECT_EQ(doc.ApplyComment(two, "new", "").size(), 2u);
  CString text;
  ASSERT_TRUE(doc.GetItemComment("d00000_00002.zxk", text));
  EXPECT_EQ(text, "new");
  ASSERT_TRUE(doc.GetItemComment("d00000_00001.zxk", text));
  EXPECT_EQ(text, "c1");
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(BrowseDoc, ADataFileOpensInTimelineScopeWithItsQuotedFullPath) {
  const char* path = std::getenv("PATH");
  sandbox().setEnv("PATH", std::string(TIMELINE_STANDINS) + (path ? ":" + std::string(path) : std::string()));
  const std::string log = sandbox().native("timeline.log");
  sandbox().setEnv("TIMELINESTUB_LOG", log);
  EXPECT_EQ(CTimelineBrowseDoc::TimelineScopeCommand("C:\\a b\\x.zxk"), "TimelineScope.exe \"C:\\a b\\x.zxk\"");
  doc.SetLocation("C:\\s", "p.zxp", "a00000.zxl", "");
  HANDLE process{};
  ASSERT_TRUE(doc.OpenInTimelineScope("d00000_00001.zxk", &process));
  ::WaitForSingleObject(process, INFINITE);
  ::CloseHandle(process);
  EXPECT_EQ(sandbox().readFile("timeline.log"), "TimelineScope\tC:\\s\\data\\d00000_00001.zxk\n");
  // Not at the data file level: nothing starts.
  doc.SetLocation("C:\\s", "p.zxp", "", "");
  EXPECT_FALSE(doc.OpenInTimelineScope("a00000.zxl"));
  // No program to be found: the message names it.
  sandbox().setEnv("PATH", sandbox().root() + "/nothing");
  doc.SetLocation("C:\\s", "p.zxp", "a00000.zxl", "");
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(doc.OpenInTimelineScope("d00000_00001.zxk"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "Could not execute TimelineScope.exe.");
}

}  // namespace
}  // namespace timelinebrowse
