// A debug session as a person starts one on a new project: F5 on the
// project without a debugger profile runs the settings wizard, walked by
// clicks on the simulator, then connects, writes and runs the program and
// opens the current-PC window, and the View menu then lists the debugger
// windows with the current-PC window, each opening by a click; Shift+F5
// stops a program that loops, and the current-PC window shows where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiDebugSession : public gui::NewProjectDebugTest {};

TEST_F(GuiDebugSession, ViewListsTheDebuggerWindowsOnceTheSessionRunsAndEachOpensByAClick) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  GoThroughTheSettingsWizard();
  if (HasFatalFailure()) return;
  shot("profile made");
  ASSERT_TRUE(waitAnsweringTheBuilder([](const Tree& t) { return t.find(Match().startingWith("CurrentPC")); },
                                      "the current-PC window"))
      << output();
  // The program ran on the simulator: its line in the Debug tab.
  ASSERT_TRUE(waitItem("editline", "I-117-0001:Hello from Hello!"));
  shot("session");
  ASSERT_TRUE(menu("View"));
  const auto pcItem = waitItem("menu", "Current PC Window");
  ASSERT_TRUE(pcItem);
  EXPECT_EQ("Ctrl+Shift+W", pcItem->accel);
  std::string listed;
  const Tree listing = tree();
  for (const Item& i : listing.items)
    if (i.kind == "menu") listed += gui::Plain(i.text) + " | ";
  for (const char* name : {"New Mixed Window", "Symbol", "Assemble", "Call Stack", "Register", "Memory"})
    EXPECT_TRUE(listing.item("menu", name)) << name << " in " << listed;
  shot("view");
  // The menu is open for the first window; the others open it again.
  bool first = true;
  for (const std::string name : {"Symbol", "Assemble", "Call Stack", "Register", "Memory"}) {
    if (first) {
      const auto item = waitItem("menu", name);
      ASSERT_TRUE(item);
      click(*item);
      first = false;
    } else {
      ASSERT_TRUE(menu("View>" + name));
    }
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && gui::Plain(w.text).find(name) != std::string::npos && w.rect.width() > 40 &&
                w.rect.height() > 40)
              return true;
          return false;
        },
        "a window " + name));
    shot("opened " + name);
  }
}

// F5 runs a program that loops, the status bar says so, and Shift+F5
// stops it.
TEST_F(GuiDebugSession, F5RunsTheProgramAndShiftF5StopsIt) {
  NewProject();
  endOfLine(13);
  typeOnLine(13, " for (;;) ;", "    print(\"Hello from Hello!\\n\"); for (;;) ;");
  save();
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("for (;;) ;") != std::string::npos; },
                        "main.c saved"));
  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  const auto pane = [](const std::string& text) {
    return [text](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == "statuspane" && i.text == text) return true;
      return false;
    };
  };
  GoThroughTheSettingsWizard();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitAnsweringTheBuilder(pane("RUN"), "the status bar showing RUN")) << output();
  ASSERT_TRUE(waitItem("editline", "I-117-0001:Hello from Hello!"));
  shot("running");
  key("shift+F5");
  ASSERT_TRUE(waitUntil(pane("STOP"), "the status bar showing STOP"));
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC")));
  shot("stopped");
}

}  // namespace
