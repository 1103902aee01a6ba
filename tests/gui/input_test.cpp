// The mouse reaches the IDE's controls: the file view's tree expands with
// a click on "+" and opens a file with a double click, a tool-bar button
// shows its tip and runs its command, the configuration box drops its list
// and takes the choice, a right click brings a context menu, the wheel
// scrolls the editor.  Each case starts on a blank project made through
// File > New, its documents closed by Window > Close All.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;

class GuiInput : public gui::NewProjectTest {
 protected:
  void SetUp() override {
    gui::NewProjectTest::SetUp();
    if (HasFatalFailure()) return;
    MakeBlankProject();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(menu("Window>Close All"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const gui::Window* area = t.find(gui::Class("MDIClient"));
          if (!area) return false;
          for (const gui::Window& w : t.windows)
            if (w.visible && w.parent == area->hwnd) return false;
          return true;
        },
        "the documents closed"))
        << tree().describe();
  }

  // The file view's tree with the project's row.
  void waitForProject() { ASSERT_TRUE(waitItem("treebutton", kProject)) << output(); }
  // The first item of that kind and text in the tree as it is now.
  std::optional<Item> itemNow(const std::string& kind, const std::string& text) {
    const Tree t = tree();
    if (const Item* i = t.item(kind, text)) return *i;
    return std::nullopt;
  }

  static constexpr const char* kProject = "Hello.abs files";
};

TEST_F(GuiInput, TheFileViewsTreeExpandsWithAClickOnPlusAndOpensAFileWithADoubleClick) {
  waitForProject();
  shot("project");
  EXPECT_FALSE(itemNow("treeitem", "main.c")) << "the project starts closed";
  click(*itemNow("treebutton", kProject));
  const auto file = waitItem("treeitem", "main.c");
  ASSERT_TRUE(file);
  shot("expanded");
  EXPECT_FALSE(itemNow("treeitem", "main.c")->hot) << "the button expands without selecting";

  click(*file);
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        const Item* i = t.item("treeitem", "main.c");
        return i && i->hot;
      },
      "main.c selected"));
  doubleClick(itemNow("treeitem", "main.c")->rect.center());
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Window& w : t.windows)
          if (w.visible && w.text.size() >= 6 && w.text.compare(w.text.size() - 6, 6, "main.c") == 0) return true;
        return false;
      },
      "an editor window on main.c"));
  shot("opened");
  // Collapsed again with a click on "-".
  click(*itemNow("treebutton", kProject));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return t.item("treeitem", "main.c") == nullptr; }, "the project closed"));
}

TEST_F(GuiInput, AToolBarButtonShowsItsTipAndRunsItsCommand) {
  waitForProject();
  ASSERT_TRUE(waitWindow(Match().withText("Workspace").ofClass("ZmfcControlBar")));
  // The workspace window's button is a checked one: rest on each until a tip shows.
  // The buttons take their states on the program's idle pass: wait for a checked one.
  std::optional<Item> button;
  Tree t;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        for (const Item& i : now.items)
          if (i.kind == "toolbutton" && (i.state & 0x100)) {
            t = now;
            return true;
          }
        return false;
      },
      "a checked tool-bar button"));
  for (const Item& i : t.items) {
    if (i.kind != "toolbutton" || !(i.state & 0x100)) continue;
    move(i.rect.center());
    move(gui::Point{i.rect.center().x + 1, i.rect.center().y});
    std::string tip;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& now) {
          for (const Item& shown : now.items)
            if (shown.kind == "tip" && shown.id == i.id) tip = shown.text;
          return !tip.empty();
        },
        "the tip of button " + std::to_string(i.id)));
    if (tip == "Workspace Window") {
      button = i;
      break;
    }
  }
  ASSERT_TRUE(button) << "no checked button with the tip \"Workspace Window\"";
  shot("tip");
  click(*button);
  EXPECT_TRUE(waitGone(Match().withText("Workspace").ofClass("ZmfcControlBar")));
  EXPECT_TRUE(waitUntil(
      [&](const Tree& now) {
        for (const Item& i : now.items)
          if (i.kind == "toolbutton" && i.id == button->id) return !(i.state & 0x100);
        return false;
      },
      "the button unchecked"));
  shot("hidden");
  click(*button);
  EXPECT_TRUE(waitWindow(Match().withText("Workspace").ofClass("ZmfcControlBar")));
  shot("shown");
}

