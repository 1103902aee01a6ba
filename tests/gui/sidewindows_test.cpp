// The less-trodden windows, one thing at a time, as an experienced user
// works them (the steps are in sidewindows.h): on both desktops, as
// ZELT_GUI_WM says.
#include <gtest/gtest.h>

#include "sidewindows.h"

namespace {

class GuiSideWindows : public gui::SideWindowsTest {};

TEST_F(GuiSideWindows, TheKeyboardPageTakesAShortcutByItsKeysAndAssignsItByAltA) {
  AShortcutIsAssignedOnTheKeyboardPage();
}

TEST_F(GuiSideWindows, TheCommandsPageNamesTheAddinsCommandsWithTheirPictures) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  TheCommandsPageNamesAndPicturesTheCommands("Debug");
  TheCommandsPageNamesAndPicturesTheCommands("File");
}

TEST_F(GuiSideWindows, TheBuildOptionsShowOkAndCancelAndBuildSettingsItsHelp) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  TheBuildOptionsHaveOkAndCancel();
  ASSERT_FALSE(HasFatalFailure());
  BuildSettingsHelpAndEscape();
}

TEST_F(GuiSideWindows, TheGnuMakefileBuildsByItselfCleansAndCarriesTheDependency) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  ASecondProjectAndItsDependency();
  ASSERT_FALSE(HasFatalFailure());
  TheGnuMakefileBuildsCleansAndFollowsTheDependency("Lib");
}

TEST_F(GuiSideWindows, PrintAsksForItsFileAndSaveDataAsSaysThereIsNoData) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  PrintWithoutAFileAsksForOne();
  ASSERT_FALSE(HasFatalFailure());
  SaveDataAsSaysThereIsNone();
}

}  // namespace
