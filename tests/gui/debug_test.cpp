// A debug session as a person starts one on a new project: the simulator
// profile added through the debugger tree's context menu, F5, and the
// View menu then lists the debugger windows, the current-PC window among
// them, each opening by a click.
//
// Disabled until the session reaches a stop: with the Debug build the
// object reader's report of the program's debug information waits on a
// message box that never shows; with the Release build writing the program
// to the simulator fails ("The address range is not aligned to the access
// width") and its progress dialog stays.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiDebugSession : public gui::NewProjectTest {
 protected:
  GuiDebugSession() { registerServers = true; }
  // A simulator profile beside the project, added through the debugger
  // tree's context menu: the first profile becomes the active one.
  void AddSimulatorProfile() {
    std::ofstream(Folder() / "sim.zdp", std::ios::binary)
        << "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\n"
           "[Target]\r\nProcessor=VornD2\r\n[Program]\r\nLoadFile=C:\\Hello\\Debug\\Hello.abs\r\n"
           "LoadFileSyncBuilder=0\r\n";
    const auto tab = waitItem("tab", "Debugger");
    ASSERT_TRUE(tab);
    click(*tab);
    const auto view = waitWindow(Match().ofClass("SysTreeView32").withId(59648));
    ASSERT_TRUE(view);
    rightClick(gui::Point{view->rect.left + 40, view->rect.top + 40});
    const auto add = waitItem("menu", "Add Profile...");
    ASSERT_TRUE(add);
    click(*add);
    ASSERT_TRUE(waitWindow(Match().ofClass("#32770").topLevel()));
    type("C:\\Hello\\sim.zdp");
    key("Return");
    ASSERT_TRUE(waitGone(Match().ofClass("#32770").topLevel()));
    ASSERT_TRUE(waitItem("treeitem", "Debugger Profiles"));
  }
};

TEST_F(GuiDebugSession, DISABLED_ViewListsTheDebuggerWindowsOnceTheSessionRunsAndEachOpensByAClick) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  AddSimulatorProfile();
  shot("profile added");
  key("F5");
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC"))) << output();
  shot("session");
  ASSERT_TRUE(menu("View"));
  ASSERT_TRUE(waitItem("menu", "Current PC Window"));
  shot("view");
  for (const std::string name : {"Symbol", "Assemble", "Call Stack", "Register", "Memory"}) {
    ASSERT_TRUE(menu("View>" + name));
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && gui::Plain(w.text).find(name) != std::string::npos && w.rect.width() > 40 &&
                w.rect.height() > 40)
              return true;
          return false;
        },
        "a window " + name));
    shot("opened " + name);
  }
  key("shift+F5");
}

}  // namespace
