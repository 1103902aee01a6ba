// A project whose output and intermediate folders climb out of the
// workspace's folder (..\out, typed on the Build Settings' Path page): F7
// builds it there, and the Build tab says where its files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiBuildFolders : public gui::NewProjectTest {
 protected:
  // The Build tab holds a line with the text (the question about the
  // changed dependencies is answered Yes, one about the linker command
  // file Build).
  bool buildLine(const std::string& part) {
    return waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            for (const char* answer : {"Build", "Yes"})
              if (const Window* button = t.find(Match().withText(answer).ofClass("Button").inside(*box))) {
                click(*button);
                return false;
              }
          for (const Item& i : t.items)
            if (i.kind == "editline" && i.text.find(part) != std::string::npos) return true;
          return false;
        },
        "\"" + part + "\" in the Build tab");
  }
  // Replaces the text of the page's edit field with text.
  void typeInto(const Window& dialog, long long id, const std::string& text) {
    const auto field = waitWindow(Match().withId(id).ofClass("Edit").inside(dialog));
    ASSERT_TRUE(field) << tree().describe();
    ASSERT_TRUE(clickToFocus(*field, "the folder field"));
    key("End");
    key("shift+Home");
    type(text);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(field->hwnd);
          return now && now->text == text;
        },
        "\"" + text + "\" typed"))
        << tree().describe();
  }
};

TEST_F(GuiBuildFolders, AnOutputFolderOutsideTheWorkspaceIsBuiltAndNamed) {
  ASSERT_NO_FATAL_FAILURE(NewProject());
  ASSERT_TRUE(menu("Project>Build Settings...")) << tree().describe();
  const auto dialog = waitWindow(Match().withText("Build Settings").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << output();
  const auto tabs = waitWindow(Match().ofClass("SysTabControl32").inside(*dialog));
  ASSERT_TRUE(tabs);
  const auto project = waitItem("treeitem", "Hello.abs files");
  ASSERT_TRUE(project);
  click(*project);
  std::optional<Item> path;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item* i : t.itemsOf(tabs->hwnd))
          if (i->kind == "tab" && gui::Plain(i->text) == "Path") path = *i;
        return path.has_value();
      },
      "the project's Path page"))
      << tree().describe();
  click(*path);
  ASSERT_NO_FATAL_FAILURE(typeInto(*dialog, 7205, "..\\out"));
  ASSERT_NO_FATAL_FAILURE(typeInto(*dialog, 7206, "..\\out"));
  shot("the folders typed");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel())) << tree().describe();

  key("F7");
  EXPECT_TRUE(buildLine("I-008-1410:Output files go to C:\\out\\, outside the workspace's folder")) << output();
  EXPECT_TRUE(buildLine("I-008-1420:Intermediate files go to C:\\out\\, outside the workspace's folder"));
  EXPECT_TRUE(buildLine("Hello.abs - 0 error(s), 0 warning(s)"));
  shot("built");
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root()) / "out" / "Hello.abs"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(root()) / "out" / "main.rel"));
}

}  // namespace
