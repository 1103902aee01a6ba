// Wizards walked by keys, as a person walks them without the mouse: the
// focus starts on the page's first control (never on a disabled Back),
// Next or Finish is the default button and Return presses it, page by
// page, in the new project's wizard and in the debugger settings wizard.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "debugsettings.h"
#include "harness.h"

namespace wizardkeys {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr std::uint32_t kDefaultButton = 0x1;  // BS_DEFPUSHBUTTON

constexpr long long kProcessorList = 10496;

class GuiWizardKeys : public gui::NewProjectDebugTest {
 protected:
  // The wizard's button of that text, as shown now.
  static const Window* Button(const Tree& t, const Window& wizard, const std::string& text) {
    return t.find(Match().withText(text).ofClass("Button").inside(wizard));
  }
  // The focus is on a shown, enabled control of the wizard's page (not on
  // one of its buttons), and the shown, enabled one of Next and Finish is
  // the default button.
  void ExpectReadyForReturn(const Window& wizard, const std::string& page) {
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().inside(wizard)))
            if (w->focused) return w->cls != "Button" || (w->enabled && w->text != "< Back");
          return false;
        },
        "the focus on a control of the " + page + " page"))
        << tree().describe();
    const Tree t = tree();
    const Window* next = Button(t, wizard, "Next >");
    const Window* finish = Button(t, wizard, "Finish");
    const Window* go = finish && finish->enabled ? finish : next;
    ASSERT_TRUE(go && go->enabled) << t.describe();
    EXPECT_TRUE(go->style & kDefaultButton) << go->text << " is the default button on the " << page << " page";
    const Window* back = Button(t, wizard, "< Back");
    EXPECT_FALSE(back && back->focused) << "the focus on Back on the " << page << " page";
  }
};

TEST_F(GuiWizardKeys, ReturnWalksTheProjectWizardAndTheSettingsWizard) {
  ASSERT_TRUE(NameTheBlankProject());
  key("Return");
  // The project wizard: the processor page, then the files page, by Return.
  const auto wizard = dialog("Processor");
  ASSERT_TRUE(wizard) << tree().describe() << output();
  ExpectReadyForReturn(*wizard, "Processor");
  shot("the processor page by keys");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* finish = Button(t, *wizard, "Finish");
        return finish && finish->visible && finish->enabled;
      },
      "the files page"))
      << tree().describe();
  ExpectReadyForReturn(*wizard, "Finish");
  shot("the finish page by keys");
  key("Return");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !t.byHandle(wizard->hwnd); }, "the wizard finished")) << output();
  ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\main.c"))) << tree().describe();

  // The debugger settings wizard: Return from page to page to its end.
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  const auto settings = WizardSheet();
  ASSERT_TRUE(settings) << tree().describe() << output();
  int pages = 0;
  for (; pages < 12; ++pages) {
    std::string title;
    bool gone = false, chooseProcessor = false;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.byHandle(settings->hwnd);
          if (!w) return gone = true;
          if (AnswerNoToTheBuilder(t)) return false;
          title = w->text;
          const Window* processor = t.find(Match().withId(kProcessorList).ofClass("ComboBox").inside(*w));
          if (processor && processor->text.empty()) return chooseProcessor = true;
          const Window* next = Button(t, *w, "Next >");
          const Window* finish = Button(t, *w, "Finish");
          return (next && next->visible && next->enabled) || (finish && finish->visible && finish->enabled);
        },
        "a page of the settings wizard ready"))
        << tree().describe() << output();
    if (gone) break;
    if (chooseProcessor) {
      // The processor list has the focus: F4 drops it, Down goes to VornD2
      // and Return takes it.
      key("F4");
      int downs = 0;
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            for (const gui::Item& i : t.items)
              if (i.kind == "listitem" && i.hot && i.text == "VornD2") return true;
            if (t.find(Match().ofClass("ComboLBox").topLevel()) && downs < 40) {
              key("Down");
              ++downs;
              settle();
            }
            return false;
          },
          "VornD2 in the dropped list"))
          << tree().describe();
      key("Return");
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            const Window* list = t.find(Match().withId(kProcessorList).ofClass("ComboBox"));
            return list && list->text == "VornD2" && !t.find(Match().ofClass("ComboLBox").topLevel());
          },
          "VornD2 chosen"))
          << tree().describe();
    }
    ExpectReadyForReturn(*settings, "settings wizard's page " + std::to_string(pages + 1));
    if (pages == 1) shot("the settings wizard's second page by keys");
    key("Return");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* w = t.byHandle(settings->hwnd);
          return !w || w->text != title;
        },
        "the page after \"" + title + "\""))
        << tree().describe() << output();
  }
  EXPECT_LT(pages, 12) << "Return did not go on to the wizard's end";
  EXPECT_TRUE(waitAnsweringTheBuilder(gui::StoppedInDebugMode, "the program written and stopped"))
      << tree().describe() << output();
  shot("the session after the settings wizard by keys");
}

}  // namespace wizardkeys
