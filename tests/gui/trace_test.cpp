// The trace window as a person meets it: View lists it, a click opens it
// as an MDI child with its tool bar, the same command hides it and brings
// the same window back; in a debug session on the simulator it opens the
// same way; its keys and the wheel move through an uploaded trace.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "simsession.h"
#include "windowmenu.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Rect;
using gui::Tree;
using gui::Window;

using gui::TraceLines;
using gui::TraceWindow;

// Its tool bar: a shown tool-bar window inside the trace window.
bool ToolBarInside(const Tree& t, const Window& frame) {
  for (const Window& w : t.windows)
    if (w.visible && w.id == 39170 && w.rect.left >= frame.rect.left && w.rect.right <= frame.rect.right &&
        w.rect.top >= frame.rect.top && w.rect.bottom <= frame.rect.bottom)
      return true;
  return false;
}

class GuiTrace : public gui::GuiTest {
 protected:
  GuiTrace() { args.push_back(workspace.WindowsPath("ws.zws")); }
  bool workspaceOpen() {
    return waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "ws - Zelt";
        },
        "the workspace open");
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiTrace, ViewTraceOpensHidesAndShowsTheTraceWindow) {
  ASSERT_TRUE(workspaceOpen()) << output();
  auto bar = waitItem("menubar", "View");
  ASSERT_TRUE(bar);
  click(*bar);
  const auto item = waitItem("menu", "Trace");
  ASSERT_TRUE(item) << "View lists the trace window";
  shot("view menu");
  click(*item);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window")) << output();
  {
    const Tree t = tree();
    const Window* frame = TraceWindow(t);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(ToolBarInside(t, *frame)) << "the trace window's tool bar";
  }
  shot("trace open");
  // The tool bar's Show Source button reaches the trace document: it turns checked.
  std::optional<gui::Item> source;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39395) source = i;
        return source.has_value();
      },
      "the Show Source button"));
  EXPECT_FALSE(source->state & 0x100);
  click(*source);
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39395) return (i.state & 0x100) != 0;
        return false;
      },
      "Show Source checked"));
  shot("source rows on");

  ASSERT_TRUE(menu("View>Trace"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) == nullptr; }, "the trace window hidden"));
  shot("trace hidden");
  ASSERT_TRUE(menu("View>Trace"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window again"));
  shot("trace shown again");
}

class GuiTraceSession : public gui::SimulatorSessionTest {};

// The session made as a person makes it: Debug Mode through the settings
// wizard on the simulator.
TEST_F(GuiTraceSession, InADebugSessionViewTraceOpensTheTraceWindow) {
  StartSession();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC"))) << output();
  ASSERT_TRUE(menu("View>Trace"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window")) << output();
  shot("trace in session");
}

}  // namespace

namespace {

// The display line of the selection when it is shown; -1 otherwise.
int SelectedShown(const Tree& t) {
  for (const gui::Item& i : TraceLines(t))
    if (i.hot) return i.index;
  return -1;
}

class GuiTraceKeys : public gui::SimulatorSessionTest {
 protected:
  // A session stopped at main's end and its trace window opened.
  void TraceOfARun() {
    StartSession();
    if (HasFatalFailure()) return;
    OpenMain();
    RunTo(lineOf("return 0;"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(menu("View>Trace"));
  }
  // The trace window's Upload button pressed, the records listed.
  void Upload() {
    std::optional<gui::Item> button;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const gui::Item& i : t.items)
            if (i.kind == "toolbutton" && i.id == 39393) button = i;
          return button.has_value();
        },
        "the Upload button"));
    click(*button);
    ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceLines(t).size() > 8; }, "the trace's lines"))
        << tree().describe() << output();
  }
  // Trace Settings from the listing's context menu.
  std::optional<Window> OpenSettings() {
    // A trace read again lists its lines anew: the click waits for one.
    std::optional<gui::Item> line;
    if (!waitUntil(
            [&](const Tree& t) {
              const auto lines = TraceLines(t);
              if (!lines.empty()) line = lines.front();
              return line.has_value();
            },
            "a line of the trace"))
      return std::nullopt;
    rightClick(line->rect.center());
    const auto item = waitItem("menu", "Trace Settings...");
    if (!item) return std::nullopt;
    click(*item);
    return waitWindow(Match().withText("Trace Settings").ofClass("#32770").topLevel());
  }
  // The Filter page's Edit... button with no line chosen: a new condition.
  std::optional<Window> OpenNewCondition(const Window& settings) {
    const auto filterTab = waitItem("tab", "Filter");
    if (!filterTab) return std::nullopt;
    click(*filterTab);
    const auto edit = waitWindow(Match().withText("Edit...").ofClass("Button").inside(settings));
    if (!edit) return std::nullopt;
    click(*edit);
    return waitWindow(Match().withText("Filter Condition").ofClass("#32770").topLevel());
  }
};

