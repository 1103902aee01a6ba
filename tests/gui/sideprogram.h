// What the side programs' road cases share: a message box read and
// answered, a path given in the open dialog that is up.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace gui {

class SideProgramTest : public GuiTest {
 protected:
  // The message box whose caption begins so: its text, a picture, the
  // button pressed; "<no box>" when none comes.
  std::string answerBox(const std::string& caption, const std::string& step, const std::string& button = "OK") {
    const auto shown = waitWindow(Match().ofClass("#32770").topLevel().startingWith(caption));
    if (!shown) return "<no box>";
    std::string text;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          text = BoxText(t, *shown);
          return !text.empty();
        },
        "the box's text"));
    shot(step);
    const auto b = waitWindow(Match().withText(button).ofClass("Button").inside(*shown));
    if (b) click(*b);
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(shown->hwnd) == nullptr; }, "the box answered"));
    return text;
  }
  // In the open dialog now up: the name typed into its name box, Enter.
  void OpenInTheDialog(const std::string& path) {
    const auto dialog = waitWindow(Match().withText("Open").topLevel());
    ASSERT_TRUE(dialog) << tree().describe();
    const auto name = waitWindow(Match().withId(0x480).inside(*dialog));
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the name box"));
    type(path);
    ASSERT_TRUE(waitWindow(Match().withId(0x480).withText(path).inside(*dialog)));
    key("Return");
    ASSERT_TRUE(waitGone(Match().withText("Open").topLevel()));
  }
};

}  // namespace gui
