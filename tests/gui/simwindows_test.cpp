// The debugger's measuring windows on the simulator as a new user meets
// them: a new project made through File > New, a loop in main.c that calls
// a function of a second file made the same way, both typed into the
// editor; F7, Debug Mode through the settings wizard, F9 after the loop
// and F5.  Then the trace window lists the loop's instructions with their
// source lines, the run timer shows the cycles of that run, the coverage
// and performance windows say that the simulator does not measure them,
// the automatic variables show the loop counter, and a tuning setting
// writes a variable while the program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "debugsettings.h"
#include "newproject.h"

namespace {

using gui::Child;
using gui::Item;
using gui::Lines;
using gui::Match;
using gui::Tree;
using gui::Window;

// Typed as a person types them: no indentation (the editor indents).
const char kMain[] =
    "int add(int a, int b);\n"
    "int total;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "int counter;\n"
    "for (counter = 0; counter < 5; counter++)\n"
    "total = add(total, counter);\n"
    "total = total + counter;\n"
    "while (total != 7777)\n"
    ";\n"
    "total = 0;\n"
    "for (;;)\n"
    ";\n"
    "}\n";
const char kExtra[] =
    "int add(int a, int b)\n"
    "{\n"
    "return a + b;\n"
    "}\n";

class GuiSimulatorWindows : public gui::NewProjectDebugTest {
 protected:
  // A click on the shown tool-bar button of that command.
  bool Press(long long id) {
    std::optional<Item> button;
    if (!waitUntil(
            [&](const Tree& t) {
              for (const Item& i : t.items)
                if (i.kind == "toolbutton" && i.id == id) button = i;
              return button.has_value();
            },
            "the tool-bar button " + std::to_string(id)))
      return false;
    click(*button);
    return true;
  }
  // The MDI child whose title begins with the text, maximized by its box.
  void MaximizeChild(const std::string& title) {
    std::optional<Item> maximize;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && !w.topLevel() && w.text.rfind(title, 0) == 0)
              for (const Item* i : t.itemsOf(w.hwnd)) {
                if (i->kind == "caption" && i->text == "restore") return true;
                if (i->kind == "caption" && i->text == "maximize") maximize = *i;
              }
          if (maximize) click(*maximize);
          settle();
          return false;
        },
        title + " maximized"))
        << tree().describe();
  }
  // The trace listing's window.
  static const Window* TraceView(const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "traceline") return t.byHandle(i.window);
    return nullptr;
  }
  // The rows of the trace window as it shows them.
  std::vector<Item> TraceLines(const Tree& t) {
    std::vector<Item> rows;
    for (const Item& i : t.items)
      if (i.kind == "traceline") rows.push_back(i);
    return rows;
  }
};

