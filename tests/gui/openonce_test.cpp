// A file open in a window stays one window, however a road names it: a
// Find in Files hit of a search in a relative folder (".\Readme.txt",
// "..\Hello\Readme.txt") jumps to the window the file has, which comes to
// the front with the caret on the hit's line, and the Window menu lists the
// file once.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "findinfiles.h"
#include "harness.h"
#include "newproject.h"
#include "windowmenu.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Tree;
using gui::Window;

class GuiOpenOnce : public gui::FindInFilesSteps<gui::NewProjectTest> {
 protected:
  // Edit > Find in Files for "Build" in the text files of the folder; the
  // hits in Readme.txt as the Find in Files tab lists them.
  std::vector<Item> FindBuildIn(const std::string& folder) {
    std::vector<Item> hits;
    if (!menu("Edit>Find in Files...")) return hits;
    const auto dialog = waitWindow(Match().withText("Find in Files").topLevel().hiddenToo());
    if (!dialog) return hits;
    Fill(*dialog, gui::kFindWhat, "Build");
    Fill(*dialog, gui::kFindTypes, "*.txt");
    Fill(*dialog, gui::kFindFolder, folder);
    const auto find = waitWindow(Match().withId(gui::kFindButton).inside(*dialog));
    if (!find) return hits;
    click(*find);
    EXPECT_TRUE(waitGone(Match().withText("Find in Files").topLevel()));
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          hits.clear();
          bool done = false;
          for (const Item& i : t.items) {
            if (i.kind != "editline") continue;
            done |= i.text.find("occurrence(s) found") != std::string::npos;
            if (i.text.find("Readme.txt(") != std::string::npos) hits.push_back(i);
          }
          return done && hits.size() == 2;
        },
        "the two hits in Readme.txt"))
        << tree().describe();
    return hits;
  }
  // The MDI windows whose title names Readme.txt.
  static std::vector<std::string> ReadmeWindows(const Tree& t) {
    std::vector<std::string> titles;
    const Window* area = t.find(gui::Class("MDIClient"));
    for (const Window& w : t.windows)
      if (area && w.parent == area->hwnd && w.text.find("Readme.txt") != std::string::npos) titles.push_back(w.text);
    return titles;
  }
  // The front MDI window and its caret's line.
  static std::pair<std::string, int> Front(const Tree& t) {
    const Window* area = t.find(gui::Class("MDIClient"));
    for (const Window& w : t.windows) {
      if (!area || w.parent != area->hwnd || !w.visible) continue;
      int line = 0;
      for (const Item& i : t.items)
        if (i.kind == "editline" && i.hot && t.isDescendant(w.hwnd, i.window)) line = i.index;
      return {w.text, line};
    }
    return {std::string(), 0};
  }
};

TEST_F(GuiOpenOnce, AJumpToAFileNamedRelativelyGoesToTheWindowItHas) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  // Finish opened Readme.txt; main.c, opened from the file view, is in front.
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Front(t).first == "C:\\Hello\\main.c"; }, "main.c in front"))
      << tree().describe();
  ASSERT_EQ(ReadmeWindows(tree()), std::vector<std::string>{"C:\\Hello\\Readme.txt"});
  for (const std::string folder : {".", "..\\Hello"}) {
    const std::vector<Item> hits = FindBuildIn(folder);
    ASSERT_EQ(hits.size(), 2u);
    shot("the hits in " + folder);
    // Each hit's line: 6 and 9 of Readme.txt.
    for (std::size_t n = 0; n < hits.size(); ++n) {
      const Item& hit = hits[n];
      const int line = n == 0 ? 6 : 9;
      ASSERT_NE(hit.text.find("Readme.txt(" + std::to_string(line) + ")"), std::string::npos) << hit.text;
      doubleClick(Point{hit.rect.left + 40, hit.rect.center().y});
      EXPECT_TRUE(waitUntil(
          [&](const Tree& t) {
            const auto front = Front(t);
            return front.first.rfind("C:\\Hello\\Readme.txt", 0) == 0 && front.second == line;
          },
          "Readme.txt in front at line " + std::to_string(line)))
          << tree().describe();
      EXPECT_EQ(ReadmeWindows(tree()), std::vector<std::string>{"C:\\Hello\\Readme.txt"})
          << "a window more for the hit " << hit.text;
    }
    shot("jumped from the hits in " + folder);
  }
  // The Window menu names each window once, Readme.txt's one window too.
  ASSERT_TRUE(menu("Window"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::NumberedMenuEntries(t).empty(); }, "the windows listed"));
  std::vector<std::string> titles;
  for (const std::string& entry : gui::NumberedMenuEntries(tree())) titles.push_back(gui::EntryTitle(entry));
  shot("the window menu");
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"C:\\Hello\\Readme.txt", "C:\\Hello\\main.c"}));
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
}

}  // namespace
