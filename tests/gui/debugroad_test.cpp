// A debug session on the simulator as a person goes through it: Debug Mode
// writes the program, F9 on a line of main.c sets a breakpoint whose mark
// shows in the gutter, F5 runs to it and the program counter's mark shows
// on that line in the source, mixed and current-PC windows, F10, F11 and
// Shift+F11 move the mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "windowmenu.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Rect;
using gui::Tree;
using gui::Window;

// Line numbers of the program below.
constexpr int kAddBody = 6;    // return a + b;
constexpr int kCall = 13;      // total = add(total, i);
constexpr int kCount = 14;     // counter++;
constexpr int kLoopHead = 12;  // for (...)

const char kRoadProgram[] =
    "int counter;\n"
    "int total;\n"
    "\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    int i;\n"
    "    for (i = 0; i < 100; i++) {\n"
    "        total = add(total, i);\n"
    "        counter++;\n"
    "    }\n"
    "    for (;;) ;\n"
    "}\n";

// A menu item's state bit while it is not offered.
constexpr unsigned kDebugGrayed = 0x1;

using gui::Child;
using gui::HasMark;
using gui::kBreakMark;
using gui::kPcMark;
using gui::Lines;
using gui::MapAddress;
using gui::MarkedLines;
using gui::MarkedTexts;

bool Pane(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

class GuiDebugRoad : public gui::GuiTest {
 protected:
  GuiDebugRoad() : workspace_(kRoadProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // Debug > Debug Mode: the program written and stopped at its start.
  void EnterDebugMode() {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return Pane(t, "STOP") && Child(t, "CurrentPC") &&
                 !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
  }

  // main.c opened from the file view: its folders opened by their buttons
  // until the file shows, then a double click on it.  A folder is open when
  // the row under it lies deeper; a click that did not take is repeated.
  void OpenMain() {
    const auto source = fileViewRow("main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    ASSERT_TRUE(waitUntil([](const Tree& t) { return !Lines(t, Child(t, "main.c")).empty(); }, "main.c shown"));
  }

  // A click on a line of main.c puts the caret there.
  void ClickLine(int number) {
    std::optional<Item> line;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item* i : Lines(t, Child(t, "main.c")))
            if (i->index == number) line = *i;
          return line.has_value();
        },
        "line " + std::to_string(number) + " of main.c"));
    click(gui::Point{line->rect.left + 40, line->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item* i : Lines(t, Child(t, "main.c")))
            if (i->hot) return i->index == number;
          return false;
        },
        "the caret on line " + std::to_string(number)));
  }

  // Waits until the target stopped with the PC mark of main.c on exactly
  // that line.
  bool StoppedOn(int number) {
    return waitUntil(
        [&](const Tree& t) {
          return Pane(t, "STOP") && MarkedLines(t, Child(t, "main.c"), kPcMark) == std::vector<int>{number};
        },
        "the PC mark on line " + std::to_string(number));
  }
  // The expressions typed one by one into the watch page's blank row (F2,
  // the text, Enter), the row scrolled into view first once the rows fill
  // the page; each then has its row.
  void AddWatchExpressions(const Window& page, const std::vector<std::string>& expressions);
  // Stopped at the call, View > Watch made `deeper` pixels deeper: its
  // page (none, with a failure, when it did not come).
  std::optional<Window> WatchAtTheCall(int deeper);
  // Debug Mode, main.c open, a breakpoint on the call line and F5: the
  // target stopped there.
  void StopAtTheCall() {
    EnterDebugMode();
    if (HasFatalFailure()) return;
    OpenMain();
    if (HasFatalFailure()) return;
    ClickLine(kCall);
    if (HasFatalFailure()) return;
    key("F9");
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{kCall}; },
        "the breakpoint mark"));
    key("F5");
    ASSERT_TRUE(StoppedOn(kCall)) << PcLines();
  }
  // The marks of main.c's shown lines, for failure messages.
  std::string PcLines() {
    const Tree t = tree();
    std::string text;
    for (const Item* i : Lines(t, Child(t, "main.c")))
      if (!i->accel.empty()) text += std::to_string(i->index) + ": " + i->accel + "; ";
    return text;
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// The status bar's caret pane follows the window in front: main.c's line,
// then the current-PC window's as a click on its caption, the Window menu,
// Ctrl+F6, closing main.c or View > Current PC Window brings it up, and
// main.c's again; in a second session the window on top's.
TEST_F(GuiDebugRoad, TheCaretPaneShowsTheWindowInFront) {
  EnterDebugMode();
  OpenMain();
  ClickLine(kCount);
  const auto caretPane = [](const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "statuspane" && i.text.rfind("Ln ", 0) == 0) return i.text;
    return std::string();
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretPane(t).rfind("Ln 14, ", 0) == 0; }, "main.c's line 14"))
      << caretPane(tree());
  const std::string mainPane = caretPane(tree());
  // The pane shows the caret of the view in the window on top.
  const auto showsCaretOf = [&](const std::string& window) {
    std::string want;
    const bool shown = waitUntil(
        [&](const Tree& t) {
          const Window* area = t.find(gui::Class("MDIClient"));
          const Window* w = window.empty() ? nullptr : Child(t, window);
          if (!area || (!window.empty() && !w)) return false;
          for (const Window& k : t.windows)  // the area's first shown child is the one on top
            if (k.visible && k.parent == area->hwnd) {
              if (!w) w = &k;
              if (k.hwnd != w->hwnd) return false;
              break;
            }
          if (!w) return false;
          want.clear();
          for (const Item* i : Lines(t, w))
            if (i->hot) want = "Ln " + std::to_string(i->index) + ", ";
          return !want.empty() && caretPane(t).rfind(want, 0) == 0;
        },
        "the caret of " + (window.empty() ? std::string("the window on top") : window) + " in the pane");
    EXPECT_TRUE(shown) << want << " / " << caretPane(tree()) << "\n" << tree().describe();
  };
  // A click on a caption part of the window.
  const auto clickCaption = [&](const std::string& window, const std::string& part) {
    std::optional<Item> found;
    ASSERT_TRUE(
        waitUntil([&](const Tree& t) { return (found = gui::CaptionPart(t, Child(t, window), part)).has_value(); },
                  window + "'s " + part))
        << tree().describe();
    click(part == "title" ? gui::Point{found->rect.left + 40, found->rect.center().y} : found->rect.center());
  };
  const auto backToMain = [&] {
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return caretPane(t) == mainPane; }, "main.c's caret again"))
        << caretPane(tree());
  };
  // Side by side, each window's caption is there to click.
  ASSERT_TRUE(menu("Window>Tile Vertically"));
  shot("main.c in front");
  clickCaption("CurrentPC", "title");
  showsCaretOf("CurrentPC");
  shot("the current-PC window by its caption");
  clickCaption("main.c", "title");
  backToMain();
  const auto currentPcFromTheWindowMenu = [&] {
    ASSERT_TRUE(menu("Window"));
    std::optional<Item> entry;
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return (entry = gui::MenuEntryHolding(t, "CurrentPC")).has_value(); },
                          "the Window menu's entry of the current-PC window"))
        << tree().describe();
    click(*entry);
  };
  currentPcFromTheWindowMenu();
  showsCaretOf("CurrentPC");
  shot("the current-PC window by the Window menu");
  key("ctrl+F6");
  backToMain();
  key("ctrl+F6");
  showsCaretOf("CurrentPC");
  shot("the current-PC window by Ctrl+F6");
  // main.c closed while in front: the current-PC window's caret.
  key("ctrl+F6");
  backToMain();
  key("ctrl+F4");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Child(t, "main.c") == nullptr; }, "main.c closed"));
  showsCaretOf("CurrentPC");
  shot("main.c closed");
  // Closed while connected it is only hidden; View > Current PC Window
  // brings it back in front of main.c.
  OpenMain();
  ClickLine(kCount);
  backToMain();
  currentPcFromTheWindowMenu();
  showsCaretOf("CurrentPC");
  key("ctrl+F4");
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return Child(t, "CurrentPC") == nullptr; }, "the current-PC window hidden"));
  backToMain();
  ASSERT_TRUE(menu("View>Current PC Window"));
  showsCaretOf("CurrentPC");
  shot("the current-PC window shown again");
  // main.c maximised, Build Mode and Debug Mode again: the pane shows the
  // caret of the window on top.
  key("ctrl+F6");
  backToMain();
  clickCaption("main.c", "maximize");
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !Pane(t, "STOP"); }, "build mode")) << output();
  shot("build mode");
  EnterDebugMode();
  showsCaretOf("");
  shot("the second session's windows");
}

