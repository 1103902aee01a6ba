// The INI image, the settings cache and the stamped section lists.
#include "projhub/profiledata.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/sandbox.h"
#include "win/filesys.h"

using projhub::CCashProfileData;
using projhub::CProfileData;
using projhub::CSectionList;
using projhub::CTextLineReader;
using projhub::CTextLineWriter;

namespace {

class IniImage : public zt::SandboxTest {};

TEST_F(IniImage, FirstValueOfAKeyWinsAndKeysAreWrittenUpperCased) {
  sandbox().writeFile("p.zbp", "[s]\nx=1\nX=2\n");
  CProfileData p;
  ASSERT_TRUE(p.Read("C:\\p.zbp"));
  EXPECT_EQ(p.GetPath(), "C:\\p.zbp");
  ASSERT_EQ(p.GetSections().size(), 1u);
  EXPECT_EQ(p.GetSections()[0]->m_values.size(), 1u);
  std::string v;
  EXPECT_TRUE(p.GetValue("S", "x", v));
  EXPECT_EQ(v, "1");
  ASSERT_TRUE(p.Write("C:\\p.zbp"));
  EXPECT_EQ(sandbox().readFile("p.zbp"), "[s]\r\nX=1\r\n");
}

TEST_F(IniImage, LinesThatAreNoKeysAreSkipped) {
  sandbox().writeFile(
      "a.ini", "k=before\r\n# comment\r\n\r\n[one]\r\n[two\r\nnoequals\r\n[x=y\r\n a = b \r\n[one]\r\nk=second\r\n");
  CProfileData p;
  ASSERT_TRUE(p.Read("C:\\a.ini"));
  ASSERT_EQ(p.GetSections().size(), 2u);
  const auto& first = p.GetSections()[0]->m_values;
  EXPECT_EQ(first.at("[X"), "y");     // an unclosed bracket line is a key line
  EXPECT_EQ(first.at(" A "), " b ");  // nothing is trimmed
  EXPECT_EQ(first.count("K"), 0u);
  // Two sections of one name: a lookup finds the first value in order.
  std::string v;
  EXPECT_TRUE(p.GetValue("ONE", "k", v));
  EXPECT_EQ(v, "second");
  EXPECT_EQ(p.FindSection("One"), p.GetSections()[0].get());
}

TEST_F(IniImage, ReadingMergesAndAMissingFileChangesNothing) {
  sandbox().writeFile("a.ini", "[a]\nk=1\n");
  sandbox().writeFile("b.ini", "[b]\nk=2\n");
  CProfileData p;
  ASSERT_TRUE(p.Read("C:\\a.ini"));
  EXPECT_FALSE(p.Read("C:\\missing.ini"));
  EXPECT_EQ(p.GetPath(), "C:\\a.ini");
  ASSERT_TRUE(p.Read("C:\\b.ini"));
  EXPECT_EQ(p.GetSections().size(), 2u);
  p.DeleteAll();
  EXPECT_TRUE(p.GetSections().empty());
}

TEST_F(IniImage, WriteValueFindsTheSectionWithoutCaseAndRoundTrips) {
  CProfileData p;
  p.WriteValue("Proj", "Output", "demo");
  p.WriteValue("PROJ", "output", "demo2");
  p.WriteValue("Other", "a", "=x=");
  ASSERT_EQ(p.GetSections().size(), 2u);
  sandbox().writeFile("out/.keep", "");
  ASSERT_TRUE(p.Write("C:\\out\\w.zbp"));
  CProfileData back;
  ASSERT_TRUE(back.Read("C:\\out\\w.zbp"));
  std::string v;
  EXPECT_TRUE(back.GetValue("proj", "OUTPUT", v));
  EXPECT_EQ(v, "demo2");
  EXPECT_TRUE(back.GetValue("other", "A", v));
  EXPECT_EQ(v, "=x=");
  v = "kept";
  EXPECT_FALSE(back.GetValue("none", "A", v));
  EXPECT_EQ(v, "kept");
}

TEST_F(IniImage, ReadOnlyFileStaysReadOnlyAndAFailedWriteKeepsTheOldFile) {
  sandbox().writeFile("ro.ini", "[s]\nk=old\n");
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.ini", FILE_ATTRIBUTE_READONLY));
  CProfileData p;
  ASSERT_TRUE(p.Read("C:\\ro.ini"));
  EXPECT_NE(GetFileAttributesA("C:\\ro.ini") & FILE_ATTRIBUTE_READONLY, 0u);
  // A folder that does not exist: nothing is written, nothing left behind.
  EXPECT_FALSE(p.Write("C:\\nofolder\\x.ini"));
  EXPECT_FALSE(sandbox().exists("nofolder"));
  // The read-only file is refused and keeps its text and attribute.
  p.WriteValue("s", "k", "new");
  EXPECT_FALSE(p.Write("C:\\ro.ini"));
  EXPECT_EQ(sandbox().readFile("ro.ini"), "[s]\nk=old\n");
  EXPECT_NE(GetFileAttributesA("C:\\ro.ini") & FILE_ATTRIBUTE_READONLY, 0u);
  ASSERT_TRUE(SetFileAttributesA("C:\\ro.ini", FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(p.Write("C:\\ro.ini"));
  EXPECT_EQ(sandbox().readFile("ro.ini"), "[s]\r\nK=new\r\n");
}

TEST(SettingsCache, GroupsWithoutCaseKeysWithCase) {
  CCashProfileData c;
  EXPECT_TRUE(c.SetValue("Debug", "TEMP", "t1"));
  c.SetValue("DEBUG", "temp", "t2");
  std::string v = "kept";
  EXPECT_FALSE(c.GetValue("Release", "TEMP", v));
  EXPECT_EQ(v, "kept");
  EXPECT_TRUE(c.GetValue("debug", "TEMP", v));
  EXPECT_EQ(v, "t1");
  EXPECT_FALSE(c.GetValue("debug", "Temp", v));
  EXPECT_EQ(v, "");
  EXPECT_TRUE(c.HasGroup("Debug"));
  EXPECT_TRUE(c.RemoveGroup("dEbug"));
  EXPECT_FALSE(c.HasGroup("Debug"));
  EXPECT_TRUE(c.RemoveGroup("none"));
  c.SetValue("a", "k", "v");
  c.RemoveAll();
  EXPECT_FALSE(c.HasGroup("a"));
}

TEST(SectionList, RoundTripWithCountEntriesStatusAndStamp) {
  CSectionList list;
  list.m_name = "Inc";
  list.m_values = {"C:\\a.h", "C:\\b.h"};
  list.m_status = {"", "*"};
  list.m_stamp = "2024-01-02 03:04:05";
  CTextLineWriter out;
  ASSERT_TRUE(list.Write(out));
  EXPECT_EQ(out.m_text, "Inc=2\nInc0=C:\\a.h\nInc1=*|C:\\b.h\nIncstamp=2024-01-02 03:04:05\n");

  CTextLineReader in(out.m_text + "Next=1\n");
  std::string first;
  ASSERT_TRUE(in.ReadLine(first));
  CSectionList back;
  back.m_name = "Inc";
  ASSERT_TRUE(back.Read(in, 2));
  EXPECT_EQ(back.m_values, list.m_values);
  EXPECT_EQ(back.m_status, list.m_status);
  EXPECT_EQ(back.m_stamp, list.m_stamp);
  std::string next;
  ASSERT_TRUE(in.ReadLine(next));
  EXPECT_EQ(next, "Next=1");

  CSectionList copy(back);
  EXPECT_TRUE(copy.m_loaded);
  EXPECT_FALSE(back.m_loaded);
  EXPECT_EQ(copy.m_values, back.m_values);
  copy.Init();
  EXPECT_TRUE(copy.m_values.empty());
  EXPECT_FALSE(copy.m_loaded);
}

TEST(SectionList, ReadWithoutStampPushesTheLineBackAndStopsAtTheEnd) {
  CTextLineReader in("L0=x|y\nOther=1\n");
  CSectionList list;
  list.m_name = "L";
  ASSERT_TRUE(list.Read(in, 1));
  // The format cannot tell a one-character status from such a value.
  EXPECT_EQ(list.m_status, (projhub::StringArray{"x"}));
  EXPECT_EQ(list.m_values, (projhub::StringArray{"y"}));
  EXPECT_EQ(list.m_stamp, "");
  std::string line;
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "Other=1");

  CTextLineReader shortInput("L0=a\n");
  CSectionList cut;
  cut.m_name = "L";
  EXPECT_FALSE(cut.Read(shortInput, 2));
  CTextLineReader noStamp("L0=a\n");
  CSectionList atEnd;
  atEnd.m_name = "L";
  EXPECT_FALSE(atEnd.Read(noStamp, 1));
}

class SectionListFiles : public zt::SandboxTest {
 protected:
  void SetMtime(const std::string& rel, time_t seconds) {
    timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, sandbox().native(rel).c_str(), times, 0), 0);
  }
  std::string StampOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    return projhub::FormatStamp(data.ftLastWriteTime);
  }
};

TEST_F(SectionListFiles, OutOfDateAfterAListedFileIsTouched) {
  sandbox().writeFile("a.h", "");
  sandbox().writeFile("b.h", "");
  SetMtime("a.h", 1700000000);
  SetMtime("b.h", 1700000000);
  CSectionList list;
  list.m_name = "Inc";
  list.m_values = {"C:\\a.h", "C:\\b.h"};
  list.m_status = {"", ""};
  list.m_stamp = StampOf("C:\\b.h");
  EXPECT_FALSE(list.IsOutOfDate("INC"));
  SetMtime("b.h", 1700000010);
  EXPECT_TRUE(list.IsOutOfDate("inc"));
  EXPECT_FALSE(list.IsOutOfDate("Other"));
  // A file whose status cannot be read ends the check.
  list.m_values = {"C:\\gone.h", "C:\\b.h"};
  EXPECT_FALSE(list.IsOutOfDate("Inc"));
}

}  // namespace
