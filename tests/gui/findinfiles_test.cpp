// Find in files as a person uses it: Edit > Find in Files..., the find
// text, the types and the folder typed into the dialog, case and sub-
// folders ticked; the hits come into the output window's Find in Files tab
// with their file and line, files of other types and hits of the wrong
// case left out, and the closing line counts them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "findinfiles.h"
#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kFindWhat = gui::kFindWhat, kTypes = gui::kFindTypes, kFolder = gui::kFindFolder,
                    kMatchCase = gui::kFindMatchCase, kSubFolders = gui::kFindSubFolders, kFind = gui::kFindButton;

class GuiFindInFiles : public gui::FindInFilesSteps<gui::GuiTest> {
 protected:
  GuiFindInFiles() {
    // CR LF lines, a hit on the last line without a line end, a hit of the
    // wrong case, a header that is not searched, a file one folder down.
    workspace.WriteFile("s/one.c", "int a;\r\nint needle = 1;\r\nint b;\r\nint NEEDLE;\r\nint c;\r\nint needle2;");
    workspace.WriteFile("s/deep/two.c", "/* needle */\n");
    workspace.WriteFile("s/three.h", "int needle;\r\n");
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  // Ticks a check box of the dialog (a fresh profile leaves them clear).
  // A dropped combo-box list would take the click for itself: the click
  // waits until none shows, and the box then holds the focus.
  void Tick(const Window& dialog, long long id) {
    const auto box = waitWindow(Match().withId(id).inside(dialog));
    ASSERT_TRUE(box) << id;
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && w.cls == "ComboLBox") return false;
          return true;
        },
        "no dropped list"))
        << tree().describe();
    click(*box);
    ASSERT_TRUE(waitState(*box, &Window::focused, "the ticked box focused")) << tree().describe();
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiFindInFiles, HitsOfTheTypesInTheFolderAndBelowComeIntoTheTabWithTheirLines) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  ASSERT_TRUE(menu("Edit>Find in Files..."));
  const auto dialog = waitWindow(Match().withText("Find in Files").topLevel().hiddenToo());
  ASSERT_TRUE(dialog);
  Fill(*dialog, kFindWhat, "needle");
  Fill(*dialog, kTypes, "*.c");
  Fill(*dialog, kFolder, workspace.WindowsPath("s"));
  Tick(*dialog, kMatchCase);
  Tick(*dialog, kSubFolders);
  shot("dialog");
  const auto find = waitWindow(Match().withId(kFind).inside(*dialog));
  ASSERT_TRUE(find);
  click(*find);
  ASSERT_TRUE(waitGone(Match().withText("Find in Files").topLevel()));

  const std::string one = workspace.WindowsPath("s\\one.c"), two = workspace.WindowsPath("s\\deep\\two.c");
  std::vector<std::string> lines;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        lines.clear();
        for (const Item& i : t.items)
          if (i.kind == "editline" && i.text.find("occurrence") != std::string::npos) {
            for (const Item& j : t.items)
              if (j.kind == "editline" && j.window == i.window) lines.push_back(j.text);
            return true;
          }
        return false;
      },
      "the search's closing line"))
      << tree().describe();
  shot("hits");
  auto has = [&](const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(one + "(2):int needle = 1;")) << testing::PrintToString(lines);
  EXPECT_TRUE(has(one + "(6):int needle2;")) << testing::PrintToString(lines);
  EXPECT_TRUE(has(two + "(1):/* needle */")) << testing::PrintToString(lines);
  EXPECT_FALSE(has("NEEDLE")) << "the wrong case";
  EXPECT_FALSE(has("three.h")) << "a type not asked for";
  EXPECT_TRUE(has("3 occurrence(s) found.")) << testing::PrintToString(lines);
}

}  // namespace
