// The IDE's main frame on the screen: placed inside the work area, titled
// on the X server with its caption, ended by the window manager's close
// request through its normal exit.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using gui::Match;
using gui::Rect;

class GuiFrame : public gui::GuiTest {};

TEST_F(GuiFrame, StartsInsideTheScreenTitledWithItsCaption) {
  const gui::Window frame = mainFrame();
  const Rect screen{0, 0, 1600, 1000};
  EXPECT_TRUE(frame.rect.inside(screen)) << frame.rect;
  EXPECT_GT(frame.rect.width(), 800) << "a frame sized for the screen it is on";
  EXPECT_EQ(frame.text, xTitle(frame));
  EXPECT_EQ(frame.rect, xGeometry(frame).value_or(Rect{}));
  shot("started");
}

TEST_F(GuiFrame, TheWindowManagersCloseRequestEndsTheProgram) {
  closeRequest(mainFrame());
  EXPECT_EQ(0, waitExit()) << output();
}

}  // namespace
