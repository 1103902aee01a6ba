// The Window menu names each window so that a person tells them apart:
// the read-me files of projects whose paths shorten alike are two entries
// that differ, and a window hidden (the current-PC window's close box) has
// no entry until it shows again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "windowmenu.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

class GuiWindowNames : public gui::SimulatorSessionTest {
 protected:
  // File > New's blank project of that name added to the open workspace,
  // through its wizard's two pages.
  void AddBlankProject(const std::string& name) {
    const auto sheet = NewDialogOn("Projects", "Blank Project");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(TypeTheName(*sheet, name));
    const auto add = waitWindow(Match().withId(13319).inside(*sheet));
    ASSERT_TRUE(add) << tree().describe();
    click(*add);
    settle();
    shot("new " + name);
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(ok);
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
    const auto wizard = dialog("Processor");
    ASSERT_TRUE(wizard) << tree().describe() << output();
    const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(next);
    click(*next);
    const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(finish);
    shot("wizard of " + name);
    click(*finish);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
    settle();
    shot(name + " made");
  }
  // The Window menu's entries' titles, shot.
  std::vector<std::string> WindowMenuTitles(const std::string& step) {
    std::vector<std::string> titles;
    if (!menu("Window")) return titles;
    EXPECT_TRUE(waitItem("menu", "Close All"));
    settle();
    for (const std::string& entry : gui::NumberedMenuEntries(tree())) titles.push_back(gui::EntryTitle(entry));
    shot("the window menu " + step);
    key("Escape");
    key("Escape");
    EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
    return titles;
  }
};

// Two read-me files whose paths shorten alike ("C:\Hello\...\Readme.txt",
// each beside its project in a folder of the first) are two entries a
// person tells apart, as the workspace is made and when it is opened again.
TEST_F(GuiWindowNames, TheReadMeFilesOfProjectsInLongerFoldersAreToldApart) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  for (const char* name : {"SecondProject", "ThirdProject"}) {
    AddBlankProject(name);
    ASSERT_FALSE(HasFatalFailure());
  }
  const auto distinct = [](std::vector<std::string> titles) {
    std::sort(titles.begin(), titles.end());
    return std::adjacent_find(titles.begin(), titles.end()) == titles.end();
  };
  const auto readMes = [](const std::vector<std::string>& titles) {
    return static_cast<int>(std::count_if(titles.begin(), titles.end(), [](const std::string& t) {
      return t.size() >= 10 && t.compare(t.size() - 10, 10, "Readme.txt") == 0;
    }));
  };
  const std::vector<std::string> made = WindowMenuTitles("three projects");
  EXPECT_EQ(6u, made.size()) << ::testing::PrintToString(made);
  EXPECT_EQ(3, readMes(made)) << ::testing::PrintToString(made);
  EXPECT_TRUE(distinct(made)) << "a title twice: " << ::testing::PrintToString(made);
  EXPECT_NE(made.end(), std::find(made.begin(), made.end(), "C:\\Hello\\ThirdProject\\Readme.txt"))
      << ::testing::PrintToString(made);

  // Closed and opened again from File > Recent Workspaces.
  CloseWorkspaceAnswering("Yes");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("File>Recent Workspaces"));
  const auto recent = waitItem("menu", "1 C:\\Hello\\Hello.zws");
  ASSERT_TRUE(recent) << tree().describe();
  click(*recent);
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        int windows = 0;
        const Window* area = t.find(gui::Class("MDIClient"));
        for (const Window& w : t.windows) windows += area && w.visible && w.parent == area->hwnd;
        return windows == 6;
      },
      "the six windows open again"))
      << tree().describe();
  settle();
  shot("workspace open again");
  const std::vector<std::string> again = WindowMenuTitles("opened again");
  EXPECT_EQ(6u, again.size()) << ::testing::PrintToString(again);
  EXPECT_EQ(3, readMes(again)) << ::testing::PrintToString(again);
  EXPECT_TRUE(distinct(again)) << "a title twice: " << ::testing::PrintToString(again);
}

// The current-PC window closed by its close box is hidden, not ended: the
// Window menu leaves it out, and names it once when a step shows it again.
TEST_F(GuiWindowNames, AHiddenCurrentPcWindowIsNotListed) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  const auto pcEntries = [](const std::vector<std::string>& titles) {
    return std::count_if(titles.begin(), titles.end(),
                         [](const std::string& t) { return t.rfind("CurrentPC", 0) == 0; });
  };
  EXPECT_EQ(1, pcEntries(WindowMenuTitles("in the session")));
  {
    const Tree t = tree();
    const auto close = gui::CaptionPart(t, gui::Child(t, "CurrentPC"), "close");
    ASSERT_TRUE(close) << t.describe();
    click(*close);
  }
  ASSERT_TRUE(waitGone(Match().startingWith("CurrentPC"))) << tree().describe();
  const std::vector<std::string> hidden = WindowMenuTitles("current PC closed");
  EXPECT_EQ(0, pcEntries(hidden)) << ::testing::PrintToString(hidden);
  // The Current PC Window button shows it again.
  const auto button = enabledToolButton(39576, "the Current PC Window button enabled");
  ASSERT_TRUE(button) << tree().describe();
  click(*button);
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC"))) << tree().describe();
  settle();
  const std::vector<std::string> shown = WindowMenuTitles("shown again");
  EXPECT_EQ(1, pcEntries(shown)) << ::testing::PrintToString(shown);
}

}  // namespace
