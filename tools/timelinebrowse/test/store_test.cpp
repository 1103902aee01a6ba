/*
 * Builds small sets of text files in a sandbox, runs the trackstore functions on them, and checks
 * both the values returned and what is left on disk. WriteSet lays down a profile with two lists
 * and two data files, and keeps the chosen extensions and profile name in the fixture so that the
 * tests can name the same files afterwards. The listing checks walk from profile to list to data
 * file, and the locating check walks back from a data file to its set. The remaining tests rewrite
 * comments, delete lists and feed in profiles that lack a key or a usable data folder.
 */
#include "trackstore/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/sandbox.h"

namespace trackstore {
namespace {

// A set in C:\s: profile p.zxp, data folder C:\s\data.
class TrackStore : public zt::SandboxTest {
 protected:
  // Entries go into the profile as they stand, so a caller ends each line with a line feed. The
  // two lists and two data files are written whatever the entries say; a test that names other
  // files has to write those itself. lastList is not derived from the entries either, which lets a
  // test make the two disagree.
  void WriteSet(bool oldForm = false, std::string entries = "", int lastList = 2) {
    if (entries.empty())
      entries = oldForm ? "0=a00000.trl,d00000_,2\n1=a00001.trl,(none),0\n"
                        : "0=a00000.zxl,d00000_,2\n1=a00001.zxl,(none),0\n";
    const char* base = oldForm ? "TrlBaseName" : "ZxlBaseName";
    const char* section = oldForm ? "[TrlList]" : "[ZxlList]";
    ext_ = oldForm ? ".trk" : ".zxk";
    listExt_ = oldForm ? ".trl" : ".zxl";
    profile_ = oldForm ? "p.trp" : "p.zxp";
    // The recorded DataDirectory lies under C:\old\place while the files go to s/data. The tests
    // expect paths under C:\s\data, so a set that was moved as a whole must still be found.
    sandbox().writeFile("s/" + profile_, std::string("Zelt:OsmoQuor:1.0\nComment=set one\nObjectFileName=prog.abs\n") +
                                             base + "=a\nDataDirectory=C:\\old\\place\\data\nZxhFileName=reserved\n" +
                                             "LastListNumber=" + std::to_string(lastList) + "\n" + section + "\n" +
                                             entries);
    WriteList("a00000" + listExt_, "list zero");
    WriteList("a00001" + listExt_, "list one");
    // The names follow from the entry "0=a00000.zxl,d00000_,2": the base d00000_ plus a five-digit
    // index, 00000 and 00001 for a count of 2.
    WriteData("d00000_00000" + ext_, "first", "a00000" + listExt_);
    WriteData("d00000_00001" + ext_, "second", "a00000" + listExt_);
  }
  // The Project line takes in profile_, so WriteSet has to run first; before that the name would
  // be empty.
  void WriteList(const std::string& name, const std::string& comment) {
    sandbox().writeFile("s/data/" + name,
                        "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\n"
                        "Date=2026,12,29,8,30,0,0\nComment=" +
                            comment + "\nProject=C:\\old\\place\\" + profile_ + "\n[Objects]\n0 1 0 Main\n");
  }
  // The list argument ends up in the TaskList line, which ties the data file to its list.
  void WriteData(const std::string& name, const std::string& comment, const std::string& list) {
    sandbox().writeFile("s/data/" + name,
                        "Zelt:OsmoQuor:1.0\nSessionCode=S\nDate=2026,12,29,8,31,0,0\nComment=" + comment +
                            "\nTaskList=" + list + "\nFootmarkNumber=0\n[Tracks]\n6 0 1 0 0\n");
  }
  std::string ext_, listExt_, profile_;
};

TEST_F(TrackStore, ListsTheSetsListsAndDataFilesInBothForms) {
  for (bool oldForm : {false, true}) {
    WriteSet(oldForm);
    ProfileInfoList profiles = ListProfiles("C:\\s");
    // Exactly one set is expected in both passes, which holds in the second one only because the
    // first spoils its profile at the end.
    ASSERT_EQ(profiles.items.size(), 1u) << oldForm;
    EXPECT_EQ(profiles.items[0].fileName, profile_);
    EXPECT_EQ(profiles.items[0].oldForm, oldForm ? 1 : 0);
    EXPECT_EQ(profiles.items[0].listCount, 2);
    EXPECT_TRUE(FolderHasProfile("C:\\s"));
    EXPECT_TRUE(ProfileHasLists("C:\\s", profile_));

    auto lists = ListObjectLists("C:\\s", profile_);
    ASSERT_TRUE(lists);
    ASSERT_EQ(lists->items.size(), 2u);
    EXPECT_EQ(lists->GetComment("a00001" + listExt_), std::optional<std::string>("list one"));
    // The number agrees with the digits in the name, a00001 giving 1.
    EXPECT_EQ(lists->items[1].number, 1);

    auto data = ListDataFiles("C:\\s", profile_, "a00000" + listExt_);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->items.size(), 2u);
    EXPECT_EQ(data->items[0].fileName, "d00000_00000" + ext_);
    EXPECT_EQ(data->items[1].comment, "second");
    // "(none)": no data files.
    auto none = ListDataFiles("C:\\s", profile_, "a00001" + listExt_);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->items.empty());

