// The folder chooser: the typed folder's normal form, a folder that does
// not exist asked for again after the message, and the start folder kept.
#include "fixture.h"
#include "folderchooser.h"
#include "shell/commdlg.h"

namespace gptest {
namespace {

using greppane::SECDirSelectDlgCustom;

TEST(TypedFolderTest, DriveLetterAndTrailingBackslashes) {
  EXPECT_EQ(greppane::NormaliseTypedFolder("c:\\work\\\\"), "C:\\work");
  EXPECT_EQ(greppane::NormaliseTypedFolder("d:\\"), "D:\\");
  EXPECT_EQ(greppane::NormaliseTypedFolder("rel\\"), "rel");
}

class FolderChooserTest : public GrepTest {
 protected:
  void SetUp() override {
    GrepTest::SetUp();
    ConnectWithHelp();
  }
};

TEST_F(FolderChooserTest, AMissingFolderIsShownAndAskedAgain) {
  sandbox().writeFile("there/.keep", "");
  zsh::QueueFolderAnswer(std::string("C:\\nowhere"));
  zsh::QueueFolderAnswer(std::string("C:\\there"));
  SECDirSelectDlgCustom chooser("Pick", 0, "C:\\start");
  EXPECT_EQ(chooser.DoModal(), IDOK);
  EXPECT_EQ(std::string(chooser.GetPath()), "C:\\there");
  ASSERT_EQ(help_.boxes.size(), 1u);
  std::string expected = Text(4220);
  expected.replace(expected.find("%s"), 2, "C:\\nowhere");
  EXPECT_EQ(help_.boxes[0].text, expected);
  EXPECT_EQ(help_.boxes[0].helpId, 4220);

  zsh::QueueFolderAnswer(std::nullopt);
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace gptest
