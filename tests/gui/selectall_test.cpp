// Ctrl+A in a single-line edit selects its whole text, so that what is
// typed next replaces it: in the memory window's address box beside an
// editor that has Select All of its own, and in a dialog's field.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiSelectAll : public gui::SimulatorSessionTest {
 protected:
  static constexpr long long kFindWhat = 4201;
  // The field focused by a click, text typed, Ctrl+A, other text typed:
  // the field holds only the other text.
  void ReplaceByCtrlA(const Window& field, const std::string& typed, const std::string& other) {
    ASSERT_TRUE(clickToFocus(field, "the field"));
    type(typed);
    key("ctrl+a");
    type(other);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(field.hwnd);
          return now && now->text == other;
        },
        "the typed text replacing the old"))
        << tree().describe();
  }
};

TEST_F(GuiSelectAll, CtrlAInTheAddressBoxAndADialogsFieldSelectsItsWholeText) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  OpenMain();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Memory"));
  std::optional<Window> box;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (box = gui::MemoryAddressBox(t)).has_value(); },
                        "the memory window's address box"))
      << tree().describe();
  ReplaceByCtrlA(*box, "1234", "0x1000");
  ASSERT_FALSE(HasFatalFailure());
  shot("the address box after Ctrl+A");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "memoryunit" && i.id == 0x1000) return true;
        return false;
      },
      "the memory at 0x1000"))
      << tree().describe() << output();
  shot("the memory at 0x1000");

  // A dialog's field: Find in Files' find text.
  ASSERT_TRUE(menu("Edit>Find in Files..."));
  const auto dialog = waitWindow(Match().withText("Find in Files").topLevel());
  ASSERT_TRUE(dialog);
  const auto what = waitWindow(Match().withId(kFindWhat).inside(*dialog));
  ASSERT_TRUE(what);
  ReplaceByCtrlA(*what, "old words", "main");
  ASSERT_FALSE(HasFatalFailure());
  shot("the find text after Ctrl+A");
  key("Escape");
  ASSERT_TRUE(waitGone(Match().withText("Find in Files").topLevel())) << tree().describe();
}

}  // namespace
