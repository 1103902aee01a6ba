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
};

TEST_F(GuiDependencyView, TheProjectMadeActiveInTheFileViewIsBoldInTheDependencyView) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_NO_FATAL_FAILURE(ASecondProjectAndItsDependency());
  ASSERT_TRUE(menu("Build>Build Options..."));
  const auto sheet = dialog("Build Options");
  ASSERT_TRUE(sheet) << tree().describe() << output();
  ASSERT_NO_FATAL_FAILURE(ShowTab("View"));
  const auto box = waitWindow(Match().withText("Show the &dependency view").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(box) << tree().describe();
  click(*box);
  settle();
  shot("dependency view switched on");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(ok) << tree().describe();
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Build Options").ofClass("#32770").topLevel()));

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
  const auto row = waitItem("treeitem", other + ".abs files");
  ASSERT_TRUE(row) << tree().describe();
  rightClick(row->rect.center());
  const auto entry = waitItem("menu", "Set as Active Project");
  ASSERT_TRUE(entry) << tree().describe();
  click(*entry);
  ASSERT_TRUE(waitGone(Match().ofClass("#32768").topLevel()));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.text == other + ".abs files") return (i.state & kBold) != 0;
        return false;
      },
      "the file view's new active project in bold"))
      << other << " " << States(tree());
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

}  // namespace
