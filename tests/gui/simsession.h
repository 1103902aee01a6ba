// A new Vorn project in a simulator session, reached as a new user
// reaches it: Debug Mode on a project without a profile starts the
// debugger-settings wizard, which a person walks by clicks (the simulator,
// chosen already, on the connection page, the processor of the list, Next
// page by page and Finish write the profile, connect and load the program).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"
#include "pictures.h"
#include "sourcemarks.h"

namespace gui {

// A program of the less-trodden windows' cases, typed as a person types
// it: no indentation (the editor indents).
inline const char kSymbolProgram[] =
    "volatile int stop, counter;\n"
    "int table[4] = {1, 2, 3, 4};\n"
    "long total;\n"
    "\n"
    "static int twice(int v)\n"
    "{\n"
    "return v + v;\n"
    "}\n"
    "\n"
    "static void add(int v)\n"
    "{\n"
    "total = total + twice(v);\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "int i;\n"
    "for (i = 0; !stop; i = (i + 1) & 3) {\n"
    "counter++;\n"
    "add(table[i]);\n"
    "}\n"
    "return 0;\n"
    "}\n";
inline constexpr int kSymbolCountLine = 19;

// A symbol's address in the map file the linker wrote beside the program.
inline long MapAddress(const std::string& map, const std::string& symbol) {
  std::istringstream lines(map);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, address;
    if (words >> name >> address && name == symbol) return std::stol(address, nullptr, 16);
  }
  return -1;
}

