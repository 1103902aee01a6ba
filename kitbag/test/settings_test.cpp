// Builder options, find-in-files state, replace history, long profile
// values and library languages.
#include "kitbag/settings.h"

#include <gtest/gtest.h>

#include "kbg_test_util.h"
#include "win/profile.h"
#include "win/version.h"

using kbgtest::RegDword;
using kbgtest::RegString;

namespace {

using kbgtest::kBuilder;
const std::string kFind = "Software\\Vantori\\Dararezidiziz\\Zelt\\ZeltDIVOVE";

class KbgSettings : public kbgtest::InstallTest {};

TEST_F(KbgSettings, BuildOptionsHaveDefaultsAndRoundTrip) {
  DWORD make = 9, depend = 9, log = 9;
  GetBuildOption(&make, &depend, &log);
  EXPECT_EQ(make, 0u);
  EXPECT_EQ(depend, 0u);
  EXPECT_EQ(log, 1u);
  ASSERT_TRUE(SetBuildOption(1, 2, 0));
  GetBuildOption(&make, &depend, &log);
  EXPECT_EQ(make, 1u);
  EXPECT_EQ(depend, 2u);
  EXPECT_EQ(log, 0u);
}

TEST_F(KbgSettings, RegIntNeedsTheKeyAndKeepsTheValueWhenMissing) {
  DWORD v = 5;
  EXPECT_FALSE(GetRegInt("StopBuild", &v));
  EXPECT_EQ(v, 5u);
  ASSERT_TRUE(SetRegInt("StopBuild", 3));
  EXPECT_TRUE(GetRegInt("StopBuild", &v));
  EXPECT_EQ(v, 3u);
  v = 8;
  EXPECT_TRUE(GetRegInt("Other", &v));
  EXPECT_EQ(v, 8u);
}

TEST_F(KbgSettings, FindStateIsWrittenWithoutGapsAndReadBack) {
  ASSERT_TRUE(SetFindFileStringData("now", kbgtest::Arr{"one", "", "three"}, "C:\\src", kbgtest::Arr{"", "C:\\a"},
                                    "*.c", 1, 0, 1, 1, 0));
  EXPECT_EQ(RegDword(kFind, "Count"), 2);
  EXPECT_EQ(RegString(kFind, "String1"), "three");
  EXPECT_EQ(RegDword(kFind, "FolCount"), 1);
  EXPECT_EQ(RegString(kFind, "Folder0"), "C:\\a");

  CString find, folder, filter;
  kbgtest::Arr findHistory{"stale"}, folderHistory{"stale"};
  DWORD word = 9, largeSmall = 9, sub = 9, inProject = 9, regExp = 9;
  GetFindFileStringData(find, findHistory, folder, folderHistory, filter, &word, &largeSmall, &sub, &inProject,
                        &regExp);
  EXPECT_EQ(find, "now");
  EXPECT_EQ(kbgtest::Vec(findHistory), (kbgtest::Strs{"one", "three"}));
  EXPECT_EQ(folder, "C:\\src");
  EXPECT_EQ(kbgtest::Vec(folderHistory), (kbgtest::Strs{"C:\\a"}));
  EXPECT_EQ(filter, "*.c");
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(largeSmall, 0u);
  EXPECT_EQ(sub, 1u);
  EXPECT_EQ(inProject, 1u);
  EXPECT_EQ(regExp, 0u);
}

TEST_F(KbgSettings, FindStateWithoutKeyClearsOnlyWhatItMust) {
  CString find = "keep", folder = "keep", filter = "keep";
  kbgtest::Arr findHistory{"x"}, folderHistory{"y"};
  DWORD word = 9, largeSmall = 9, sub = 9, inProject = 9, regExp = 9;
  GetFindFileStringData(find, findHistory, folder, folderHistory, filter, &word, &largeSmall, &sub, &inProject,
                        &regExp);
  EXPECT_TRUE(findHistory.IsEmpty());
  EXPECT_TRUE(folderHistory.IsEmpty());
  EXPECT_EQ(word + largeSmall + sub, 0u);
  EXPECT_EQ(inProject, 9u);
  EXPECT_EQ(find, "keep");
}

TEST_F(KbgSettings, ReplaceHistoryLivesBesideTheProgram) {
  sandbox().writeFile("Zelt/bin/.keep", "");
  ASSERT_TRUE(SetReplaceStringData("cur", kbgtest::Arr{"a", "", "c"}));
  EXPECT_TRUE(sandbox().exists("Zelt/bin/zelt.find"));
  CString text;
  kbgtest::Arr history{"stale"};
  GetReplaceStringData(text, history);
  EXPECT_EQ(text, "cur");
  EXPECT_EQ(kbgtest::Vec(history), (kbgtest::Strs{"a", "", "c"}));
  // No folder for the profile: the write fails and says so.
  KbgSetProgramPath("C:\\None\\bin\\zelt.exe");
  EXPECT_FALSE(SetReplaceStringData("x", kbgtest::Arr{}));
}

TEST_F(KbgSettings, ProfileValuesOfAnyLength) {
  const std::string big(3000, 'v');
  sandbox().writeFile("p.ini", "[s]\nk=" + big + "\nshort=x\n");
  CString text;
  EXPECT_EQ(GetProString("s", "k", "", text, "C:\\p.ini"), 3000u);
  EXPECT_EQ(text, big);
  EXPECT_EQ(GetProString("s", "none", "dflt", text, "C:\\p.ini"), 4u);
  EXPECT_EQ(text, "dflt");
  GetProString("s", nullptr, "", text, "C:\\p.ini");
  EXPECT_EQ(text, std::string("k\0short\0", 8));
}

TEST_F(KbgSettings, LibraryLanguageFromItsVersionRecord) {
  auto write = [&](const char* name, const char* block, const char* fileVersion) {
    zw::VersionRecord rec;
    rec.hasFixed = true;
    rec.blocks.push_back({block, {{"FileVersion", fileVersion}}});
    sandbox().writeFile(name, zw::FormatVersionRecord(rec));
  };
  write("EnRES.dll", "04090000", "1.0");
  write("JaRES.dll", "041103A4", "1.0");
  write("BlankRES.dll", "04090000", "");
  sandbox().writeFile("NoneRES.dll", "plain bytes");
  struct Case {
    const char* file;
    DWORD language;
  };
  const Case cases[] = {{"C:\\EnRES.dll", 0},
                        {"C:\\JaRES.dll", 17},
                        {"C:\\BlankRES.dll", 17},
                        {"C:\\NoneRES.dll", 0},
                        {"C:\\Missing.dll", 0}};
  for (const Case& c : cases) {
    DWORD language = 99;
    EXPECT_TRUE(GetDLLLanguage(c.file, &language));
    EXPECT_EQ(language, c.language) << c.file;
  }
}

TEST(KbgUsedTime, StartAndEndNeverFail) {
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(StartUsedTime());
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(EndUsedTime("x"));
}

}  // namespace
