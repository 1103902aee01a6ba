// The debugger's less-trodden windows as a new user meets them on the
// simulator: a project made through File > New, Debug Mode through the
// settings wizard, then the mixed window, the debugger tree's run timer,
// the symbol window, the event entry dialogs, the console and the flash,
// emulator status and assemble windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Child;
using gui::Item;
using gui::kPcMark;
using gui::Lines;
using gui::MarkedTexts;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiDebuggerWindows : public gui::SimulatorSessionTest {};

// The mixed window opened at a stop shows where the program stopped, with
// the PC marked; a function's name or a number typed as the address shows
// the code there; a step moves the mark.
TEST_F(GuiDebuggerWindows, TheMixedWindowShowsTheCodeWhereTheProgramStoppedAndMarksThePc) {
  StartSession();
  if (HasFatalFailure()) return;
  const std::string pcHex = TheMixedWindowShowsThePcAndMain();
  if (HasFatalFailure() || pcHex.empty()) return;
  const std::string pcText = "0x" + pcHex;
  std::vector<std::string> lines, pc;
  TypeAddress(pcText);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Mixed(t);
        lines = Texts(t, w);
        pc = MarkedTexts(t, w, kPcMark);
        return !lines.empty() && lines.front().rfind(pcHex, 0) == 0 && !pc.empty() && AnyHolds(pc, pcHex);
      },
      "the code from the typed PC address, marked"))
      << tree().describe();
  // At the program counter one mark, on the instruction below the label
  // line, in the plain image.
  std::vector<std::string> marks;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<const Item*> shown = Lines(t, Mixed(t));
        marks.clear();
        for (std::size_t i = 0; i < shown.size() && i < 2; ++i) marks.push_back(shown[i]->accel);
        return shown.size() > 1 && !shown[0]->text.empty() && shown[0]->text.back() == ':';
      },
      "the label line at the PC on top"))
      << tree().describe();
  EXPECT_EQ(marks[0].find("1/0"), std::string::npos) << marks[0];
  EXPECT_EQ(marks[0].find("0/0"), std::string::npos) << marks[0];
  EXPECT_NE(marks[1].find("0/0"), std::string::npos) << marks[1];
  shot("the instruction at the PC marked");
  const std::vector<std::string> before = pc;
  key("F10");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        pc = MarkedTexts(t, Mixed(t), kPcMark);
        return gui::PaneShows(t, "STOP") && !pc.empty() && pc != before;
      },
      "the PC mark moved on after a step"))
      << tree().describe();
  shot("mixed window after a step");
}

}  // namespace

namespace {

// The run timer in the debugger tree: its folder opened, the value stays
// shown and follows each stop.
TEST_F(GuiDebuggerWindows, TheRunTimerKeepsItsValueAcrossStops) {
  StartSession();
  if (HasFatalFailure()) return;
  OpenTheTimerFolder();
  if (HasFatalFailure()) return;
  RunTimerFollowsSteps(3);
}

// In the assemble window, deleting a row moves the rows after it up; a
// relative jump that no longer reaches its target from its new address is
// refused, and the window opens that row for the person to mend.
TEST_F(GuiDebuggerWindows, DeletingARowOpensAFollowingJumpThatNoLongerReaches) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Assemble"));
  auto row = [](const Tree& t, int index) -> const Item* {
    for (const Item& i : t.items)
      if (i.kind == "assemblerow" && i.index == index) return &i;
    return nullptr;
  };
  auto editing = [](const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && w.cls == "Edit" && w.focused) return true;
    return false;
  };
  std::uint32_t start = 0;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Item* first = row(t, 0);
        if (!first || first->text.empty() || !editing(t)) return false;
        start = static_cast<std::uint32_t>(first->id);
        return true;
      },
      "the assemble window's first row in its editor"))
      << tree().describe();
  auto typeRow = [&](const std::string& text, const char* enter) {
    key("Home");
    key("shift+End");
    type(text);
    key(enter);
  };
  // Four bytes of JP, then a JR that reaches 125 bytes past its own end.
  typeRow("JP 0x12345", "Return");
  char jump[32];
  std::snprintf(jump, sizeof jump, "JR 0x%X", start + 0x83);
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return row(t, 1) && row(t, 1)->hot && editing(t); }, "row 1 in the editor"))
      << tree().describe();
  typeRow(jump, "Return");
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return row(t, 2) && row(t, 2)->hot && editing(t); }, "row 2 in the editor"))
      << tree().describe();
  typeRow("NOP", "shift+Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Item* j = row(t, 1);
        return !editing(t) && row(t, 2) && j && j->text.rfind("JR", 0) == 0 && j->id == start + 4;
      },
      "three rows typed, the editor closed"))
      << tree().describe();
  key("Up");
  key("Up");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return row(t, 0) && row(t, 0)->hot; }, "row 0 current"))
      << tree().describe();
  shot("three rows typed, the first current");
  std::optional<Item> remove;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39433) remove = i;
        return remove.has_value();
      },
      "the Delete Row button"))
      << tree().describe();
  click(*remove);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Item* j = row(t, 0);
        return j && j->hot && j->id == start && j->text.rfind("JR", 0) == 0 && editing(t);
      },
      "the jump, now first, open in the editor"))
      << tree().describe();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "editline" && i.text.rfind("E-105-", 0) == 0) return true;
        return false;
      },
      "the reason on the Debug page"))
      << tree().describe();
  shot("the jump that no longer reaches, open for editing");
}

