// A new user's first project, from a fresh run tree and an empty home:
// File > New offers the blank project, takes the name "Hello", the wizard
// takes the Vorn family and makes, opens and shows the workspace; main.c
// opens from the file view; F7 builds it and the
// Build tab ends with the summary; a syntax error typed into main.c shows
// the compiler's line in the Build tab and a double click on it puts the
// caret on that line of main.c; Release, chosen in the configuration box,
// builds too; a second source added through Project > Add Files that
// main.c calls builds in both configurations.  The programs built run on
// the simulator stand-in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <ctime>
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
    const std::string command =
        "'" + std::string(ZELT_VORNRUN) + "' '" + (Folder() / configuration / "Hello.abs").string() + "' 2>&1";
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

  // F7, then the last line of the build log once the build has written a
  // new one.
  bool build(const std::string& configuration, std::string* last) {
    const fs::path log = Folder() / "Hello.plg";
    const std::string before = Read(log);
    key("F7");
    bool ok = waitUntil(
        [&](const Tree& t) {
          // After a file was added: build although its dependencies are not
          // updated.
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* yes = t.find(Match().withText("Yes").ofClass("Button").inside(*box))) {
              click(*yes);
              return false;
            }
          const std::string text = Read(log);
          return text != before && text.find(" error(s), ") != std::string::npos;
        },
        "the build of " + configuration + " to end");
    std::string line = Read(log);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    *last = line.substr(line.find_last_of('\n') == std::string::npos ? 0 : line.find_last_of('\n') + 1);
    return ok;
  }

  // The Build tab's text window: the edit window of the Output bar.
  std::optional<Window> outputText() {
    const auto bar = waitWindow(Match().withText("Output").ofClass("ZmfcControlBar"));
    if (!bar) return std::nullopt;
    return waitWindow(Match().withText("SECEdit").inside(*bar));
  }
  // A line shown in the Build tab that holds the text: a click gives the
  // tab the keys, then the caret goes down a line at a time (the text
  // follows it) until the line shows.
  std::optional<Item> outputLine(const std::string& part) {
    const auto text = outputText();
    if (!text) return std::nullopt;
    const auto shown = [&](const Tree& t) -> std::optional<Item> {
      for (const Item& i : t.items)
        if (i.kind == "editline" && i.window == text->hwnd && i.text.find(part) != std::string::npos &&
            i.rect.center().y < text->client.bottom)
          return i;
      return std::nullopt;
    };
    click(gui::Point{text->client.left + 20, text->client.top + 5});
    key("ctrl+Home");
    std::optional<Item> found;
    waitUntil(
        [&](const Tree& t) {
          found = shown(t);
          if (found) return true;
          key("Down");
          settle();
          return false;
        },
        "a Build line with \"" + part + "\"");
    return found;
  }
  // The line of main.c's window that holds the caret.
  int caretLine(const Tree& t) {
    // Titled "C:\Hello\main.c", with " *" while changed.
    const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
    if (!source) return 0;
    for (const Item& i : t.items)
      if (i.kind == "editline" && i.hot && t.isDescendant(source->hwnd, i.window)) return i.index;
    return 0;
  }

  // Makes the project through File > New.
  void NewProject() {
    ASSERT_TRUE(menu("File>New..."));
    const auto sheet = dialog("New");
    ASSERT_TRUE(sheet) << output();
    const auto kind = waitItem("row", "Blank Project");
    ASSERT_TRUE(kind) << tree().describe();
    click(*kind);
    const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the name box"));
    type("Hello");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(name->hwnd);
          return now && now->text == "Hello";
        },
        "the name typed"));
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
    // The blank project wizard: the Vorn family, then the files it makes.
    const auto wizard = dialog("Property");
    ASSERT_TRUE(wizard) << tree().describe() << output();
    ASSERT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Vorn Family").inside(*wizard)));
    const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(next);
    click(*next);
    const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(finish);
    click(*finish);
    ASSERT_TRUE(waitGone(Match().withText("Property").ofClass("#32770").topLevel())) << output();
    ASSERT_TRUE(waitItem("treeitem", "Hello.abs files")) << tree().describe() << output();
    // main.c opened from the file view.
    click(*waitItem("treebutton", "Hello.abs files"));
    const auto source = waitItem("treeitem", "main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
  }

  // Clicks the box until it has the focus (again, as a person does, when
  // the dialog was still busy).
  bool clickToFocus(const Window& box, const std::string& what) {
    return waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(box.hwnd);
          if (now && now->focused) return true;
          click(box);
          return false;
        },
        what + " focused");
  }
  // The caret to the end of a line of main.c: a click on the line, then End.
  void endOfLine(int line) {
    std::optional<Item> row;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
          for (const Item& i : t.items)
            if (i.kind == "editline" && i.index == line && source && t.isDescendant(source->hwnd, i.window)) row = i;
          return row.has_value();
        },
        "line " + std::to_string(line) + " of main.c shown"));
    click(row->rect.center());
    key("End");
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return caretLine(t) == line; }, "the caret on line " + std::to_string(line)));
  }
  // Types into line `line` of main.c a key at a time ("\b": BackSpace),
  // each once the one before it shows, until the line reads `result`.
  void typeOnLine(int line, const std::string& text, const std::string& result) {
    const auto lineText = [&](const Tree& t) {
      const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
      for (const Item& i : t.items)
        if (i.kind == "editline" && i.index == line && source && t.isDescendant(source->hwnd, i.window)) return i.text;
      return std::string();
    };
    std::string before = lineText(tree());
    for (char c : text) {
      if (c == '\b')
        key("BackSpace");
      else
        type(std::string(1, c));
      ASSERT_TRUE(waitUntil([&](const Tree& t) { return lineText(t) != before; }, "the key shown"));
      before = lineText(tree());
    }
    ASSERT_EQ(before, result);
  }
  // The number of the first line of main.c that holds the text.
  int lineOf(const std::string& text) {
    const std::string source = Read(Folder() / "main.c");
    const size_t at = source.find(text);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (size_t i = 0; i < at; ++i)
      if (source[i] == '\n') ++line;
    return line;
  }

  // Release chosen in the configuration box by clicks: the box is clicked
  // until its list shows (a click while the IDE is busy may come before the
  // box takes it), then the entry.
  bool chooseRelease() {
    const auto box = waitWindow(Match().ofClass("ComboBox").withText("Debug"));
    if (!box) return false;
    std::optional<Item> release;
    if (!waitUntil(
            [&](const Tree& t) {
              if (const Item* i = t.item("listitem", "Release")) {
                release = *i;
                return true;
              }
              click(*box);
              settle();
              return false;
            },
            "the configuration list dropped"))
      return false;
    click(*release);
    return waitWindow(Match().ofClass("ComboBox").withText("Release")).has_value();
  }

  // The Save button of the Standard tool bar, pressed once the clock is
  // past the second of the last build's objects: the make engine compares
  // whole seconds, and a person does not save within the second of a build.
  void save() {
    const std::string objects = (Folder() / "Debug").string();
    ASSERT_TRUE(waitUntil(
        [&](const Tree&) {
          using namespace std::chrono;
          auto newest = floor<seconds>(system_clock::now());
          newest -= seconds(1);  // nothing built: any second will do
          std::error_code ec;
          for (const auto& e : fs::directory_iterator(objects, ec)) {
            const auto written = e.last_write_time(ec);
            if (!ec) newest = std::max(newest, floor<seconds>(file_clock::to_sys(written)));
          }
          return floor<seconds>(system_clock::now()) > newest;
        },
        "a second after the last build"));
    std::optional<Item> button;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "toolbutton" && i.id == 57603) button = i;
          return button.has_value();
        },
        "the Save button"));
    click(*button);
  }
};

TEST_F(GuiNewProject, BlankVornProjectBuildsJumpsToItsErrorAndBuildsInRelease) {
  NewProject();
  for (const char* file : {"Hello.zws", "Hello.ZBP", "main.c"}) EXPECT_TRUE(fs::exists(Folder() / file)) << file;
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
  EXPECT_EQ(last.find(" - 0 error(s)"), std::string::npos) << Read(Folder() / "Hello.plg");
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
  EXPECT_NE(Run("Release").find("Hello from Hello!"), std::string::npos) << Run("Release");
}

}  // namespace

namespace {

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

}  // namespace
