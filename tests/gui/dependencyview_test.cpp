// The dependency view switched on in Build Options: every project at the
// top, the active one in bold; another project made active from the file
// view's context menu becomes the bold one there too.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;

constexpr std::uint32_t kBold = 0x10;  // TVIS_BOLD

class GuiDependencyView : public gui::NewProjectTest {
 protected:
  // The top-level node of a project in the dependency view: the least
  // indented item of that text (a linked project shows below it too).
  static std::optional<Item> TopNode(const Tree& t, const std::string& project) {
    std::optional<Item> found;
    for (const Item& i : t.items)
      if (i.kind == "treeitem" && i.text == project && (!found || i.rect.left < found->rect.left)) found = i;
    return found;
  }
  static std::string States(const Tree& t) {
    std::string out;
    for (const Item& i : t.items)
      if (i.kind == "treeitem") out += i.text + "=" + std::to_string(i.state) + "; ";
    return out;
  }
  void ShowTab(const std::string& name) {
    const auto tab = waitItem("tab", name);
    ASSERT_TRUE(tab) << name << "\n" << tree().describe();
    click(*tab);
  }
  void SwitchOnTheDependencyView() {
    ClickBuildOption("View", "Show the &dependency view", "dependency view switched on");
  }
};

TEST_F(GuiDependencyView, TheProjectMadeActiveInTheFileViewIsBoldInTheDependencyView) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_NO_FATAL_FAILURE(ASecondProjectAndItsDependency());
  ASSERT_NO_FATAL_FAILURE(SwitchOnTheDependencyView());

  ASSERT_NO_FATAL_FAILURE(ShowTab("DependencyView"));
  std::optional<Item> hello, lib;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        hello = TopNode(t, "Hello.abs");
        lib = TopNode(t, "Lib.abs");
        return hello && lib;
      },
      "both projects in the dependency view"))
      << tree().describe();
  ASSERT_NE((hello->state & kBold) != 0, (lib->state & kBold) != 0) << "one project in bold";
  const std::string other = (hello->state & kBold) ? "Lib" : "Hello";
  shot("the dependency view");

  // The other project made active from the file view's context menu.
  ASSERT_NO_FATAL_FAILURE(ShowTab("Files"));
  ASSERT_NO_FATAL_FAILURE(MakeActiveFromTheFileView(other));
  shot("made active in the file view");

  ASSERT_NO_FATAL_FAILURE(ShowTab("DependencyView"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto node = TopNode(t, other + ".abs");
        return node && (node->state & kBold);
      },
      "the new active project in bold"))
      << tree().describe();
  const auto before = TopNode(tree(), other == "Lib" ? "Hello.abs" : "Lib.abs");
  ASSERT_TRUE(before);
  EXPECT_FALSE(before->state & kBold) << "the former active project no longer bold";
  shot("the new active project in bold");
}

// The workspace window's tabs: the debugger's, the file view's and the
// dependency view's, in the order of their places, each whole inside the
// window and each reachable by a click.
TEST_F(GuiDependencyView, EveryWorkspaceTabStaysInTheRowWithTheDependencyView) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_NO_FATAL_FAILURE(ASecondProjectAndItsDependency());
  ASSERT_TRUE(waitItem("tab", "Debugger")) << tree().describe();
  ASSERT_NO_FATAL_FAILURE(SwitchOnTheDependencyView());
  ASSERT_TRUE(waitItem("tab", "DependencyView")) << tree().describe();
  settle();
  shot("the workspace tabs with the dependency view");

  const std::vector<std::string> expected = {"Debugger", "Files", "DependencyView"};
  const Tree t = tree();
  const gui::Window* tabs = t.find(Match().withId(4399));
  ASSERT_TRUE(tabs) << t.describe();
  std::vector<std::string> shown;
  for (const Item* i : t.itemsOf(tabs->hwnd))
    if (i->kind == "tab") {
      shown.push_back(i->text);
      EXPECT_TRUE(i->rect.inside(tabs->rect)) << i->text << " reaches outside the workspace window";
      // A label a person can read: room for its text at 5 pixels a letter.
      EXPECT_GE(i->rect.width(), static_cast<int>(i->text.size()) * 5) << i->text;
    }
  EXPECT_EQ(shown, expected) << t.describe();

  for (const char* name : {"Debugger", "Files", "DependencyView", "Debugger"}) {
    ASSERT_NO_FATAL_FAILURE(ShowTab(name));
    ASSERT_TRUE(waitUntil(
        [&](const Tree& now) {
          for (const Item& i : now.items)
            if (i.kind == "tab" && i.text == name) return i.hot;
          return false;
        },
        std::string(name) + " the active tab"))
        << tree().describe();
  }
  shot("the debugger tab shown again");
}

}  // namespace