// The keys move the selection through the uploaded trace, the wheel scrolls
// the lines and the selection stays on its record.
TEST_F(GuiTraceKeys, ArrowsHomeEndAndTheWheelKeepTheSelectionOnItsRecord) {
  TraceOfARun();
  if (HasFatalFailure()) return;
  // Before an upload the empty list says what reads the trace.
  {
    ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window"));
    const Tree t = tree();
    const Window* frame = TraceWindow(t);
    ASSERT_TRUE(frame);
    // The list below the window's tool bar and the list's heading, whether
    // the window came up restored or maximised.
    const Rect listArea{frame->client.left + 4, frame->client.top + 56, frame->client.right - 20,
                        frame->client.bottom - 20};
    settle();
    EXPECT_TRUE(TraceLines(t).empty());
    EXPECT_GT(inkIn(listArea).width(), 200) << "the note in the empty list";
    shot("the trace waiting for an upload");
  }
  Upload();
  if (HasFatalFailure()) return;
  const std::vector<gui::Item> first = TraceLines(tree());
  click(first.front().rect.center());
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return SelectedShown(t) == first.front().index; }, "the first line"));
  const auto selectedAfter = [&](const std::string& chord, const std::function<bool(int, const Tree&)>& want) {
    key(chord);
    int now = -1;
    const bool ok = waitUntil(
        [&](const Tree& t) {
          now = SelectedShown(t);
          return want(now, t);
        },
        "the selection after " + chord);
    EXPECT_TRUE(ok) << chord << ": " << now;
    return now;
  };
  const int top = first.front().index;
  selectedAfter("Down", [&](int n, const Tree&) { return n == top + 1; });
  selectedAfter("Down", [&](int n, const Tree&) { return n == top + 2; });
  selectedAfter("Up", [&](int n, const Tree&) { return n == top + 1; });
  const int last = selectedAfter("End", [](int n, const Tree& t) {
    const auto rows = TraceLines(t);
    return n > 0 && !rows.empty() && n == rows.back().index;
  });
  shot("end");
  selectedAfter("Home", [](int n, const Tree&) { return n == 0; });
  shot("home");
  // The wheel scrolls the lines: the selected record leaves the window and
  // no other line takes its place.
  const Tree before = tree();
  const auto view = before.byHandle(TraceLines(before).front().window);
  ASSERT_TRUE(view);
  wheel(view->rect.center(), -3);
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto rows = TraceLines(t);
        return !rows.empty() && rows.front().index > 0;
      },
      "the lines scrolled by the wheel"));
  settle();
  EXPECT_EQ(-1, SelectedShown(tree())) << "the selection stays on the first record";
  shot("scrolled by the wheel");
  // Down goes on from the selected record and brings it into view.
  selectedAfter("Down", [](int n, const Tree&) { return n == 1; });
  EXPECT_GT(last, 1);
}

}  // namespace

