// The frame's title bar as a person uses it, on a bare display and under a
// window manager: a double click maximises the frame and another restores
// it, the maximise box shows the restore picture while it is maximised,
// and a right click opens the window menu, whose items run.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "sourcemarks.h"

namespace titlebar {

using gui::Item;
using gui::Point;
using gui::Tree;
using gui::Window;

constexpr std::uint32_t kMaximized = 0x01000000;  // WS_MAXIMIZE
constexpr unsigned kGrayed = 0x1;

bool FrameMaximized(const Tree& t) {
  const Window* f = t.mainFrame();
  return f && (f->style & kMaximized);
}

class GuiTitleBar : public gui::GuiTest, public ::testing::WithParamInterface<bool> {
 protected:
  GuiTitleBar() { windowManager = GetParam(); }
  // A point of the frame's title bar away from its boxes.
  Point OnTheTitle() {
    const Tree t = tree();
    const auto title = gui::CaptionPart(t, t.mainFrame(), "title");
    EXPECT_TRUE(title) << t.describe();
    return title ? Point{title->rect.left + 200, title->rect.center().y} : Point{};
  }
  // The picture of the frame's maximise (or restore) box.
  std::string MaximizeBoxPicture() {
    const Tree t = tree();
    auto box = gui::CaptionPart(t, t.mainFrame(), "maximize");
    if (!box) box = gui::CaptionPart(t, t.mainFrame(), "restore");
    EXPECT_TRUE(box) << t.describe();
    return box ? pixelsIn(box->rect) : std::string();
  }
};

TEST_P(GuiTitleBar, ADoubleClickMaximisesAndRestoresAndARightClickOpensTheWindowMenu) {
  ASSERT_FALSE(FrameMaximized(tree()));
  const std::string restoredBox = MaximizeBoxPicture();
  doubleClick(OnTheTitle());
  ASSERT_TRUE(waitUntil(FrameMaximized, "the frame maximised by a double click")) << tree().describe();
  settle();
  EXPECT_TRUE(gui::CaptionPart(tree(), tree().mainFrame(), "restore")) << "the restore box";
  EXPECT_NE(restoredBox, MaximizeBoxPicture()) << "the box shows the restore picture while maximised";
  shot("maximised by a double click");
  doubleClick(OnTheTitle());
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !FrameMaximized(t); }, "the frame restored by a double click"))
      << tree().describe();
  settle();
  EXPECT_EQ(restoredBox, MaximizeBoxPicture()) << "the maximise picture again";
  shot("restored by a double click");

  // The window menu: Maximize runs, Restore is greyed until then.
  rightClick(OnTheTitle());
  const auto maximize = waitItem("menu", "Maximize");
  ASSERT_TRUE(maximize) << tree().describe();
  const Item* restore = tree().item("menu", "Restore");
  ASSERT_TRUE(restore);
  EXPECT_NE(0u, restore->state & kGrayed) << "Restore of a window that is not maximised";
  EXPECT_EQ(0u, maximize->state & kGrayed);
  EXPECT_TRUE(tree().item("menu", "Close"));
  shot("the window menu");
  click(*maximize);
  ASSERT_TRUE(waitUntil(FrameMaximized, "the frame maximised from the window menu")) << tree().describe();
  rightClick(OnTheTitle());
  const auto back = waitItem("menu", "Restore");
  ASSERT_TRUE(back) << tree().describe();
  EXPECT_EQ(0u, back->state & kGrayed);
  click(*back);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !FrameMaximized(t); }, "the frame restored from the window menu"))
      << tree().describe();
  shot("restored from the window menu");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiTitleBar, ::testing::Bool(), gui::DesktopName);

}  // namespace titlebar