TEST_F(GuiDebugRoad, BreakpointAndProgramCounterMarksFollowTheSteps) {
  EnterDebugMode();
  shot("stopped at start");
  OpenMain();
  ClickLine(kCall);
  key("F9");
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{kCall}; },
                "the breakpoint mark on the call line"))
      << output();
  shot("breakpoint set");

  key("F5");
  ASSERT_TRUE(StoppedOn(kCall)) << PcLines() << output();
  shot("stopped at breakpoint");
  // The current-PC window shows the same line with the mark.
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto texts = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
        return texts.size() == 1 && texts[0].find("total = add(total, i);") != std::string::npos;
      },
      "the current-PC window's mark on the call"));

  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  shot("after F10");
  key("F10");
  ASSERT_TRUE(StoppedOn(kLoopHead)) << PcLines();
  key("F10");
  ASSERT_TRUE(StoppedOn(kCall)) << PcLines();
  shot("a turn of the loop");

  key("F11");
  ASSERT_TRUE(StoppedOn(kAddBody)) << PcLines();
  shot("in add");
  key("shift+F11");
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto marked = MarkedLines(t, Child(t, "main.c"), kPcMark);
        return Pane(t, "STOP") && marked.size() == 1 && (marked[0] == kCall || marked[0] == kCount);
      },
      "back in main"))
      << PcLines();
  shot("back in main");
}

}  // namespace