// Clearing the assemble list is undone by Edit > Undo: the typed rows come
// back as they were.
TEST_F(GuiDebuggerWindows, UndoBringsBackAClearedAssembleList) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Assemble"));
  auto rows = [](const Tree& t) {
    std::vector<std::string> out;
    for (const Item& i : t.items)
      if (i.kind == "assemblerow") out.push_back(i.text + "|" + i.accel);
    return out;
  };
  auto editing = [](const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && w.cls == "Edit" && w.focused) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return rows(t).size() == 1 && editing(t); },
                        "the assemble window's first row in its editor"))
      << tree().describe();
  key("Home");
  key("shift+End");
  type("LD XWA,5");
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return rows(t).size() == 2 && editing(t); }, "row 1 in the editor"))
      << tree().describe();
  key("Home");
  key("shift+End");
  type("NOP");
  key("shift+Return");
  std::vector<std::string> typed;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        typed = rows(t);
        return typed.size() == 2 && !editing(t) && typed[0].rfind("LD", 0) == 0;
      },
      "two rows typed, the editor closed"))
      << tree().describe();
  shot("two rows typed");
  std::optional<Item> clear;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39434) clear = i;
        return clear.has_value();
      },
      "the Clear button"))
      << tree().describe();
  click(*clear);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return rows(t).empty(); }, "the list cleared")) << tree().describe();
  shot("the list cleared");
  ASSERT_TRUE(menu("Edit>Undo"));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return rows(t) == typed; }, "the rows back after Undo"))
      << tree().describe();
  shot("the rows back after undo");
}

// Rows typed beyond the assemble window's height bring its scroll bar;
// at the bar's end the last row is on top.
TEST_F(GuiDebuggerWindows, TheAssembleListsScrollBarEndsWithTheLastRowOnTop) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Assemble"));
  auto shown = [](const Tree& t) {
    std::vector<Item> out;
    for (const Item& i : t.items)
      if (i.kind == "assemblerow") out.push_back(i);
    return out;
  };
  auto editing = [](const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && w.cls == "Edit" && w.focused) return true;
    return false;
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return shown(t).size() == 1 && editing(t); },
                        "the assemble window's first row in its editor"))
      << tree().describe();
  const auto view = waitWindow(Match().ofClass("AssembleWindow"));
  ASSERT_TRUE(view);
  // Rows until they no longer fit: the last one typed ends the list.
  const int rows = view->client.height() / 8 + 2;
  for (int n = 1; n <= rows; ++n) {
    key("Home");
    key("shift+End");
    type("NOP");
    key(n == rows ? "shift+Return" : "Return");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return editing(t) == (n < rows); }, "the row typed"))
        << tree().describe();
  }
  std::optional<Item> bar;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.window == view->hwnd && i.kind == "scrollbar" && i.index == 1 && i.rect.height() > 0) bar = i;
        return bar.has_value() && shown(t).size() < static_cast<std::size_t>(rows);
      },
      "the vertical scroll bar of a list longer than the window"))
      << tree().describe();
  shot("a list longer than the window");
  // Paging down brings the last row to the top; the bar's range holds the
  // rows and a page more, so the thumb still has room below it.
  const int rowHeight = shown(tree()).front().rect.height();
  std::optional<Item> end;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.window == view->hwnd && i.kind == "scrollbar" && i.index == 1) end = i;
        if (!end) return false;
        const auto s = shown(t);
        if (!s.empty() && s.front().index == rows - 1) return true;
        click(gui::Point{end->rect.center().x, end->rect.bottom - end->rect.width() - 2});
        settle();
        return false;
      },
      "the last row on top"))
      << tree().describe();
  const long long max = std::stoll(end->text.substr(end->text.find("..") + 2));
  EXPECT_GT(max, static_cast<long long>(rows) * rowHeight + rowHeight) << end->text;
  EXPECT_LT(end->id + static_cast<long long>(end->state), max + 1) << "room below the thumb";
  shot("the last row on top");
}

