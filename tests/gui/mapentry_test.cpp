// The memory map of the debugger-settings wizard, edited as a person does:
// a double click on the map's empty last row opens the area entry dialog,
// whose attribute list drops with the target's attributes; a start and a
// size typed in complete the end, and OK adds the area to the map, named
// after its attribute.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiMapEntry : public gui::NewProjectDebugTest {
 protected:
  std::optional<Window> Page(const Window& sheet, const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").inside(sheet));
  }
  void Press(const Window& inside, const std::string& text) {
    const auto button = waitWindow(Match().withText(text).ofClass("Button").inside(inside));
    ASSERT_TRUE(button) << text << tree().describe();
    click(*button);
  }
  // The rows of the map's list, in the order shown.
  static std::vector<Item> Rows(const Tree& t, const Window& list) {
    std::vector<Item> rows;
    for (const Item* i : t.itemsOf(list.hwnd))
      if (i->kind == "row") rows.push_back(*i);
    return rows;
  }
};

TEST_F(GuiMapEntry, AnAreaTypedIntoTheEntryDialogJoinsTheMap) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  const auto sheet = WizardSheet();
  ASSERT_TRUE(sheet) << tree().describe() << output();
  ASSERT_TRUE(waitWindow(Match().withId(10405).withText("Simulator").inside(*sheet))) << tree().describe();
  Press(*sheet, "Next >");
  const auto processor = Page(*sheet, "Processor");
  ASSERT_TRUE(processor) << tree().describe() << output();
  const auto list = waitWindow(Match().withId(10496).ofClass("ComboBox").inside(*processor));
  ASSERT_TRUE(list);
  click(*list);
  const auto vornD2 = waitItem("listitem", "VornD2");
  ASSERT_TRUE(vornD2) << tree().describe();
  click(*vornD2);
  ASSERT_TRUE(waitWindow(Match().withId(10496).withText("VornD2").inside(*processor)));
  Press(*sheet, "Next >");
  ASSERT_TRUE(Page(*sheet, "Target")) << tree().describe() << output();
  Press(*sheet, "Next >");

  // The map: the target's default areas and the empty last row.
  const auto map = Page(*sheet, "Memory Mapping");
  ASSERT_TRUE(map) << tree().describe() << output();
  const auto areas = waitWindow(Match().withId(10046).inside(*map));
  ASSERT_TRUE(areas) << tree().describe();
  std::vector<Item> before;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (before = Rows(t, *areas)).size() >= 2; }, "the map's rows"))
      << tree().describe();
  shot("map before");

  // A double click on the empty row: the entry dialog for a new area.
  doubleClick(before.back().rect.center());
  const auto dialog = waitWindow(Match().withText("Memory Area").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe() << output();
  const Window box = *dialog;
  const auto entry = waitWindow(Match().withId(10004).ofClass("Edit").inside(box));
  ASSERT_TRUE(entry) << tree().describe() << output();
  const auto attribute = waitWindow(Match().withId(10047).ofClass("ComboBox").inside(box));
  ASSERT_TRUE(attribute) << tree().describe();
  shot("entry dialog");

  // The attribute list drops with the target's attributes; the first one is taken.
  std::optional<Item> first;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "listitem" && !i.text.empty() && !t.isDescendant(processor->hwnd, i.window)) {
            first = i;
            return true;
          }
        click(*attribute);
        settle();
        return false;
      },
      "the attribute list dropped"))
      << tree().describe();
  shot("attribute list");
  const std::string kind = first->text;
  click(*first);
  ASSERT_TRUE(waitWindow(Match().withId(10047).withText(kind).inside(box))) << tree().describe();

  // Start and size typed: leaving the size completes the end.
  ASSERT_TRUE(clickToFocus(*entry, "the start"));
  type("0x8000");
  const auto size = waitWindow(Match().withId(10003).ofClass("Edit").inside(box));
  ASSERT_TRUE(size);
  ASSERT_TRUE(clickToFocus(*size, "the size"));
  type("0x100");
  key("Tab");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* end = t.find(Match().withId(10002).inside(box));
        std::string text = end ? end->text : std::string();
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text.find("80ff") != std::string::npos;
      },
      "the end completed"))
      << tree().describe();
  shot("range completed");
  Press(box, "OK");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(box.hwnd) == nullptr; }, "the entry dialog closed"))
      << tree().describe() << output();

  // The new area is a row of the map, named after its attribute.
  std::string upper = kind;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const std::vector<Item> rows = Rows(t, *areas);
        if (rows.size() != before.size() + 1) return false;
        for (const Item& r : rows)
          if (r.text.rfind(upper, 0) == 0) return true;
        return false;
      },
      "the new area's row"))
      << tree().describe();
  shot("map after");
  Press(*sheet, "Cancel");
}

}  // namespace
