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

class GuiFindBox : public gui::NewProjectTest {};

TEST_F(GuiFindBox, CtrlFPutsTheKeysInTheFieldWithTheWordAtTheCaret) {
  NewProject();
  const int mainLine = lineOf("int main"), returnLine = lineOf("return 0;");
  ASSERT_GT(mainLine, 0);
  ASSERT_GT(returnLine, mainLine);
  CaretOnSourceLine("main.c", mainLine);
  FindFromTheLineStart("int", "return", returnLine);
}

}  // namespace
