// The build settings dialog's page tabs are wider than their row: arrows
// at the row's end scroll it, a click on the tab they bring out opens its
// page, and Ctrl+Tab brings the tab it selects into view.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Rect;
using gui::Tree;
using gui::Window;

class GuiBuildSettings : public gui::GuiTest {
 protected:
  GuiBuildSettings() { args.push_back(workspace.WindowsPath("ws.zws")); }

  // The tabs of the page control in order, as the tree shows them (each
  // cut to the part shown: empty when scrolled out).
  static std::vector<Item> TabsOf(const Tree& t, const Window& tabs) {
    std::vector<Item> row;
    for (const Item* i : t.itemsOf(tabs.hwnd))
      if (i->kind == "tab") row.push_back(*i);
    return row;
  }
  static int IndexOf(const std::vector<Item>& row, const std::string& label) {
    for (std::size_t i = 0; i < row.size(); ++i)
      if (gui::Plain(row[i].text) == label) return static_cast<int>(i);
    return -1;
  }
  // The first tab shown.
  static int FirstShown(const std::vector<Item>& row) {
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i].rect.width() > 0) return static_cast<int>(i);
    return -1;
  }
  // A tab shows whole when it is shown and ends before the arrows (the one
  // after it shown too, or the last one ending where they begin).
  static bool Whole(const std::vector<Item>& row, int i, const Window& arrows) {
    if (i < 0) return false;
    const Rect& r = row[static_cast<std::size_t>(i)].rect;
    if (r.width() <= 0) return false;
    if (r.right < arrows.rect.left) return true;
    return static_cast<std::size_t>(i) + 1 < row.size() ? row[static_cast<std::size_t>(i) + 1].rect.width() > 0
                                                        : r.right <= arrows.rect.left;
  }
  // Clicks an arrow (the right one when right) and waits until the row moved by one.
  bool scroll(const Window& tabs, const Window& arrows, bool right) {
    const int was = FirstShown(TabsOf(tree(), tabs));
    const int y = arrows.rect.center().y;
    click(gui::Point{right ? arrows.rect.right - 4 : arrows.rect.left + 4, y});
    return waitUntil([&](const Tree& t) { return FirstShown(TabsOf(t, tabs)) == was + (right ? 1 : -1); },
                     right ? "the row moved left by one tab" : "the row moved right by one tab");
  }

  gui::TestWorkspace workspace;
};

TEST_F(GuiBuildSettings, TheArrowsBringOutBeforeBuildAndItsTabOpensThePage) {
  ASSERT_TRUE(menu("Project>Build Settings...")) << tree().describe();
  const auto dialog = waitWindow(Match().withText("Build Settings").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << output();
  const auto tabs = waitWindow(Match().ofClass("SysTabControl32").inside(*dialog));
  ASSERT_TRUE(tabs);
  const auto arrows = waitWindow(Match().ofClass("msctls_updown32").inside(*tabs));
  ASSERT_TRUE(arrows) << "the row of pages is wider than the control";
  EXPECT_EQ(arrows->rect.right, tabs->rect.right) << "at the row's right end";
  EXPECT_LT(arrows->rect.bottom, tabs->rect.top + tabs->rect.height() / 2) << "in the row, not on the page";
  std::vector<Item> row = TabsOf(tree(), *tabs);
  const int before = IndexOf(row, "Before Build"), after = IndexOf(row, "After Build");
  ASSERT_EQ(before, 5) << tree().describe();
  ASSERT_EQ(after, 7);
  EXPECT_FALSE(Whole(row, before, *arrows)) << row[5].rect;
  EXPECT_EQ(FirstShown(row), 0);
  shot("arrows");

  // Each click on the right arrow moves the row by one tab.
  for (int clicks = 0; clicks < 8 && !Whole(row, before, *arrows); ++clicks) {
    ASSERT_TRUE(scroll(*tabs, *arrows, true));
    row = TabsOf(tree(), *tabs);
  }
  ASSERT_TRUE(Whole(row, before, *arrows)) << row[5].rect;
  EXPECT_GT(FirstShown(row), 0) << "the first tab went out on the left";
  EXPECT_TRUE(row[0].hot) << "scrolling changes no page";
  shot("before-build-shown");

  click(row[static_cast<std::size_t>(before)]);
  EXPECT_TRUE(waitWindow(Match().withText("Title of the step before the build:").inside(*dialog))) << tree().describe();
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return TabsOf(t, *tabs)[5].hot; }, "Before Build selected"));
  shot("before-build-page");

  // Ctrl+Tab to the last page: its tab comes into view.
  key("ctrl+Tab");
  key("ctrl+Tab");
  EXPECT_TRUE(waitWindow(Match().withText("Title of the step after the build:").inside(*dialog))) << tree().describe();
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<Item> now = TabsOf(t, *tabs);
        return now[7].hot && Whole(now, after, *arrows);
      },
      "After Build selected and whole"));
  shot("after-build-page");

  // The left arrow brings the first tab back.
  for (int clicks = 0; clicks < 8 && FirstShown(TabsOf(tree(), *tabs)) > 0; ++clicks)
    ASSERT_TRUE(scroll(*tabs, *arrows, false));
  row = TabsOf(tree(), *tabs);
  EXPECT_EQ(FirstShown(row), 0);
  EXPECT_TRUE(Whole(row, 0, *arrows));
  EXPECT_TRUE(row[7].hot) << "the page stays";
  shot("row-start");

  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()));
}

}  // namespace
