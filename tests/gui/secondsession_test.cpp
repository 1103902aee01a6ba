// A second debug session after Build Mode: the debugger's windows follow
// the new session's first stop, not the last stop of the session before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::CallStack;
using gui::Item;
using gui::Tree;
using gui::Window;

bool Lists(const std::vector<std::string>& rows, const std::string& function) {
  for (const std::string& r : rows)
    if (r.rfind(function + "(", 0) == 0) return true;
  return false;
}

class GuiSecondSession : public gui::SimulatorSessionTest {};

TEST_F(GuiSecondSession, TheCallStackFollowsTheNewSessionsFirstStop) {
  StartSession();
  if (HasFatalFailure()) return;
  OpenMain();
  RunTo(lineOf("putchar(*text++);"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Call Stack"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const auto rows = CallStack(t);
        return !rows.empty() && Lists(rows, "print") && Lists(rows, "main");
      },
      "print above main in the call stack"))
      << tree().describe();
  shot("first session in print");

  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP") && CallStack(t).empty(); }, "build mode"))
      << tree().describe() << output();
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return StoppedInDebugMode(t);
      },
      "the second session stopped at its start"))
      << tree().describe() << output();
  // The start-up code runs no frame of the program yet.
  std::vector<std::string> rows;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        rows = CallStack(t);
        return gui::PaneShows(t, "STOP") && !rows.empty() && !Lists(rows, "print") && !Lists(rows, "main");
      },
      "the old session's frames gone"))
      << ::testing::PrintToString(rows);
  shot("second session at its start");
}

// The current-PC window's caption and its Window menu entry name the file
// it shows, and no file once it shows code outside the program's sources.
TEST_F(GuiSecondSession, TheCurrentPcCaptionFollowsWhatItShows) {
  StartSession();
  if (HasFatalFailure()) return;
  OpenMain();
  RunTo(lineOf("return 0;"));
  if (HasFatalFailure()) return;
  const auto title = [](const Tree& t) {
    for (const Window& w : t.windows)
      if (w.visible && !w.topLevel() && w.text.rfind("CurrentPC", 0) == 0) return w.text;
    return std::string();
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return title(t).find("main.c") != std::string::npos; },
                        "the current-PC window on main.c"))
      << title(tree());
  // Out of main: the start-up code has no source.
  key("F10");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) { return gui::PaneShows(t, "STOP") && title(t).find("main.c") == std::string::npos; },
      "the caption without main.c"))
      << title(tree());
  EXPECT_EQ(title(tree()), "CurrentPC");
  shot("the current-PC window outside the sources");
  ASSERT_TRUE(menu("Window"));
  std::vector<std::string> entries;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        entries.clear();
        for (const Item& i : t.items)
          if (i.kind == "menu" && i.text.find("CurrentPC") != std::string::npos) entries.push_back(i.text);
        return !entries.empty();
      },
      "the Window menu's entry of the current-PC window"));
  shot("the Window menu");
  key("Escape");
  ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
  EXPECT_EQ(entries[0].find("main.c"), std::string::npos) << entries[0];
}

}  // namespace