    EXPECT_EQ(GetDataFileObjectName("C:\\s", profile_, "a00000" + listExt_, "d00000_00000" + ext_),
              std::optional<std::string>("prog.abs"));
    auto loc = LocateFromDataFile("C:\\s\\data\\d00000_00001" + ext_);
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->setFolder, "C:\\s");
    EXPECT_EQ(loc->profileName, profile_);
    EXPECT_EQ(loc->listName, "a00000" + listExt_);
    // p.zxp stays in the folder when the second pass adds p.trp. Without valid content it no
    // longer counts as a profile, so the listing still finds a single set.
    sandbox().writeFile("s/" + profile_, "gone\n");
  }
}

TEST_F(TrackStore, EntriesSlotsAndNumbers) {
  WriteSet(false, "0=a00000.zxl,d00000_,2\n1=x,y,z,w\n2=a00002.zxl\n3=a00003.zxl,(none),5\n", 5);
  auto entries = ReadProfileEntries("C:\\s", "p.zxp");
  ASSERT_TRUE(entries);
  // LastListNumber decides the number of slots: 5 gives slots 0 to 4 although the section has only
  // four lines.
  ASSERT_EQ(entries->entries.size(), 5u);
  EXPECT_FALSE(entries->entries[0].empty);
  EXPECT_TRUE(entries->entries[1].empty);  // four fields: an empty slot, the next ones stay in place
  EXPECT_EQ(entries->entries[2].listFile, "a00002.zxl");
  // A count that the line leaves out reads as -1, which keeps it apart from a written 0.
  EXPECT_EQ(entries->entries[2].dataCount, -1);
  EXPECT_EQ(entries->entries[3].key, 3);
  // "(none)" is turned into an empty base, even though the count beside it is 5.
  EXPECT_EQ(entries->entries[3].dataBase, "");
  EXPECT_TRUE(entries->entries[4].empty);  // missing line

  WriteList("abc00012.zxl", "c");
  WriteList("ab.zxl", "c");
  auto twelve = ListDataFiles("C:\\s", "p.zxp", "abc00012.zxl");
  ASSERT_TRUE(twelve);
  // The number is read from the digits that end the name: abc00012 gives 12, and ab, which has
  // none, gives 0.
  EXPECT_EQ(twelve->list.number, 12);
  auto zero = ListDataFiles("C:\\s", "p.zxp", "ab.zxl");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->list.number, 0);

  // 3=a00003.zxl,(none),5 gives no data files.
  WriteList("a00003.zxl", "three");
  auto three = ListDataFiles("C:\\s", "p.zxp", "a00003.zxl");
  ASSERT_TRUE(three);
  EXPECT_TRUE(three->items.empty());
}

TEST_F(TrackStore, ProfilesMissingAKeyAreNoProfiles) {
  // LastListNumber is the key left out here.
  sandbox().writeFile("s/p.zxp",
                      "Zelt:OsmoQuor:1.0\nComment=x\nObjectFileName=a\nZxlBaseName=a\nDataDirectory=C:\\d\n");
  EXPECT_FALSE(FolderHasProfile("C:\\s"));
  EXPECT_TRUE(ListProfiles("C:\\s").items.empty());
  // Now LastListNumber is there, but the Comment line has no equals sign and does not count as a
  // key with a value.
  sandbox().writeFile("s/p.zxp",
                      "Zelt:OsmoQuor:1.0\nComment\nObjectFileName=a\nZxlBaseName=a\nDataDirectory=C:\\d\n"
                      "LastListNumber=0\n");
  EXPECT_FALSE(ReadProfile("C:\\s", "p.zxp"));
  sandbox().writeFile("s/q.txt", "Comment=x\n");
  EXPECT_FALSE(ReadProfile("C:\\s", "q.txt"));
}

TEST_F(TrackStore, CommentsAreRewrittenWithLineFeedsAndNothingAfterAnEmptyLineIsLost) {
  WriteSet();
  // The empty line after [Objects] matters: a rewrite that took it for the end of the file would
  // lose the row below it.
  std::string crlf =
      "Zelt:OsmoQuor:1.0\r\nSessionCode=S\r\nObjectFileName=prog.abs\r\nDate=2026,12,29,8,30,0,0\r\n"
      "Comment=old\r\nProject=C:\\x\\p.zxp\r\n[Objects]\r\n\r\n0 1 0 Main\r\n";
  sandbox().writeFile("s/data/a00000.zxl", crlf);
  ASSERT_TRUE(SetListComment("C:\\s", "p.zxp", "a00000.zxl", "new comment"));
  EXPECT_EQ(sandbox().readFile("s/data/a00000.zxl"),
            "Zelt:OsmoQuor:1.0\nSessionCode=S\nObjectFileName=prog.abs\nDate=2026,12,29,8,30,0,0\n"
            "Comment=new comment\nProject=C:\\x\\p.zxp\n[Objects]\n\n0 1 0 Main\n");
  EXPECT_EQ(GetListComment("C:\\s", "p.zxp", "a00000.zxl"), std::optional<std::string>("new comment"));
  // A comment of 600 characters is refused as a whole, not shortened, and the old one stays in
  // place.
  EXPECT_FALSE(SetProfileComment("C:\\s", "p.zxp", std::string(600, 'x')));
  EXPECT_EQ(GetProfileComment("C:\\s", "p.zxp"), std::optional<std::string>("set one"));
  // A read-only file is not changed.
  chmod(sandbox().native("s/data/d00000_00000.zxk").c_str(), 0444);
  EXPECT_FALSE(SetDataFileComment("C:\\s", "p.zxp", "a00000.zxl", "d00000_00000.zxk", "x"));
  EXPECT_EQ(GetDataFileComment("C:\\s", "p.zxp", "a00000.zxl", "d00000_00000.zxk"),
            std::optional<std::string>("first"));
}

