// The debugger's less-trodden windows as a new user meets them on the
// simulator: a project made through File > New, Debug Mode through the
// settings wizard, then the mixed window, the debugger tree's run timer,
// the symbol window, the event entry dialogs, the console and the flash,
// emulator status and assemble windows.
#include <gtest/gtest.h>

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
  // The current-PC window's marked line begins with the PC ("FE0000 ...").
  std::string pcHex;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<std::string> marked = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
        pcHex = marked.empty() ? std::string() : marked.front().substr(0, marked.front().find(' '));
        return pcHex.size() >= 6;
      },
      "the PC in the current-PC window"))
      << tree().describe();
  const std::string pcText = "0x" + pcHex;
  ASSERT_TRUE(menu("View>New Mixed Window"));
  std::vector<std::string> lines, pc;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Mixed(t);
        lines = Texts(t, w);
        pc = MarkedTexts(t, w, kPcMark);
        return lines.size() > 3 && !pc.empty() && AnyHolds(pc, pcHex);
      },
      "the code at the PC with its mark in the new mixed window"))
      << tree().describe() << output();
  shot("mixed window opened");

  TypeAddress("main");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        lines = Texts(t, Mixed(t));
        return !lines.empty() && lines.front().find("_main:") != std::string::npos && lines.size() > 3;
      },
      "the code from main"))
      << tree().describe();
  shot("mixed window at main");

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
  const auto tab = waitItem("tab", "Debugger");
  ASSERT_TRUE(tab);
  click(*tab);
  constexpr unsigned kExpanded = 0x20;  // TVIS_EXPANDED
  for (const std::string& folder : {std::string(":SIM"), std::string("Timers")}) {
    const auto shown = [&](const Tree& t) -> std::optional<Item> {
      for (const Item& i : t.items)
        if (i.kind == "treebutton" && i.text.find(folder) != std::string::npos) return i;
      return std::nullopt;
    };
    std::optional<Item> button;
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return (button = shown(t)).has_value(); }, "the button of " + folder))
        << tree().describe();
    if (!(button->state & kExpanded)) click(*button);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto now = shown(t);
          return now && (now->state & kExpanded);
        },
        folder + " opened"));
  }
  const auto runTimer = [](const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) return i.text;
    return std::string();
  };
  std::string value;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        value = runTimer(t);
        return value.find(" = ") != std::string::npos;
      },
      "the run timer's value"))
      << tree().describe();
  shot("run timer shown");
  for (int step = 0; step < 3; ++step) {
    const std::string before = value;
    key("F10");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          value = runTimer(t);
          return gui::PaneShows(t, "STOP") && value.find(" = ") != std::string::npos && value != before;
        },
        "the run timer's new value after a step"))
        << tree().describe() << "\nbefore: " << before << "\nnow: " << value;
  }
  shot("run timer after the steps");
}

// Flash Memory, Emulator Status and Assemble on the simulator say what a
// person cannot do there, or why a line was refused.
TEST_F(GuiDebuggerWindows, FlashEmulatorStatusAndAssembleSayWhy) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("Debug>Flash Memory..."));
  const auto said = waitWindow(Match().withText("The target has no flash memory to program."));
  ASSERT_TRUE(said) << tree().describe() << output();
  shot("flash: no flash to program");
  {
    const Tree t = tree();
    const Window* box = t.byHandle(said->parent);
    ASSERT_TRUE(box);
    const Window* ok = t.find(Match().withText("OK").ofClass("Button").inside(*box));
    ASSERT_TRUE(ok);
    click(*ok);
  }
  const auto dialog = waitWindow(Match().withText("Flash Memory").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Flash Memory").ofClass("#32770").topLevel()));
  for (const Item& i : tree().items)
    EXPECT_EQ(std::string::npos, i.text.find("E-119-FE00")) << "the bare code of a request nobody handled";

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

  ASSERT_TRUE(menu("View>Assemble"));
  // It opens with the first row's editor at the PC.
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        bool row = false, editing = false;
        for (const Item& i : t.items) row |= i.kind == "assemblerow" && i.index == 0 && !i.text.empty();
        for (const Window& w : t.windows) editing |= w.visible && w.cls == "Edit" && w.focused;
        return row && editing;
      },
      "the assemble window's first row in its editor"))
      << tree().describe();
  key("Home");
  key("shift+End");
  type("NOSUCH 1,2,3");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "editline" && i.text.rfind("E-105-6400:The line cannot be assembled(", 0) == 0) return true;
        return false;
      },
      "the reason of the refused line on the Debug page"))
      << tree().describe();
  shot("assemble refused with its reason");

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

constexpr long long kEventEntry = 10140;
constexpr long long kBreakNew = 10131;