namespace {

// Go is offered while the program stands, Stop while it runs; the status
// bar shows RUN and STOP, and after a stop its line and column are where
// the program stopped.
TEST_F(GuiDebugRoad, GoIsOfferedWhileStoppedAndStopWhileRunning) {
  EnterDebugMode();
  ASSERT_TRUE(menu("Debug"));
  ASSERT_TRUE(waitItem("menu", "Stop"));
  shot("stopped: Debug menu");
  const Tree stopped = tree();
  ASSERT_TRUE(stopped.item("menu", "Go"));
  EXPECT_EQ(0u, stopped.item("menu", "Go")->state & kDebugGrayed) << "Go while stopped";
  EXPECT_NE(0u, stopped.item("menu", "Stop")->state & kDebugGrayed) << "no Stop while stopped";
  key("Escape");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "Go") == nullptr; }, "the menu closed"));

  // The program runs into its endless loop.
  key("F5");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Pane(t, "RUN"); }, "the status bar showing RUN")) << output();
  // The menu shows the state of the moment it opens: it is opened again
  // until the run has begun.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Item* stop = t.item("menu", "Stop");
        if (stop && (stop->state & kDebugGrayed) == 0) return true;
        if (stop) {
          key("Escape");
          key("Escape");
          settle();
        }
        if (const Item* bar = t.item("menubar", "Debug")) click(*bar);
        settle();
        return false;
      },
      "Stop offered while running"));
  shot("running: Debug menu");
  EXPECT_NE(0u, tree().item("menu", "Go")->state & kDebugGrayed) << "no Go while running";
  const auto stop = waitItem("menu", "Stop");
  ASSERT_TRUE(stop);
  click(*stop);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Pane(t, "STOP"); }, "the status bar showing STOP"));
  // The program stood in its endless loop: the current-PC window shows that
  // line with the mark, and the status bar its line.
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto texts = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
        return texts.size() == 1 && texts[0].find("for (;;) ;") != std::string::npos;
      },
      "the PC mark on the endless loop"))
      << output();
  EXPECT_TRUE(waitUntil([](const Tree& t) { return Pane(t, "Ln 16, Col 1"); }, "the status bar's line 16"));
  shot("stopped by Stop");
}

}  // namespace

namespace {

// A top-level dialog other than the main frame (a message box), by its
// texts; empty when there is none.
std::string Dialogs(const Tree& t) {
  std::string text;
  for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel())) {
    text += "[" + box->text + ":";
    for (const Window* part : t.findAll(Match().inside(*box))) text += " " + part->text;
    text += "]";
  }
  return text;
}

// Connected, the debugger tree names the profile's target: the simulator
// (the profile's name, "SIM" and the processor's number); stopping at the
// start and at a breakpoint shows no message box.
TEST_F(GuiDebugRoad, TheDebuggerTreeNamesTheSimulatorAndAStopShowsNoMessage) {
  EnterDebugMode();
  const auto tab = waitItem("tab", "Debugger");
  ASSERT_TRUE(tab);
  click(*tab);
  EXPECT_TRUE(waitItem("treeitem", "main:SIM_2")) << "the active profile names its target";
  EXPECT_EQ("", Dialogs(tree()));
  shot("debugger tree");
  OpenMain();
  ClickLine(kCount);
  key("F9");
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{kCount}; },
      "the breakpoint mark"));
  key("F5");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  settle();
  EXPECT_EQ("", Dialogs(tree())) << "no message at a normal stop";
  for (const Item& i : tree().items) EXPECT_EQ(std::string::npos, i.text.find("Not found")) << i.kind << ": " << i.text;
  shot("stopped without a message");
}

}  // namespace

namespace {

// The processes whose command line names the folder (the IDE was started
// on the workspace there).
std::vector<std::string> ProcessesNaming(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (char& c : line)
      if (c == '\0') c = ' ';
    if (line.find(folder) != std::string::npos) found.push_back(name + ": " + line);
  }
  return found;
}

// Leaving debug mode from the Debug menu, then File > Exit (the changed
// workspace saved): the program ends and leaves no process and no lock file behind, and
// writes nothing to its error output.
TEST_F(GuiDebugRoad, LeavingDebugModeAndExitingLeaveNothingBehind) {
  EnterDebugMode();
  ASSERT_TRUE(menu("Debug"));
  std::optional<Item> leave;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "menu" && i.id == 39013) leave = i;
        return leave.has_value();
      },
      "the mode switch in the Debug menu"));
  shot("Debug menu in debug mode: " + gui::Plain(leave->text));
  click(*leave);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !Pane(t, "STOP") && !Child(t, "CurrentPC"); },
                        "debug mode left: no run state, no current-PC window"))
      << output();
  shot("build mode again");
  EXPECT_EQ("", Dialogs(tree()));
  ASSERT_TRUE(menu("File>Exit"));
  // When the session changed the workspace's state, it is saved.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (t.find(Match().withText("Zelt").ofClass("#32770").topLevel())) return true;
        return !running();
      },
      "the program ending or asking to save"));
  if (running()) {
    const auto box = waitWindow(Match().withText("Zelt").ofClass("#32770").topLevel());
    ASSERT_TRUE(box);
    shot("exit asks to save the workspace");
    const auto yes = waitWindow(Match().withText("Yes").ofClass("Button").inside(*box));
    ASSERT_TRUE(yes);
    click(*yes);
  }
  // The coverage window asks about its measurement as it closes with the
  // frame: No, as a person who leaves.  The program may end at any moment,
  // so the loop asks it directly rather than through a wait.
  for (const auto until = std::chrono::steady_clock::now() + deadline;
       running() && std::chrono::steady_clock::now() < until;) {
    const Tree t = tree();
    const Window* box = t.find(Match().withText("Coverage").ofClass("#32770").topLevel());
    const Window* no = box ? t.find(Match().withText("No").ofClass("Button").inside(*box)) : nullptr;
    if (no) {
      shot("the coverage window asks to save its measurement");
      click(*no);
      break;
    }
  }
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_TRUE(workspace_.Locks().empty());
  std::string processes;
  for (const std::string& p : ProcessesNaming(workspace_.Folder().string())) processes += p + "\n";
  EXPECT_EQ("", processes);
  std::ifstream err(artifactDir() + "/zelt.stderr", std::ios::binary);
  const std::string errors((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ("", errors);
}

}  // namespace

