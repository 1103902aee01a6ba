// Working copies of profile files.
#include "zelthost/tempfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "zelthost/errorbox.h"

using zhost::CTempFile;
using zhost::CTempFileManager;

namespace {

// Collects the messages the code under test would show, so a test can count them and look at their
// text.
class WorkingCopies : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zhost::SetErrorSink([this](const std::string& text) { errors_.push_back(text); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be gone before the fixture is destroyed.
    zhost::SetErrorSink(nullptr);
    zt::SandboxTest::TearDown();
  }
  // Names in a native folder of the sandbox.
  std::vector<std::string> Entries(const std::string& rel) {
    std::vector<std::string> names;
    // A folder that can't be opened gives an empty list, so "missing" and "empty" look the same to
    // the tests.
    if (DIR* d = opendir(sandbox().native(rel).c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      closedir(d);
    }
    // readdir gives no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> errors_;
};

TEST_F(WorkingCopies, CopyLivesInTheTempFolderWithTheFilesBytes) {
  sandbox().writeFile("Work/Demo.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n");
  CTempFileManager m;
  // The constructor prints the variables it reads; the output is captured to be compared here, and
  // in other tests to keep it out of the log.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(m.Open("C:\\Work\\Demo.zws", FALSE));
  // TMP is asked for and printed only when TEMP is empty, so there is a single line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Original TEMP variable is: " + sandbox().tempDir() + "\n");
  std::vector<std::string> copies = Entries("Temp/Zelt");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].substr(0, 9), "Demo_zws_");
  // Nine characters come from the file's name and six make it unique.
  EXPECT_EQ(copies[0].size(), 15u);
  EXPECT_EQ(sandbox().readFile("Temp/Zelt/" + copies[0]), "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n");
  std::string type;
  m.GetString("SIGNATURE", "TYPE", "", type, "C:\\Work\\Demo.zws");
  EXPECT_EQ(type, "Zelt_WSP");
  m.CloseAll();
  EXPECT_TRUE(Entries("Temp/Zelt").empty());
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkingCopies, WithoutTempVariablesTheCopyLiesBesideTheFile) {
  // An empty TEMP and an absent TMP count alike as not set, so the target's own folder is the next
  // choice.
  sandbox().setEnv("TEMP", "");
  sandbox().setEnv("TMP", std::nullopt);
  sandbox().writeFile("Work/Demo.zws", "x");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(m.Open("C:\\Work\\Demo.zws", FALSE));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Original TEMP variable is: \nOriginal TMP variable is: \n");
  ASSERT_EQ(Entries("Work/Zelt").size(), 1u);
  // The first 22 characters are the folder "C:\Work\Zelt\" with 13 and the prefix "Demo_zws_" with
  // 9; the unique rest can't be predicted.
  EXPECT_EQ(m.Find("C:\\Work\\Demo.zws")->GetCopyPath().substr(0, 22), "C:\\Work\\Zelt\\Demo_zws_");
}

TEST_F(WorkingCopies, MissingFileIsCreatedEmptyAndASecondOpenKeepsTheFirstCopy) {
  // Only there to make the Work folder exist, since Open creates a missing file but not its
  // folder.
  sandbox().writeFile("Work/.keep", "");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(m.Open("C:\\Work\\New.zpr", FALSE));
  ASSERT_TRUE(m.WriteString("S", "k", "v1", "C:\\Work\\New.zpr", TRUE));
  // The second Open succeeds without making a new copy, so both the edit and the first FALSE for
  // writeAlways must survive it.
  ASSERT_TRUE(m.Open("C:\\Work\\New.zpr", TRUE));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(sandbox().exists("Work/New.zpr"));
  // The edit is in the copy alone; the target stays empty until it is saved.
  EXPECT_EQ(sandbox().readFile("Work/New.zpr"), "");
  EXPECT_FALSE(m.Find("C:\\Work\\New.zpr")->IsWriteAlways());
  std::string v;
  m.GetString("S", "k", "", v, "C:\\Work\\New.zpr");
  EXPECT_EQ(v, "v1");
  // Paths are registered as given: another spelling is another file.
  EXPECT_EQ(m.Find("c:\\work\\new.zpr"), nullptr);
}

TEST_F(WorkingCopies, OnlyModifiedOrWriteAlwaysCopiesAreSavedBack) {
  sandbox().writeFile("Work/a.zws", "[S]\r\nk=old\r\n");
  sandbox().writeFile("Work/b.zpr", "[S]\r\nk=old\r\n");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  m.Open("C:\\Work\\a.zws", FALSE);
  m.Open("C:\\Work\\b.zpr", FALSE);
  testing::internal::GetCapturedStdout();
  // Changes the copy without marking it, so SaveAll passes over it and the file keeps its old
  // value.
  ASSERT_TRUE(m.WriteString("S", "k", "quiet", "C:\\Work\\a.zws", FALSE));
  EXPECT_FALSE(m.IsModified());
  ASSERT_TRUE(m.SaveAll());
  EXPECT_EQ(sandbox().readFile("Work/a.zws"), "[S]\r\nk=old\r\n");

  ASSERT_TRUE(m.WriteString("S", "k", "new", "C:\\Work\\b.zpr", TRUE));
  EXPECT_TRUE(m.IsModified());
  ASSERT_TRUE(m.SaveAll());
  EXPECT_EQ(sandbox().readFile("Work/b.zpr"), "[S]\r\nk=new\r\n");
  // A successful save clears the mark, so a second SaveAll would write nothing.
  EXPECT_FALSE(m.IsModified());
  EXPECT_EQ(sandbox().readFile("Work/a.zws"), "[S]\r\nk=old\r\n");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WorkingCopies, SavingReplacesTheFileInOneStep) {
  sandbox().writeFile("Work/a.zws", "[S]\r\nk=old\r\n");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  m.Open("C:\\Work\\a.zws", TRUE);
  testing::internal::GetCapturedStdout();
  m.WriteString("S", "k", "new", "C:\\Work\\a.zws", TRUE);
  // A reader that holds the old file keeps reading the old bytes: the new
  // file was written beside it and renamed over it, never truncated.
  int fd = open(sandbox().native("Work/a.zws").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(m.SaveAll());
  // Filled with zeros and read with one byte to spare, so the text is terminated for the
  // comparison.
  char buf[64] = {};
  ASSERT_GT(read(fd, buf, sizeof buf - 1), 0);
  close(fd);
  EXPECT_STREQ(buf, "[S]\r\nk=old\r\n");
  EXPECT_EQ(sandbox().readFile("Work/a.zws"), "[S]\r\nk=new\r\n");
  // The file that was written beside the target and renamed must not be left behind.
  EXPECT_EQ(Entries("Work"), (std::vector<std::string>{"a.zws"}));
}

TEST_F(WorkingCopies, ReadOnlyTargetsAreListedAndLeftAloneUnlessWriteAlways) {
  sandbox().writeFile("Work/ro.zpr", "[S]\r\nk=old\r\n");
  sandbox().writeFile("Work/wa.zpr", "[S]\r\nk=old\r\n");
  ASSERT_TRUE(SetFileAttributesA("C:\\Work\\ro.zpr", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesA("C:\\Work\\wa.zpr", FILE_ATTRIBUTE_READONLY));
  CTempFileManager m;
  testing::internal::CaptureStdout();
  m.Open("C:\\Work\\ro.zpr", FALSE);
  m.Open("C:\\Work\\wa.zpr", TRUE);
  testing::internal::GetCapturedStdout();
  m.WriteString("S", "k", "new", "C:\\Work\\ro.zpr", TRUE);
  m.WriteString("S", "k", "new", "C:\\Work\\wa.zpr", TRUE);
  // Starts with an entry to show that the list is replaced.
  std::vector<std::string> list{"stale"};
  m.GetReadOnlyModified(list);
  // The write-always file is modified and read-only too, but it is not listed because Commit will
  // write it anyway.
  EXPECT_EQ(list, (std::vector<std::string>{"C:\\Work\\ro.zpr"}));

  // Saving back cannot open the read-only file: it says so, goes on and
  // the file stays modified.
  EXPECT_TRUE(m.Find("C:\\Work\\ro.zpr")->SaveBack());
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(m.Find("C:\\Work\\ro.zpr")->IsModified());

  const std::string waCopy = m.Find("C:\\Work\\wa.zpr")->GetCopyPath();
  // ro.zpr is passed over without a message, while wa.zpr loses its read-only attribute and is
  // written. The count of errors at the end therefore remains 1.
  m.CommitAll(TRUE);
  EXPECT_EQ(sandbox().readFile("Work/ro.zpr"), "[S]\r\nk=old\r\n");
  EXPECT_NE(GetFileAttributesA("C:\\Work\\ro.zpr") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(sandbox().readFile("Work/wa.zpr"), "[S]\r\nk=new\r\n");
  // The attribute is cleared for the write and not put back.
  EXPECT_EQ(GetFileAttributesA("C:\\Work\\wa.zpr") & FILE_ATTRIBUTE_READONLY, 0u);
  // Commit deletes the copy itself, before the manager closes the file.
  EXPECT_EQ(GetFileAttributesA(waCopy.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(WorkingCopies, CommitOfOnlyWriteAlwaysFiles) {
  sandbox().writeFile("Work/a.zws", "a");
  sandbox().writeFile("Work/b.zwa", "b");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  m.Open("C:\\Work\\a.zws", FALSE);
  m.Open("C:\\Work\\b.zwa", TRUE);
  testing::internal::GetCapturedStdout();
  m.WriteString("S", "k", "1", "C:\\Work\\a.zws", TRUE);
  // Not marked as modified, yet it is committed, because a write-always file needs no mark.
  m.WriteString("S", "k", "2", "C:\\Work\\b.zwa", FALSE);
  // With FALSE the modified a.zws is left alone, as it was not opened as write-always.
  m.CommitAll(FALSE);
  EXPECT_EQ(sandbox().readFile("Work/a.zws"), "a");
  // The file began as the plain text "b", so the new key is searched for rather than the whole
  // content compared.
  EXPECT_NE(sandbox().readFile("Work/b.zwa").find("k=2"), std::string::npos);
}

TEST_F(WorkingCopies, LostCopyAndUnregisteredPaths) {
  sandbox().writeFile("Work/a.zws", "[S]\r\nk=v\r\n");
  CTempFileManager m;
  testing::internal::CaptureStdout();
  m.Open("C:\\Work\\a.zws", FALSE);
  testing::internal::GetCapturedStdout();
  const std::string copy = m.Find("C:\\Work\\a.zws")->GetCopyPath();
  // Removes the copy behind the manager's back; the next write must report that instead of
  // starting a new file.
  ASSERT_TRUE(DeleteFileA(copy.c_str()));
  EXPECT_FALSE(m.WriteString("S", "k", "x", "C:\\Work\\a.zws", TRUE));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], zhost::HostString(zhost::kIdsWorkingCopyMissing) + "\n" + copy);
  // A failed write must not mark the file as modified, or a later save would try to read the lost
  // copy.
  EXPECT_FALSE(m.IsModified());

  // A path that isn't open differs from a missing key: the default "d" is not used and the
  // caller's text and buffer stay as they were.
  std::string text = "kept";
  m.GetString("S", "k", "d", text, "C:\\Work\\other.zws");
  EXPECT_EQ(text, "kept");
  char buffer[8] = "kept";
  EXPECT_EQ(m.GetString("S", "k", "d", buffer, sizeof buffer, "C:\\Work\\other.zws"), 0u);
  EXPECT_STREQ(buffer, "kept");
  EXPECT_FALSE(m.WriteString("S", "k", "x", "C:\\Work\\other.zws", TRUE));
  m.Close("C:\\Work\\a.zws");
  EXPECT_EQ(m.Find("C:\\Work\\a.zws"), nullptr);
}

TEST_F(WorkingCopies, OpenFailsWhenTheFileCannotBeCreated) {
  CTempFileManager m;
  testing::internal::CaptureStdout();
  // The folder does not exist, so the target can neither be read nor created.
  EXPECT_FALSE(m.Open("C:\\NoFolder\\a.zws", FALSE));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(m.Find("C:\\NoFolder\\a.zws"), nullptr);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("\nC:\\NoFolder\\a.zws"), std::string::npos);
  // The constructor had already created a copy; destroying the failed object must remove it.
  EXPECT_TRUE(Entries("Temp/Zelt").empty());
}

// TEMP may be a folder every user writes: the copies' folder is this
// user's alone, and one another user made (or a link to one) is not used.
TEST_F(WorkingCopies, TheCopiesFolderIsThisUsersAlone) {
  sandbox().writeFile("Work/a.zws", "x");
  const std::string zelt = sandbox().native("Temp/Zelt");
  // In each case prepare sets up what lies at the folder's path beforehand, and used tells whether
  // Open should accept it.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool used;
  } cases[] = {
      {"missing", [] {}, true},
      {"own and open to all",
       [&] {
         ASSERT_EQ(mkdir(zelt.c_str(), 0777), 0);
         // The umask may take bits away from the mode given to mkdir, so chmod sets it exactly.
         ASSERT_EQ(chmod(zelt.c_str(), 0777), 0);
       },
       true},
      {"a link to a folder",
       [&] {
         ASSERT_EQ(mkdir(sandbox().native("Elsewhere").c_str(), 0700), 0);
         ASSERT_EQ(symlink(sandbox().native("Elsewhere").c_str(), zelt.c_str()), 0);
       },
       false},
      {"another user's",
       [&] {
         ASSERT_EQ(mkdir(zelt.c_str(), 0777), 0);
         if (geteuid() == 0) {
           ASSERT_EQ(chown(zelt.c_str(), 65534, 65534), 0);
         }
       },
       geteuid() != 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    // Removes an empty folder or the link itself, not what the link leads to. It throws on a
    // folder with files in it, so each pass must end with its copies deleted.
    std::filesystem::remove(zelt);
    std::filesystem::remove_all(sandbox().native("Elsewhere"));
    c.prepare();
    CTempFileManager m;
    testing::internal::CaptureStdout();
    const BOOL opened = m.Open("C:\\Work\\a.zws", FALSE);
    testing::internal::GetCapturedStdout();
    struct stat st {};
    // lstat looks at the link itself, so the path must still be there whether or not it was
    // accepted.
    ASSERT_EQ(lstat(zelt.c_str(), &st), 0);
    if (c.used) {
      EXPECT_TRUE(opened);
      EXPECT_TRUE(errors_.empty());
      // A folder of this user's that was open to all is narrowed to its owner, not refused.
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(Entries("Temp/Zelt").size(), 1u);
    } else {
      EXPECT_FALSE(opened);
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_NE(errors_[0].find("Temp\\Zelt"), std::string::npos) << errors_[0];
      // Nothing may be written through the link into the folder it leads to.
      EXPECT_TRUE(Entries("Elsewhere").empty());
      EXPECT_EQ(Entries("Temp/Zelt").size(), 0u);
    }
    // Deletes the copy so that the next pass can remove the folder.
    m.CloseAll();
  }
}

TEST_F(WorkingCopies, GrowingReadsLongValuesAndNameLists) {
  // Longer than the 260 characters the reader starts with. The file has 322 bytes, so the room
  // becomes 324 and one pass is enough.
  const std::string value(300, 'q');
  sandbox().writeFile("p.ini", "[one]\nlong=" + value + "\nb=1\n[two]\n");
  std::string text;
  zhost::GetProfileStringGrow("one", "long", "", text, "C:\\p.ini");
  EXPECT_EQ(text, value);
  // Without a section the result is the list of section names, and below, without a key, the key
  // names of one section, each joined by line breaks with none at the end.
  zhost::GetProfileStringGrow(nullptr, nullptr, "", text, "C:\\p.ini");
  EXPECT_EQ(text, "one\ntwo");
  zhost::GetProfileStringGrow("one", nullptr, "", text, "C:\\p.ini");
  EXPECT_EQ(text, "long\nb");
  zhost::GetProfileStringGrow("one", "none", "dflt", text, "C:\\p.ini");
  EXPECT_EQ(text, "dflt");
}

}  // namespace