// A data event typed as a person types it: the variable's name is its
// address, so the write stops the program; an address that names nothing
// is refused with the reason.  The breakpoint dialog keeps still while its
// settings dialog is open.
TEST_F(GuiDebuggerWindows, EventsOnAVariableStopAndBadAddressesAreRefused) {
  NewProject();
  if (HasFatalFailure()) return;
  CountingProgram();
  if (HasFatalFailure()) return;
  EnterSession();
  if (HasFatalFailure()) return;

  const auto newEvent = [&]() -> std::optional<Window> {
    if (!menu("View>Event...")) return std::nullopt;
    const auto events = waitWindow(Match().withText("Events").topLevel());
    if (!events) return std::nullopt;
    const auto entry = waitWindow(Match().withId(kEventEntry).inside(*events));
    if (!entry) return std::nullopt;
    click(*entry);
    return waitWindow(Match().withText("Event Settings").topLevel());
  };
  auto settings = newEvent();
  ASSERT_TRUE(settings) << tree().describe();
  auto address = waitWindow(Match().withId(10129).ofClass("ComboBox").inside(*settings));
  ASSERT_TRUE(address);
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("counter");
  // The status Write and the trigger Break, by the keyboard.
  ChooseByKeys(*settings, 10107, "Write");
  ChooseByKeys(*settings, 10100, "Break");
  if (HasFatalFailure()) return;
  shot("a write event on counter");
  auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*settings));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel())) << tree().describe();
  std::string listed;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* events = t.find(Match().withText("Events").topLevel());
        for (const Item& i : t.items)
          if (events && i.kind == "treeitem" && t.isDescendant(events->hwnd, i.window) &&
              i.text.find("counter") != std::string::npos)
            listed = i.text;
        return !listed.empty();
      },
      "the event listed"))
      << tree().describe();
  EXPECT_NE(std::string::npos, listed.find("&counter")) << listed;
  shot("the event listed");
  {
    const Tree t = tree();
    const Window* events = t.find(Match().withText("Events").topLevel());
    ASSERT_TRUE(events);
    const Window* close = t.find(Match().withText("Close").ofClass("Button").inside(*events));
    ASSERT_TRUE(close);
    click(*close);
  }
  ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));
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

  // An address that names nothing: OK says why and keeps the dialog.
  settings = newEvent();
  ASSERT_TRUE(settings) << tree().describe();
  address = waitWindow(Match().withId(10129).ofClass("ComboBox").inside(*settings));
  ASSERT_TRUE(address);
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("counter0x1002");
  ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*settings));
  ASSERT_TRUE(ok);
  click(*ok);
  const auto refusal = waitWindow(Match().startingWith("\"counter0x1002\" cannot be used here."));
  ASSERT_TRUE(refusal) << tree().describe();
  EXPECT_NE(std::string::npos, refusal->text.find("The symbol counter0x1002 is unknown.")) << refusal->text;
  shot("the refused address");
  {
    const Tree t = tree();
    const Window* box = t.byHandle(refusal->parent);
    ASSERT_TRUE(box);
    const Window* boxOk = t.find(Match().withText("OK").ofClass("Button").inside(*box));
    ASSERT_TRUE(boxOk);
    click(*boxOk);
  }
  ASSERT_TRUE(waitGone(Match().startingWith("\"counter0x1002\" cannot be used here.")));
  ASSERT_TRUE(waitWindow(Match().withText("Event Settings").topLevel())) << "the dialog stays";
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*settings));
  ASSERT_TRUE(cancel);
  click(*cancel);
  ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel()));
  {
    const Tree t = tree();
    if (const Window* events = t.find(Match().withText("Events").topLevel()))
      if (const Window* close = t.find(Match().withText("Close").ofClass("Button").inside(*events))) click(*close);
  }
  ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));

  // The breakpoint dialog takes no input while its settings dialog is open.
  ASSERT_TRUE(menu("View>Breakpoint..."));
  const auto breaks = waitWindow(Match().withText("Breakpoints").topLevel());
  ASSERT_TRUE(breaks);
  const auto add = waitWindow(Match().withId(kBreakNew).inside(*breaks));
  ASSERT_TRUE(add);
  click(*add);
  const auto child = waitWindow(Match().withText("Breakpoint Settings").topLevel());
  ASSERT_TRUE(child) << tree().describe();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* b = t.byHandle(breaks->hwnd);
        return b && !b->enabled;
      },
      "the breakpoint dialog disabled under its settings dialog"))
      << tree().describe();
  shot("breakpoint settings over the breakpoints");
  const auto childCancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*child));
  ASSERT_TRUE(childCancel);
  click(*childCancel);
  ASSERT_TRUE(waitGone(Match().withText("Breakpoint Settings").topLevel()));
  const auto breaksCancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*breaks));
  ASSERT_TRUE(breaksCancel) << tree().describe();
  click(*breaksCancel);
  ASSERT_TRUE(waitGone(Match().withText("Breakpoints").topLevel()));
}

}  // namespace

namespace {

using gui::kSymbolCountLine;
using gui::kSymbolProgram;

class GuiSymbolWindow : public GuiDebuggerWindows {};

// The symbol window at a stop in main: a volatile variable has its type's
// size; the Function page lists the file's static functions with main.
TEST_F(GuiSymbolWindow, QualifiedVariablesHaveTheirSizeAndStaticFunctionsAreListed) {
  NewProject();
  if (HasFatalFailure()) return;
  TypeInto("C:\\Hello\\main.c", "main.c", kSymbolProgram);
  if (HasFatalFailure()) return;
  EnterSession();
  if (HasFatalFailure()) return;
  OpenMain();
  if (HasFatalFailure()) return;
  RunTo(kSymbolCountLine);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Symbol"));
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