namespace {

// Trace Settings > Filter > Edit...: the condition page of the chosen field
// shows its controls, and the Fields button offers the fields for the
// expression.
TEST_F(GuiTraceKeys, TheFilterConditionShowsItsPageAndTheFieldsMenu) {
  TraceOfARun();
  if (HasFatalFailure()) return;
  Upload();
  if (HasFatalFailure()) return;
  const auto settings = OpenSettings();
  ASSERT_TRUE(settings) << tree().describe();
  const auto condition = OpenNewCondition(*settings);
  ASSERT_TRUE(condition) << tree().describe();
  // The first field's page lies in front of the tab control it sits on.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* tab = t.find(Match().withId(10361).inside(*condition));
        if (!tab) return false;
        for (const Window& w : t.windows) {
          if (w.hwnd == tab->hwnd) return false;  // the tab control came first: it covers the page
          if (w.parent == tab->parent && w.cls == "#32770" && w.rect.inside(tab->rect)) return true;
        }
        return false;
      },
      "the condition page in front of its tab"))
      << tree().describe();
  shot("the condition page");
  // Expression mode: the Fields button's menu puts a field into the box.
  const auto expression = waitWindow(Match().withId(10356).ofClass("Button").inside(*condition));
  ASSERT_TRUE(expression) << tree().describe();
  click(*expression);
  const auto fields = waitWindow(Match().withId(10263).ofClass("Button").inside(*condition));
  ASSERT_TRUE(fields);
  click(*fields);
  std::optional<gui::Item> first;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "menu" && !i.text.empty() && (i.state & 0x3) == 0) {
            first = i;
            return true;
          }
        return false;
      },
      "the Fields menu"))
      << tree().describe();
  shot("the fields menu");
  click(*first);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* box = t.find(Match().withId(10262).ofClass("Edit").inside(*condition));
        return box && !box->text.empty();
      },
      "a field in the expression"))
      << tree().describe();
  shot("a field in the expression");
  const auto cancelCondition = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*condition));
  ASSERT_TRUE(cancelCondition) << tree().describe();
  click(*cancelCondition);
  ASSERT_TRUE(waitGone(Match().withText("Filter Condition").ofClass("#32770").topLevel()));
  const auto cancelSettings = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*settings));
  ASSERT_TRUE(cancelSettings) << tree().describe();
  click(*cancelSettings);
}

// A data range typed the wrong way round is put in order when the condition
// is made: as signed numbers while the trace shows its data as signed
// decimals, so -3 to -7 becomes -7 to -3.
TEST_F(GuiTraceKeys, ADataRangeIsOrderedAsSignedNumbersWhileTheDataShowsSigned) {
  TraceOfARun();
  if (HasFatalFailure()) return;
  Upload();
  if (HasFatalFailure()) return;
  {
    const auto settings = OpenSettings();
    ASSERT_TRUE(settings) << tree().describe();
    const auto traceTab = waitItem("tab", "Trace");
    ASSERT_TRUE(traceTab) << tree().describe();
    click(*traceTab);
    const auto radix = waitWindow(Match().withId(10672).ofClass("ComboBox").inside(*settings));
    ASSERT_TRUE(radix) << tree().describe();
    click(*radix);
    ASSERT_TRUE(waitWindow(Match().ofClass("ComboLBox")));
    const auto signedItem = waitItem("listitem", "Signed decimal");
    ASSERT_TRUE(signedItem) << tree().describe();
    click(*signedItem);
    ASSERT_TRUE(waitWindow(Match().withId(10672).withText("Signed decimal").inside(*settings))) << tree().describe();
    shot("signed decimals chosen");
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*settings));
    ASSERT_TRUE(ok) << tree().describe();
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("Trace Settings").ofClass("#32770").topLevel())) << tree().describe();
  }
  // The trace read again shows its data in the new radix.
  Upload();
  if (HasFatalFailure()) return;
  const auto settings = OpenSettings();
  ASSERT_TRUE(settings) << tree().describe();
  const auto condition = OpenNewCondition(*settings);
  ASSERT_TRUE(condition) << tree().describe();
  const auto data = waitItem("listitem", "Data");
  ASSERT_TRUE(data) << tree().describe();
  click(*data);
  const auto from = waitWindow(Match().withId(10363).ofClass("Edit").inside(*condition));
  const auto to = waitWindow(Match().withId(10362).ofClass("Edit").inside(*condition));
  ASSERT_TRUE(from && to) << tree().describe();
  ASSERT_TRUE(clickToFocus(*from, "the From box"));
  type("-3");
  ASSERT_TRUE(clickToFocus(*to, "the To box"));
  type("-7");
  ASSERT_TRUE(waitWindow(Match().withId(10362).withText("-7").inside(*condition))) << tree().describe();
  shot("the range typed the wrong way round");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*condition));
  ASSERT_TRUE(ok) << tree().describe();
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Filter Condition").ofClass("#32770").topLevel()));
  std::string line;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "listitem" && i.text.find("[Data]") != std::string::npos) {
            line = i.text;
            return true;
          }
        return false;
      },
      "the condition in the filter list"))
      << tree().describe();
  EXPECT_NE(std::string::npos, line.find("-7--3")) << line;
  shot("the condition in order");
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*settings));
  ASSERT_TRUE(cancel) << tree().describe();
  click(*cancel);
}

}  // namespace

