// A register handed from the register window to the watch window, in
// debug mode on the simulator: a right click on a register and "Add to
// Watch" gives a row "$<name>$<bank>" that shows the value the register
// window shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "debugwindows.h"
#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;

const char kSymRegProgram[] =
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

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

class GuiSymRegWatch : public gui::SimulatorDebugTest {
 protected:
  GuiSymRegWatch() : SimulatorDebugTest(kSymRegProgram) {}

  // The register's context menu and its "Add to Watch"; then the row of
  // the expression and its value beside the register window's.
  void AddToWatch(const std::string& name, const std::string& expression) {
    std::optional<Item> reg;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          reg = gui::RegisterShown(t, name);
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
          row = gui::WatchBarRow(t, expression);
          reg = gui::RegisterShown(t, name);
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
};

TEST_F(GuiSymRegWatch, ARegistersWatchRowShowsTheRegisterWindowsValue) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Register"));
  AddToWatch("PC", "$PC$0");
  AddToWatch("XSP", "$XSP$0");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
