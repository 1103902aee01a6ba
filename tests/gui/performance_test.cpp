// The performance and emulator status windows as a person meets them on
// the simulator: both add-ins are connected; in debug mode View >
// Performance opens the performance window with its CPU run time and
// event lap time rows and the empty row for a new section; the emulator
// status window, made hidden when its add-in connected, opens by View >
// Emulator Status and says in its one row that the simulator's definition
// names no status items.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

const char kPerfProgram[] =
    "int ticks;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        ticks++;\n"
    "    }\n"
    "}\n";

// A shown window of that title, big enough to hold a list.
const Window* ShownBar(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows)
    if (w.visible && gui::Plain(w.text) == title && w.rect.width() > 40 && w.rect.height() > 40) return &w;
  return nullptr;
}

// The rows of the list view inside the bar of that title.
int RowsIn(const Tree& t, const std::string& title) {
  const Window* bar = ShownBar(t, title);
  if (!bar) return -1;
  int rows = 0;
  for (const Item& i : t.items)
    if (i.kind == "row" && t.isDescendant(bar->hwnd, i.window)) ++rows;
  return rows;
}

class GuiPerformance : public gui::GuiTest {
 protected:
  GuiPerformance() : workspace_(kPerfProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  static std::function<bool(const Tree&)> Pane(const std::string& text) {
    return [text](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == "statuspane" && i.text == text) return true;
      return false;
    };
  }
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiPerformance, ThePerformanceWindowShowsTheTimerRowsInDebugMode) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(Pane("STOP"), "the program loaded and stopped")) << output();
  // The emulator status window was made at the connection, hidden.
  EXPECT_EQ(nullptr, ShownBar(tree(), "Emulator Status"));
  shot("debug mode");

  // View > Performance opens the window: two timer rows and the empty row.
  ASSERT_TRUE(menu("View>Performance")) << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return RowsIn(t, "Performance") == 3; }, "the performance rows"))
      << output();
  shot("performance window");

  // View > Emulator Status shows it: nothing to show on the simulator, which it says.
  ASSERT_TRUE(menu("View>Emulator Status")) << output();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Window* bar = ShownBar(t, "Emulator Status");
        int rows = 0;
        bool said = false;
        for (const Item& i : t.items)
          if (bar && i.kind == "row" && t.isDescendant(bar->hwnd, i.window)) {
            ++rows;
            said = i.text.find("The target reports no emulator status.") != std::string::npos;
          }
        return rows == 1 && said;
      },
      "the emulator status window saying it has nothing to show"))
      << output();
  shot("emulator status window");
  ASSERT_TRUE(menu("View>Emulator Status")) << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return ShownBar(t, "Emulator Status") == nullptr; },
                        "the emulator status window closed"))
      << output();

  // The same command closes the performance window again.
  ASSERT_TRUE(menu("View>Performance"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return ShownBar(t, "Performance") == nullptr; }, "the window closed"));
  shot("performance closed");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
