// The less-trodden windows as an experienced user works them: the
// Customize sheet's keyboard and commands pages, the build options and
// build settings, the exported GNU makefile, printing and saving data, and
// in a simulator session the watch's edits, the in-place editors, the
// trace window's tool bar, a floating symbol window, the context menus of
// the workspace window, the console, the mixed window and the small things
// a person notices on the way.  Each step is one thing a person does and
// checks; the road cases and the walk share them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "pictures.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "windowmenu.h"

namespace gui {

class SideWindowsTest : public SimulatorSessionTest {
 protected:
  // The control of a dialog by its id.
  std::optional<Window> control(const Window& dialog, long long id) {
    return waitWindow(Match().withId(id).inside(dialog));
  }
  static bool Focused(const Tree& t, const Window& w) {
    const Window* now = t.byHandle(w.hwnd);
    return now && now->focused;
  }
  static std::string TextOf(const Tree& t, const Window& w) {
    const Window* now = t.byHandle(w.hwnd);
    return now ? now->text : std::string();
  }
  // The rows of a list box as the inspection lists them.
  static std::vector<Item> ListRows(const Tree& t, const Window& list) {
    std::vector<Item> rows;
    for (const Item* i : t.itemsOf(list.hwnd))
      if (i->kind == "listitem") rows.push_back(*i);
    return rows;
  }
  static bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  }
  // The enabled item of a shown menu of that text (a greyed one is not).
  static std::optional<Item> MenuItem(const Tree& t, const std::string& text) {
    for (const Item& i : t.items)
      if (i.kind == "menu" && Plain(i.text) == text) return i;
    return std::nullopt;
  }
  // A watch row's value as its column shows it (the inspection gives it
  // before " | ").
  static std::string ShownValue(const Item& row) { return row.accel.substr(0, row.accel.find(" |")); }
  static bool Greyed(const Item& menuItem) { return (menuItem.state & 0x3) != 0; }  // MF_GRAYED | MF_DISABLED
  // A debugger window's View command (which shows a hidden window and hides
  // a shown one) given only while the window is not shown.
  void show(const std::string& window, const std::function<bool(const Tree&)>& shown) {
    if (shown(tree())) return;
    ASSERT_TRUE(menu("View>" + window));
    ASSERT_TRUE(waitUntil(shown, "the " + window + " window"));
  }
  static bool ConsoleShown(const Tree& t) { return t.find(Match().ofClass("Edit").withId(0xE900)) != nullptr; }
  static bool RegistersShown(const Tree& t) { return RegisterShown(t, "PC").has_value(); }
  static bool AssembleShown(const Tree& t) { return t.find(Match().ofClass("AssembleWindow")) != nullptr; }

  // Project > Build Settings with the project (Hello.abs) chosen in its
  // tree: its own pages shown.
  void OpenBuildSettingsOnTheProject(std::optional<Window>& settings) {
    ASSERT_TRUE(menu("Project>Build Settings..."));
    settings = dialog("Build Settings");
    ASSERT_TRUE(settings) << output();
    const auto project = waitItem("treeitem", "Hello.abs files");
    ASSERT_TRUE(project) << tree().describe();
    click(*project);
  }

