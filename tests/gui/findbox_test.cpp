// Find from the keyboard: Ctrl+F opens the Find sheet with the keys in its
// text field and the word at the caret selected there, so that what a
// person types replaces it; Enter then finds it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kFindBox = 13354;

class GuiFindBox : public gui::NewProjectTest {};

TEST_F(GuiFindBox, CtrlFPutsTheKeysInTheFieldWithTheWordAtTheCaret) {
  NewProject();
  const int mainLine = lineOf("int main"), returnLine = lineOf("return 0;");
  ASSERT_GT(mainLine, 0);
  ASSERT_GT(returnLine, mainLine);
  CaretOnSourceLine("main.c", mainLine);
  key("Home");
  key("ctrl+f");
  const auto sheet = dialog("Find, Replace and Jump");
  ASSERT_TRUE(sheet) << tree().describe();
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* combo = t.find(Match().withId(kFindBox).inside(*sheet));
        if (!combo) return false;
        box = *combo;
        for (const Window& w : t.windows)
          if (w.focused && (w.hwnd == combo->hwnd || t.isDescendant(combo->hwnd, w.hwnd))) return true;
        return false;
      },
      "the keys in the find text"))
      << tree().describe();
  EXPECT_EQ(box->text, "int") << "the word at the caret";
  shot("find opened");
  // Typing replaces the word, Enter finds what was typed.
  type("return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* combo = t.byHandle(box->hwnd);
        return combo && combo->text == "return";
      },
      "the typed text in the field"))
      << tree().describe();
  shot("typed");
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return caretLine(t) == returnLine; }, "return found"))
      << tree().describe();
  shot("found");
}

}  // namespace
