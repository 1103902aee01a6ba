// The sources open at the end of a session open again at the next start,
// each where it was, and the Window menu lists each by its number and its
// title: after building only, and after a debug session left for Build Mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "simsession.h"
#include "windowmenu.h"

namespace {

using gui::Item;
using gui::Rect;
using gui::Tree;
using gui::Window;

const std::vector<std::string> kSources = {"C:\\Hello\\main.c", "C:\\Hello\\Readme.txt", "C:\\Hello\\util.c"};

// Each source's window, by its path, where it lies in the MDI client; only
// once every source has a shown window.
std::optional<std::map<std::string, Rect>> Places(const Tree& t) {
  const Window* client = t.find(gui::Class("MDIClient"));
  if (!client) return std::nullopt;
  std::map<std::string, Rect> places;
  for (const std::string& path : kSources)
    for (const Window& w : t.windows)
      if (w.visible && w.parent == client->hwnd && (w.text == path || w.text == path + " *"))
        places[path] = Rect{w.rect.left - client->rect.left, w.rect.top - client->rect.top,
                            w.rect.right - client->rect.left, w.rect.bottom - client->rect.top};
  if (places.size() != kSources.size()) return std::nullopt;
  return places;
}

class GuiReopen : public gui::SimulatorSessionTest {
 protected:
  // The new project's main.c and read-me, and a second source from File > New.
  void ThreeSources() {
    NewProject();
    if (HasFatalFailure()) return;
    NewSourceFile("util");
    if (HasFatalFailure()) return;
    TypeInto("C:\\Hello\\util.c", "util.c", "int twice(int x) { return x + x; }\n");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([](const Tree& t) { return Places(t).has_value(); }, "the three sources open"))
        << tree().describe();
  }
  // The three sources, a debug session (main.c maximised in it when asked),
  // then Build Mode.
  void SessionLeftForBuildMode(bool maximizeMain) {
    ThreeSources();
    if (HasFatalFailure()) return;
    EnterSession();
    if (HasFatalFailure()) return;
    if (maximizeMain) OpenMain();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(menu("Debug>Build Mode"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && Places(t).has_value(); },
                          "build mode with the three sources"))
        << tree().describe() << output();
  }
  // Ended with every question answered Yes and started again.
  void EndAndStartAgain() {
    shot("before the end");
    ASSERT_EQ(0, closeAnswering("Yes")) << output();
    restart();
  }
  // Ended and started again: the same windows in the same places, and the
  // Window menu names each.
  void RestartKeepsThem() {
    const std::map<std::string, Rect> before = *Places(tree());
    EndAndStartAgain();
    if (HasFatalFailure()) return;
    std::optional<std::map<std::string, Rect>> after;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          after = Places(t);
          return after == before;
        },
        "the three sources where they were"))
        << tree().describe() << ::testing::PrintToString(after ? *after : std::map<std::string, Rect>{});
    shot("after the restart");
    WindowMenuNamesEach();
  }
  // The Window menu lists each source by its number and its title.
  void WindowMenuNamesEach() {
    ASSERT_TRUE(menu("Window"));
    std::vector<std::string> entries;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          entries = gui::NumberedMenuEntries(t);
          return !entries.empty();
        },
        "the Window menu's windows"));
    shot("the window menu");
    key("Escape");
    std::vector<std::string> named;
    for (const std::string& e : entries) {
      EXPECT_FALSE(gui::EntryTitle(e).empty()) << "\"" << e << "\": a number and a title";
      for (const std::string& path : kSources)
        if (gui::EntryTitle(e) == path) named.push_back(path);
    }
    std::vector<std::string> all = kSources;
    std::sort(all.begin(), all.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(all, named) << ::testing::PrintToString(entries);
  }
};

TEST_F(GuiReopen, TheSourcesOfABuildComeBackInTheirPlaces) {
  ThreeSources();
  if (HasFatalFailure()) return;
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  RestartKeepsThem();
}

TEST_F(GuiReopen, TheSourcesOfADebugSessionLeftForBuildModeComeBackInTheirPlaces) {
  SessionLeftForBuildMode(false);
  if (HasFatalFailure()) return;
  RestartKeepsThem();
}

// The MDI client's top child: its title and whether it is maximised.
std::optional<std::pair<std::string, bool>> Top(const Tree& t) {
  const Window* client = t.find(gui::Class("MDIClient"));
  if (!client) return std::nullopt;
  for (const Window& w : t.windows)
    if (w.visible && w.parent == client->hwnd) {
      bool maximized = false;
      for (const Item* i : t.itemsOf(w.hwnd)) maximized |= i->kind == "caption" && i->text == "restore";
      return std::make_pair(w.text, maximized);
    }
  return std::nullopt;
}

// The walk's way: main.c maximised in the session (as a person makes room
// for it), Build Mode, the end and a new start: the three sources are back,
// the one on top again on top, maximised as it was.
TEST_F(GuiReopen, AMaximizedSourceComesBackOnTopAsItWas) {
  SessionLeftForBuildMode(true);
  if (HasFatalFailure()) return;
  settle();
  const auto before = Top(tree());
  ASSERT_TRUE(before);
  EndAndStartAgain();
  if (HasFatalFailure()) return;
  std::optional<std::pair<std::string, bool>> after;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        after = Top(t);
        return Places(t).has_value() && after == before;
      },
      "the three sources back, the top one as it was"))
      << ::testing::PrintToString(before) << " " << ::testing::PrintToString(after);
  shot("after the restart");
  WindowMenuNamesEach();
}

}  // namespace