TEST_F(TrackStore, DeletingAListRemovesItsFilesAndOnlyItsEntry) {
  // The keys 1, 10 and 12 begin with the same digit, so removing entry 1 by comparing only the
  // start of the line would take the others too.
  WriteSet(false, "1=a00001.zxl,d1_,2\n10=a00010.zxl,d10_,1\n12=a00012.zxl,d12_,1\n", 3);
  WriteList("a00010.zxl", "ten");
  WriteData("d1_00000.zxk", "a", "a00001.zxl");
  WriteData("d1_00001.zxk", "b", "a00001.zxl");
  ASSERT_TRUE(DeleteObjectList("C:\\s", "p.zxp", "a00001.zxl"));
  EXPECT_FALSE(sandbox().exists("s/data/a00001.zxl"));
  EXPECT_FALSE(sandbox().exists("s/data/d1_00000.zxk"));
  EXPECT_FALSE(sandbox().exists("s/data/d1_00001.zxk"));
  std::string profile = sandbox().readFile("s/p.zxp");
  EXPECT_EQ(profile.find("1=a00001.zxl"), std::string::npos);
  EXPECT_NE(profile.find("10=a00010.zxl,d10_,1\n12=a00012.zxl,d12_,1\n"), std::string::npos);
  // The remaining entries keep their keys and LastListNumber stays at 3: a delete does not
  // renumber the set.
  EXPECT_NE(profile.find("LastListNumber=3\n"), std::string::npos);
}

TEST_F(TrackStore, AFileThatCannotGoStopsTheDeleteAndKeepsTheRest) {
  WriteSet(false, "0=a00000.zxl,d00000_,3\n", 1);
  WriteData("d00000_00002.zxk", "third", "a00000.zxl");
  // The second data file is write-protected.
  chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0444);
  // Data files go in index order, and the list file and profile entry only after them. The stop at
  // index 1 therefore leaves 0 deleted, 2 untouched, and a list that can still be found through
  // the profile.
  EXPECT_FALSE(DeleteObjectList("C:\\s", "p.zxp", "a00000.zxl"));
  EXPECT_FALSE(sandbox().exists("s/data/d00000_00000.zxk"));
  EXPECT_TRUE(sandbox().exists("s/data/d00000_00001.zxk"));
  EXPECT_TRUE(sandbox().exists("s/data/d00000_00002.zxk"));
  EXPECT_TRUE(sandbox().exists("s/data/a00000.zxl"));
  EXPECT_NE(sandbox().readFile("s/p.zxp").find("0=a00000.zxl"), std::string::npos);
}

TEST_F(TrackStore, PathsAndDataFolderRules) {
  WriteSet();
  EXPECT_EQ(GetListPath("C:\\s", "p.zxp", "a00000.zxl"), std::optional<std::string>("C:\\s\\data\\a00000.zxl"));
  EXPECT_EQ(GetDataFilePath("C:\\s", "p.zxp", "a00000.zxl", "d00000_00000.zxk"),
            std::optional<std::string>("C:\\s\\data\\d00000_00000.zxk"));
  // The last argument limits the length of the path. The full path has 26 characters, so a limit
  // of 10 gives no path at all instead of a cut one.
  EXPECT_FALSE(GetDataFilePath("C:\\s", "p.zxp", "a00000.zxl", "d00000_00000.zxk", 10));
  EXPECT_FALSE(GetListPath("C:\\s", "p.zxp", std::string(250, 'x')));
  // A data directory without a backslash gives no data folder.
  sandbox().writeFile("s/p.zxp",
                      "Zelt:OsmoQuor:1.0\nComment=x\nObjectFileName=a\nZxlBaseName=a\nDataDirectory=data\n"
                      "LastListNumber=1\n[ZxlList]\n0=a00000.zxl,d00000_,2\n");
  // The profile itself still reads well; only the calls that need its data folder come back empty.
  EXPECT_TRUE(ReadProfile("C:\\s", "p.zxp"));
  EXPECT_FALSE(GetListPath("C:\\s", "p.zxp", "a00000.zxl"));
  EXPECT_FALSE(ProfileHasLists("C:\\s", "p.zxp"));
  EXPECT_FALSE(LocateFromObjectList("C:\\s\\nothing.zxl"));
}

}  // namespace
}  // namespace trackstore
