// A day in the IDE, end to end in one session as a new user works it: a
// blank project made through File > New, a second source, the help, the
// Build menu's compile and options, Find, Debug Mode through the settings
// wizard on the simulator, breakpoints, steps and a step out, the watch,
// auto-variable and memory windows, the document area arranged, a trace
// uploaded and its filter, Build Mode with an edit (add declared before
// its definition, a local taking its result) and a second session whose
// out-of-date question is answered after a click on the frame and whose
// windows follow its first stop, add's arguments at its stops and the step
// out that shows the local, then Exit and a new start on the same workspace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "debugwindows.h"
#include "harness.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "walk.h"

namespace walk_day {

using gui::CaptionPart;
using gui::Child;
using gui::Item;
using gui::kBreakMark;
using gui::Lines;
using gui::MarkedLines;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

namespace fs = std::filesystem;

constexpr int kMainLine = 11;        // int main(void)
constexpr int kReturnZeroLine = 14;  // return 0;
// The lines the edit in Build Mode puts after the call of add.
constexpr int kAddAgainLine = 14;  // r = r + 4;
constexpr int kUseLine = 15;       // if (r == 9) ...
constexpr unsigned kGrayed = 0x1;
constexpr long long kCompileButton = 36704, kStopBuildButton = 36717;
constexpr unsigned kButtonDisabled = 0x0400;  // TBBS_DISABLED
constexpr long long kGoToLine = 13357;
constexpr long long kUpload = 39393;

// The installed help's pages, its start page or a topic.
const char kHelpPages[] = "/Help/Zelt/";
const char kBuildPage[] = "/Help/Zelt/html/Guide_Build_Build.htm";
const char kLeaveDebugMode[] = "Debugging is in progress. Leave debug mode?";
const char kSaveWorkspace[] = "The workspace has changed. Save the changes?";

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The lines of shown output that hold the text.
int LinesWith(const Tree& t, const std::string& part) {
  int n = 0;
  for (const Item& i : t.items)
    if (i.kind == "editline" && i.text.find(part) != std::string::npos) ++n;
  return n;
}

bool Lists(const std::vector<std::string>& rows, const std::string& function) {
  for (const std::string& r : rows)
    if (r.rfind(function + "(", 0) == 0) return true;
  return false;
}

// The horizontal scroll bars inside a window: its own and its parts'.
int HorizontalScrollBars(const Tree& t, const Window& w) {
  int n = 0;
  for (const Item& i : t.items)
    if (i.kind == "scrollbar" && (i.window == w.hwnd || t.isDescendant(w.hwnd, i.window)) &&
        (i.index == 0 || (i.index == 2 && i.rect.width() > i.rect.height())))
      ++n;
  return n;
}

class GuiWalkDay : public gui::Walk<gui::SimulatorSessionTest> {
 protected:
  // The desktop's opener on PATH: a program that notes each page it is
  // given, as xdg-open would open it.
  fs::path opener() const { return fs::path(root()) / "desktop" / "xdg-open"; }
  void Prepare() override {
    fs::create_directories(opener().parent_path());
    std::ofstream(opener()) << "#!/bin/sh\necho \"$@\" >> '" << opener().string() << ".log'\n";
    fs::permissions(opener(), fs::perms::owner_all);
    extraEnv.push_back("PATH=" + opener().parent_path().string() + ":/usr/bin:/bin");
  }
  int pagesOpened() const { return Count(Read(opener().string() + ".log"), kHelpPages); }
  bool pageOpens(int n, const std::string& what) {
    return waitUntil([&](const Tree&) { return pagesOpened() == n; }, what);
  }

  // A message box (a top-level dialog with an OK, Yes or No button).
  static const Window* Question(const Tree& t) {
    for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
      for (const char* b : {"OK", "Yes", "No"})
        if (t.find(Match().withText(b).ofClass("Button").inside(*box))) return box;
    return nullptr;
  }