namespace {

// The register of that name in the register window: its value and whether
// it shows in the change colour.
std::optional<Item> Register(const Tree& t, const std::string& name) {
  for (const Item& i : t.items)
    if (i.kind == "register" && i.text == name) return i;
  return std::nullopt;
}

using gui::CallStack;

// The register window shows the program counter at the stop's address (in
// the function the map file places it in) in the change colour; the call
// stack shows the called function above main after F11.
TEST_F(GuiDebugRoad, TheRegisterAndCallStackWindowsFollowTheStops) {
  const std::string map = workspace_.Read("p/main.map");
  const long mainAt = MapAddress(map, "_main"), addAt = MapAddress(map, "_add");
  ASSERT_NE(-1, mainAt) << map;
  ASSERT_NE(-1, addAt) << map;
  StopAtTheCall();
  if (HasFatalFailure()) return;
  // Each window is opened once the one before shows: the next menu opened
  // while the last command is still at work would be clicked before its
  // popup is on the screen.
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> pc;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        pc = Register(t, "PC");
        return pc && pc->hot && !t.item("menu", "Register");
      },
      "the register window's PC in the change colour"))
      << tree().describe();
  ASSERT_TRUE(menu("View>Call Stack"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto rows = CallStack(t);
        return !rows.empty() && rows[0] == "main(void)";
      },
      "main in the call stack"))
      << tree().describe();
  const long atCall = std::stol(pc->accel, nullptr, 16);
  EXPECT_GT(atCall, mainAt) << pc->accel << " in main";
  EXPECT_GT(atCall, addAt) << "main follows add";
  shot("register window at the breakpoint");

  key("F11");
  ASSERT_TRUE(StoppedOn(kAddBody)) << PcLines();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto rows = CallStack(t);
        pc = Register(t, "PC");
        return rows.size() >= 2 && rows[0].rfind("add(", 0) == 0 && rows[1] == "main(void)" && pc &&
               std::stol(pc->accel, nullptr, 16) != atCall;
      },
      "add above main in the call stack"))
      << tree().describe();
  const long inAdd = std::stol(pc->accel, nullptr, 16);
  EXPECT_GE(inAdd, addAt);
  EXPECT_LT(inAdd, mainAt) << pc->accel << " in add";
  EXPECT_TRUE(pc->hot) << "the changed PC";
  shot("call stack in add");
}

}  // namespace

namespace {

// The visible tree of the watch page shown in the watch bar.
const Window* WatchPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

// The row of the watch page that shows the expression.
std::optional<Item> WatchRow(const Tree& t, const std::string& expression) {
  const Window* page = WatchPage(t);
  if (!page) return std::nullopt;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == page->hwnd && i.text == expression) return i;
  return std::nullopt;
}

void GuiDebugRoad::AddWatchExpressions(const Window& page, const std::vector<std::string>& expressions) {
  for (const std::string& expression : expressions) {
    std::optional<Item> blank;
    const auto blankShown = [&](const Tree& t) {
      blank.reset();
      for (const Item* i : t.itemsOf(page.hwnd))
        if (i->kind == "treeitem" && i->text.empty() && i->rect.bottom <= page.rect.bottom) blank = *i;
      return blank.has_value();
    };
    if (!blankShown(tree())) wheel(page.rect.center(), -5);
    ASSERT_TRUE(waitUntil(blankShown, "the blank row in view")) << expression << "\n" << tree().describe();
    click(*blank);
    key("F2");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && w.cls == "Edit" && t.isDescendant(page.hwnd, w.hwnd)) return true;
          return false;
        },
        "the name editor"));
    type(expression);
    key("Return");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return WatchRow(t, expression).has_value(); },
                          expression + " in the watch window"))
        << tree().describe();
  }
}

std::optional<Window> GuiDebugRoad::WatchAtTheCall(int deeper) {
  StopAtTheCall();
  if (HasFatalFailure()) return std::nullopt;
  if (!menu("View>Watch")) return std::nullopt;
  if (!waitUntil([](const Tree& t) { return WatchPage(t) != nullptr; }, "a watch page")) {
    ADD_FAILURE() << "no watch page";
    return std::nullopt;
  }
  EXPECT_TRUE(deepenBottomBar("Watch", deeper)) << "room for the rows";
  return *WatchPage(tree());
}

