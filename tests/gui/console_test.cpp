// The command-line window as a person uses it in a debug session: View >
// Console opens it, a line typed into its input box and Enter runs the
// command on the simulator, and the output and the next prompt appear.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

class GuiConsole : public gui::NewProjectDebugTest {
 protected:
  // The new project built and run on the simulator by F5 through the
  // settings wizard.
  void StartSession(bool counting = false) {
    NewProject();
    if (counting) {
      // A global the program counts up forever after its greeting.
      endOfLine(1);
      key("Return");
      typeOnLine(2, "int counter, table[4];", "int counter, table[4];");
      endOfLine(14);
      typeOnLine(14, " for (;;) counter++;", "    print(\"Hello from Hello!\\n\"); for (;;) counter++;");
      save();
      ASSERT_TRUE(waitUntil(
          [&](const Tree&) { return Read(Folder() / "main.c").find("for (;;) counter++;") != std::string::npos; },
          "main.c saved"));
    }
    std::string last;
    ASSERT_TRUE(build("Debug", &last));
    GoThroughTheSettingsWizard();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitAnsweringTheBuilder([](const Tree& t) { return t.find(Match().startingWith("CurrentPC")); },
                                        "the current-PC window"))
        << output();
    ASSERT_TRUE(waitItem("editline", "I-117-0001:Hello from Hello!"));
  }
};

TEST_F(GuiConsole, ViewConsoleOpensTheWindowAndATypedCommandShowsItsOutput) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Console"));
  const auto bar = waitWindow(Match().withText("Console"));
  ASSERT_TRUE(bar) << output();
  ASSERT_TRUE(consoleShows(std::regex("^1> "), "the first prompt"));
  shot("console open");

  enterCommand("dump 0,32");
  ASSERT_TRUE(consoleShows(std::regex("1> dump 0,32\r\n.* : ([0-9a-f]{2} ){16}.*\r\n.* : ([0-9a-f]{2} ){16}.*\r\n2> "),
                           "two rows of memory and the next prompt"))
      << output();
  shot("dump");

  enterCommand("reg");
  ASSERT_TRUE(consoleShows(std::regex("2> reg\r\n[^\r\n]*\t[^\r\n]*\t[^\r\n]*\t[^\r\n]*\t\r\n(.|\r\n)*3> $"),
                           "the registers four to a line"))
      << output();
  shot("registers");

  enterCommand("nosuch");
  ASSERT_TRUE(consoleShows(std::regex("3> nosuch\r\nnosuch: unknown command\\. help lists the commands\\.\r\n4> $"),
                           "the unknown command named"));
  shot("error");
}

// The simulator road: stop the running program, load it again from the
// console's own folder, look at a variable's memory and the registers,
// step, print and assign the variable, and run and stop the program, each
// typed into the input box.
TEST_F(GuiConsole, CommandsTypedIntoTheConsoleDriveTheSimulator) {
  StartSession(true);
  if (HasFatalFailure()) return;
  const auto pane = [](const std::string& text) {
    return [text](const Tree& t) {
      for (const gui::Item& i : t.items)
        if (i.kind == "statuspane" && i.text == text) return true;
      return false;
    };
  };
  ASSERT_TRUE(waitUntil(pane("RUN"), "the status bar showing RUN")) << output();
  ASSERT_TRUE(menu("View>Console"));
  ASSERT_TRUE(consoleShows(std::regex("^1> "), "the first prompt"));
  enterCommand("stop");
  ASSERT_TRUE(waitUntil(pane("STOP"), "the program stopped from the console"));
  ASSERT_TRUE(consoleShows(std::regex("1> stop\r\n2> $"), "the prompt after stop"));
  enterCommand("_cd C:\\Hello");
  ASSERT_TRUE(consoleShows(std::regex("2> _cd C:\\\\Hello\r\nC:\\\\Hello\r\n3> $"), "the new folder"));
  enterCommand("_load Debug\\Hello.abs");
  ASSERT_TRUE(consoleShows(std::regex("3> _load Debug\\\\Hello.abs\r\n4> $"), "the program loaded"));
  enterCommand("dump &counter,4");
  ASSERT_TRUE(consoleShows(std::regex("4> dump &counter,4\r\n[0-9A-Fa-fx]+ : ([0-9a-f]{2} ){4} {36}....\r\n5> $"),
                           "the counter's four bytes"))
      << output();
  shot("dump of counter");
  enterCommand("reg");
  ASSERT_TRUE(
      consoleShows(std::regex("5> reg\r\n[^\r\n]*\t[^\r\n]*\t[^\r\n]*\t[^\r\n]*\t\r\n(.|\r\n)*6> $"), "the registers"));
  enterCommand("step 3");
  ASSERT_TRUE(consoleShows(std::regex("6> step 3\r\n7> $"), "three steps done"));
  enterCommand("print counter");
  ASSERT_TRUE(consoleShows(std::regex("7> print counter\r\n-?[0-9]+\r\n8> $"), "the counter's value"));
  enterCommand("counter = 5");
  ASSERT_TRUE(consoleShows(std::regex("8> counter = 5\r\n9> $"), "the assignment, silent"));
  enterCommand("print counter");
  ASSERT_TRUE(consoleShows(std::regex("9> print counter\r\n5\r\n10> $"), "the assigned value"));
  shot("print and assign");
  enterCommand("go");
  ASSERT_TRUE(waitUntil(pane("RUN"), "the program running again"));
  ASSERT_TRUE(consoleShows(std::regex("10> go\r\n11> $"), "the prompt while running"));
  enterCommand("stop");
  ASSERT_TRUE(waitUntil(pane("STOP"), "the program stopped again"));
  ASSERT_TRUE(consoleShows(std::regex("11> stop\r\n12> $"), "the prompt after the second stop"));
  shot("run and stop");
}

}  // namespace

namespace {

// What a person types who does not know the console's rules: a name the
// program lacks, an array's name as a dump's start, full paths of folders
// (the installation's own, with file names longer than a column).
TEST_F(GuiConsole, UnknownNamesArraysAndFullPathsAnswerAsAPersonExpects) {
  StartSession(true);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Console"));
  ASSERT_TRUE(consoleShows(std::regex("^1> "), "the first prompt"));
  enterCommand("stop");
  ASSERT_TRUE(consoleShows(std::regex("1> stop\r\n2> $"), "the prompt after stop"));
  ConsoleAnswersNamesArraysAndPaths(2);
}

}  // namespace
