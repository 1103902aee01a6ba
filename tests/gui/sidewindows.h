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

#include <cctype>
#include <filesystem>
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
  static bool Greyed(const Item& menuItem) { return (menuItem.state & 0x3) != 0; }  // MF_GRAYED | MF_DISABLED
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
    ASSERT_TRUE(menu("Project>Build Settings..."));
    const auto settings = dialog("Build Settings");
    ASSERT_TRUE(settings) << output();
    const auto project = waitItem("treeitem", "Hello.abs files");
    ASSERT_TRUE(project) << tree().describe();
    click(*project);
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
    PressIn(*exporting, "Select All");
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
};

}  // namespace gui
