// The less-trodden windows and dialogs in one session as a new user works
// them: a project made through File > New with a program typed in the IDE,
// the build settings' drop-downs by the mouse, the add-in connections, Debug
// Mode through the settings wizard on the simulator, Timer Settings, the run
// timer across stops, the debugger options' Source page, the mixed window,
// the symbol window, events, the console, the flash dialog and the assemble
// window, then in Build Mode the project dependencies, the makefile export
// and a new Cue script.  And as an experienced user works them (the steps
// of sidewindows.h): Customize's keyboard and commands pages, the build
// options, the build settings' help, printing and saving data; in the
// session the watch's edits, the in-place editors, the trace window's tool
// bar, a floating symbol window, the Debugger tab's menus, the console's
// word for an unknown command, unreadable memory in the mixed window and
// the small things on the way; in Build Mode the exported GNU makefile
// built, cleaned and carrying the dependency, and Compile for a source of
// another project.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "pictures.h"
#include "sidewindows.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "walk.h"

namespace walk_sidewindows {

using gui::Child;
using gui::Item;
using gui::kPcMark;
using gui::MarkedTexts;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

namespace fs = std::filesystem;

class GuiWalkSideWindows : public gui::Walk<gui::SideWindowsTest> {
 protected:
  // A floating window docked again by a double click on its title.
  void DockTheFloatingWindow(const std::string& title) {
    const auto floating = [&](const Tree& t) -> const Window* {
      for (const Window& w : t.windows)
        if (w.visible && w.topLevel() && w.cls == "ZmfcFrameOrView" && w.text == title) return &w;
      return nullptr;
    };
    std::optional<Item> caption;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* w = floating(t))
            for (const Item* i : t.itemsOf(w->hwnd))
              if (i->kind == "caption" && i->text == "title") caption = *i;
          return caption.has_value();
        },
        "the floating " + title + " window's title"))
        << tree().describe();
    doubleClick(Point{caption->rect.left + 30, caption->rect.center().y});
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return floating(t) == nullptr; }, title + " docked again"))
        << tree().describe();
    settle();
  }
  // An editor of the assemble window's rows has the keys.
  static bool AssembleEditing(const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && w.cls == "Edit" && w.focused)
        for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
          if (a->cls == "AssembleWindow") return true;
    return false;
  }
  // The tab of a tab control inside the window, by its text.
  std::optional<Item> tabOf(const Window& w, const std::string& label) {
    const Tree t = tree();
    for (const Window* tabs : t.findAll(Match().ofClass("SysTabControl32").inside(w)))
      for (const Item* i : t.itemsOf(tabs->hwnd))
        if (i->kind == "tab" && gui::Plain(i->text) == label) return *i;
    return std::nullopt;
  }
  bool tabShown(const Window& w, const std::string& label) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* tabs : t.findAll(Match().ofClass("SysTabControl32").inside(w)))
            for (const Item* i : t.itemsOf(tabs->hwnd))
              if (i->kind == "tab" && gui::Plain(i->text) == label) return i->hot;
          return false;
        },
        "the " + label + " page");
  }
};