TEST_F(GuiInput, TheConfigurationBoxDropsItsListAndTakesTheChoice) {
  waitForProject();
  const auto box = waitWindow(Match().ofClass("ComboBox").withText("Debug"));
  ASSERT_TRUE(box);
  click(*box);
  ASSERT_TRUE(waitWindow(Match().ofClass("ComboLBox")));
  const auto release = waitItem("listitem", "Release");
  ASSERT_TRUE(release);
  shot("dropped");
  click(*release);
  EXPECT_TRUE(waitGone(Match().ofClass("ComboLBox")));
  EXPECT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Release")));
  shot("chosen");
  // A press elsewhere closes the list without a choice.
  click(*box);
  ASSERT_TRUE(waitWindow(Match().ofClass("ComboLBox")));
  click(mainFrame().rect.center());
  EXPECT_TRUE(waitGone(Match().ofClass("ComboLBox")));
  EXPECT_TRUE(waitWindow(Match().ofClass("ComboBox").withText("Release")));
}

TEST_F(GuiInput, ARightClickOnTheTreeBringsItsContextMenu) {
  waitForProject();
  rightClick(itemNow("treeitem", kProject)->rect.center());
  ASSERT_TRUE(waitWindow(Match().ofClass("#32768").topLevel()));
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "menu") return true;
        return false;
      },
      "the menu's items"));
  shot("context menu");
  key("Escape");
  EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
}

TEST_F(GuiInput, TheWheelScrollsTheEditorUnderThePointer) {
  waitForProject();
  click(*itemNow("treebutton", kProject));
  const auto file = waitItem("treeitem", "main.c");
  ASSERT_TRUE(file);
  doubleClick(file->rect.center());
  std::optional<gui::Window> editor;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Window& w : t.windows)
          if (w.visible && w.text.size() >= 6 && w.text.compare(w.text.size() - 6, 6, "main.c") == 0) {
            editor = w;
            return true;
          }
        return false;
      },
      "an editor window on main.c"));
  // The editor's vertical scroll bar (its splitter's control): its
  // position is the first line shown.
  auto position = [&](const Tree& t) -> long long {
    for (const Item& i : t.items)
      if (i.kind == "scrollbar" && i.rect.height() > i.rect.width() && i.rect.inside(editor->rect) &&
          t.isDescendant(editor->hwnd, i.window))
        return i.id;
    return -1;
  };
  // The text made long enough to scroll: copied and pasted at its end
  // until it holds some hundred lines.
  const auto range = [&](const Tree& t) -> int {
    for (const Item& i : t.items)
      if (i.kind == "scrollbar" && i.rect.height() > i.rect.width() && i.rect.inside(editor->rect) &&
          t.isDescendant(editor->hwnd, i.window) && i.text.find("..") != std::string::npos)
        return std::stoi(i.text.substr(i.text.find("..") + 2));
    return -1;
  };
  click(editor->client.center());
  while (range(tree()) < 150) {
    const int before = range(tree());
    key("ctrl+a");
    key("ctrl+c");
    key("ctrl+End");
    key("ctrl+v");
    ASSERT_TRUE(waitUntil([&](const Tree& t) { return range(t) > before; }, "the text pasted")) << before;
  }
  key("ctrl+Home");
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return position(t) == 0; }, "the editor at its first line"));
  shot("top");
  wheel(editor->client.center(), -3);  // towards the user: down the text
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return position(t) > 0; }, "the editor scrolled down"));
  shot("scrolled");
  wheel(editor->client.center(), 3);
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return position(t) == 0; }, "the editor back at its first line"));
  shot("back");
}

}  // namespace
