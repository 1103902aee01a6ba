#include <gtest/gtest.h>
#include <unistd.h>

#include "testkit/sandbox.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/pathresolve.h"

namespace {

using PathMap = zt::SandboxTest;

TEST_F(PathMap, ResolvesWindowsNamesWithoutCase) {
  sandbox().writeFile("work/demo.zws", "x");
  EXPECT_EQ(zw::ToNative("C:\\Work\\Demo.ZWS"), sandbox().root() + "/work/demo.zws");
  EXPECT_EQ(zw::ToNative("c:/WORK/demo.zws"), sandbox().root() + "/work/demo.zws");
  // A missing tail is kept as given so it can be created.
  EXPECT_EQ(zw::ToNative("C:\\WORK\\New\\File.c"), sandbox().root() + "/work/New/File.c");
  // Native paths pass through.
  EXPECT_EQ(zw::ToNative(sandbox().root() + "/work/demo.zws"), sandbox().root() + "/work/demo.zws");
  EXPECT_EQ(zw::ToNative("Z:\\tmp"), "/tmp");
  EXPECT_EQ(zw::ToNative("Q:\\x"), "") << "unmapped drive";
}

// The exact form folds "." and "..", empty components and either
// separator, keeps a trailing one, and looks at nothing on the disk; where
// nothing matches on the disk the walk gives the same.
TEST_F(PathMap, ExactFormsOfDrivePaths) {
  sandbox().writeFile("Work/Demo.c", "x");
  const std::string root = sandbox().root();
  const struct {
    const char* windows;
    std::string native;
  } cases[] = {
      {"C:\\a\\b.c", root + "/a/b.c"},
      {"c:/a/./b\\..\\c", root + "/a/c"},
      {"C:\\a\\\\b", root + "/a/b"},
      {"C:\\a\\", root + "/a/"},
      {"C:\\..\\a", root + "/a"},
      {"C:\\a\\.", root + "/a"},
      {"Z:\\tmp\\zz-none", "/tmp/zz-none"},
      {"Q:\\x", ""},
      {"q:\\x\\..\\y", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zw::ToNativeExact(c.windows), c.native) << c.windows;
    EXPECT_EQ(zw::ToNative(c.windows), c.native) << c.windows;
  }
  EXPECT_EQ(zw::ToNativeExact("C:\\work\\demo.C"), root + "/work/demo.C");
  EXPECT_EQ(zw::ToNative("C:\\work\\demo.C"), root + "/Work/Demo.c");
  EXPECT_EQ(zw::ToNative("C:\\Work\\Demo.c"), root + "/Work/Demo.c");
  EXPECT_EQ(zw::ToNative("C:\\work\\missing\\x"), root + "/Work/missing/x");
}

TEST_F(PathMap, AWalkCacheResolvesAsWithoutOne) {
  sandbox().writeFile("work/Inc/Defs.h", "x");
  sandbox().writeFile("work/inc2/one.h", "x");
  const std::string root = sandbox().root();
  {
    zw::PathWalkCache outer;
    {
      zw::PathWalkCache nested;
      EXPECT_EQ(zw::ToNative("C:\\work\\inc\\defs.H"), root + "/work/Inc/Defs.h");
    }
    // The outer one keeps the listings; the same folder again, and others.
    EXPECT_EQ(zw::ToNative("C:\\WORK\\INC\\DEFS.H"), root + "/work/Inc/Defs.h");
    EXPECT_EQ(zw::ToNative("C:\\Work\\Inc2\\ONE.h"), root + "/work/inc2/one.h");
    EXPECT_EQ(zw::ToNative("C:\\work\\inc\\missing.h"), root + "/work/Inc/missing.h");
    // A name made meanwhile is found as written.
    sandbox().writeFile("work/Inc/Later.h", "x");
    EXPECT_EQ(zw::ToNative("C:\\work\\Inc\\Later.h"), root + "/work/Inc/Later.h");
  }
  // Without the cache every walk reads the folder again.
  EXPECT_EQ(zw::ToNative("C:\\work\\inc\\later.H"), root + "/work/Inc/Later.h");
}

TEST_F(PathMap, ResolvedPathsFollowLinks) {
  sandbox().writeFile("tree/sub/a.c", "x");
  ASSERT_EQ(::symlink((sandbox().root() + "/tree").c_str(), (sandbox().root() + "/tree/sub/back").c_str()), 0);
  EXPECT_EQ(zw::ResolvedNativePath("C:\\Tree\\Sub\\Back"), sandbox().root() + "/tree");
  EXPECT_EQ(zw::ResolvedNativePath("C:\\tree\\sub\\back\\sub\\A.C"), sandbox().root() + "/tree/sub/a.c");
  EXPECT_EQ(zw::ResolvedNativePath("C:\\tree\\missing"), "");
}

TEST_F(PathMap, FileNameAndFolderOfAPath) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\work\\a.zdp", "C:\\work\\", "a.zdp"}, {"dir/sub/x.c", "dir/sub/", "x.c"},
      {"mixed\\dir/x", "mixed\\dir/", "x"},       {"plain.txt", "", "plain.txt"},
      {"C:\\work\\", "C:\\work\\", ""},           {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zw::FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(zw::FileNameOf(c.path), c.name) << c.path;
  }
  // In code page 932 the second byte of a double-byte character may be 0x5C.
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  EXPECT_EQ(zw::FileNameOf("C:\\\x95\x5C.txt"), "\x95\x5C.txt");
  EXPECT_EQ(zw::FolderOf("C:\\\x95\x5C\\a"), "C:\\\x95\x5C\\");
  zw::SetActiveCodePage(0);
}