// Flash Memory, Emulator Status and Assemble on the simulator say what a
// person cannot do there, or why a line was refused.
TEST_F(GuiDebuggerWindows, FlashEmulatorStatusAndAssembleSayWhy) {
  StartSession();
  if (HasFatalFailure()) return;
  FlashSaysTheTargetHasNone();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(menu("View>Emulator Status"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && i.text == "The target reports no emulator status.") return true;
        return false;
      },
      "the emulator status window's word"))
      << tree().describe();
  shot("emulator status says why it is empty");

  AssembleRefusesABadLine();
  if (HasFatalFailure()) return;

  // The performance window's word and its section dialog's labels read
  // whole: a text's ink ends before its control's edge.
  ASSERT_TRUE(menu("View>Performance"));
  std::optional<Item> newRow;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && (i.text + "\t" + i.accel).find("The target does not support it.") != std::string::npos)
            newRow = i;
        return newRow.has_value();
      },
      "the performance window's word"))
      << tree().describe();
  shot("the performance window's word");
  doubleClick(newRow->rect.center());
  const auto section = waitWindow(Match().withText("Performance Section").topLevel());
  ASSERT_TRUE(section) << tree().describe();
  const auto range = waitWindow(Match().withId(10278).inside(*section));
  ASSERT_TRUE(range);
  settle();
  const gui::Rect ink = inkIn(range->rect);
  EXPECT_LT(ink.right, range->rect.right - 2) << "\"Address range\" whole in " << range->rect;
  shot("the section dialog");
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*section));
  ASSERT_TRUE(cancel);
  click(*cancel);
  ASSERT_TRUE(waitGone(Match().withText("Performance Section").topLevel()));
}

}  // namespace

namespace {

// A data event typed as a person types it: the variable's name is its
// address, so the write stops the program; an address that names nothing
// is refused with the reason.  The breakpoint dialog keeps still while its
// settings dialog is open.
TEST_F(GuiDebuggerWindows, EventsOnAVariableStopAndBadAddressesAreRefused) {
  StartCountingSession();
  if (HasFatalFailure()) return;

  WriteEventOn("counter");
  if (HasFatalFailure()) return;
  // The start-up's clearing of the data area is the first write to it.
  const auto pcLine = [](const Tree& t) {
    const std::vector<std::string> marked = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
    return marked.empty() ? std::string() : marked.back();
  };
  const std::string atStart = pcLine(tree());
  ASSERT_FALSE(atStart.empty()) << tree().describe();
  key("F5");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::string now = pcLine(t);
        return gui::PaneShows(t, "STOP") && !now.empty() && now != atStart;
      },
      "the program stopped by the write to counter"))
      << tree().describe();
  shot("stopped by the event");

  TheEventAddressIsRefused("counter0x1002");
  if (HasFatalFailure()) return;
  TheBreakpointSettingsHoldTheBreakpointsStill();
}

