// Debug Mode as a person starts it: a Vorn project whose program the run
// tree's toolchain built with debug information, on the simulator.  With
// the installation's servers registered the program is written to the
// simulator and stops; without them the write fails, and the failure's
// message box shows, the "Writing to Target" dialog ends and the IDE
// goes on.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

// The load's progress dialog is up.
bool Writing(const Tree& t) {
  return t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel()) != nullptr;
}

class GuiDebug : public gui::GuiTest {
 protected:
  GuiDebug() : workspace_("int counter;\n\nvoid main(void)\n{\n    for (;;) counter++;\n}\n") {
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

class GuiDebugInstalled : public GuiDebug {
 protected:
  GuiDebugInstalled() { registerServers = true; }
};

// The program's start (the startup code at 0xFE0000) in the CurrentPC
// window, its line the current one; the status bar says STOP.
bool StoppedAtStart(const Tree& t) {
  const Window* pc = t.find(Match().withText("CurrentPC"));
  if (!pc || Writing(t)) return false;
  bool atStart = false, stopped = false;
  for (const gui::Item& i : t.items) {
    if (i.kind == "editline" && i.hot && i.text == "FE0000 _startup:" && t.isDescendant(pc->hwnd, i.window))
      atStart = true;
    if (i.kind == "statuspane" && i.text == "STOP") stopped = true;
  }
  return atStart && stopped;
}

// The text of the message box of that caption, empty while there is none.
std::string BoxText(const Tree& t, const std::string& caption) {
  const Window* box = t.find(Match().withText(caption).ofClass("#32770").topLevel());
  if (!box) return std::string();
  std::string text;
  for (const Window* part : t.findAll(Match().inside(*box))) text += part->text + "\n";
  return text;
}

TEST_F(GuiDebugInstalled, DebugModeLoadsTheProgramAndStopsAtItsStart) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  shot("workspace");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return StoppedAtStart(t) || !BoxText(t, "Zelt").empty(); }, "the program loaded"))
      << output();
  EXPECT_EQ("", BoxText(tree(), "Zelt"));
  EXPECT_TRUE(StoppedAtStart(tree()));
  shot("stopped");
}

// On both desktops: the load's message box is topmost, above the progress
// dialog that is active under it (a window manager stacks by activation).
class GuiDebugOnDesktops : public GuiDebug, public ::testing::WithParamInterface<bool> {
 protected:
  GuiDebugOnDesktops() { windowManager = GetParam(); }
};

TEST_P(GuiDebugOnDesktops, AFailedLoadShowsItsMessageAndTheIdeGoesOn) {
  // No installation registered the debugger side's servers: the simulator
  // connects, but without its memory map the program cannot be written.
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  std::string text;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        text = BoxText(t, "Zelt");
        return !text.empty() && Writing(t);
      },
      "the load's message over the progress dialog"))
      << output();
  EXPECT_NE(std::string::npos, text.find("The target memory cannot be written: 0x00fe0000 - ")) << text;
  shot("load-failed");
  const auto box = waitWindow(Match().withText("Zelt").ofClass("#32770").topLevel());
  ASSERT_TRUE(box);
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*box));
  ASSERT_TRUE(ok);
  click(*ok);
  // The progress dialog ends with the box.
  ASSERT_TRUE(waitUntil([](const Tree& t) { return BoxText(t, "Zelt").empty() && !Writing(t); },
                        "the box and the progress dialog gone"));
  shot("after-failure");
  // The IDE answers: its File menu opens and closes.
  ASSERT_TRUE(menu("File"));
  ASSERT_TRUE(waitItem("menu", "New..."));
  shot("file-menu");
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "New...") == nullptr; }, "the menu closed"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiDebugOnDesktops, ::testing::Bool(), gui::DesktopName);

}  // namespace
