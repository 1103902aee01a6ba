// The keys a desktop's manager takes, as the README names them: under
// xfwm4 Ctrl+F7 (Build > Compile) goes to the manager, and the IDE's
// Tools > Customize..., Keyboard page, gives Compile another key that
// compiles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr long long kCategories = 13302, kCommands = 13303, kNewKey = 13305, kAssign = 13307;

class GuiDesktopKeys : public gui::NewProjectTest {
 protected:
  GuiDesktopKeys() {
    onDesktop("xfwm4");
    managerDefaultKeys = true;
  }
  std::string Readme() const {
    std::ifstream in(std::filesystem::path(ZELT_SOURCE_DIR) / "README.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // An entry of a list box clicked.
  bool ClickListItem(const Window& list, const std::string& text) {
    std::optional<Item> item;
    if (!waitUntil(
            [&](const Tree& t) {
              for (const Item& i : t.items)
                if (i.kind == "listitem" && i.text == text && i.window == list.hwnd) item = i;
              return item.has_value();
            },
            "the entry " + text))
      return false;
    click(*item);
    return true;
  }
};

TEST_F(GuiDesktopKeys, CompileTakesAnotherKeyFromTheKeyboardPageWhenTheManagerTakesCtrlF7) {
  const std::string readme = Readme();
  EXPECT_NE(std::string::npos, readme.find("Ctrl+F7")) << "the README names the key a manager takes";
  EXPECT_NE(std::string::npos, readme.find("Tools > Customize...")) << "and where the IDE changes its keys";
  NewProject();
  CaretOnSourceLine("main.c", 1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("Tools>Customize..."));
  const auto sheet = dialog("Customize");
  ASSERT_TRUE(sheet) << output();
  const auto categories = waitWindow(Match().withId(kCategories).inside(*sheet));
  ASSERT_TRUE(categories);
  // The Build category, by the arrow keys in the closed box (its list
  // shows only some of the categories).
  click(*categories);
  key("Escape");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* box = t.byHandle(categories->hwnd);
        if (!box) return false;
        if (gui::Plain(box->text) == "Build") return true;
        key("Down");
        settle();
        return false;
      },
      "the Build category"))
      << tree().describe();
  const auto commands = waitWindow(Match().withId(kCommands).inside(*sheet));
  ASSERT_TRUE(commands);
  ASSERT_TRUE(ClickListItem(*commands, "Compile")) << tree().describe();
  // Its keys list Ctrl+F7.
  EXPECT_TRUE(waitItem("listitem", "Ctrl+F7")) << tree().describe();
  const auto newKey = waitWindow(Match().withId(kNewKey).inside(*sheet));
  ASSERT_TRUE(newKey);
  ASSERT_TRUE(clickToFocus(*newKey, "the new shortcut box"));
  key("ctrl+shift+F8");
  // Assign, enabled by the key pressed into the box.
  const auto assign = waitWindow(Match().withId(kAssign).ofClass("Button").inside(*sheet));
  ASSERT_TRUE(assign);
  ASSERT_TRUE(waitState(*assign, &Window::enabled, "Assign enabled by the key")) << tree().describe();
  click(*assign);
  EXPECT_TRUE(waitItem("listitem", "Ctrl+Shift+F8")) << tree().describe();
  shot("compile's new key");
  PressIn(*sheet, "Close");
  ASSERT_TRUE(waitGone(Match().withText("Customize").ofClass("#32770").topLevel()));
  // The new key compiles main.c: the log of the compile, without a link.
  const std::filesystem::path log = Folder() / "Hello.plg";
  const std::string before = Read(log);
  key("ctrl+shift+F8");
  std::string text;
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        text = Read(log);
        return text != before && text.find(" error(s), ") != std::string::npos;
      },
      "the compile to end"))
      << text << output();
  EXPECT_NE(std::string::npos, text.find("main.c")) << text;
  EXPECT_EQ(std::string::npos, text.find("Linking...")) << "a compile, not a build\n" << text;
  shot("compiled by the new key");
}

}  // namespace