TEST_F(GuiSimulatorWindows, ALoopsRunShowsInTheTraceTheTimerAndTheAutomaticVariables) {
  NewProject();
  TypeInto("C:\\Hello\\main.c", "main.c", kMain);
  NewSourceFile("extra");
  TypeInto("C:\\Hello\\extra.c", "extra.c", kExtra);
  shot("the two sources");
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  EXPECT_NE(last.find(" 0 error(s)"), std::string::npos) << last;

  ASSERT_TRUE(menu("Debug>Debug Mode"));
  WalkTheSettingsWizardOnTheSimulator();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return gui::PaneShows(t, "STOP") && Child(t, "CurrentPC");
      },
      "the program written and stopped"))
      << tree().describe() << output();
  shot("stopped after the wizard");
  // The Debug page, shown by the debugger, tells of the program's writing:
  // its line is drawn where the page shows it.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "editline" && i.text == "I-101-1400:The program was written to the target.") {
            settle();
            return inkIn(i.rect).width() > 0;
          }
        return false;
      },
      "the Debug page's line about the writing"))
      << tree().describe();

  // F9 on the line after the loop, F5 runs to it.
  const int after = lineOf("total = total + counter;");
  CaretOnSourceLine("main.c", after);
  key("F9");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return gui::MarkedLines(t, Child(t, "main.c"), gui::kBreakMark) == std::vector<int>{after};
      },
      "the breakpoint mark"))
      << tree().describe() << output();
  key("F5");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return gui::PaneShows(t, "STOP") &&
               gui::MarkedLines(t, Child(t, "main.c"), gui::kPcMark) == std::vector<int>{after};
      },
      "the stop after the loop"))
      << tree().describe() << output();
  shot("stopped after the loop");

  ASSERT_TRUE(menu("View>Trace"));
  // Its Upload button reads the trace; Show Source adds the source lines.
  ASSERT_TRUE(Press(39393));
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return !TraceLines(t).empty(); }, "the trace's lines"))
      << tree().describe() << output();
  shot("the trace uploaded");
  ASSERT_TRUE(Press(39395));
  // The newest lines at the end: the main frame and the trace window
  // maximized, its scroll bar
  // clicked below the thumb until the last line stands at the top, then
  // once above it for the page of lines before it.
  {
    const Tree t = tree();
    if (const Window* frame = t.mainFrame())
      for (const Item* i : t.itemsOf(frame->hwnd))
        if (i->kind == "caption" && i->text == "maximize") click(*i);
  }
  MaximizeChild("Trace");
  const auto bar = [&](const Tree& t) -> std::optional<Item> {
    if (const Window* view = TraceView(t))
      for (const Item* i : t.itemsOf(view->hwnd))
        if (i->kind == "scrollbar" && i->index == 1) return *i;
    return std::nullopt;
  };
  const auto atEnd = [](const Item& b) {
    return b.id + static_cast<long long>(b.state) > std::stoll(b.text.substr(b.text.find("..") + 2));
  };
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto b = bar(t);
        if (!b) return false;
        if (atEnd(*b)) return true;
        click(gui::Point{b->rect.center().x, b->rect.bottom - 20});
        settle();
        return false;
      },
      "the trace's end shown"))
      << tree().describe();
  const int lastTop = TraceLines(tree()).empty() ? -1 : TraceLines(tree()).front().index;
  const auto end = bar(tree());
  ASSERT_TRUE(end);
  click(gui::Point{end->rect.center().x, end->rect.top + 20});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<Item> rows = TraceLines(t);
        return !rows.empty() && rows.front().index < lastTop;
      },
      "the page before the trace's end"))
      << tree().describe();
  shot("the trace's end with its source lines");
  const std::vector<Item> lines = TraceLines(tree());
  std::string listed;
  for (const Item& i : lines) listed += i.accel + ": " + i.text + "\n";
  bool callLine = false, addLine = false, records = false;
  for (const Item& i : lines) {
    callLine |= i.accel == "source" && i.text.find("total = add(total, counter);") != std::string::npos;
    addLine |= i.accel == "source" && i.text.find("return a + b;") != std::string::npos;
    records |= i.accel == "record" && i.text.find("\tfe") != std::string::npos;
  }
  EXPECT_TRUE(callLine) << listed;
  EXPECT_TRUE(addLine) << listed;
  EXPECT_TRUE(records) << listed;

  // Find (Ctrl+F in the trace window): the next line with the added
  // function's source line is selected.
  key("ctrl+f");
  const auto find = waitWindow(Match().withText("Find, Replace and Jump").topLevel());
  ASSERT_TRUE(find) << tree().describe();
  const auto what = waitWindow(Match().ofClass("ComboBox").inside(*find));
  ASSERT_TRUE(what);
  ASSERT_TRUE(clickToFocus(*what, "the find text"));
  key("End");
  key("shift+Home");
  type("return a + b;");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* box = t.byHandle(what->hwnd);
        return box && box->text == "return a + b;";
      },
      "the find text typed"))
      << tree().describe();
  const auto next = waitWindow(Match().withText("Find Next").ofClass("Button").inside(*find));
  ASSERT_TRUE(next);
  click(*next);
  std::string selected;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : TraceLines(t))
          if (i.hot) selected = i.accel + ": " + i.text;
        return selected.find("source: ") == 0 && selected.find("return a + b;") != std::string::npos;
      },
      "the found source line selected"))
      << selected << "\n"
      << tree().describe();
  shot("the trace's find");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Find, Replace and Jump").topLevel()));

  // Save As from the listing's context menu writes the lines shown, the
  // records and their source lines, as text.
  {
    const Tree t = tree();
    const Window* view = TraceView(t);
    ASSERT_TRUE(view);
    rightClick(view->client.center());
  }
  const auto saveAs = waitItem("menu", "Save As...");
  ASSERT_TRUE(saveAs) << tree().describe();
  click(*saveAs);
  const auto fileDialog = waitWindow(Match().ofClass("#32770").topLevel());
  ASSERT_TRUE(fileDialog) << tree().describe();
  shot("the trace's save dialog");
  type("C:\\Hello\\trace.txt");
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText(fileDialog->text).ofClass("#32770").topLevel())) << tree().describe();
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        const std::string saved = Read(Folder() / "trace.txt");
        return saved.find("return a + b;") != std::string::npos && saved.find("fe0069") != std::string::npos;
      },
      "the trace saved as text"))
      << Read(Folder() / "trace.txt");

  // The filter: a condition typed as an expression on the settings' Filter
  // page leaves only the records of the added function's first address.
  {
    const Tree t = tree();
    const Window* view = TraceView(t);
    ASSERT_TRUE(view);
    rightClick(view->client.center());
  }
  const auto settingsItem = waitItem("menu", "Trace Settings...");
  ASSERT_TRUE(settingsItem) << tree().describe();
  click(*settingsItem);
  const auto settings = dialog("Trace Settings");
  ASSERT_TRUE(settings) << tree().describe();
  const auto filterTab = waitItem("tab", "Filter");
  ASSERT_TRUE(filterTab) << tree().describe();
  click(*filterTab);
  const auto edit = waitWindow(Match().withText("Edit...").ofClass("Button").inside(*settings));
  ASSERT_TRUE(edit) << tree().describe();
  click(*edit);
  const auto condition = dialog("Filter Condition");
  ASSERT_TRUE(condition) << tree().describe();
  const auto expressionMode = waitWindow(Match().withId(10356).ofClass("Button").inside(*condition));
  ASSERT_TRUE(expressionMode);
  click(*expressionMode);
  const auto expression = waitWindow(Match().withId(10262).ofClass("Edit").inside(*condition));
  ASSERT_TRUE(expression);
  ASSERT_TRUE(clickToFocus(*expression, "the expression box"));
  type("%pc%fe0069");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* box = t.byHandle(expression->hwnd);
        return box && box->text == "%pc%fe0069";
      },
      "the expression typed"))
      << tree().describe();
  shot("the filter condition");
  const auto conditionOk = waitWindow(Match().withText("OK").ofClass("Button").inside(*condition));
  ASSERT_TRUE(conditionOk);
  click(*conditionOk);
  ASSERT_TRUE(waitGone(Match().withText("Filter Condition").ofClass("#32770").topLevel()));
  // The page lists the condition joined as the dialog's choice says (the
  // first line's join is not used).
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "listitem" && (i.text == "& (%pc%fe0069)" || i.text == "| (%pc%fe0069)")) return true;
        return false;
      },
      "the condition on the filter page"))
      << tree().describe();
  shot("the filter page");
  const auto settingsOk = waitWindow(Match().withText("OK").ofClass("Button").inside(*settings));
  ASSERT_TRUE(settingsOk);
  click(*settingsOk);
  ASSERT_TRUE(waitGone(Match().withText("Trace Settings").ofClass("#32770").topLevel()));
  std::string filtered;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        filtered.clear();
        int shown = 0, others = 0;
        for (const Item& i : TraceLines(t)) {
          if (i.accel != "record") continue;
          ++shown;
          filtered += i.text + "\n";
          if (i.text.find("\tfe0069\t") == std::string::npos) ++others;
        }
        return shown >= 5 && others == 0;
      },
      "only the records at fe0069"))
      << filtered << tree().describe();
  shot("the trace filtered");
  // The filter's button turns it off again.
  ASSERT_TRUE(Press(39399));
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : TraceLines(t))
          if (i.accel == "record" && i.text.find("\tfe0069\t") == std::string::npos) return true;
        return false;
      },
      "the other records back"))
      << tree().describe();
  // The coverage window, opened from the View menu, says in its list that
  // the simulator does not measure coverage.
  ASSERT_TRUE(menu("View>Coverage")) << output();
  const auto says = [&](const std::string& kind, const std::string& text) {
    return [=](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == kind && (i.text + "\t" + i.accel).find(text) != std::string::npos) return true;
      return false;
    };
  };
  EXPECT_TRUE(waitUntil(says("coverageline", "The target does not support it."), "the coverage window's word"))
      << tree().describe();
  shot("coverage");

  // The performance window: the run timer's cycles of the run, and the row
  // for a new section says that the simulator measures none.
  ASSERT_TRUE(menu("View>Performance"));
  std::string runTime;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && i.accel.rfind("(CPU Run Time)\t1\t", 0) == 0) runTime = i.accel.substr(20);
        return runTime.find("cycle") != std::string::npos;
      },
      "the CPU run time in cycles"))
      << tree().describe();
  EXPECT_TRUE(waitUntil(says("row", "The target does not support it."), "the performance window's word"))
      << tree().describe();
  shot("performance");

  // The debugger tree's run timer shows the same count (its unit apart).
  const std::string cycles = runTime.substr(0, runTime.find("cycle"));
  OpenTheTimerFolder();
  ASSERT_FALSE(HasFatalFailure());
  std::optional<Item> timer;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) timer = i;
        return timer && timer->text.find(cycles + " cycle") != std::string::npos;
      },
      "the run timer in the debugger tree"))
      << tree().describe() << (timer ? timer->text : std::string()) << " / " << runTime;
  shot("the run timer");

  // The automatic variables: the loop counter after its five turns.
  ASSERT_TRUE(menu("View>Auto Variable"));
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treerow" && i.text == "counter") return i.accel.rfind("5", 0) == 0;
        return false;
      },
      "the loop counter's value"))
      << tree().describe();
  shot("auto variables");

  // Tuning: a setting for total, added in its entry dialog, shows the
  // variable's address; Direct writes its value while the program runs,
  // which leaves the loop waiting for it and stops at the breakpoint after.
  const int waited = lineOf("total = 0;");
  CaretOnSourceLine("main.c", waited);
  key("F9");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        return gui::MarkedLines(t, Child(t, "main.c"), gui::kBreakMark) == std::vector<int>{after, waited};
      },
      "the breakpoint after the waiting loop"))
      << tree().describe();
  ASSERT_TRUE(menu("View>Tuning"));
  ASSERT_TRUE(Press(39552));
  const auto entry = dialog("Tuning Setting");
  ASSERT_TRUE(entry) << tree().describe();
  const auto field = [&](int id) { return waitWindow(Match().withId(id).ofClass("ComboBox").inside(*entry)); };
  const auto address = field(10129), size = field(10474), value = field(10365);
  ASSERT_TRUE(address && size && value) << tree().describe();
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("total");
  ASSERT_TRUE(clickToFocus(*size, "the size list"));
  key("Down");
  ASSERT_TRUE(clickToFocus(*value, "the value box"));
  type("7777");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* a = t.byHandle(address->hwnd);
        const Window* z = t.byHandle(size->hwnd);
        const Window* v = t.byHandle(value->hwnd);
        return a && a->text == "total" && z && z->text == "2" && v && v->text == "7777";
      },
      "the setting typed"))
      << tree().describe();
  shot("the tuning setting");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*entry));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Tuning Setting").ofClass("#32770").topLevel())) << output();
  std::string row;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "row" && (i.text + "\t" + i.accel).find("total(0x") != std::string::npos)
            row = i.text + "\t" + i.accel;
        return row.find("total(0x0") != std::string::npos && row.find("7777") != std::string::npos;
      },
      "the setting's row with total's address"))
      << tree().describe() << row;
  shot("the tuning row");
  // The upload stopped the trace's recording: the run asks to switch it on.
  key("F5");
  const auto question =
      waitWindow(Match().withText("Trace recording is off. Switch it on for the run?").ofClass("Static"));
  ASSERT_TRUE(question) << tree().describe();
  shot("the trace recording question");
  {
    const Tree t = tree();
    const Window* box = t.byHandle(question->parent);
    const Window* yes = box ? t.find(Match().withText("Yes").ofClass("Button").inside(*box)) : nullptr;
    ASSERT_TRUE(yes) << t.describe();
    click(*yes);
  }
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::PaneShows(t, "RUN"); }, "the program running")) << output();
  // Direct, enabled while the program runs.
  ASSERT_TRUE(Press(39555));
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        return gui::PaneShows(t, "STOP") &&
               gui::MarkedLines(t, Child(t, "main.c"), gui::kPcMark) == std::vector<int>{waited};
      },
      "the stop after the value was written"))
      << tree().describe() << output();
  shot("stopped after the tuning write");
}

