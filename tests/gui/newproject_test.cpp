// A new user's first project, from a fresh run tree and an empty home:
// File > New offers the blank project, takes the name "Hello", the wizard
// takes the Vorn family and makes, opens and shows the workspace; main.c
// opens from the file view; F7 builds it and the Build tab ends with the
// summary; a syntax error typed into main.c shows the compiler's line in
// the Build tab, counted as the one error, and a double click on it puts
// the caret on that line of main.c; Release, chosen in the configuration box,
// builds too; a second source added through Project > Add Files that
// main.c calls builds in both configurations.  The programs built run on
// the simulator stand-in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"

namespace {

namespace fs = std::filesystem;
using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiNewProject : public gui::NewProjectTest {
 protected:
  // Whether the gutter of main.c's window beside the lines from first to
  // last shows a colour (a message's mark; the gutter itself is grey).
  bool GutterShowsColour(int first, int last) {
    const Tree t = tree();
    const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
    if (!source) return false;
    gui::Rect strip;
    for (const Item& i : t.items) {
      if (i.kind != "editline" || !t.isDescendant(source->hwnd, i.window) || i.index < first || i.index > last)
        continue;
      if (strip.width() == 0) strip = gui::Rect{source->client.left, i.rect.top, i.rect.left, i.rect.bottom};
      strip.top = std::min(strip.top, i.rect.top);
      strip.bottom = std::max(strip.bottom, i.rect.bottom);
    }
    return strip.width() > 0 && gui::ShowsColour(pixelsIn(strip));
  }
};

TEST_F(GuiNewProject, BlankVornProjectBuildsJumpsToItsErrorAndBuildsInRelease) {
  NewProject();
  // The files made are the files the wizard listed, by the same names;
  // beside them lie the open workspace's state files (its and the
  // project's state, the open folders, the function database) and locks.
  std::vector<std::string> made, expected;
  for (const auto& e : fs::directory_iterator(Folder())) {
    const std::string ext = e.path().extension().string();
    if (ext == ".zwa" || ext == ".zpa" || ext == ".zop" || ext == ".zfv" || ext == ".LOC") continue;
    made.push_back("C:\\Hello\\" + e.path().filename().string());
  }
  std::sort(made.begin(), made.end());
  expected = listed;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(made, expected);
  EXPECT_EQ(listed, (std::vector<std::string>{"C:\\Hello\\Hello.ZBP", "C:\\Hello\\Hello.zpr", "C:\\Hello\\Hello.zws",
                                              "C:\\Hello\\main.c", "C:\\Hello\\Readme.txt"}));
  // main.c is open in the editor.
  ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
  shot("project-open");

  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  EXPECT_EQ(last.substr(last.find(':') + 1), "Hello.abs - 0 error(s), 0 warning(s)") << Read(Folder() / "Hello.plg");
  ASSERT_TRUE(outputLine("Hello.abs - 0 error(s), 0 warning(s)"));
  shot("build-output");
  EXPECT_NE(Run("Debug").find("Hello from Hello!"), std::string::npos) << Run("Debug");

  // A syntax error on line 12 of main.c ("return 0;" becomes "return 0 +;").
  const std::string source = Read(Folder() / "main.c");
  ASSERT_NE(source.find("    return 0;"), std::string::npos) << source;
  int line = 1;
  for (size_t at = 0; at < source.find("    return 0;"); ++at)
    if (source[at] == '\n') ++line;
  endOfLine(line);
  key("Left");
  typeOnLine(line, " +", "    return 0 +;");
  save();
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("return 0 +;") != std::string::npos; },
                        "main.c saved"));
  ASSERT_TRUE(build("Debug", &last));
  // One error, the compiler's: the make engine adds no line for a compiler
  // that ran and failed.
  EXPECT_NE(last.find("Hello.abs - 1 error(s), "), std::string::npos) << Read(Folder() / "Hello.plg");
  EXPECT_EQ(Read(Folder() / "Hello.plg").find("Can't execute"), std::string::npos) << Read(Folder() / "Hello.plg");
  // The caret goes to line 1 first, so that the jump shows.
  key("ctrl+Home");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == 1; }, "the caret on line 1"));
  const auto error = outputLine(" " + std::to_string(line) + ": QRPARSE-Error-");
  ASSERT_TRUE(error) << Read(Folder() / "Hello.plg");
  shot("syntax-error");
  const auto again = error;
  doubleClick(again->rect.center());
  // The caret is on the faulty line of main.c, which has the keys.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
        const Window* focused = nullptr;
        for (const Window& w : t.windows)
          if (w.focused) focused = &w;
        return caretLine(t) == line && source && focused && t.isDescendant(source->hwnd, focused->hwnd);
      },
      "the caret on line " + std::to_string(line) + " of main.c, focused"))
      << caretLine(tree());
  shot("error-jump");
  // In the Build tab, F4 goes on to the next message: the warning on the
  // next line.
  const auto tab = outputText();
  ASSERT_TRUE(tab);
  click(gui::Point{tab->client.left + 20, tab->client.top + 5});
  ASSERT_TRUE(clickToFocus(*tab, "the Build tab"));
  key("F4");
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return caretLine(t) == line + 1; }, "F4 to line " + std::to_string(line + 1)));
  shot("next-message");
  // In the source window too: back to the error by its line, then F4 there.
  doubleClick(error->rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
        for (const Window& w : t.windows)
          if (w.focused) return caretLine(t) == line && source && t.isDescendant(source->hwnd, w.hwnd);
        return false;
      },
      "the caret on line " + std::to_string(line) + " of main.c, focused again"));
  key("F4");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == line + 1; },
                        "F4 in the source window to line " + std::to_string(line + 1)));
  shot("next-message-from-source");
  // The Build tab's summary counts the one error.
  ASSERT_TRUE(outputLine("Hello.abs - 1 error(s), "));
  shot("one-error");
  ASSERT_TRUE(GutterShowsColour(line, line + 1)) << "the error's marks are not drawn";
  endOfLine(line);
  // Mended, then Release chosen in the configuration box by a click.
  endOfLine(line);
  typeOnLine(line, "\b\b\b;", "    return 0;");
  save();
  ASSERT_TRUE(
      waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("    return 0;") != std::string::npos; },
                "main.c mended"));
  ASSERT_TRUE(chooseRelease());
  ASSERT_TRUE(build("Release", &last));
  EXPECT_EQ(last.substr(last.find(':') + 1), "Hello.abs - 0 error(s), 0 warning(s)") << Read(Folder() / "Hello.plg");
  shot("release-build");
  EXPECT_FALSE(GutterShowsColour(line, line + 1)) << "the mended error's marks are still drawn";
  EXPECT_NE(Run("Release").find("Hello from Hello!"), std::string::npos) << Run("Release");
}

}  // namespace

