// The less-trodden windows, one thing at a time, as an experienced user
// works them (the steps are in sidewindows.h): on both desktops, as
// ZELT_GUI_WM says.
#include <gtest/gtest.h>

#include "sidewindows.h"

namespace {

// Runs each group of steps inherited from gui::SideWindowsTest as its own test case, and leaves
// nearly all checking to those steps. A case first makes a project or a session, then calls the
// steps that need it. A fatal assertion inside a step returns only from that step, so
// HasFatalFailure is asked before going on to work that depends on it. GoogleTest builds a new
// fixture object for each case, so no case can rely on fixture members set by another.
class GuiSideWindows : public gui::SideWindowsTest {};

TEST_F(GuiSideWindows, TheKeyboardPageTakesAShortcutByItsKeysAndAssignsItByAltA) {
  AShortcutIsAssignedOnTheKeyboardPage();
}

TEST_F(GuiSideWindows, TheCommandsPageNamesTheAddinsCommandsWithTheirPictures) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  TheCommandsPageNamesAndPicturesTheCommands("Debug");
  // Nothing is asked between the two calls, so "File" is still tried when "Debug" has failed
  // fatally.
  TheCommandsPageNamesAndPicturesTheCommands("File");
}

TEST_F(GuiSideWindows, TheBuildOptionsShowOkAndCancelAndBuildSettingsItsHelp) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  TheBuildOptionsHaveOkAndCancel();
  // Only fatal failures end the case here; a failed EXPECT in the step before is reported and the
  // help step still runs.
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

TEST_F(GuiSideWindows, ASourceOfAnotherProjectOffersCompile) {
  MakeBlankProject();
  ASSERT_FALSE(HasFatalFailure());
  ASecondProjectAndItsDependency();
  ASSERT_FALSE(HasFatalFailure());
  CompileIsOfferedForASourceOfAnotherProject();
}

TEST_F(GuiSideWindows, TheSmallThingsOfBuildMode) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  TheSmallThingsOfBuildMode();
}

// In a simulator session.
class GuiSideSession : public gui::SideWindowsTest {};

TEST_F(GuiSideSession, TheWatchShowsWhatEditValueWroteAndWhatTheConsoleSet) {
  StoppedInTheCountingLoop();
  ASSERT_FALSE(HasFatalFailure());
  TheWatchShowsWhatEditValueWrote();
}

TEST_F(GuiSideSession, InPlaceEditorsStartWithTheirTextSelected) {
  StoppedInTheCountingLoop();
  ASSERT_FALSE(HasFatalFailure());
  InPlaceEditorsReplaceTheirText();
}

TEST_F(GuiSideSession, TheTraceToolBarPromptsAndStepsBySourceLine) {
  StoppedInTheCountingLoop();
  ASSERT_FALSE(HasFatalFailure());
  TheTraceToolBarPromptsAndStepsBySourceLine();
}

TEST_F(GuiSideSession, AFloatingSymbolWindowFollowsItsFrame) {
  // StartSession returns nothing and skips EnterSession once NewProject has failed fatally, so the
  // check after it is what keeps the step from running without a session.
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  AFloatingSymbolWindowFollowsItsFrame();
}

TEST_F(GuiSideSession, TheDebuggerTabsMenuIsTheItemsUnderThePointer) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TheDebuggerTabMenuIsTheItemsOwn();
}

TEST_F(GuiSideSession, TheConsoleNamesAnUnknownCommand) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TheConsoleNamesAnUnknownCommand();
}

TEST_F(GuiSideSession, TheMixedWindowShowsUnreadableMemoryAsSuchAndSaysItOnce) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TheMixedWindowShowsUnreadableMemoryAsSuch();
}

TEST_F(GuiSideSession, TheOutOfDateQuestionShowsItsIcon) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TheOutOfDateQuestionShowsItsIcon();
}

TEST_F(GuiSideSession, TheSmallThingsOfTheSession) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  OneArrowAtALabelledPc();
  // Runs even after a fatal failure in the arrow step, since both need only the session started
  // above.
  TheSmallThingsOfTheSession();
}

}  // namespace
