// Questions on the way of a debug session, on a bare display and under
// openbox and xfwm4: a question belongs to the frame, stays above it while
// the frame is clicked, and its answer carries on what asked it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "harness.h"
#include "simsession.h"

namespace questions {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiQuestions : public gui::SimulatorSessionTest, public ::testing::WithParamInterface<std::string> {
 protected:
  GuiQuestions() { onDesktop(GetParam()); }
  static constexpr const char* kTraceOff = "Trace recording is off. Switch it on for the run?";
  static constexpr long long kTraceUpload = 39393;
  static constexpr unsigned kButtonDisabled = 0x400;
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

// A script's step asks whether trace recording goes on (the upload of the
// trace stopped it); a click on the Output window's Script tab meanwhile
// does not come over the question, which still takes its answer, and the
// script's step runs to its end.
TEST_P(GuiQuestions, AScriptsTraceQuestionStaysAnswerableWhenTheOutputWindowIsClicked) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Trace"));
  std::optional<Item> upload;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == kTraceUpload) upload = i;
        return upload.has_value();
      },
      "the trace window's Upload button"))
      << tree().describe();
  click(*upload);
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == kTraceUpload) return !(i.state & kButtonDisabled);
        return false;
      },
      "the upload done"))
      << tree().describe() << output();
  {
    std::ofstream script(Folder() / "step.zis", std::ios::binary);
    script << "Debugger.Next 1\r\n";
  }
  ASSERT_TRUE(runScriptFile("C:\\Hello\\step.zis"));
  const auto box = question(kTraceOff);
  ASSERT_TRUE(box);
  shot("the trace question");
  ExpectOwnedByTheFrame(*box);
  // The Output window's Script tab, beside the question.
  std::optional<Item> tab;
  for (const Item& i : tree().items)
    if (i.kind == "tab" && i.text == "Script" && !box->rect.contains(i.rect.center())) tab = i;
  ASSERT_TRUE(tab) << tree().describe();
  click(tab->rect.center());
  settle();
  if (managed()) {
    EXPECT_GT(xView(*box).stacking, xView(mainFrame()).stacking) << "the question went behind the frame";
    managerSwitch();
  }
  shot("the Script tab clicked");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* active = t.active();
        return active && active->hwnd == box->hwnd;
      },
      "the question active"))
      << tree().describe();
  const auto no = waitWindow(Match().withText("No").ofClass("Button").inside(*box));
  ASSERT_TRUE(no);
  click(*no);
  ASSERT_TRUE(waitGone(Match().withText(box->text).ofClass("#32770").topLevel())) << tree().describe();
  // The step ran: stopped again, the script no longer running, the frame's
  // menus answer.
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "statuspane" && i.text == "Script running") return false;
        return gui::StoppedInDebugMode(t) && t.mainFrame() && t.mainFrame()->enabled;
      },
      "the script's step done"))
      << tree().describe() << output();
  shot("the step done");
  ASSERT_TRUE(menu("File"));
  EXPECT_TRUE(waitItem("menu", "New..."));
  key("Escape");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiQuestions, ::testing::ValuesIn(gui::DesktopNames()), gui::DesktopOf);

}  // namespace questions
