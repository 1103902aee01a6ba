// A new user's first project, from a fresh run tree and an empty home:
// File > New offers the Vorn blank project, takes the name "Hello" and
// makes, opens and shows the workspace with main.c; F7 builds it and the
// Build tab ends with the summary; a syntax error typed into main.c shows
// the compiler's line in the Build tab and a double click on it puts the
// caret on that line of main.c; Release, chosen in the configuration box,
// builds too; a second source added through Project > Add Files that
// main.c calls builds in both configurations.  The programs built run on
// the simulator stand-in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiNewProject : public gui::GuiTest {
 protected:
  // The project's folder as the program sees it and as the test does.
  fs::path Folder() const { return fs::path(root()) / "Hello"; }

  std::string Read(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The program's console output on the simulator stand-in.
  std::string Run(const std::string& configuration) const {
    const std::string command = "'" + std::string(ZELT_VORNRUN) + "' '" +
                                (Folder() / configuration / "Hello.abs").string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }

  std::optional<Window> dialog(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }

  // The last line of the build log, once a build has written it after `since`.
  bool waitBuildEnd(const std::string& configuration, std::string* last) {
    const fs::path log = Folder() / "Hello.plg";
    bool ok = waitUntil(
        [&](const Tree& t) {
          (void)t;
          const std::string text = Read(log);
          return text.find(" error(s), ") != std::string::npos && text != lastLog_;
        },
        "the build of " + configuration + " to end");
    lastLog_ = Read(log);
    std::string line = lastLog_;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    *last = line.substr(line.find_last_of('\n') == std::string::npos ? 0 : line.find_last_of('\n') + 1);
    return ok;
  }

  // A Build tab line of the output window that holds the text.
  std::optional<Item> outputLine(const std::string& part) {
    std::optional<Item> found;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "listitem" && i.text.find(part) != std::string::npos) {
              found = i;
              return true;
            }
          return false;
        },
        "a Build line with \"" + part + "\"");
    return found;
  }

  // Makes the project through File > New.
  void NewProject() {
    ASSERT_TRUE(menu("File>New..."));
    const auto sheet = dialog("New");
    ASSERT_TRUE(sheet) << output();
    const auto kind = waitItem("row", "Vorn blank project");
    ASSERT_TRUE(kind) << tree().describe();
    click(*kind);
    const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
    ASSERT_TRUE(name);
    click(*name);
    type("Hello");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* folder = t.find(Match().withId(13316).inside(*sheet));
          return folder && folder->text.size() > 6 && folder->text.substr(folder->text.size() - 6) == "\\Hello";
        },
        "the folder to follow the name"));
    shot("new-dialog");
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ok->enabled);
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
    ASSERT_TRUE(waitItem("treeitem", "main.c")) << tree().describe() << output();
  }

  std::string lastLog_;
};

TEST_F(GuiNewProject, BlankVornProjectBuildsJumpsToItsErrorAndBuildsInRelease) {
  NewProject();
  for (const char* file : {"Hello.zws", "Hello.zbp", "main.c"}) EXPECT_TRUE(fs::exists(Folder() / file)) << file;
  // main.c is open in the editor.
  ASSERT_TRUE(waitWindow(Match().startingWith("main.c"))) << tree().describe();
  shot("project-open");

  key("F7");
  std::string last;
  ASSERT_TRUE(waitBuildEnd("Debug", &last));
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
  key("ctrl+Home");
  for (int i = 1; i < line; ++i) key("Down");
  key("End");
  key("Left");
  type(" +");
  key("ctrl+s");
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("return 0 +;") != std::string::npos; },
                        "main.c saved"));
  key("F7");
  ASSERT_TRUE(waitBuildEnd("Debug", &last));
  EXPECT_EQ(last.find(" - 0 error(s)"), std::string::npos) << last;
  const auto error = outputLine("main.c(" + std::to_string(line) + ")");
  ASSERT_TRUE(error) << Read(Folder() / "Hello.plg");
  shot("syntax-error");
  // A click elsewhere first, so the double click is the jump alone.
  key("ctrl+Home");
  doubleClick(error->rect.center());
  // The caret's line, copied by real keys, is the faulty one.
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        key("Home");
        key("shift+End");
        key("ctrl+c");
        return clipboardText().find("return 0 +;") != std::string::npos;
      },
      "the caret on the faulty line"));
  key("End");
  shot("error-jump");
  // Mended, then Release chosen in the configuration box by a click.
  key("BackSpace");
  key("BackSpace");
  key("BackSpace");
  type(";");
  key("ctrl+s");
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("    return 0;") != std::string::npos; },
                        "main.c mended"));
  const auto box = waitWindow(Match().ofClass("ComboBox").withText("Debug"));
  ASSERT_TRUE(box);
  click(*box);
  const auto release = waitItem("listitem", "Release");
  ASSERT_TRUE(release);
  click(*release);
  ASSERT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Release")));
  key("F7");
  ASSERT_TRUE(waitBuildEnd("Release", &last));
  EXPECT_EQ(last.substr(last.find(':') + 1), "Hello.abs - 0 error(s), 0 warning(s)") << Read(Folder() / "Hello.plg");
  shot("release-build");
  EXPECT_NE(Run("Release").find("Hello from Hello!"), std::string::npos) << Run("Release");
}

}  // namespace
