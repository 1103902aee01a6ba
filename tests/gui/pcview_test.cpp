// The windows of a stop as a person sees them: the current-PC window
// brings the program counter's line into view at every stop, also when
// the line lies far below the window's first line and in a second session.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Rect;
using gui::Tree;
using gui::Window;

// The visible MDI child whose title starts with the text.
const Window* ChildStarting(const Tree& t, const std::string& start) {
  for (const Window& w : t.windows)
    if (w.visible && !w.topLevel() && w.text.rfind(start, 0) == 0) return &w;
  return nullptr;
}

// The part of the window that a person sees: its client area cut by each
// of its ancestors' client areas.
Rect SeenPart(const Tree& t, const Window& w) {
  Rect seen = w.client;
  for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent)) {
    seen.left = std::max(seen.left, a->client.left);
    seen.top = std::max(seen.top, a->client.top);
    seen.right = std::min(seen.right, a->client.right);
    seen.bottom = std::min(seen.bottom, a->client.bottom);
  }
  return seen;
}

// The program counter's line of the current-PC window, whole in the part of
// its edit view that shows (with a margin: with a line shown above it, but
// for the first, and below it); the reason when it is not.
std::string PcLineUnseen(const Tree& t, const std::string& text, bool margin) {
  const Window* frame = ChildStarting(t, "CurrentPC");
  if (!frame) return "no current-PC window";
  for (const Item* line : gui::Lines(t, frame)) {
    if (!gui::HasMark(*line, gui::kPcMark)) continue;
    if (line->text.find(text) == std::string::npos) return "the PC on \"" + line->text + "\"";
    const Window* view = t.byHandle(line->window);
    if (!view) return "no view";
    const Rect seen = SeenPart(t, *view);
    const int room = margin ? line->rect.height() : 0;
    const int above = line->index > 1 ? line->rect.top - room : line->rect.top;
    const int below = line->rect.bottom + room;
    if (above >= seen.top && below <= seen.bottom) return "";
    std::ostringstream out;
    out << "line " << line->index << " at " << line->rect << ", the view shows " << seen;
    return out.str();
  }
  return "no marked line";
}

// The program counter's line of the current-PC window (none: empty).
std::optional<Item> PcLine(const Tree& t) {
  for (const Item* line : gui::Lines(t, ChildStarting(t, "CurrentPC")))
    if (gui::HasMark(*line, gui::kPcMark)) return *line;
  return std::nullopt;
}

// Whether every pixel is the breakpoint's line colour (the shipped green).
bool AllBreakGreen(const std::string& pixels) {
  if (pixels.size() < 4) return false;
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
    if (static_cast<unsigned char>(pixels[i]) != 0 || static_cast<unsigned char>(pixels[i + 1]) != 255 ||
        static_cast<unsigned char>(pixels[i + 2]) != 0)
      return false;
  return true;
}

class GuiPcView : public gui::SimulatorSessionTest {
 protected:
  // main.c's greeting pushed far down: blank lines typed after the first.
  void LongProgram(int lines) {
    endOfLine(1);
    for (int i = 0; i < lines; ++i) key("Return");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == 1 + lines; }, "the blank lines typed"));
    save();
    ASSERT_TRUE(waitUntil([&](const Tree&) { return lineOf("putchar(*text++);") > lines; },
                          "main.c saved with the blank lines"));
  }
  // The target stopped on the line that holds the text, in view; a line
  // the window had to be moved to has a margin.
  void SeesThePcLine(const std::string& what, const std::string& text, bool margin = false) {
    std::string why;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          if (!gui::PaneShows(t, "STOP")) return false;
          why = PcLineUnseen(t, text, margin);
          return why.empty();
        },
        "the PC line in view " + what))
        << why;
    shot(what);
  }
};

