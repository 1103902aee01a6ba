// OsmoView's window commands while the program runs, as a person meets
// them in View > RTOS: grayed, and their check still says whether the
// window is open: the Task List open while the fixture program runs shows
// checked, and after its close box closed it meanwhile, unchecked.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "debugwindows.h"
#include "harness.h"
#include "osmofixture.h"

namespace {

using gui::Item;
using gui::Tree;

constexpr std::uint32_t kOsmoGrayed = 0x3;  // MF_GRAYED | MF_DISABLED
constexpr std::uint32_t kChecked = 0x8;

class GuiOsmoStates : public gui::GuiTest {
 protected:
  GuiOsmoStates() {
    built_ = workspace_.BuildWithKernel();
    args = {workspace_.WindowsPath("ws.zws")};
    registerServers = true;
  }
  // The state of View > RTOS > Task List, the menu closed again.
  std::uint32_t TaskListState(const std::string& step) {
    EXPECT_TRUE(menu("View>RTOS"));
    const auto item = waitItem("menu", "Task List");
    EXPECT_TRUE(item);
    shot(step);
    // Out of the menus and of the menu bar's keyboard mode.
    key("Escape");
    key("Escape");
    for (int i = 0; i < 2 && MenuMode(tree()); ++i) key("Escape");
    EXPECT_TRUE(waitUntil([](const Tree& t) { return !MenuMode(t); }, "the menus to close"));
    return item ? item->state : 0;
  }

  static bool MenuMode(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "menu" || (i.kind == "menubar" && i.hot)) return true;
    return false;
  }

  gui::OsmoKernelWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiOsmoStates, WhileTheProgramRunsTheWindowCommandsKeepShowingWhetherTheirWindowIsOpen) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(gui::HasRtosButton, "the RTOS tool bar"));
  ASSERT_TRUE(menu("View>RTOS>Task List"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("row", "_task_idle") != nullptr; }, "the task list"));
  const std::uint32_t stopped = TaskListState("stopped-window-open");
  EXPECT_EQ(0u, stopped & kOsmoGrayed);
  EXPECT_NE(0u, stopped & kChecked);

  ASSERT_TRUE(menu("Debug>Go"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::PaneShows(t, "RUN"); }, "the status bar showing RUN"))
      << output();
  const std::uint32_t running = TaskListState("running-window-open");
  EXPECT_NE(0u, running & kOsmoGrayed) << "no window command while the program runs";
  EXPECT_NE(0u, running & kChecked) << "the open window keeps its check";

  // The task window closed while the program runs: the command shows it.
  // The task window closed by its close box while the program runs.
  {
    const Tree t = tree();
    std::optional<Item> close;
    for (const gui::Window& w : t.windows)
      if (w.visible && w.text == "Task")
        for (const Item* i : t.itemsOf(w.hwnd))
          if (i->kind == "caption" && i->text == "close") close = *i;
    ASSERT_TRUE(close) << t.describe();
    click(*close);
  }
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("row", "_task_idle") == nullptr; }, "the task list to go"));
  const std::uint32_t closed = TaskListState("running-window-closed");
  EXPECT_NE(0u, closed & kOsmoGrayed);
  EXPECT_EQ(0u, closed & kChecked) << "no check for a window that is not open";

  ASSERT_TRUE(menu("Debug>Stop"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::PaneShows(t, "STOP"); }, "the status bar showing STOP"));
  const std::uint32_t after = TaskListState("stopped-window-closed");
  EXPECT_EQ(0u, after & kOsmoGrayed);
  EXPECT_EQ(0u, after & kChecked);
}

}  // namespace
