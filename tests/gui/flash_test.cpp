// The flash dialog as a person opens it: Debug Mode on the simulator, then
// Debug > Flash Memory...; the dialog shows the memory map's flash areas
// (the simulator has none, which it says: every operation is disabled) and
// OK closes it.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

class GuiFlash : public gui::GuiTest {
 protected:
  GuiFlash() : workspace_("int counter;\n\nvoid main(void)\n{\n    for (;;) counter++;\n}\n") {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

bool Stopped(const Tree& t) {
  for (const gui::Item& i : t.items)
    if (i.kind == "statuspane" && i.text == "STOP") return true;
  return false;
}

TEST_F(GuiFlash, TheFlashDialogOpensFromTheDebugMenuAndOkClosesIt) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(Stopped, "the program loaded")) << output();
  ASSERT_TRUE(menu("Debug>Flash Memory..."));
  // It says first that there is nothing to program.
  const auto said = waitWindow(Match().withText("The target has no flash memory to program."));
  ASSERT_TRUE(said) << tree().describe();
  {
    const Tree t = tree();
    const Window* box = t.byHandle(said->parent);
    const Window* ok = box ? t.find(Match().withText("OK").ofClass("Button").inside(*box)) : nullptr;
    ASSERT_TRUE(ok) << t.describe();
    click(*ok);
  }
  ASSERT_TRUE(waitGone(Match().withText("The target has no flash memory to program.")));
  auto dialog = waitWindow(Match().withText("Flash Memory").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  shot("flash-dialog");
  const Tree t = tree();
  const Window* ok = t.find(Match().withText("OK").inside(*dialog));
  const Window* erase = t.find(Match().withText("&Erase").inside(*dialog));
  ASSERT_TRUE(ok && erase) << t.describe();
  EXPECT_FALSE(erase->enabled);
  click(*ok);
  EXPECT_TRUE(waitGone(Match().withText("Flash Memory").ofClass("#32770").topLevel()));
}

}  // namespace
