// The IDE's main frame on the screen, without a window manager: placed
// inside the work area, over most of it, and titled with its caption on
// the X server; maximised it fills the screen and Restore gives back its
// size; its caption moves it and its border sizes it; the window
// manager's close request ends the program through its normal exit.
#include <gtest/gtest.h>

#include <algorithm>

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
  EXPECT_GE(frame.rect.width(), 1600 * 4 / 5) << "most of the screen's width";
  EXPECT_GE(frame.rect.height(), 1000 * 4 / 5) << "and of its height";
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
  // On the bare screen the sizing frame (4 pixels) lies outside it, caption
  // and client area inside; a window manager holds the whole frame to the
  // work area it reports, its border inside.
  const Rect area = managed() ? workArea() : Rect{0, 0, 1600, 1000};
  ASSERT_TRUE(frameAt(managed() ? area : Rect{-4, -4, 1604, 1004}));
  const gui::Window big = mainFrame();
  EXPECT_TRUE(big.client.inside(area)) << big.client;
  EXPECT_EQ(managed() ? area.bottom - 4 : area.bottom, big.client.bottom) << "the client area reaches the foot";
  shot("maximised");

  auto restore = caption("restore");
  ASSERT_TRUE(restore);
  click(*restore);
  EXPECT_TRUE(frameAt(normal));
  shot("restored");
}

TEST_F(GuiFrame, DraggingTheCaptionMovesItAndTheBorderSizesIt) {
  // The frame opens over most of the screen: it moves up and left, then
  // its corner and its left edge size it, all inside the screen.
  const Rect start = mainFrame().rect;
  auto title = caption("title");
  ASSERT_TRUE(title);
  const Point grip = title->rect.center();
  const int dx = -std::min(40, start.left), dy = -std::min(30, start.top);
  drag(grip, Point{grip.x + dx, grip.y + dy});
  const Rect moved{start.left + dx, start.top + dy, start.right + dx, start.bottom + dy};
  ASSERT_TRUE(frameAt(moved));
  shot("moved");

  // The bottom-right corner of the sizing frame, then the left edge.
  const int grow = std::min(100, 1600 - moved.right - 2), taller = std::min(50, 1000 - moved.bottom - 2);
  drag(Point{moved.right - 2, moved.bottom - 2}, Point{moved.right - 2 + grow, moved.bottom - 2 + taller});
  const Rect sized{moved.left, moved.top, moved.right + grow, moved.bottom + taller};
  ASSERT_TRUE(frameAt(sized));
  const Point leftEdge{sized.left + 1, (sized.top + sized.bottom) / 2};
  drag(leftEdge, Point{leftEdge.x + 100, leftEdge.y});
  EXPECT_TRUE(frameAt(Rect{sized.left + 100, sized.top, sized.right, sized.bottom}));
  shot("sized");
}

TEST_F(GuiFrame, ItOpensAgainWhereItWasLeft) {
  const Rect start = mainFrame().rect;
  auto title = caption("title");
  ASSERT_TRUE(title);
  drag(title->rect.center(), Point{title->rect.center().x - 50, title->rect.center().y - 30});
  const Rect moved{start.left - 50, start.top - 30, start.right - 50, start.bottom - 30};
  ASSERT_TRUE(frameAt(moved));
  closeRequest(mainFrame());
  ASSERT_EQ(0, waitExit()) << output();
  restart();
  EXPECT_TRUE(frameAt(moved));
  shot("started again");
}

TEST_F(GuiFrame, TheWindowManagersCloseRequestEndsTheProgram) {
  closeRequest(mainFrame());
  EXPECT_EQ(0, waitExit()) << output();
}

}  // namespace
