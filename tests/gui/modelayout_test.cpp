// The arrangement each mode keeps, as a person leaves it: a maximised frame
// stays maximised, and the source windows keep their order and main.c its
// maximised place, from Build Mode to Debug Mode and back, twice, with
// main.c opened again in the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"
#include "sourcemarks.h"

namespace modelayout {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr std::uint32_t kMaximized = 0x01000000;  // WS_MAXIMIZE

class GuiModeLayout : public gui::SimulatorSessionTest {
 protected:
  GuiModeLayout() { windowManager = true; }

  // The source windows of the document area, the one in front first.
  static std::vector<std::string> SourceOrder(const Tree& t) {
    std::vector<std::string> order;
    const Window* area = t.find(gui::Class("MDIClient"));
    if (!area) return order;
    for (const Window& w : t.windows)
      if (w.parent == area->hwnd && w.text.rfind("C:\\Hello\\", 0) == 0) order.push_back(w.text.substr(9));
    return order;
  }
  static bool MainMaximized(const Tree& t) {
    const Window* w = gui::Child(t, "main.c");
    return w && (w->style & kMaximized);
  }
  static bool FrameMaximized(const Tree& t) {
    const Window* frame = t.mainFrame();
    return frame && (frame->style & kMaximized);
  }
  // main.c in front by a double click on its row of the file view.
  void MainInFront() {
    const auto row = fileViewRow("main.c");
    ASSERT_TRUE(row) << tree().describe();
    doubleClick(row->rect.center());
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const auto order = SourceOrder(t);
          return !order.empty() && order.front() == "main.c";
        },
        "main.c in front"))
        << ::testing::PrintToString(SourceOrder(tree()));
  }
  void BackInBuildMode(const std::vector<std::string>& order, const std::string& when) {
    ASSERT_TRUE(menu("Debug>Build Mode"));
    ASSERT_TRUE(
        waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && gui::CallStack(t).empty(); }, "build mode"))
        << tree().describe() << output();
    settle();
    shot("build mode " + when);
    EXPECT_TRUE(FrameMaximized(tree())) << "the frame maximised in build mode " << when << ": "
                                        << tree().mainFrame()->rect;
    EXPECT_EQ(order, SourceOrder(tree())) << "the source windows' order in build mode " << when;
    EXPECT_TRUE(MainMaximized(tree())) << "main.c maximised in build mode " << when;
  }
};

TEST_F(GuiModeLayout, EachModeKeepsTheMaximisedFrameAndTheSourceWindowsOrder) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  MainInFront();
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> order = SourceOrder(tree());
  ASSERT_EQ(2u, order.size()) << ::testing::PrintToString(order);
  // The frame maximised by the window manager, as a taskbar or a desktop's
  // key asks it.
  managerMaximize(mainFrame(), true);
  ASSERT_TRUE(waitUntil(FrameMaximized, "the frame maximised")) << tree().describe();
  // main.c maximised in the document area.
  {
    const Tree t = tree();
    const auto childMaximize = gui::CaptionPart(t, gui::Child(t, "main.c"), "maximize");
    ASSERT_TRUE(childMaximize) << t.describe();
    click(*childMaximize);
  }
  ASSERT_TRUE(waitUntil(MainMaximized, "main.c maximised")) << tree().describe();
  shot("build mode, maximised, main.c in front");
  EnterSession();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(FrameMaximized(tree())) << "the frame maximised in debug mode";
  // main.c opened in the session, as a person opens it to set a breakpoint.
  const auto row = fileViewRow("main.c");
  ASSERT_TRUE(row) << tree().describe();
  doubleClick(row->rect.center());
  ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\main.c")));
  shot("the first session");
  BackInBuildMode(order, "after the first session");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitAnsweringTheBuilder(gui::StoppedInDebugMode, "the second session")) << tree().describe() << output();
  EXPECT_TRUE(FrameMaximized(tree())) << "the frame maximised in the second session";
  shot("the second session");
  BackInBuildMode(order, "after the second session");
}

}  // namespace modelayout
