// The IDE's main frame on the screen, without a window manager: placed
// inside the work area and titled with its caption on the X server;
// maximised it fills the screen and Restore gives back its size; its
// caption moves it and its border sizes it; the window manager's close
// request ends the program through its normal exit.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using gui::Point;
using gui::Rect;

class GuiFrame : public gui::GuiTest {
 protected:
  // The frame's caption part: "title", "minimize", "maximize"/"restore", "close".
  std::optional<gui::Item> caption(const std::string& part) {
    std::optional<gui::Item> found;
    const std::uint32_t frame = mainFrame().hwnd;
    waitUntil(
        [&](const gui::Tree& t) {
          for (const gui::Item* i : t.itemsOf(frame))
            if (i->kind == "caption" && i->text == part) found = *i;
          return found.has_value();
        },
        "the caption's " + part + " part");
    return found;
  }
  // Waits until the frame's rectangle is r, on the X server too, and the
  // move or size loop has let the mouse go.
  bool frameAt(const Rect& r) {
    return waitUntil(
        [&](const gui::Tree& t) {
          const gui::Window* f = t.mainFrame();
          return f && f->rect == r && !f->captured && xGeometry(*f) == r;
        },
        "the frame at (" + std::to_string(r.left) + "," + std::to_string(r.top) + ") " + std::to_string(r.width()) +
            "x" + std::to_string(r.height()));
  }
};

TEST_F(GuiFrame, StartsInsideTheScreenTitledWithItsCaption) {
  const gui::Window frame = mainFrame();
  EXPECT_TRUE(frame.rect.inside(Rect{0, 0, 1600, 1000})) << frame.rect;
  EXPECT_EQ("Zelt", frame.text);
  EXPECT_EQ(frame.text, xTitle(frame));
  EXPECT_EQ(frame.rect, xGeometry(frame).value_or(Rect{}));
  shot("started");
}

TEST_F(GuiFrame, MaximisedItFillsTheScreenAndRestoreGivesItsSizeBack) {
  const Rect normal = mainFrame().rect;
  auto maximize = caption("maximize");
  ASSERT_TRUE(maximize);
  click(*maximize);
  // The sizing frame (4 pixels) lies outside the screen; caption and client area inside it.
  ASSERT_TRUE(frameAt(Rect{-4, -4, 1604, 1004}));
  const gui::Window big = mainFrame();
  EXPECT_TRUE(big.client.inside(Rect{0, 0, 1600, 1000})) << big.client;
  EXPECT_EQ(1000, big.client.bottom) << "the client area reaches the screen's foot";
  shot("maximised");

  auto restore = caption("restore");
  ASSERT_TRUE(restore);
  click(*restore);
  EXPECT_TRUE(frameAt(normal));
  shot("restored");
}

TEST_F(GuiFrame, DraggingTheCaptionMovesItAndTheBorderSizesIt) {
  const Rect start = mainFrame().rect;
  auto title = caption("title");
  ASSERT_TRUE(title);
  const Point grip = title->rect.center();
  drag(grip, Point{grip.x + 150, grip.y + 90});
  const Rect moved{start.left + 150, start.top + 90, start.right + 150, start.bottom + 90};
  ASSERT_TRUE(frameAt(moved));
  shot("moved");

  // The bottom-right corner of the sizing frame, then the left edge.
  drag(Point{moved.right - 2, moved.bottom - 2}, Point{moved.right + 118, moved.bottom + 58});
  const Rect sized{moved.left, moved.top, moved.right + 120, moved.bottom + 60};
  ASSERT_TRUE(frameAt(sized));
  const Point leftEdge{sized.left + 1, (sized.top + sized.bottom) / 2};
  drag(leftEdge, Point{leftEdge.x - 100, leftEdge.y});
  EXPECT_TRUE(frameAt(Rect{sized.left - 100, sized.top, sized.right, sized.bottom}));
  shot("sized");
}

TEST_F(GuiFrame, TheWindowManagersCloseRequestEndsTheProgram) {
  closeRequest(mainFrame());
  EXPECT_EQ(0, waitExit()) << output();
}

}  // namespace
