// The menus as the pointer goes over them: a sub-menu opens when the
// pointer rests on its item and closes when the pointer goes on to another
// item of its menu; the status bar's message pane shows the prompt of the
// item under the pointer and, once the menu closes, its idle text again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "harness.h"

namespace {

using gui::Item;
using gui::Point;
using gui::Tree;

// The text of the status bar's message pane (its first pane).
std::optional<std::string> MessagePane(const Tree& t) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.index == 0) return i.text;
  return std::nullopt;
}

// A shown menu item of that text in a menu window other than `not_in`.
std::optional<Item> ShownItem(const Tree& t, const std::string& text, std::uint32_t notIn = 0) {
  for (const Item& i : t.items)
    if (i.kind == "menu" && gui::Plain(i.text) == text && i.window != notIn) return i;
  return std::nullopt;
}

class GuiMenuPrompt : public gui::GuiTest {};

TEST_F(GuiMenuPrompt, RestingOnAnItemOpensItsSubMenuAndTheStatusBarShowsItsPrompt) {
  mainFrame();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return MessagePane(t) == std::string("Ready"); }, "Ready"))
      << tree().describe();
  auto view = waitItem("menubar", "View");
  ASSERT_TRUE(view);
  click(*view);
  const auto bars = waitItem("menu", "Toolbars");
  ASSERT_TRUE(bars) << tree().describe();
  const auto status = waitItem("menu", "Status Bar");
  ASSERT_TRUE(status);

  // Resting on "Toolbars" (no click) opens its sub-menu beside it.
  move(Point{bars->rect.left + 30, bars->rect.center().y});
  std::optional<Item> standard;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        standard = ShownItem(t, "Standard", bars->window);
        return standard.has_value();
      },
      "the Toolbars sub-menu opened by the pointer"))
      << tree().describe();
  EXPECT_GE(standard->rect.left, bars->rect.right - 8) << standard->rect << " beside " << bars->rect;
  shot("the sub-menu opened by resting on its item");

  // On the sub-menu's item its prompt shows.
  move(standard->rect.center());
  EXPECT_TRUE(
      waitUntil([](const Tree& t) { return MessagePane(t) == std::string("Show or hide the standard tool bar"); },
                "the prompt of Standard"))
      << MessagePane(tree()).value_or("(no pane)");

  // Back on another item of View: the sub-menu closes, that item's prompt shows.
  move(Point{status->rect.left + 30, status->rect.center().y});
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !ShownItem(t, "Standard", bars->window); }, "the sub-menu closed"))
      << tree().describe();
  EXPECT_TRUE(waitUntil([](const Tree& t) { return MessagePane(t) == std::string("Show or hide the status bar"); },
                        "the prompt of Status Bar"))
      << MessagePane(tree()).value_or("(no pane)");
  EXPECT_TRUE(ShownItem(tree(), "Status Bar")) << "View stays open";
  shot("the prompt of the item under the pointer");

  // Closed, the pane shows its idle text again.
  key("Escape");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.find(gui::Class("#32768")) == nullptr; }, "the menu closed"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return MessagePane(t) == std::string("Ready"); }, "Ready again"))
      << MessagePane(tree()).value_or("(no pane)");
}

}  // namespace

namespace {

// A greyed item under the pointer is not lit with the highlight, on which
// its grey text could not be read: the row keeps the menu's colour and the
// text shows dark on it.
TEST_F(GuiMenuPrompt, AGreyedItemUnderThePointerStaysReadable) {
  mainFrame();
  auto edit = waitItem("menubar", "Edit");
  ASSERT_TRUE(edit);
  click(*edit);
  std::optional<Item> greyed;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "menu" && (i.state & 0x1) && !i.text.empty()) greyed = i;
        return greyed.has_value();
      },
      "a greyed item of the Edit menu"))
      << tree().describe();
  move(Point{greyed->rect.left + 30, greyed->rect.center().y});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "menu" && i.window == greyed->window && i.index == greyed->index) return i.hot;
        return false;
      },
      "the greyed item under the pointer"));
  shot("a greyed item under the pointer");
  const gui::Rect r = greyed->rect;
  // The row's empty right end: the menu's colour, not the highlight's blue.
  const std::string end = pixelsIn(gui::Rect{r.right - 12, r.center().y - 2, r.right - 6, r.center().y + 2});
  ASSERT_GE(end.size(), 4u);
  for (std::size_t i = 0; i + 4 <= end.size(); i += 4)
    EXPECT_FALSE(static_cast<unsigned char>(end[i + 2]) > 150 && static_cast<unsigned char>(end[i]) < 60)
        << "the highlight behind the greyed item";
  // Its text: dark strokes.
  const std::string text = pixelsIn(gui::Rect{r.left + 18, r.top + 2, r.left + 90, r.bottom - 2});
  int darkest = 255;
  for (std::size_t i = 0; i + 4 <= text.size(); i += 4)
    darkest = std::min<int>(darkest, static_cast<unsigned char>(text[i + 1]));
  EXPECT_LT(darkest, 150) << "the greyed text";
  key("Escape");
}

}  // namespace
