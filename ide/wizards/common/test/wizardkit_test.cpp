// The wizard libraries' shared pieces: folder normalisation, the template
// folder and its family list.
#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "wizardkit/wizardkit.h"

namespace {

// Each pair is a folder as typed and its normal form. Two backslashes alone are not longer than 2
// characters, so they are no network path, and having no parts they give "".
TEST(WizardKitFolders, NormaliseJoinsPartsWithOneBackslashEach) {
  const struct {
    const char* typed;
    const char* normal;
  } cases[] = {
      {"C:\\a\\\\b", "C:\\a\\b\\"},
      {"C:\\a\\b\\", "C:\\a\\b\\"},
      {"C:\\\\dir\\", "C:\\dir\\"},
      {"\\\\srv\\share", "\\\\srv\\share\\"},
      {"\\\\srv\\\\share\\\\", "\\\\srv\\share\\"},
      {"", ""},
      {"\\\\", ""},
      {"C:", "C:\\"},
  };
  // The typed text is added to the message, so a failure names its case.
  for (const auto& c : cases) EXPECT_EQ(wizardkit::NormaliseFolder(c.typed), c.normal) << c.typed;
}

TEST(WizardKitFolders, TemplateFolderLiesBesideTheProgramFolder) {
  EXPECT_EQ(wizardkit::TemplateFolderFor("C:\\inst\\bin\\zelt.exe"), "C:\\inst\\Config\\Builder\\Template\\");
  // A program folder of any length: its parent, not four characters off.
  EXPECT_EQ(wizardkit::TemplateFolderFor("C:\\Zelt\\programs\\zelt.exe"), "C:\\Zelt\\Config\\Builder\\Template\\");
  EXPECT_EQ(wizardkit::TemplateFolderFor("\\\\srv\\share\\bin\\zelt.exe"),
            "\\\\srv\\share\\Config\\Builder\\Template\\");
}

TEST(WizardKitFolders, TrimDropsWhiteSpaceAtBothEnds) {
  EXPECT_EQ(wizardkit::Trim("  prog \t"), "prog");
  EXPECT_EQ(wizardkit::Trim("a b"), "a b");
  EXPECT_EQ(wizardkit::Trim(" \t "), "");
}

class WizardKitFamilies : public zt::SandboxTest {};

// Vorn and kavelc1 are the only valid families here. Empty has no INI, the INI in Quor has another
// name, x.y contains a dot, and Alone.INI is a file and not a folder.
TEST_F(WizardKitFamilies, ListsFoldersWithTheirIniSortedWithoutCase) {
  sandbox().writeFile("T/Vorn/Vorn.INI", "[SYSTEM]\nDisplayName=Vorn Family\n");
  sandbox().writeFile("T/kavelc1/kavelc1.INI", "[SYSTEM]\n");
  sandbox().writeFile("T/Empty/readme.txt", "");
  sandbox().writeFile("T/Quor/other.INI", "");
  sandbox().writeFile("T/x.y/x.y.INI", "");
  sandbox().writeFile("T/Alone.INI", "");
  const std::vector<std::string> families = wizardkit::FamilyList("C:\\T\\");
  // A sort by character codes would put "Vorn" first, as capitals come before small letters; this
  // order shows that case is ignored.
  EXPECT_EQ(families, (std::vector<std::string>{"kavelc1", "Vorn"}));
  EXPECT_EQ(wizardkit::FamilyDisplayName("C:\\T\\", "Vorn"), "Vorn Family");
  // The INI has its [SYSTEM] section but no DisplayName, so the default "" comes back.
  EXPECT_EQ(wizardkit::FamilyDisplayName("C:\\T\\", "kavelc1"), "");
  EXPECT_FALSE(wizardkit::IsDKavelSA1Only(families));
  EXPECT_TRUE(wizardkit::IsDKavelSA1Only({"dkavelsa1"}));
  EXPECT_FALSE(wizardkit::IsDKavelSA1Only({"DKavelSA1", "Vorn"}));
  EXPECT_TRUE(wizardkit::FamilyList("C:\\Missing\\").empty());
}

// A blank project's files by the English list, as the project service
// copies them: a destination name where one is given, up to the first gap.
TEST_F(WizardKitFamilies, BlankProjectFilesAreTheTemplatesDestinations) {
  // FILE0 under [BLANK] must not show up, since only the English section is read. The empty FILE3
  // ends the list, so late.c is left out although it has an entry.
  sandbox().writeFile("T/Vorn/Vorn.INI",
                      "[BLANK]\nFILE0=jp.c\n[BLANK!English]\nFILE0=hello.c;main.c\nFILE1=readme.txt;;Readme.txt\n"
                      "FILE2=;vorn.lcf\nFILE3=\nFILE4=late.c\n");
  EXPECT_EQ(wizardkit::BlankProjectFiles("C:\\T\\", "Vorn"),
            (std::vector<std::string>{"main.c", "Readme.txt", "vorn.lcf"}));
  // This test writes no INI for Quor, so FILE0 already reads as empty and the list ends at once.
  EXPECT_TRUE(wizardkit::BlankProjectFiles("C:\\T\\", "Quor").empty());
}

}  // namespace