// The lines of the Debug page that begin with the text.
std::vector<std::string> DebugLines(const Tree& t, const std::string& start) {
  std::vector<std::string> lines;
  for (const Item& i : t.items)
    if (i.kind == "editline" && i.text.rfind(start, 0) == 0) lines.push_back(i.text);
  return lines;
}

// Debug Mode left and entered again with the profile the wizard made: the
// Debug page tells of the connection and of the program's writing; the
// editor that Debug Mode's layout closed comes back with Build Mode's.
TEST_F(GuiSimulatorWindows, ASecondDebugModeConnectsWithTheProfileAndSaysSoOnTheDebugPage) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  const auto editorShown = [](const Tree& t) { return Child(t, "C:\\Hello\\main.c") != nullptr; };
  ASSERT_TRUE(waitUntil(editorShown, "main.c in its editor")) << tree().describe();
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  WalkTheSettingsWizardOnTheSimulator();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return gui::PaneShows(t, "STOP") && Child(t, "CurrentPC");
      },
      "the program written and stopped"))
      << tree().describe() << output();
  // The wizard connected by itself: the page tells of the writing only.
  EXPECT_TRUE(DebugLines(tree(), "I-102-").empty()) << tree().describe();
  shot("the first session");
  std::set<long long> firstButtons;
  for (const Item& i : tree().items)
    if (i.kind == "toolbutton" && i.id) firstButtons.insert(i.id);

  // In debug mode the item reads Build Mode.
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && !Child(t, "CurrentPC"); }, "build mode"))
      << tree().describe() << output();
  EXPECT_TRUE(waitUntil(editorShown, "main.c in its editor again")) << tree().describe();
  shot("build mode again");

  ASSERT_TRUE(menu("Debug>Debug Mode"));
  std::vector<std::string> connection;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        connection = DebugLines(t, "I-102-");
        return gui::PaneShows(t, "STOP") &&
               connection == std::vector<std::string>{"I-102-0100:Debugger(Simulator)", "I-102-0400:Connected"} &&
               DebugLines(t, "I-101-1400:The program was written to the target.").size() == 1;
      },
      "the connection's and the writing's lines"))
      << tree().describe() << output();
  shot("the second session's Debug page");
  // The add-ins connected again enter their tool buttons again: every bar
  // shows the first session's buttons, none of them twice.
  std::string doubled;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        std::map<std::pair<std::uint32_t, long long>, int> count;
        std::set<long long> shown;
        doubled.clear();
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id) {
            shown.insert(i.id);
            if (++count[{i.window, i.id}] == 2) doubled += " " + std::to_string(i.id);
          }
        return doubled.empty() && std::includes(shown.begin(), shown.end(), firstButtons.begin(), firstButtons.end());
      },
      "the first session's tool buttons, each once"))
      << "doubled:" << doubled;
}

}  // namespace

