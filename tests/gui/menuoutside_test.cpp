// A click outside an open menu closes it wherever it lands: on the screen
// beside the main frame (the bare root, or a window manager's desktop) as
// on the program's own windows, and the program takes the next click as
// usual.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Point;
using gui::Window;

class GuiMenuOutside : public gui::NewProjectTest, public ::testing::WithParamInterface<std::string> {
 protected:
  GuiMenuOutside() { onDesktop(GetParam()); }
  // A point of the screen left of the main frame, on none of the program's windows.
  Point besideTheFrame() {
    const Window frame = mainFrame();
    const Point p{frame.rect.left / 2, (frame.rect.top + frame.rect.bottom) / 2};
    EXPECT_GT(frame.rect.left, 20) << frame.rect;
    return p;
  }
  // The menu shown closes at a click beside the frame, and the menu bar's
  // Window menu opens by the next click.
  void ClosesByAClickBesideTheFrame(const std::string& step, int button) {
    ASSERT_TRUE(waitWindow(Match().ofClass("#32768").topLevel())) << tree().describe();
    shot(step);
    click(besideTheFrame(), button);
    ASSERT_TRUE(waitGone(Match().ofClass("#32768"))) << tree().describe();
    shot(step + " closed by a click beside the frame");
    ASSERT_TRUE(menu("Window"));
    EXPECT_TRUE(waitItem("menu", "Close All")) << tree().describe();
    key("Escape");
    key("Escape");
    EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
  }
};

TEST_P(GuiMenuOutside, TheFileViewsMenuClosesByAClickBesideTheFrame) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  const auto row = fileViewRow("main.c");
  ASSERT_TRUE(row) << tree().describe();
  rightClick(row->rect.center());
  ClosesByAClickBesideTheFrame("the file view's menu", 1);
  ASSERT_FALSE(HasFatalFailure());
  // A right click closes it as well.
  rightClick(row->rect.center());
  ClosesByAClickBesideTheFrame("the file view's menu again", 3);
}

TEST_P(GuiMenuOutside, AMenuOfTheBarClosesByAClickBesideTheFrame) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("File"));
  ClosesByAClickBesideTheFrame("the file menu", 1);
  ASSERT_FALSE(HasFatalFailure());
  // A sub-menu open too: both close.
  ASSERT_TRUE(menu("Project>Add to Project"));
  ASSERT_TRUE(waitUntil([](const gui::Tree& t) { return t.findAll(Match().ofClass("#32768").topLevel()).size() == 2; },
                        "the sub-menu open beside its menu"))
      << tree().describe();
  ClosesByAClickBesideTheFrame("add to project", 1);
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiMenuOutside, ::testing::ValuesIn(gui::DesktopNames()), gui::DesktopOf);

}  // namespace
