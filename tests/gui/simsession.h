// A new Vorn project in a simulator session, reached as a new user
// reaches it: Debug Mode on a project without a profile starts the
// debugger-settings wizard, which a person walks by clicks (the simulator,
// chosen already, on the connection page, the processor of the list, Next
// page by page and Finish write the profile, connect and load the program).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"
#include "sourcemarks.h"

namespace gui {

// A program of the less-trodden windows' cases, typed as a person types
// it: no indentation (the editor indents).
inline const char kSymbolProgram[] =
    "volatile int stop, counter;\n"
    "int table[4] = {1, 2, 3, 4};\n"
    "long total;\n"
    "\n"
    "static int twice(int v)\n"
    "{\n"
    "return v + v;\n"
    "}\n"
    "\n"
    "static void add(int v)\n"
    "{\n"
    "total = total + twice(v);\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "int i;\n"
    "for (i = 0; !stop; i = (i + 1) & 3) {\n"
    "counter++;\n"
    "add(table[i]);\n"
    "}\n"
    "return 0;\n"
    "}\n";
inline constexpr int kSymbolCountLine = 19;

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
  // The MDI child titled "Mixed ...".
  static const Window* Mixed(const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && !w.topLevel() && w.text.rfind("Mixed", 0) == 0 && w.rect.width() > 100) return &w;
    return nullptr;
  }
  static std::vector<std::string> Texts(const Tree& t, const Window* w) {
    std::vector<std::string> texts;
    for (const Item* i : Lines(t, w)) texts.push_back(i->text);
    return texts;
  }
  static bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // A drop-down list's entry chosen by the keyboard: the box focused by a
  // click (its dropped list closed again), then Down until it shows.
  void ChooseByKeys(const Window& dialog, long long id, const std::string& text) {
    const auto box = waitWindow(Match().withId(id).ofClass("ComboBox").inside(dialog));
    ASSERT_TRUE(box);
    int downs = 0;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(box->hwnd);
          if (now && now->text == text) return true;
          if (now && now->focused && downs < 12) {
            key("Down");
            ++downs;
          } else if (now && !now->focused) {
            click(*now);
            key("Escape");
          }
          settle();
          return false;
        },
        text + " chosen"))
        << tree().describe();
  }
  // The address box of the mixed window: the text typed and Enter.
  void TypeAddress(const std::string& text) {
    const Tree t = tree();
    const Window* mixed = Mixed(t);
    ASSERT_TRUE(mixed) << t.describe();
    const Window* box = t.find(Match().withId(10001).ofClass("ComboBox").inside(*mixed));
    ASSERT_TRUE(box) << t.describe();
    ASSERT_TRUE(clickToFocus(*box, "the mixed window's address box"));
    key("Home");
    key("shift+End");
    type(text);
    key("Return");
  }
  // The shown page of the symbol window saved by its context menu's Save
  // As into a file of the sandbox; its text.
  std::string SavedPage(const std::string& file) {
    std::optional<Item> row;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          row.reset();
          for (const Window& w : t.windows) {
            if (!w.visible || w.cls != "SysListView32") continue;
            bool inSymbols = false;
            for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
              inSymbols |= gui::Plain(a->text).rfind("Symbol", 0) == 0;
            if (!inSymbols) continue;
            for (const Item& i : t.items)
              if (i.kind == "row" && i.window == w.hwnd && i.index == 0) row = i;
          }
          return row.has_value();
        },
        "a row of the symbol window"))
        << tree().describe();
    if (!row) return std::string();
    click(row->rect.center());
    settle();
    rightClick(row->rect.center());
    const auto save = waitItem("menu", "Save As...");
    EXPECT_TRUE(save) << tree().describe();
    if (!save) return std::string();
    click(*save);
    std::optional<Window> name;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* box = t.find(Match().withText("Save As").ofClass("#32770").topLevel()))
            if (const Window* edit = t.find(Match().withId(0x480).ofClass("Edit").inside(*box))) name = *edit;
          return name.has_value();
        },
        "the file name box"))
        << tree().describe();
    if (!name) return std::string();
    EXPECT_TRUE(clickToFocus(*name, "the file name box"));
    key("Home");
    key("shift+End");
    type("C:\\" + file);
    key("Return");
    std::string text;
    EXPECT_TRUE(waitUntil(
        [&](const Tree&) {
          text = Read(std::filesystem::path(root()) / file);
          return !text.empty();
        },
        file + " written"));
    return text;
  }
  static std::string LineOf(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first;
      if (words >> first && first == name) return line;
    }
    return std::string();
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
