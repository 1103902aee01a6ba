// The breakpoint window as a person uses it on the simulator: a software
// break set at a line of the program (by a Cue script the person runs) is
// listed in the breakpoint dialog with its caption and stops Go there;
// the dialog's toggle disables it, so that Go runs past the line; the
// dialog's delete removes it, leaving a list with nothing selected.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kDelete = 10132;
constexpr long long kToggle = 10133;

const char kProgram[] =
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

class GuiBreakpoint : public gui::GuiTest {
 protected:
  GuiBreakpoint() : workspace_(kProgram) {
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
  // The breakpoint dialog's rows (tree items of its list), blank row too.
  std::vector<Item> Rows(const Tree& t) {
    std::vector<Item> rows;
    const Window* dialog = t.find(Match().withText("Breakpoints").topLevel());
    if (!dialog) return rows;
    for (const Item& i : t.items)
      if (i.kind == "treeitem" && t.isDescendant(dialog->hwnd, i.window)) rows.push_back(i);
    return rows;
  }
  std::optional<Window> OpenDialog() {
    if (!menu("View>Breakpoint...")) return std::nullopt;
    return waitWindow(Match().withText("Breakpoints").topLevel());
  }
  void CloseDialog(const Window& dialog) {
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(dialog));
    ASSERT_TRUE(ok);
    click(*ok);
    ASSERT_TRUE(waitGone(Match().withText("Breakpoints").topLevel()));
  }

  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiBreakpoint, ABreakAtALineIsListedDisabledSoGoRunsPastAndDeleted) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(waitUntil(Pane("STOP"), "the program loaded and stopped")) << output();
  ASSERT_TRUE(waitWindow(Match().startingWith("CurrentPC")));

  // The person runs a script that sets the break at line 6.
  ASSERT_TRUE(runScriptFile(workspace_.WindowsPath("bp.zis")));

  // The dialog lists the break with its caption, and the blank row.
  auto dialog = OpenDialog();
  ASSERT_TRUE(dialog) << output();
  std::string caption;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<Item> rows = Rows(t);
        if (rows.size() != 2) return false;
        caption = rows[0].text;
        return !caption.empty();
      },
      "the break listed"))
      << output();
  EXPECT_NE(std::string::npos, caption.find("main.c")) << caption;
  shot("listed");
  CloseDialog(*dialog);

  // Go stops at the break.
  key("F5");
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "editline" && i.hot && i.text.find("counter++") != std::string::npos) return true;
        return false;
      },
      "stopped at line 6"))
      << output();
  ASSERT_TRUE(waitUntil(Pane("STOP"), "STOP"));
  shot("stopped at the break");

  // The toggle disables it: the row is drawn greyed, Go runs on.
  dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Rows(t).size() == 2; }, "the rows"));
  click(Rows(tree())[0].rect.center());
  const auto toggle = waitWindow(Match().withId(kToggle).inside(*dialog));
  ASSERT_TRUE(toggle);
  const auto deleteEnabled = [&](const Tree& t) {
    const Window* w = t.find(Match().withId(kDelete).inside(*dialog));
    return w && w->enabled;
  };
  ASSERT_TRUE(waitUntil(deleteEnabled, "the break selected"));
  const std::string released = pixelsIn(toggle->rect);
  const std::vector<Item> before = Rows(tree());
  ASSERT_EQ(2u, before.size());
  const Item listed = before[0];
  click(*toggle);
  // The toggle is taken once the dialog has listed the break again (new
  // rows).  A click sent while the program has still to handle the
  // toggle's release would reach the toggle, which holds the mouse until
  // then, and click it once more.
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<Item> rows = Rows(t);
        return rows.size() == 2 && rows[0].id != listed.id && rows[0].text == listed.text;
      },
      "the toggle taken"))
      << output();
  // With the blank row selected the disabled break shows its grey look.
  click(Rows(tree())[1].rect.center());
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = t.find(Match().withId(kDelete).inside(*dialog));
        return w && !w->enabled;
      },
      "the blank row selected"));
  shot("disabled");
  // Selecting the disabled break again shows the toggle pushed in.
  click(Rows(tree())[0].rect.center());
  ASSERT_TRUE(waitUntil(deleteEnabled, "the disabled break selected"));
  EXPECT_NE(released, pixelsIn(toggle->rect)) << "the toggle looks as it did for an enabled break";
  shot("toggle pushed in");
  CloseDialog(*dialog);
  key("F5");
  ASSERT_TRUE(waitUntil(Pane("RUN"), "running past the line"));
  shot("running past");
  key("shift+F5");
  ASSERT_TRUE(waitUntil(Pane("STOP"), "stopped by the person"));

  // Delete removes it: only the blank row is left.
  dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Rows(t).size() == 2; }, "the rows"));
  click(Rows(tree())[0].rect.center());
  const auto remove = waitWindow(Match().withId(kDelete).inside(*dialog));
  ASSERT_TRUE(remove);
  click(*remove);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Rows(t).size() == 1; }, "only the blank row"));
  // With no breakpoints nothing is selected and delete is greyed, also
  // when the dialog opens again.
  const auto nothingSelected = [&](const Tree& t) {
    const std::vector<Item> rows = Rows(t);
    const Window* button = t.find(Match().withId(kDelete).inside(*dialog));
    return rows.size() == 1 && !rows[0].hot && button && !button->enabled;
  };
  EXPECT_TRUE(waitUntil(nothingSelected, "no row selected, delete greyed")) << tree().describe();
  shot("deleted");
  CloseDialog(*dialog);
  dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(waitUntil(nothingSelected, "no row selected in the dialog opened again")) << tree().describe();
  shot("opened again without breakpoints");
  CloseDialog(*dialog);
  EXPECT_TRUE(running()) << output();
}

}  // namespace
