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

class SimulatorSessionTest : public NewProjectTest {
 protected:
  SimulatorSessionTest() { registerServers = true; }

  // The wizard's sheet: the top-level dialog with the wizard's buttons.
  // The builder's question about out-of-date files is answered No (the
  // program was built).
  std::optional<Window> WizardSheet() {
    std::optional<Window> sheet;
    waitUntil(
        [&](const Tree& t) {
          if (AnswerNoToTheBuilder(t)) return false;
          for (const Window* w : t.findAll(Match().ofClass("#32770").topLevel()))
            if (t.find(Match().withText("Next >").ofClass("Button").inside(*w)) ||
                t.find(Match().withText("Finish").ofClass("Button").inside(*w))) {
              sheet = *w;
              return true;
            }
          return false;
        },
        "the settings wizard");
    return sheet;
  }
  bool AnswerNoToTheBuilder(const Tree& t) {
    if (const Window* build = t.find(Match().withText("Build").ofClass("#32770").topLevel()))
      if (const Window* no = t.find(Match().withText("No").ofClass("Button").inside(*build))) {
        click(*no);
        return true;
      }
    return false;
  }

  void WalkTheSettingsWizardOnTheSimulator() {
    const auto sheet = WizardSheet();
    ASSERT_TRUE(sheet) << tree().describe() << output();
    ASSERT_TRUE(waitWindow(Match().withId(10405).withText("Simulator").inside(*sheet))) << tree().describe();
    shot("settings wizard");
    const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(next);
    click(*next);
    // The processor page: VornD2, whose ROM at 0xFE0000 holds the blank
    // project's program.
    const auto list = waitWindow(Match().withId(10496).ofClass("ComboBox").inside(*sheet));
    ASSERT_TRUE(list) << tree().describe() << output();
    std::optional<Item> processor;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "listitem" && i.text == "VornD2") {
              processor = i;
              return true;
            }
          click(*list);
          settle();
          return false;
        },
        "the processor list dropped"))
        << tree().describe();
    click(*processor);
    ASSERT_TRUE(waitWindow(Match().withId(10496).withText(processor->text).inside(*sheet)));
    shot("processor chosen");
    // Page by page to the last, which finishes.
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* finish = t.find(Match().withText("Finish").ofClass("Button").inside(*sheet));
          if (finish && finish->visible && finish->enabled) return true;
          if (const Window* more = t.find(Match().withText("Next >").ofClass("Button").inside(*sheet));
              more && more->visible && more->enabled) {
            click(*more);
            settle();
          }
          return false;
        },
        "the wizard's Finish"))
        << tree().describe() << output();
    shot("last page");
    const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(finish);
    click(*finish);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(sheet->hwnd) == nullptr; }, "the wizard closed"))
        << output();
  }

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
          return PaneShows(t, "STOP") && t.find(Match().startingWith("CurrentPC"));
        },
        "the program written and stopped"))
        << tree().describe() << output();
  }
};

}  // namespace gui
