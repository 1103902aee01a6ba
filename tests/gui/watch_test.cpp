// The watch add-in as a person meets it: View lists its three windows
// (watch, auto variable, evaluation), and the watch and auto-variable
// commands open their bars by a click and close them again; the watch bar
// holds ten pages on tabs, and an expression typed into a page's blank row
// becomes a row above it (without a debug session the debugger server
// still makes its variable, which reads no value yet).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Tree;
using gui::Window;

std::vector<Item> MenuItems(const Tree& t) {
  std::vector<Item> items;
  for (const Item& i : t.items)
    if (i.kind == "menu") items.push_back(i);
  return items;
}

const Item* FindItem(const std::vector<Item>& items, const std::string& text) {
  for (const Item& i : items)
    if (gui::Plain(i.text) == text) return &i;
  return nullptr;
}

// A visible window of that title, big enough to hold a view.
bool BarShown(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows)
    if (w.visible && gui::Plain(w.text) == title && w.rect.width() > 40 && w.rect.height() > 40) return true;
  return false;
}

class GuiWatch : public gui::GuiTest {
 protected:
  // Installed as a person has it: the debugger's servers are registered.
  GuiWatch() {
    registerServers = true;
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  bool workspaceOpen() {
    return waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "ws - Zelt";
        },
        "the workspace open");
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiWatch, ViewOffersTheWatchWindowsAndTheirCommandsOpenAndCloseTheBars) {
  ASSERT_TRUE(workspaceOpen()) << output();
  auto bar = waitItem("menubar", "View");
  ASSERT_TRUE(bar);
  click(*bar);
  ASSERT_TRUE(waitItem("menu", "Watch"));
  const std::vector<Item> view = MenuItems(tree());
  shot("view menu");
  for (const char* name : {"Watch", "Auto Variable", "Evaluate..."}) EXPECT_TRUE(FindItem(view, name)) << name;
  const Item* watch = FindItem(view, "Watch");
  ASSERT_TRUE(watch);
  click(*watch);
  EXPECT_TRUE(waitUntil([](const Tree& t) { return BarShown(t, "Watch"); }, "the watch bar"));
  shot("watch open");

  ASSERT_TRUE(menu("View>Auto Variable"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return BarShown(t, "Auto Variable"); }, "the auto-variable bar"));
  shot("auto variable open");

  // The same command closes a shown bar.
  ASSERT_TRUE(menu("View>Watch"));
  EXPECT_TRUE(waitUntil([](const Tree& t) { return !BarShown(t, "Watch"); }, "the watch bar closed"));
  EXPECT_TRUE(BarShown(tree(), "Auto Variable"));
  shot("watch closed");
}

// The visible tree of the watch page shown in the watch bar.
const Window* ShownPage(const Tree& t) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "SysTreeView32" && w.rect.width() > 100) {
      for (const Window* a = t.byHandle(w.parent); a; a = t.byHandle(a->parent))
        if (gui::Plain(a->text).rfind("Watch", 0) == 0 && a->cls != "SysTabControl32") return &w;
    }
  return nullptr;
}

TEST_F(GuiWatch, TheWatchBarShowsTenPagesAndTakesTypedExpressions) {
  ASSERT_TRUE(workspaceOpen()) << output();
  ASSERT_TRUE(menu("View>Watch"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return BarShown(t, "Watch"); }, "the watch bar"));
  ASSERT_TRUE(waitItem("tab", "Watch9"));
  ASSERT_TRUE(deepenBottomBar("Watch", 40)) << "room for two rows under the heading row";
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(tree().item("tab", "Watch" + std::to_string(i))) << i;
  ASSERT_TRUE(waitUntil([](const Tree& t) { return ShownPage(t) != nullptr; }, "a watch page"));
  const Window page = *ShownPage(tree());
  shot("ten pages");

  // The blank row: select it, edit its name and type an expression.
  const Tree now = tree();
  const Item* blank = nullptr;
  for (const Item* i : now.itemsOf(page.hwnd))
    if (i->kind == "treeitem") blank = i;
  ASSERT_TRUE(blank);
  click(*blank);
  key("F2");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && t.isDescendant(page.hwnd, w.hwnd)) return true;
        return false;
      },
      "the name editor"));
  type("counter");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && t.isDescendant(page.hwnd, w.hwnd)) return w.text == "counter";
        return false;
      },
      "the typed expression in the editor"));
  shot("typing");
  key("Return");
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.cls == "Edit" && t.isDescendant(page.hwnd, w.hwnd)) return false;
        return true;
      },
      "the editor closed"));
  // The typed expression is a row of its own, above the blank row.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        std::vector<std::string> rows;
        for (const Item* i : t.itemsOf(page.hwnd))
          if (i->kind == "treeitem") rows.push_back(gui::Plain(i->text));
        return rows == std::vector<std::string>{"counter", ""};
      },
      "the counter row above the blank row"));
  shot("typed");
  EXPECT_TRUE(running()) << output();

  // Another tab shows its own page.
  const auto tab = waitItem("tab", "Watch3");
  ASSERT_TRUE(tab);
  click(*tab);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* shown = ShownPage(t);
        return shown && shown->hwnd != page.hwnd;
      },
      "page 3 shown"));
  shot("page 3");
}

// A right click in a page brings the watch window's context menu with its
// radixes and display options; a click on an option ticks it; Escape
// closes the menu.
TEST_F(GuiWatch, ARightClickInAPageBringsItsContextMenu) {
  ASSERT_TRUE(workspaceOpen()) << output();
  ASSERT_TRUE(menu("View>Watch"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return ShownPage(t) != nullptr; }, "a watch page"));
  const Window page = *ShownPage(tree());
  rightClick(gui::Point{page.rect.left + 60, page.rect.top + 30});
  ASSERT_TRUE(waitItem("menu", "Show in Memory")) << output();
  const std::vector<Item> items = MenuItems(tree());
  for (const char* name :
       {"Copy", "Edit Expression", "Add Event", "Show Type", "Show Address", "Show Scope", "Radix", "Select All"})
    EXPECT_TRUE(FindItem(items, name)) << name;
  shot("context menu");
  // A display option is taken by a click and shows its tick next time.
  const Item* showType = FindItem(items, "Show Type");
  ASSERT_TRUE(showType);
  EXPECT_EQ(0u, showType->state & 0x8) << "not ticked at first";
  click(*showType);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "Show in Memory") == nullptr; }, "the menu closed"));
  rightClick(gui::Point{page.rect.left + 60, page.rect.top + 30});
  ASSERT_TRUE(waitItem("menu", "Show in Memory"));
  const std::vector<Item> after = MenuItems(tree());
  const Item* ticked = FindItem(after, "Show Type");
  ASSERT_TRUE(ticked);
  EXPECT_NE(0u, ticked->state & 0x8) << "ticked after the click";
  shot("show type ticked");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return t.item("menu", "Show in Memory") == nullptr; }, "the menu closed"));
  EXPECT_TRUE(running()) << output();
}

}  // namespace