  // A click into the text of a source's window: the keys and the File
  // menu's commands go to it.
  void ClickIntoTheSource(const std::string& file) {
    std::optional<Item> line;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* frame = Child(t, file);
          if (!frame) return false;
          for (const Item& i : t.items)
            if (i.kind == "editline" && t.isDescendant(frame->hwnd, i.window)) {
              line = i;
              return true;
            }
          return false;
        },
        file + "'s text"))
        << tree().describe();
    click(Point{line->rect.left + 40, line->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.byHandle(line->window);
          return w && w->focused;
        },
        file + "'s text taking the keys"))
        << tree().describe();
  }
  // ---- the Customize sheet ----

  // Tools > Customize, Keyboard: a command of the Help menu picked, the
  // new-key field focused by a click, Ctrl+Shift+K drawn there with the
  // command it is bound to ("(Unassigned)"); Alt+A presses Assign (the field
  // keeps the key, which the command's key list shows); closed, the key
  // opens the About box.
  void AShortcutIsAssignedOnTheKeyboardPage() {
    ASSERT_TRUE(menu("Tools>Customize..."));
    const auto sheet = dialog("Customize");
    ASSERT_TRUE(sheet) << output();
    ChooseByKeys(*sheet, 13302, "Help");
    if (HasFatalFailure()) return;
    const auto commands = control(*sheet, 13303);
    ASSERT_TRUE(commands);
    std::optional<Item> about;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& row : ListRows(t, *commands))
            if (row.text.rfind("About", 0) == 0) about = row;
          return about.has_value();
        },
        "the About command listed"))
        << tree().describe();
    click(*about);
    const auto field = control(*sheet, 13305);
    ASSERT_TRUE(field);
    const auto label = waitWindow(Match().withText("&Press new shortcut key:").ofClass("Static").inside(*sheet));
    ASSERT_TRUE(label);
    EXPECT_GE(label->rect.width(), field->rect.width() - 2) << "the label as wide as its field";
    click(*field);
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return Focused(t, *field); }, "the field focused by the click"))
        << tree().describe();
    settle();
    const Rect inside{field->rect.left + 2, field->rect.top + 2, field->rect.right - 2, field->rect.bottom - 2};
    const Rect emptyInk = inkIn(inside);
    key("ctrl+shift+k");
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return TextOf(t, *field) == "Ctrl + Shift + K"; }, "the keys taken"))
        << tree().describe();
    EXPECT_TRUE(waitUntil([&](const Tree&) { return inkIn(inside).width() > emptyInk.width() + 40; },
                          "the keys drawn in the field"))
        << emptyInk << " then " << inkIn(inside);
    EXPECT_TRUE(waitWindow(Match().withId(13310).withText("(Unassigned)").inside(*sheet)));
    shot("the new key entered");
    key("alt+a");
    const auto keys = control(*sheet, 13304);
    ASSERT_TRUE(keys);
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& row : ListRows(t, *keys))
            if (row.text == "Ctrl+Shift+K") return true;
          return false;
        },
        "the key assigned by Alt+A"))
        << tree().describe();
    EXPECT_EQ("Ctrl + Shift + K", TextOf(tree(), *field)) << "Alt+A is the Assign button's, not a new key";
    shot("the key assigned");
    PressIn(*sheet, "Close");
    ASSERT_TRUE(waitGone(Match().withText("Customize").ofClass("#32770").topLevel()));
    key("ctrl+shift+k");
    const auto box = dialog("About Zelt");
    EXPECT_TRUE(box) << "the new key runs its command\n" << tree().describe();
    if (box) {
      key("Escape");
      ASSERT_TRUE(waitGone(Match().withText("About Zelt").topLevel()));
    }
  }

  // Tools > Customize, Commands: the categories without mnemonic marks; the
  // debugger's category lists its commands by name, each with its picture.
  void TheCommandsPageNamesAndPicturesTheCommands(const std::string& category) {
    ASSERT_TRUE(menu("Tools>Customize..."));
    const auto sheet = dialog("Customize");
    ASSERT_TRUE(sheet) << output();
    const auto tab = waitItem("tab", "Commands");
    ASSERT_TRUE(tab) << "a project is active";
    click(*tab);
    const auto categories = control(*sheet, 43110);
    const auto commands = control(*sheet, 43111);
    ASSERT_TRUE(categories && commands) << tree().describe();
    std::optional<Item> wanted;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::vector<Item> rows = ListRows(t, *categories);
          for (const Item& row : rows)
            if (row.text == category) wanted = row;
          return !rows.empty();
        },
        "the categories"));
    for (const Item& row : ListRows(tree(), *categories))
      EXPECT_EQ(std::string::npos, row.text.find('&')) << "a category shown with its mark: " << row.text;
    ASSERT_TRUE(wanted) << "the category " << category << "\n" << tree().describe();
    click(*wanted);
    std::vector<Item> rows;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          rows = ListRows(t, *commands);
          return !rows.empty();
        },
        "the commands of " + category))
        << tree().describe();
    settle();
    int pictured = 0;
    for (const Item& row : rows) {
      EXPECT_FALSE(AllDigits(row.text)) << "a command shown by its number: " << row.text;
      const Rect picture = ImageArea(row.rect, 20);
      pictured += Pictured(pixelsIn(picture), picture) ? 1 : 0;
    }
    EXPECT_GT(pictured, 0) << "the commands' pictures";
    shot("the commands of " + category);
    PressIn(*sheet, "Close");
    ASSERT_TRUE(waitGone(Match().withText("Customize").ofClass("#32770").topLevel()));
  }

  // ---- build options and build settings ----

  // Build > Build Options: OK and Cancel stand inside the sheet at its
  // bottom right; Cancel closes it.
  void TheBuildOptionsHaveOkAndCancel() {
    ASSERT_TRUE(menu("Build>Build Options..."));
    const auto sheet = dialog("Build Options");
    ASSERT_TRUE(sheet) << output();
    settle();
    shot("build options");
    const Tree t = tree();
    std::vector<Window> buttons;
    for (const char* text : {"OK", "Cancel"}) {
      const Window* b = t.find(Match().withText(text).ofClass("Button").inside(*sheet));
      EXPECT_TRUE(b) << text;
      if (!b) return;
      EXPECT_TRUE(b->rect.inside(sheet->client)) << text << " at " << b->rect << " in " << sheet->client;
      EXPECT_GT(inkIn(b->rect).width(), 10) << text << " drawn";
      buttons.push_back(*b);
    }
    EXPECT_LT(buttons[0].rect.right, buttons[1].rect.left) << "OK before Cancel";
    EXPECT_GT(buttons[1].rect.right, sheet->client.right - 30) << "at the right edge";
    click(buttons[1]);
    ASSERT_TRUE(waitGone(Match().withText("Build Options").ofClass("#32770").topLevel()));
  }

  // Project > Build Settings: the Help button shows the dialog's help (as F1
  // does); that box closed with Enter, the first Escape closes the dialog.
  void BuildSettingsHelpAndEscape() {
    std::optional<Window> settings;
    OpenBuildSettingsOnTheProject(settings);
    if (HasFatalFailure()) return;
    PressIn(*settings, "Help");
    const auto help = dialog("Help");
    ASSERT_TRUE(help) << "the Help button shows the help\n" << tree().describe();
    EXPECT_NE(std::string::npos, BoxText(tree(), *help).find("Help")) << BoxText(tree(), *help);
    shot("the help of the build settings");
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText("Help").ofClass("#32770").topLevel()));
    // F1 on the tree shows it too.
    ASSERT_TRUE(clickToFocus(*waitWindow(Match().withId(7230).inside(*settings)), "the tree"));
    key("F1");
    ASSERT_TRUE(dialog("Help")) << tree().describe();
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText("Help").ofClass("#32770").topLevel()));
    key("Escape");
    EXPECT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()))
        << "the first Escape after the help closes the dialog";
    if (tree().find(Match().withText("Build Settings").ofClass("#32770").topLevel())) {
      key("Escape");
      ASSERT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()));
    }
  }

  // ---- the exported GNU makefile ----

  // Project > Export Makefile in the GNU form for every project: make runs
  // it with a PATH that does not hold the toolchain, builds the program,
  // and `make clean` removes what the build made; the dependent project's
  // makefile builds the project it depends on first.
  void TheGnuMakefileBuildsCleansAndFollowsTheDependency(const std::string& dependent) {
    ASSERT_TRUE(menu("Project>Export Makefile..."));
    const auto exporting = dialog("Export Makefile");
    ASSERT_TRUE(exporting) << tree().describe();
    ASSERT_NO_FATAL_FAILURE(CheckEveryExportRow(*exporting));
    PressIn(*exporting, "GNU format");
    shot("the gnu export of both projects");
    PressIn(*exporting, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel()));
    const std::filesystem::path made = Folder() / "Hello.gnu.mak";
    ASSERT_TRUE(waitUntil([&](const Tree&) { return std::filesystem::exists(made); }, "the GNU makefile")) << made;
    const std::string plainPath = "PATH=/usr/bin:/bin";
    int status = -1;
    std::string out =
        Shell("cd '" + Folder().string() + "' && env " + plainPath + " make -f Hello.gnu.mak 2>&1", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(std::string::npos, out.find("not found")) << out;
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Debug" / "Hello.abs")) << out;
    out = Shell("cd '" + Folder().string() + "' && env " + plainPath + " make -f Hello.gnu.mak clean 2>&1", &status);
    EXPECT_EQ(0, status) << out;
    for (const char* gone : {"main.rel", "Hello.abs"}) {
      bool left = false;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder()))
        left |= entry.path().filename() == gone && entry.path().parent_path().filename() != "Lib";
      EXPECT_FALSE(left) << gone << " left by make clean\n" << out;
    }
    const std::filesystem::path other = Folder() / dependent / (dependent + ".gnu.mak");
    ASSERT_TRUE(std::filesystem::exists(other)) << other;
    const std::string text = Read(other);
    EXPECT_NE(std::string::npos, text.find("OBJS2")) << "the project it depends on in its makefile\n" << text;
    out = Shell(
        "cd '" + other.parent_path().string() + "' && env " + plainPath + " make -n -f " + dependent + ".gnu.mak 2>&1",
        &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("Hello.abs")) << "the other project built too\n" << out;
  }

  // ---- printing and saving data ----

  // File > Print with its Where box left empty: OK asks for the file; the
  // PDF goes there.
  void PrintWithoutAFileAsksForOne() {
    ASSERT_TRUE(menu("File>Print..."));
    const auto print = dialog("Print");
    ASSERT_TRUE(print) << tree().describe();
    const auto where = control(*print, 0x483);
    ASSERT_TRUE(where);
    EXPECT_EQ("", where->text);
    PressIn(*print, "OK");
    const auto ask = dialog("Print to PDF File");
    ASSERT_TRUE(ask) << "the file asked for\n" << tree().describe();
    shot("the PDF file asked for");
    const auto name = control(*ask, 0x480);
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the file name box"));
    key("ctrl+a");
    type("C:\\hello.pdf");
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText("Print to PDF File").ofClass("#32770").topLevel())) << tree().describe();
    if (tree().find(Match().withText("Print").ofClass("#32770").topLevel())) PressIn(*print, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Print").ofClass("#32770").topLevel()));
    EXPECT_TRUE(
        waitUntil([&](const Tree&) { return std::filesystem::exists(std::filesystem::path(root()) / "hello.pdf"); },
                  "the PDF where it was named"));
  }

  // File > Save Data As in Build Mode: no debugger data to save, and the
  // IDE says so instead of writing nothing.
  void SaveDataAsSaysThereIsNone() {
    ASSERT_TRUE(menu("File"));
    const auto item = waitItem("menu", "Save Data As...");
    ASSERT_TRUE(item) << tree().describe();
    if (Greyed(*item)) {
      shot("save data as greyed");
      key("Escape");
      return;
    }
    click(*item);
    const auto save = dialog("Save As");
    ASSERT_TRUE(save) << tree().describe();
    const auto name = control(*save, 0x480);
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the file name box"));
    type("data");
    key("Return");
    std::optional<Window> box;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && w.topLevel() && w.cls == "#32770" &&
                BoxText(t, w).find("no coverage data") != std::string::npos)
              box = w;
          return box.has_value();
        },
        "the IDE saying there is no data to save"))
        << tree().describe();
    if (!box) return;
    shot("no data to save");
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText(box->text).ofClass("#32770").topLevel()));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root()))
      EXPECT_NE("data.cvg", entry.path().filename().string()) << "nothing written";
  }

  // ---- in a session ----

  // The session's program, made through the IDE, stopped on the line that
  // counts.
  void StoppedInTheCountingLoop() {
    NewProject();
    if (HasFatalFailure()) return;
    TypeInto("C:\\Hello\\main.c", "main.c", kSymbolProgram);
    if (HasFatalFailure()) return;
    EnterSession();
    if (HasFatalFailure()) return;
    OpenMain();
    if (HasFatalFailure()) return;
    RunTo(kSymbolCountLine);
  }

  // Watch: counter added; a right click on its Value column (the row not
  // selected before) offers Edit Value; 50 typed there is what the row
  // shows, and so is the value the console sets; so is 9 typed for an
  // array's element.
  void TheWatchShowsWhatEditValueWrote() {
    const auto page = SelectTheBlankWatchRow();
    ASSERT_TRUE(page) << tree().describe();
    TypeOnTheSelectedRow(*page, "counter");
    if (HasFatalFailure()) return;
    key("Return");
    std::optional<Item> row;
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return (row = WatchBarRow(t, "counter")).has_value(); }, "the counter row"))
        << tree().describe();
    const auto blank = BlankWatchRow(tree(), page->hwnd);
    ASSERT_TRUE(blank);
    click(Point{blank->rect.left + 60, blank->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto b = BlankWatchRow(t, page->hwnd);
          return b && b->hot;
        },
        "the blank row selected, not counter's"));
    EditValueByItsMenu(*page, "counter", "50", true);
    if (HasFatalFailure()) return;
    shot("the written value");
    show("Console", ConsoleShown);
    if (HasFatalFailure()) return;
    enterCommand("set counter = 7");
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          row = WatchBarRow(t, "counter");
          return row && ShownValue(*row) == "7";
        },
        "the value the console set in the row"))
        << (row ? row->accel : std::string());
    shot("the value the console set");
    // An element of an array: 9 typed for table[2] is what its row shows.
    const auto free = BlankWatchRow(tree(), page->hwnd);
    ASSERT_TRUE(free) << tree().describe();
    click(Point{free->rect.left + 120, free->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto b = BlankWatchRow(t, page->hwnd);
          return b && b->hot;
        },
        "the blank row selected again"));
    TypeOnTheSelectedRow(*page, "table[2]");
    if (HasFatalFailure()) return;
    key("Return");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return WatchBarRow(t, "table[2]").has_value(); }, "the table[2] row"))
        << tree().describe();
    EditValueByItsMenu(*page, "table[2]", "9", false);
    if (HasFatalFailure()) return;
    shot("the written element");
  }

  // A watch row's value edited as a person does it: a right click on its
  // Value cell (under the Value heading), Edit Value, the text typed and
  // Enter; the row then shows it.  With `look`, the menu's other commands
  // of the row are checked too.
  void EditValueByItsMenu(const Window& page, const std::string& name, const std::string& typed, bool look) {
    std::optional<Item> row = WatchBarRow(tree(), name);
    ASSERT_TRUE(row) << tree().describe();
    std::optional<Item> heading;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "column" && i.text == "Value" && i.rect.width() > 0 &&
                (i.window == page.hwnd || t.isDescendant(page.hwnd, i.window)))
              heading = i;
          return heading.has_value();
        },
        "the Value heading"))
        << tree().describe();
    rightClick(Point{heading->rect.left + std::min(20, heading->rect.width() / 2), row->rect.center().y});
    std::optional<Item> edit;
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return (edit = MenuItem(t, "Edit Value")).has_value(); }, "the context menu"))
        << tree().describe();
    if (look) {
      shot("the value column's context menu");
      for (const char* other : {"Edit Expression", "Show in Memory"}) {
        const auto item = MenuItem(tree(), other);
        EXPECT_TRUE(item && !Greyed(*item)) << other << " offered on the Value column";
      }
    }
    EXPECT_FALSE(Greyed(*edit)) << "Edit Value offered on the Value column of " << name;
    if (Greyed(*edit)) {
      key("Escape");
      return;
    }
    click(*edit);
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return EditorIn(t, page.hwnd).has_value(); }, "the value's editor"))
        << tree().describe();
    type(typed);
    key("Return");
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          row = WatchBarRow(t, name);
          return row && ShownValue(*row) == typed;
        },
        "the written value in the row of " + name))
        << (row ? row->accel : std::string()) << "\n"
        << tree().describe();
  }

  // The register window: a click on a register's value opens its editor
  // with the value selected; 1234 typed and Enter is the register's value.
  // The assemble window: its editor clicked as it starts keeps its line
  // selected: the line typed replaces it (no error).
  void InPlaceEditorsReplaceTheirText(const std::string& name = "XIZ") {
    show("Register", RegistersShown);
    if (HasFatalFailure()) return;
    std::optional<Item> reg;
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return (reg = RegisterShown(t, name)).has_value(); },
                          "the register window's " + name))
        << tree().describe();
    click(Point{reg->rect.right - 4, reg->rect.center().y});
    std::optional<Window> editor;
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return (editor = EditorIn(t, 0)).has_value(); }, "the register's editor"))
        << tree().describe();
    type("1234");
    key("Return");
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          reg = RegisterShown(t, name);
          return reg && reg->accel.find("4d2") != std::string::npos;
        },
        "1234 in " + name))
        << (reg ? reg->accel : std::string());
    shot("1234 in the register");

    show("Assemble", AssembleShown);
    if (HasFatalFailure()) return;
    std::optional<Window> line;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && w.cls == "Edit" && w.focused && !w.text.empty())
              for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
                if (a->cls == "AssembleWindow") line = w;
          return line.has_value();
        },
        "the assemble window's first row in its editor"))
        << tree().describe();
    const std::string instruction = line->text;
    // A click on the line's editor, as a person starts to type over it.
    click(Point{line->rect.left + 40, line->rect.center().y});
    settle();
    type(instruction);
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return TextOf(t, *line) == instruction; }, "the line replaced"))
        << TextOf(tree(), *line);
    key("Return");
    settle();
    for (const Item& i : tree().items)
      EXPECT_EQ(std::string::npos, i.text.find("E-105-6400")) << "the line typed is refused: " << i.text;
    shot("the line typed over the selected one");
  }

  // Run with main.c changed: the question whether to build it first shows
  // its icon (a picture, not a blank square); Cancel runs nothing.
  void TheOutOfDateQuestionShowsItsIcon() {
    front("main.c");
    if (HasFatalFailure()) return;
    ClickIntoTheSource("main.c");
    if (HasFatalFailure()) return;
    key("ctrl+End");
    key("Return");
    ASSERT_TRUE(menu("Debug>Go"));
    const auto question = waitWindow(Match().withText("Build").ofClass("#32770").topLevel());
    ASSERT_TRUE(question) << tree().describe();
    const auto icon = control(*question, 10397);
    ASSERT_TRUE(icon) << tree().describe();
    // Drawn once its control has painted, maybe after the box shows.
    EXPECT_TRUE(waitUntil([&](const Tree&) { return ShowsColour(pixelsIn(icon->rect)); }, "the question's icon drawn"));
    shot("the out-of-date question");
    PressIn(*question, "Cancel");
    ASSERT_TRUE(waitGone(Match().withText("Build").ofClass("#32770").topLevel()));
  }

  // The console answers a word that is no command by naming it (the line
  // typed over what Ctrl+A selected in the input box).
  void TheConsoleNamesAnUnknownCommand() {
    show("Console", ConsoleShown);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(consoleShows(std::regex("> $"), "a prompt"));
    // A line started, all of it selected by Ctrl+A and typed over.
    const auto box = waitWindow(Match().ofClass("ComboBox").withId(13763));
    ASSERT_TRUE(box);
    click(*box);
    type("nonsense");
    key("ctrl+a");
    type("bogus 1 2");
    key("Return");
    EXPECT_TRUE(consoleShows(std::regex("> bogus 1 2\r\nbogus: unknown command[^\r\n]*\r\n[0-9]+> $"),
                             "the unknown command named"))
        << output();
    shot("the unknown command named");
  }

  // The mixed window at memory above the program: the lines say the memory
  // cannot be read (no instructions), and the Output says it once however
  // often it is shown.
  void TheMixedWindowShowsUnreadableMemoryAsSuch() {
    ASSERT_TRUE(menu("View>New Mixed Window"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return Mixed(t) != nullptr; }, "the mixed window"));
    const auto debugTab = waitItem("tab", "Debug");
    if (debugTab) click(*debugTab);
    for (int shown = 0; shown < 2; ++shown) {
      TypeAddress("0xFDFFC0");
      if (HasFatalFailure()) return;
      std::vector<std::string> lines;
      EXPECT_TRUE(waitUntil(
          [&](const Tree& t) {
            lines = Texts(t, Mixed(t));
            return !lines.empty() && lines.front().rfind("FDFFC0", 0) == 0;
          },
          "the lines from 0xFDFFC0"))
          << tree().describe();
      for (const std::string& l : lines) {
        if (l.rfind("FDFF", 0) != 0) continue;
        EXPECT_EQ(std::string::npos, l.find("nop")) << "unreadable memory shown as an instruction: " << l;
        EXPECT_NE(std::string::npos, l.find("cannot be read")) << l;
      }
      settle();
    }
    int reports = 0;
    for (const Item& i : tree().items) reports += i.kind == "editline" && i.text.rfind("E-10F-6100", 0) == 0;
    EXPECT_LE(reports, 1) << "the Output says it once";
    shot("unreadable memory in the mixed window");
  }

  // The trace window: its tool bar's buttons prompt in the status bar and
  // show their tips, and with source rows shown Previous and Next Source
  // Line are offered.
  void TheTraceToolBarPromptsAndStepsBySourceLine() {
    ASSERT_TRUE(menu("View>Trace"));
    const auto button = [&](long long id) -> std::optional<Item> {
      for (const Item& i : tree().items)
        if (i.kind == "toolbutton" && i.id == id) return i;
      return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&](const Tree&) { return button(39393).has_value(); }, "the Upload button"));
    auto upload = button(39393);
    move(upload->rect.center());
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items) {
            if (i.kind == "statuspane" && i.index == 0 && i.text == "Upload the trace") return true;
            // A window still being laid out moves its button: the pointer follows.
            if (i.kind == "toolbutton" && i.id == 39393 && !i.rect.contains(upload->rect.center())) {
              upload = i;
              move(i.rect.center());
            }
          }
          return false;
        },
        "the Upload button's prompt in the status bar"))
        << tree().describe();
    // Resting there, its tip.
    move(Point{upload->rect.center().x + 1, upload->rect.center().y});
    std::string tip;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "tip" && i.id == 39393) tip = i.text;
          return !tip.empty();
        },
        "the Upload button's tip"))
        << tree().describe();
    EXPECT_EQ("Upload the trace", tip);
    shot("the upload button's prompt");
    click(*upload);
    ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceLines(t).size() > 4; }, "the trace's lines"))
        << tree().describe();
    auto source = button(39395);
    ASSERT_TRUE(source);
    if (!(source->state & 0x100)) click(*source);
    ASSERT_TRUE(waitUntil(
        [&](const Tree&) {
          source = button(39395);
          return source && (source->state & 0x100);
        },
        "the source rows on"));
    // A record row selected (the first), Next Source Line is offered and
    // goes to a source row.
    const std::vector<Item> lines = TraceLines(tree());
    ASSERT_FALSE(lines.empty());
    click(lines.front().rect.center());
    key("Home");
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const auto rows = TraceLines(t);
          return !rows.empty() && rows.front().hot && !std::regex_search(rows.front().text, std::regex("^ *[0-9]+: "));
        },
        "the first record selected"))
        << tree().describe();
    EXPECT_TRUE(waitUntil(
        [&](const Tree&) {
          const auto b = button(39402);
          return b && !(b->state & 0x400);
        },
        "Next Source Line offered from a record row"))
        << tree().describe();
    const auto next = button(39402);
    if (next && !(next->state & 0x400)) {
      click(*next);
      EXPECT_TRUE(waitUntil(
          [](const Tree& t) {
            for (const Item& i : TraceLines(t))
              if (i.hot) return std::regex_search(i.text, std::regex("^ *[0-9]+: "));
            return false;
          },
          "a source row selected"))
          << tree().describe();
    }
    shot("the trace with its source rows");
  }

  // The symbol window floating in its own frame: the frame made larger by
  // its corner, the list inside fills it.
  void AFloatingSymbolWindowFollowsItsFrame() {
    const auto bar = [](const Tree& t) -> const Window* {
      for (const Window& w : t.windows)
        if (w.visible && w.cls == "ZmfcControlBar" && Plain(w.text).rfind("Symbol", 0) == 0) return &w;
      return nullptr;
    };
    show("Symbol", [&](const Tree& t) { return bar(t) != nullptr; });
    if (HasFatalFailure()) return;
    std::optional<Item> caption;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* b = bar(t);
          if (b)
            for (const Item* i : t.itemsOf(b->hwnd))
              if (i->kind == "barcaption") caption = *i;
          return caption.has_value();
        },
        "the symbol window's caption"))
        << tree().describe();
    const Tree docked = tree();
    const Window* middle = docked.find(Class("MDIClient"));
    ASSERT_TRUE(middle);
    const Point into = middle->rect.center();
    // Ctrl let go once the drop is seen, as below.
    holdModifier("ctrl", true);
    drag(Point{caption->rect.left + 30, caption->rect.center().y}, into);
    std::optional<Window> frame;
    const bool floats = waitUntil(
        [&](const Tree& t) {
          const Window* w = bar(t);
          while (w && !w->topLevel()) w = t.byHandle(w->parent);
          if (w && w != t.mainFrame()) frame = *w;
          return frame.has_value();
        },
        "the symbol window floating");
    holdModifier("ctrl", false);
    ASSERT_TRUE(floats) << tree().describe();
    settle();
    const auto list = [&](const Tree& t) -> std::optional<Window> {
      for (const Window& w : t.windows)
        if (w.visible && w.cls == "SysListView32" && t.isDescendant(frame->hwnd, w.hwnd)) return w;
      return std::nullopt;
    };
    // Its frame moved by its title to the middle of the screen, so that the
    // corner is in sight; Ctrl held, so that it does not dock on the way,
    // and let go once the frame is seen moved (a manager that holds the
    // pointer's events for its click to focus passes the drag on later).
    std::optional<Item> title;
    const Tree floating = tree();
    for (const Item* i : floating.itemsOf(frame->hwnd))
      if (i->kind == "caption" && i->text == "title") title = *i;
    ASSERT_TRUE(title) << tree().describe();
    const Point grab{title->rect.left + 40, title->rect.center().y};
    holdModifier("ctrl", true);
    drag(grab, Point{grab.x + (300 - frame->rect.left), grab.y + (200 - frame->rect.top)});
    const bool moved = waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(frame->hwnd);
          return now && std::abs(now->rect.left - 300) < 40 && std::abs(now->rect.top - 200) < 40;
        },
        "the floating frame moved");
    holdModifier("ctrl", false);
    ASSERT_TRUE(moved) << tree().describe();
    shot("the symbol window floating");
    // The frame made smaller by its corner, then larger again.
    const auto corner = [&](int dx, int dy) {
      const Tree shown = tree();
      const Window* now = shown.byHandle(frame->hwnd);
      ASSERT_TRUE(now);
      frame = *now;
      drag(Point{now->rect.right - 3, now->rect.bottom - 3},
           Point{now->rect.right - 3 + dx, now->rect.bottom - 3 + dy});
    };
    const int shrink = frame->rect.width() / 3;
    corner(-shrink, -frame->rect.height() / 4);
    std::optional<Window> before;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(frame->hwnd);
          before = list(t);
          return now && before && now->rect.width() < frame->rect.width() - shrink * 3 / 4 &&
                 before->rect.right <= now->rect.right;
        },
        "the frame made smaller"))
        << tree().describe();
    settle();
    corner(300, 140);
    std::optional<Window> after;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          after = list(t);
          return after && after->rect.width() > before->rect.width() + 200 &&
                 after->rect.height() > before->rect.height() + 100;
        },
        "the list made larger with its frame"))
        << tree().describe();
    settle();
    // Where only the frame was before, the list is drawn now: its rows'
    // white background, not the frame's face.
    const Rect added{before->rect.right + 40, after->rect.top + 40, after->rect.right - 40, after->rect.bottom - 40};
    const std::string pixels =
        pixelsIn(Rect{added.center().x, added.center().y, added.center().x + 1, added.center().y + 1});
    EXPECT_EQ(0xFFFFFFu, ColourOf(pixels)) << "the list drawn where the frame grew";
    shot("the floating symbol window made larger");
  }

  // The Debugger tab: a right click on the run timer, another item
  // selected, opens the timer's own menu.
  void TheDebuggerTabMenuIsTheItemsOwn() {
    OpenTheTimerFolder();
    if (HasFatalFailure()) return;
    std::optional<Item> timer, folder;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items) {
            if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) timer = i;
            if (i.kind == "treeitem" && i.text == "Breakpoints") folder = i;
          }
          return timer && folder;
        },
        "the run timer and the breakpoint folder"))
        << tree().describe();
    click(*folder);
    settle();
    rightClick(timer->rect.center());
    EXPECT_TRUE(waitItem("menu", "Timer &Settings...")) << "the timer's own menu\n" << tree().describe();
    shot("the run timer's menu");
    key("Escape");
  }

  // The file view: a source of the project that is not the active one
  // offers Compile, which compiles it.
  void CompileIsOfferedForASourceOfAnotherProject() {
    const auto row = fileViewRow("main.c");
    ASSERT_TRUE(row) << tree().describe();
    rightClick(row->rect.center());
    std::optional<Item> compile;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "menu" && Plain(i.text).rfind("Compile", 0) == 0) compile = i;
          return compile.has_value();
        },
        "the source's menu"))
        << tree().describe();
    shot("the menu of the other project's source");
    EXPECT_FALSE(Greyed(*compile)) << compile->text;
    if (Greyed(*compile)) {
      key("Escape");
      return;
    }
    click(*compile);
    EXPECT_TRUE(waitUntil([&](const Tree&) { return std::filesystem::exists(Folder() / "Debug" / "main.rel"); },
                          "main.c compiled"))
        << tree().describe() << output();
    shot("the other project's source compiled");
  }

  // The small things: the run timer's unit apart from its number; one
  // program-counter arrow in the current-PC window at a labelled address;
  // memory rows of 16 bytes; the register properties' format box labelled.
  void TheSmallThingsOfTheSession() {
    std::string timer;
    OpenTheTimerFolder();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          timer = RunTimer(t);
          return std::regex_search(timer, std::regex("= [0-9,]+ cycle$"));
        },
        "the run timer's unit apart"))
        << timer;
    ASSERT_TRUE(menu("View>Memory"));
    std::optional<Window> address;
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return (address = MemoryAddressBox(t)).has_value(); },
                          "the memory window's address box"));
    ASSERT_TRUE(clickToFocus(*address, "the address box"));
    type("0x1000");
    key("Return");
    int perLine = 0;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          std::vector<const Item*> units;
          for (const Item& i : t.items)
            if (i.kind == "memoryunit") units.push_back(&i);
          if (units.size() < 20) return false;
          perLine = 0;
          for (const Item* u : units) perLine += u->rect.top == units.front()->rect.top;
          return perLine > 0 && (perLine & (perLine - 1)) == 0;
        },
        "memory rows of a power of two bytes (16 in a wide window)"))
        << perLine << " bytes a row";
    shot("the memory window's rows");
    show("Register", RegistersShown);
    if (HasFatalFailure()) return;
    const auto reg = waitItem("register", "PC");
    ASSERT_TRUE(reg);
    rightClick(reg->rect.center());
    const auto properties = waitItem("menu", "Options...");
    ASSERT_TRUE(properties) << tree().describe();
    click(*properties);
    const auto dialog = waitWindow(Match().withText("Register Window Properties").ofClass("#32770").topLevel());
    ASSERT_TRUE(dialog) << tree().describe();
    const auto format = control(*dialog, 10013);
    ASSERT_TRUE(format);
    bool labelled = false;
    const Tree shown = tree();
    for (const Window* w : shown.findAll(Match().ofClass("Static").inside(*dialog)))
      labelled |= w->rect.right <= format->rect.left + 2 && w->rect.top < format->rect.bottom &&
                  w->rect.bottom > format->rect.top && !w->text.empty();
    EXPECT_TRUE(labelled) << "the format box's label\n" << tree().describe();
    shot("the register properties");
    key("Escape");
    ASSERT_TRUE(waitGone(Match().withText("Register Window Properties").ofClass("#32770").topLevel()));
  }
  // One program-counter arrow where the current-PC window shows a label
  // and its instruction at the PC (the program's start).
  void OneArrowAtALabelledPc() {
    std::vector<std::string> marked;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          marked = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
          return !marked.empty();
        },
        "the PC in the current-PC window"))
        << tree().describe();
    EXPECT_EQ(1u, marked.size()) << "one arrow";
    for (const std::string& m : marked) EXPECT_EQ(std::string::npos, m.find(':')) << "on the instruction: " << m;
  }

  // The small things of Build Mode: one Default button on the Compiler
  // page; the About box's package lines whole; the Window menu naming each
  // window once.
  void TheSmallThingsOfBuildMode() {
    std::optional<Window> settings;
    OpenBuildSettingsOnTheProject(settings);
    if (HasFatalFailure()) return;
    const auto compiler = waitItem("tab", "Compiler");
    ASSERT_TRUE(compiler);
    click(*compiler);
    ASSERT_TRUE(waitWindow(Match().withText("&Optimisation:").ofClass("Static").inside(*settings)));
    settle();
    int defaults = 0;
    const Tree shown = tree();
    for (const Window* w : shown.findAll(Match().ofClass("Button").inside(*settings)))
      defaults += Plain(w->text) == "Default";
    EXPECT_EQ(1, defaults) << "one Default button on the Compiler page";
    shot("the compiler page");
    key("Escape");
    ASSERT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()));

    ASSERT_TRUE(menu("Help>About Zelt..."));
    const auto about = dialog("About Zelt");
    ASSERT_TRUE(about);
    const auto packages = control(*about, 13367);
    ASSERT_TRUE(packages);
    settle();
    const std::vector<Item> rows = ListRows(tree(), *packages);
    EXPECT_FALSE(rows.empty());
    // A line's text ends before the list's right edge (its scroll bar left
    // out): none is cut there.
    int right = packages->client.right;
    const Tree aboutShown = tree();
    for (const Item* i : aboutShown.itemsOf(packages->hwnd))
      if (i->kind == "scrollbar") right = std::min(right, i->rect.left);
    for (const Item& row : rows) {
      if (row.rect.bottom > packages->client.bottom) continue;  // below the rows in sight
      const Rect text{row.rect.left, row.rect.top + 1, std::min(row.rect.right, right) - 1, row.rect.bottom - 1};
      EXPECT_LT(inkIn(text).right, text.right - 4) << "the line cut at the right: " << row.text << " in " << text;
    }
    shot("the about box");
    key("Escape");
    ASSERT_TRUE(waitGone(Match().withText("About Zelt").topLevel()));

    // Readme.txt opened again from the file view is the window it has.
    const auto readme = fileViewRow("Readme.txt");
    ASSERT_TRUE(readme);
    doubleClick(readme->rect.center());
    settle();
    ASSERT_TRUE(menu("Window"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return !NumberedMenuEntries(t).empty(); }, "the windows listed"));
    std::vector<std::string> titles;
    for (const std::string& entry : NumberedMenuEntries(tree())) titles.push_back(EntryTitle(entry));
    std::vector<std::string> sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end())) << "a window named twice";
    shot("the window menu");
    key("Escape");
    key("Escape");
  }
};

}  // namespace gui