namespace {

// The Release configuration (optimised, no debug information) debugged on
// the simulator: the program is written, runs and stops, and its trace
// lists the executed records, with no source line to show.
TEST_F(GuiSimulatorWindows, AReleaseBuildRunsOnTheSimulatorAndItsTraceListsTheRecords) {
  NewProject();
  ASSERT_TRUE(chooseRelease());
  std::string last;
  ASSERT_TRUE(build("Release", &last)) << last;
  EXPECT_NE(last.find(" 0 error(s)"), std::string::npos) << last;
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  WalkTheSettingsWizardOnTheSimulator();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return gui::PaneShows(t, "STOP") && Child(t, "CurrentPC") &&
               !DebugLines(t, "I-101-1400:The program was written to the target.").empty();
      },
      "the program written and stopped"))
      << tree().describe() << output();
  EXPECT_EQ(DebugLines(tree(), "I-101-0C00:Loading the object file C:\\Hello\\Release\\Hello.abs.").size(), 1u)
      << tree().describe();
  shot("the Release program written");

  // F5: the program writes its line, which the simulator's console output
  // shows on the Debug page, and its end stops the run.
  key("F5");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        bool written = false;
        for (const Item& i : t.items)
          written |= i.kind == "editline" && i.text.size() > 11 &&
                     i.text.compare(11, std::string::npos, "Hello from Hello!") == 0;
        return written && gui::PaneShows(t, "STOP");
      },
      "the program's line and its stop"))
      << tree().describe() << output();
  shot("stopped after the run");

  ASSERT_TRUE(menu("View>Trace"));
  ASSERT_TRUE(Press(39393));
  std::string listed;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        listed.clear();
        bool records = false, sources = false;
        for (const Item& i : TraceLines(t)) {
          listed += i.accel + ": " + i.text + "\n";
          records |= i.accel == "record" && i.text.find("\tfe") != std::string::npos;
          sources |= i.accel == "source";
        }
        return records && !sources;
      },
      "the trace's records"))
      << listed << tree().describe() << output();
  shot("the Release program's trace");
}

}  // namespace
