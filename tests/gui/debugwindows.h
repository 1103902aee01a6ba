// What the debugger's windows show in the window tree, for the cases that
// hand values between them: a status-bar pane, the watch bar's page and its
// rows, and a register of the register window.
#pragma once

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "sourcemarks.h"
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

// The blank row of a watch page, where an expression is typed.
inline std::optional<Item> BlankWatchRow(const Tree& t, std::uint32_t page) {
  for (const Item* i : t.itemsOf(page))
    if (i->kind == "treerow" && i->text.empty()) return *i;
  return std::nullopt;
}

// A focused edit control shown inside the window (an in-place editor).
inline std::optional<Window> EditorIn(const Tree& t, std::uint32_t within) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "Edit" && w.focused && (!within || t.isDescendant(within, w.hwnd))) return w;
  return std::nullopt;
}

// A register of the register window; its value is the item's accel.
inline std::optional<Item> RegisterShown(const Tree& t, const std::string& name) {
  for (const Item& i : t.items)
    if (i.kind == "register" && i.text == name) return i;
  return std::nullopt;
}

// The address box of the memory window's bar.
inline std::optional<Window> MemoryAddressBox(const Tree& t) {
  std::optional<Window> box;
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "ComboBox")
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (Plain(a->text).find("Memory") != std::string::npos) box = w;
  return box;
}

// The rows of the call-stack window, top frame first; none when it is not
// shown.
inline std::vector<std::string> CallStack(const Tree& t) {
  const Window* bar = nullptr;
  for (const Window& w : t.windows)
    if (w.visible && Plain(w.text).find("Call Stack") != std::string::npos) bar = &w;
  std::vector<std::string> rows;
  if (!bar) return rows;
  for (const Item& i : t.items)
    if (i.kind == "row" && t.isDescendant(bar->hwnd, i.window)) rows.push_back(i.text);
  return rows;
}

// The name and value rows of the Auto Variable window's tree.
inline std::vector<std::pair<std::string, std::string>> AutoRows(const Tree& t) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Window& w : t.windows) {
    if (!w.visible || w.cls != "SysTreeView32" || w.rect.width() <= 60) continue;
    bool inAuto = false;
    for (const Window* a = t.byHandle(w.parent); a && !inAuto; a = t.byHandle(a->parent))
      inAuto = Plain(a->text).rfind("Auto Variable", 0) == 0;
    if (!inAuto) continue;
    for (const Item& i : t.items)
      if (i.kind == "treerow" && i.window == w.hwnd) rows.emplace_back(i.text, i.accel);
  }
  return rows;
}

// The trace window: shown, big enough to hold its listing.
inline const Window* TraceWindow(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && Plain(w.text).rfind("Trace", 0) == 0 && w.rect.width() > 80 && w.rect.height() > 80) return &w;
  return nullptr;
}

// The trace's lines as the trace window shows them.
inline std::vector<Item> TraceLines(const Tree& t) {
  std::vector<Item> rows;
  for (const Item& i : t.items)
    if (i.kind == "traceline") rows.push_back(i);
  return rows;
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
