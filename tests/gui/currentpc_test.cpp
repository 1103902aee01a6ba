// The current-PC window, where every stop is shown, takes breakpoints as
// the source window does: F9 on its caret's line, its context menu with the
// source window's breakpoint items, and Debug > Go to Cursor.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"

namespace currentpc {

using gui::Item;
using gui::kBreakMark;
using gui::kPcMark;
using gui::Point;
using gui::Tree;
using gui::Window;

constexpr unsigned kGrayed = 0x1;

class GuiCurrentPc : public gui::SimulatorSessionTest {
 protected:
  // A shown line of the current-PC window whose text starts with the text.
  static std::optional<Item> PcWindowLine(const Tree& t, const std::string& start) {
    for (const Item* i : gui::Lines(t, gui::Child(t, "CurrentPC")))
      if (i->text.rfind(start, 0) == 0) return *i;
    return std::nullopt;
  }
  // The caret on that line of the current-PC window, by a click on its text.
  void CaretOnPcWindowLine(const std::string& start) {
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto line = PcWindowLine(t, start);
          if (!line) return false;
          if (line->hot) return true;
          click(Point{line->rect.left + 80, line->rect.center().y});
          settle();
          return false;
        },
        "the caret on \"" + start + "\" in the current-PC window"))
        << tree().describe();
  }
  static std::vector<std::string> BreakLines(const Tree& t) {
    return gui::MarkedTexts(t, gui::Child(t, "CurrentPC"), kBreakMark);
  }
  static std::vector<std::string> PcLines(const Tree& t) {
    return gui::MarkedTexts(t, gui::Child(t, "CurrentPC"), kPcMark);
  }
  // The texts of the window's shown lines that start with the text.
  static std::vector<std::string> Texts(const Tree& t, const std::string& start) {
    std::vector<std::string> texts;
    for (const Item* i : gui::Lines(t, gui::Child(t, "CurrentPC")))
      if (i->text.rfind(start, 0) == 0) texts.push_back(i->text);
    return texts;
  }
};

TEST_F(GuiCurrentPc, TheCurrentPcWindowTakesBreakpointsAndGoToCursor) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  shot("stopped at the start");
  // F9 on a line of the start-up code sets a breakpoint there, and again
  // clears it.
  CaretOnPcWindowLine("FE0005");
  ASSERT_FALSE(HasFatalFailure());
  key("F9");
  EXPECT_TRUE(
      waitUntil([&](const Tree& t) { return BreakLines(t) == Texts(t, "FE0005"); }, "a breakpoint on the caret's line"))
      << ::testing::PrintToString(BreakLines(tree()));
  shot("F9 in the current-PC window");
  key("F9");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return BreakLines(t).empty(); }, "the breakpoint cleared"))
      << ::testing::PrintToString(BreakLines(tree()));
  // Its context menu holds the source window's breakpoint item, which sets one.
  const auto other = PcWindowLine(tree(), "FE0011");
  ASSERT_TRUE(other) << tree().describe();
  rightClick(Point{other->rect.left + 80, other->rect.center().y});
  const auto toggle = waitItem("menu", "Toggle Breakpoint");
  ASSERT_TRUE(toggle) << tree().describe();
  EXPECT_TRUE(waitItem("menu", "Run to Here"));
  shot("the current-PC window's context menu");
  click(*toggle);
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return BreakLines(t) == Texts(t, "FE0011"); },
                        "a breakpoint from the context menu"))
      << ::testing::PrintToString(BreakLines(tree()));
  // Debug > Go to Cursor runs to the caret's line.
  CaretOnPcWindowLine("FE000F");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Debug"));
  const auto go = waitItem("menu", "Go to Cursor");
  ASSERT_TRUE(go) << tree().describe();
  EXPECT_EQ(0u, go->state & kGrayed) << "Go to Cursor in the current-PC window";
  shot("the debug menu over the current-PC window");
  if (go->state & kGrayed) {
    key("Escape");
    return;
  }
  click(*go);
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return gui::PaneShows(t, "STOP") && PcLines(t) == Texts(t, "FE000F"); },
                        "stopped at the cursor's line"))
      << ::testing::PrintToString(PcLines(tree()));
  shot("stopped at the cursor");
  // Go runs on to the breakpoint.
  key("F5");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return gui::PaneShows(t, "STOP") && PcLines(t) == Texts(t, "FE0011"); },
                        "stopped at the breakpoint"))
      << ::testing::PrintToString(PcLines(tree()));
  shot("stopped at the breakpoint");
}

}  // namespace currentpc
