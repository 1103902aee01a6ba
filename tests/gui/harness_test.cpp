// The harness itself on the real program: the inspection's menu items,
// real clicks and keys, screenshots that show what the display shows.
#include <gtest/gtest-spi.h>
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

// The check of the message boxes' titles, on descriptions as the
// inspection gives them: a box titled with a module's name or nothing
// fails the test; one titled with the program's name, and a dialog that is
// not a box, pass.
gui::Tree BoxTree(unsigned hwnd, const std::string& title, const std::string& extraChild = "") {
  const std::string h = std::to_string(hwnd);
  std::string text =
      "zelt-inspect 1\nwindow hwnd=" + h + " parent=0 class=\"#32770\" text=\"" + title +
      "\" visible=1\nwindow hwnd=" + std::to_string(hwnd + 1) + " parent=" + h +
      " class=\"Static\" text=\"Build anyway?\" id=65535 visible=1\nwindow hwnd=" + std::to_string(hwnd + 2) +
      " parent=" + h + " class=\"Button\" text=\"Yes\" id=6 visible=1\n" + extraChild + "end\n";
  gui::Tree t;
  EXPECT_TRUE(gui::ParseTree(text, &t)) << text;
  return t;
}

TEST(GuiBoxTitles, BoxesTitledWithAModulesNameOrNothingFail) {
  static gui::Tree runCtl, untitled;
  runCtl = BoxTree(100, "RunCtl");
  untitled = BoxTree(200, "");
  EXPECT_NONFATAL_FAILURE(gui::CheckMessageBoxCaptions(runCtl), "a message box titled \"RunCtl\"");
  EXPECT_NONFATAL_FAILURE(gui::CheckMessageBoxCaptions(untitled), "a message box titled \"\"");
  // Each box once: the same box met again is not reported again.
  gui::CheckMessageBoxCaptions(runCtl);
  gui::CheckMessageBoxCaptions(BoxTree(300, "Zelt"));
  gui::CheckMessageBoxCaptions(
      BoxTree(400, "", "window hwnd=410 parent=400 class=\"Edit\" text=\"\" id=13315 visible=1\n"));
}

}  // namespace
