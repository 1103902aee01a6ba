// OsmoView's task window as a person meets it: the Vorn kernel fixture
// program (C tasks and the kernel's tables in an assembler module) debugged
// on the simulator by Debug > Debug Mode; View > RTOS > Task List shows the
// fixture's three tasks named after their start routines (a double click
// shows one's state), Interrupts the vector's handler by name; the RTOS
// tool bar's buttons show their pictures.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "osmofixture.h"
#include "pictures.h"

namespace {

using gui::Item;
using gui::Tree;

class GuiOsmoTasks : public gui::GuiTest {
 protected:
  GuiOsmoTasks() {
    built_ = workspace_.BuildWithKernel();
    args = {workspace_.WindowsPath("ws.zws")};
    registerServers = true;
  }
  static bool HasRow(const Tree& t, const std::string& text) { return t.item("row", text) != nullptr; }

  gui::OsmoKernelWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiOsmoTasks, TheTaskWindowListsTheKernelsTasksAndTheInterruptsTheirHandler) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(gui::HasRtosButton, "the RTOS tool bar"));
  // Each of the kernel's commands on the tool bar shows its picture.
  settle();
  int rtosButtons = 0;
  for (const Item& i : tree().items)
    if (i.kind == "toolbutton" && i.id >= 54150 && i.id <= 54164) {
      ++rtosButtons;
      EXPECT_TRUE(gui::Pictured(pixelsIn(i.rect), i.rect)) << "button " << i.id << " at " << i.rect;
    }
  EXPECT_EQ(8, rtosButtons);  // the Vorn kernel's nine commands but the settings
  shot("rtos-tool-bar");
  ASSERT_TRUE(menu("View>RTOS"));
  const auto taskList = waitItem("menu", "Task List");
  ASSERT_TRUE(taskList);
  EXPECT_EQ(0u, taskList->state & 0x3u);  // a Vorn kernel reader: on
  shot("rtos-menu");
  click(*taskList);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return HasRow(t, "_task_idle") && HasRow(t, "_task_logger"); },
                        "the fixture's tasks in the task list"));
  const Tree tasks = tree();
  for (const char* name : {"_task_idle", "_task_worker", "_task_logger"})
    EXPECT_NE(nullptr, tasks.item("row", name)) << name << "\n" << tasks.describe();
  shot("task-list");

  // A double click on a task shows its state.
  const Item* worker = tasks.item("row", "_task_worker");
  ASSERT_NE(nullptr, worker);
  doubleClick(worker->rect.center());
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.find(gui::Text("TTS_RDY").ofClass("Edit")) != nullptr; },
                        "the task state of _task_worker"));
  const Tree state = tree();
  EXPECT_NE(nullptr, state.find(gui::Text("2").ofClass("Edit"))) << state.describe();
  shot("task-state");

  ASSERT_TRUE(menu("View>RTOS>Interrupts"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return HasRow(t, "int1"); }, "the interrupt list"));
  shot("interrupts");
  key("Escape");
  ASSERT_TRUE(menu("Debug>Build Mode"));
  EXPECT_TRUE(waitUntil([](const Tree& now) { return !gui::HasRtosButton(now); }, "the RTOS tool bar to go"));
}

}  // namespace
