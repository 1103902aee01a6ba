// OsmoView's task window as a person meets it: the Vorn kernel fixture
// program (C tasks and the kernel's tables in an assembler module) debugged
// on the simulator by Debug > Debug Mode; View > RTOS > Task List shows the
// fixture's three tasks named after their start routines (a double click
// shows one's state), Interrupts the vector's handler by name; the RTOS
// tool bar's buttons show their pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "pictures.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;

std::string FixtureText(const char* name) {
  std::ifstream in(std::string(OSMOVIEW_VORN_FIXTURE) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GuiOsmoTasks : public gui::GuiTest {
 protected:
  GuiOsmoTasks() : workspace_(FixtureText("main.c")) {
    workspace_.WriteFile("p/kernel.asm", FixtureText("kernel.asm"));
    built_ = Build();
    args = {workspace_.WindowsPath("ws.zws")};
    registerServers = true;
  }
  // main.c and the kernel module with debug information, linked by the run
  // tree's toolchain.
  bool Build() const {
    const std::string dir = (workspace_.Folder() / "p").string();
    const std::string drive = "cd '" + dir + "' && env -i PATH=/usr/bin:/bin TMP=/tmp TEMP=/tmp HOME='" + dir +
                              "' ZELT_REGISTRY='" + dir + "/registry.txt' '" + ZELT_BIN + "/qrdrive' ";
    const std::string steps[] = {
        drive + "-g -c main.c >build.log 2>&1",
        drive + "-g -c kernel.asm >>build.log 2>&1; test -f kernel.rel",
        drive +
            "-g -la main.rel kernel.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib -o main.abs >>build.log "
            "2>&1",
    };
    for (const std::string& step : steps)
      if (std::system(step.c_str()) != 0) return false;
    return true;
  }
  static bool HasRtosButton(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "toolbutton" && i.id == 54150) return true;
    return false;
  }
  static bool HasRow(const Tree& t, const std::string& text) { return t.item("row", text) != nullptr; }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiOsmoTasks, TheTaskWindowListsTheKernelsTasksAndTheInterruptsTheirHandler) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(HasRtosButton, "the RTOS tool bar"));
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
  EXPECT_TRUE(waitUntil([](const Tree& now) { return !HasRtosButton(now); }, "the RTOS tool bar to go"));
}

}  // namespace
