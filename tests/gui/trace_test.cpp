// The trace window as a person meets it: View lists it, a click opens it
// as an MDI child with its tool bar, the same command hides it and brings
// the same window back; in a debug session on the simulator it opens the
// same way.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"
#include "workspace.h"

namespace {

using gui::Match;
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