TEST_F(GuiPcView, EveryStopBringsThePcLineIntoView) {
  NewProject();
  if (HasFatalFailure()) return;
  LongProgram(60);
  if (HasFatalFailure()) return;
  EnterSession();
  if (HasFatalFailure()) return;
  // The start-up code's first instruction (its label line above it is not
  // marked).
  SeesThePcLine("at the start", "FE0000");
  OpenMain();
  RunTo(lineOf("print(\"Hello from Hello!"));
  if (HasFatalFailure()) return;
  SeesThePcLine("at the breakpoint", "print(\"Hello from Hello!", true);
  // The breakpoint's line colour lies behind its text too (the leading
  // blanks), not only behind the rest of the row.
  const auto line = PcLine(tree());
  ASSERT_TRUE(line);
  EXPECT_TRUE(AllBreakGreen(
      pixelsIn(Rect{line->rect.left + 2, line->rect.top + 2, line->rect.left + 12, line->rect.bottom - 2})))
      << "the breakpoint's line behind the PC mark";
  key("F11");
  SeesThePcLine("after a step in", "{");
  key("F10");
  SeesThePcLine("after a step", "putchar(*text++);");
  key("shift+F11");
  SeesThePcLine("after the step out", "print(\"Hello from Hello!");
  key("F10");
  SeesThePcLine("after a step over", "return 0;");
  // Past main the start-up code halts or spins: a break stops it there.
  key("F5");
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return gui::PaneShows(t, "RUN") || PcLineUnseen(t, "FE002", false).empty(); },
                "the program run out of main"));
  if (gui::PaneShows(tree(), "RUN")) key("shift+F5");
  SeesThePcLine("after a break", "FE002");

  // The second session's first stop and its breakpoint.
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !gui::PaneShows(t, "STOP"); }, "build mode"));
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        AnswerNoToTheBuilder(t);
        return gui::StoppedInDebugMode(t);
      },
      "the second session stopped at its start"))
      << tree().describe() << output();
  SeesThePcLine("at the second start", "FE0000");
  // The breakpoint stays from the first session.
  key("F5");
  SeesThePcLine("at the second session's breakpoint", "print(\"Hello from Hello!", true);
}

// At each stop the status bar's caret pane shows the caret of the window
// in front: the current-PC window's, whose caret follows the PC.
TEST_F(GuiPcView, TheCaretPaneFollowsTheCurrentPcWindowAtEachStop) {
  NewProject();
  if (HasFatalFailure()) return;
  EnterSession();
  if (HasFatalFailure()) return;
  OpenMain();
  RunTo(lineOf("print(\"Hello from Hello!"));
  if (HasFatalFailure()) return;
  const auto caretOfTheWindowInFront = [](const Tree& t) -> std::string {
    const Window* area = t.find(gui::Class("MDIClient"));
    if (!area) return "";
    for (const Window& k : t.windows)
      if (k.visible && k.parent == area->hwnd) {
        for (const Item* i : gui::Lines(t, &k))
          if (i->hot) return k.text + ": Ln " + std::to_string(i->index) + ", ";
        return k.text + ": no caret";
      }
    return "";
  };
  const auto paneFollows = [&](const std::string& what) {
    std::string front, pane;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          front = caretOfTheWindowInFront(t);
          pane.clear();
          for (const Item& i : t.items)
            if (i.kind == "statuspane" && i.text.rfind("Ln ", 0) == 0) pane = i.text;
          const std::size_t at = front.find(": Ln ");
          return gui::PaneShows(t, "STOP") && at != std::string::npos && pane.rfind(front.substr(at + 2), 0) == 0;
        },
        "the caret pane " + what))
        << front << " / " << pane;
    shot(what);
  };
  paneFollows("at the breakpoint");
  key("F10");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return PcLineUnseen(t, "return 0;", false).empty(); }, "the step"));
  paneFollows("after a step");
  // The Watch window takes the keys: the host's own panes, no editor's
  // caret; the next step leaves them so.
  ASSERT_TRUE(SelectTheBlankWatchRow()) << tree().describe();
  const auto editorCaretPane = [](const Tree& t) {
    for (const Item& i : t.items)
      if (i.kind == "statuspane" && i.id == 39209 && !i.text.empty()) return i.text;
    return std::string();
  };
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return editorCaretPane(t).empty(); }, "no editor caret pane"))
      << editorCaretPane(tree());
  shot("the watch window takes the keys");
  key("F10");
  // Out of main: the start-up code, shown as disassembly.
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return PcLineUnseen(t, "FE00", false).empty(); }, "the second step"));
  settle();
  EXPECT_EQ("", editorCaretPane(tree()));
  shot("a step with the keys in the watch window");
}

}  // namespace
