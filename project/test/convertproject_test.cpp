// The conversion of older projects: grouping of the archive's entries and
// the files a conversion will make.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modelfixture.h"
#include "olddocument.h"
#include "projhub/convertproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "win/filesys.h"

using namespace projhub;

namespace {

class ConvertListTest : public projtest::ModelTest {
 protected:
  // P with a.c, a folder g holding g1.c, and the library util.lib (made
  // by qrarch) holding u.c.
  void SetUp() override {
    projtest::ModelTest::SetUp();
    sandbox().writeFile("old/.keep", "");
  }
  void WriteP() {
    using projtest::MakeOldEntry;
    projtest::WriteOldDocument(sandbox().native("old/P.prj"), "Vorn", "Vorn", "",
                               {MakeOldEntry(0, "C:\\old\\P"), MakeOldEntry(1, "C:\\old\\a.c"),
                                MakeOldEntry(1, "C:\\old\\g", "", true), MakeOldEntry(2, "C:\\old\\g\\g1.c"),
                                MakeOldEntry(1, "C:\\old\\util.lib", "qrarch", true), MakeOldEntry(2, "C:\\old\\u.c")});
  }
};

TEST_F(ConvertListTest, OneProjectPerGroupInTheirOwnFolders) {
  WriteP();
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  EXPECT_EQ(files, (StringArray{"C:\\old\\P\\P.zws", "C:\\old\\P\\P\\P.zpr", "C:\\old\\P\\P\\P.zbp",
                                "C:\\old\\P\\P\\Readme.txt", "C:\\old\\P\\util\\util.zpr", "C:\\old\\P\\util\\util.zbp",
                                "C:\\old\\P\\util\\Readme.txt"}));
  // A second conversion goes beside the first.
  sandbox().writeFile("old/P/P.zws", "");
  CConvertProjectEx again;
  ASSERT_TRUE(again.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  EXPECT_EQ(files.front(), "C:\\old\\P1\\P.zws");
  EXPECT_EQ(files[1], "C:\\old\\P1\\P\\P.zpr");
}

TEST_F(ConvertListTest, SingleGroupNamingAndUnreadableProjects) {
  projtest::WriteOldDocument(sandbox().native("old/Q.prj"), "Vorn", "Vorn", "",
                             {projtest::MakeOldEntry(0, "C:\\old\\Q"), projtest::MakeOldEntry(1, "C:\\old\\q.c")});
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\Q.prj", "Vorn", files));
  EXPECT_EQ(files, (StringArray{"C:\\old\\Q\\Q.zws", "C:\\old\\Q\\Q.zpr", "C:\\old\\Q\\Q.zbp", "C:\\old\\Q\\Readme.txt"}));

  projtest::WriteOldDocument(sandbox().native("old/E.prj"), "Vorn", "Vorn", "", {});
  CConvertProjectEx empty;
  EXPECT_FALSE(empty.GetConvertFileList("C:\\old\\E.prj", "Vorn", files));
  CConvertProjectEx missing;
  EXPECT_FALSE(missing.GetConvertFileList("C:\\old\\none.prj", "Vorn", files));
  EXPECT_TRUE(files.empty());

  EXPECT_EQ(CConvertProject2::MakeFolderName("util.lib"), "util_lib");
}

// The older project's common options: compiler, linker and converter
// texts, each tool's first part given, the second part empty.
std::vector<std::string> CommonTexts(const char* compile, const char* link, const char* convert) {
  std::vector<std::string> texts(20);
  texts[6] = compile;
  texts[7] = link;
  texts[10] = convert;
  return texts;
}

std::string MacroOf(const std::string& file, const std::string& configuration, const char* key) {
  std::string value;
  ReadProfileString(("PROJECT!MACRO!" + configuration).c_str(), key, "<none>", value, file.c_str());
  return value;
}

class ConvertOptionsTest : public ConvertListTest {
 protected:
  // K: a Kavel/C project whose head carries `headLink` as its own options.
  void Open(const char* headLink) {
    sandbox().writeFile("new/.keep", "");
    projtest::OldEntry head = projtest::MakeOldEntry(0, "C:\\old\\K");
    head.texts[7] = headLink;
    projtest::WriteOldDocument(sandbox().native("old/K.prj"), "KavelC", "Kavel/C", "",
                               {head, projtest::MakeOldEntry(1, "C:\\old\\k.c")}, -1,
                               CommonTexts("-Nc1 -O2", "-Nc1", "-XD8"));
    EXPECT_TRUE(converter.OpenOldProject("C:\\old\\K.prj"));
  }

  CConvertProjectEx converter;
  CConvertProject2::Entry head;
  ConvertedProject project{"C:\\new\\K.zbp", "Kavel/C", "Kavel/C", {"Debug", "Release", "Test"}};
};

TEST_F(ConvertOptionsTest, KavelCProjectsCarryNc0InBothConfigurationsAndTheFirstLink) {
  Open("-Nc1");
  head.strings[7] = "-Nc1";  // equal to the common link text: the rule applies to the second link too
  ASSERT_EQ(converter.WriteCompileOptions(head, project), 1);
  ASSERT_EQ(converter.WriteLinkOptions(head, project), 1);
  ASSERT_EQ(converter.WriteConvertOptions(head, project), 1);
  const std::string file = "C:\\new\\K.zbp";
  for (const char* configuration : {"Debug", "Release"}) {
    for (const char* key : {"DefaultCompile", "ProjectCompile"}) {
      const std::string value = MacroOf(file, configuration, key);
      EXPECT_NE(value.find("-Nc0"), std::string::npos) << configuration << key << value;
      EXPECT_EQ(value.find("-Nc1"), std::string::npos) << configuration << key << value;
      EXPECT_EQ(value.find("-Nc0"), value.rfind("-Nc0")) << value;
    }
    EXPECT_EQ(MacroOf(file, configuration, "DefaultConvert"), MacroOf(file, configuration, "ProjectConvert"));
    EXPECT_NE(MacroOf(file, configuration, "DefaultConvert"), "<none>");
  }
  EXPECT_EQ(MacroOf(file, "Debug", "DefaultLink"), "-Nc0");
  EXPECT_EQ(MacroOf(file, "Debug", "ProjectLink"), "-Nc0");
  EXPECT_EQ(MacroOf(file, "Release", "DefaultLink"), "-Nc0");
  // Only the first two configurations are written.
  EXPECT_EQ(MacroOf(file, "Test", "DefaultCompile"), "<none>");
}

TEST_F(ConvertOptionsTest, ASecondLinkTextOfItsOwnIsRewrittenWithoutTheKavelRule) {
  Open("");
  head.strings[7] = "-Nc1 -Nc0";
  ASSERT_EQ(converter.WriteLinkOptions(head, project), 1);
  EXPECT_EQ(MacroOf("C:\\new\\K.zbp", "Debug", "ProjectLink"), "-Nc0");
  EXPECT_EQ(MacroOf("C:\\new\\K.zbp", "Release", "ProjectLink").find("-Nc1"), std::string::npos);
}

TEST_F(ConvertOptionsTest, FewerThanTwoConfigurationsAreRefusedBeforeAnythingIsWritten) {
  Open("-Nc1");
  for (const StringArray& configurations : {StringArray{}, StringArray{"Debug"}}) {
    project.configurations = configurations;
    model().ClearLastError();
    EXPECT_EQ(converter.WriteCompileOptions(head, project), 0);
    EXPECT_EQ(converter.WriteLinkOptions(head, project), 0);
    EXPECT_EQ(converter.WriteConvertOptions(head, project), 0);
    EXPECT_EQ(model().m_lastErrorCode, kErrorNoConfiguration);
    EXPECT_EQ(model().m_lastErrorTextId, 5044u);
  }
  EXPECT_EQ(GetFileAttributesA("C:\\new\\K.zbp"), INVALID_FILE_ATTRIBUTES);
}

std::string ShippedConvertFile(const char* name) {
  std::ifstream in(std::string(PROJHUB_CONVERT) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped templates use only the converter's macros, and each build
// profile brings the two configurations the option steps need.
TEST(ConvertTemplates, UseTheConvertersMacrosAndTwoConfigurations) {
  const std::set<std::string> known = {"TARGET_NAME", "TARGET_CHIP",     "TARGET_CPUFAMILY", "TARGET_CPU",
                                       "TARGET_CPUxx", "TARGET_CATEGORY", "TARGET_HOME",      "TMP",
                                       "LodraPROJECTPATH", "SUCCESSFILES", "ERRORFILES"};
  const std::regex macro(R"(\$\(([A-Za-z_0-9]+)\))");
  for (const char* name : {"project.zbp", "library.zbp", "readme.txt", "readme.eng"}) {
    const std::string text = ShippedConvertFile(name);
    ASSERT_FALSE(text.empty()) << name;
    for (std::sregex_iterator it(text.begin(), text.end(), macro), end; it != end; ++it)
      EXPECT_TRUE(known.count((*it)[1].str())) << name << ": " << (*it)[0].str();
  }
  for (const char* name : {"project.zbp", "library.zbp"}) {
    const std::string text = ShippedConvertFile(name);
    EXPECT_NE(text.find("Target=Debug;Release;"), std::string::npos) << name;
    EXPECT_NE(text.find("[PROJECT!MACRO!Debug]"), std::string::npos) << name;
    EXPECT_NE(text.find("[PROJECT!MACRO!Release]"), std::string::npos) << name;
  }
  EXPECT_NE(ShippedConvertFile("library.zbp").find("LibraryOutput="), std::string::npos);
  EXPECT_NE(ShippedConvertFile("readme.txt"), ShippedConvertFile("readme.eng"));
}

}  // namespace
