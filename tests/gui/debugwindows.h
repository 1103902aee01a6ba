// What the debugger's windows show in the window tree, for the cases that
// hand values between them: a status-bar pane, the watch bar's page and its
// rows, and a register of the register window.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace gui {

// Whether a status-bar pane shows the text ("STOP", "RUN").
inline bool PaneShows(const Tree& t, const std::string& text) {
  for (const Item& i : t.items)
    if (i.kind == "statuspane" && i.text == text) return true;
  return false;
}

// The visible tree of the watch page shown in the watch bar.
inline const Window* WatchBarPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

// The row of the watch page that shows the expression; its value is the
// row's accel.
inline std::optional<Item> WatchBarRow(const Tree& t, const std::string& expression) {
  const Window* page = WatchBarPage(t);
  if (!page) return std::nullopt;
  for (const Item& i : t.items)
    if (i.kind == "treerow" && i.window == page->hwnd && i.text == expression) return i;
  return std::nullopt;
}

// A register of the register window; its value is the item's accel.
inline std::optional<Item> RegisterShown(const Tree& t, const std::string& name) {
  for (const Item& i : t.items)
    if (i.kind == "register" && i.text == name) return i;
  return std::nullopt;
}

// The marks of the shipped tag styles: the program counter's current
// position (image 0 or, as the selected frame, 1) in gutter column 0, where
// the calling frames show other images; breakpoints and events in column 1.
inline const std::string kPcMark = "pc";
inline const std::string kBreakMark = "break";

// Whether the line shows the mark (the inspection lists a line's marks as
// "image/column").
inline bool HasMark(const Item& line, const std::string& mark) {
  std::istringstream words(line.accel);
  for (std::string w; words >> w;) {
    if (mark == kPcMark && (w == "0/0" || w == "1/0")) return true;
    if (mark == kBreakMark && w.size() > 2 && w.compare(w.size() - 2, 2, "/1") == 0) return true;
  }
  return false;
}

// The MDI child whose title holds the text (the source window's title is
// its path, the current-PC window's "CurrentPC" and the path it shows).
inline const Window* Child(const Tree& t, const std::string& part) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.topLevel() || w.text.find(part) == std::string::npos || w.rect.width() <= 100 ||
        w.rect.height() <= 60)
      continue;
    if (part != "CurrentPC" && w.text.rfind("CurrentPC", 0) == 0) continue;
    return &w;
  }
  return nullptr;
}

// The shown lines of the edit view inside the window.
inline std::vector<const Item*> Lines(const Tree& t, const Window* w) {
  std::vector<const Item*> lines;
  if (!w) return lines;
  for (const Item& i : t.items)
    if (i.kind == "editline" && t.isDescendant(w->hwnd, i.window)) lines.push_back(&i);
  return lines;
}

// The numbers of the lines inside the window that carry the mark.
inline std::vector<int> MarkedLines(const Tree& t, const Window* w, const std::string& mark) {
  std::vector<int> marked;
  for (const Item* i : Lines(t, w))
    if (HasMark(*i, mark)) marked.push_back(i->index);
  return marked;
}

// The marked line texts inside the window, for the mixed windows whose line
// numbers are not the source's.
inline std::vector<std::string> MarkedTexts(const Tree& t, const Window* w, const std::string& mark) {
  std::vector<std::string> marked;
  for (const Item* i : Lines(t, w))
    if (HasMark(*i, mark)) marked.push_back(i->text);
  return marked;
}

// The IDE over a workspace of one program for the simulator, built
// before the IDE starts, with the debugger's servers registered.
class SimulatorDebugTest : public GuiTest {
 protected:
  explicit SimulatorDebugTest(const std::string& program) : workspace_(program) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }

  // Debug > Debug Mode: the program written and stopped at its start; the
  // watch bar opened from View.
  void EnterDebugMode() {
    ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return PaneShows(t, "STOP") && !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
    ASSERT_TRUE(menu("View>Watch"));
    ASSERT_TRUE(waitUntil([](const Tree& t) { return WatchBarPage(t) != nullptr; }, "a watch page"));
  }

  SimulatorWorkspace workspace_;
  bool built_ = false;
};

}  // namespace gui
