// A register handed from the register window to the watch window, in
// debug mode on the simulator: a right click on a register and "Add to
// Watch" gives a row "$<name>$<bank>" that shows the value the register
// window shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

const char kSymRegProgram[] =
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

bool SymRegPane(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

const Window* SymRegWatchPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

std::optional<Item> SymRegWatchRow(const Tree& t, const std::string& expression) {
  const Window* page = SymRegWatchPage(t);
  if (!page) return std::nullopt;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == page->hwnd && i.text == expression) return i;
  return std::nullopt;
}

std::optional<Item> SymRegRegister(const Tree& t, const std::string& name) {
  for (const Item& i : t.items)
    if (i.kind == "register" && i.text == name) return i;
  return std::nullopt;
}

// A shown value read as hexadecimal ("0x" or not); nothing for a text
// that does not begin with a hexadecimal number (an error such as
// "#unreadable").
std::optional<unsigned long> SymRegNumber(const std::string& text) {
  if (text.empty() || text[0] == '#') return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 16);
  if (end == text.c_str()) return std::nullopt;
  return value;
}

class GuiSymRegWatch : public gui::GuiTest {
 protected:
  GuiSymRegWatch() : workspace_(kSymRegProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // Debug mode with the program written and stopped at its start, the
  // watch bar and the register window open.
  void EnterDebugMode() {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return SymRegPane(t, "STOP") && !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
    ASSERT_TRUE(menu("View>Watch"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return SymRegWatchPage(t) != nullptr; }, "a watch page"));
    ASSERT_TRUE(menu("View>Register"));
  }

  // The register's context menu and its "Add to Watch"; then the row of
  // the expression and its value beside the register window's.
  void AddToWatch(const std::string& name, const std::string& expression) {
    std::optional<Item> reg;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          reg = SymRegRegister(t, name);
          return reg.has_value();
        },
        "the register window's " + name))
        << tree().describe();
    click(reg->rect.center());
    settle();
    rightClick(reg->rect.center());
    const auto entry = waitItem("menu", "Add to Watch");
    ASSERT_TRUE(entry) << tree().describe();
    shot(name + " context menu");
    click(*entry);
    std::optional<Item> row;
    waitUntil(
        [&](const Tree& t) {
          row = SymRegWatchRow(t, expression);
          reg = SymRegRegister(t, name);
          if (!row || !reg) return false;
          const auto shown = SymRegNumber(row->accel);
          return shown && shown == SymRegNumber(reg->accel);
        },
        expression + " with the register window's value");
    shot(expression + " in the watch window");
    ASSERT_TRUE(row) << tree().describe();
    ASSERT_TRUE(reg) << tree().describe();
    ASSERT_TRUE(SymRegNumber(reg->accel)) << reg->accel;
    EXPECT_EQ(SymRegNumber(row->accel), SymRegNumber(reg->accel))
        << expression << " shows \"" << row->accel << "\", the register window \"" << reg->accel << "\"";
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiSymRegWatch, ARegistersWatchRowShowsTheRegisterWindowsValue) {
  EnterDebugMode();
  AddToWatch("PC", "$PC$0");
  AddToWatch("XSP", "$XSP$0");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
