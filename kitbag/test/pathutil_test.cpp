// Name checks, path parts, full and relative paths, folder chains, file
// lists and file information.
#include "kitbag/pathutil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "kbg_test_util.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/version.h"

namespace {

class KbgPaths : public kbgtest::InstallTest {};

struct Parts {
  CString drive, folder, name, ext;
  bool operator==(const Parts&) const = default;
};

Parts SplitParts(const std::string& path) {
  char *d = nullptr, *f = nullptr, *n = nullptr, *e = nullptr;
  EXPECT_TRUE(SplitPath(path.c_str(), &d, &f, &n, &e));
  Parts p{d, f, n, e};
  FreeSplitPath(d, f, n, e);
  return p;
}

TEST(KbgNames, ChecksOfTypedNames) {
  struct Case {
    const char* text;
    BOOL fileName, projectName, fileString;
  };
  const Case cases[] = {
      {"a-b.c", FALSE, FALSE, TRUE}, {"A_1.c", TRUE, FALSE, TRUE},
      {"abc.", FALSE, FALSE, TRUE},  {"C:\\x\\main.c", TRUE, FALSE, FALSE},
      {".c", FALSE, FALSE, TRUE},    {"Proj_1", TRUE, TRUE, TRUE},
      {"", FALSE, TRUE, TRUE},       {"a;b", FALSE, FALSE, FALSE},
      {"x|y", FALSE, FALSE, FALSE},  {"\xE3\x81\x82.c", FALSE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckFileName(c.text), c.fileName) << c.text;
    EXPECT_EQ(CheckProjectName(c.text), c.projectName) << c.text;
    EXPECT_EQ(CheckFileString(c.text), c.fileString) << c.text;
    EXPECT_TRUE(CheckFullPathName(c.text));
  }
}

TEST(KbgNames, PathKindTests) {
  struct Case {
    const char* path;
    BOOL full, network, root, onlyName;
  };
  const Case cases[] = {
      {"C:\\a", TRUE, FALSE, FALSE, FALSE},      {"C:\\", FALSE, FALSE, FALSE, FALSE},
      {"\\\\srv\\x", FALSE, TRUE, FALSE, FALSE}, {"\\\\", FALSE, FALSE, FALSE, FALSE},
      {"\\a", FALSE, FALSE, TRUE, FALSE},        {"\\", FALSE, FALSE, FALSE, FALSE},
      {"a.c", FALSE, FALSE, FALSE, TRUE},        {"a/b.c", FALSE, FALSE, FALSE, TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
    EXPECT_EQ(IsNetworkPath(c.path), c.network) << c.path;
    EXPECT_EQ(IsRootPath(c.path), c.root) << c.path;
    EXPECT_EQ(IsOnlyFileNamePath(c.path), c.onlyName) << c.path;
  }
}

TEST(KbgNames, SourcePairsShareBaseNameAndSourceExtensions) {
  EXPECT_TRUE(CompareFileNameAnsExt("x\\main.c", "y\\MAIN.ASM"));
  EXPECT_TRUE(CompareFileNameAnsExt("main.cc", "Main.Eas"));
  EXPECT_FALSE(CompareFileNameAnsExt("x\\main.c", "main.h"));
  EXPECT_FALSE(CompareFileNameAnsExt("x\\main.c", "y\\mainx.c"));
  EXPECT_FALSE(CompareFileNameAnsExt("main", "main.c"));
}

TEST(KbgParts, SplitShortAndLongPaths) {
  EXPECT_EQ(SplitParts("C:\\a\\b.c"), (Parts{"C:", "\\a\\", "b", ".c"}));
  EXPECT_EQ(SplitParts("x/y.tar.gz"), (Parts{"", "x/", "y.tar", ".gz"}));
  EXPECT_EQ(SplitParts("noext"), (Parts{"", "", "noext", ""}));
  // 259 characters and more: text rules, each part cut to 255 bytes.
  const std::string longFolder = "C:\\" + std::string(300, 'd') + "\\";
  Parts p = SplitParts(longFolder + "file.txt");
  EXPECT_EQ(p.drive, "C:");
  EXPECT_EQ(p.folder, ("\\" + std::string(300, 'd') + "\\").substr(0, 255));
  EXPECT_EQ(p.name, "file");
  EXPECT_EQ(p.ext, ".txt");
  // A name without a dot gets a lone "." as its extension.
  EXPECT_EQ(SplitParts(longFolder + "Makefile"), (Parts{"C:", p.folder, "Makefile", "."}));
  EXPECT_EQ(SplitParts(longFolder + "a.b.c").name, "a.b");
}

TEST(KbgParts, FileNameFolderExtensionAndLastSlash) {
  EXPECT_EQ(KbgGetFileName("C:\\a\\b.c"), "\\b.c");
  EXPECT_EQ(KbgGetFileName("b.c"), "b.c");
  CString folder = "stale";
  GetFileDirectory("C:\\a\\b.c", folder);
  EXPECT_EQ(folder, "\\a\\");
  GetFileDirectory("x/y/z.c", folder);
  EXPECT_EQ(folder, "x/y/");
  GetFileDirectory("z.c", folder);
  EXPECT_EQ(folder, "");

  CString s = "C:\\a";
  AppendLastSlash(s);
  EXPECT_EQ(s, "C:\\a\\");
  AppendLastSlash(s);
  EXPECT_EQ(s, "C:\\a\\");
  CString empty;
  AppendLastSlash(empty);
  EXPECT_EQ(empty, "");
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  CString so = "C:\\\x83\x5C";  // ends with a character whose trail byte is 0x5C
  AppendLastSlash(so);
  EXPECT_EQ(so, "C:\\\x83\x5C\\");
  EXPECT_EQ(KbgGetFileName("C:\\a\\\x83\x5C"
                           "b"),
            "\\\x83\x5C"
            "b");
  zw::SetActiveCodePage(0);
}

TEST(KbgParts, ExtensionAndStemOfTheFileName) {
  struct Case {
    const char* path;
    const char* extension;
    const char* stem;
  };
  const Case cases[] = {
      {"C:\\a\\b.c", "c", "b"}, {"b.tar.gz", "gz", "b.tar"}, {"x/y.d/z", "", "z"},
      {"C:\\a.d\\", "", ""},    {"name.", "", "name"},       {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kbg::ExtensionOf(c.path), c.extension) << c.path;
    EXPECT_EQ(kbg::StemOf(c.path), c.stem) << c.path;
  }
  // A trail byte 0x5C of a double-byte character is no separator.
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  EXPECT_EQ(kbg::StemOf("C:\\d.x\\\x83\x5C"
                        "b.obj"),
            "\x83\x5C"
            "b");
  zw::SetActiveCodePage(0);
}

TEST_F(KbgPaths, ChangeExtendRefusesFolders) {
  sandbox().writeFile("Work/dir.zep/x", "");
  CString out = "stale";
  EXPECT_FALSE(ChangeExtend("C:\\Work\\dir.zep", "mak", out));
  EXPECT_EQ(out, "stale");
  EXPECT_TRUE(ChangeExtend("C:\\Work\\p.zep", "mak", out));
  EXPECT_EQ(out, "C:\\Work\\p.mak");
  EXPECT_TRUE(ChangeExtend("C:\\Work\\p", "zbp", out));
  EXPECT_EQ(out, "C:\\Work\\p.zbp");
}

TEST(KbgRelative, ShortCutPaths) {
  struct Case {
    const char *base, *path, *out;
  };
  const Case cases[] = {
      {"C:\\p\\q\\f.zep", "C:\\p\\r\\s.c", "..\\r\\s.c"},
      {"C:\\p\\q\\f.zep", "C:\\x\\s.c", "C:\\x\\s.c"},
      {"C:\\p\\q\\f.zep", "D:\\p\\r\\s.c", "D:\\p\\r\\s.c"},
      {"C:\\p\\q\\f.zep", "c:\\P\\Q\\s.c", "s.c"},
      {"C:\\p\\q\\f.zep", "C:\\p\\q\\sub\\s.c", "sub\\s.c"},
      {"C:\\p\\q\\r\\f.zep", "C:\\p\\s.c", "..\\..\\s.c"},
      {"C:\\p\\q\\f.zep", "\\\\srv\\share\\s.c", "\\\\srv\\share\\s.c"},
  };
  for (const Case& c : cases) {
    CString out;
    EXPECT_TRUE(CreateShortCutPath(c.base, c.path, out));
    EXPECT_EQ(out, c.out) << c.base << " + " << c.path;
  }
  // A long path's name without a dot keeps its spelling.
  std::string deep;
  for (int i = 0; i < 25; ++i) deep += "abcdefghi\\";
  const std::string longPath = "C:\\p\\" + deep + "Makefile";
  ASSERT_GE(longPath.size(), 259u);
  CString out;
  EXPECT_TRUE(CreateShortCutPath("C:\\p\\q\\f.zep", longPath.c_str(), out));
  EXPECT_EQ(out, "..\\" + deep + "Makefile");
}

TEST_F(KbgPaths, CreateFolderMakesTheChainAboveTheLastName) {
  EXPECT_TRUE(CreateFolderAPI("C:\\a\\b\\c"));
  EXPECT_TRUE(sandbox().exists("a/b"));
  EXPECT_FALSE(sandbox().exists("a/b/c"));
  EXPECT_TRUE(CreateFolderAPI("C:\\a\\b\\c\\"));
  EXPECT_TRUE(sandbox().exists("a/b/c"));
  EXPECT_TRUE(CreateFolderAPI("C:\\x\\y\\f.txt"));
  EXPECT_TRUE(sandbox().exists("x/y"));
  EXPECT_FALSE(sandbox().exists("x/y/f.txt"));
  EXPECT_TRUE(CreateFolderAPI(""));
  EXPECT_TRUE(CreateFolderAPI("\\"));
  // A relative path stays below the current folder.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\a"));
  EXPECT_TRUE(CreateFolderAPI("rel\\sub\\"));
  EXPECT_TRUE(sandbox().exists("a/rel/sub"));
}

TEST_F(KbgPaths, FullPathFromTheSystemElseByTextRules) {
  CString out;
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  sandbox().writeFile("w/x.c", "");
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\w"));
  KbgGetFullPathName("x.c", out);
  EXPECT_EQ(out, "C:\\w\\x.c");
  KbgGetFullPathName("..\\y\\.\\z.c", out);
  EXPECT_EQ(out, "C:\\y\\z.c");
  // Drive Q: is not mapped; its path is completed without the disk.
  KbgGetFullPathName("Q:\\a\\.\\b\\..\\c.txt", out);
  EXPECT_EQ(out, "Q:\\a\\c.txt");
  std::string deep;
  for (int i = 0; i < 25; ++i) deep += "abcdefghi\\";
  KbgGetFullPathName(("Q:\\" + deep + "Makefile").c_str(), out);
  EXPECT_EQ(out, "Q:\\" + deep + "Makefile");
  // The system gives none for an empty path: the current folder, by text.
  KbgGetFullPathName("", out);
  EXPECT_EQ(out, "c:\\w");
}

TEST_F(KbgPaths, LongFormOnlyWhenItDiffersOtherThanInCase) {
  // There are no 8.3 names here: the long form of an existing path is the
  // path in its case on disk, which counts as the same path.
  sandbox().writeFile("Tools/Bin/cc", "");
  CString out = "stale";
  EXPECT_FALSE(CreateLongPathName("C:\\tools\\bin\\", out));
  EXPECT_EQ(out, "");
  out = "stale";
  EXPECT_FALSE(CreateLongPathName("C:\\missing", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(CreateLongPathName("", out));
}

TEST_F(KbgPaths, FilesBelowAFolderByExtension) {
  sandbox().writeFile("src/a.c", "");
  sandbox().writeFile("src/b.h", "");
  sandbox().writeFile("src/sub/c.C", "");
  sandbox().writeFile("src/.hidden/d.c", "");
  sandbox().writeFile("src/.e.c", "");
  sandbox().writeFile("src/sub/deep/f.c", "");
  kbgtest::Arr out{"stale"};
  EXPECT_TRUE(GetFiles("C:\\src\\", "c", out));
  EXPECT_EQ(kbgtest::Vec(out), (kbgtest::Strs{"C:\\src\\a.c", "C:\\src\\sub\\c.C", "C:\\src\\sub\\deep\\f.c"}));
  EXPECT_TRUE(GetFiles("C:\\nothing\\", "c", out));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(KbgPaths, FileInfoGivesTimeAndVersionTexts) {
  sandbox().writeFile("lib/plain.dll", "no record");
  zw::VersionRecord rec;
  rec.hasFixed = true;
  rec.blocks.push_back({"040904B0", {{"FileVersion", "1.2.3"}, {"ProductName", "Zelt"}}});
  rec.blocks.push_back({"041104B0", {{"ProductName", "Zelt JP"}}});
  sandbox().writeFile("lib/ver.dll", "junk\n" + zw::FormatVersionRecord(rec));
  // A fixed modification time, independent of the clock.
  const std::string native = sandbox().native("lib/ver.dll");
  timespec times[2] = {{0, UTIME_OMIT}, {946684800 + 3661, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
  setenv("TZ", "UTC0", 1);
  tzset();

  CStringArray out;
  EXPECT_TRUE(GetFileInfo("C:\\lib\\ver.dll", kbgtest::Arr{"ProductName", "FileVersion", "Missing"}, out));
  EXPECT_EQ(kbgtest::Vec(out), (kbgtest::Strs{"2000/01/01 01:01:01", "Zelt JP", "1.2.3", " "}));
  EXPECT_TRUE(GetFileInfo("C:\\lib\\plain.dll", kbgtest::Arr{"ProductName"}, out));
  EXPECT_EQ(out.GetSize(), 1);
  EXPECT_FALSE(GetFileInfo("C:\\lib\\none.dll", kbgtest::Arr{}, out));
  EXPECT_TRUE(out.IsEmpty());
}

TEST_F(KbgPaths, TemporaryNameIsFreeAndInTheTemporaryFolder) {
  std::string a = KbgGetTemporaryFile().str();
  std::string b = KbgGetTemporaryFile().str();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_NE(KbgGetFileName(a.c_str()).str().find("\\std"), std::string::npos);
  EXPECT_EQ(GetFileAttributesA(a.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
