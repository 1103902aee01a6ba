// The caption's help button as a person meets it in the watch window's
// properties sheet: "?" beside the close button, then a click on one of the
// page's controls opens the page's help in the browser, as F1 does, and the
// sheet stays; Escape leaves the help mode with nothing opened.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

class GuiContextHelp : public gui::NewProjectTest {
 protected:
  void Prepare() override { UseBrowserStandIn(); }
  // The caption part `text` ("help", "close") of a window.
  std::optional<Item> captionPart(const Window& w, const std::string& text) {
    std::optional<Item> part;
    waitUntil(
        [&](const Tree& t) {
          for (const Item& i : t.items)
            if (i.window == w.hwnd && i.kind == "caption" && i.text == text && i.rect.width() > 0) part = i;
          return part.has_value();
        },
        "the caption's " + text + " button");
    return part;
  }
};

TEST_F(GuiContextHelp, TheCaptionsHelpButtonThenAControlOpensThePagesHelp) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  const auto sheet = OpenWatchProperties();
  ASSERT_TRUE(sheet) << tree().describe();
  const auto help = captionPart(*sheet, "help");
  ASSERT_TRUE(help) << tree().describe();
  const auto close = captionPart(*sheet, "close");
  ASSERT_TRUE(close);
  EXPECT_LE(help->rect.right, close->rect.left) << "beside the close button, on its left";
  EXPECT_EQ(help->rect.top, close->rect.top);
  settle();
  shot("the help button in the caption");

  // A control of the page: one that is neither the sheet's own button nor a label.
  std::optional<Window> control;
  {
    const Tree t = tree();
    for (const Window& w : t.windows) {
      if (!w.visible || !w.enabled || w.parent == sheet->hwnd || !t.isDescendant(sheet->hwnd, w.hwnd)) continue;
      const Window* parent = t.byHandle(w.parent);
      if (parent && parent->cls == "#32770" && (w.cls == "Button" || w.cls == "Edit" || w.cls == "ComboBox")) {
        control = w;
        break;
      }
    }
  }
  ASSERT_TRUE(control) << tree().describe();

  // "?" then Escape: the mode ends, nothing is opened.
  // The mode starts and ends as the program takes the button's command and the key.
  const auto captured = [&](bool held) {
    return [&, held](const Tree& t) {
      const Window* s = t.byHandle(sheet->hwnd);
      return s && s->captured == held;
    };
  };
  click(help->rect.center());
  EXPECT_TRUE(waitUntil(captured(true), "the help mode holding the pointer"));
  key("Escape");
  EXPECT_TRUE(waitUntil(captured(false), "Escape leaving the help mode"));
  EXPECT_TRUE(tree().byHandle(sheet->hwnd)) << "and the sheet stays";
  EXPECT_EQ("", BrowserPages());

  // "?" then the control: the page's help opens in the browser, the sheet stays.
  click(help->rect.center());
  settle();
  shot("in help mode");
  click(*control);
  ASSERT_TRUE(waitUntil([&](const Tree&) { return !BrowserPages().empty(); }, "the help in the browser")) << output();
  EXPECT_NE(BrowserPages().find("/Help/"), std::string::npos) << BrowserPages();
  settle();
  const Tree after = tree();
  ASSERT_TRUE(after.byHandle(sheet->hwnd)) << "the sheet stays";
  EXPECT_FALSE(after.byHandle(sheet->hwnd)->captured) << "the mode ended with the click";
  shot("help asked for the control");
  // The help key on the control (a click takes it there, and a second
  // click puts the box back) asks for the same page.
  const std::string first = BrowserPages();
  click(*control);
  click(*control);
  settle();
  key("F1");
  ASSERT_TRUE(waitUntil([&](const Tree&) { return BrowserPages().size() > first.size(); }, "the help key's page"))
      << output();
  EXPECT_EQ(first + first, BrowserPages());
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Watch Properties").topLevel()));
}

}  // namespace
