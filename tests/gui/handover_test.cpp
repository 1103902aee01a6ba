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

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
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

bool HandOverPane(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

// The tree of the watch page shown in the watch bar.
const Window* HandOverWatchPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

std::optional<Item> HandOverWatchRow(const Tree& t, const std::string& expression) {
  const Window* page = HandOverWatchPage(t);
  if (!page) return std::nullopt;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == page->hwnd && i.text == expression) return i;
  return std::nullopt;
}

class GuiHandOver : public gui::GuiTest {
 protected:
  GuiHandOver() : workspace_(kHandOverProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // Debug > Debug Mode: the program written and stopped at its start; the
  // watch bar opened from View.
  void EnterDebugMode() {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return HandOverPane(t, "STOP") && !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
    ASSERT_TRUE(menu("View>Watch"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return HandOverWatchPage(t) != nullptr; }, "a watch page"));
  }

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

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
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
        row = HandOverWatchRow(t, "$PC$0");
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
        row = HandOverWatchRow(t, "counter");
        return row && !row->accel.empty() && row->accel.rfind("#", 0) != 0;
      },
      "counter and its value in the watch window"))
      << tree().describe();
  shot("counter in the watch window");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
