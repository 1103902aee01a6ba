// The service's path, list and argument helpers and its settings.
#include <gtest/gtest.h>

#include "kitbag/convert.h"
#include "kitbag/program.h"
#include "modelfixture.h"
#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"

using namespace projhub;

namespace {

TEST(PathHelpers, RelativePaths) {
  struct Case {
    const char* base;
    const char* target;
    const char* relative;
    const char* dotted;
  } cases[] = {
      {"C:\\work\\app\\app.zbp", "C:\\work\\lib\\io.c", "..\\lib\\io.c", "..\\lib\\io.c"},
      {"C:\\work\\app\\app.zbp", "C:\\work\\app\\src\\main.c", "src\\main.c", ".\\src\\main.c"},
      {"C:\\work\\app\\app.zbp", "C:\\work\\app\\main.c", "main.c", ".\\main.c"},
      {"C:\\work\\app\\app.zbp", "C:\\other\\x.c", "C:\\other\\x.c", "C:\\other\\x.c"},
      {"C:\\work\\app\\app.zbp", "D:\\work\\x.c", "D:\\work\\x.c", "D:\\work\\x.c"},
      {"C:\\work\\app\\app.zbp", "\\\\srv\\share\\x.c", "\\\\srv\\share\\x.c", "\\\\srv\\share\\x.c"},
  };
  for (const Case& c : cases) {
    std::string out;
    MakeRelativePath(c.base, c.target, out);
    EXPECT_EQ(out, c.relative) << c.target;
    MakeRelativePathDot(c.base, c.target, out);
    EXPECT_EQ(out, c.dotted) << c.target;
  }
}

TEST(PathHelpers, AbsolutePaths) {
  struct Case {
    const char* path;
    const char* absolute;
  } cases[] = {{"D:\\x\\y.c", "D:\\x\\y.c"},
               {"src\\..\\main.c", "C:\\work\\app\\main.c"},
               {"..\\lib\\io.c", "C:\\work\\lib\\io.c"},
               {"\\\\srv\\share\\x.c", "\\\\srv\\share\\x.c"},
               {"\\top\\x.c", "C:\\top\\x.c"}};
  for (const Case& c : cases) {
    std::string out;
    MakeAbsolutePath("C:\\work\\app\\app.zbp", c.path, out);
    EXPECT_EQ(out, c.absolute) << c.path;
  }
  std::vector<std::string> out{"stale"};
  MakeAbsoluteList("C:\\work\\app\\app.zbp", {"a.c", "D:\\b.c"}, out);
  EXPECT_EQ(out, (std::vector<std::string>{"C:\\work\\app\\a.c", "D:\\b.c"}));
}

TEST(PathHelpers, Lists) {
  std::vector<std::string> items{"stale"};
  EXPECT_EQ(StringToArray("a;;b;", items), 3);
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(StringToArray("", items), 0);
  EXPECT_TRUE(items.empty());
  EXPECT_EQ(StringToArray("a;b", items), 1);
  EXPECT_EQ(StringToArray("single", items), 0);
  EXPECT_EQ(items, (std::vector<std::string>{"single"}));
  std::string text = "x;";
  ArrayToString(text, {"a", "b"});
  EXPECT_EQ(text, "x;a;b;");
  EXPECT_EQ(SearchArrayByString("B", {"a", "b"}), 1);
  EXPECT_EQ(SearchArrayByString("c", {"a", "b"}), -1);
  EXPECT_EQ(SplitListBy("a,b;c", items, ",;"), 2);
  EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"}));

  std::vector<std::string> files{"C:\\z\\b.c", "a/C.h", "D:\\y\\a.c"};
  SortByFileNameAscending(files);
  EXPECT_EQ(files, (std::vector<std::string>{"D:\\y\\a.c", "C:\\z\\b.c", "a/C.h"}));
  SortByFileNameDescending(files);
  EXPECT_EQ(files, (std::vector<std::string>{"a/C.h", "C:\\z\\b.c", "D:\\y\\a.c"}));
}

TEST(PathHelpers, NamesAndQuotes) {
  std::string out;
  struct Case {
    const char* path;
    const char* part;
    const char* withExt;
    const char* title;
  } cases[] = {
      {"C:\\a\\b.c", "b.c", "b.c", "b"}, {"a/b\\c.x.y", "c.x.y", "c.x.y", "c.x"}, {"plain", "plain", "plain", "plain"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileNamePart(c.path), c.part);
    GetFileNameWithExt(c.path, out);
    EXPECT_EQ(out, c.withExt);
    GetFileTitle(c.path, out);
    EXPECT_EQ(out, c.title);
  }
  QuoteIfBlank("C:\\my dir\\a.c", out);
  EXPECT_EQ(out, "\"C:\\my dir\\a.c\"");
  QuoteIfBlank("C:\\a.c", out);
  EXPECT_EQ(out, "C:\\a.c");
  JoinQuotedPath(1, "C:", "\\a b\\", "x", "c", out);
  EXPECT_EQ(out, "\"C:\\a b\\x.c\"");
  JoinQuotedPath(0, "C:", "\\a\\", "x", "c", out);
  EXPECT_EQ(out, "C:\\a\\x.c");
  StripTrailingBackslash("C:\\a\\", out);
  EXPECT_EQ(out, "C:\\a");
  StripTrailingBackslash("", out);
  EXPECT_EQ(out, "");
  std::string path = "C:\\old\\app.BLD\\obj\\x.rel";
  EXPECT_EQ(RelocateBuildFolderPath("C:\\new\\app.zbp", path), 1);
  EXPECT_EQ(path, "C:\\new\\app.BLD\\obj\\x.rel");
  std::string empty;
  EXPECT_EQ(RelocateBuildFolderPath("C:\\new\\app.zbp", empty), 0);
}

class PathHelperFiles : public zt::SandboxTest {};

TEST_F(PathHelperFiles, SiblingNamesAndTheConversionFolder) {
  std::string out = "untouched";
  MakeSiblingFileName("C:\\work\\app\\app.zbp", "zpa", out);
  EXPECT_EQ(out, "C:\\work\\app\\app.zpa");
  sandbox().writeFile("work/folder.x/.keep", "");
  out = "untouched";
  EXPECT_EQ(MakeSiblingFileName("C:\\work\\folder.x", "zpa", out), 0);
  EXPECT_EQ(out, "untouched");
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  GetConvertProjectTemplate(out);
  EXPECT_EQ(out, "C:\\Zelt\\Config\\Builder\\Convert\\project.zbp");
  KbgSetProgramPath("");
}

TEST(PathHelpers, VariantsAndArrays) {
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  std::string out = "untouched";
  EXPECT_EQ(VariantTOCString(number, out), 0);
  EXPECT_EQ(out, "untouched");
  projtest::Text text("abc");
  EXPECT_EQ(VariantTOCString(text, out), 1);
  EXPECT_EQ(out, "abc");
  // A list is consumed: the caller's VARIANT no longer holds an array.
  projtest::FileList list({"a", "b"});
  EXPECT_EQ(list.Taken(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(list.array, nullptr);
}

class SettingsTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    SetResourceModule(projtest::ProjHubResources());
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  }
  void TearDown() override {
    KbgSetProgramPath("");
    SetResourceModule(HINSTANCE());
    zt::SandboxTest::TearDown();
  }
};

TEST_F(SettingsTest, LoadFillsFoldersLabelsAndExtensions) {
  CPrjSvcProFile settings;
  settings.Load();
  EXPECT_EQ(settings.m_nDefaultFolderCount, 3);
  EXPECT_EQ(settings.m_arrDefaultFolderNames.size(), 3u);
  EXPECT_EQ(settings.m_arrDefaultFolderNames[0], LoadResourceText(5000));
  EXPECT_EQ(settings.m_arrProfileScopes, (std::vector<std::string>{"Project", "Individual"}));
  EXPECT_NE(settings.m_strProjectLabelFormat.find("%s"), std::string::npos);
  EXPECT_EQ(settings.m_arrFunctionExtensions, (std::vector<std::string>{"c", "h"}));
  EXPECT_EQ(settings.m_bBuildMake, 0u);
  EXPECT_EQ(settings.m_bBuildDepend, 0u);
  EXPECT_TRUE(settings.IsKnownExtension("C"));
  EXPECT_TRUE(settings.IsKnownExtension("c"));
  EXPECT_FALSE(settings.IsKnownExtension("doc"));
  EXPECT_FALSE(settings.IsKnownExtension(""));
  EXPECT_FALSE(settings.IsKnownExtension(nullptr));
  std::vector<std::string> keys, values;
  PrjSvcProFile().Load();
  GetDefaultFolderKeys(keys, values);
  EXPECT_EQ(keys, (std::vector<std::string>{"PROJECTFOLDER0", "FOLDERFILTER0", "PROJECTFOLDER1", "FOLDERFILTER1",
                                            "PROJECTFOLDER2", "FOLDERFILTER2"}));
  EXPECT_EQ(values[0], LoadResourceText(5000));
}

TEST_F(SettingsTest, FunctionExtensionsFromTheBuilderFile) {
  sandbox().writeFile("Zelt/Config/Builder/builder.ini", "[Builder]\r\nFunctionExtend=cpp;inc;\r\n");
  CPrjSvcProFile settings;
  settings.Load();
  EXPECT_EQ(settings.m_arrFunctionExtensions, (std::vector<std::string>{"c", "h", "cpp", "inc"}));
}

}  // namespace
