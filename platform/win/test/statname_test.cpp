// A name's look-up that tries the exact path first: the same answer as the
// walk for every kind of name (as written, in another case, missing, links,
// folders, refused names), its error included.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fileobj.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/threaddir.h"

namespace {

using StatNameTest = zt::SandboxTest;

TEST_F(StatNameTest, ExactPathFirstAnswersAsTheWalk) {
  sandbox().writeFile("Dir/File.txt", "12345");
  sandbox().writeFile("Dir/sub/deep.c", "x");
  sandbox().writeFile("case/a.txt", "a");
  sandbox().writeFile("case/A.txt", "AA");
  ASSERT_EQ(symlink(sandbox().native("Dir/File.txt").c_str(), sandbox().native("link.txt").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("nowhere").c_str(), sandbox().native("dangling").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("Dir").c_str(), sandbox().native("dirlink").c_str()), 0);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir"));
  const char* names[] = {
      "C:\\Dir\\File.txt",
      "C:\\dir\\file.TXT",
      "C:\\DIR\\SUB\\DEEP.C",
      "C:\\Dir\\sub\\deep.c",
      "C:\\case\\a.txt",
      "C:\\case\\A.txt",
      "C:\\CASE\\a.TXT",
      "C:\\Dir\\missing.txt",
      "C:\\Missing\\x.txt",
      "C:\\dir\\MISSING.txt",
      "C:\\Dir\\File.txt.",
      "C:\\Dir\\File.txt  ",
      "C:\\Dir\\..\\Dir\\File.txt",
      "C:\\Dir",
      "C:\\Dir\\",
      "C:\\",
      "File.txt",
      "sub\\deep.c",
      "SUB\\Deep.c",
      ".\\file.txt",
      "C:\\link.txt",
      "C:\\LINK.TXT",
      "C:\\dangling",
      "C:\\dirlink\\File.txt",
      "C:\\Dir\\File.txt\\x",
      "C:\\Dir\\*.txt",
      "",
      "\\\\server\\share\\x",
      "Q:\\unmapped.txt",
      "C:/Dir/File.txt",
      "\\Dir\\File.txt",
  };
  for (const char* name : names) {
    for (bool follow : {true, false}) {
      SCOPED_TRACE(std::string(name) + (follow ? " (followed)" : " (not followed)"));
      zw::file::FileStat fast, walked;
      std::string fastNative, walkedNative;
      SetLastError(0xDEADu);
      const bool fastFound = zw::file::StatName(name, fastNative, fast, follow);
      const DWORD fastError = GetLastError();
      SetLastError(0xDEADu);
      const bool walkedFound = zw::file::StatNameWalked(name, walkedNative, walked, follow);
      const DWORD walkedError = GetLastError();
      EXPECT_EQ(fastFound, walkedFound);
      EXPECT_EQ(fastError, walkedError);
      EXPECT_EQ(fastNative, walkedNative);
      if (!fastFound || !walkedFound) continue;
      EXPECT_EQ(fast.mode, walked.mode);
      EXPECT_EQ(fast.size, walked.size);
      EXPECT_EQ(fast.key.ino, walked.key.ino);
      EXPECT_EQ(fast.mtime.tv_sec, walked.mtime.tv_sec);
      EXPECT_EQ(fast.mtime.tv_nsec, walked.mtime.tv_nsec);
    }
  }
  // A name as written is answered with its own path.
  zw::file::FileStat st;
  std::string native;
  EXPECT_TRUE(zw::file::StatName("C:\\Dir\\File.txt", native, st));
  EXPECT_EQ(native, sandbox().native("Dir/File.txt"));
  EXPECT_EQ(st.size, 5u);
}

// A name of one component joined to the current folder folded once: the
// path the fold of the folder with the name gives, in every kind of
// current folder (the root, a thread's own, one reached through "..").
TEST_F(StatNameTest, LeafJoinedToTheFolderAsTheFoldGives) {
  sandbox().writeFile("Dir/sub/x.c", "x");
  const char* names[] = {"File.txt", "t1234", "a b", "x.c", " lead", "n\xC3\xA9", "..x", ".hidden", "a..b", "#x"};
  auto compare = [&](const std::string& where) {
    for (const char* name : names) {
      SCOPED_TRACE(where + " / " + name);
      zw::detail::SetExactLeafShortcutForTest(true);
      const std::string joined = zw::ToNativeExact(name);
      zw::detail::SetExactLeafShortcutForTest(false);
      const std::string folded = zw::ToNativeExact(name);
      zw::detail::SetExactLeafShortcutForTest(true);
      EXPECT_EQ(joined, folded);
      EXPECT_FALSE(joined.empty());
    }
  };
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir"));
  compare("C:\\Dir");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir\\sub\\..\\sub"));
  compare("C:\\Dir\\sub");
  ASSERT_TRUE(SetCurrentDirectoryA("/"));
  compare("/");
  ASSERT_TRUE(zw::BeginThreadCurrentDirectory(sandbox().native("Dir/sub")));
  compare("the thread's folder");
  zw::EndThreadCurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir"));
}

// A file's time asked by a name of one component through the current
// folder's held handle: the answer of the whole look-up for every kind of
// name, those it refuses or trims included (a file of each literal name
// there, with its own time, shows one found in place of another).
TEST_F(StatNameTest, LeafTimeThroughTheHeldFolderAsTheWholeLookUp) {
  const char* files[] = {"File.txt", "tail", "tail ",   "q?x",       "a*b",   "x",   "x.",
                         "a b",      "..x",  ".hidden", "say\"hi\"", "pipe|", "lt<", "Sub/in.c"};
  long seconds = 1000000;
  for (const char* f : files) {
    sandbox().writeFile(std::string("Dir/") + f, f);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, sandbox().native(std::string("Dir/") + f).c_str(), times, 0), 0) << f;
    seconds += 100;
  }
  ASSERT_EQ(symlink(sandbox().native("Dir/File.txt").c_str(), sandbox().native("Dir/link").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("Dir/nowhere").c_str(), sandbox().native("Dir/dangling").c_str()), 0);
  const char* names[] = {"File.txt",  "file.TXT", "FILE.TXT", "tail",     "tail ",   "tail  ",    "q?x",   "a*b", "x",
                         "x.",        "X.",       "a b",      "..x",      ".hidden", ".",         "..",    "Sub", "sub",
                         "in.c",      "link",     "LINK",     "dangling", "missing", "say\"hi\"", "pipe|", "lt<", "C:x",
                         "Sub\\in.c", "Sub/in.c", " x",       "",         "\\x"};
  auto compare = [&](const std::string& where) {
    zw::FolderHandleCache held;
    for (const char* name : names) {
      SCOPED_TRACE(where + " / [" + name + "]");
      zw::WriteTime through, whole;
      zw::detail::SetExactLeafShortcutForTest(true);
      const bool found = zw::GetFileWriteTime(name, &through);
      zw::detail::SetExactLeafShortcutForTest(false);
      const bool wholeFound = zw::GetFileWriteTime(name, &whole);
      zw::detail::SetExactLeafShortcutForTest(true);
      EXPECT_EQ(found, wholeFound);
      if (found && wholeFound) {
        EXPECT_EQ(through, whole);
      }
    }
  };
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\Dir"));
  compare("C:\\Dir");
  ASSERT_TRUE(zw::BeginThreadCurrentDirectory(sandbox().native("Dir")));
  compare("the thread's folder");
  zw::EndThreadCurrentDirectory();
  // Without a held folder the whole look-up answers alone.
  zw::WriteTime t;
  ASSERT_TRUE(zw::GetFileWriteTime("File.txt", &t));
  EXPECT_EQ(t.seconds, 1000000);
}

}  // namespace