TEST_F(PathMap, WindowsFormOfNativePaths) {
  EXPECT_EQ(zw::ToWindows(sandbox().root() + "/a/b.c"), "C:\\a\\b.c");
  EXPECT_EQ(zw::ToWindows(sandbox().root()), "C:\\");
  EXPECT_EQ(zw::ToWindows("/usr/bin"), "Z:\\usr\\bin");
}

TEST_F(PathMap, FullPathsFoldDotsAndUseDriveCurrentFolders) {
  zw::SetDriveCurrentDir('C', "C:\\src\\x");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\a\\.\\b\\..\\c.c", "C:\\a\\c.c"},
      {"C:\\..\\..\\a", "C:\\a"},
      {"C:rel\\f.c", "C:\\src\\x\\rel\\f.c"},
      {"C:..\\y", "C:\\src\\y"},
      {"c:/a/b/", "C:\\a\\b\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(zw::FullWindowsPath(c.in), c.out) << c.in;
}

}  // namespace

namespace {

using PathMapCwd = zt::SandboxTest;

TEST_F(PathMapCwd, CurrentDriveUsesTheProcessFolderHoweverItWasSet) {
  sandbox().writeFile("a/b/x", "");
  zw::SetDriveCurrentDir('C', "C:\\");
  ASSERT_EQ(chdir((sandbox().root() + "/a/b").c_str()), 0);  // not through the layer
  EXPECT_EQ(zw::DriveCurrentDir('C'), "C:\\a\\b");
  EXPECT_EQ(zw::FullWindowsPath("C:x"), "C:\\a\\b\\x");
  EXPECT_EQ(zw::FullWindowsPath("c:..\\y"), "C:\\a\\y");
  EXPECT_EQ(zw::ToNative("C:x"), sandbox().root() + "/a/b/x");
  // Another drive keeps the folder remembered for it.
  zw::SetDriveCurrentDir('Z', "Z:\\tmp");
  ASSERT_EQ(chdir(sandbox().root().c_str()), 0);
  EXPECT_EQ(zw::DriveCurrentDir('Z'), "Z:\\tmp");
}

}  // namespace