// The watch window shows a global's value at every stop, the changed value
// in the change colour (red): the loop counter 0 at the first stop in the
// loop, 1 after one turn of it.
TEST_F(GuiDebugRoad, TheWatchWindowShowsTheCounterAtEachStop) {
  // Room for two rows under the heading row.
  const std::optional<Window> watch = WatchAtTheCall(40);
  if (!watch) return;
  const Window page = *watch;
  AddWatchExpressions(page, {"counter"});
  if (HasFatalFailure()) return;
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = WatchRow(t, "counter");
        return row && row->accel.rfind("0", 0) == 0;
      },
      "counter 0 in the watch window"))
      << tree().describe();
  shot("counter 0");
  const auto redIn = [&](const Item& at) {
    const std::string pixels = pixelsIn(Rect{at.rect.left, at.rect.top, page.rect.right, at.rect.bottom});
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
      if (static_cast<unsigned char>(pixels[i]) > 200 && static_cast<unsigned char>(pixels[i + 1]) < 80 &&
          static_cast<unsigned char>(pixels[i + 2]) < 80)
        return true;
    return false;
  };
  const auto counterIs = [&](const std::string& value) {
    return waitUntil(
        [&](const Tree& t) {
          row = WatchRow(t, "counter");
          return row && row->accel.rfind(value, 0) == 0;
        },
        "counter " + value + " in the watch window");
  };
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  ASSERT_TRUE(counterIs("0"));
  // The step over counter++ changes it: 1 in the change colour (red).
  key("F10");
  ASSERT_TRUE(StoppedOn(kLoopHead)) << PcLines();
  ASSERT_TRUE(counterIs("1")) << (row ? row->accel : std::string());
  EXPECT_TRUE(redIn(*row)) << "the changed counter in the change colour";
  shot("counter 1 in the change colour");
  // The next step leaves it: 1, still marked (the watch window keeps
  // change marks by default) until Clear Marks of the context menu.
  key("F10");
  ASSERT_TRUE(StoppedOn(kCall)) << PcLines();
  ASSERT_TRUE(counterIs("1"));
  settle();
  EXPECT_TRUE(redIn(*row)) << "the kept change mark";
  shot("counter 1 mark kept");
  rightClick(row->rect.center());
  const auto clear = waitItem("menu", "Clear Marks");
  ASSERT_TRUE(clear) << tree().describe();
  click(*clear);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.item("menu", "Clear Marks") == nullptr; }, "the menu closed"));
  // The command runs once the menu has gone: wait for its redraw.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = WatchRow(t, "counter");
        return row && !redIn(*row);
      },
      "an unchanged value in the normal colour after Clear Marks"));
  ASSERT_TRUE(row);
  shot("counter 1 unchanged");

  // A value typed into the row through Edit Value is written to the
  // target: the program counts on from it.  A click on its name selects
  // the row.
  std::optional<Item> name;
  const Tree rows = tree();
  for (const Item* i : rows.itemsOf(page.hwnd))
    if (i->kind == "treeitem" && i->text == "counter") name = *i;
  ASSERT_TRUE(name);
  click(name->rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = WatchRow(t, "counter");
        return row && row->hot;
      },
      "the counter's row selected"))
      << tree().describe();
  rightClick(row->rect.center());
  const auto edit = waitItem("menu", "Edit Value");
  ASSERT_TRUE(edit) << tree().describe();
  click(*edit);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && w.focused && t.isDescendant(page.hwnd, w.hwnd)) return true;
        return false;
      },
      "the value editor"))
      << tree().describe();
  // The editor opens with the value selected: typing replaces it.
  type("50");
  key("Return");
  ASSERT_TRUE(counterIs("50")) << (row ? row->accel : std::string());
  shot("counter typed 50");
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  key("F10");
  ASSERT_TRUE(StoppedOn(kLoopHead)) << PcLines();
  ASSERT_TRUE(counterIs("51")) << (row ? row->accel : std::string());
  shot("counter 51 after the program's increment");
}

// The pointer resting on a watch row shows the value it had before the
// last stop in a tip; on another row the tip follows it.
TEST_F(GuiDebugRoad, TheWatchWindowsTipShowsTheValueBeforeTheLastStop) {
  // Room for three rows under the heading row.
  const std::optional<Window> watch = WatchAtTheCall(60);
  if (!watch) return;
  const Window page = *watch;
  // Two expressions typed into the blank row.
  AddWatchExpressions(page, {"counter", "total"});
  if (HasFatalFailure()) return;
  // A step over counter++: counter was 0 before this stop.
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  key("F10");
  ASSERT_TRUE(StoppedOn(kLoopHead)) << PcLines();
  std::optional<Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        row = WatchRow(t, "counter");
        return row && row->accel.rfind("1", 0) == 0;
      },
      "counter 1 in the watch window"))
      << tree().describe();
  const auto tipOver = [&](const std::string& expression) {
    const std::optional<Item> at = WatchRow(tree(), expression);
    if (!at) return std::string();
    // Off the rows first, then resting on the row's value.
    move(gui::Point{page.rect.right - 8, page.rect.bottom - 8});
    move(gui::Point{at->rect.left + 240, at->rect.center().y});
    move(gui::Point{at->rect.left + 241, at->rect.center().y});
    std::string tip;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "tip" && i.id == static_cast<long long>(page.hwnd)) tip = i.text;
          return !tip.empty();
        },
        "the tip of " + expression);
    return tip;
  };
  EXPECT_EQ("Before:0", tipOver("counter"));
  shot("the tip of counter: its value before the stop");
  // total changed at the call before the breakpoint's stop, not since.
  const std::string total = tipOver("total");
  EXPECT_EQ(0u, total.rfind("Before:", 0)) << total;
  shot("the tip of total");

  // A double click on the divider after Name fits the column to its
  // widest row: narrower than the 200 pixels it was made with.
  const auto column = [&](const std::string& text) {
    std::optional<Item> found;
    const Tree t = tree();
    for (const Item& i : t.items)
      if (i.kind == "column" && i.text == text && t.isDescendant(page.hwnd, i.window)) found = i;
    return found;
  };
  const std::optional<Item> name = column("Name");
  ASSERT_TRUE(name) << tree().describe();
  ASSERT_EQ(200, name->rect.width());
  doubleClick(gui::Point{name->rect.right - 1, name->rect.center().y});
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        const std::optional<Item> now = column("Name");
        return now && now->rect.width() < 200 && now->rect.width() > 40;
      },
      "the name column fitted to counter and total"))
      << tree().describe();
  shot("the name column fitted by a double click on its divider");
}

