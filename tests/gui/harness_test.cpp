// The harness itself on the real program: the inspection's menu items,
// real clicks and keys, screenshots that show what the display shows.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

class GuiHarness : public gui::GuiTest {};

TEST_F(GuiHarness, AClickOnAMenuBarItemOpensItsMenuAndEscapeClosesIt) {
  auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  click(*file);
  auto open = waitItem("menu", "Open...");
  ASSERT_TRUE(open);
  shot("file-menu");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const gui::Tree& t) { return t.item("menu", "Open...") == nullptr; }, "the menu to close"));
  shot("closed");
}

}  // namespace
