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
#include "workspace.h"

namespace {

using gui::Match;
using gui::Rect;
using gui::Tree;
using gui::Window;

// The trace window: shown, big enough to hold its listing.
const Window* TraceWindow(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && gui::Plain(w.text).rfind("Trace", 0) == 0 && w.rect.width() > 80 && w.rect.height() > 80)
      return &w;
  return nullptr;
}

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

class GuiTraceSession : public gui::NewProjectTest {
 protected:
  GuiTraceSession() { registerServers = true; }
};

TEST_F(GuiTraceSession, InADebugSessionViewTraceOpensTheTraceWindow) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  addSimulatorProfile();
  key("F5");
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC"))) << output();
  ASSERT_TRUE(menu("View>Trace"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window")) << output();
  shot("trace in session");
}

}  // namespace

namespace {

// The trace's lines as the window shows them.
std::vector<gui::Item> TraceLines(const Tree& t) {
  std::vector<gui::Item> rows;
  for (const gui::Item& i : t.items)
    if (i.kind == "traceline") rows.push_back(i);
  return rows;
}
// The display line of the selection when it is shown; -1 otherwise.
int SelectedShown(const Tree& t) {
  for (const gui::Item& i : TraceLines(t))
    if (i.hot) return i.index;
  return -1;
}

class GuiTraceKeys : public gui::SimulatorSessionTest {};

// The keys move the selection through the uploaded trace, the wheel scrolls
// the lines and the selection stays on its record.
TEST_F(GuiTraceKeys, ArrowsHomeEndAndTheWheelKeepTheSelectionOnItsRecord) {
  StartSession();
  if (HasFatalFailure()) return;
  OpenMain();
  RunTo(lineOf("return 0;"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Trace"));
  // Before an upload the empty list says what reads the trace.
  {
    ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceWindow(t) != nullptr; }, "the trace window"));
    const Tree t = tree();
    const Window* frame = TraceWindow(t);
    ASSERT_TRUE(frame);
    const Rect listArea{frame->client.left + 4, frame->client.bottom - (frame->client.height() * 3) / 4,
                        frame->client.right - 20, frame->client.bottom - 20};
    settle();
    EXPECT_TRUE(TraceLines(t).empty());
    EXPECT_GT(inkIn(listArea).width(), 200) << "the note in the empty list";
    shot("the trace waiting for an upload");
  }
  std::optional<gui::Item> upload;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39393) upload = i;
        return upload.has_value();
      },
      "the Upload button"));
  click(*upload);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TraceLines(t).size() > 8; }, "the trace's lines"))
      << tree().describe() << output();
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
