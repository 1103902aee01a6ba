// OsmoView as a person meets it: a Vorn project whose program carries the
// Osmo kernel's event symbol, debugged on the simulator by Debug > Debug
// Mode; the debugger server connects the RTOS add-in, whose system tool
// bar shows and whose RTOS popup joins the View menu with the Vorn
// kernel's commands (off while no kernel reader is there); leaving debug
// mode takes both away.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;

constexpr std::uint32_t kRtosGrayed = 0x3;  // MF_GRAYED | MF_DISABLED

class GuiOsmoView : public gui::GuiTest {
 protected:
  GuiOsmoView() : workspace_("int OsmoC_EVT;\nint counter;\n\nvoid main(void)\n{\n    for (;;) counter++;\n}\n") {
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
    registerServers = true;
  }

  // A button of the RTOS add-in's system tool bar.
  static bool HasRtosButton(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "toolbutton" && i.id == 54150) return true;
    return false;
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// With the debugger side's servers registered the program loads, the RTOS
// tool bar comes and View offers the RTOS popup with the Vorn kernel's
// commands, grayed while there is no reader for that kernel; Build Mode
// takes the tool bar away again.
TEST_F(GuiOsmoView, DebuggingAKernelProgramBringsTheRtosMenuAndToolBar) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  shot("workspace");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(HasRtosButton, "the RTOS tool bar"));
  shot("rtos-toolbar");
  ASSERT_TRUE(menu("View>RTOS"));
  const auto first = waitItem("menu", "Task List");
  ASSERT_TRUE(first);
  shot("rtos-menu");
  const Tree t = tree();
  for (const char* text : {"Task List", "Task State", "Event Flags and Synchronization", "Memory Pool",
                           "Cyclic and Alarm Handlers", "Interrupts", "System State", "Tracker", "RTOS Settings..."}) {
    const Item* item = t.item("menu", text);
    ASSERT_NE(nullptr, item) << text << "\n" << t.describe();
    EXPECT_NE(0u, item->state & kRtosGrayed) << text;  // no kernel reader yet
  }
  EXPECT_EQ(nullptr, t.item("menu", "Fixed-size Memory Pools"));  // not a Vorn kernel's
  key("Escape");
  key("Escape");
  ASSERT_TRUE(menu("Debug>Build Mode"));
  EXPECT_TRUE(waitUntil([](const Tree& now) { return !HasRtosButton(now); }, "the RTOS tool bar to go"));
  shot("left");
}

}  // namespace