TEST_F(GuiWalkSideWindows, TheLessTroddenWindowsShowWhatTheyAreFor) {
  // ---- a new project, its program typed in the IDE ----
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  TypeInto("C:\\Hello\\main.c", "main.c", gui::kSymbolProgram);
  ASSERT_FALSE(HasFatalFailure());
  shot("the program typed");

  // ---- Build Settings: the defaults taken, drop-downs by the mouse, Escape ----
  std::optional<Window> settings;
  OpenBuildSettingsOnTheProject(settings);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitUntil([&](const Tree&) { return tabOf(*settings, "Compiler").has_value(); }, "the project's pages"));
  click(*tabOf(*settings, "Compiler"));
  ASSERT_TRUE(tabShown(*settings, "Compiler"));
  click(*tabOf(*settings, "Linker"));
  EXPECT_TRUE(tabShown(*settings, "Linker")) << "the Compiler page left with its defaults";
  EXPECT_EQ(1u, tree().findAll(Match().ofClass("#32770").topLevel()).size()) << "no refusal\n" << tree().describe();
  click(*tabOf(*settings, "Compiler"));
  ASSERT_TRUE(tabShown(*settings, "Compiler"));
  const auto label = waitWindow(Match().withText("&Optimisation:").ofClass("Static").inside(*settings));
  ASSERT_TRUE(label) << tree().describe();
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window* w : t.findAll(Match().ofClass("ComboBox").inside(*settings)))
          if (w->visible && w->rect.top <= label->rect.center().y && w->rect.bottom > label->rect.center().y) box = *w;
        return box.has_value();
      },
      "the optimisation box"));
  // The last item, the first, then the second: each chosen where it is drawn.
  for (const int pick : {-1, 0, 1}) {
    PickByTheMouse(
        *box, [pick](std::size_t n) { return pick < 0 ? n - 1 : static_cast<std::size_t>(pick); }, pick < 0);
    ASSERT_FALSE(HasFatalFailure());
  }
  shot("the optimisation picked");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel())) << "Escape is Cancel";

  // ---- Customize: a shortcut by its keys and Alt+A; the commands by name and picture ----
  AShortcutIsAssignedOnTheKeyboardPage();
  ASSERT_FALSE(HasFatalFailure());
  TheCommandsPageNamesAndPicturesTheCommands("Debug");
  ASSERT_FALSE(HasFatalFailure());
  // ---- Build Options' OK and Cancel; the build settings' Help and Escape ----
  TheBuildOptionsHaveOkAndCancel();
  ASSERT_FALSE(HasFatalFailure());
  BuildSettingsHelpAndEscape();
  ASSERT_FALSE(HasFatalFailure());
  // ---- printing asks for its file (main.c's window in front, its text
  // clicked) ----
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  ClickIntoTheSource("main.c");
  ASSERT_FALSE(HasFatalFailure());
  PrintWithoutAFileAsksForOne();
  ASSERT_FALSE(HasFatalFailure());

  // ---- Tools > Add-in Connections ----
  ASSERT_TRUE(menu("Tools>Add-in Connections..."));
  const auto connections = dialog("Add-in Connections");
  ASSERT_TRUE(connections) << tree().describe();
  const auto addins = waitWindow(Match().withId(13300).inside(*connections));
  ASSERT_TRUE(addins);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        int rows = 0;
        for (const Item* i : t.itemsOf(addins->hwnd)) rows += i->kind == "row" && (i->state & 0xF000u) == 0x2000u;
        return rows >= 5;
      },
      "the connected add-ins ticked on the Global page"))
      << tree().describe();
  shot("add-in connections");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Add-in Connections").ofClass("#32770").topLevel()));
  ASSERT_TRUE(menu("Tools"));
  EXPECT_TRUE(waitItem("menu", "Simulator Options...")) << "the simulator's options on the Tools menu";
  shot("the tools menu");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !t.item("menu", "Simulator Options..."); }, "the menu closed"));

  // ---- Debug Mode through the settings wizard ----
  EnterSession();
  ASSERT_FALSE(HasFatalFailure());
  shot("stopped at the start");
  OneArrowAtALabelledPc();

  // ---- Timer Settings; the run timer keeps its value across stops ----
  TimerSettingsShowTheClock();
  ASSERT_FALSE(HasFatalFailure());
  RunTimerFollowsSteps(2);
  ASSERT_FALSE(HasFatalFailure());

  // ---- the debugger options' Source page ----
  TheSourcePageShowsTheMixedGroup();
  ASSERT_FALSE(HasFatalFailure());

  // ---- the mixed window: at the PC, then at main ----
  EXPECT_FALSE(TheMixedWindowShowsThePcAndMain().empty());
  ASSERT_FALSE(HasFatalFailure());

  // ---- a stop in the loop; the symbol window ----
  OpenMain();
  ASSERT_FALSE(HasFatalFailure());
  RunTo(gui::kSymbolCountLine);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Symbol"));
  const std::string variables = SavedPage("variables.txt");
  shot("the symbol window's variables");
  const std::string counter = LineOf(variables, "counter");
  ASSERT_FALSE(counter.empty()) << variables;
  EXPECT_NE(std::string::npos, counter.find("volatile int")) << counter;
  EXPECT_NE(std::string::npos, counter.find("0x000002")) << "the size of a volatile int\n" << variables;
  const auto functionTab = waitItem("tab", "Function");
  ASSERT_TRUE(functionTab) << tree().describe();
  click(*functionTab);
  const std::string functions = SavedPage("functions.txt");
  shot("the symbol window's functions");
  for (const char* name : {"main", "twice", "add"})
    observe(std::string("the Function tab lists ") + name, !LineOf(functions, name).empty(), functions);

  // ---- events: a write to counter stops the loop ----
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  CaretTo(gui::kSymbolCountLine);
  key("F9");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return gui::MarkedLines(t, Child(t, "main.c"), gui::kBreakMark).empty(); },
                        "the breakpoint cleared"));
  WriteEventOn("counter");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> pcRegister;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (pcRegister = gui::RegisterShown(t, "PC")).has_value(); },
                        "the register window's PC"));
  const std::string before = pcRegister->accel;
  key("F5");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        pcRegister = gui::RegisterShown(t, "PC");
        return gui::PaneShows(t, "STOP") && pcRegister && pcRegister->accel != before;
      },
      "the loop stopped by the write to counter"))
      << before << "\n"
      << tree().describe();
  shot("stopped by the event");

  // ---- events: an address that names nothing; Breakpoints' Cancel ----
  TheEventAddressIsRefused("counter0x1002");
  ASSERT_FALSE(HasFatalFailure());
  TheBreakpointSettingsHoldTheBreakpointsStill();
  ASSERT_FALSE(HasFatalFailure());

  // ---- the console ----
  ASSERT_TRUE(menu("View>Console"));
  ASSERT_TRUE(consoleShows(std::regex("^1> "), "the first prompt"));
  ConsoleAnswersNamesArraysAndPaths(1);
  ASSERT_FALSE(HasFatalFailure());
  TheConsoleNamesAnUnknownCommand();
  ASSERT_FALSE(HasFatalFailure());

  // ---- the watch's edits; the in-place editors ----
  TheWatchShowsWhatEditValueWrote();
  ASSERT_FALSE(HasFatalFailure());
  InPlaceEditorsReplaceTheirText("XWA'");
  ASSERT_FALSE(HasFatalFailure());
  // The assemble row's edit ended by Escape (its window's commands wait
  // while a row is edited).
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !AssembleEditing(t); }, "the assemble row's edit ended"))
      << tree().describe();

  // ---- the trace window's tool bar; the symbol window floating; the Debugger tab's menus ----
  TheTraceToolBarPromptsAndStepsBySourceLine();
  ASSERT_FALSE(HasFatalFailure());
  AFloatingSymbolWindowFollowsItsFrame();
  ASSERT_FALSE(HasFatalFailure());
  DockTheFloatingWindow("Symbol");
  ASSERT_FALSE(HasFatalFailure());
  TheDebuggerTabMenuIsTheItemsOwn();
  ASSERT_FALSE(HasFatalFailure());

  // ---- unreadable memory in the mixed window; the small things ----
  TheMixedWindowShowsUnreadableMemoryAsSuch();
  ASSERT_FALSE(HasFatalFailure());
  TheSmallThingsOfTheSession();
  ASSERT_FALSE(HasFatalFailure());
  TheOutOfDateQuestionShowsItsIcon();
  ASSERT_FALSE(HasFatalFailure());

  // ---- the flash dialog on the simulator; the assemble window with a bad line ----
  FlashSaysTheTargetHasNone();
  ASSERT_FALSE(HasFatalFailure());
  click(*waitItem("tab", "Debug"));
  // The assemble window's first row opened by a double click: a bad line
  // typed there is refused with its reason.
  std::optional<Item> first;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "assemblerow" && i.index == 0 && !i.text.empty()) first = i;
        return first.has_value();
      },
      "the assemble window's first row"))
      << tree().describe();
  doubleClick(Point{first->rect.left + 30, first->rect.center().y});
  ASSERT_TRUE(waitUntil(AssembleEditing, "the first row in its editor")) << tree().describe();
  TypeABadAssembleLine();
  ASSERT_FALSE(HasFatalFailure());

  // ---- Build Mode ----
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP"); }, "build mode")) << output();
  SaveDataAsSaysThereIsNone();
  ASSERT_FALSE(HasFatalFailure());
  TheSmallThingsOfBuildMode();
  ASSERT_FALSE(HasFatalFailure());

  // ---- Export Makefile in the GNU form; a new Cue script; a second project ----
  TheGnuExportListsTheFirstConfiguration();
  ASSERT_FALSE(HasFatalFailure());
  ANewCueScriptOpensAndOpensAgain();
  ASSERT_FALSE(HasFatalFailure());
  ASecondProjectAndItsDependency();
  ASSERT_FALSE(HasFatalFailure());

  // ---- the GNU makefiles built, cleaned, with the dependency; Compile for the other project's source ----
  TheGnuMakefileBuildsCleansAndFollowsTheDependency("Lib");
  ASSERT_FALSE(HasFatalFailure());
  CompileIsOfferedForASourceOfAnotherProject();
}

}  // namespace walk_sidewindows