class SimulatorSessionTest : public NewProjectDebugTest {
 protected:
  // The MDI child titled "Mixed ...".
  static const Window* Mixed(const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && !w.topLevel() && w.text.rfind("Mixed", 0) == 0 && w.rect.width() > 100) return &w;
    return nullptr;
  }
  static std::vector<std::string> Texts(const Tree& t, const Window* w) {
    std::vector<std::string> texts;
    for (const Item* i : Lines(t, w)) texts.push_back(i->text);
    return texts;
  }
  static bool AnyHolds(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // A drop-down list's entry chosen by the keyboard: the box focused by a
  // click (its dropped list closed again), then Down until it shows.
  void ChooseByKeys(const Window& dialog, long long id, const std::string& text) {
    const auto box = waitWindow(Match().withId(id).ofClass("ComboBox").inside(dialog));
    ASSERT_TRUE(box);
    int downs = 0;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(box->hwnd);
          if (now && now->text == text) return true;
          if (now && now->focused && downs < 12) {
            key("Down");
            ++downs;
          } else if (now && !now->focused) {
            // Escape once the click has focused the box: under a manager
            // the click is held while the manager takes its press, the key
            // is not, and it would reach the dialog and close it.
            const Window clicked = *now;
            click(clicked);
            if (waitState(clicked, &Window::focused, "the box focused")) key("Escape");
          }
          settle();
          return false;
        },
        text + " chosen"))
        << tree().describe();
  }
  // The address box of the mixed window: the text typed and Enter.
  void TypeAddress(const std::string& text) {
    const Tree t = tree();
    const Window* mixed = Mixed(t);
    ASSERT_TRUE(mixed) << t.describe();
    const Window* box = t.find(Match().withId(10001).ofClass("ComboBox").inside(*mixed));
    ASSERT_TRUE(box) << t.describe();
    ASSERT_TRUE(clickToFocus(*box, "the mixed window's address box"));
    key("Home");
    key("shift+End");
    type(text);
    key("Return");
  }
  // The shown page of the symbol window saved by its context menu's Save
  // As into a file of the sandbox; its text.
  std::string SavedPage(const std::string& file) {
    std::optional<Item> row;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          row.reset();
          for (const Window& w : t.windows) {
            if (!w.visible || w.cls != "SysListView32") continue;
            bool inSymbols = false;
            for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
              inSymbols |= gui::Plain(a->text).rfind("Symbol", 0) == 0;
            if (!inSymbols) continue;
            for (const Item& i : t.items)
              if (i.kind == "row" && i.window == w.hwnd && i.index == 0) row = i;
          }
          return row.has_value();
        },
        "a row of the symbol window"))
        << tree().describe();
    if (!row) return std::string();
    click(row->rect.center());
    settle();
    rightClick(row->rect.center());
    const auto save = waitItem("menu", "Save As...");
    EXPECT_TRUE(save) << tree().describe();
    if (!save) return std::string();
    click(*save);
    std::optional<Window> name;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* box = t.find(Match().withText("Save As").ofClass("#32770").topLevel()))
            if (const Window* edit = t.find(Match().withId(0x480).ofClass("Edit").inside(*box))) name = *edit;
          return name.has_value();
        },
        "the file name box"))
        << tree().describe();
    if (!name) return std::string();
    EXPECT_TRUE(clickToFocus(*name, "the file name box"));
    key("Home");
    key("shift+End");
    type("C:\\" + file);
    key("Return");
    std::string text;
    EXPECT_TRUE(waitUntil(
        [&](const Tree&) {
          text = Read(std::filesystem::path(root()) / file);
          return !text.empty();
        },
        file + " written"));
    return text;
  }
  static std::string LineOf(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string first;
      if (words >> first && first == name) return line;
    }
    return std::string();
  }

  // View > Watch with room for two rows under its heading row, then a
  // click anywhere on the page's blank row (not only on its empty name):
  // the row is selected.  Answers the page.
  std::optional<Window> SelectTheBlankWatchRow() {
    if (!menu("View>Watch")) return std::nullopt;
    if (!waitUntil([](const Tree& t) { return WatchBarPage(t) != nullptr; }, "a watch page")) return std::nullopt;
    EXPECT_TRUE(deepenBottomBar("Watch", 40)) << "room for two rows under the heading row";
    const Window page = *WatchBarPage(tree());
    const auto blank = BlankWatchRow(tree(), page.hwnd);
    EXPECT_TRUE(blank) << tree().describe();
    if (!blank) return std::nullopt;
    click(Point{blank->rect.left + 120, blank->rect.center().y});
    if (!waitUntil(
            [&](const Tree& t) {
              const auto row = BlankWatchRow(t, page.hwnd);
              return row && row->hot;
            },
            "the blank row selected"))
      return std::nullopt;
    return page;
  }
  // Typed on the page's selected blank row, the text goes into the row's
  // editor.
  void TypeOnTheSelectedRow(const Window& page, const std::string& text) {
    type(text);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto editor = EditorIn(t, page.hwnd);
          return editor && editor->text == text;
        },
        text + " in the row's editor"))
        << tree().describe();
  }

  // View > New Mixed Window at a stop: the code at the PC (the current-PC
  // window's marked address) with its mark; "main" typed as the address
  // shows the code from main.  Answers the PC's hexadecimal digits.
  std::string TheMixedWindowShowsThePcAndMain() {
    std::string pcHex;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const std::vector<std::string> marked = MarkedTexts(t, Child(t, "CurrentPC"), kPcMark);
          pcHex = marked.empty() ? std::string() : marked.front().substr(0, marked.front().find(' '));
          return pcHex.size() >= 6;
        },
        "the PC in the current-PC window"))
        << tree().describe();
    EXPECT_TRUE(menu("View>New Mixed Window"));
    std::vector<std::string> lines, pc;
    EXPECT_TRUE(waitUntil(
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
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          lines = Texts(t, Mixed(t));
          return lines.size() > 3 && lines.front().find("_main:") != std::string::npos;
        },
        "the code from main"))
        << tree().describe();
    shot("mixed window at main");
    return pcHex;
  }

  // ---- steps of the less-trodden windows, shared by their cases and walks ----

  // A drop-down list's item picked by the mouse: the box clicked, the
  // pointer rested on the item the choice names (given the number of
  // items), which is then drawn highlighted, and clicked; the box shows it.
  void PickByTheMouse(const Window& box, const std::function<std::size_t(std::size_t)>& choose, bool shoot) {
    click(*tree().byHandle(box.hwnd));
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
        "the items of the list"))
        << tree().describe();
    const Item target = rows[choose(rows.size()) % rows.size()];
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
    // Before the text, on the pointer's line.
    const Point margin{target.rect.left + 1, at.y};
    EXPECT_TRUE(Highlight(ColourOf(pixelsIn(Rect{margin.x, margin.y, margin.x + 1, margin.y + 1}))))
        << target.text << ": the row under the pointer is drawn highlighted";
    if (shoot) shot("the list with the pointer on " + target.text);
    click(at);
    ASSERT_TRUE(waitGone(Match().ofClass("ComboLBox").topLevel()));
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.byHandle(box.hwnd);
          return w && w->text == target.text;
        },
        "the box showing " + target.text))
        << tree().byHandle(box.hwnd)->text;
    if (shoot) shot("picked " + target.text);
  }

  // Every control shown inside the group box is drawn (its text or its
  // edge); answers how many there are.
  int DrawnInside(const Window& dialog, const Window& group) {
    int inside = 0;
    const Tree t = tree();
    for (const Window* w : t.findAll(Match().inside(dialog))) {
      if (!w->visible || w->hwnd == group.hwnd || !w->rect.inside(group.rect)) continue;
      ++inside;
      EXPECT_GT(inkIn(w->rect).width(), 4) << w->cls << " " << w->text << " at " << w->rect;
    }
    return inside;
  }
  // Timer Settings from the run timer's menu in the debugger tree: the
  // group of the simulator's clock shows its choices and its field; Cancel.
  void TimerSettingsShowTheClock() {
    OpenTheTimerFolder();
    if (HasFatalFailure()) return;
    std::optional<Item> timer;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) timer = i;
          return timer.has_value();
        },
        "the run timer in the debugger tree"))
        << tree().describe();
    click(*timer);
    rightClick(timer->rect.center());
    const auto item = waitItem("menu", "Timer &Settings...");
    ASSERT_TRUE(item) << tree().describe();
    click(*item);
    const auto dialog = waitWindow(Match().withText("Timer Settings").ofClass("#32770").topLevel());
    ASSERT_TRUE(dialog) << tree().describe() << output();
    const auto group = waitWindow(Match().withText("CPU clock of the simulator").ofClass("Button").inside(*dialog));
    ASSERT_TRUE(group) << tree().describe();
    settle();
    EXPECT_GE(DrawnInside(*dialog, *group), 4) << "the clock's choices and field\n" << tree().describe();
    shot("timer settings");
    PressIn(*dialog, "Cancel");
    EXPECT_TRUE(waitGone(Match().withText("Timer Settings").ofClass("#32770").topLevel()));
  }
  // The run timer's item of the debugger tree (its folder open).
  static std::string RunTimer(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) return i.text;
    return std::string();
  }
  // F10 `steps` times: the run timer keeps a value and shows a new one
  // after each stop.
  void RunTimerFollowsSteps(int steps) {
    std::string value;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          value = RunTimer(t);
          return value.find(" = ") != std::string::npos;
        },
        "the run timer's value"))
        << tree().describe();
    shot("run timer shown");
    for (int step = 0; step < steps; ++step) {
      const std::string before = value;
      key("F10");
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            value = RunTimer(t);
            return PaneShows(t, "STOP") && value.find(" = ") != std::string::npos && value != before;
          },
          "the run timer's new value after a step"))
          << tree().describe() << "\nbefore: " << before << "\nnow: " << value;
    }
    shot("run timer after the steps");
  }
  // The debugger options' Source page, larger than the sheet's own pages:
  // the sheet holds it above OK and Cancel, and its "Mixed window" group
  // shows its three check boxes; Cancel.
  void TheSourcePageShowsTheMixedGroup() {
    ASSERT_TRUE(menu("Tools>Option>Debugger Options...")) << tree().describe();
    const auto sheet = waitWindow(Match().withText("Debugger Options").ofClass("#32770").topLevel());
    ASSERT_TRUE(sheet) << tree().describe() << output();
    const auto tab = waitItem("tab", "Source");
    ASSERT_TRUE(tab) << tree().describe();
    click(*tab);
    ASSERT_TRUE(waitWindow(Match().withText("&Browse in the mixed window").inside(*sheet))) << tree().describe();
    const auto group = waitWindow(Match().withText("Mixed window").ofClass("Button").inside(*sheet));
    ASSERT_TRUE(group);
    settle();
    shot("source page");
    const Tree t = tree();
    for (const char* button : {"OK", "Cancel"}) {
      const Window* b = t.find(Match().withText(button).ofClass("Button").inside(*sheet));
      ASSERT_TRUE(b) << button;
      EXPECT_LE(group->rect.bottom, b->rect.top) << button << " below the page's last group";
      EXPECT_TRUE(b->rect.inside(sheet->rect)) << button;
    }
    EXPECT_EQ(3, DrawnInside(*sheet, *group)) << "the group's three check boxes";
    PressIn(*sheet, "Cancel");
    EXPECT_TRUE(waitGone(Match().withText("Debugger Options").ofClass("#32770").topLevel()));
  }
  // Debug > Flash Memory... on the simulator: the message says the target
  // has no flash, the dialog then closes by OK, and no bare request code
  // is shown.
  void FlashSaysTheTargetHasNone() {
    ASSERT_TRUE(menu("Debug>Flash Memory..."));
    const auto said = waitWindow(Match().withText("The target has no flash memory to program."));
    ASSERT_TRUE(said) << tree().describe() << output();
    shot("flash: no flash to program");
    PressIn(*tree().byHandle(said->parent), "OK");
    const auto dialog = waitWindow(Match().withText("Flash Memory").ofClass("#32770").topLevel());
    ASSERT_TRUE(dialog) << tree().describe();
    PressIn(*dialog, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Flash Memory").ofClass("#32770").topLevel()));
    for (const Item& i : tree().items)
      EXPECT_EQ(std::string::npos, i.text.find("E-119-FE00")) << "the bare code of a request nobody handled";
  }
  // View > Assemble opens with its first row's editor at the PC; a line
  // that is no instruction is refused with its reason on the Debug page.
  void AssembleRefusesABadLine() {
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
    TypeABadAssembleLine();
  }
  // In the assemble window's open editor: a line that is no instruction,
  // refused with its reason on the Output's Debug page.
  void TypeABadAssembleLine() {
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
  }

  // The Events dialog from View, its entry row opened: the Event Settings
  // dialog.
  std::optional<Window> NewEvent() {
    if (!menu("View>Event...")) return std::nullopt;
    const auto events = waitWindow(Match().withText("Events").topLevel());
    if (!events) return std::nullopt;
    const auto entry = waitWindow(Match().withId(kEventEntry).inside(*events));
    if (!entry) return std::nullopt;
    click(*entry);
    return waitWindow(Match().withText("Event Settings").topLevel());
  }
  void CloseTheEvents() {
    const Tree t = tree();
    if (const Window* events = t.find(Match().withText("Events").topLevel())) PressIn(*events, "Close");
    ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));
  }
  // A data event typed as a person types it: the variable's name as the
  // address, the status Write and the trigger Break by the keyboard; it is
  // listed on the variable's address, and the Events dialog closed.
  void WriteEventOn(const std::string& variable) {
    const auto settings = NewEvent();
    ASSERT_TRUE(settings) << tree().describe();
    const auto address = waitWindow(Match().withId(kEventAddress).ofClass("ComboBox").inside(*settings));
    ASSERT_TRUE(address);
    ASSERT_TRUE(clickToFocus(*address, "the address box"));
    type(variable);
    ChooseByKeys(*settings, 10107, "Write");
    ChooseByKeys(*settings, 10100, "Break");
    if (HasFatalFailure()) return;
    shot("a write event on " + variable);
    PressIn(*settings, "OK");
    ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel())) << tree().describe();
    std::string listed;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* events = t.find(Match().withText("Events").topLevel());
          for (const Item& i : t.items)
            if (events && i.kind == "treeitem" && t.isDescendant(events->hwnd, i.window) &&
                i.text.find(variable) != std::string::npos)
              listed = i.text;
          return !listed.empty();
        },
        "the event listed"))
        << tree().describe();
    EXPECT_NE(std::string::npos, listed.find("&" + variable)) << listed;
    shot("the event listed");
    CloseTheEvents();
  }
  // An address that names nothing, then a good one with no trigger action:
  // OK says why each time and keeps the dialog, which Cancel then closes
  // with the Events dialog.
  void TheEventAddressIsRefused(const std::string& address, const std::string& goodAddress = "counter") {
    const auto settings = NewEvent();
    ASSERT_TRUE(settings) << tree().describe();
    const auto box = waitWindow(Match().withId(kEventAddress).ofClass("ComboBox").inside(*settings));
    ASSERT_TRUE(box);
    ASSERT_TRUE(clickToFocus(*box, "the address box"));
    type(address);
    PressIn(*settings, "OK");
    const std::string said = "\"" + address + "\" cannot be used here.";
    const auto refusal = waitWindow(Match().startingWith(said));
    ASSERT_TRUE(refusal) << tree().describe();
    EXPECT_NE(std::string::npos, refusal->text.find("The symbol " + address + " is unknown.")) << refusal->text;
    shot("the refused address");
    PressIn(*tree().byHandle(refusal->parent), "OK");
    ASSERT_TRUE(waitGone(Match().startingWith(said)));
    ASSERT_TRUE(waitWindow(Match().withText("Event Settings").topLevel())) << "the dialog stays";
    // A good address but no trigger action: OK says what is missing.
    ASSERT_TRUE(clickToFocus(*box, "the address box"));
    key("Home");
    key("shift+End");
    type(goodAddress);
    PressIn(*settings, "OK");
    const auto missing = waitWindow(Match().startingWith("Choose a trigger action in the Trigger field"));
    ASSERT_TRUE(missing) << tree().describe();
    shot("no trigger action");
    PressIn(*tree().byHandle(missing->parent), "OK");
    ASSERT_TRUE(waitGone(Match().startingWith("Choose a trigger action")));
    ASSERT_TRUE(waitWindow(Match().withText("Event Settings").topLevel())) << "the dialog stays";
    PressIn(*settings, "Cancel");
    ASSERT_TRUE(waitGone(Match().withText("Event Settings").topLevel()));
    CloseTheEvents();
  }
  // The breakpoint dialog takes no input while its settings dialog is
  // open; Cancel on each closes both.
  void TheBreakpointSettingsHoldTheBreakpointsStill() {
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
    PressIn(*child, "Cancel");
    ASSERT_TRUE(waitGone(Match().withText("Breakpoint Settings").topLevel()));
    PressIn(*breaks, "Cancel");
    ASSERT_TRUE(waitGone(Match().withText("Breakpoints").topLevel()));
  }
  static constexpr long long kEventEntry = 10140, kEventAddress = 10129, kBreakNew = 10131;

  // The source window of the file brought in front by a double click on
  // its row of the file view, as a person does when a stop has put the
  // current-PC window over it.
  void front(const std::string& file) {
    const auto row = fileViewRow(file);
    ASSERT_TRUE(row) << tree().describe();
    doubleClick(row->rect.center());
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* area = t.find(Class("MDIClient"));
          for (const Window& w : t.windows)
            if (area && w.visible && w.parent == area->hwnd)
              return w.text.find(file) != std::string::npos && w.text.rfind("CurrentPC", 0) != 0;
          return false;
        },
        file + "'s window in front"))
        << tree().describe();
  }

  // main.c from the file view, maximized (the coverage window shares the
  // frame).
  void OpenMain() {
    const auto source = fileViewRow("main.c");
    ASSERT_TRUE(source) << tree().describe();
    doubleClick(source->rect.center());
    std::optional<Item> maximize;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (const Window* w = Child(t, "main.c"))
            for (const Item* i : t.itemsOf(w->hwnd))
              if (i->kind == "caption" && i->text == "maximize") maximize = *i;
          return maximize.has_value();
        },
        "main.c's maximize box"))
        << tree().describe();
    click(*maximize);
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* w = Child(t, "main.c");
          if (!w || Lines(t, w).empty()) return false;
          for (const Item* i : t.itemsOf(w->hwnd))
            if (i->kind == "caption" && i->text == "restore") return true;
          return false;
        },
        "main.c maximized"));
  }

  // A click on the line when it shows (again while one came before the
  // window settled), else on a shown line and the arrow keys, until the
  // caret is there.
  void CaretTo(int line) {
    bool clicked = false;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = Child(t, "main.c");
          if (!w) return false;
          std::vector<const Item*> shown;
          for (const Item* i : Lines(t, w))
            if (w->client.contains(i->rect.center())) shown.push_back(i);
          if (shown.empty()) return false;
          for (const Item* i : shown)
            if (i->hot && i->index == line) return true;
          bool focused = false;
          for (const Window& part : t.windows) focused |= part.focused && t.isDescendant(w->hwnd, part.hwnd);
          for (const Item* i : shown)
            if (i->hot && clicked && focused) {
              key(i->index < line ? "Down" : "Up");
              settle();
              return false;
            }
          for (const Item* i : shown)
            if (i->index == line || i == shown.back()) {
              click(Point{i->rect.left + 40, i->rect.center().y});
              clicked = true;
              break;
            }
          settle();
          return false;
        },
        "the caret on line " + std::to_string(line)))
        << tree().describe();
  }

  // F9 on the line, F5: the program stops there.
  void RunTo(int line) {
    CaretTo(line);
    key("F9");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{line}; },
        "the breakpoint mark"))
        << output();
    key("F5");
    StoppedOn(line);
  }
  void StoppedOn(int line) {
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return PaneShows(t, "STOP") && PcMarkOn(t, line); },
                          "the PC mark on line " + std::to_string(line)))
        << tree().describe() << output();
  }
  // The PC mark on that line of main.c: in main.c's window, or in the
  // current-PC window showing main.c, which a stop may bring up maximised
  // over it.
  bool PcMarkOn(const Tree& t, int line) {
    if (MarkedLines(t, Child(t, "main.c"), kPcMark) == std::vector<int>{line}) return true;
    const Window* pc = Child(t, "CurrentPC");
    if (!pc || pc->text.find("main.c") == std::string::npos) return false;
    std::istringstream source(Read(Folder() / "main.c"));
    std::string text;
    for (int i = 0; i < line && std::getline(source, text); ++i) {
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return MarkedLines(t, pc, kPcMark) == std::vector<int>{line} &&
           MarkedTexts(t, pc, kPcMark) == std::vector<std::string>{text};
  }

  // main.c with a global that line 14 counts up after the greeting.
  void CountingProgram() {
    endOfLine(1);
    key("Return");
    typeOnLine(2, "int counter;", "int counter;");
    endOfLine(kCountLine);
    typeOnLine(kCountLine, " counter++;", "    print(\"Hello from Hello!\\n\"); counter++;");
    save();
    ASSERT_TRUE(
        waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("counter++;") != std::string::npos; },
                  "main.c saved"));
  }
  // main.c with a function add that line 13 calls on a local of main,
  // typed and saved.
  void AddingProgram() {
    endOfLine(kAddLine);
    typeOnLine(kAddLine, "int add(int a, int b) { return a + b; }", "int add(int a, int b) { return a + b; }");
    endOfLine(12);
    typeOnLine(12, " int total = 1;", "{ int total = 1;");
    endOfLine(kAddCallLine);
    typeOnLine(kAddCallLine, " total = add(total, 2); if (total == 3) print(\"3\\n\");",
               "    print(\"Hello from Hello!\\n\"); total = add(total, 2); if (total == 3) print(\"3\\n\");");
    save();
    ASSERT_TRUE(
        waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("add(total, 2)") != std::string::npos; },
                  "main.c saved"));
  }
  // AddingProgram's lines: add, and its call.
  static constexpr int kAddLine = 10;
  static constexpr int kAddCallLine = 13;
  // The line CountingProgram counts on, and the one after it.
  static constexpr int kCountLine = 14;
  static constexpr int kReturnLine = 15;

  // The new project, built, in a session (see EnterSession).
  void StartSession() {
    NewProject();
    if (HasFatalFailure()) return;
    EnterSession();
  }
  // The same with CountingProgram's main.c.
  void StartCountingSession() {
    NewProject();
    if (HasFatalFailure()) return;
    CountingProgram();
    if (HasFatalFailure()) return;
    EnterSession();
  }
};

}  // namespace gui