  // The compile or build of the project, ended in its log; the "Build
  // anyway?" question, when it comes the first time, has its Help pressed
  // (the help opens and the question stays) before Yes.
  void BuildAnsweringTheQuestion(const std::function<void()>& start, const std::string& done) {
    const std::string before = Read(Folder() / "Hello.plg");
    start();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel())) {
            if (gui::BoxText(t, *box).find("Build anyway?") == std::string::npos) continue;
            const Window* yes = t.find(Match().withText("Yes").ofClass("Button").inside(*box));
            const Window* help = t.find(Match().withText("Help").ofClass("Button").inside(*box));
            if (!yes) return false;
            if (help && !helpFromQuestion_) {
              helpFromQuestion_ = true;
              shot("build anyway");
              const int pages = pagesOpened();
              click(*help);
              EXPECT_TRUE(pageOpens(pages + 1, "the question's help")) << output();
              EXPECT_EQ(1, Count(Read(opener().string() + ".log"), kBuildPage)) << "the help's page on building";
              EXPECT_TRUE(tree().byHandle(box->hwnd)) << "the question stays";
            }
            click(*yes);
            return false;
          }
          const std::string log = Read(Folder() / "Hello.plg");
          return log != before && log.find(done) != std::string::npos;
        },
        "the build to end"))
        << Read(Folder() / "Hello.plg") << output();
    // The IDE has taken the end: the Build tab shows the last line, and the
    // tool bar offers Compile again and no longer Stop Build.
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          bool compile = false, stop = false;
          for (const Item& i : t.items)
            if (i.kind == "toolbutton" && i.id == kCompileButton)
              compile = !(i.state & kButtonDisabled);
            else if (i.kind == "toolbutton" && i.id == kStopBuildButton)
              stop = !(i.state & kButtonDisabled);
          return LinesWith(t, done) > 0 && compile && !stop;
        },
        "the end in the Build tab and the tool bar"))
        << tree().describe();
  }

  // Debug Mode from the menu: stopped at the program's start, the builder's
  // question about changed files answered No.
  void WaitStoppedAtTheStart() {
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          AnswerNoToTheBuilder(t);
          return gui::StoppedInDebugMode(t);
        },
        "the program written and stopped at its start"))
        << tree().describe() << output();
  }

  // The address on the current-PC window's marked line ("FE0000 ...").
  static std::string PcOfTheCurrentPcWindow(const Tree& t) {
    const std::vector<std::string> marked = gui::MarkedTexts(t, Child(t, "CurrentPC"), gui::kPcMark);
    return marked.empty() ? std::string() : marked.front().substr(0, marked.front().find(' '));
  }
  static std::string CurrentPcTitle(const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && !w.topLevel() && w.text.rfind("CurrentPC", 0) == 0) return w.text;
    return std::string();
  }

  // Notes whether the window shows its PC-marked line inside its client
  // area at this stop.
  void observePcShown(const std::string& window, const std::string& stop) {
    settle();
    const Tree t = tree();
    const Window* w = Child(t, window);
    bool shown = false;
    std::string where = "no marked line";
    for (const Item* i : Lines(t, w))
      if (gui::HasMark(*i, gui::kPcMark)) {
        shown = i->rect.inside(w->client);
        std::ostringstream at;
        at << "line " << i->index << " at " << i->rect << " in " << w->client;
        where = at.str();
      }
    observe(window + " shows the PC line at " + stop, shown, where);
  }

  // A debugger window of View shown: opened from the menu unless its
  // mode's layout shows it already (the item shows or hides it).
  void ViewShown(const std::string& caption) {
    const auto shown = [&](const Tree& t) {
      for (const Window& w : t.windows)
        if (w.visible && w.rect.width() > 40 && gui::Plain(w.text).rfind(caption, 0) == 0) return true;
      return false;
    };
    if (!shown(tree())) {
      ASSERT_TRUE(menu("View>" + caption));
    }
    ASSERT_TRUE(waitUntil(shown, caption + " shown")) << tree().describe();
  }

  // The text of a line of main.c as saved.
  std::string LineOf(int line) const {
    std::istringstream source(Read(Folder() / "main.c"));
    std::string text;
    for (int i = 0; i < line && std::getline(source, text); ++i) {
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }

  bool helpFromQuestion_ = false;
};