// A watch row dragged by the pointer: while the button is held the row's
// picture follows the pointer and the insert caret marks the top of the
// row it will go in front of; held at the page's bottom edge the rows
// scroll; released, the row lands there.
TEST_F(GuiDebugRoad, AWatchRowDraggedShowsWhereItDropsScrollsAtTheEdgeAndLandsThere) {
  // Room for three rows under the heading row.
  const std::optional<Window> watch = WatchAtTheCall(60);
  if (!watch) return;
  const Window page = *watch;
  const std::vector<std::string> expressions = {"counter", "total", "counter+1", "total+1", "counter+2"};
  AddWatchExpressions(page, expressions);
  if (HasFatalFailure()) return;
  const auto itemOf = [&](const Tree& t, const std::string& kind) {
    std::optional<Item> found;
    for (const Item* i : t.itemsOf(page.hwnd))
      if (i->kind == kind) found = *i;
    return found;
  };
  // The rows from the top.
  wheel(page.rect.center(), 5);
  std::optional<Item> first, third;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        first = WatchRow(t, "counter");
        third = WatchRow(t, "total");
        const Window* now = WatchPage(t);
        return now && first && third && first->rect.top >= now->rect.top && third->rect.center().y < now->client.bottom;
      },
      "counter and total in view"))
      << tree().describe();
  {
    const Tree t = tree();
    const std::optional<Item> last = WatchRow(t, "counter+2");
    ASSERT_FALSE(last && last->rect.center().y < WatchPage(t)->client.bottom) << "the last rows lie below the page";
  }

  // Pressed on counter and moved over total.
  const gui::Point grip{first->rect.left + 30, first->rect.center().y};
  move(grip);
  press(1);
  for (int dy : {4, 8, 12}) move(gui::Point{grip.x + 2, grip.y + dy});
  const gui::Point over{third->rect.left + 40, third->rect.center().y};
  move(over);
  std::optional<Item> caret, picture;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        caret = itemOf(t, "caret");
        picture = itemOf(t, "dragimage");
        const std::optional<Item> target = WatchRow(t, "total");
        return caret && picture && target && std::abs(caret->rect.top - target->rect.top) <= 2 &&
               picture->rect.top <= over.y && picture->rect.bottom > over.y;
      },
      "the insert caret at the top of total and the row's picture under the pointer"))
      << tree().describe();
  if (caret) {
    EXPECT_EQ(1, caret->rect.height()) << "a line one pixel high";
  }
  shot("counter held over total: the insert caret at its top, the row's picture at the pointer");

  // Held at the bottom edge: the rows scroll up, a row at a time.
  const Rect client = WatchPage(tree())->client;
  move(gui::Point{over.x, client.bottom - 4});
  move(gui::Point{over.x + 1, client.bottom - 4});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::optional<Item> last = WatchRow(t, "counter+2");
        const std::optional<Item> blank = BlankWatchRow(t, page.hwnd);
        return last && blank && blank->rect.bottom <= WatchPage(t)->client.bottom + 1;
      },
      "the rows scrolled to the page's end: counter+2 and the blank row in view"))
      << tree().describe();
  shot("held at the bottom edge: the rows scrolled to the end");

  // Released over counter+2: counter goes in front of it.
  const std::optional<Item> last = WatchRow(tree(), "counter+2");
  ASSERT_TRUE(last) << tree().describe();
  move(gui::Point{last->rect.left + 40, last->rect.center().y});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::optional<Item> c = itemOf(t, "caret");
        const std::optional<Item> target = WatchRow(t, "counter+2");
        return c && target && std::abs(c->rect.top - target->rect.top) <= 2;
      },
      "the insert caret at the top of counter+2"))
      << tree().describe();
  shot("over counter+2 at the end of the page");
  release(1);
  std::vector<std::string> order;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        std::vector<std::pair<int, std::string>> rows;
        for (const std::string& e : expressions)
          if (const std::optional<Item> r = WatchRow(t, e)) rows.emplace_back(r->rect.top, e);
        std::sort(rows.begin(), rows.end());
        order.clear();
        for (const auto& r : rows) order.push_back(r.second);
        return !itemOf(t, "caret") && !itemOf(t, "dragimage") && order.size() >= 2 && order.back() == "counter+2" &&
               order[order.size() - 2] == "counter";
      },
      "counter dropped in front of counter+2, the caret and the picture gone"))
      << tree().describe();
  shot("dropped: counter in front of counter+2");
  wheel(page.rect.center(), 5);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::optional<Item> top = WatchRow(t, "total");
        return top && top->rect.top >= page.rect.top && top->rect.top < page.rect.top + 40;
      },
      "total first"))
      << tree().describe();
  shot("scrolled back: total first, counter moved down");
}

}  // namespace