// A variable event made through the address input by the variable's name
// alone, with no file: its own dialog, opened again from the Events
// dialog, names the source file of the module that holds the variable.
TEST_F(GuiDebuggerWindows, TheVariableEventDialogNamesTheVariablesSourceWhenNoFileWasGiven) {
  StartCountingSession();
  if (HasFatalFailure()) return;

  const auto settings = NewEvent();
  ASSERT_TRUE(settings) << tree().describe();
  const auto input = waitWindow(Match().withId(10130).ofClass("Button").inside(*settings));
  ASSERT_TRUE(input);
  click(*input);
  const auto sheet = waitWindow(Match().withText("Address Input").topLevel());
  ASSERT_TRUE(sheet) << tree().describe();
  const auto symbol = waitWindow(Match().withId(10089).ofClass("Button").inside(*sheet));
  ASSERT_TRUE(symbol);
  click(*symbol);
  const auto variable = waitWindow(Match().withId(10096).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(variable);
  ASSERT_TRUE(clickToFocus(*variable, "the variable field"));
  type("counter");
  ASSERT_TRUE(waitWindow(Match().withId(10096).withText("counter").inside(*sheet))) << tree().describe();
  shot("the variable named alone");
  PressIn(*sheet, "OK");
  ASSERT_TRUE(waitGone(Match().withText("Address Input").topLevel())) << tree().describe();
  ChooseByKeys(*settings, 10107, "Write");
  ChooseByKeys(*settings, 10100, "Break");
  if (HasFatalFailure()) return;
  shot("the event from the address input");
  PressIn(*settings, "OK");
  ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel())) << tree().describe();

  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* events = t.find(Match().withText("Events").topLevel());
        row.reset();
        for (const Item& i : t.items)
          if (events && i.kind == "treeitem" && t.isDescendant(events->hwnd, i.window) &&
              i.text.find("counter") != std::string::npos)
            row = i;
        return row.has_value();
      },
      "the event listed"))
      << tree().describe();
  click(row->rect.center());
  const auto events = waitWindow(Match().withText("Events").topLevel());
  ASSERT_TRUE(events);
  const auto entry = waitWindow(Match().withId(kEventEntry).inside(*events));
  ASSERT_TRUE(entry);
  click(*entry);
  const auto dialog = waitWindow(Match().withText("Variable Event").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  const auto name = waitWindow(Match().withId(10122).inside(*dialog));
  ASSERT_TRUE(name);
  EXPECT_EQ("counter", name->text);
  const auto file = waitWindow(Match().withId(10123).inside(*dialog));
  ASSERT_TRUE(file);
  EXPECT_EQ("main.c", file->text) << "the source of the module that holds counter";
  shot("the variable event's dialog");
  PressIn(*dialog, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Variable Event").topLevel()));
  CloseTheEvents();
}

}  // namespace

namespace {

using gui::kSymbolCountLine;
using gui::kSymbolProgram;

class GuiSymbolWindow : public GuiDebuggerWindows {};

// The symbol window's Function page lists the global functions and those
// of the module the program stopped in: at the start-up code only main of
// main.c; at a stop in main also the file's static functions.  A volatile
// variable has its type's size.
TEST_F(GuiSymbolWindow, QualifiedVariablesHaveTheirSizeAndStaticFunctionsAreListed) {
  NewProject();
  if (HasFatalFailure()) return;
  TypeInto("C:\\Hello\\main.c", "main.c", kSymbolProgram);
  if (HasFatalFailure()) return;
  EnterSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Symbol"));
  const auto functionTab = waitItem("tab", "Function");
  ASSERT_TRUE(functionTab) << tree().describe();
  click(*functionTab);
  const std::string atStart = SavedPage("startup.txt");
  shot("symbol window, functions at the start-up code");
  EXPECT_FALSE(LineOf(atStart, "main").empty()) << atStart;
  for (const char* name : {"twice", "add"}) EXPECT_TRUE(LineOf(atStart, name).empty()) << name << "\n" << atStart;

  OpenMain();
  if (HasFatalFailure()) return;
  RunTo(kSymbolCountLine);
  if (HasFatalFailure()) return;
  const auto variableTab = waitItem("tab", "Variable");
  ASSERT_TRUE(variableTab) << tree().describe();
  click(*variableTab);
  const std::string variables = SavedPage("variables.txt");
  shot("symbol window, variables");
  const std::string counter = LineOf(variables, "counter");
  ASSERT_FALSE(counter.empty()) << variables;
  EXPECT_NE(std::string::npos, counter.find("volatile int")) << counter;
  EXPECT_EQ(std::string::npos, counter.find("0x000000")) << "a size of its own\n" << variables;
  EXPECT_NE(std::string::npos, counter.find("0x000002")) << variables;

  const auto tab = waitItem("tab", "Function");
  ASSERT_TRUE(tab) << tree().describe();
  click(*tab);
  const std::string functions = SavedPage("functions.txt");
  shot("symbol window, functions");
  for (const char* name : {"main", "twice", "add"})
    EXPECT_FALSE(LineOf(functions, name).empty()) << name << "\n" << functions;
}

}  // namespace
