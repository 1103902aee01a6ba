// Keys as a person uses them in a day's work: F9 after Go To sets the
// breakpoint on the caret's line only; a click on the watch page's blank
// row and typing starts its edit; the New dialog's Folder field shows the
// end of the folder the name gives, and Ctrl+C copies it to the display's
// clipboard.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "simsession.h"
#include "sourcemarks.h"

namespace {

using gui::Child;
using gui::Item;
using gui::kBreakMark;
using gui::MarkedLines;
using gui::Match;
using gui::Point;
using gui::Tree;
using gui::Window;

// main.c of the blank project: the call of print and the return.
constexpr int kPrintLine = 13;

class GuiEntryKeys : public gui::SimulatorSessionTest {};

// Go To selects the line it jumps to (up to the next line's start): F9
// acts on the caret's line alone, and F9 again clears it.
TEST_F(GuiEntryKeys, F9AfterGoToActsOnTheCaretsLineOnly) {
  StartSession();
  OpenMain();
  key("ctrl+g");
  const auto sheet = waitWindow(Match().withText("Find, Replace and Jump").topLevel());
  ASSERT_TRUE(sheet) << tree().describe();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* value = t.find(Match().withId(13357).ofClass("Edit").inside(*sheet));
        return value && value->focused;
      },
      "the line field"));
  type(std::to_string(kPrintLine));
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == kPrintLine; }, "the caret on the line"))
      << tree().describe();
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Find, Replace and Jump").topLevel()));
  shot("after go to");
  key("F9");
  std::vector<int> marked;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        marked = MarkedLines(t, Child(t, "main.c"), kBreakMark);
        return !marked.empty();
      },
      "a breakpoint mark"))
      << output();
  settle();
  marked = MarkedLines(tree(), Child(tree(), "main.c"), kBreakMark);
  EXPECT_EQ(std::vector<int>{kPrintLine}, marked);
  shot("F9 on the caret's line");
  key("F9");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark).empty(); },
                        "the breakpoint cleared"))
      << ::testing::PrintToString(MarkedLines(tree(), Child(tree(), "main.c"), kBreakMark));
}

// One click selects the blank row; what is typed then goes into its edit,
// and Enter adds the expression with its value.
TEST_F(GuiEntryKeys, TypingOnTheSelectedBlankWatchRowStartsItsEdit) {
  StartSession();
  const auto page = SelectTheBlankWatchRow();
  ASSERT_TRUE(page) << tree().describe();
  TypeOnTheSelectedRow(*page, "1+2");
  ASSERT_FALSE(HasFatalFailure());
  shot("typed on the selected row");
  key("Return");
  std::optional<Item> row;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = gui::WatchBarRow(t, "1+2");
        return row && row->accel.rfind("3", 0) == 0;
      },
      "1+2 with its value 3"))
      << tree().describe();
  shot("the expression added");
}

class GuiNewDialogFolder : public gui::GuiTest {};

// A long name: the Folder field follows it and shows its end; selected
// there, Ctrl+C puts the folder on the display's clipboard.
TEST_F(GuiNewDialogFolder, TheFolderFieldShowsItsEndAndCopiesToTheClipboard) {
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = waitWindow(Match().withText("New").ofClass("#32770").topLevel());
  ASSERT_TRUE(sheet) << tree().describe();
  const auto kind = waitItem("row", "Blank Project");
  ASSERT_TRUE(kind) << tree().describe();
  click(*kind);
  const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the name box"));
  const std::string longName = "AProjectWithARatherLongNameThatRunsOnAndOn";
  type(longName);
  std::optional<Window> folder;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* f = t.find(Match().withId(13316).ofClass("Edit").inside(*sheet));
        if (f) folder = *f;
        return f && f->text.size() > longName.size() &&
               f->text.compare(f->text.size() - longName.size(), longName.size(), longName) == 0;
      },
      "the folder to follow the name"))
      << tree().describe();
  // The field shows the folder's last characters (and not all of it: it is longer than the field).
  std::string shown;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(folder->hwnd))
          if (i->kind == "textshown") shown = i->text;
        const Window* f = t.byHandle(folder->hwnd);
        return f && !shown.empty() && shown.size() < f->text.size() &&
               f->text.compare(f->text.size() - shown.size(), shown.size(), shown) == 0;
      },
      "the folder's end shown"))
      << "shown \"" << shown << "\" of \"" << folder->text << "\"";
  shot("the folder's end shown");

  // Selected in the field, copied with Ctrl+C.
  ASSERT_TRUE(clickToFocus(*folder, "the folder box"));
  key("End");
  key("shift+Home");
  key("ctrl+c");
  const std::string text = tree().byHandle(folder->hwnd)->text;
  std::string copied;
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        copied = clipboardText();
        return copied == text;
      },
      "the folder on the clipboard"))
      << "clipboard \"" << copied << "\"";
  key("Escape");
}

}  // namespace
