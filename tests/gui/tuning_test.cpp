// The tuning window as a person meets it on the simulator: the add-in is
// connected; in debug mode View > Tuning opens the window with its four
// columns and no settings (the simulator's module list has no tuning
// function), and the same command closes it again.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;
using gui::Window;

const char kTuningProgram[] =
    "int speed;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        speed++;\n"
    "    }\n"
    "}\n";

const Window* ShownTuningBar(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && gui::Plain(w.text) == "Tuning" && w.rect.width() > 40 && w.rect.height() > 40) return &w;
  return nullptr;
}

// The rows and the column headers of the list inside the tuning bar.
int TuningItems(const Tree& t, const char* kind) {
  const Window* bar = ShownTuningBar(t);
  if (!bar) return -1;
  int n = 0;
  for (const Item& i : t.items)
    if (i.kind == kind && t.isDescendant(bar->hwnd, i.window)) ++n;
  return n;
}

class GuiTuning : public gui::GuiTest {
 protected:
  GuiTuning() : workspace_(kTuningProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiTuning, ViewTuningOpensAnEmptyTuningWindowAndClosesIt) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "statuspane" && i.text == "STOP") return true;
        return false;
      },
      "the program loaded and stopped"))
      << output();
  ASSERT_TRUE(menu("View>Tuning")) << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TuningItems(t, "row") == 0; }, "the empty tuning window"))
      << output();
  shot("tuning window");
  ASSERT_TRUE(menu("View>Tuning")) << output();
  EXPECT_TRUE(waitUntil([](const Tree& t) { return ShownTuningBar(t) == nullptr; }, "the tuning window closed"));
  shot("tuning closed");
  EXPECT_TRUE(running()) << output();
}

}  // namespace
