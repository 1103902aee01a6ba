// The event window as a person opens it on the simulator in debug mode:
// View>Event... shows the event window; with only a breakpoint set (which
// the event window leaves out) it lists nothing but the blank row, and of
// its buttons only the entry button is usable, and a right click on the
// empty tree offers only a new event; Close ends it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kEventEntry = 10140;
constexpr long long kEventDelete = 10141;
constexpr long long kEventSequence = 10311;

const char kEventProgram[] =
    "int ticks;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        ticks++;\n"
    "    }\n"
    "}\n";

class GuiEventWindow : public gui::GuiTest {
 protected:
  GuiEventWindow() : workspace_(kEventProgram) {
    registerServers = true;
    built_ = workspace_.Build(ZELT_BIN);
    workspace_.Write("bp.zis", "BreakPoints.AddAtLine 6, \"" + workspace_.WindowsPath("p\\main.c") + "\"\r\n");
    args = {workspace_.WindowsPath("ws.zws")};
  }
  static std::function<bool(const Tree&)> Pane(const std::string& text) {
    return [text](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == "statuspane" && i.text == text) return true;
      return false;
    };
  }
  // The rows of a top-level window's trees.
  static std::vector<Item> Rows(const Tree& t, const char* title) {
    std::vector<Item> rows;
    const Window* dialog = t.find(Match().withText(title).topLevel());
    if (!dialog) return rows;
    for (const Item& i : t.items)
      if (i.kind == "treeitem" && t.isDescendant(dialog->hwnd, i.window)) rows.push_back(i);
    return rows;
  }
  void RunScript(const std::string& file) { ASSERT_TRUE(runScriptFile(workspace_.WindowsPath(file))); }

  // The tip a button of the dialog shows when the pointer rests on it;
  // empty when none shows.
  std::string TipOf(const Window& dialog, long long id) {
    const auto button = waitWindow(Match().withId(id).ofClass("Button").inside(dialog));
    if (!button) return std::string();
    // Off the button first, so that resting on it is a new visit.
    move(gui::Point{dialog.rect.left + 4, dialog.rect.bottom - 4});
    move(button->rect.center());
    move(gui::Point{button->rect.center().x + 1, button->rect.center().y});
    std::string tip;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.kind == "tip" && i.id == static_cast<long long>(button->hwnd)) tip = i.text;
          return !tip.empty();
        },
        "the tip of button " + std::to_string(id));
    return tip;
  }
  void CloseDialog(const std::string& title, const std::string& button) {
    const auto dialog = waitWindow(Match().withText(title).topLevel());
    ASSERT_TRUE(dialog) << title;
    const auto close = waitWindow(Match().withText(button).ofClass("Button").inside(*dialog));
    ASSERT_TRUE(close) << title << " " << button;
    click(*close);
    ASSERT_TRUE(waitGone(Match().withText(title).topLevel())) << title;
  }
  // Every shown button of the row gives its tip.
  void ExpectTips(const std::string& title, const std::vector<std::pair<long long, std::string>>& wanted) {
    auto dialog = waitWindow(Match().withText(title).topLevel());
    ASSERT_TRUE(dialog) << output();
    // A window manager maps the dialog once it has framed and placed it:
    // until then the pointer would rest on the window below.
    ASSERT_TRUE(waitUntil([&](const Tree&) { return xView(*dialog).viewable; }, title + " mapped on the screen"));
    dialog = waitWindow(Match().withText(title).topLevel());
    ASSERT_TRUE(dialog) << output();
    int shown = 0;
    for (const auto& [id, text] : wanted) {
      const Tree t = tree();
      const Window* w = t.find(Match().withId(id).ofClass("Button").inside(*dialog));
      if (!w || !w->visible) continue;  // a button the target does not offer
      ++shown;
      ASSERT_EQ(text, TipOf(*dialog, id)) << title << " button " << id;
      if (shown == 1) shot(title + ", a button's tip");
    }
    EXPECT_GE(shown, 3) << title;
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiEventWindow, TheEventWindowOpensOnTheSimulatorWithOnlyTheBlankRow) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(Pane("STOP"), "the program loaded and stopped")) << output();
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC")));
  // A breakpoint is set: the breakpoint window's, not the event window's.
  RunScript("bp.zis");

  ASSERT_TRUE(menu("View>Event...")) << output();
  const auto dialog = waitWindow(Match().withText("Events").topLevel());
  ASSERT_TRUE(dialog) << output();
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Rows(t, "Events").size() == 1; }, "only the blank row"))
      << output();
  const Item blank = Rows(tree(), "Events")[0];
  EXPECT_EQ(std::string(29, ' '), blank.text);
  const auto enabled = [&](long long id) {
    const Tree t = tree();
    const Window* w = t.find(Match().withId(id).inside(*dialog));
    return w && w->enabled;
  };
  EXPECT_TRUE(enabled(kEventEntry));
  EXPECT_FALSE(enabled(kEventDelete));
  EXPECT_FALSE(enabled(kEventSequence));
  shot("opened");
  // Clicking the blank row keeps the new-event button the only command.
  click(blank.rect.center());
  ASSERT_TRUE(waitUntil([&](const Tree&) { return enabled(kEventEntry) && !enabled(kEventDelete); }, "blank row"));
  shot("blank row clicked");
  // A right click on the empty tree offers only a new event.
  const Tree shown = tree();
  const Window* treeWindow = shown.find(Match().withId(10128).inside(*dialog));
  ASSERT_TRUE(treeWindow);
  rightClick(gui::Point{treeWindow->rect.left + 40, treeWindow->rect.bottom - 20});
  ASSERT_TRUE(waitItem("menu", "New...")) << output();
  int entries = 0;
  for (const Item& i : tree().items) entries += i.kind == "menu" && !i.text.empty();
  EXPECT_EQ(1, entries) << "only the new-event entry";
  shot("context menu");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "New...") == nullptr; }, "the menu closed"));

  const auto close = waitWindow(Match().withText("Close").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));
  shot("closed");
  EXPECT_TRUE(running()) << output();
}

// The picture buttons of the event and breakpoint dialogs name what they
// do in a tip when the pointer rests on them.
TEST_F(GuiEventWindow, TheButtonsOfTheEventAndBreakpointDialogsShowTheirTips) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(Pane("STOP"), "the program loaded and stopped")) << output();

  ASSERT_TRUE(menu("View>Event...")) << output();
  ExpectTips("Events", {{kEventEntry, "New or Edit"},
                        {kEventDelete, "Delete"},
                        {10142, "Enable or Disable"},
                        {kEventSequence, "Sequence"},
                        {10312, "AND/OR"},
                        {10143, "Show All"}});
  if (HasFatalFailure()) return;
  CloseDialog("Events", "Close");
  if (HasFatalFailure()) return;

  ASSERT_TRUE(menu("View>Breakpoint...")) << output();
  ExpectTips("Breakpoints", {{10131, "New or Edit"},
                             {10132, "Delete"},
                             {10133, "Enable or Disable"},
                             {10311, "Sequence"},
                             {10312, "AND/OR"},
                             {10134, "Show All"},
                             {10135, "Break Map"}});
  if (HasFatalFailure()) return;
  CloseDialog("Breakpoints", "Cancel");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(running()) << output();
}

}  // namespace
