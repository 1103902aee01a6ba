// The coverage window as a person meets it on the simulator in debug
// mode: the first debug mode leaves it closed (nobody asked for it, and the
// simulator measures none), View > Coverage opens and closes the bar with
// its filter box; the
// tree lists the loaded program, its source with its functions and the
// code-address node.  The simulator measures no coverage (it
// answers "not supported"): the list says so, and clicking the program or
// a function shows that word again, not a summary or a listing of lines
// none of which was measured.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

// The new project made through File > New and built, its profile made by
// the settings wizard (it has not recorded the coverage window's state).
class GuiCoverage : public gui::NewProjectDebugTest {
 protected:
  static std::function<bool(const Tree&)> Pane(const std::string& text) {
    return [text](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == "statuspane" && i.text == text) return true;
      return false;
    };
  }
  // The coverage window's tree and list (inside "CoverageWindow").
  static const Window* Part(const Tree& t, const char* cls) {
    const Window* view = t.find(Match().withText("CoverageWindow"));
    if (!view) return nullptr;
    for (const Window& w : t.windows)
      if (w.visible && w.cls == cls && w.parent == view->hwnd) return &w;
    return nullptr;
  }
  static const Item* TreeItem(const Tree& t, const std::string& text) {
    const Window* tree = Part(t, "SysTreeView32");
    if (!tree) return nullptr;
    for (const Item* i : t.itemsOf(tree->hwnd))
      if (i->kind == "treeitem" && i->text == text) return i;
    return nullptr;
  }
  // The list's lines as it shows them.
  static std::vector<std::string> Lines(const Tree& t) {
    const Window* list = Part(t, "SysListView32");
    std::vector<std::string> lines;
    if (list)
      for (const Item* i : t.itemsOf(list->hwnd))
        if (i->kind == "coverageline") lines.push_back(i->text);
    return lines;
  }
  static bool SaysNotMeasured(const Tree& t) {
    const std::vector<std::string> lines = Lines(t);
    return lines.size() == 1 && lines[0].find("The target does not support it.") != std::string::npos;
  }
  // The new project built and loaded into the simulator in debug mode, stopped.
  void StopOnTheSimulator() {
    NewProject();
    if (HasFatalFailure()) return;
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitAnsweringTheBuilder(Pane("STOP"), "the program loaded and stopped")) << output();
  }
};

TEST_F(GuiCoverage, TheCoverageWindowShowsTheProgramItsFunctionsAndListings) {
  StopOnTheSimulator();
  if (HasFatalFailure()) return;

  // A new profile names no coverage window, and the simulator measures no
  // coverage: the first debug mode opens none.
  settle();
  EXPECT_EQ(nullptr, tree().find(Match().withText("CoverageWindow"))) << "a coverage window nobody asked for";
  shot("the first debug mode");
  // View > Coverage opens it, closes it and opens it again.
  ASSERT_TRUE(menu("View>Coverage")) << output();
  ASSERT_TRUE(waitWindow(Match().withText("CoverageWindow"))) << output();
  ASSERT_TRUE(menu("View>Coverage")) << output();
  ASSERT_TRUE(waitGone(Match().withText("CoverageWindow"))) << output();
  ASSERT_TRUE(menu("View>Coverage")) << output();
  ASSERT_TRUE(waitWindow(Match().withText("CoverageWindow"))) << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TreeItem(t, "main.c") != nullptr; }, "the program's source"))
      << tree().describe();
  for (const char* node : {"Hello.abs", "Code Addresses"}) EXPECT_TRUE(TreeItem(tree(), node)) << node;
  // The simulator's definition names no bus-cycle kind: no result node.
  EXPECT_FALSE(TreeItem(tree(), "Result"));
  EXPECT_TRUE(tree().find(Match().withText("Filter: ")));
  shot("coverage window");

  EXPECT_TRUE(waitUntil(SaysNotMeasured, "the list's word")) << tree().describe();

  // The program node: the same word in place of a summary.
  ASSERT_TRUE(TreeItem(tree(), "Hello.abs"));
  click(*TreeItem(tree(), "Hello.abs"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Item* root = TreeItem(t, "Hello.abs");
        return root && root->hot && SaysNotMeasured(t);
      },
      "the program node's word"))
      << tree().describe();
  shot("summary");

  // The source opens to its functions; a function shows its listing.
  const Tree sources = tree();
  const Item* source = TreeItem(sources, "main.c");
  ASSERT_TRUE(source);
  doubleClick(source->rect.center());
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TreeItem(t, "_main") || TreeItem(t, "main"); }, "the functions"))
      << tree().describe();
  const Tree functions = tree();
  const Item* function = TreeItem(functions, "_main") ? TreeItem(functions, "_main") : TreeItem(functions, "main");
  click(*function);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Item* now = TreeItem(t, function->text);
        return now && now->hot && SaysNotMeasured(t);
      },
      "the function node's word"))
      << tree().describe();
  shot("listing");
}

// The filter editor's line counts are typed by a person: a count beyond the largest one stops at
// it, and the filter added lists that count, not a number made of its low bits.
TEST_F(GuiCoverage, ALineCountBeyondTheLargestStopsAtIt) {
  StopOnTheSimulator();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(menu("View>Coverage")) << output();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return TreeItem(t, "main.c") != nullptr; }, "the program's source"))
      << tree().describe();
  rightClick(TreeItem(tree(), "main.c")->rect.center());
  const auto edit = waitItem("menu", "Edit Filters...");
  ASSERT_TRUE(edit) << tree().describe();
  click(*edit);
  const auto dialog = waitWindow(Match().withText("Coverage Filters").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  const auto lines = waitWindow(Match().withId(10160).inside(*dialog));
  ASSERT_TRUE(lines);
  click(*lines);
  const auto to = waitWindow(Match().withId(10163).inside(*dialog));
  ASSERT_TRUE(to);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = t.find(Match().withId(10163).inside(*dialog));
        return w && w->enabled;
      },
      "the line range switched on"));
  ASSERT_TRUE(clickToFocus(*to, "the highest line count"));
  type("5000000000");
  key("Tab");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = t.find(Match().withId(10163).inside(*dialog));
        return w && w->text == "2147483647";
      },
      "the count held at the largest"))
      << tree().describe();
  shot("count held at the largest");
  const auto add = waitWindow(Match().withId(10170).inside(*dialog));
  ASSERT_TRUE(add);
  click(*add);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* list = t.find(Match().withId(10158).inside(*dialog));
        if (!list) return false;
        for (const Item* i : t.itemsOf(list->hwnd))
          if (i->text.find("2147483647") != std::string::npos) return true;
        return false;
      },
      "the filter listed with that count"))
      << tree().describe();
  shot("filter added");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Coverage Filters").topLevel())) << tree().describe();
}

}  // namespace
