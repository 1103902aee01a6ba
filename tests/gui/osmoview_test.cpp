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
  GuiOsmoView() {
    workspace_.Write("ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nP=.\\p\r\n");
    workspace_.Write(
        "p/P.zpr",
        "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=main.zdp\r\n[PROFILE.zdp]\r\nmain.zdp=.\r\n");
    workspace_.Write("p/P.zbp",
                     "[PROJECT]\r\nOutput=main.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;\r\nSOURCECOUNT=1\r\n"
                     "SOURCE0=main.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\r\n");
    workspace_.Write(
        "p/main.zdp",
        "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=2\r\n"
        "[Target]\r\nProcessor=VornD2\r\n[Program]\r\nLoadFile=main.abs\r\nLoadFileSyncBuilder=0\r\n");
    workspace_.Write("p/main.c", "int OsmoC_EVT;\nint counter;\n\nvoid main(void)\n{\n    for (;;) counter++;\n}\n");
    built_ = Build();
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // The program, compiled and linked by the toolchain of the run tree with
  // debug information.
  bool Build() {
    const std::string dir = (workspace_.Folder() / "p").string();
    const std::string bin = std::string(ZELT_BIN) + "/";
    const std::string env =
        "env -i PATH=/usr/bin:/bin TMP=/tmp TEMP=/tmp HOME='" + dir + "' ZELT_REGISTRY='" + dir + "/registry.txt' ";
    const std::string compile = "cd '" + dir + "' && " + env + "'" + bin + "qrdrive' -g -c main.c >build.log 2>&1";
    const std::string link = "cd '" + dir + "' && " + env + "'" + bin +
                             "qrdrive' -g -la main.rel VornD2.lcf cVornstart.rel cVornio.lib cVornml.lib "
                             "-o main.abs >>build.log 2>&1";
    return std::system(compile.c_str()) == 0 && std::system(link.c_str()) == 0;
  }

  // A button of the RTOS add-in's system tool bar.
  static bool HasRtosButton(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "toolbutton" && i.id == 54150) return true;
    return false;
  }

  gui::TestWorkspace workspace_;
  bool built_ = false;
};

// Off until Debug Mode loads a program on this road: the program's write
// to the simulator fails on the load's progress worker, whose error box is
// never shown, so the "Writing to Target" dialog waits for ever (with any
// program, kernel or not).  The simulator road (OsmoViewOnSimulator) covers
// the add-in's connection meanwhile.
TEST_F(GuiOsmoView, DISABLED_DebuggingAKernelProgramBringsTheRtosMenuAndToolBar) {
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
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  EXPECT_TRUE(waitUntil([](const Tree& now) { return !HasRtosButton(now); }, "the RTOS tool bar to go"));
  shot("left");
}

}  // namespace