namespace {

// A project added to a workspace whose configuration box shows Release
// takes Release: the box keeps it after the project came and after the
// new project was made the active one, and F7 then builds the new
// project's Release output.
TEST_F(GuiNewProject, AProjectAddedToTheWorkspaceTakesTheConfigurationChosen) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(chooseRelease());
  shot("release chosen");
  ASSERT_NO_FATAL_FAILURE(AddBlankProjectToTheWorkspace("Lib"));
  const auto showsRelease = [&](const Tree& t) {
    return t.find(Match().ofClass("ComboBox").withText("Release")) &&
           !t.find(Match().ofClass("ComboBox").withText("Debug"));
  };
  ASSERT_TRUE(waitUntil(showsRelease, "the box showing Release with Lib added")) << tree().describe();
  shot("lib added");

  // Lib made the active project from the file view's context menu.
  ASSERT_NO_FATAL_FAILURE(MakeActiveFromTheFileView("Lib"));
  ASSERT_TRUE(waitUntil(showsRelease, "the box showing Release with Lib active")) << tree().describe();
  shot("lib active");

  // F7 builds Lib in Release.
  fs::path libLog;
  key("F7");
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root(), ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
          if (it->path().filename() == "Lib.plg" && Read(it->path()).find(" error(s), ") != std::string::npos) {
            libLog = it->path();
            return true;
          }
        return false;
      },
      "Lib's build to end"))
      << output();
  const std::string log = Read(libLog);
  EXPECT_NE(log.find("Lib.abs - 0 error(s)"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(libLog.parent_path() / "Release" / "Lib.abs")) << log;
  EXPECT_FALSE(fs::exists(libLog.parent_path() / "Debug" / "Lib.abs")) << log;
  shot("lib built in release");
}

