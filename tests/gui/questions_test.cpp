// Questions on the way of a debug session, on a bare display and under
// openbox and xfwm4: a question belongs to the frame, stays above it while
// the frame is clicked, and its answer carries on what asked it.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "simsession.h"

namespace questions {

using gui::Match;
using gui::Tree;
using gui::Window;

class GuiQuestions : public gui::SimulatorSessionTest, public ::testing::WithParamInterface<std::string> {
 protected:
  GuiQuestions() { onDesktop(GetParam()); }
};

// A second session after an edit: the out-of-date question, answered Yes
// after a click on the frame, builds, starts the session, and the IDE goes
// on (the session's start closes the edited source's window).
TEST_P(GuiQuestions, ASecondSessionAfterAnEditBuildsWhenItsQuestionIsAnsweredAfterAClickOnTheFrame) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && gui::CallStack(t).empty(); }, "build mode"))
      << tree().describe() << output();
  // main.c edited and saved.
  OpenMain();
  ASSERT_FALSE(HasFatalFailure());
  endOfLine(2);
  typeOnLine(2, "int edited;", "int edited;");
  save();
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("int edited;") != std::string::npos; },
                        "main.c saved"));
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  AnswerTheOutOfDateQuestionAfterAClickOnTheFrame();
  ASSERT_FALSE(HasFatalFailure());
  // Built, written and stopped at the start; the IDE lives on.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (const Window* again = Asking(t, kOutOfDate))
          if (const Window* no = t.find(Match().withText("No").ofClass("Button").inside(*again))) click(*no);
        return gui::StoppedInDebugMode(t);
      },
      "the second session stopped at its start"))
      << tree().describe() << output();
  EXPECT_TRUE(running());
  EXPECT_NE(std::string::npos, Read(Folder() / "Hello.plg").find("main.c")) << "main.c compiled again";
  shot("the second session");
  ASSERT_TRUE(menu("File"));
  ASSERT_TRUE(waitItem("menu", "New..."));
  key("Escape");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiQuestions, ::testing::ValuesIn(gui::DesktopNames()), gui::DesktopOf);

}  // namespace questions
