// Handing what is under the mouse from one debugger window to another, as
// a person does it in debug mode on the simulator: a right click on a
// register of the register window and "Add to Watch" watches the register
// of its bank; "Show Memory" opens the memory window at the address the
// register holds; in the source window of a user whose TextDesk profile
// lists the debugger's context commands, a right click on a variable and
// "Add to Watch" watches it.  The shared debug item carries each hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;
using gui::Window;

const char kHandOverProgram[] =
    "int counter;\n"
    "int total;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "        total += counter;\n"
    "    }\n"
    "}\n";

class GuiHandOver : public gui::SimulatorDebugTest {
 protected:
  GuiHandOver() : SimulatorDebugTest(kHandOverProgram) {}

  // A click on the item, a right click and a click on the context menu's
  // entry.
  void Choose(const Item& at, const std::string& entry) {
    click(at.rect.center());
    settle();
    rightClick(at.rect.center());
    const auto chosen = waitItem("menu", entry);
    ASSERT_TRUE(chosen) << tree().describe();
    shot("context menu with " + entry);
    click(*chosen);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.item("menu", entry) == nullptr; }, "the menu closed"));
  }

  std::optional<Item> WaitRegister(const std::string& name) {
    std::optional<Item> found;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "register" && i.text == name) found = i;
          return found.has_value();
        },
        "the register window's " + name);
    return found;
  }
};

TEST_F(GuiHandOver, ARegisterGoesToTheWatchWindow) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> pc = WaitRegister("PC");
  ASSERT_TRUE(pc) << tree().describe();
  shot("register window");
  Choose(*pc, "Add to Watch");
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        // The register window names the bank its register belongs to.
        row = gui::WatchBarRow(t, "$PC$0");
        return row.has_value();
      },
      "$PC$0 in the watch window"))
      << tree().describe();
  shot("PC in the watch window");
  EXPECT_TRUE(running()) << output();
}

}  // namespace

namespace {

// "Show Memory" on the stack pointer opens the memory window at the
// address the register holds.
TEST_F(GuiHandOver, ARegistersValueOpensTheMemoryWindowThere) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> sp = WaitRegister("XSP");
  ASSERT_TRUE(sp) << tree().describe();
  const long value = std::stol(sp->accel, nullptr, 16);
  ASSERT_GT(value, 0) << sp->accel;
  Choose(*sp, "Show Memory");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "memoryunit" && i.id == value) return true;
        return false;
      },
      "the memory window at " + sp->accel))
      << tree().describe();
  shot("memory window at the stack pointer");
  EXPECT_TRUE(running()) << output();
}

}  // namespace

namespace {

// The variable's name begins its line, where a click at the line's start
// puts the caret on it.
const char kSourceProgram[] =
    "int counter;\n"
    "int total;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "counter++;\n"
    "        total += counter;\n"
    "    }\n"
    "}\n";
constexpr int kCounterLine = 7;

// The MDI child whose title holds the text.
const Window* SourceChild(const Tree& t, const std::string& part) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.topLevel() || w.text.find(part) == std::string::npos || w.rect.width() <= 100 ||
        w.rect.height() <= 60 || w.text.rfind("CurrentPC", 0) == 0)
      continue;
    return &w;
  }
  return nullptr;
}

std::vector<const Item*> SourceLines(const Tree& t, const Window* w) {
  std::vector<const Item*> lines;
  if (!w) return lines;
  for (const Item& i : t.items)
    if (i.kind == "editline" && t.isDescendant(w->hwnd, i.window)) lines.push_back(&i);
  return lines;
}

class GuiSourceHandOver : public GuiHandOver {
 protected:
  GuiSourceHandOver() {
    workspace_.Write("p/main.c", kSourceProgram);
    built_ = workspace_.Build(ZELT_BIN);
  }

  // main.c opened from the file view.
  void OpenMain() {
    const auto source = fileViewRow("main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    ASSERT_TRUE(
        waitUntil([](const Tree& t) { return !SourceLines(t, SourceChild(t, "main.c")).empty(); }, "main.c shown"));
  }
};

TEST_F(GuiSourceHandOver, AVariableOfTheSourceWindowGoesToTheWatchWindow) {
  EnterDebugMode();
  OpenMain();
  std::optional<Item> line;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : SourceLines(t, SourceChild(t, "main.c")))
          if (i->index == kCounterLine) line = *i;
        return line.has_value();
      },
      "the line of counter"));
  const gui::Point onWord{line->rect.left + 40, line->rect.center().y};
  click(onWord);
  settle();
  rightClick(onWord);
  const auto entry = waitItem("menu", "Add to Watch");
  ASSERT_TRUE(entry) << tree().describe();
  shot("source window context menu");
  click(*entry);
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        // Stopped before the start-up code cleared it: a value, whatever it is.
        row = gui::WatchBarRow(t, "counter");
        return row && !row->accel.empty() && row->accel.rfind("#", 0) != 0;
      },
      "counter and its value in the watch window"))
      << tree().describe();
  shot("counter in the watch window");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
