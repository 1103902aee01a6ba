// The debugger windows' own tool bars give tool tips as the main tool bar
// does: the pointer rested on a button of the watch window and of the trace
// window shows what the button does.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "debugwindows.h"
#include "harness.h"
#include "simsession.h"

namespace toolbartips {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Tree;
using gui::Window;

constexpr long long kWatchRefresh = 54000, kTraceUpload = 39393;

class GuiToolBarTips : public gui::SimulatorSessionTest {
 protected:
  // The tip shown while the pointer rests on the tool button of that id
  // inside the window; empty when none shows.
  std::string TipOf(const Window& window, long long id) {
    std::optional<Item> button;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "toolbutton" && i.id == id && t.isDescendant(window.hwnd, i.window)) button = i;
          return button.has_value();
        },
        "the tool button " + std::to_string(id)))
        << tree().describe();
    if (!button) return std::string();
    // Off the button first, so that resting on it is a new visit; a window
    // that was still being laid out moves its button: the pointer follows.
    const auto rest = [&](const Item& on) {
      move(Point{window.rect.left + 2, window.rect.bottom - 2});
      move(on.rect.center());
      move(Point{on.rect.center().x + 1, on.rect.center().y});
    };
    rest(*button);
    std::string tip;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items) {
            if (i.kind == "tip" && i.id == id) tip = i.text;
            if (i.kind == "toolbutton" && i.id == id && t.isDescendant(window.hwnd, i.window) &&
                !i.rect.contains(button->rect.center())) {
              button = i;
              rest(i);
            }
          }
          return !tip.empty();
        },
        "the tool tip of button " + std::to_string(id));
    return tip;
  }
};

TEST_F(GuiToolBarTips, TheWatchAndTraceToolBarsShowTheirTips) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Watch"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::WatchBarPage(t) != nullptr; }, "the watch window"));
  Window watch;
  {
    const Tree t = tree();
    const Window* page = gui::WatchBarPage(t);
    const Window* bar = page;
    while (bar && bar->cls != "ZmfcControlBar") bar = t.byHandle(bar->parent);
    ASSERT_TRUE(bar) << t.describe();
    watch = *bar;
  }
  EXPECT_EQ("Refresh", TipOf(watch, kWatchRefresh));
  shot("the watch window's tip");
  ASSERT_TRUE(menu("View>Trace"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::TraceWindow(t) != nullptr; }, "the trace window"));
  const Window trace = *gui::TraceWindow(tree());
  // The trace window's tips are its add-in's strings.
  EXPECT_EQ("Upload the trace", TipOf(trace, kTraceUpload));
  shot("the trace window's tip");
}

}  // namespace toolbartips