namespace {

std::optional<Item> MemoryUnit(const Tree& t, long address) {
  for (const Item& i : t.items)
    if (i.kind == "memoryunit" && i.id == address) return i;
  return std::nullopt;
}

// A byte typed into the memory window is written to the target and read
// back at the next stop; the program's own write to it shows there too.
TEST_F(GuiDebugRoad, AByteTypedInTheMemoryWindowIsReadBackAfterAStep) {
  const long counterAt = MapAddress(workspace_.Read("p/main.map"), "_counter");
  ASSERT_NE(-1, counterAt);
  StopAtTheCall();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Memory"));
  // The address box of the memory window's bar.
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        box = gui::MemoryAddressBox(t);
        return box.has_value();
      },
      "the memory window's address box"))
      << tree().describe();
  click(*box);
  char address[16];
  std::snprintf(address, sizeof address, "0x%lX", counterAt);
  type(address);
  key("Return");
  std::optional<Item> unit;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        unit = MemoryUnit(t, counterAt);
        return unit.has_value();
      },
      "the counter's byte shown"))
      << tree().describe();
  EXPECT_EQ("00", unit->text);
  shot("memory at the counter");
  doubleClick(unit->rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && w.focused && w.rect.inside(Rect{0, 0, 10000, 10000})) return true;
        return false;
      },
      "the byte's editor"));
  key("ctrl+a");
  type("5A");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        unit = MemoryUnit(t, counterAt);
        return unit && unit->text == "5A";
      },
      "the typed byte shown"));
  shot("byte typed");
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        unit = MemoryUnit(t, counterAt);
        return unit && unit->text == "5A";
      },
      "the byte read back after the step"))
      << (unit ? unit->text : std::string());
  // counter++ reads the byte the window wrote.
  key("F10");
  ASSERT_TRUE(StoppedOn(kLoopHead)) << PcLines();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto low = MemoryUnit(t, counterAt), high = MemoryUnit(t, counterAt + 1);
        return low && high && (low->text == "5B" || high->text == "01");
      },
      "the program's increment of the typed value"));
  shot("the program counted on from the typed byte");
}

}  // namespace

namespace {

// A new project's way into debug mode, through the settings wizard.
class GuiDebugRoadNewProject : public gui::SimulatorSessionTest {};

TEST_F(GuiDebugRoadNewProject, DebugModeOnANewProjectRunsTheSettingsWizardAndStops) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  WalkTheSettingsWizardOnTheSimulator();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return Pane(t, "STOP") && Child(t, "CurrentPC");
      },
      "the program written and stopped"))
      << tree().describe() << output();
  shot("stopped after the wizard");
  // F9 on the loop's line of the new project's own source.
  const int loop = lineOf("putchar(*text++);");
  ASSERT_EQ(8, loop);
  CaretOnSourceLine("main.c", loop);
  key("F9");
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{loop}; },
                "the breakpoint mark"))
      << tree().describe() << output();
  shot("breakpoint on the loop");

  // F5 runs to it: the PC mark joins the breakpoint on that line, and the
  // register window's PC is the address the current-PC window stands on
  // (the blank project's map lists no symbols), in the program's ROM.
  key("F5");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Child(t, "main.c");
        return Pane(t, "STOP") && MarkedLines(t, w, kPcMark) == std::vector<int>{loop} &&
               MarkedLines(t, w, kBreakMark) == std::vector<int>{loop};
      },
      "the PC mark on the breakpoint's line"))
      << tree().describe() << output();
  shot("stopped at the breakpoint");
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> pc;
  std::string current;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        pc = Register(t, "PC");
        const Window* w = Child(t, "CurrentPC");
        const Window* box = w ? t.find(Match().withId(10001).ofClass("ComboBox").inside(*w)) : nullptr;
        current = box ? box->text : std::string();
        return pc && !current.empty() && std::stol(current, nullptr, 16) == std::stol(pc->accel, nullptr, 16);
      },
      "the register window's PC at the current-PC window's address"))
      << tree().describe() << (pc ? pc->accel : std::string()) << " " << current;
  const long atLoop = std::stol(pc->accel, nullptr, 16);
  EXPECT_GE(atLoop, 0xFE0000) << pc->accel;
  shot("the register window at the breakpoint");

  // F10 steps on: the PC mark leaves the line and comes back with the
  // next character.
  std::vector<int> seen;
  for (int step = 0; step < 2; ++step) {
    key("F10");
    std::vector<int> marks;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          marks = MarkedLines(t, Child(t, "main.c"), kPcMark);
          const auto now = Register(t, "PC");
          return Pane(t, "STOP") && marks.size() == 1 && now && now->accel != pc->accel;
        },
        "the step's stop"))
        << tree().describe();
    pc = Register(tree(), "PC");
    seen.push_back(marks.front());
    shot("after F10");
  }
  EXPECT_EQ((std::vector<int>{7, 8}), seen);

  // The call stack shows print above main; Shift+F11 returns to the call.
  ASSERT_TRUE(menu("View>Call Stack"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto rows = CallStack(t);
        return rows.size() >= 2 && rows[0].rfind("print(", 0) == 0 && rows[1] == "main(void)";
      },
      "print above main in the call stack"))
      << tree().describe();
  shot("the call stack in print");
  // The breakpoint goes first, or stepping out stops at it again.
  std::optional<Item> deleteAll;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39421) deleteAll = i;
        return deleteAll.has_value();
      },
      "the Delete All Breakpoints button"));
  click(*deleteAll);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark).empty(); },
                        "the breakpoint gone"))
      << tree().describe();
  key("shift+F11");
  const int call = lineOf("print(\"Hello");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto marks = MarkedLines(t, Child(t, "main.c"), kPcMark);
        const auto rows = CallStack(t);
        return Pane(t, "STOP") && marks.size() == 1 && marks.front() >= call && !rows.empty() &&
               rows[0] == "main(void)";
      },
      "back in main after Shift+F11"))
      << tree().describe();
  shot("back in main");
}

}  // namespace

