// Two windows on one source (the editor's New Window button) come back
// as two views of one document when the workspace is closed and opened
// again and when zelt is ended and started again: the Window menu lists
// both views (":1", ":2") beside main.c and no title twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"
#include "windowmenu.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

const std::string kReadme = "C:\\Hello\\Readme.txt";

class GuiTwoWindows : public gui::SimulatorSessionTest {
 protected:
  // The MDI windows whose title names Readme.txt, sorted.
  static std::vector<std::string> ReadmeWindows(const Tree& t) {
    std::vector<std::string> titles;
    const Window* area = t.find(gui::Class("MDIClient"));
    for (const Window& w : t.windows)
      if (area && w.visible && w.parent == area->hwnd && w.text.find("Readme.txt") != std::string::npos)
        titles.push_back(w.text);
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  static bool TwoViews(const Tree& t) {
    return ReadmeWindows(t) == std::vector<std::string>{kReadme + ":1", kReadme + ":2"};
  }
  // Readme.txt in front, then the New Window button: two views of it.
  void SecondReadmeWindow() {
    front("Readme.txt");
    if (HasFatalFailure()) return;
    const auto button = enabledToolButton(39213, "the New Window button enabled");
    ASSERT_TRUE(button) << tree().describe();
    click(*button);
    ASSERT_TRUE(waitUntil(TwoViews, "two windows on Readme.txt"))
        << ::testing::PrintToString(ReadmeWindows(tree())) << tree().describe();
    shot("two windows on Readme.txt");
  }
  // File > Close Workspace, every question answered Yes, then File >
  // Recent Workspaces' first entry.
  void CloseAndReopen() {
    CloseWorkspaceAnswering("Yes");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(menu("File>Recent Workspaces"));
    std::optional<Item> first;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "menu" && gui::Plain(i.text) == "1 C:\\Hello\\Hello.zws") first = i;
          return first.has_value();
        },
        "the recent workspace"))
        << tree().describe();
    click(*first);
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* frame = t.mainFrame();
          return frame && frame->text.rfind("Hello", 0) == 0 && !ReadmeWindows(t).empty();
        },
        "the workspace open again with Readme.txt"))
        << tree().describe();
    settle();
    shot("workspace open again");
  }
  // The Window menu's entries, shot; each title once.
  std::vector<std::string> WindowMenuTitles() {
    std::vector<std::string> titles;
    if (!menu("Window")) return titles;
    EXPECT_TRUE(waitUntil([](const Tree& t) { return !gui::NumberedMenuEntries(t).empty(); }, "the windows listed"));
    for (const std::string& entry : gui::NumberedMenuEntries(tree())) titles.push_back(gui::EntryTitle(entry));
    shot("the window menu");
    key("Escape");
    key("Escape");
    EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
    std::vector<std::string> sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
        << "a title twice: " << ::testing::PrintToString(titles);
    return titles;
  }
  // The Window menu's sources, sorted.
  static std::vector<std::string> Sources(const std::vector<std::string>& titles) {
    std::vector<std::string> sources;
    for (const std::string& t : titles)
      if (t.find("Readme.txt") != std::string::npos || t.find("main.c") != std::string::npos) sources.push_back(t);
    std::sort(sources.begin(), sources.end());
    return sources;
  }
  static std::vector<std::string> Expected() {
    return {"C:\\Hello\\Readme.txt:1", "C:\\Hello\\Readme.txt:2", "C:\\Hello\\main.c"};
  }
};

TEST_F(GuiTwoWindows, TwoViewsOfASourceComeBackWhenTheWorkspaceIsOpenedAgain) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  SecondReadmeWindow();
  ASSERT_FALSE(HasFatalFailure());
  CloseAndReopen();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Expected(), Sources(WindowMenuTitles()));
  EXPECT_TRUE(TwoViews(tree())) << ::testing::PrintToString(ReadmeWindows(tree()));
}

TEST_F(GuiTwoWindows, TwoViewsOfASourceComeBackAfterARestart) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  SecondReadmeWindow();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(0, closeAnswering("Yes")) << output();
  restart();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !ReadmeWindows(t).empty(); }, "Readme.txt open again"))
      << tree().describe();
  settle();
  shot("started again");
  EXPECT_EQ(Expected(), Sources(WindowMenuTitles()));
  EXPECT_TRUE(TwoViews(tree())) << ::testing::PrintToString(ReadmeWindows(tree()));
}

// A second view by the New Window button, the Window menu opened and left
// by Escape twice,
// the second view closed by Ctrl+F4: the next click on the Window menu
// opens it.
TEST_F(GuiTwoWindows, TheWindowMenuOpensAfterTheSecondViewIsClosedByItsKey) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  SecondReadmeWindow();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Window"));
  ASSERT_TRUE(waitItem("menu", "Close All"));
  shot("the window menu");
  key("Escape");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().ofClass("#32768")));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Window* active = nullptr;
        const Window* area = t.find(gui::Class("MDIClient"));
        for (const Window& w : t.windows)
          if (area && w.visible && w.parent == area->hwnd && !active) active = &w;
        return active && active->text == kReadme + ":2";
      },
      "the second view in front"))
      << tree().describe();
  key("ctrl+F4");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return ReadmeWindows(t) == std::vector<std::string>{kReadme}; },
                        "one window on Readme.txt"))
      << ::testing::PrintToString(ReadmeWindows(tree())) << tree().describe();
  shot("the second view closed");
  ASSERT_TRUE(menu("Window"));
  EXPECT_TRUE(waitItem("menu", "Close All")) << tree().describe();
  shot("the window menu again");
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
}

}  // namespace