// main.c opened in the file view by its button shows its two functions.
TEST_F(GuiNewProject, ASourceOpenedInTheFileViewShowsItsFunctions) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  const auto button = waitItem("treebutton", "main.c");
  ASSERT_TRUE(button) << tree().describe();
  shot("main.c closed");
  click(*button);
  ASSERT_TRUE(waitItem("treeitem", "main(void)")) << tree().describe();
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.text.rfind("print(", 0) == 0) return true;
        return false;
      },
      "print's item"));
  shot("main.c open");
}

// The frame maximised by its box: the workspace window grows with it and
// its file view is drawn anew down to its tab row, which shows once (none
// of the old tab row is left standing in the grown view).
TEST_F(GuiNewProject, MaximisedTheWorkspaceWindowShowsItsTabRowOnce) {
  NewProject();
  const auto fileView = [](const Tree& t) -> const Window* {
    const Window* bar = t.find(Match().withText("Workspace").ofClass("ZmfcControlBar"));
    if (!bar) return nullptr;
    for (const Window& w : t.windows)
      if (w.visible && w.cls == "SysTreeView32" && t.isDescendant(bar->hwnd, w.hwnd)) return &w;
    return nullptr;
  };
  const Tree first = tree();
  const Window* before = fileView(first);
  ASSERT_TRUE(before) << first.describe();
  const gui::Rect small = before->rect;
  {
    const Tree t = tree();
    std::optional<Item> maximize;
    ASSERT_TRUE(t.mainFrame());
    for (const Item* i : t.itemsOf(t.mainFrame()->hwnd))
      if (i->kind == "caption" && i->text == "maximize") maximize = *i;
    ASSERT_TRUE(maximize);
    click(*maximize);
  }
  gui::Rect below;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* view = fileView(t);
        if (!view || view->rect.height() <= small.height()) return false;
        int rows = view->client.top;
        for (const Item* i : t.itemsOf(view->hwnd))
          if (i->kind == "treeitem" || i->kind == "treebutton") rows = std::max(rows, i->rect.bottom);
        below = gui::Rect{view->client.left + 1, rows + 2, view->client.right - 1, view->client.bottom - 1};
        return t.mainFrame() && t.mainFrame()->rect == (managed() ? workArea() : gui::Rect{-4, -4, 1604, 1004});
      },
      "the frame maximised, the file view grown"))
      << tree().describe();
  EXPECT_TRUE(waitUntil([&](const Tree&) { return inkIn(below).width() <= 0; }, "the file view blank below its rows"))
      << below << " has ink at " << inkIn(below);
  shot("maximised");
}

// A second source, added through Project > Add to Project > Files..., that
// main.c calls: both configurations build it and the programs run.
TEST_F(GuiNewProject, ASecondSourceAddedThroughTheOpenDialogBuildsInBothConfigurations) {
  NewProject();
  ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
  {
    std::ofstream(Folder() / "twice.c", std::ios::binary)
        << "int putchar(int c);\n\nint twice(int x)\n{\n    putchar('2');\n    putchar('\\n');\n"
           "    return x + x;\n}\n";
  }
  // main.c declares and calls it.
  const int declaration = lineOf("int putchar(int c);");
  ASSERT_GT(declaration, 0);
  endOfLine(declaration);
  key("Return");
  typeOnLine(declaration + 1, "int twice(int x);", "int twice(int x);");
  const int call = lineOf("    return 0;") + 1;
  endOfLine(call);
  key("Left");
  typeOnLine(call, " + twice(0)", "    return 0 + twice(0);");
  save();
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) { return Read(Folder() / "main.c").find("return 0 + twice(0);") != std::string::npos; },
      "main.c saved"));

  ASSERT_TRUE(menu("Project>Add to Project>Files..."));
  const auto dialog = waitWindow(Match().ofClass("#32770").topLevel().startingWith("Add Files"));
  ASSERT_TRUE(dialog) << tree().describe();
  const auto name = waitWindow(Match().withId(0x480).inside(*dialog));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the file name box"));
  type("C:\\Hello\\twice.c");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(name->hwnd);
        return now && now->text == "C:\\Hello\\twice.c";
      },
      "the name typed"));
  shot("add-files");
  key("Return");
  ASSERT_TRUE(waitGone(Match().ofClass("#32770").topLevel().startingWith("Add Files")));

  for (const char* configuration : {"Debug", "Release"}) {
    SCOPED_TRACE(configuration);
    if (std::string(configuration) == "Release") {
      ASSERT_TRUE(chooseRelease());
    }
    std::string last;
    ASSERT_TRUE(build(configuration, &last));
    EXPECT_EQ(last.substr(last.find(':') + 1), "Hello.abs - 0 error(s), 0 warning(s)") << Read(Folder() / "Hello.plg");
    EXPECT_NE(Read(Folder() / "Hello.plg").find("twice.c"), std::string::npos) << Read(Folder() / "Hello.plg");
    const std::string run = Run(configuration);
    EXPECT_NE(run.find("Hello from Hello!\n2\n"), std::string::npos) << run;
  }
  shot("both-built");
}

