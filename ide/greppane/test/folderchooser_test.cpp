// The folder chooser: the typed folder's normal form, a folder that does
// not exist asked for again after the message, and the start folder kept.
#include "fixture.h"
#include "folderchooser.h"
#include "testkit/dialogs.h"
#include "ui/input.h"
#include "ui/window.h"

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

std::string ChooserText(HWND dialog, int id) {
  char buffer[512] = {};
  ::GetDlgItemTextA(dialog, id, buffer, static_cast<int>(sizeof buffer));
  return buffer;
}

TEST_F(FolderChooserTest, TypedPathEditReplacesTheStandardControls) {
  SECDirSelectDlgCustom chooser("Pick", 0, "C:\\start");
  zt::ModalHookScope hook([&](HWND dialog) {
    HWND edit = ::GetDlgItem(dialog, 4290);
    ASSERT_NE(edit, HWND());
    EXPECT_EQ(ChooserText(dialog, 4290), "C:\\start");
    EXPECT_EQ(::GetFocus(), edit);
    EXPECT_NE(::GetDlgItem(dialog, 4291), HWND());
    EXPECT_EQ(ChooserText(dialog, 4291), "");
    for (int id : {1088, 1090, 1038}) EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, id))) << id;
    RECT network = {}, help = {};
    ::GetWindowRect(::GetDlgItem(dialog, 1037), &network);
    ::GetWindowRect(::GetDlgItem(dialog, 1038), &help);
    EXPECT_EQ(network.left, help.left);
    EXPECT_EQ(network.top, help.top);
    ::SetDlgItemTextA(dialog, 4290, "c:\\START\\\\");
    zui::PressDialogButton(dialog, IDOK);
  });
  EXPECT_EQ(chooser.DoModal(), IDOK);
  EXPECT_EQ(std::string(chooser.GetPath()), "C:\\start");
  EXPECT_TRUE(help_.boxes.empty());
}

TEST_F(FolderChooserTest, AMissingFolderIsShownAndAskedAgain) {
  sandbox().writeFile("there/.keep", "");
  SECDirSelectDlgCustom chooser("Pick", 0, "C:\\start");
  bool stayedOpen = false;
  {
    zt::ModalHookScope hook([&](HWND dialog) {
      ::SetDlgItemTextA(dialog, 4290, "c:\\nowhere\\");
      zui::PressDialogButton(dialog, IDOK);
      stayedOpen = ::IsWindow(dialog) && ::GetFocus() == ::GetDlgItem(dialog, 4290);
      ::SetDlgItemTextA(dialog, 4290, "c:\\there\\");
      zui::PressDialogButton(dialog, IDOK);
    });
    EXPECT_EQ(chooser.DoModal(), IDOK);
  }
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(std::string(chooser.GetPath()), "C:\\there");
  ASSERT_EQ(help_.boxes.size(), 1u);
  std::string expected = Text(4220);
  expected.replace(expected.find("%s"), 2, "C:\\nowhere");
  EXPECT_EQ(help_.boxes[0].text, expected);
  EXPECT_EQ(help_.boxes[0].helpId, 4220);

  SECDirSelectDlgCustom cancelled("Pick", 0, "C:\\start");
  zt::ModalHookScope hook([](HWND dialog) { zui::PressDialogButton(dialog, IDCANCEL); });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

}  // namespace
}  // namespace gptest
