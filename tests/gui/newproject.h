// A new Vorn blank project made through File > New, as a person makes it,
// and the steps the user road takes on it: building with F7 and reading
// the build log, typing into main.c a key at a time, saving from the tool
// bar, reading the Build tab, running the program on the simulator stand-in.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "pictures.h"

namespace gui {

class NewProjectTest : public GuiTest {
 protected:
  // The project's folder as the program sees it and as the test does.
  std::filesystem::path Folder() const { return std::filesystem::path(root()) / "Hello"; }

  std::string Read(const std::filesystem::path& file) const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // What a shell command writes, and its exit status.
  static std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    int ended = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      ended = pclose(pipe);
    }
    if (status) *status = ended;
    return out;
  }
  // The program's console output on the simulator stand-in.
  std::string Run(const std::string& configuration) const {
    return Shell("'" + std::string(ZELT_VORNRUN) + "' '" + (Folder() / configuration / "Hello.abs").string() +
                 "' 2>&1");
  }

  std::optional<Window> dialog(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  // Build > Build Options..., on the page (empty: the first one) a click
  // on the box, a screenshot, OK.
  void ClickBuildOption(const std::string& page, const std::string& box, const std::string& step) {
    ASSERT_TRUE(menu("Build>Build Options..."));
    const auto sheet = dialog("Build Options");
    ASSERT_TRUE(sheet) << tree().describe() << output();
    if (!page.empty()) {
      const auto tab = waitItem("tab", page);
      ASSERT_TRUE(tab) << page << "\n" << tree().describe();
      click(*tab);
    }
    const auto button = waitWindow(Match().withText(box).ofClass("Button").inside(*sheet));
    ASSERT_TRUE(button) << tree().describe();
    // OK only once the box (the square at the button's left) shows the
    // click taken: the button let go, its mark changed.
    const int top = button->rect.top + (button->rect.height() - 13) / 2;
    const Rect square{button->rect.left, top, button->rect.left + 13, top + 13};
    const std::string before = pixelsIn(square);
    click(*button);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(button->hwnd);
          return now && !now->captured && pixelsIn(square) != before;
        },
        "the box of \"" + box + "\" changed by the click"))
        << tree().describe();
    shot(step);
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(ok) << tree().describe();
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("Build Options").ofClass("#32770").topLevel()));
  }
  // The rows of the finish page's list of the files to be made.
  static std::vector<std::string> wizardList(const Tree& t, const Window& wizard) {
    std::vector<std::string> rows;
    if (const Window* list = t.find(Match().withId(7011).inside(wizard)))
      for (const Item* i : t.itemsOf(list->hwnd))
        if (i->kind == "row") rows.push_back(i->text);
    return rows;
  }
  // What the wizard listed, by NewProject.
  std::vector<std::string> listed;

  // F7, then the last line of the build log once the build has written a
  // new one.
  bool build(const std::string& configuration, std::string* last) {
    const std::filesystem::path log = Folder() / "Hello.plg";
    const std::string before = Read(log);
    key("F7");
    bool ok = waitUntil(
        [&](const Tree& t) {
          // After a file was added: build although its dependencies are not
          // updated.
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* yes = t.find(Match().withText("Yes").ofClass("Button").inside(*box))) {
              shot("build-anyway");
              click(*yes);
              return false;
            }
          const std::string text = Read(log);
          return text != before && text.find(" error(s), ") != std::string::npos;
        },
        "the build of " + configuration + " to end");
    if (!ok) {
      // Where the build's logs went, for the failure's message.
      std::error_code ec;
      for (auto it = std::filesystem::recursive_directory_iterator(Folder(), ec);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".plg") ADD_FAILURE() << it->path() << ":\n" << Read(it->path());
    }
    std::string line = Read(log);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    *last = line.substr(line.find_last_of('\n') == std::string::npos ? 0 : line.find_last_of('\n') + 1);
    return ok;
  }

  // The Build tab's text window: the edit window the Output bar shows once
  // its Build tab is in front (a build brings it there: a look just after
  // the key that starts one may still find another tab's).
  std::optional<Window> outputText() {
    const auto bar = waitWindow(Match().withText("Output").ofClass("ZmfcControlBar"));
    if (!bar) return std::nullopt;
    std::optional<Window> text;
    waitUntil(
        [&](const Tree& t) {
          bool front = false;
          for (const Item& i : t.items)
            front |= i.kind == "tab" && Plain(i.text) == "Build" && i.hot && t.isDescendant(bar->hwnd, i.window);
          const std::vector<const Window*> shown = t.findAll(Match().withText("SECEdit").inside(*bar));
          if (front && shown.size() == 1) text = *shown.front();
          return text.has_value();
        },
        "the Output window's Build tab in front");
    return text;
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
    click(Point{text->client.left + 20, text->client.top + 5});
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

  // The whole text of the editor window titled by the path replaced by
  // typing, then saved from the tool bar; the file on disk holds the lines
  // typed (the editor may indent them).
  void TypeInto(const std::string& title, const std::string& file, const std::string& text) {
    std::optional<Item> line;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.find(Match().startingWith(title));
          if (!w) return false;
          // Above the windows beside it (a window just opened may still lie
          // below the one it opens over): the click on its line reaches it.
          for (const Window& o : t.windows)
            if (o.visible && o.parent == w->parent) {
              if (o.hwnd != w->hwnd) return false;
              break;
            }
          line.reset();
          for (const Item* i : Lines(t, w)) line = *i;
          return line.has_value();
        },
        title + " shown on top"))
        << tree().describe();
    click(line->rect.center());
    key("ctrl+a");
    key("Delete");
    // A line at a time, ended by a key that moves the caret to the next
    // line: once the caret stands there, every key before it was taken.  A
    // line that does not read as typed (a key the busy program took for
    // another) is selected and typed again.
    const auto caretLine = [&](const Tree& t) {
      for (const Item* i : Lines(t, t.find(Match().startingWith(title))))
        if (i->hot) return i->index;
      return 0;
    };
    const auto lineText = [&](int index) {
      const Tree t = tree();
      for (const Item* i : Lines(t, t.find(Match().startingWith(title))))
        if (i->index == index) return i->text;
      return std::string();
    };
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::vector<const Item*> lines = Lines(t, t.find(Match().startingWith(title)));
          return lines.size() == 1 && lines[0]->text.empty() && caretLine(t) == 1;
        },
        title + " emptied"));
    int row = 1;
    for (std::size_t at = 0; at < text.size(); ++row) {
      const std::size_t end = text.find('\n', at);
      const std::string want = text.substr(at, end - at);
      type(want + "\n");
      for (int attempt = 0;; ++attempt) {
        ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == row + 1; }, "the caret below the line"));
        if (lineText(row) == want) break;
        ASSERT_LT(attempt, 2) << lineText(row);
        key("Up");
        key("Home");
        key("shift+End");
        type(want);
        key("Down");
      }
      at = end + 1;
    }
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.find(Match().startingWith(title));
          return w && w->text.find('*') != std::string::npos;
        },
        title + " changed"));
    save();
    ASSERT_TRUE(
        waitUntil([&](const Tree&) { return Stripped(Read(Folder() / file)) == Stripped(text); }, file + " saved"))
        << Read(Folder() / file);
  }
  // The text without the blanks at the start of its lines and at its end.
  static std::string Stripped(const std::string& text) {
    std::string out;
    bool start = true;
    for (char c : text) {
      if (c == '\r') continue;
      if (start && (c == ' ' || c == '\t')) continue;
      start = c == '\n';
      out += c;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out;
  }

  // Makes the project through File > New, then opens main.c from the file
  // view.
  // A stand-in browser (BROWSER, set from Prepare) that writes the pages it
  // was asked to show; BrowserPages reads them.
  std::filesystem::path browserStandIn() const { return std::filesystem::path(root()) / "desktop" / "browse"; }
  void UseBrowserStandIn() {
    const std::filesystem::path program = browserStandIn();
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << program.string() << ".log'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    extraEnv.push_back("BROWSER=" + program.string());
  }
  std::string BrowserPages() const { return Read(browserStandIn().string() + ".log"); }

  // View > Watch, then the watch bar's properties button: the sheet.
  std::optional<Window> OpenWatchProperties() {
    if (!menu("View>Watch")) return std::nullopt;
    std::optional<Item> properties;
    if (!waitUntil(
            [&](const Tree& t) {
              for (const Item& i : t.items)
                if (i.kind == "toolbutton" && i.id == 54002 && i.rect.width() > 0) properties = i;
              return properties.has_value();
            },
            "the watch bar's properties button"))
      return std::nullopt;
    click(properties->rect.center());
    return waitWindow(Match().withText("Watch Properties").topLevel());
  }

  void NewProject() {
    MakeBlankProject();
    if (HasFatalFailure()) return;
    // main.c opened from the file view.
    click(*waitItem("treebutton", "Hello.abs files"));
    const auto source = waitItem("treeitem", "main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    // Open, and above the read-me the wizard opened (the windows are listed
    // from the top of the z-order down).
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* opened = Child(t, "main.c");
          const Window* readme = Child(t, "Readme.txt");
          return opened && (!readme || opened < readme);
        },
        "main.c opened above the read-me"))
        << tree().describe();
  }
  // File > Close Workspace, each question on the way (save the changed
  // documents?) answered with the button of that text.
  void CloseWorkspaceAnswering(const std::string& answer) {
    ASSERT_TRUE(menu("File>Close Workspace"));
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* button = t.find(Match().withText(answer).ofClass("Button").inside(*box))) {
              click(*button);
              return false;
            }
          const Window* frame = t.mainFrame();
          return frame && frame->text.rfind("Hello", 0) != 0;
        },
        "the workspace closed"))
        << tree().describe();
    shot("workspace closed");
  }
  // File > New's Projects page with the blank project chosen and "Hello"
  // typed as its name: the New dialog (none, with a failure, when a step
  // did not come).
  std::optional<Window> NameTheBlankProject() {
    if (!menu("File>New...")) {
      ADD_FAILURE() << "File > New...";
      return std::nullopt;
    }
    const auto sheet = dialog("New");
    const auto kind = sheet ? waitItem("row", "Blank Project") : std::nullopt;
    const auto name =
        kind ? (click(*kind), waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet))) : std::nullopt;
    if (!name || !clickToFocus(*name, "the name box")) {
      ADD_FAILURE() << "the New dialog's blank project and name box\n" << tree().describe() << output();
      return std::nullopt;
    }
    type("Hello");
    if (!waitUntil(
            [&](const Tree& t) {
              const Window* now = t.byHandle(name->hwnd);
              return now && now->text == "Hello";
            },
            "the name typed"))
      return std::nullopt;
    return sheet;
  }
  // Makes the project through File > New: the New dialog's blank project
  // and its wizard, which opens the workspace, main.c and the read-me.
  void MakeBlankProject() {
    const auto sheet = NameTheBlankProject();
    ASSERT_TRUE(sheet);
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
    const auto wizard = dialog("Processor");
    ASSERT_TRUE(wizard) << tree().describe() << output();
    ASSERT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Vorn Family").inside(*wizard)));
    const auto next = waitWindow(Match().withText("Next >").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(next);
    click(*next);
    const auto finish = waitWindow(Match().withText("Finish").ofClass("Button").inside(*wizard));
    ASSERT_TRUE(finish);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return !(listed = wizardList(t, *wizard)).empty(); },
                          "the files the wizard lists"));
    shot("wizard-files");
    click(*finish);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
    ASSERT_TRUE(waitItem("treeitem", "Hello.abs files")) << tree().describe() << output();
    // Finish opened main.c, and the read-me on top of it.
    ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\main.c"))) << tree().describe();
    ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\Readme.txt"))) << tree().describe();
    shot("wizard-finished");
  }

  // File > New, its page of that tab and the row of that kind chosen: the
  // New dialog (none, with a failure, when a step did not come).
  std::optional<Window> NewDialogOn(const std::string& tab, const std::string& kind) {
    if (!menu("File>New...")) return std::nullopt;
    const auto sheet = dialog("New");
    const auto page = sheet ? waitItem("tab", tab) : std::nullopt;
    const auto row = page ? (click(*page), waitItem("row", kind)) : std::nullopt;
    if (!row) {
      ADD_FAILURE() << "the New dialog's " << tab << " page and its " << kind << "\n" << tree().describe();
      return std::nullopt;
    }
    click(*row);
    return sheet;
  }
  // The tool bar button of that command once it is enabled (none, with a
  // failure, when it does not come).
  std::optional<Item> enabledToolButton(long long id, const std::string& what) {
    std::optional<Item> button;
    waitUntil(
        [&](const Tree& t) {
          button.reset();
          for (const Item& i : t.items)
            if (i.kind == "toolbutton" && i.id == id && (i.state & 0x400) == 0) button = i;
          return button.has_value();
        },
        what);
    return button;
  }
  // The name typed into the New dialog's name box, given the keys by a
  // click: the box (none when it did not take them).
  std::optional<Window> TypeTheName(const Window& sheet, const std::string& name) {
    const auto box = waitWindow(Match().withId(13315).ofClass("Edit").inside(sheet));
    if (!box || !clickToFocus(*box, "the name box")) return std::nullopt;
    type(name);
    return box;
  }
  // A C source file of the project made through File > New's Files page.
  void NewSourceFile(const std::string& name) {
    const auto sheet = NewDialogOn("Files", "C Source File");
    ASSERT_TRUE(sheet);
    const auto nameBox = TypeTheName(*sheet, name);
    ASSERT_TRUE(nameBox);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(nameBox->hwnd);
          const Window* folder = t.find(Match().withId(13316).inside(*sheet));
          return now && now->text == name && folder && folder->text == "C:\\Hello";
        },
        "the name typed in the project's folder"))
        << tree().describe();
    shot("new " + name);
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(ok);
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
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

  // The caret to the end of a line of main.c: a click on the line, given
  // again when it came before the window settled (the caret stayed), then
  // End.
  void endOfLine(int line) {
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (caretLine(t) == line) return true;
          const Window* source = t.find(Match().startingWith("C:\\Hello\\main.c"));
          for (const Item& i : t.items)
            if (i.kind == "editline" && i.index == line && source && t.isDescendant(source->hwnd, i.window)) {
              click(i.rect.center());
              settle();
              break;
            }
          return false;
        },
        "the caret on line " + std::to_string(line) + " of main.c"));
    key("End");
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
          for (const auto& e : std::filesystem::directory_iterator(objects, ec)) {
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
  // File > Exit, each question on the way answered with the button the
  // policy names for its text (OK where the box has no such button) until
  // the program ends; answers the questions' texts in order.
  std::vector<std::string> ExitAnswering(const std::function<std::string(const std::string&)>& policy) {
    EXPECT_TRUE(menu("File>Exit"));
    const std::vector<std::string> asked = answerUntilEnded(policy);
    EXPECT_EQ(0, waitExit()) << ::testing::PrintToString(asked) << output();
    return asked;
  }
  // The program started again with no file named: the workspace it had
  // open comes back.
  void StartAgainOnTheWorkspace() {
    args.clear();
    restart();
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "Hello - Zelt";
        },
        "the workspace open"))
        << output();
  }
  // A button of a dialog pressed.
  void PressIn(const Window& dialog, const std::string& button) {
    const auto b = waitWindow(Match().withText(button).ofClass("Button").inside(dialog));
    ASSERT_TRUE(b) << button << "\n" << tree().describe();
    click(*b);
  }
  // The rows of the open Export Makefile dialog, one per project.
  static std::vector<Item> ExportRows(const Tree& t) {
    std::vector<Item> out;
    for (const Item& i : t.items)
      if (i.kind == "row" && i.text.find(".abs (") != std::string::npos) out.push_back(i);
    return out;
  }
  // A row's check box: its first 12 pixels inside the focus frame.
  std::string ExportBox(const Item& row) {
    return pixelsIn(Rect{row.rect.left + 2, row.rect.top + 2, row.rect.left + 12, row.rect.bottom - 2});
  }
  // A checked box holds more dark pixels than an empty one.
  static int DarkPixels(const std::string& pixels) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 4)
      n += static_cast<unsigned char>(pixels[i]) < 100 && static_cast<unsigned char>(pixels[i + 1]) < 100 &&
           static_cast<unsigned char>(pixels[i + 2]) < 100;
    return n;
  }
  // Every project of the export checked as a person does it with two
  // projects, the active one checked: Select All selects both rows (and
  // checks nothing), then a click on the unchecked row's box checks both.
  void CheckEveryExportRow(const Window& exporting) {
    std::vector<Item> rows;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          rows = ExportRows(t);
          // A row is listed before its box is drawn.
          return rows.size() == 2 && DarkPixels(ExportBox(rows[0])) > 0 && DarkPixels(ExportBox(rows[1])) > 0;
        },
        "both projects' rows with their boxes"))
        << tree().describe();
    settle();
    const std::string first = ExportBox(rows[0]), second = ExportBox(rows[1]);
    ASSERT_NE(DarkPixels(first), DarkPixels(second)) << "one project checked at the start";
    const bool firstChecked = DarkPixels(first) > DarkPixels(second);
    const Item unchecked = firstChecked ? rows[1] : rows[0];
    const std::string checkedBox = firstChecked ? first : second;
    EXPECT_FALSE(rows[0].hot || rows[1].hot) << "no row selected at the start";
    PressIn(exporting, "Select All");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::vector<Item> now = ExportRows(t);
          return now.size() == 2 && now[0].hot && now[1].hot;
        },
        "both rows selected"))
        << tree().describe();
    settle();
    shot("every row selected");
    EXPECT_EQ(ExportBox(rows[0]), first) << "Select All checks nothing";
    EXPECT_EQ(ExportBox(rows[1]), second) << "Select All checks nothing";
    click(Rect{unchecked.rect.left, unchecked.rect.top, unchecked.rect.left + 12, unchecked.rect.bottom}.center());
    ASSERT_TRUE(waitUntil([&](const Tree&) { return ExportBox(unchecked) == checkedBox; }, "the clicked box checked"));
    settle();
    EXPECT_EQ(ExportBox(rows[0]), checkedBox);
    EXPECT_EQ(ExportBox(rows[1]), checkedBox);
    shot("both checked by one click");
  }
  // Project > Export Makefile in the GNU form: the row names the file that
  // form writes, beside the project, and `make` on it without CFG= lists
  // the first configuration's steps.
  void TheGnuExportListsTheFirstConfiguration() {
    ASSERT_TRUE(menu("Project>Export Makefile..."));
    const auto exporting = dialog("Export Makefile");
    ASSERT_TRUE(exporting) << tree().describe();
    const auto rowText = [](const Tree& t) -> std::string {
      for (const Item& i : t.items)
        if (i.kind == "row" && i.text.rfind("Hello", 0) == 0) return i.text;
      return "";
    };
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return rowText(t) == "Hello.abs (Hello.mak)"; }, "the project's row"))
        << rowText(tree());
    PressIn(*exporting, "GNU format");
    EXPECT_TRUE(
        waitUntil([&](const Tree& t) { return rowText(t) == "Hello.abs (Hello.gnu.mak)"; }, "the GNU file named"))
        << rowText(tree());
    shot("the gnu export");
    PressIn(*exporting, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel()));
    const std::filesystem::path made = Folder() / "Hello.gnu.mak";
    ASSERT_TRUE(waitUntil([&](const Tree&) { return std::filesystem::exists(made); }, "the GNU makefile")) << made;
    // Every step listed, whether the program is built or not.
    int status = -1;
    const std::string out = Shell("cd '" + Folder().string() + "' && make -n -B -f Hello.gnu.mak 2>&1", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(std::string::npos, out.find("No targets")) << out;
    EXPECT_NE(std::string::npos, out.find("Debug")) << "the first configuration's steps\n" << out;
  }
  // File > New > Cue Script File makes hello.zis in the project's folder
  // and opens it in the editor; closed, File > Open on it asks which of the
  // two programs that take the type opens it, and the editor's entry does.
  void ANewCueScriptOpensAndOpensAgain() {
    ASSERT_TRUE(menu("File>New..."));
    const auto files = dialog("New");
    ASSERT_TRUE(files);
    click(*waitItem("tab", "Files"));
    click(*waitItem("row", "Cue Script File"));
    const auto scriptName = waitWindow(Match().withId(13315).ofClass("Edit").inside(*files));
    ASSERT_TRUE(scriptName);
    ASSERT_TRUE(clickToFocus(*scriptName, "the name box"));
    type("hello");
    ASSERT_TRUE(waitWindow(Match().withId(13315).withText("hello").inside(*files)));
    PressIn(*files, "OK");
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
    const auto script = waitWindow(Match().startingWith("C:\\Hello\\hello.zis"));
    ASSERT_TRUE(script) << tree().describe() << output();
    EXPECT_TRUE(std::filesystem::exists(Folder() / "hello.zis"));
    shot("the new cue script");
    std::optional<Item> close;
    for (const Item& i : tree().items)
      if (i.kind == "caption" && i.text == "close" && i.window == script->hwnd) close = i;
    if (!close) {
      // Maximised: its close button is in the menu bar.
      const Window frame = mainFrame();
      for (const Item* i : tree().itemsOf(frame.hwnd))
        if (i->kind == "mdibutton" && i->text == "close") close = *i;
    }
    ASSERT_TRUE(close) << tree().describe();
    click(*close);
    ASSERT_TRUE(waitGone(Match().startingWith("C:\\Hello\\hello.zis")));
    ASSERT_TRUE(menu("File>Open..."));
    const auto open = waitWindow(Match().withText("Open").ofClass("#32770").topLevel());
    ASSERT_TRUE(open) << tree().describe();
    const auto fileName = waitWindow(Match().withId(0x480).inside(*open));
    ASSERT_TRUE(fileName);
    ASSERT_TRUE(clickToFocus(*fileName, "the name box"));
    type("C:\\Hello\\hello.zis");
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText("Open").ofClass("#32770").topLevel()));
    const auto question = waitWindow(Match().withText("hello.zis").ofClass("#32770").topLevel());
    ASSERT_TRUE(question) << tree().describe();
    const auto edit = waitItem("listitem", "Script Files to Edit (*.zis)");
    ASSERT_TRUE(edit) << tree().describe();
    click(*edit);
    shot("the script's type asked");
    PressIn(*question, "OK");
    EXPECT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\hello.zis"))) << tree().describe();
    shot("the script opened again");
  }
  // A blank project of that name added to the open workspace through
  // File > New and its wizard; its node shows in the file view.
  void AddBlankProjectToTheWorkspace(const std::string& project) {
    ASSERT_TRUE(menu("File>New..."));
    const auto sheet = dialog("New");
    ASSERT_TRUE(sheet);
    click(*waitItem("tab", "Projects"));
    click(*waitItem("row", "Blank Project"));
    const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the name box"));
    type(project);
    click(*waitWindow(Match().withId(13319).inside(*sheet)));  // Add to open workspace
    shot("a second project");
    PressIn(*sheet, "OK");
    ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
    const auto wizard = dialog("Processor");
    ASSERT_TRUE(wizard) << tree().describe();
    // Next once the page has its family (before, it stays on the page).
    ASSERT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Vorn Family").inside(*wizard)));
    PressIn(*wizard, "Next >");
    // Finish once the last page shows (before, it is the processor page's).
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return !wizardList(t, *wizard).empty(); }, "the files the wizard lists"));
    PressIn(*wizard, "Finish");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
    ASSERT_TRUE(waitItem("treeitem", project + ".abs files")) << tree().describe();
  }
  // The project made the active one from the file view's context menu
  // ("Set as Active Project"); its node shows in bold.
  void MakeActiveFromTheFileView(const std::string& project) {
    const auto row = waitItem("treeitem", project + ".abs files");
    ASSERT_TRUE(row) << tree().describe();
    rightClick(row->rect.center());
    const auto entry = waitItem("menu", "Set as Active Project");
    ASSERT_TRUE(entry) << tree().describe();
    click(*entry);
    ASSERT_TRUE(waitGone(Match().ofClass("#32768").topLevel()));
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "treeitem" && i.text == project + ".abs files") return (i.state & 0x10) != 0;  // bold
          return false;
        },
        "the file view's new active project in bold"))
        << project;
  }
  // A second blank project added to the workspace through File > New, then
  // Project > Project Dependencies: the other project has a check box; a
  // click sets the dependency, and the dialog opened again shows it set.
  void ASecondProjectAndItsDependency() {
    ASSERT_NO_FATAL_FAILURE(AddBlankProjectToTheWorkspace("Lib"));
    ASSERT_TRUE(menu("Project>Project Dependencies..."));
    auto dependencies = dialog("Project Dependencies");
    ASSERT_TRUE(dependencies) << tree().describe();
    std::optional<Item> other;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "row" && (i.text == "Hello.abs" || i.text == "Lib.abs")) other = i;
          return other.has_value();
        },
        "the other project offered"))
        << tree().describe();
    settle();
    const Rect check = ImageArea(other->rect, 16);
    const std::string unchecked = pixelsIn(check);
    EXPECT_TRUE(Pictured(unchecked, check)) << "a check box at " << other->rect;
    click(check.center());
    ASSERT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(check) != unchecked; }, "the box checked"));
    const std::string checked = pixelsIn(check);
    shot("a dependency checked");
    PressIn(*dependencies, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Project Dependencies").ofClass("#32770").topLevel()));
    ASSERT_TRUE(menu("Project>Project Dependencies..."));
    dependencies = dialog("Project Dependencies");
    ASSERT_TRUE(dependencies);
    ASSERT_TRUE(waitItem("row", other->text));
    settle();
    EXPECT_EQ(checked, pixelsIn(check)) << "the dependency shows as set";
    key("Escape");
    ASSERT_TRUE(waitGone(Match().withText("Project Dependencies").ofClass("#32770").topLevel()));
  }
  // Ctrl+F at the start of the caret's line of main.c: the Find sheet opens
  // with the keys in its text field and the word at the caret there;
  // typing replaces it and Enter finds what was typed on the line given.
  void FindFromTheLineStart(const std::string& word, const std::string& typed, int foundLine) {
    key("Home");
    key("ctrl+f");
    const auto sheet = dialog("Find, Replace and Jump");
    ASSERT_TRUE(sheet) << tree().describe();
    std::optional<Window> box;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* combo = t.find(Match().withId(13354).inside(*sheet));
          if (!combo) return false;
          box = *combo;
          for (const Window& w : t.windows)
            if (w.focused && (w.hwnd == combo->hwnd || t.isDescendant(combo->hwnd, w.hwnd))) return true;
          return false;
        },
        "the keys in the find text"))
        << tree().describe();
    EXPECT_EQ(box->text, word) << "the word at the caret";
    shot("find opened");
    type(typed);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* combo = t.byHandle(box->hwnd);
          return combo && combo->text == typed;
        },
        "the typed text in the field"))
        << tree().describe();
    key("Return");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == foundLine; }, typed + " found"))
        << tree().describe();
    shot("found");
  }

  // A source of the project opened from the file view and maximized (the
  // new profile's coverage window shares the frame), the caret put on a
  // line by a click on the first line and the arrow keys.
  void CaretOnSourceLine(const std::string& file, int line) {
    const auto source = fileViewRow(file);
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    // Maximized by its box, unless it opens maximized (another child was).
    std::optional<Item> maximize;
    bool opened = false;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* w = Child(t, file))
            for (const Item* i : t.itemsOf(w->hwnd)) {
              if (i->kind == "caption" && i->text == "maximize") maximize = *i;
              opened |= i->kind == "caption" && i->text == "restore";
            }
          return maximize.has_value() || opened;
        },
        "the source window's maximize box"))
        << tree().describe();
    if (!opened) click(*maximize);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = Child(t, file);
          if (!w) return false;
          bool maximized = false;
          for (const Item* i : t.itemsOf(w->hwnd)) maximized |= i->kind == "caption" && i->text == "restore";
          if (!maximized) return false;
          // The caret moved there by the arrow keys from a click on the
          // first line (the line may lie below the part of the window that
          // the bars leave shown).
          const std::vector<const Item*> lines = Lines(t, w);
          int caret = 0;
          for (const Item* i : lines)
            if (i->hot) caret = i->index;
          if (caret == line) return true;
          if (caret == 0 && !lines.empty())
            click(gui::Point{lines.front()->rect.left + 40, lines.front()->rect.center().y});
          else if (caret != 0)
            key(caret < line ? "Down" : "Up");
          settle();
          return false;
        },
        "the caret on line " + std::to_string(line) + " of " + file))
        << tree().describe();
  }
  // A line typed into the console's input box once it takes one, and Enter;
  // the keys wait for the click to have focused the box (under a manager the
  // click is held while the manager handles it, the keys are not).
  void enterCommand(const std::string& line) {
    const auto box = waitWindow(Match().ofClass("ComboBox").withId(13763));
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* w = t.find(Match().ofClass("ComboBox").withId(13763));
          return w && w->enabled;
        },
        "the input box enabled"));
    click(*box);
    ASSERT_TRUE(waitState(*box, &Window::focused, "the input box focused"));
    type(line);
    key("Return");
  }
};

}  // namespace gui