// The file view's project node, opened by a click, is still open when the
// saved workspace comes back at the next start: its files show at once.
TEST_F(GuiNewProject, TheProjectNodeOpenedInTheFileViewStaysOpenAcrossASave) {
  NewProject();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitItem("treeitem", "main.c")) << tree().describe();
  shot("node opened");
  ASSERT_TRUE(menu("File>Save Workspace"));
  // The state file holds the node as open ("1"), not as the wizard left it.
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        const std::string state = Read(Folder() / "Hello.zop");
        const size_t section = state.find("[OpenProjectExpand]");
        return section != std::string::npos && state.find("Hello.abs=1", section) != std::string::npos;
      },
      "the open node saved"))
      << Read(Folder() / "Hello.zop");
  ASSERT_EQ(0, closeAnswering("No")) << output();

  restart();
  ASSERT_TRUE(waitItem("treeitem", "Hello.abs files")) << tree().describe() << output();
  EXPECT_TRUE(waitItem("treeitem", "main.c")) << "the project node comes back open\n" << tree().describe();
  shot("node open again");
}

// The project node closed by a click on its button, then the project's
// context command that opens all its folders: the node opens again, and
// the state file at once holds what the file view shows, the node open and
// no folder open (the project has none).
TEST_F(GuiNewProject, OpeningAllFoldersOfTheProjectRecordsWhatTheFileViewShows) {
  NewProject();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitItem("treeitem", "main.c")) << tree().describe();
  const auto button = waitItem("treebutton", "Hello.abs files");
  ASSERT_TRUE(button) << tree().describe();
  click(*button);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("treeitem", "main.c") == nullptr; }, "the node closed"))
      << tree().describe();
  shot("node closed");
  const auto row = waitItem("treeitem", "Hello.abs files");
  ASSERT_TRUE(row);
  click(*row);
  rightClick(row->rect.center());
  const auto entry = waitItem("menu", "Update Dependencies");
  ASSERT_TRUE(entry) << tree().describe();
  click(*entry);
  // The project holds source files: the person is asked first.
  const auto asked = waitWindow(Match().withText("Zelt").ofClass("#32770").topLevel());
  ASSERT_TRUE(asked) << tree().describe();
  shot("asked");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*asked));
  ASSERT_TRUE(ok);
  click(*ok);
  EXPECT_TRUE(waitItem("treeitem", "main.c")) << "the node open again\n" << tree().describe();
  const auto stored = [&](const std::string& section) {
    const std::string state = Read(Folder() / "Hello.zop");
    const size_t at = state.find("[" + section + "]");
    if (at == std::string::npos) return std::string("<none>");
    const size_t key = state.find("Hello.abs=", at);
    if (key == std::string::npos) return std::string("<none>");
    const size_t end = state.find_first_of("\r\n", key);
    return state.substr(key + 10, end == std::string::npos ? std::string::npos : end - key - 10);
  };
  EXPECT_TRUE(waitUntil([&](const Tree&) { return stored("OpenProjectExpand") == "1"; }, "the open node recorded"))
      << Read(Folder() / "Hello.zop");
  EXPECT_EQ(stored("OpenProjectFolder"), "") << Read(Folder() / "Hello.zop");
  shot("node opened by the command");
  ASSERT_EQ(0, closeAnswering("No")) << output();
}

}  // namespace