TEST_F(GuiWalkDay, ADayInTheIdeMeetsNoneOfItsStumbles) {
  // ---- a new blank project, its program typed in main.c ----
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  AddingProgram();
  ASSERT_FALSE(HasFatalFailure());
  shot("the program typed");

  // ---- Help: Contents, Index, Home Page and the help key open the start page ----
  ASSERT_TRUE(menu("Help>Contents"));
  ASSERT_TRUE(pageOpens(1, "the contents through the desktop's opener")) << output();
  ASSERT_TRUE(menu("Help>Index"));
  ASSERT_TRUE(pageOpens(2, "the index")) << output();
  ASSERT_TRUE(menu("Help>Home Page"));
  ASSERT_TRUE(pageOpens(3, "the home page")) << output();
  key("F1");
  ASSERT_TRUE(pageOpens(4, "the help key's page")) << output();
  settle();
  EXPECT_FALSE(Question(tree())) << "no message about the help\n" << tree().describe();
  shot("help opened");

  // ---- a second source through File > New ----
  NewSourceFile("extra");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\extra.c"))) << tree().describe();
  shot("extra.c made");

  // ---- Build > Compile with main.c active ----
  CaretOnSourceLine("main.c", kMainLine);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Build"));
  const auto compile = waitItem("menu", "Compile");
  ASSERT_TRUE(compile) << tree().describe();
  shot("the build menu");
  EXPECT_EQ(0u, compile->state & kGrayed) << "Compile with main.c active";
  BuildAnsweringTheQuestion([&] { click(*compile); }, "main.rel - 0 error(s), 0 warning(s)");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(fs::exists(Folder() / "Debug" / "Hello.abs")) << "a compile links nothing";
  shot("compiled");

  // ---- Build > Build Options... ----
  ASSERT_TRUE(menu("Build>Build Options..."));
  const auto options = dialog("Build Options");
  ASSERT_TRUE(options) << tree().describe() << output();
  for (const char* page : {"Build", "Save", "View"}) EXPECT_TRUE(waitItem("tab", page)) << page;
  shot("build options");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Build Options").ofClass("#32770").topLevel())) << "Escape is Cancel";

  // ---- Ctrl+F with the word at the caret ----
  FindFromTheLineStart("int", "return", kReturnZeroLine);
  ASSERT_FALSE(HasFatalFailure());
  if (tree().find(Match().withText("Find, Replace and Jump").topLevel())) key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Find, Replace and Jump").topLevel()));

  // ---- the build, Debug Mode through the settings wizard ----
  BuildAnsweringTheQuestion([&] { key("F7"); }, "Hello.abs - 0 error(s), 0 warning(s)");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(helpFromQuestion_) << "the build of the changed project asks whether to build anyway";
  EXPECT_TRUE(outputLine("I-008-1600:Linking...")) << "the build's link step in the Build tab";
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  WalkTheSettingsWizardOnTheSimulator();
  ASSERT_FALSE(HasFatalFailure());
  WaitStoppedAtTheStart();
  ASSERT_FALSE(HasFatalFailure());
  shot("first session at its start");

  // ---- breakpoints: Go To, F9 on the caret's line only, F5 ----
  CaretOnSourceLine("main.c", 1);
  ASSERT_FALSE(HasFatalFailure());
  key("ctrl+g");
  const auto jump = dialog("Find, Replace and Jump");
  ASSERT_TRUE(jump) << tree().describe();
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* value = t.find(Match().withId(kGoToLine).ofClass("Edit").inside(*jump));
        return value && value->focused;
      },
      "the line field"));
  type(std::to_string(kAddCallLine));
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == kAddCallLine; }, "the caret on the line"));
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Find, Replace and Jump").topLevel()));
  key("F9");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !MarkedLines(t, Child(t, "main.c"), kBreakMark).empty(); },
                        "a breakpoint mark"));
  settle();
  EXPECT_EQ(std::vector<int>{kAddCallLine}, MarkedLines(tree(), Child(tree(), "main.c"), kBreakMark))
      << "F9 after Go To marks the caret's line only";
  shot("a breakpoint after go to");
  key("F5");
  StoppedOn(kAddCallLine);
  ASSERT_FALSE(HasFatalFailure());
  observePcShown("main.c", "the breakpoint");
  // F9 on the line clears its breakpoint; one in add, and Go runs to it.
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  CaretTo(kAddCallLine);
  key("F9");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark).empty(); },
                        "the breakpoint cleared"))
      << ::testing::PrintToString(MarkedLines(tree(), Child(tree(), "main.c"), kBreakMark));
  RunTo(kAddLine);
  ASSERT_FALSE(HasFatalFailure());
  observePcShown("main.c", "the breakpoint in add");
  ASSERT_TRUE(menu("View>Call Stack"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto rows = gui::CallStack(t);
        return rows.size() >= 2 && Lists({rows[0]}, "add") && Lists(rows, "main");
      },
      "add above main in the call stack"))
      << tree().describe();
  shot("stopped in add");

  // ---- step out: the caller's local in Auto Variables ----
  key("shift+F11");
  StoppedOn(kAddCallLine);
  ASSERT_FALSE(HasFatalFailure());
  observePcShown("main.c", "the step out");
  ASSERT_TRUE(menu("View>Auto Variable"));
  std::string total;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const auto& [name, value] : gui::AutoRows(t))
          if (name.rfind("total", 0) == 0) total = value;
        return total.rfind("1", 0) == 0;
      },
      "total 1 in the Auto Variable window after the step out"))
      << "total \"" << total << "\"";
  shot("after the step out");

  // ---- the watch window: a click on the blank row and typing ----
  const auto page = SelectTheBlankWatchRow();
  ASSERT_TRUE(page) << tree().describe();
  TypeOnTheSelectedRow(*page, "total");
  ASSERT_FALSE(HasFatalFailure());
  key("Return");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto row = gui::WatchBarRow(t, "total");
        return row && row->accel.rfind("1", 0) == 0;
      },
      "total 1 in the watch"))
      << tree().describe();
  // A step over the rest of the line: the watch follows (total's life ends
  // at its last use, in the line).
  key("F10");
  StoppedOn(kReturnZeroLine);
  ASSERT_FALSE(HasFatalFailure());
  std::string watched;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto row = gui::WatchBarRow(t, "total");
        watched = row ? row->accel : std::string();
        return row && row->accel.rfind("1", 0) != 0;
      },
      "the watch's total after the step"))
      << watched;
  shot("the watch after a step");

  // ---- Memory at 0x2FF0: one warning for the range ----
  click(*waitItem("tab", "Debug"));
  ASSERT_TRUE(menu("View>Memory"));
  std::optional<Window> address;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (address = gui::MemoryAddressBox(t)).has_value(); },
                        "the memory window's address box"));
  ASSERT_TRUE(clickToFocus(*address, "the address box"));
  type("0x2FF0");
  key("Return");
  const std::string warning = "cannot be read";
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return LinesWith(t, warning) >= 1; }, "the memory warning"))
      << tree().describe();
  EXPECT_TRUE(deepenBottomBar("Memory", 40)) << "the memory window made deeper";
  // A step out of main, into the start-up code: the caption names no source.
  key("F10");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return gui::PaneShows(t, "STOP") && CurrentPcTitle(t) == "CurrentPC"; },
                        "stopped in the start-up code"))
      << CurrentPcTitle(tree());
  click(*waitItem("tab", "Debug"));
  settle();
  EXPECT_EQ(1, LinesWith(tree(), warning)) << "one warning across a resize and a stop";
  shot("memory at 0x2FF0");

  // ---- the document area: main.c restored, dragged up, maximised ----
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  const Window frame = mainFrame();
  std::optional<Item> restore;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(frame.hwnd))
          if (i->kind == "mdibutton" && i->text == "restore") restore = *i;
        return restore.has_value();
      },
      "the maximised main.c's restore button in the menu bar"))
      << tree().describe();
  {
    const Tree t = tree();
    const Window* w = Child(t, "main.c");
    ASSERT_TRUE(w);
    const int bars = HorizontalScrollBars(t, *w);
    observe("the debug-mode editor shows one horizontal scroll bar", bars <= 1, std::to_string(bars) + " bars");
  }
  click(*restore);
  std::optional<Item> title;
  ASSERT_TRUE(
      waitUntil([&](const Tree& t) { return (title = CaptionPart(t, Child(t, "main.c"), "title")).has_value(); },
                "main.c restored with its caption"))
      << tree().describe();
  const Rect area = tree().find(gui::Class("MDIClient"))->client;
  drag(Point{title->rect.left + 60, title->rect.center().y}, Point{title->rect.left + 60, area.top - 150});
  std::optional<Item> kept;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Child(t, "main.c");
        kept = CaptionPart(t, w, "title");
        return w && w->rect.top == area.top && kept;
      },
      "main.c's top at the area's top"))
      << tree().describe();
  EXPECT_TRUE(kept->rect.inside(area)) << "the caption kept in the area: " << kept->rect << " in " << area;
  shot("main.c dragged up");
  const auto maximize = CaptionPart(tree(), Child(tree(), "main.c"), "maximize");
  ASSERT_TRUE(maximize);
  click(*maximize);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return CaptionPart(t, Child(t, "main.c"), "restore").has_value(); },
                        "main.c maximised again"));

  // ---- the trace: recorded by the run, uploaded, its filter's condition ----
  ASSERT_TRUE(menu("View>Trace"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::TraceWindow(t) != nullptr; }, "the trace window"))
      << tree().describe();
  {
    settle();
    const Tree t = tree();
    const Window* trace = gui::TraceWindow(t);
    const Rect list{trace->client.left + 4, trace->client.bottom - (trace->client.height() * 3) / 4,
                    trace->client.right - 20, trace->client.bottom - 20};
    observe("the trace window says it waits for an upload", !gui::TraceLines(t).empty() || inkIn(list).width() > 200);
  }
  shot("the trace before its upload");
  std::optional<Item> upload;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == kUpload) upload = i;
        return upload.has_value();
      },
      "the Upload button"));
  click(*upload);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return gui::TraceLines(t).size() > 2; }, "the trace's records"))
      << tree().describe() << output();
  shot("the trace uploaded");
  rightClick(gui::TraceLines(tree()).front().rect.center());
  const auto settingsItem = waitItem("menu", "Trace Settings...");
  ASSERT_TRUE(settingsItem) << tree().describe();
  click(*settingsItem);
  const auto settings = dialog("Trace Settings");
  ASSERT_TRUE(settings) << tree().describe();
  click(*waitItem("tab", "Filter"));
  const auto edit = waitWindow(Match().withText("Edit...").ofClass("Button").inside(*settings));
  ASSERT_TRUE(edit) << tree().describe();
  click(*edit);
  const auto condition = dialog("Filter Condition");
  ASSERT_TRUE(condition) << tree().describe();
  {
    settle();
    const Tree t = tree();
    bool pageInFront = false;
    if (const Window* tab = t.find(Match().withId(10361).inside(*condition)))
      for (const Window& w : t.windows) {
        if (w.hwnd == tab->hwnd) break;
        if (w.parent == tab->parent && w.cls == "#32770" && w.rect.inside(tab->rect)) pageInFront = true;
      }
    observe("the filter condition shows its field's page", pageInFront);
  }
  shot("the filter condition");
  click(*waitWindow(Match().withText("Cancel").ofClass("Button").inside(*condition)));
  ASSERT_TRUE(waitGone(Match().withText("Filter Condition").ofClass("#32770").topLevel()));
  click(*waitWindow(Match().withText("Cancel").ofClass("Button").inside(*settings)));
  ASSERT_TRUE(waitGone(Match().withText("Trace Settings").ofClass("#32770").topLevel()));

  // ---- Build Mode, then a second session ----
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && gui::CallStack(t).empty(); }, "build mode"))
      << tree().describe() << output();
  settle();
  observe("Build Mode takes the trace window away", gui::TraceWindow(tree()) == nullptr);
  shot("build mode");
  // ---- an edit in Build Mode: add declared before its definition, and a
  // local r that takes its result ----
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  const std::string callLine = LineOf(kAddCallLine);
  endOfLine(2);
  typeOnLine(2, "int add(int a, int b);", "int add(int a, int b);");
  endOfLine(12);
  typeOnLine(12, " int r;", "{ int total = 1; int r;");
  endOfLine(kAddCallLine);
  typeOnLine(kAddCallLine, " r = add(2, 3);", callLine + " r = add(2, 3);");
  key("Return");
  typeOnLine(kAddAgainLine, "r = r + 4;", "\tr = r + 4;");
  key("Return");
  typeOnLine(kUseLine, "if (r == 9) print(\"9\\n\");", "\tif (r == 9) print(\"9\\n\");");
  save();
  ASSERT_TRUE(waitUntil([&](const Tree&) { return Read(Folder() / "main.c").find("r = r + 4;") != std::string::npos; },
                        "main.c saved"));
  shot("main.c edited");
  // ---- the second session: the out-of-date question, answered after a
  // click on the frame ----
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  AnswerTheOutOfDateQuestionAfterAClickOnTheFrame();
  ASSERT_FALSE(HasFatalFailure());
  WaitStoppedAtTheStart();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(running()) << "the IDE ended in the second session's start";
  // Every window follows the new session's first stop: the start-up code,
  // with no frame of the program and no source.
  std::vector<std::string> rows;
  std::string pc;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = gui::CallStack(t);
        pc = PcOfTheCurrentPcWindow(t);
        return !rows.empty() && !Lists(rows, "main") && !Lists(rows, "add") && !pc.empty();
      },
      "the call stack of the new session's first stop"))
      << ::testing::PrintToString(rows) << "\n"
      << tree().describe();
  EXPECT_EQ("CurrentPC", CurrentPcTitle(tree())) << "no source at the start-up code";
  observePcShown("CurrentPC", "the second session's first stop");
  {
    settle();
    const Tree t = tree();
    bool pictured = false;
    int buttons = 0;
    if (const Window* trace = gui::TraceWindow(t))
      for (const Item& i : t.items)
        if (i.kind == "toolbutton" && t.isDescendant(trace->hwnd, i.window)) {
          ++buttons;
          pictured |= gui::ShowsColour(pixelsIn(i.rect));
        }
    observe("the trace window's tool bar shows its pictures in the second session", buttons == 0 || pictured,
            std::to_string(buttons) + " buttons without a coloured picture");
  }
  std::string oldTotal;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        oldTotal.clear();
        for (const auto& [name, value] : gui::AutoRows(t))
          if (name.rfind("total", 0) == 0) oldTotal = value;
        return oldTotal.empty();
      },
      "main's local gone from the Auto Variable window"))
      << oldTotal;
  shot("second session at its start");

  ASSERT_TRUE(menu("Window"));
  ASSERT_TRUE(waitItem("menu", "Close All"));
  settle();
  std::vector<std::string> entries, bare, windows;
  for (const Item& i : tree().items) {
    if (i.kind != "menu") continue;
    windows.push_back(i.text);
    if (i.text.find("CurrentPC") != std::string::npos) entries.push_back(i.text);
    if (i.text.find_first_not_of("&0123456789 ") == std::string::npos) bare.push_back(i.text);
  }
  shot("the window menu");
  observe("the Window menu names the current-PC window by what it shows",
          entries.size() == 1 && entries[0].find("main.c") == std::string::npos &&
              entries[0].find("extra.c") == std::string::npos,
          ::testing::PrintToString(entries));
  observe("the Window menu has no bare numbers", bare.empty(), ::testing::PrintToString(bare));
  int traces = 0;
  for (const std::string& e : windows)
    traces += gui::Plain(e).size() > 5 && gui::Plain(e).substr(gui::Plain(e).size() - 5) == "Trace";
  observe("the Window menu lists one trace window", traces <= 1, ::testing::PrintToString(windows));
  key("Escape");

  // ---- add's arguments at its stops, the step out that shows r ----
  front("main.c");
  ASSERT_FALSE(HasFatalFailure());
  if (MarkedLines(tree(), Child(tree(), "main.c"), kBreakMark) != std::vector<int>{kAddLine}) {
    CaretTo(kAddLine);
    key("F9");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) { return MarkedLines(t, Child(t, "main.c"), kBreakMark) == std::vector<int>{kAddLine}; },
        "the breakpoint in add"));
  }
  ViewShown("Call Stack");
  ASSERT_FALSE(HasFatalFailure());
  // The arguments in decimal or in hexadecimal, as the window's radix is.
  for (const char* arguments : {R"(add\(int (0x)?0*1, int (0x)?0*2\))", R"(add\(int (0x)?0*2, int (0x)?0*3\))"}) {
    key("F5");
    StoppedOn(kAddLine);
    ASSERT_FALSE(HasFatalFailure());
    const std::regex expected(arguments);
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          rows = gui::CallStack(t);
          return !rows.empty() && std::regex_search(rows[0], expected);
        },
        std::string(arguments) + " on top of the call stack"))
        << ::testing::PrintToString(rows);
  }
  shot("add declared before its definition, with its arguments");
  key("shift+F11");
  StoppedOn(kAddCallLine);
  ASSERT_FALSE(HasFatalFailure());
  ViewShown("Auto Variable");
  ASSERT_FALSE(HasFatalFailure());
  const auto localR = [&](const char* value) {
    std::string r;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const auto& [name, shown] : gui::AutoRows(t))
            if (name == "r" || name.rfind("r ", 0) == 0) r = shown;
          return r.rfind(value, 0) == 0;
        },
        std::string("r ") + value + " in the Auto Variable window"))
        << "r \"" << r << "\"";
  };
  localR("5");
  // r in the watch beside total.
  ViewShown("Watch");
  ASSERT_FALSE(HasFatalFailure());
  {
    const Tree now = tree();
    const Window* page = gui::WatchBarPage(now);
    ASSERT_TRUE(page) << now.describe();
    const Window watch = *page;
    const auto blank = gui::BlankWatchRow(now, watch.hwnd);
    ASSERT_TRUE(blank) << tree().describe();
    click(Point{blank->rect.left + 120, blank->rect.center().y});
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto row = gui::BlankWatchRow(t, watch.hwnd);
          return row && row->hot;
        },
        "the blank watch row selected"));
    TypeOnTheSelectedRow(watch, "r");
    ASSERT_FALSE(HasFatalFailure());
    key("Return");
  }
  const auto watchedR = [&](const char* value) {
    std::string shown;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto row = gui::WatchBarRow(t, "r");
          shown = row ? row->accel : std::string();
          return shown.rfind(value, 0) == 0;
        },
        std::string("r ") + value + " in the watch"))
        << "r \"" << shown << "\"";
  };
  watchedR("5");
  shot("r after the step out of add");
  key("F10");
  StoppedOn(kAddAgainLine);
  ASSERT_FALSE(HasFatalFailure());
  key("F10");
  StoppedOn(kUseLine);
  ASSERT_FALSE(HasFatalFailure());
  localR("9");
  watchedR("9");
  shot("r a step later");

  // ---- Exit, and the next start on the same workspace ----
  // Yes to leaving debug mode and to saving the workspace, No to anything else.
  ExitAnswering(
      [](const std::string& text) { return text == kLeaveDebugMode || text == kSaveWorkspace ? "Yes" : "No"; });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(running());
  EXPECT_FALSE(fs::exists(Folder() / "tempmake.mak")) << "the build's temporary makefile left behind";
  StartAgainOnTheWorkspace();
  ASSERT_FALSE(HasFatalFailure());
  settle();
  {
    const Tree t = tree();
    for (const char* document : {"C:\\Hello\\main.c", "C:\\Hello\\extra.c", "C:\\Hello\\Readme.txt"})
      observe(std::string("the next start reopens ") + document, t.find(Match().startingWith(document)) != nullptr);
    observe("the next start shows no trace window in build mode", gui::TraceWindow(t) == nullptr);
  }
  shot("started again");
  ASSERT_TRUE(menu("File"));
  ASSERT_TRUE(waitItem("menu", "Exit"));
  std::vector<std::string> recent;
  for (const Item& i : tree().items)
    if (i.kind == "menu" && i.text.find("\\") != std::string::npos) recent.push_back(i.text);
  shot("the file menu");
  key("Escape");
  bool stale = false;
  for (const std::string& r : recent) stale |= r.find("Trace") != std::string::npos;
  observe("the recent files list no trace", !stale, ::testing::PrintToString(recent));
}

}  // namespace walk_day
