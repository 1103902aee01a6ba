// The log viewer's tool bar as a person sees it: its buttons come from the
// program's tool-bar resource with their pictures, not framed stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "harness.h"

namespace {

using gui::Item;
using gui::Tree;

// A tool-bar button's state bit while it is greyed.
constexpr unsigned kDisabled = 0x0400;

class GuiRecordLens : public gui::GuiTest {
 protected:
  GuiRecordLens() {
    program = std::string(ZELT_BIN) + "/RecordLens";
    frameTitle = "Log Viewer";
  }
};

TEST_F(GuiRecordLens, TheToolBarShowsThePicturesOfItsButtons) {
  std::vector<Item> buttons;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        buttons.clear();
        for (const Item& i : t.items)
          if (i.kind == "toolbutton") buttons.push_back(i);
        return buttons.size() == 4;
      },
      "the four buttons"))
      << tree().describe();
  std::vector<long long> ids;
  for (const Item& b : buttons) ids.push_back(b.id);
  EXPECT_EQ((std::vector<long long>{57601, 32842, 57664, 57669}), ids);
  // The greyed ones (Update waits for a simulator, context help has no
  // command here) draw their picture etched: greys only.
  settle();
  int enabled = 0;
  for (const Item& b : buttons)
    if (!(b.state & kDisabled)) {
      ++enabled;
      EXPECT_TRUE(gui::ShowsColour(pixelsIn(b.rect))) << "a picture on button " << b.id;
    }
  EXPECT_GE(enabled, 2);
  shot("the tool bar");
}

}  // namespace
