// The Build menu's items a person reaches from a source window: Compile
// (Ctrl+F7) compiles the active source even when the file view's selection
// is the project, Build Options... opens its sheet, and a build's steps
// show in the Build tab.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"
#include "sourcemarks.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr unsigned kGrayed = 0x1;

class GuiBuildMenu : public gui::NewProjectTest {
 protected:
  // The project's node selected in the file view, then main.c's window
  // given the keys by a click on its first line.
  void ProjectSelectedAndMainActive() {
    const auto project = waitItem("treeitem", "Hello.abs files");
    ASSERT_TRUE(project);
    click(*project);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Item* row = t.item("treeitem", "Hello.abs files");
          const Item* source = t.item("treeitem", "main.c");
          return row && row->hot && !(source && source->hot);
        },
        "the project selected"))
        << tree().describe();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = gui::Child(t, "main.c");
          const std::vector<const Item*> lines = gui::Lines(t, w);
          if (!w || lines.empty()) return false;
          for (const Window& part : t.windows)
            if (part.focused && t.isDescendant(w->hwnd, part.hwnd)) return true;
          click(gui::Point{lines.front()->rect.left + 40, lines.front()->rect.center().y});
          settle();
          return false;
        },
        "main.c's window with the keys"))
        << tree().describe();
  }
};

TEST_F(GuiBuildMenu, CompileCompilesTheActiveSource) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ProjectSelectedAndMainActive();
  ASSERT_TRUE(menu("Build"));
  const auto compile = waitItem("menu", "Compile");
  ASSERT_TRUE(compile) << tree().describe();
  shot("build menu");
  EXPECT_EQ(0u, compile->state & kGrayed) << "Compile with main.c active";
  key("Escape");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !t.item("menu", "Compile"); }, "the menu closed"));
  const std::string before = Read(Folder() / "Hello.plg");
  key("ctrl+F7");
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        const std::string log = Read(Folder() / "Hello.plg");
        return log != before && log.find(" error(s), ") != std::string::npos;
      },
      "the compile's log"))
      << output();
  const std::string log = Read(Folder() / "Hello.plg");
  EXPECT_NE(std::string::npos, log.find("main.c")) << log;
  EXPECT_NE(std::string::npos, log.find("main.rel - 0 error(s), 0 warning(s)")) << log;
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Debug" / "Hello.abs")) << "a compile links nothing\n" << log;
  shot("compiled");
}

TEST_F(GuiBuildMenu, BuildOptionsOpensItsSheet) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("Build>Build Options..."));
  const auto sheet = dialog("Build Options");
  ASSERT_TRUE(sheet) << tree().describe() << output();
  for (const char* page : {"Build", "Save", "View"})
    EXPECT_TRUE(waitItem("tab", page)) << page << "\n" << tree().describe();
  shot("build options");
  closeRequest(*sheet);
  ASSERT_TRUE(waitGone(Match().withText("Build Options").ofClass("#32770").topLevel()));
}

// The build log switched off on the sheet while the program runs: the
// next build shows its summary and writes no log.
TEST_F(GuiBuildMenu, ABuildLogSwitchedOffOnTheSheetIsNotWritten) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const std::filesystem::path log = Folder() / "Hello.plg";
  ASSERT_FALSE(std::filesystem::exists(log)) << Read(log);
  ASSERT_NO_FATAL_FAILURE(ClickBuildOption("", "Write a build log", "build log switched off"));
  key("F7");
  EXPECT_TRUE(outputLine("Hello.abs - 0 error(s), 0 warning(s)")) << output();
  shot("built without a log");
  EXPECT_FALSE(std::filesystem::exists(log)) << Read(log);
}

TEST_F(GuiBuildMenu, TheBuildTabShowsTheCompileAndTheLinkSteps) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  for (const char* step : {"I-008-1500:Compiling...", "I-008-1300:main.c", "I-008-1600:Linking..."})
    EXPECT_TRUE(outputLine(step)) << step << "\n" << Read(Folder() / "Hello.plg");
  shot("the build's steps");
}

}  // namespace
