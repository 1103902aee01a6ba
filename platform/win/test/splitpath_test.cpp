// The C run-time's path helpers: _splitpath, _makepath, _fullpath, _access.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/text.h"

namespace {

struct Split {
  std::string drive, dir, fname, ext;
  bool operator==(const Split&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Split& s) {
  return os << "{" << s.drive << "|" << s.dir << "|" << s.fname << "|" << s.ext << "}";
}

Split Do(const char* path) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath(path, drive, dir, fname, ext);
  return {drive, dir, fname, ext};
}

TEST(SplitPath, WindowsAnswers) {
  struct Case {
    const char* path;
    Split want;
  } cases[] = {
      {"c:\\a\\b\\c.txt", {"c:", "\\a\\b\\", "c", ".txt"}},
      {"\\a\\b", {"", "\\a\\", "b", ""}},
      {"a.b.c", {"", "", "a.b", ".c"}},
      {"c:x", {"c:", "", "x", ""}},
      {"..\\x.y\\z", {"", "..\\x.y\\", "z", ""}},
      {"/usr/x.tar.gz", {"", "/usr/", "x.tar", ".gz"}},
      {"c:\\dir\\", {"c:", "\\dir\\", "", ""}},
      {"", {"", "", "", ""}},
      {"C:", {"C:", "", "", ""}},
      {"c:/mixed\\seps/f.c", {"c:", "/mixed\\seps/", "f", ".c"}},
      {".profile", {"", "", "", ".profile"}},
      {"name.", {"", "", "name", "."}},
      {"..", {"", "", ".", "."}},
      {"dir.d\\noext", {"", "dir.d\\", "noext", ""}},
      {"\\\\server\\share\\f.x", {"", "\\\\server\\share\\", "f", ".x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Do(c.path), c.want) << "\"" << c.path << "\"";
}

TEST(SplitPath, NullOutputsAreSkippedAndLongPartsCut) {
  char fname[_MAX_FNAME], ext[_MAX_EXT];
  _splitpath("c:\\d\\file.ext", nullptr, nullptr, fname, ext);
  EXPECT_STREQ(fname, "file");
  EXPECT_STREQ(ext, ".ext");

  std::string longName(300, 'n');
  char dir[_MAX_DIR + 8];
  std::memset(dir, '#', sizeof dir);
  std::string path = "\\" + longName + "\\" + longName + ".e";
  char fname2[_MAX_FNAME + 8];
  std::memset(fname2, '#', sizeof fname2);
  _splitpath(path.c_str(), nullptr, dir, fname2, ext);
  EXPECT_EQ(std::strlen(dir), static_cast<size_t>(_MAX_DIR - 1));
  EXPECT_EQ(dir[_MAX_DIR], '#') << "nothing written past the limit";
  EXPECT_EQ(std::strlen(fname2), static_cast<size_t>(_MAX_FNAME - 1));
  EXPECT_EQ(fname2[_MAX_FNAME], '#');
  EXPECT_STREQ(ext, ".e");
}

TEST(SplitPath, SecureFormChecksSizes) {
  char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[4], ext[_MAX_EXT];
  EXPECT_EQ(_splitpath_s("c:\\d\\abc.x", drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext),
            0);
  EXPECT_STREQ(fname, "abc");
  EXPECT_EQ(_splitpath_s("c:\\d\\abcd.x", drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext),
            ERANGE);
  EXPECT_STREQ(drive, "");
  EXPECT_STREQ(dir, "");
  EXPECT_STREQ(fname, "");
  EXPECT_EQ(_splitpath_s("c:\\d\\a.x", nullptr, 0, nullptr, 0, fname, sizeof fname, nullptr, 0), 0);
  EXPECT_STREQ(fname, "a");
  EXPECT_EQ(_splitpath_s("x", nullptr, 3, nullptr, 0, fname, sizeof fname, nullptr, 0), EINVAL);
  EXPECT_EQ(_splitpath_s(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), EINVAL);
}

TEST(SplitPath, DoubleByteTrailBytesAreNotSeparators) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // 0x95 0x5C is one Shift-JIS character whose second byte is '\'.
  EXPECT_EQ(Do("c:\\dir\\\x95\x5C.txt"), (Split{"c:", "\\dir\\", "\x95\x5C", ".txt"}));
  EXPECT_EQ(Do("\x95\x5C\\f"), (Split{"", "\x95\x5C\\", "f", ""}));
  char path[_MAX_PATH];
  _makepath(path, nullptr, "\\dir\\\x95\x5C", "f", "c");
  EXPECT_STREQ(path, "\\dir\\\x95\x5C\\f.c") << "the trail byte does not end the folder";
  zw::SetActiveCodePage(65001);
}

TEST(MakePath, WindowsAnswers) {
  struct Case {
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
    const char* want;
  } cases[] = {
      {"c", "\\a\\b", "c", "txt", "c:\\a\\b\\c.txt"},
      {"c:", "\\a\\b\\", "c", ".txt", "c:\\a\\b\\c.txt"},
      {"", "dir/", "f", "", "dir/f"},
      {nullptr, nullptr, "f", "e", "f.e"},
      {"d", nullptr, nullptr, nullptr, "d:"},
      {nullptr, "x", nullptr, ".", "x\\."},
      {nullptr, "", "a.b", "c", "a.b.c"},
  };
  for (const auto& c : cases) {
    char path[_MAX_PATH];
    _makepath(path, c.drive, c.dir, c.fname, c.ext);
    EXPECT_STREQ(path, c.want);
  }
  // Splitting and joining again gives the same path.
  for (const char* p : {"c:\\a\\b\\c.txt", "rel\\x.y.z", "/usr/lib/libx.so", "c:noext"}) {
    Split s = Do(p);
    char path[_MAX_PATH];
    _makepath(path, s.drive.c_str(), s.dir.c_str(), s.fname.c_str(), s.ext.c_str());
    EXPECT_STREQ(path, p);
  }
}

TEST(MakePath, NeverWritesPastMaxPath) {
  std::string big(400, 'd');
  char path[_MAX_PATH + 16];
  std::memset(path, '#', sizeof path);
  _makepath(path, "c", big.c_str(), "f", "e");
  EXPECT_EQ(std::strlen(path), static_cast<size_t>(_MAX_PATH - 1));
  EXPECT_EQ(path[_MAX_PATH], '#');

  char small[9];
  EXPECT_EQ(_makepath_s(small, sizeof small, "c", "\\d", "f", "e"), 0);
  EXPECT_STREQ(small, "c:\\d\\f.e");  // 9 bytes with the NUL
  EXPECT_EQ(_makepath_s(small, sizeof small, "c", "\\dd", "f", "e"), ERANGE);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(_makepath_s(nullptr, 4, "c", nullptr, nullptr, nullptr), EINVAL);
}

using CrtPath = zt::SandboxTest;

TEST_F(CrtPath, FullPathAndAccess) {
  sandbox().writeFile("work/f.txt", "x");
  sandbox().writeFile("work/ro.txt", "x");
  chmod(sandbox().native("work/ro.txt").c_str(), 0444);
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\work"));

  char buf[_MAX_PATH];
  EXPECT_STREQ(_fullpath(buf, "..\\a\\.\\b.c", sizeof buf), "C:\\a\\b.c");
  EXPECT_STREQ(_fullpath(buf, nullptr, sizeof buf), "C:\\work");
  errno = 0;
  EXPECT_EQ(_fullpath(buf, "x", 5), nullptr);
  EXPECT_EQ(errno, ERANGE);
  char* mem = _fullpath(nullptr, "sub\\x", 0);
  ASSERT_NE(mem, nullptr);
  EXPECT_STREQ(mem, "C:\\work\\sub\\x");
  std::free(mem);

  struct Case {
    const char* path;
    int mode;
    int result;
    int err;
  } cases[] = {
      {"F.TXT", 0, 0, 0},        {"f.txt", 6, 0, 0},        {"ro.txt", 4, 0, 0},
      {"ro.txt", 2, -1, EACCES}, {"ro.txt", 6, -1, EACCES}, {"missing", 0, -1, ENOENT},
      {"C:\\work", 2, 0, 0},     {"f.txt", 1, -1, EINVAL},  {"Q:\\x", 0, -1, ENOENT},
  };
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_EQ(_access(c.path, c.mode), c.result) << c.path << " " << c.mode;
    if (c.result) {
      EXPECT_EQ(errno, c.err) << c.path << " " << c.mode;
    }
  }
}

TEST_F(CrtPath, FileLengthOfADescriptor) {
  sandbox().writeFile("five.txt", "12345");
  std::FILE* f = std::fopen(sandbox().native("five.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(_filelengthi64(fileno(f)), 5);
  std::fclose(f);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  errno = 0;
  EXPECT_EQ(_filelengthi64(fds[0]), -1);
  EXPECT_EQ(errno, ESPIPE);
  close(fds[0]);
  close(fds[1]);
  errno = 0;
  EXPECT_EQ(_filelengthi64(-1), -1);
  EXPECT_EQ(errno, EBADF);
}

}  // namespace

TEST(ErrorMode, SetAnswersThePreviousMode) {
  const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS);
  EXPECT_EQ(UINT{SEM_FAILCRITICALERRORS}, GetErrorMode());
  EXPECT_EQ(UINT{SEM_FAILCRITICALERRORS}, SetErrorMode(before));
  EXPECT_EQ(before, GetErrorMode());
}