namespace {

// A trace window left open at the end of a debug session is no document:
// the next start opens in build mode without it and without a recent-file
// entry for it, and Debug Mode brings it back with its tool bar's pictures.
class GuiTraceRestart : public GuiTraceKeys {
 protected:
  // The items of the shown menus that name the trace window.
  static std::vector<std::string> TraceEntries(const Tree& t) {
    std::vector<std::string> entries;
    for (const gui::Item& i : t.items)
      if (i.kind == "menu" && i.text.find("Trace") != std::string::npos) entries.push_back(i.text);
    return entries;
  }
  // The trace window's buttons that debug mode enables before any upload
  // (recording, upload, clear and the row kinds), once each is enabled.
  static std::vector<gui::Item> SessionButtons(const Tree& t, const Window& frame) {
    std::vector<gui::Item> buttons;
    for (const gui::Item& i : t.items)
      if (i.kind == "toolbutton" && i.rect.inside(frame.rect))
        for (const long long id : {39391, 39393, 39394, 39395, 39396, 39397})
          if (i.id == id) {
            if (i.state & 0x0400) return {};
            buttons.push_back(i);
          }
    return buttons;
  }
};

TEST_F(GuiTraceRestart, TheNextStartKeepsTheTraceWindowForDebugMode) {
  TraceOfARun();
  if (HasFatalFailure()) return;
  Upload();
  if (HasFatalFailure()) return;
  shot("the trace uploaded");
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && TraceWindow(t) == nullptr; },
                        "build mode without the trace window"))
      << tree().describe() << output();
  shot("build mode");
  ASSERT_EQ(0, closeAnswering("Yes")) << output();

  restart();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Window* f = t.mainFrame();
        return f && f->text == "Hello - Zelt";
      },
      "the workspace open again"))
      << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.find(gui::Class("MDIClient")) != nullptr; }, "the frame"));
  settle();
  EXPECT_EQ(nullptr, TraceWindow(tree())) << "no trace window in build mode";
  shot("build mode after the restart");
  ASSERT_TRUE(menu("File"));
  ASSERT_TRUE(waitItem("menu", "Exit"));
  const std::vector<std::string> entries = TraceEntries(tree());
  shot("the file menu");
  key("Escape");
  EXPECT_TRUE(entries.empty()) << ::testing::PrintToString(entries);
  // The Window menu names every window it lists.
  ASSERT_TRUE(menu("Window"));
  ASSERT_TRUE(waitItem("menu", "Cascade"));
  const std::vector<std::string> windows = gui::NumberedMenuEntries(tree());
  shot("the window menu");
  key("Escape");
  EXPECT_FALSE(windows.empty());
  for (const std::string& w : windows) {
    EXPECT_FALSE(gui::EntryTitle(w).empty()) << "\"" << w << "\"";
    EXPECT_EQ(std::string::npos, w.find("Trace")) << w;
  }

  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return StoppedInDebugMode(t) && TraceWindow(t) != nullptr;
      },
      "debug mode with the trace window back"))
      << tree().describe() << output();
  std::vector<gui::Item> buttons;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* frame = TraceWindow(t);
        if (!frame) return false;
        buttons = SessionButtons(t, *frame);
        return buttons.size() == 6;
      },
      "the trace window's buttons enabled"))
      << tree().describe();
  settle();
  for (const gui::Item& b : buttons) EXPECT_TRUE(gui::ShowsColour(pixelsIn(b.rect))) << "a picture on button " << b.id;
  shot("the trace window in debug mode");
}

}  // namespace
