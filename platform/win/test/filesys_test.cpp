// Files by name: attributes, copy, move, delete, folders, searches, the
// current folder, full/short/long names, temporary files, drives.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "file_test_util.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace {

using filetest::kSentinel;
using filetest::kShareAll;

// Names in a native folder, sorted.
std::vector<std::string> List(const std::string& dir) {
  // directory_iterator gives entries in no fixed order, so they are sorted for comparison with
  // literal lists. The order is by byte, capitals first: "Temp" comes before "a.txt", and
  // "README.TXT" before "Temp". The iterator throws if the folder does not exist.
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Whether the folder's file system keeps the extended attributes that mark work files.
bool KeepsMarks(const std::string& dir) {
  // Tries the real operation on a throwaway file, since support depends on the file system under
  // the folder. A folder where the probe cannot be made counts as keeping no marks. The probe is
  // removed before returning, because callers later compare the folder's exact contents.
  const std::string probe = zw::ToNative(dir) + "/probe";
  std::FILE* p = std::fopen(probe.c_str(), "w");
  if (!p) return false;
  std::fclose(p);
  const bool keeps = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
  std::remove(probe.c_str());
  return keeps;
}

// Runs a whole search and returns the names in the order they were given. A search that cannot
// start returns an empty list, so a test that cares about the reason calls FindFirstFileA itself.
std::vector<std::string> Find(const std::string& pattern) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA(pattern.c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return out;
  do out.emplace_back(d.cFileName);
  while (FindNextFileA(h, &d));
  // FindNextFileA returns FALSE for the end and for a failure alike; the last error tells them
  // apart. It has to be read before FindClose, which may change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  FindClose(h);
  return out;
}

// GetFullPathNameA returns the length without the NUL on success, the size needed with the NUL
// when the buffer is too small, and 0 on failure. Only a result from 1 to below the buffer size is
// a path; the rest become the error number in angle brackets, such as "<123>", which no expected
// path equals.
std::string FullPath(const char* name) {
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(name, sizeof buf, buf, nullptr);
  return n && n < sizeof buf ? std::string(buf, n) : "<" + std::to_string(GetLastError()) + ">";
}

// Uses the result directly as the length, so the current folder's name must fit in MAX_PATH with
// its NUL. A longer one would return the size needed instead of the characters written.
std::string CurrentDir() {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  return std::string(buf, n);
}

using FileAttr = zt::SandboxTest;

// The rows fix two rules. Names are found whatever their case or slash direction, and the error
// depends on which part fails: a missing last part gives ERROR_FILE_NOT_FOUND, while a missing
// folder before it, or a file used as a folder as in "plain.txt\x", gives ERROR_PATH_NOT_FOUND.
TEST_F(FileAttr, AttributesAsWindowsReportsThem) {
  sandbox().writeFile("dir/plain.txt", "12345");
  sandbox().writeFile("dir/ro.txt", "");
  chmod(sandbox().native("dir/ro.txt").c_str(), 0444);
  struct Case {
    const char* name;
    DWORD attributes;
    DWORD error;
  } cases[] = {
      {"C:\\", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"C:\\DIR", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"c:/dir/", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"C:\\dir\\Plain.TXT", FILE_ATTRIBUTE_ARCHIVE, 0},
      {"C:\\dir\\ro.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
      {"C:\\dir\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"C:\\dir\\plain.txt\\x", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
      {"C:\\dir\\*.txt", INVALID_FILE_ATTRIBUTES, ERROR_INVALID_NAME},
      {"Q:\\", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    // Reset for each row, so the error left by the row before cannot pass for this one's.
    SetLastError(kSentinel);
    EXPECT_EQ(GetFileAttributesA(c.name), c.attributes) << c.name;
    // A zero in the table means the call succeeds; the last error is then not looked at.
    if (c.error) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.name;
    }
  }
  WIN32_FILE_ATTRIBUTE_DATA d;
  ASSERT_TRUE(GetFileAttributesExA("C:\\dir\\plain.txt", GetFileExInfoStandard, &d));
  EXPECT_EQ(d.nFileSizeLow, 5u);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
}

// Looks through held folder handles see what looks through the whole path
// see: attributes, errors, sizes and times, over plain and missing names,
// folders, symbolic links to files and folders and a dangling one; once
// Forget has run, a folder replaced at its path is the new one.
TEST_F(FileAttr, AttributesThroughHeldFoldersAsThroughThePath) {
  // The tree holds a folder inside a folder and one beside it, so lookups go through several
  // parents. The links hold native absolute paths, and the one to "none" has no target.
  sandbox().writeFile("dir/plain.txt", "12345");
  sandbox().writeFile("dir/sub/deep.txt", "x");
  sandbox().writeFile("other/far.txt", "abc");
  ASSERT_EQ(symlink(sandbox().native("dir/plain.txt").c_str(), sandbox().native("dir/link.txt").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("other").c_str(), sandbox().native("dir/away").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("dir/none").c_str(), sandbox().native("dir/dangling").c_str()), 0);
  const char* names[] = {"C:\\",
                         "C:\\dir",
                         "C:\\dir\\plain.txt",
                         "C:\\dir\\Plain.TXT",
                         "C:\\dir\\sub\\deep.txt",
                         "C:\\other\\far.txt",
                         "C:\\dir\\link.txt",
                         "C:\\dir\\away\\far.txt",
                         "C:\\dir\\away",
                         "C:\\dir\\dangling",
                         "C:\\dir\\missing.txt",
                         "C:\\nodir\\missing.txt",
                         "C:\\dir\\plain.txt\\x",
                         "C:\\dir\\.",
                         "C:\\dir\\sub\\..\\plain.txt"};
  // Folds one lookup into a string, so a single comparison covers result, error, attributes, size
  // and write time. The error is printed as 0 on success, where its value means nothing, and the
  // structure starts zeroed so that a failed call prints the same text each time.
  // GetFileAttributesA is asked last, to hold the second entry point to the same answers.
  auto look = [](const char* name) {
    WIN32_FILE_ATTRIBUTE_DATA d{};
    SetLastError(kSentinel);
    const BOOL ok = GetFileAttributesExA(name, GetFileExInfoStandard, &d);
    const DWORD error = GetLastError();
    return std::to_string(ok) + " " + std::to_string(ok ? 0 : error) + " " + std::to_string(d.dwFileAttributes) + " " +
           std::to_string(d.nFileSizeLow) + " " + std::to_string(d.ftLastWriteTime.dwLowDateTime) + " " +
           std::to_string(GetFileAttributesA(name));
  };
  // The reference answers are taken before a cache exists, so they come from looking through the
  // whole path.
  std::vector<std::string> plain;
  for (const char* name : names) plain.push_back(look(name));
  {
    // One cache over every name, twice: more folders than it holds.
    zw::FolderHandleCache held;
    // The first pass starts with an empty cache; the second asks again after the first has filled
    // it, so answers from held handles are compared too.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(look(names[i]), plain[i]) << names[i] << " " << pass;
  }
  // A fresh cache, made after the one in the block above is gone. The lookup that follows gives it
  // the chance to hold a handle to "other" before that folder is moved.
  zw::FolderHandleCache held;
  EXPECT_EQ(GetFileAttributesA("C:\\other\\far.txt"), FILE_ATTRIBUTE_ARCHIVE);
  // An open folder handle follows the folder, not its name. After the rename a held handle leads
  // to "gone", where far.txt still exists, while the path leads to the new "other" with near.txt.
  // Without Forget the two checks below could be answered from the old folder.
  std::filesystem::rename(sandbox().native("other"), sandbox().native("gone"));
  sandbox().writeFile("other/near.txt", "");
  zw::FolderHandleCache::Forget();
  EXPECT_EQ(GetFileAttributesA("C:\\other\\far.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA("C:\\other\\near.txt"), FILE_ATTRIBUTE_ARCHIVE);
}

// Setting the read-only attribute takes every write bit, so 0664 becomes 0444. Clearing it has to
// give back the owner's write bit and keep the read bits; the test does not ask for the group's
// old write bit.
TEST_F(FileAttr, ReadOnlyAttributeIsTheWriteBits) {
  sandbox().writeFile("f.txt", "x");
  std::string native = sandbox().native("f.txt");
  chmod(native.c_str(), 0664);
  ASSERT_TRUE(SetFileAttributesA("C:\\F.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  struct stat st;
  stat(native.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_TRUE(SetFileAttributesA("C:\\f.txt", FILE_ATTRIBUTE_NORMAL));
  stat(native.c_str(), &st);
  EXPECT_NE(st.st_mode & 0200, 0u) << "the owner may write again";
  EXPECT_EQ(st.st_mode & 0444, 0444u) << "read bits stay";
  EXPECT_EQ(GetFileAttributesA("C:\\f.txt"), FILE_ATTRIBUTE_ARCHIVE);
  // A folder's write bits are never taken away (files could not be made in it).
  sandbox().writeFile("d/x", "");
  // The call reports success although the folder stays writable, so a caller that marks a whole
  // tree read-only does not fail on its folders.
  ASSERT_TRUE(SetFileAttributesA("C:\\d", FILE_ATTRIBUTE_READONLY));
  stat(sandbox().native("d").c_str(), &st);
  EXPECT_NE(st.st_mode & 0200, 0u);
  EXPECT_FALSE(SetFileAttributesA("C:\\none", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

using FileCopy = zt::SandboxTest;

// The same target is tried with both values of the last argument, TRUE meaning fail if it exists.
// The name "B.TXT" has to find the existing "b.txt" in both cases: first to refuse it, then to
// replace its content under the spelling on disk.
TEST_F(FileCopy, FailIfExistsKeepsTheTarget) {
  sandbox().writeFile("a.txt", "new");
  sandbox().writeFile("b.txt", "old");
  SetLastError(kSentinel);
  EXPECT_FALSE(CopyFileA("C:\\a.txt", "C:\\B.TXT", TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(sandbox().readFile("b.txt"), "old");
  EXPECT_TRUE(CopyFileA("C:\\a.txt", "C:\\B.TXT", FALSE));
  EXPECT_EQ(sandbox().readFile("b.txt"), "new") << "the existing name is replaced, not a new B.TXT made";
  EXPECT_TRUE(CopyFileA("C:\\A.txt", "C:\\c.txt", TRUE));
  EXPECT_EQ(sandbox().readFile("c.txt"), "new");
  // The whole root is compared, so a second spelling of b.txt or a leftover work file would show.
  // "Temp" is there because the sandbox has its temporary folder in the root.
  EXPECT_EQ(List(sandbox().root()), (std::vector<std::string>{"Temp", "a.txt", "b.txt", "c.txt"}))
      << "no temporary file stays behind";
}

TEST_F(FileCopy, CopiesReadOnlyAttributeAndWriteTime) {
  // The content is long, so that a copy which stops after a first piece fails the comparison
  // below.
  sandbox().writeFile("src.txt", std::string(200000, 'z'));
  HANDLE h = CreateFileA("C:\\src.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // The low half comes first. The combined value ends in a 100-nanosecond digit, so it is not a
  // whole number of seconds or even microseconds; the exact comparison at the end fails if the
  // copy or the file system rounds the time.
  FILETIME t{0x12345678u, 0x01C0FFEEu};
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
  CloseHandle(h);
  // Set after the write time, since on Windows a read-only file cannot be opened with
  // GENERIC_WRITE as above.
  ASSERT_TRUE(SetFileAttributesA("C:\\src.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFileA("C:\\src.txt", "C:\\dst.txt", TRUE));
  EXPECT_EQ(sandbox().readFile("dst.txt"), std::string(200000, 'z'));
  EXPECT_EQ(GetFileAttributesA("C:\\dst.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  WIN32_FILE_ATTRIBUTE_DATA d;
  ASSERT_TRUE(GetFileAttributesExA("C:\\dst.txt", GetFileExInfoStandard, &d));
  EXPECT_EQ(CompareFileTime(&d.ftLastWriteTime, &t), 0);
  // A read-only target is not overwritten.
  sandbox().writeFile("other.txt", "o");
  // Overwriting is allowed by the FALSE here, so the refusal comes from the target's read-only
  // attribute alone.
  EXPECT_FALSE(CopyFileA("C:\\other.txt", "C:\\dst.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Each row fails for a different reason: source missing, a folder missing on either side, a folder
// given as a file on either side, and source and target being one file. Overwriting is allowed
// throughout, so an existing target is not itself the reason for a failure.
TEST_F(FileCopy, ErrorsLeaveEverythingAsItWas) {
  sandbox().writeFile("a.txt", "a");
  sandbox().writeFile("dir/x", "");
  struct Case {
    const char* from;
    const char* to;
    DWORD error;
  } cases[] = {
      {"C:\\missing.txt", "C:\\b.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\m.txt", "C:\\b.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\a.txt", "C:\\nodir\\b.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\dir", "C:\\b.txt", ERROR_ACCESS_DENIED},
      {"C:\\a.txt", "C:\\dir", ERROR_ACCESS_DENIED},
      {"C:\\a.txt", "C:\\A.TXT", ERROR_SHARING_VIOLATION},  // onto itself
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CopyFileA(c.from, c.to, FALSE)) << c.from << " -> " << c.to;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.from << " -> " << c.to;
  }
  // The row that copies a.txt onto itself makes this matter: a copy that emptied its target before
  // noticing would lose the only content there is. The listing shows that no failed row left a
  // b.txt.
  EXPECT_EQ(sandbox().readFile("a.txt"), "a");
  EXPECT_EQ(List(sandbox().root()), (std::vector<std::string>{"Temp", "a.txt", "dir"}));
}

using FileMove = zt::SandboxTest;

// MoveFileA and MoveFileExA without flags both refuse an existing target, found without regard to
// case. With MOVEFILE_REPLACE_EXISTING the source's content takes over, but the name keeps the
// target's spelling on disk: moving a.txt to "B.TXT" leaves "b.txt" holding "a".
TEST_F(FileMove, ExistingTargetNeedsReplaceExisting) {
  sandbox().writeFile("a.txt", "a");
  sandbox().writeFile("b.txt", "b");
  SetLastError(kSentinel);
  EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\B.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(MoveFileExA("C:\\a.txt", "C:\\b.txt", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExA("C:\\a.txt", "C:\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(List(sandbox().root()), (std::vector<std::string>{"Temp", "b.txt"}));
  EXPECT_EQ(sandbox().readFile("b.txt"), "a");
  // A read-only target stays even with MOVEFILE_REPLACE_EXISTING.
  sandbox().writeFile("c.txt", "c");
  ASSERT_TRUE(SetFileAttributesA("C:\\b.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(MoveFileExA("C:\\c.txt", "C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // The two errors tell which side failed to resolve: the first has no source, the second has a
  // source but no folder to put it in.
  EXPECT_FALSE(MoveFileA("C:\\missing", "C:\\x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFileA("C:\\c.txt", "C:\\nodir\\x"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// In a change of case only, the lookup of the new name finds the source itself. That must not
// count as an existing target, or the rename would end in ERROR_ALREADY_EXISTS.
TEST_F(FileMove, RenamesCaseAndMovesFolders) {
  sandbox().writeFile("readme.txt", "r");
  ASSERT_TRUE(MoveFileA("C:\\readme.txt", "C:\\README.TXT"));
  EXPECT_EQ(List(sandbox().root()), (std::vector<std::string>{"README.TXT", "Temp"}));
  ASSERT_TRUE(MoveFileA("C:\\README.TXT", "C:\\README.TXT")) << "onto itself is nothing";

  sandbox().writeFile("src/a/b.c", "b");
  // The source is found without case, while the new name is stored as written, and the folder's
  // contents come along: the file is next read as "Moved/a/b.c".
  ASSERT_TRUE(MoveFileA("C:\\SRC", "C:\\Moved"));
  EXPECT_EQ(sandbox().readFile("Moved/a/b.c"), "b");
  sandbox().writeFile("other/x", "");
  EXPECT_FALSE(MoveFileExA("C:\\Moved", "C:\\other", MOVEFILE_REPLACE_EXISTING)) << "never over a folder";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A rename cannot cross file systems, so the move has to copy and delete. MoveFileExA does that
// only when its flags allow it, while MoveFileA allows it by itself. The test needs two real file
// systems and skips where it has one.
TEST_F(FileMove, AcrossFileSystemsOnlyWithCopyAllowed) {
  // mkdtemp writes the unique letters over the X's in place, so from then on this string is the
  // folder's real name.
  std::string other = "/dev/shm/zelt-test-XXXXXX";
  struct stat a, b;
  if (stat("/dev/shm", &a) != 0 || !mkdtemp(other.data())) GTEST_SKIP() << "no /dev/shm";
  stat(sandbox().root().c_str(), &b);
  // Equal device numbers mean one file system, where a plain rename works and the copying would
  // not be tested. The folder just made is removed first, because GTEST_SKIP returns from the
  // test.
  if (a.st_dev == b.st_dev) {
    rmdir(other.c_str());
    GTEST_SKIP() << "/dev/shm is on the sandbox's file system";
  }
  sandbox().writeFile("f.txt", "payload");
  sandbox().writeFile("d/x", "");
  std::string target = other + "/f.txt";
  // Flags of 0 do not allow a copy, so the move is refused and the source must still be there. The
  // target is a native path, which these calls take beside drive-letter names.
  EXPECT_FALSE(MoveFileExA("C:\\f.txt", target.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  EXPECT_TRUE(sandbox().exists("f.txt"));
  EXPECT_TRUE(MoveFileA("C:\\f.txt", target.c_str()));
  EXPECT_FALSE(sandbox().exists("f.txt"));
  std::string moved;
  {
    FILE* f = fopen(target.c_str(), "rb");
    char buf[32];
    // The seven bytes of "payload" fit the buffer, so one fread is enough. The comma puts fclose
    // under the same test for null as the read.
    if (f) moved.assign(buf, fread(buf, 1, sizeof buf, f)), fclose(f);
  }
  EXPECT_EQ(moved, "payload");
  EXPECT_FALSE(MoveFileA("C:\\d", (other + "/d").c_str())) << "folders do not move across";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SAME_DEVICE));
  // This folder lies outside the sandbox, so the test removes it itself. The checks since the skip
  // are EXPECTs, which do not return early, so a failed one still reaches this line.
  std::filesystem::remove_all(other);
}

using FileDirs = zt::SandboxTest;

TEST_F(FileDirs, DeleteAndFolderErrors) {
  sandbox().writeFile("full/x.txt", "x");
  sandbox().writeFile("file.txt", "f");
  // Writing a file creates its parent folder; removing the file again leaves the folder empty.
  sandbox().writeFile("empty/.keep", "");
  std::filesystem::remove(sandbox().native("empty/.keep"));
  // The rows run in order and build on each other. "NEW" exists because the first row made "New",
  // and X.TXT is deleted last because "rmdir not empty" needs it to be there. Lambdas without
  // captures convert to the plain function pointer. An error of 0 marks a row that has to succeed.
  struct Case {
    const char* what;
    BOOL (*call)();
    DWORD error;
  } cases[] = {
      {"mkdir", [] { return CreateDirectoryA("C:\\New", nullptr); }, 0},
      {"mkdir again", [] { return CreateDirectoryA("C:\\NEW", nullptr); }, ERROR_ALREADY_EXISTS},
      {"mkdir over a file", [] { return CreateDirectoryA("C:\\file.txt", nullptr); }, ERROR_ALREADY_EXISTS},
      {"mkdir in a missing folder", [] { return CreateDirectoryA("C:\\a\\b", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"rmdir not empty", [] { return RemoveDirectoryA("C:\\full"); }, ERROR_DIR_NOT_EMPTY},
      {"rmdir a file", [] { return RemoveDirectoryA("C:\\file.txt"); }, ERROR_DIRECTORY},
      {"rmdir missing", [] { return RemoveDirectoryA("C:\\nothing"); }, ERROR_FILE_NOT_FOUND},
      {"rmdir empty", [] { return RemoveDirectoryA("C:\\EMPTY"); }, 0},
      {"delete a folder", [] { return DeleteFileA("C:\\full"); }, ERROR_ACCESS_DENIED},
      {"delete missing", [] { return DeleteFileA("C:\\full\\none.txt"); }, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", [] { return DeleteFileA("C:\\none\\none.txt"); }, ERROR_PATH_NOT_FOUND},
      {"delete", [] { return DeleteFileA("C:\\FULL\\X.TXT"); }, 0},
  };
  for (const auto& c : cases) {
    SetLastError(kSentinel);
    BOOL ok = c.call();
    EXPECT_EQ(ok != FALSE, c.error == 0) << c.what;
    if (c.error) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.what;
    }
  }
  // Shows the net effect of the table: "New" was made, "empty" is gone, and the refused calls
  // removed neither "full" nor file.txt.
  EXPECT_EQ(List(sandbox().root()), (std::vector<std::string>{"New", "Temp", "file.txt", "full"}));
  EXPECT_TRUE(List(sandbox().native("full")).empty());
}

// The folder is tried first by its full path, while it still holds x, and then as "." once it is
// empty. The error is checked only the second time, because before that a folder with something in
// it could be refused for that reason. Once the current folder has moved to the parent, the same
// removal works.
TEST_F(FileDirs, CurrentFolderCannotBeRemoved) {
  sandbox().writeFile("here/x", "");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\here"));
  EXPECT_FALSE(RemoveDirectoryA("C:\\here"));
  EXPECT_TRUE(DeleteFileA("x"));
  EXPECT_FALSE(RemoveDirectoryA("."));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(SetCurrentDirectoryA(".."));
  EXPECT_TRUE(RemoveDirectoryA("here"));
}

using FileFind = zt::SandboxTest;

TEST_F(FileFind, PatternsFollowTheDosRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "Makefile", true},       {"*", ".", true},
      {"*.*", "Makefile", true},     {"*.*", "a.b", true},
      {"*.c", "main.c", true},       {"*.c", "MAIN.C", true},
      {"*.c", "main.cpp", false},    {"*.c", "c", false},
      {"*.c", "x.tar.c", true},      {"*.", "Makefile", true},
      {"*.", "a.c", false},          {"a?.txt", "a.txt", true},
      {"a?.txt", "ab.txt", true},    {"a?.txt", "abc.txt", false},
      {"???", "ab", true},           {"???", "abcd", false},
      {"a?c", "ac", false},          {"a?c", "a.c", false},
      {"A*.TXT", "abc.txt", true},   {"*.tar.gz", "x.tar.gz", true},
      {"*.txt", "a.txt.bak", false}, {"a*.*", "abc", true},
      {"a*.*", "bcd", false},        {"*a*", "cab", true},
      {"x*y", "xy", true},           {"x*y", "x.y", true},
      {"file.c", "FILE.C", true},    {"*.c*", "a.cpp", true},
      {"*.?", "a.c", true},          {"*.?", "a.cc", false},
      {"*.?", "abc", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zw::MatchFilePattern(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(FileFind, EnumeratesMatchesInNameOrder) {
  // Created out of order, so the sorted results below cannot come from the order of creation.
  for (const char* f : {"Makefile", "b.C", "a.c", "a.cpp", "x.tar.gz", "readme.TXT", "ab.txt", "a.txt", "abc.txt"})
    sandbox().writeFile(std::string("w/") + f, "");
  sandbox().writeFile("w/Sub/inner.c", "");
  using V = std::vector<std::string>;
  // The expected order ignores case, with "." and ".." in front: Makefile stands between b.C and
  // readme.TXT, where a sort by bytes would put it before a.c. The dot entries follow the pattern
  // like other names, so "*." gives them and "*.c" does not.
  struct Case {
    const char* pattern;
    V names;
  } cases[] = {
      {"C:\\w\\*.c", V{"a.c", "b.C"}},
      {"C:\\W\\*.*",
       V{".", "..", "a.c", "a.cpp", "a.txt", "ab.txt", "abc.txt", "b.C", "Makefile", "readme.TXT", "Sub", "x.tar.gz"}},
      {"c:/w/*.", V{".", "..", "Makefile", "Sub"}},
      {"C:\\w\\a?.txt", V{"a.txt", "ab.txt"}},
      {"C:\\w\\*.gz", V{"x.tar.gz"}},
      {"C:\\w\\README.txt", V{"readme.TXT"}},  // no wildcard: the name as on disk
      {"C:\\w\\sub\\*", V{".", "..", "inner.c"}},
      {"C:\\*", V{"Temp", "w"}},  // no "." and ".." at a drive's root
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;

  ASSERT_TRUE(SetCurrentDirectoryA("C:\\w\\Sub"));
  EXPECT_EQ(Find("*.c"), V{"inner.c"}) << "relative to the current folder";
  EXPECT_EQ(Find("..\\*.cpp"), V{"a.cpp"});
}

// A folder's listing gives what FindFirstFileA("*.*") gives, in its
// order, with its directory attribute: links to folders and files, a
// dangling link, a pipe, names of any case; and the identity an open
// handle to the folder gives, that of its target through a link.
TEST_F(FileFind, AListingIsWhatFindingAllGives) {
  // The last two names create the folders Sub and sub2 on the way, which differ in the case of
  // their first letter and test the order.
  for (const char* f : {"Makefile", "b.C", "a.c", "A.cpp", "x.tar.gz", "Sub/inner.c", "sub2/deeper/x"})
    sandbox().writeFile(std::string("w/") + f, "");
  const std::string w = sandbox().native("w");
  ASSERT_EQ(::symlink((w + "/Sub").c_str(), (w + "/toSub").c_str()), 0);
  ASSERT_EQ(::symlink((w + "/a.c").c_str(), (w + "/toA").c_str()), 0);
  ASSERT_EQ(::symlink((w + "/none").c_str(), (w + "/dangling").c_str()), 0);
  // Opening a pipe for reading can wait for a writer, so a listing that opened each entry could
  // hang on this one.
  ASSERT_EQ(::mkfifo((w + "/pipe").c_str(), 0600), 0);
  // Gets the identity by the independent way, from an open handle. FILE_FLAG_BACKUP_SEMANTICS is
  // what lets CreateFileA open a folder. Given a link, the handle is to the target, which is the
  // identity the listing has to match.
  auto identityOf = [](const std::string& folder) {
    HANDLE h = CreateFileA(folder.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(GetFileInformationByHandle(h, &info));
    CloseHandle(h);
    return zw::FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  };
  // The same kinds of folder in different spellings: with and without a trailing separator, in
  // another case, with forward slashes, a drive's root, and a link to a folder.
  for (const char* folder : {"C:\\w\\", "C:\\W", "c:/w/sub2", "C:\\", "C:\\w\\toSub"}) {
    SCOPED_TRACE(folder);
    std::vector<std::string> found;
    WIN32_FIND_DATAA d;
    std::string pattern = folder;
    // FindFirstFileA takes a pattern, so the folder needs exactly one separator before "*.*".
    // ListFolder gets the name as it is written in the row.
    if (pattern.back() != '\\' && pattern.back() != '/') pattern += "\\";
    HANDLE h = FindFirstFileA((pattern + "*.*").c_str(), &d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Both lists are brought to one form before they are compared. A "/" after the name stands for
    // the directory attribute, and the dot entries are left out because ListFolder does not give
    // them.
    do {
      if (std::strcmp(d.cFileName, ".") != 0 && std::strcmp(d.cFileName, "..") != 0)
        found.push_back(std::string(d.cFileName) + ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
    } while (FindNextFileA(h, &d));
    FindClose(h);
    std::vector<zw::FolderEntry> entries;
    zw::FileIdentity identity;
    ASSERT_TRUE(zw::ListFolder(folder, entries, &identity));
    std::vector<std::string> listed;
    for (const zw::FolderEntry& e : entries) listed.push_back(e.name + (e.folder ? "/" : ""));
    EXPECT_EQ(listed, found);
    EXPECT_EQ(identity, identityOf(folder));
  }
  // The identity taken through the link, here with a trailing separator, has to equal the one
  // taken from the folder directly. The entries are not looked at.
  zw::FileIdentity sub, linked;
  std::vector<zw::FolderEntry> entries0;
  ASSERT_TRUE(zw::ListFolder("C:\\w\\Sub", entries0, &sub));
  ASSERT_TRUE(zw::ListFolder("C:\\w\\toSub\\", entries0, &linked));
  EXPECT_EQ(linked, sub);
  // Guards the equality itself: a comparison that held for any two folders would pass the check
  // above.
  EXPECT_FALSE(linked == identityOf("C:\\w")) << "another folder";
  std::vector<zw::FolderEntry> entries;
  // A missing folder gives ERROR_PATH_NOT_FOUND, as a search for "missing\*.*" does, and not the
  // ERROR_FILE_NOT_FOUND that asking for the attributes of the name itself gives.
  EXPECT_FALSE(zw::ListFolder("C:\\w\\missing", entries));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(zw::ListFolder("C:\\w\\a.c", entries));
}

// A pattern ending in ".exe" also finds native programs, which have no extension, and shows them
// with ".exe" added. Other patterns show the names as they are on disk.
TEST_F(FileFind, ProgramPatternsFindExecutablesWithoutExtension) {
  for (const char* f : {"bin/qrtrans", "bin/qrtrans.map", "bin/qrtrans2.exe", "bin/qrnotes", "bin/other"})
    sandbox().writeFile(f, "");
  // qrnotes stays without the execute bit, so it must not pass for a program. "other" gets the
  // bit, but the pattern has to leave it out by its name.
  for (const char* f : {"bin/qrtrans", "bin/other"})
    std::filesystem::permissions(sandbox().native(f), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  // Folders normally carry execute bits too, so this one checks that a program has to be a regular
  // file.
  std::filesystem::create_directories(sandbox().native("bin/qrdir"));
  using V = std::vector<std::string>;
  // Only executable regular files without a dot; a real .exe stays itself.
  EXPECT_EQ(Find("C:\\bin\\qr*.exe"), (V{"qrtrans.exe", "qrtrans2.exe"}));
  // The same result in capitals: the added extension and the names are matched without case, and
  // the names come back in the case on disk.
  EXPECT_EQ(Find("C:\\bin\\QRTRANS*.EXE"), (V{"qrtrans.exe", "qrtrans2.exe"}));
  EXPECT_EQ(Find("C:\\bin\\qr*"), (V{"qrdir", "qrnotes", "qrtrans", "qrtrans.map", "qrtrans2.exe"}));
}

// Looks at the raw search data, which Find throws away: the first entry is filled in by
// FindFirstFileA itself, the later ones by FindNextFileA into the same structure.
TEST_F(FileFind, EntriesCarryAttributesSizeAndErrors) {
  sandbox().writeFile("w/data.bin", std::string(1234, 'd'));
  sandbox().writeFile("w/Dir/x", "");
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA("C:\\w\\data.BIN", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(d.cFileName, "data.bin");
  EXPECT_EQ(d.nFileSizeLow, 1234u);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_EQ(d.cAlternateFileName[0], '\0');
  // A name without a wildcard has a single match, so the second step already ends the search. The
  // handle stays valid after the end and still has to be closed.
  EXPECT_FALSE(FindNextFileA(h, &d));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h)) << "closed twice";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  h = FindFirstFileA("C:\\w\\d*", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(d.cFileName, "data.bin");
  ASSERT_TRUE(FindNextFileA(h, &d));
  EXPECT_STREQ(d.cFileName, "Dir");
  // The structure is reused from data.bin, so the folder's entry has to overwrite the attributes
  // and bring the size from 1234 back to 0.
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(d.nFileSizeLow, 0u);
  FindClose(h);

  // A folder that was searched without a match gives ERROR_FILE_NOT_FOUND; a folder that cannot be
  // searched, being missing, a file or on an unmapped drive, gives ERROR_PATH_NOT_FOUND. "C:\w\"
  // belongs to the first kind, since nothing after the separator names an entry.
  struct Case {
    const char* pattern;
    DWORD error;
  } errors[] = {
      {"C:\\w\\*.none", ERROR_FILE_NOT_FOUND},  {"C:\\w\\none.txt", ERROR_FILE_NOT_FOUND},
      {"C:\\nodir\\*.*", ERROR_PATH_NOT_FOUND}, {"C:\\w\\data.bin\\*", ERROR_PATH_NOT_FOUND},
      {"C:\\w\\", ERROR_FILE_NOT_FOUND},        {"Q:\\*", ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : errors) {
    SetLastError(kSentinel);
    EXPECT_EQ(FindFirstFileA(c.pattern, &d), INVALID_HANDLE_VALUE) << c.pattern;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.pattern;
  }
}

using FilePath = zt::SandboxTest;

// The work is done on the text: most results name files that do not exist. For "..\a\.\b.c" in
// C:\work\sub, ".." drops "sub", "." drops out, and C:\work\a\b.c remains. A ".." at the root
// stays there, forward slashes turn into backslashes, and a trailing separator is kept.
TEST_F(FilePath, FullPathNamesAgainstTheCurrentFolder) {
  sandbox().writeFile("work/sub/x", "");
  // Given as "WORK" but kept as "work", the case on disk, which is what the relative rows expect
  // to see.
  ASSERT_TRUE(SetCurrentDirectoryA("c:\\WORK\\sub"));
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"..\\a\\.\\b.c", "C:\\work\\a\\b.c"},
      {"x.c", "C:\\work\\sub\\x.c"},
      {".", "C:\\work\\sub"},
      {"..", "C:\\work"},
      {"\\y\\z", "C:\\y\\z"},
      {"C:rel.c", "C:\\work\\sub\\rel.c"},  // the current drive's folder is the current folder
      {"c:/a/b/", "C:\\a\\b\\"},
      {"C:\\..\\..\\a", "C:\\a"},
      {"D:\\a\\..\\b", "D:\\b"},  // unmapped drives are only text
      {"D:rel", "D:\\rel"},
      {"sub2/../f.txt", "C:\\work\\sub\\f.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullPath(c.in), c.out) << c.in;
  EXPECT_EQ(FullPath(""), "<" + std::to_string(ERROR_INVALID_NAME) + ">");
}

// "C:\dir\file.ext" has 15 characters. A call that fits returns 15; one that does not returns 16,
// counting the NUL, so a caller can allocate that size and call again. The file part points into
// the caller's buffer, not to a copy.
TEST_F(FilePath, FullPathNameAnswersLengthsAndFilePart) {
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  const std::string want = "C:\\dir\\file.ext";
  char buf[64];
  LPSTR part = nullptr;
  EXPECT_EQ(GetFullPathNameA("dir\\file.ext", sizeof buf, buf, &part), want.size());
  EXPECT_EQ(std::string(buf), want);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part, "file.ext");
  // Too small (even by the NUL): the size needed with the NUL, buffer untouched.
  std::memset(buf, '#', sizeof buf);
  // A buffer of exactly 15 holds the characters but not the NUL, which is the edge between the two
  // kinds of answer.
  EXPECT_EQ(GetFullPathNameA("dir\\file.ext", static_cast<DWORD>(want.size()), buf, &part), want.size() + 1);
  EXPECT_EQ(buf[0], '#');
  EXPECT_EQ(GetFullPathNameA("dir\\file.ext", 0, nullptr, nullptr), want.size() + 1);
  // A trailing separator has no file part.
  EXPECT_EQ(GetFullPathNameA("dir\\", sizeof buf, buf, &part), 7u);
  // The pointer still held the file part from the first call, so it has to be set to null, not
  // just left alone.
  EXPECT_EQ(part, nullptr);
}

// Each drive remembers its own folder. With C:\work current, "D:f.txt" still means D:\deep\f.txt,
// for the text function and for the lookup on disk alike, and a change to "D:" alone returns to
// D:\deep.
TEST_F(FilePath, CurrentFolderIsKeptPerDrive) {
  // The second drive's root lies inside the sandbox, so its files are made with the sandbox's own
  // calls.
  std::string d = sandbox().root() + "/ddrive";
  sandbox().writeFile("ddrive/deep/f.txt", "");
  sandbox().writeFile("work/x", "");
  zw::SetDriveRoot('D', d);
  ASSERT_TRUE(SetCurrentDirectoryA("D:\\DEEP"));
  EXPECT_EQ(CurrentDir(), "D:\\deep");
  ASSERT_TRUE(SetCurrentDirectoryA("c:\\work"));
  EXPECT_EQ(CurrentDir(), "C:\\work");
  EXPECT_EQ(FullPath("D:f.txt"), "D:\\deep\\f.txt");
  EXPECT_EQ(GetFileAttributesA("D:f.txt"), FILE_ATTRIBUTE_ARCHIVE);
  ASSERT_TRUE(SetCurrentDirectoryA("D:"));
  EXPECT_EQ(CurrentDir(), "D:\\deep");
  EXPECT_EQ(FullPath("C:x"), "C:\\work\\x");

  char small[4];
  // "D:\deep" has 7 characters, so with the NUL 8 are needed and 4 are too few.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), 8u) << "size with the NUL";
  sandbox().writeFile("file.txt", "");
  struct Case {
    const char* path;
    DWORD error;
  } errors[] = {
      {"C:\\missing", ERROR_FILE_NOT_FOUND}, {"C:\\file.txt", ERROR_DIRECTORY}, {"Q:\\", ERROR_PATH_NOT_FOUND}};
  for (const auto& c : errors) {
    EXPECT_FALSE(SetCurrentDirectoryA(c.path)) << c.path;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << c.path;
  }
  // None of the refused changes may have moved the current folder or switched the drive.
  EXPECT_EQ(CurrentDir(), "D:\\deep");
  zw::SetDriveRoot('D', "");
}

// Both functions answer with the long names in their case on disk; no 8.3 names are made up. The
// drive letter keeps the caller's case, forward slashes become backslashes, and a leading ".."
// stays. "c:\Work\Demo.zws" has 16 characters, so the call with a buffer of 5 asks for 17.
TEST_F(FilePath, ShortAndLongNamesGiveTheCaseOnDisk) {
  sandbox().writeFile("Work/Demo.zws", "");
  char buf[MAX_PATH];
  EXPECT_EQ(GetShortPathNameA("c:\\WORK\\DEMO.ZWS", buf, sizeof buf), 16u);
  EXPECT_STREQ(buf, "c:\\Work\\Demo.zws");
  EXPECT_EQ(GetLongPathNameA("C:/work/demo.zws", buf, sizeof buf), 16u);
  EXPECT_STREQ(buf, "C:\\Work\\Demo.zws");
  EXPECT_EQ(GetLongPathNameA("C:\\work\\demo.zws", buf, 5), 17u);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));
  EXPECT_EQ(GetShortPathNameA("..\\WORK\\demo.ZWS", buf, sizeof buf), 16u);
  EXPECT_STREQ(buf, "..\\Work\\Demo.zws");
  SetLastError(kSentinel);
  EXPECT_EQ(GetShortPathNameA("C:\\work\\none.zws", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The folders are tried in the order of the list, not by name: C:\none is passed over and C:\two
// wins over C:\one, though both hold tool.exe. The result is the folder plus the name as asked
// for, so "TOOL" stays in capitals with ".exe" added.
TEST_F(FilePath, SearchPathLooksInTheGivenFolders) {
  sandbox().writeFile("one/tool.exe", "");
  sandbox().writeFile("two/tool.exe", "");
  sandbox().writeFile("two/lib.dll", "");
  char buf[MAX_PATH];
  LPSTR part = nullptr;
  DWORD n = SearchPathA("C:\\none;C:\\two;C:\\one", "TOOL", ".exe", sizeof buf, buf, &part);
  EXPECT_EQ(std::string(buf, n), "C:\\two\\TOOL.exe");
  EXPECT_STREQ(part, "TOOL.exe");
  n = SearchPathA("C:\\one;C:\\two", "lib.dll", ".exe", sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf, n), "C:\\two\\lib.dll") << "no extension added to a name that has one";
  // C:\one holds tool.exe but not lib.dll, and folders outside the given list are not tried, so
  // the search fails.
  EXPECT_EQ(SearchPathA("C:\\one", "lib.dll", nullptr, sizeof buf, buf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\one"));
  n = SearchPathA(nullptr, "tool.exe", nullptr, sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf, n), "C:\\one\\tool.exe") << "the current folder first";
}

// A drive type is given for a root, with or without its separator. An unmapped letter and a folder
// below a root both give DRIVE_NO_ROOT_DIR.
TEST_F(FilePath, DrivesAndFreeSpace) {
  EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("c:"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
  EXPECT_EQ(GetDriveTypeA("Q:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeA("C:\\Temp\\"), DRIVE_NO_ROOT_DIR);
  ULARGE_INTEGER freeToCaller, total, totalFree;
  ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &freeToCaller, &total, &totalFree));
  EXPECT_GT(total.QuadPart, 0u);
  // What the caller may use can be less than what is free, for instance where blocks are reserved,
  // so the three numbers are compared with "at most" rather than for equality.
  EXPECT_LE(freeToCaller.QuadPart, totalFree.QuadPart);
  EXPECT_LE(totalFree.QuadPart, total.QuadPart);
  EXPECT_FALSE(GetDiskFreeSpaceExA("C:\\none", &freeToCaller, nullptr, nullptr));
  // The logical drives: the mapped letters and Z:, each a fixed disk.
  const DWORD drives = GetLogicalDrives();
  EXPECT_TRUE(drives & (1u << ('C' - 'A')));
  EXPECT_TRUE(drives & (1u << ('Z' - 'A')));
  EXPECT_FALSE(drives & (1u << ('Q' - 'A')));
  // Bit 0 stands for A, so the bit for d is d - 'A', which makes C bit 2. Each letter's bit has to
  // agree with the type GetDriveTypeA gives for its root, so the two functions cannot drift apart.
  for (char d = 'A'; d <= 'Z'; ++d) {
    const char root[] = {d, ':', '\\', 0};
    EXPECT_EQ((drives >> (d - 'A')) & 1u, GetDriveTypeA(root) == DRIVE_FIXED ? 1u : 0u) << root;
  }
}

using FileTemp = zt::SandboxTest;

// "C:\Temp\" has 8 characters, and a buffer of 3 gets the size with the NUL, 9. The result ends in
// one separator, added where the variable has none and not doubled at a root.
TEST_F(FileTemp, TempPathFromTheEnvironment) {
  char buf[MAX_PATH];
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), 8u);
  EXPECT_STREQ(buf, "C:\\Temp\\");
  EXPECT_EQ(GetTempPathA(3, buf), 9u);
  sandbox().writeFile("other/x", "");
  // With TMP set, TEMP would not be consulted, so it is removed before the TEMP rows.
  sandbox().setEnv("TMP", std::nullopt);
  // A native path in the variable has to come back in drive-letter form, here below C:, since the
  // callers expect a Windows path.
  sandbox().setEnv("TEMP", sandbox().root() + "/other");
  GetTempPathA(sizeof buf, buf);
  EXPECT_STREQ(buf, "C:\\other\\");
  sandbox().setEnv("TEMP", "C:\\Windows\\Temp\\");
  GetTempPathA(sizeof buf, buf);
  EXPECT_STREQ(buf, "C:\\Windows\\Temp\\") << "a Windows-form value is taken as it is";
  sandbox().setEnv("TMP", sandbox().root());
  GetTempPathA(sizeof buf, buf);
  EXPECT_STREQ(buf, "C:\\") << "TMP comes first";
}

TEST_F(FileTemp, TempFileNamesAreUniqueAndCreated) {
  char name[MAX_PATH];
  std::set<std::string> names;
  std::set<UINT> numbers;
  for (int i = 0; i < 100; ++i) {
    // Just the first three letters of the prefix are used, so "OsmoCfg" gives "Osm". A number of 0
    // asks the function to choose one that is free and to create the file; the chosen number is
    // returned and appears in the name in hexadecimal without leading zeros.
    UINT u = GetTempFileNameA("C:\\Temp", "OsmoCfg", 0, name);
    ASSERT_NE(u, 0u) << GetLastError();
    numbers.insert(u);
    names.insert(name);
    char expect[64];
    std::snprintf(expect, sizeof expect, "C:\\Temp\\Osm%X.TMP", u);
    EXPECT_STREQ(name, expect);
    EXPECT_EQ(GetFileAttributesA(name), FILE_ATTRIBUTE_ARCHIVE) << "made empty at once";
  }
  EXPECT_EQ(names.size(), 100u);
  EXPECT_EQ(numbers.size(), 100u);
  // The folder holds exactly the files made here, so no call left a second file or reused one.
  EXPECT_EQ(List(sandbox().tempDir()).size(), 100u);

  // A given number only forms the name (low 16 bits, no file).
  EXPECT_EQ(GetTempFileNameA("C:\\Temp\\", "std", 0x12AB5, name), 0x12AB5u);
  // 0x12AB5 keeps its low 16 bits, 0x2AB5, in the name, while the call returns the full number it
  // was given.
  EXPECT_STREQ(name, "C:\\Temp\\std2AB5.TMP");
  EXPECT_EQ(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetTempFileNameA("C:\\none", "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(FileTemp, ConcurrentCallersNeverShareAName) {
  // Each thread adds to its own inner list and the outer one is sized beforehand, so no lock is
  // needed.
  std::vector<std::vector<std::string>> made(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&made, t] {
      // The two makers alternate, 20 calls each per thread, so they compete in one folder with
      // each other as well as with themselves.
      for (int i = 0; i < 40; ++i) {
        char name[MAX_PATH];
        if (i % 2) {
          if (GetTempFileNameA("C:\\Temp", "thr", 0, name)) made[t].push_back(name);
        } else {
          std::string s;
          if (zw::CreateUniqueFile("C:\\Temp", "u", ".tmp", &s)) made[t].push_back(s);
        }
      }
    });
  // The lists are read only after all threads have ended. Eight lists of 40 must give 320
  // different names; a name handed out twice would make the set smaller.
  for (auto& th : threads) th.join();
  std::set<std::string> all;
  for (const auto& v : made) {
    EXPECT_EQ(v.size(), 40u);
    all.insert(v.begin(), v.end());
  }
  EXPECT_EQ(all.size(), 320u);
  EXPECT_EQ(List(sandbox().tempDir()).size(), 320u);
}

// The folder is given in native form, yet the name comes back in drive-letter form. The length
// check fixes the shape as prefix, six characters and extension, whatever the six are.
TEST_F(FileTemp, CreateUniqueFileCanHandBackAnOpenHandle) {
  std::string name;
  HANDLE h = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::CreateUniqueFile(sandbox().tempDir(), "zz", ".dat", &name, &h));
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(name.rfind("C:\\Temp\\zz", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("C:\\Temp\\zz123456.dat").size()) << name;
  DWORD n;
  ASSERT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
  CloseHandle(h);
  WIN32_FILE_ATTRIBUTE_DATA d;
  ASSERT_TRUE(GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &d));
  EXPECT_EQ(d.nFileSizeLow, 3u);
  EXPECT_FALSE(zw::CreateUniqueFile("C:\\none", "zz", ".dat", &name));
}

// A work file without an extension whose maker ended goes with the next one
// of its prefix, and takes its marked companions along; a live maker's files
// and a user's file under a companion's name stay.
TEST_F(FileTemp, AWorkFileOfAnEndedMakerTakesItsCompanions) {
  const std::string dir = sandbox().tempDir();
  if (!KeepsMarks(dir))
    GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  auto exists = [](const std::string& name) { return std::filesystem::exists(zw::ToNative(name)); };
  // Skips the separator and a prefix of two letters, leaving the part that a work file shares with
  // its companions. All prefixes in this test have two letters for that reason.
  auto tail = [](const std::string& name) { return name.substr(name.find_last_of("\\/") + 3); };
  std::string ended, live, endedA, taken, liveA;
  HANDLE endedHandle = INVALID_HANDLE_VALUE, liveHandle = INVALID_HANDLE_VALUE;
  // The open handle is what shows that the maker is alive. The last argument names the companion
  // prefixes that go along when a file of prefix "TC" is swept.
  ASSERT_TRUE(zw::CreateWorkFile(dir, "TC", "", &ended, &endedHandle, {"TA", "TB"}));
  ASSERT_TRUE(zw::CreateCompanionFile(ended, "TC", "TA", &endedA));
  EXPECT_EQ(tail(endedA), tail(ended));
  // A name already taken (here by a user's file) is refused and stays the user's.
  const std::string users = zw::ToNative(dir) + "/TB" + tail(ended);
  std::FILE* u = std::fopen(users.c_str(), "w");
  ASSERT_NE(u, nullptr);
  std::fclose(u);
  EXPECT_FALSE(zw::CreateCompanionFile(ended, "TC", "TB", &taken));
  // Made while the first handle is still open, so the sweep that comes with this call has to leave
  // both the first file and its companion.
  ASSERT_TRUE(zw::CreateWorkFile(dir, "TC", "", &live, &liveHandle, {"TA", "TB"}));
  ASSERT_TRUE(zw::CreateCompanionFile(live, "TC", "TA", &liveA));
  EXPECT_FALSE(zw::CreateCompanionFile(ended, "XY", "TA", &taken)) << "not a work file of that prefix";
  CloseHandle(endedHandle);  // its maker ends

  std::string next;
  HANDLE nextHandle = INVALID_HANDLE_VALUE;
  // Creating the next file of the prefix is what starts the sweep; closing the handle alone
  // removed nothing that this test relies on.
  ASSERT_TRUE(zw::CreateWorkFile(dir, "TC", "", &next, &nextHandle, {"TA", "TB"}));
  EXPECT_FALSE(exists(ended));
  EXPECT_FALSE(exists(endedA));
  EXPECT_TRUE(std::filesystem::exists(users)) << "only files made as companions carry the mark";
  EXPECT_TRUE(exists(live));
  EXPECT_TRUE(exists(liveA));
  CloseHandle(liveHandle);
  CloseHandle(nextHandle);
}

// Within one operation over many paths (a PathWalkCache) the sweep takes the
// folder's names from the walk's listing: a work file whose maker ended
// before the listing goes with the next one of its prefix; one that ended
// after it stays until a sweep outside the operation.
TEST_F(FileTemp, ASweepInsideAWalkTakesTheWalksListing) {
  const std::string dir = sandbox().tempDir();
  if (!KeepsMarks(dir))
    GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  auto exists = [](const std::string& name) { return std::filesystem::exists(zw::ToNative(name)); };
  // Returns the handle still open, so the caller decides when the maker ends by closing it. No
  // companion prefixes are given, since this test looks at the work files alone.
  auto make = [&](std::string& name) {
    HANDLE h = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(zw::CreateWorkFile(dir, "TW", "", &name, &h));
    return h;
  };
  std::string before, after, first, second, outside;
  CloseHandle(make(before));  // ended before the operation
  {
    // From here until the block closes, sweeps share one listing of the folder. It is read by the
    // first sweep, when "before" is in the folder and "after" is not.
    zw::PathWalkCache walk;
    HANDLE a = make(after);
    CloseHandle(a);  // made and ended after its own sweep read the folder for the walk
    HANDLE f = make(first);
    EXPECT_FALSE(exists(before));
    EXPECT_TRUE(exists(after)) << "made after the walk's listing";
    HANDLE g = make(second);
    EXPECT_TRUE(exists(after)) << "the second sweep of the folder in the walk reads no new listing";
    CloseHandle(f);
    CloseHandle(g);
  }
  // The walk is over, so this sweep reads the folder anew, finds "after" with no living maker and
  // removes it.
  HANDLE o = make(outside);
  EXPECT_FALSE(exists(after));
  CloseHandle(o);
}

// A work file under a name of its own: written whole, held while its handle
// is open, and gone with the next one of its extension once its maker ended;
// a live maker's and a user's file of the extension stay.
TEST_F(FileTemp, ANamedWorkFileOfAnEndedMakerGoesWithTheNext) {
  const std::string dir = sandbox().tempDir();
  if (!KeepsMarks(dir))
    GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  // A file of the same extension without the mark of a work file; the sweep has to tell it apart
  // by that, not by its name.
  sandbox().writeFile("Temp/users.ver", "mine");
  HANDLE ended = INVALID_HANDLE_VALUE, live = INVALID_HANDLE_VALUE, next = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::WriteNamedWorkFile(dir + "/a.ver", "first", &ended));
  EXPECT_EQ(sandbox().readFile("Temp/a.ver"), "first");
  // Replaced whole, by a maker that lives on.
  ASSERT_TRUE(zw::WriteNamedWorkFile(dir + "/b.ver", "old", &live));
  CloseHandle(live);
  // The same name is written again after its first handle was closed. The new handle makes it a
  // living maker's file, so it has to survive the sweep below.
  ASSERT_TRUE(zw::WriteNamedWorkFile(dir + "/b.ver", "new", &live));
  EXPECT_EQ(sandbox().readFile("Temp/b.ver"), "new");
  CloseHandle(ended);  // its maker ends

  ASSERT_TRUE(zw::WriteNamedWorkFile(dir + "/c.ver", "", &next));
  EXPECT_FALSE(sandbox().exists("Temp/a.ver"));
  EXPECT_TRUE(sandbox().exists("Temp/b.ver"));
  EXPECT_EQ(sandbox().readFile("Temp/users.ver"), "mine");
  // The exact listing also shows that writing a file whole left no intermediate file behind.
  EXPECT_EQ(List(dir), (std::vector<std::string>{"b.ver", "c.ver", "users.ver"}));
  CloseHandle(live);
  CloseHandle(next);
  HANDLE none = INVALID_HANDLE_VALUE;
  // On failure the caller's handle stays invalid, so there is nothing to close.
  EXPECT_FALSE(zw::WriteNamedWorkFile("C:\\none\\d.ver", "x", &none));
  EXPECT_EQ(none, INVALID_HANDLE_VALUE);
}

TEST_F(FileTemp, CopyPermissionsGivesAFileTheModelsBits) {
  // A native folder joined with a backslash is accepted by CreateFileA; for chmod and stat the
  // name goes through ToNative first.
  std::string model = sandbox().tempDir() + "\\model.txt";
  HANDLE m = CreateFileA(model.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(m, INVALID_HANDLE_VALUE);
  CloseHandle(m);
  std::string nativeModel = zw::ToNative(model);
  ASSERT_EQ(chmod(nativeModel.c_str(), 0640), 0);
  std::string name;
  HANDLE h = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::CreateUniqueFile(sandbox().tempDir(), "cp", ".tmp", &name, &h));
  // The bits are set through the open handle, not by name, and read back by name below. The mask
  // 07777 covers the special bits too, so none of those may be added.
  EXPECT_TRUE(zw::CopyPermissions(model, h));
  struct stat st {};
  ASSERT_EQ(stat(zw::ToNative(name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A read-only model makes the copy read-only; the open handle still writes.
  ASSERT_EQ(chmod(nativeModel.c_str(), 0444), 0);
  EXPECT_TRUE(zw::CopyPermissions(model, h));
  EXPECT_NE(GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  DWORD n = 0;
  // Unix checks permissions when a file is opened, so a handle opened before the change keeps its
  // right to write. A caller can therefore set the bits first and write afterwards.
  EXPECT_TRUE(WriteFile(h, "x", 1, &n, nullptr));
  // A missing model changes nothing.
  EXPECT_FALSE(zw::CopyPermissions(sandbox().tempDir() + "\\none.txt", h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(h);
}

// Work files are their owner's alone, and an output made from one takes on
// the bits of the file it replaces, or those of any new file.
TEST_F(FileTemp, WorkFilesArePrivateAndOutputsMadeFromThemAreNot) {
  const std::string dir = sandbox().tempDir();
  // A file that cannot be looked up gives 07777, a value no check here expects, so a missing file
  // fails the test instead of passing as private.
  const auto mode = [](const std::string& name) {
    struct stat st {};
    return ::stat(zw::ToNative(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  std::string work, companion;
  HANDLE h = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::CreateWorkFile(dir, "TC", "", &work, &h));
  ASSERT_TRUE(zw::CreateCompanionFile(work, "TC", "TA", &companion));
  EXPECT_EQ(mode(work), 0600u);
  EXPECT_EQ(mode(companion), 0600u);
  // The bits of a new file depend on the process's umask, so it is fixed for the test: 0666
  // without 022 is 0644. It applies to the whole process, so the old value is put back at the end.
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(zw::GiveOutputPermissions(dir + "\\new.rel", h));
  EXPECT_EQ(mode(work), 0644u);
  sandbox().writeFile("Temp/old.rel", "");
  ASSERT_EQ(::chmod(sandbox().native("Temp/old.rel").c_str(), 0640), 0);
  // This target exists, so its 0640 wins over the 0644 that a new file would get. The same handle
  // is used again, so the second call has to take bits away, too.
  EXPECT_TRUE(zw::GiveOutputPermissions(dir + "\\old.rel", h));
  EXPECT_EQ(mode(work), 0640u);
  ::umask(mask);
  CloseHandle(h);
}

// A run's private work folder: its owner's alone, holding a lock while the
// run lives.  One whose run died (its lock free) goes, files and all, with
// the next one made; a live one and a user's folder of the same form stay.
TEST_F(FileTemp, AWorkFolderOfARunThatDiedGoesWithTheNext) {
  const std::string dir = sandbox().tempDir();
  if (!KeepsMarks(dir))
    GTEST_SKIP() << "the file system keeps no extended attributes: work folders are never swept there";
  std::string died, live, next;
  HANDLE diedLock = INVALID_HANDLE_VALUE, liveLock = INVALID_HANDLE_VALUE, nextLock = INVALID_HANDLE_VALUE;
  // Both locks are held at once, so making the second folder must not sweep the first.
  ASSERT_TRUE(zw::CreateWorkFolder(dir, "forge", &died, &diedLock));
  ASSERT_TRUE(zw::CreateWorkFolder(dir, "forge", &live, &liveLock));
  struct stat st {};
  ASSERT_EQ(::stat(zw::ToNative(died).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  const std::string leaf = died.substr(died.find_last_of("\\/") + 1);
  // The name is the given prefix and eight more characters: 5 + 8 = 13.
  EXPECT_EQ(leaf.size(), 13u);
  EXPECT_EQ(leaf.rfind("forge", 0), 0u);
  // Its captures and batch files, as the make engine leaves them when it dies by a signal.
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string batch;
  // Leaves a file inside, so the sweep has to empty the folder before it can remove it.
  ASSERT_TRUE(zw::CreateUniqueFile(died, "bt", ".bat", &batch, &file));
  CloseHandle(file);
  sandbox().writeFile("Temp/forgeusers01/keep.txt", "mine");
  CloseHandle(diedLock);  // its run dies

  ASSERT_TRUE(zw::CreateWorkFolder(dir, "forge", &next, &nextLock));
  EXPECT_FALSE(std::filesystem::exists(zw::ToNative(died)));
  EXPECT_TRUE(std::filesystem::exists(zw::ToNative(live) + "/lock"));
  EXPECT_EQ(sandbox().readFile("Temp/forgeusers01/keep.txt"), "mine");
  CloseHandle(liveLock);
  CloseHandle(nextLock);
  HANDLE none = INVALID_HANDLE_VALUE;
  EXPECT_FALSE(zw::CreateWorkFolder("C:\\none", "forge", &next, &none));
}

// Work folders kept from run to run in the user's own folder of them: a
// run that ended (cleanly or by dying) leaves its folder to the next, which
// finds it emptied of that run's files; a live run's folder and a user's
// folder of the same form are never taken; a folder of them that another
// user owns is refused.
TEST_F(FileTemp, AWorkFolderOfAnEndedRunIsTakenAgainEmpty) {
  const std::string dir = sandbox().tempDir();
  if (!KeepsMarks(dir))
    GTEST_SKIP() << "the file system keeps no extended attributes: work folders are never swept there";
  // The user's own folder that holds the work folders; the test asks for its name because it
  // checks that folder's bits and contents directly.
  const std::string own = zw::UserWorkFolders(dir, "forge");
  const auto files = [](const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(zw::ToNative(folder)))
      names.insert(e.path().filename().string());
    return names;
  };
  std::string first, second;
  HANDLE firstLock = INVALID_HANDLE_VALUE, secondLock = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &first, &firstLock));
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &second, &secondLock));
  EXPECT_NE(first, second);  // the first is held
  EXPECT_EQ(first.rfind(own + "\\forge", 0), 0u) << first;
  struct stat st {};
  ASSERT_EQ(::stat(zw::ToNative(own).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(zw::ToNative(first).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string batch, capture;
  ASSERT_TRUE(zw::CreateUniqueFile(first, "bt", ".bat", &batch, &file));
  CloseHandle(file);
  // A run that dies: its lock goes free with its files still there.
  ASSERT_TRUE(zw::CreateUniqueFile(second, "std", ".txt", &capture, &file));
  CloseHandle(file);
  CloseHandle(secondLock);
  // The sandbox takes names relative to its root, so the last part of the folder's path is cut out
  // and put after "Temp/".
  const std::string user = own.substr(own.find_last_of("\\") + 1) + "/forgeusers01";
  sandbox().writeFile("Temp/" + user + "/keep.txt", "mine");

  // The next run takes the dead run's folder emptied; the live one's and the user's stay as they are.
  std::string next;
  HANDLE nextLock = INVALID_HANDLE_VALUE;
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &next, &nextLock));
  // With the first folder still locked and the user's without a mark, the dead run's folder is the
  // one that can be taken again.
  EXPECT_EQ(next, second);
  EXPECT_EQ(files(next), (std::set<std::string>{"lock"}));
  // The lock and the batch file: the living run lost nothing when the other folder was emptied.
  EXPECT_EQ(files(first).size(), 2u);
  EXPECT_EQ(sandbox().readFile("Temp/" + user + "/keep.txt"), "mine");
  // A run that ends: its files go, its folder and lock stay for the next.
  zw::EndWorkFolder(first, firstLock);
  EXPECT_EQ(files(first), (std::set<std::string>{"lock"}));
  // "next" is still held, so the folder just ended is the free one. The call overwrites "first",
  // which is why the check below takes the old path from the batch file's name.
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &first, &firstLock));
  EXPECT_EQ(first, batch.substr(0, batch.find_last_of("\\")));
  // Two free ones: one is taken, the other goes.
  zw::EndWorkFolder(next, nextLock);
  // Closing the lock without EndWorkFolder is a run that died, while "next" ended cleanly, so both
  // ways of becoming free meet here. The test does not fix which folder is taken.
  CloseHandle(firstLock);
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &next, &nextLock));
  EXPECT_EQ(files(own), (std::set<std::string>{next.substr(next.find_last_of("\\") + 1), "forgeusers01"}));
  zw::EndWorkFolder(next, nextLock);

  // A lock without the mark (a file system that keeps none): the folder goes at the end.
  ASSERT_TRUE(zw::TakeWorkFolder(dir, "forge", &next, &nextLock));
  // Without its mark, a later run could not tell this folder from a user's and would not take or
  // sweep it. EndWorkFolder therefore has to remove it at once instead of leaving it for the next
  // run.
  ASSERT_EQ(::removexattr((zw::ToNative(next) + "/lock").c_str(), "user.zelt.workfile"), 0);
  zw::EndWorkFolder(next, nextLock);
  EXPECT_FALSE(std::filesystem::exists(zw::ToNative(next)));

  // Another user's folder of them is refused.
  if (::geteuid() == 0) {
    // Giving a folder to another user takes root, so other runs leave this part out. The ownership
    // is put back afterwards.
    ASSERT_EQ(::chown(zw::ToNative(own).c_str(), 65534, 65534), 0);
    EXPECT_FALSE(zw::TakeWorkFolder(dir, "forge", &next, &nextLock));
    EXPECT_EQ(nextLock, INVALID_HANDLE_VALUE);
    ASSERT_EQ(::chown(zw::ToNative(own).c_str(), 0, 0), 0);
  }
  EXPECT_FALSE(zw::TakeWorkFolder("C:\\none", "forge", &next, &nextLock));
}

}  // namespace
