// A new Vorn project in a simulator session, reached as a new user
// reaches it: Debug Mode on a project without a profile starts the
// debugger-settings wizard, which a person walks by clicks (the simulator,
// chosen already, on the connection page, the processor of the list, Next
// page by page and Finish write the profile, connect and load the program).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include <sstream>
#include <string>

#include "debugsettings.h"
#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"
#include "sourcemarks.h"

namespace gui {

// A symbol's address in the map file the linker wrote beside the program.
inline long MapAddress(const std::string& map, const std::string& symbol) {
  std::istringstream lines(map);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, address;
    if (words >> name >> address && name == symbol) return std::stol(address, nullptr, 16);
  }
  return -1;
}

class SimulatorSessionTest : public NewProjectDebugTest {
 protected:
  // main.c from the file view, maximized (the coverage window shares the
  // frame).
  void OpenMain() {
    const auto source = fileViewRow("main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    std::optional<Item> maximize;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* w = Child(t, "main.c"))
            for (const Item* i : t.itemsOf(w->hwnd))
              if (i->kind == "caption" && i->text == "maximize") maximize = *i;
          return maximize.has_value();
        },
        "main.c's maximize box"))
        << tree().describe();
    click(*maximize);
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* w = Child(t, "main.c");
          if (!w || Lines(t, w).empty()) return false;
          for (const Item* i : t.itemsOf(w->hwnd))
            if (i->kind == "caption" && i->text == "restore") return true;
          return false;
        },
        "main.c maximized"));
  }

  // A click on the line when it shows (again while one came before the
  // window settled), else on a shown line and the arrow keys, until the
  // caret is there.
  void CaretTo(int line) {
    bool clicked = false;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = Child(t, "main.c");
          if (!w) return false;
          std::vector<const Item*> shown;
          for (const Item* i : Lines(t, w))
            if (w->client.contains(i->rect.center())) shown.push_back(i);
          if (shown.empty()) return false;
          for (const Item* i : shown)
            if (i->hot && i->index == line) return true;
          bool focused = false;
          for (const Window& part : t.windows) focused |= part.focused && t.isDescendant(w->hwnd, part.hwnd);
          for (const Item* i : shown)
            if (i->hot && clicked && focused) {
              key(i->index < line ? "Down" : "Up");
              settle();
              return false;
            }
          for (const Item* i : shown)
            if (i->index == line || i == shown.back()) {
              click(Point{i->rect.left + 40, i->rect.center().y});
              clicked = true;
              break;
            }
          settle();
          return false;
        },
        "the caret on line " + std::to_string(line)))
        << tree().describe();
  }

  // F9 on the line, F5: the program stops there.
  void RunTo(int line) {
    CaretTo(line);
    key("F9");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{line}; },
        "the breakpoint mark"))
        << output();
    key("F5");
    StoppedOn(line);
  }
  void StoppedOn(int line) {
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          return PaneShows(t, "STOP") && MarkedLines(t, Child(t, "main.c"), kPcMark) == std::vector<int>{line};
        },
        "the PC mark on line " + std::to_string(line)))
        << tree().describe() << output();
  }

  // main.c with a global that line 14 counts up after the greeting.
  void CountingProgram() {
    endOfLine(1);
    key("Return");
    typeOnLine(2, "int counter;", "int counter;");
    endOfLine(kCountLine);
    typeOnLine(kCountLine, " counter++;", "    print(\"Hello from Hello!\\n\"); counter++;");
    save();
    ASSERT_TRUE(
        waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("counter++;") != std::string::npos; },
                  "main.c saved"));
  }
  // The line CountingProgram counts on, and the one after it.
  static constexpr int kCountLine = 14;
  static constexpr int kReturnLine = 15;

  // The new project, built, in a session (below).
  void StartSession() {
    NewProject();
    if (HasFatalFailure()) return;
    EnterSession();
  }
  // The project built, Debug Mode through the wizard, the program written
  // and stopped at its start with the current-PC window shown.
  void EnterSession() {
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          AnswerNoToTheBuilder(t);
          return StoppedInDebugMode(t);
        },
        "the program written and stopped"))
        << tree().describe() << output();
  }
};

}  // namespace gui
