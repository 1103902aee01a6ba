// The memory window on a range the target cannot read: the warning is
// written once, not again at every stop that reads the same range.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiMemoryWarnings : public gui::SimulatorSessionTest {
 protected:
  // The lines of the output window's shown tab that hold the text.
  static int LinesWith(const Tree& t, const std::string& part) {
    int n = 0;
    for (const Item& i : t.items)
      if (i.kind == "editline" && i.text.find(part) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(GuiMemoryWarnings, AnUnreadableRangeIsToldOnceAcrossStops) {
  StartSession();
  if (HasFatalFailure()) return;
  const auto debugTab = waitItem("tab", "Debug");
  ASSERT_TRUE(debugTab);
  click(*debugTab);
  ASSERT_TRUE(menu("View>Memory"));
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        box = gui::MemoryAddressBox(t);
        return box.has_value();
      },
      "the memory window's address box"))
      << tree().describe();
  ASSERT_TRUE(clickToFocus(*box, "the address box"));
  type("0x2FF0");
  key("Return");
  const std::string warning = "cannot be read";
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return LinesWith(t, warning) >= 1; }, "the warning"))
      << tree().describe() << output();
  shot("memory at 0x2FF0");
  // Two stops read the same range again.
  OpenMain();
  RunTo(lineOf("return 0;"));
  if (HasFatalFailure()) return;
  key("F10");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::PaneShows(t, "STOP"); }, "stopped after the step"));
  click(*waitItem("tab", "Debug"));
  settle();
  const Tree t = tree();
  EXPECT_EQ(1, LinesWith(t, warning)) << t.describe();
  shot("after two stops");
}

}  // namespace