namespace {

// A register value typed into the register window is written to the target
// and read back at the next stop (a register the program does not use).
TEST_F(GuiDebugRoad, ARegisterTypedInTheRegisterWindowIsReadBackAfterAStep) {
  StopAtTheCall();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Register"));
  std::optional<Item> xiz;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        xiz = Register(t, "XIZ");
        return xiz.has_value();
      },
      "the register XIZ"))
      << tree().describe();
  click(xiz->rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && w.focused) return true;
        return false;
      },
      "the register's editor"));
  key("ctrl+a");
  type("0x12345678");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        xiz = Register(t, "XIZ");
        return xiz && xiz->accel == "0x12345678";
      },
      "the typed value shown"))
      << (xiz ? xiz->accel : std::string());
  shot("register typed");
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        xiz = Register(t, "XIZ");
        return xiz && xiz->accel == "0x12345678";
      },
      "the value read back after the step"))
      << (xiz ? xiz->accel : std::string());
  shot("register read back");
}

}  // namespace

namespace {

// View > New Mixed Window at a stop, then `_main` typed over its address
// box's text and Enter: the code from there, with the PC mark on the
// instruction the program stopped at; a step moves the mark on.
TEST_F(GuiDebugRoad, TheMixedWindowShowsTheCodeAtATypedAddressAndMarksThePc) {
  StopAtTheCall();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>New Mixed Window"));
  const auto mixed = waitWindow(Match().withText("Mixed").ofClass("ZmfcFrameOrView"));
  ASSERT_TRUE(mixed) << tree().describe();
  const auto box = waitWindow(Match().withId(10001).ofClass("ComboBox").inside(*mixed));
  ASSERT_TRUE(box);
  shot("mixed window opened");
  ASSERT_TRUE(clickToFocus(*box, "the mixed window's address box"));
  // The box shows where the window opened: its text is replaced.
  key("Home");
  key("shift+End");
  type("_main");
  key("Return");
  const auto marked = [&](const Tree& t, const std::string& mark) {
    return MarkedTexts(t, t.byHandle(mixed->hwnd), mark);
  };
  // The call's code starts with the label the compiler gave the loop body.
  std::vector<std::string> pc;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto lines = Lines(t, t.byHandle(mixed->hwnd));
        pc = marked(t, kPcMark);
        return !lines.empty() && lines.front()->text.find("_main:") != std::string::npos && !pc.empty();
      },
      "the code from _main with the PC mark"))
      << tree().describe();
  // The marked instruction is the one the current-PC window stands on.
  const std::string stoppedAt = pc.front().substr(0, 6);
  const Tree now = tree();
  const Window* current = Child(now, "CurrentPC");
  ASSERT_TRUE(current);
  const Window* currentBox = now.find(Match().withId(10001).ofClass("ComboBox").inside(*current));
  ASSERT_TRUE(currentBox);
  EXPECT_EQ("0x" + stoppedAt, currentBox->text);
  // The breakpoint set on the source line marks the instruction it stands on.
  std::vector<std::string> breaks;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        breaks = marked(t, kBreakMark);
        return !breaks.empty();
      },
      "the breakpoint's mark in the mixed window"))
      << tree().describe();
  // One PC mark, on the instruction; the breakpoint's marks stand at the
  // same address (its label line and the instruction).
  EXPECT_EQ(1u, pc.size());
  EXPECT_NE(breaks.end(), std::find(breaks.begin(), breaks.end(), pc.front()));
  for (const std::string& line : breaks) EXPECT_EQ(stoppedAt, line.substr(0, 6)) << line;
  shot("code at _main with the PC mark");
  key("F10");
  ASSERT_TRUE(StoppedOn(kCount)) << PcLines();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto now = marked(t, kPcMark);
        return !now.empty() && now.front().substr(0, 6) != stoppedAt;
      },
      "the PC mark moved on in the mixed window"))
      << tree().describe();
  // The current-PC window, shortened by its address bar, keeps the PC's
  // line wholly in its view (above its horizontal bar when the options
  // give it one).
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* pcWindow = Child(t, "CurrentPC");
        if (!pcWindow) return false;
        const Item* line = nullptr;
        for (const Item* i : Lines(t, pcWindow))
          if (HasMark(*i, kPcMark)) line = i;
        if (!line || line->text.find("counter++;") == std::string::npos) return false;
        const Window* view = t.byHandle(line->window);
        int bottom = view ? view->rect.bottom : 0;
        for (const Item& i : t.items)
          if (i.kind == "scrollbar" && t.isDescendant(pcWindow->hwnd, i.window) && i.rect.width() > i.rect.height())
            bottom = std::min(bottom, i.rect.top);
        return line->rect.bottom <= bottom;
      },
      "the PC's line in full view in the current-PC window"))
      << tree().describe();
  shot("after a step");
}

}  // namespace
