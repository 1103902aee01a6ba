// The less-trodden windows and dialogs in one session as a new user works
// them: a project made through File > New with a program typed in the IDE,
// the build settings' drop-downs by the mouse, the add-in connections, Debug
// Mode through the settings wizard on the simulator, Timer Settings, the run
// timer across stops, the debugger options' Source page, the mixed window,
// the symbol window, events, the console, the flash dialog and the assemble
// window, then in Build Mode the project dependencies, the makefile export
// and a new Cue script.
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

constexpr long long kEventEntry = 10140;
constexpr long long kBreakNew = 10131;
constexpr long long kEventAddress = 10129;
constexpr unsigned kExpanded = 0x20;  // TVIS_EXPANDED

using gui::ColourOf;
using gui::Highlight;

std::string RunTimer(const Tree& t) {
  for (const Item& i : t.items)
    if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) return i.text;
  return std::string();
}

class GuiWalkSideWindows : public gui::Walk<gui::SimulatorSessionTest> {
 protected:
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
  // Every control shown inside the group box is drawn (its text or edge);
  // answers how many there are.
  int drawnInside(const Window& dialog, const Window& group) {
    int inside = 0;
    const Tree t = tree();
    for (const Window* w : t.findAll(Match().inside(dialog))) {
      if (!w->visible || w->hwnd == group.hwnd || !w->rect.inside(group.rect)) continue;
      ++inside;
      EXPECT_GT(inkIn(w->rect).width(), 4) << w->cls << " " << w->text << " at " << w->rect;
    }
    return inside;
  }
  void pressIn(const Window& dialog, const std::string& button) {
    const auto b = waitWindow(Match().withText(button).ofClass("Button").inside(dialog));
    ASSERT_TRUE(b) << button << "\n" << tree().describe();
    click(*b);
  }
  // The console's text, once it matches.
  bool consoleShows(const std::regex& pattern, const std::string& what) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().ofClass("Edit").withId(0xE900)))
            if (std::regex_search(w->text, pattern)) return true;
          return false;
        },
        what);
  }
  // A command typed into the console; its echo and output, then the next
  // prompt, match the pattern.
  void console(const std::string& command, const std::string& output, const std::string& what) {
    enterCommand(command);
    const std::string n = std::to_string(prompt_), next = std::to_string(++prompt_);
    ASSERT_TRUE(consoleShows(std::regex(n + "> " + std::regex_replace(command, std::regex(R"([\\.^$|()\[\]{}*+?])"),
                                                                       R"(\$&)") +
                                        "\r\n" + output + next + "> $"),
                             what))
        << output;
  }
  int prompt_ = 1;

  // The Events dialog's entry row opened: its Event Settings dialog.
  std::optional<Window> newEvent() {
    if (!menu("View>Event...")) return std::nullopt;
    const auto events = waitWindow(Match().withText("Events").topLevel());
    if (!events) return std::nullopt;
    const auto entry = waitWindow(Match().withId(kEventEntry).inside(*events));
    if (!entry) return std::nullopt;
    click(*entry);
    return waitWindow(Match().withText("Event Settings").topLevel());
  }
  void closeEvents() {
    const Tree t = tree();
    if (const Window* events = t.find(Match().withText("Events").topLevel())) pressIn(*events, "Close");
    ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));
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
  ASSERT_TRUE(menu("Project>Build Settings..."));
  const auto settings = dialog("Build Settings");
  ASSERT_TRUE(settings) << output();
  const auto project = waitItem("treeitem", "Hello.abs files");
  ASSERT_TRUE(project) << tree().describe();
  click(*project);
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
    click(*tree().byHandle(box->hwnd));
    const auto list = waitWindow(Match().ofClass("ComboLBox").topLevel());
    ASSERT_TRUE(list) << tree().describe();
    std::vector<Item> rows;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          rows.clear();
          for (const Item* i : t.itemsOf(list->hwnd))
            if (i->kind == "listitem") rows.push_back(*i);
          return rows.size() >= 3;
        },
        "the items of the list"));
    const Item target = rows[pick < 0 ? rows.size() - 1 : static_cast<std::size_t>(pick)];
    const Point at{target.rect.left + 30, target.rect.center().y};
    move(at);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item* i : t.itemsOf(list->hwnd))
            if (i->kind == "listitem" && i->text == target.text) return i->hot;
          return false;
        },
        "the row under the pointer hot"));
    settle();
    EXPECT_TRUE(Highlight(ColourOf(pixelsIn(Rect{target.rect.left + 1, at.y, target.rect.left + 2, at.y + 1}))))
        << target.text << " drawn highlighted under the pointer";
    if (pick < 0) shot("the optimisation list");
    click(at);
    ASSERT_TRUE(waitGone(Match().ofClass("ComboLBox").topLevel()));
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.byHandle(box->hwnd);
          return w && w->text == target.text;
        },
        "the box showing " + target.text))
        << tree().byHandle(box->hwnd)->text;
  }
  shot("the optimisation picked");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel())) << "Escape is Cancel";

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

  // ---- Timer Settings: the clock group shows its controls ----
  OpenTheTimerFolder();
  ASSERT_FALSE(HasFatalFailure());
  std::optional<Item> timer;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) timer = i;
        return timer.has_value();
      },
      "the run timer in the debugger tree"));
  click(*timer);
  rightClick(timer->rect.center());
  const auto timerItem = waitItem("menu", "Timer &Settings...");
  ASSERT_TRUE(timerItem) << tree().describe();
  click(*timerItem);
  const auto timerSettings = dialog("Timer Settings");
  ASSERT_TRUE(timerSettings) << tree().describe();
  const auto clock =
      waitWindow(Match().withText("CPU clock of the simulator").ofClass("Button").inside(*timerSettings));
  ASSERT_TRUE(clock);
  settle();
  EXPECT_GE(drawnInside(*timerSettings, *clock), 4) << "the clock's choices and field";
  shot("timer settings");
  pressIn(*timerSettings, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Timer Settings").ofClass("#32770").topLevel()));

  // ---- the run timer keeps its value across stops ----
  std::string value;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        value = RunTimer(t);
        return value.find(" = ") != std::string::npos;
      },
      "the run timer's value"))
      << tree().describe();
  for (int step = 0; step < 2; ++step) {
    const std::string before = value;
    key("F10");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          value = RunTimer(t);
          return gui::PaneShows(t, "STOP") && value.find(" = ") != std::string::npos && value != before;
        },
        "the run timer's new value after a step"))
        << "before: " << before << "\nnow: " << value;
  }
  shot("the run timer after two steps");

  // ---- the debugger options' Source page ----
  ASSERT_TRUE(menu("Tools>Option>Debugger Options...")) << tree().describe();
  const auto options = dialog("Debugger Options");
  ASSERT_TRUE(options) << tree().describe();
  const auto sourceTab = waitItem("tab", "Source");
  ASSERT_TRUE(sourceTab);
  click(*sourceTab);
  ASSERT_TRUE(waitWindow(Match().withText("&Browse in the mixed window").inside(*options))) << tree().describe();
  const auto mixedGroup = waitWindow(Match().withText("Mixed window").ofClass("Button").inside(*options));
  ASSERT_TRUE(mixedGroup);
  settle();
  EXPECT_EQ(3, drawnInside(*options, *mixedGroup)) << "the group's three check boxes";
  for (const char* button : {"OK", "Cancel"}) {
    const Window* b = tree().find(Match().withText(button).ofClass("Button").inside(*options));
    ASSERT_TRUE(b) << button;
    EXPECT_LE(mixedGroup->rect.bottom, b->rect.top) << button << " below the page";
  }
  shot("debugger options, source page");
  pressIn(*options, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Debugger Options").ofClass("#32770").topLevel()));

  // ---- the mixed window: at the PC, then at main ----
  ASSERT_TRUE(menu("View>New Mixed Window"));
  std::vector<std::string> lines, pc;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Mixed(t);
        lines = Texts(t, w);
        pc = MarkedTexts(t, w, kPcMark);
        return lines.size() > 3 && !pc.empty();
      },
      "the code at the PC with its mark in the mixed window"))
      << tree().describe() << output();
  shot("the mixed window");
  TypeAddress("main");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        lines = Texts(t, Mixed(t));
        return lines.size() > 3 && lines.front().find("_main:") != std::string::npos;
      },
      "the code from main"))
      << tree().describe();
  shot("the mixed window at main");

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
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) { return gui::MarkedLines(t, Child(t, "main.c"), gui::kBreakMark).empty(); },
      "the breakpoint cleared"));
  auto event = newEvent();
  ASSERT_TRUE(event) << tree().describe();
  auto address = waitWindow(Match().withId(kEventAddress).ofClass("ComboBox").inside(*event));
  ASSERT_TRUE(address);
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("counter");
  ChooseByKeys(*event, 10107, "Write");
  ChooseByKeys(*event, 10100, "Break");
  ASSERT_FALSE(HasFatalFailure());
  shot("a write event on counter");
  pressIn(*event, "OK");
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
      "the event listed"));
  EXPECT_NE(std::string::npos, listed.find("&counter")) << listed;
  shot("the event listed");
  closeEvents();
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

  // ---- events: an address that names nothing is refused, the dialog stays ----
  event = newEvent();
  ASSERT_TRUE(event) << tree().describe();
  address = waitWindow(Match().withId(kEventAddress).ofClass("ComboBox").inside(*event));
  ASSERT_TRUE(address);
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("counter0x1002");
  pressIn(*event, "OK");
  const auto refusal = waitWindow(Match().startingWith("\"counter0x1002\" cannot be used here."));
  ASSERT_TRUE(refusal) << tree().describe();
  EXPECT_NE(std::string::npos, refusal->text.find("The symbol counter0x1002 is unknown.")) << refusal->text;
  shot("the refused address");
  pressIn(*tree().byHandle(refusal->parent), "OK");
  ASSERT_TRUE(waitGone(Match().startingWith("\"counter0x1002\" cannot be used here.")));
  ASSERT_TRUE(waitWindow(Match().withText("Event Settings").topLevel())) << "the dialog stays";
  pressIn(*event, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel()));
  closeEvents();
  ASSERT_FALSE(HasFatalFailure());

  // ---- Breakpoints: its settings dialog keeps it still; Cancel closes both ----
  ASSERT_TRUE(menu("View>Breakpoint..."));
  const auto breaks = waitWindow(Match().withText("Breakpoints").topLevel());
  ASSERT_TRUE(breaks);
  click(*waitWindow(Match().withId(kBreakNew).inside(*breaks)));
  const auto child = waitWindow(Match().withText("Breakpoint Settings").topLevel());
  ASSERT_TRUE(child) << tree().describe();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* b = t.byHandle(breaks->hwnd);
        return b && !b->enabled;
      },
      "the breakpoints disabled under their settings"))
      << tree().describe();
  shot("breakpoint settings over the breakpoints");
  pressIn(*child, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Breakpoint Settings").topLevel()));
  pressIn(*breaks, "Cancel");
  ASSERT_TRUE(waitGone(Match().withText("Breakpoints").topLevel()));

  // ---- the console ----
  ASSERT_TRUE(menu("View>Console"));
  ASSERT_TRUE(consoleShows(std::regex("^1> "), "the first prompt"));
  console("print nosuchvar", "Evaluation error/The symbol nosuchvar is unknown\\.\r\n", "the unknown symbol named");
  console("dump table", "([0-9A-Fa-fx]+ : ([0-9a-f]{2} ){16}.*\r\n){4}", "the array's memory");
  console("_cd C:\\Hello", "C:\\\\Hello\r\n", "the project's folder");
  console("_cd C:\\Hello\\Debug", "C:\\\\Hello\\\\Debug\r\n", "a full path on the drive");
  const std::string bin = ZELT_BIN;
  console("_cd " + bin, "Z:\\\\[^\r\n]*\\\\bin\r\n", "a native path");
  enterCommand("_ls");
  std::string listing;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window* w : t.findAll(Match().ofClass("Edit").withId(0xE900))) listing = w->text;
        const std::string end = std::to_string(prompt_ + 1) + "> ";
        return listing.find(std::to_string(prompt_) + "> _ls\r\n") != std::string::npos && listing.size() > end.size() &&
               listing.compare(listing.size() - end.size(), end.size(), end) == 0;
      },
      "the listing"));
  for (const std::string name : {"ConsoleViewRES.res", "CompileRunnerRES.res", "ChartBridgeRES.res"}) {
    if (!fs::exists(fs::path(bin) / name)) continue;
    const std::size_t at = listing.find(name);
    ASSERT_NE(std::string::npos, at) << name << "\n" << listing;
    const char left = at > 0 ? listing[at - 1] : '\n', right = listing[at + name.size()];
    EXPECT_TRUE((left == ' ' || left == '\n') && (right == ' ' || right == '\r')) << name << " whole in the listing";
  }
  shot("the console");

  // ---- the flash dialog on the simulator ----
  ASSERT_TRUE(menu("Debug>Flash Memory..."));
  const auto noFlash = waitWindow(Match().withText("The target has no flash memory to program."));
  ASSERT_TRUE(noFlash) << tree().describe() << output();
  shot("no flash to program");
  pressIn(*tree().byHandle(noFlash->parent), "OK");
  const auto flash = waitWindow(Match().withText("Flash Memory").ofClass("#32770").topLevel());
  ASSERT_TRUE(flash) << tree().describe();
  pressIn(*flash, "OK");
  ASSERT_TRUE(waitGone(Match().withText("Flash Memory").ofClass("#32770").topLevel()));
  for (const Item& i : tree().items)
    EXPECT_EQ(std::string::npos, i.text.find("E-119-FE00")) << "the bare code of a request nobody handled";

  // ---- the assemble window with a bad line ----
  click(*waitItem("tab", "Debug"));
  ASSERT_TRUE(menu("View>Assemble"));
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
      "the reason of the refused line"))
      << tree().describe();
  shot("the refused line");

  // ---- Build Mode ----
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP"); }, "build mode")) << output();

  // ---- Export Makefile in the GNU form ----
  ASSERT_TRUE(menu("Project>Export Makefile..."));
  const auto exporting = dialog("Export Makefile");
  ASSERT_TRUE(exporting) << tree().describe();
  const auto rowText = [](const Tree& t) -> std::string {
    for (const Item& i : t.items)
      if (i.kind == "row" && i.text.rfind("Hello", 0) == 0) return i.text;
    return "";
  };
  pressIn(*exporting, "GNU format");
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return rowText(t) == "Hello.abs (Hello.gnu.mak)"; }, "the GNU file named"))
      << rowText(tree());
  shot("the gnu export");
  pressIn(*exporting, "OK");
  ASSERT_TRUE(waitGone(Match().withText("Export Makefile").ofClass("#32770").topLevel()));
  const fs::path made = Folder() / "Hello.gnu.mak";
  ASSERT_TRUE(waitUntil([&](const Tree&) { return fs::exists(made); }, "the GNU makefile")) << made;
  {
    // Every step of the first configuration listed (its program is built).
    const std::string command = "cd '" + Folder().string() + "' && make -n -B -f Hello.gnu.mak 2>&1";
    std::string out;
    int status = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      status = pclose(pipe);
    }
    EXPECT_EQ(0, status) << out;
    EXPECT_EQ(std::string::npos, out.find("No targets")) << out;
    EXPECT_NE(std::string::npos, out.find("Debug")) << "the first configuration's steps\n" << out;
  }

  // ---- File > New > Cue Script File, and File > Open on it ----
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
  pressIn(*files, "OK");
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  const auto script = waitWindow(Match().startingWith("C:\\Hello\\hello.zis"));
  ASSERT_TRUE(script) << tree().describe() << output();
  EXPECT_TRUE(fs::exists(Folder() / "hello.zis"));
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
  pressIn(*question, "OK");
  EXPECT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\hello.zis"))) << tree().describe();
  shot("the script opened again");

  // ---- a second project and the dependencies ----
  ASSERT_TRUE(menu("File>New..."));
  const auto sheet = dialog("New");
  ASSERT_TRUE(sheet);
  click(*waitItem("tab", "Projects"));
  click(*waitItem("row", "Blank Project"));
  const auto name = waitWindow(Match().withId(13315).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(name);
  ASSERT_TRUE(clickToFocus(*name, "the name box"));
  type("Lib");
  click(*waitWindow(Match().withId(13319).inside(*sheet)));  // Add to open workspace
  shot("a second project");
  pressIn(*sheet, "OK");
  ASSERT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel())) << output();
  const auto wizard = dialog("Processor");
  ASSERT_TRUE(wizard) << tree().describe();
  pressIn(*wizard, "Next >");
  pressIn(*wizard, "Finish");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard closed")) << output();
  ASSERT_TRUE(waitItem("treeitem", "Lib.abs files")) << tree().describe();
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
  const Rect check = gui::ImageArea(other->rect, 16);
  const std::string unchecked = pixelsIn(check);
  EXPECT_TRUE(gui::Pictured(unchecked, check)) << "a check box at " << other->rect;
  click(check.center());
  ASSERT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(check) != unchecked; }, "the box checked"));
  const std::string checked = pixelsIn(check);
  shot("a dependency checked");
  pressIn(*dependencies, "OK");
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

}  // namespace walk_sidewindows
