// The mouse reaches the IDE's controls: the file view's tree expands with
// a click on "+" and opens a file with a double click, a tool-bar button
// shows its tip and runs its command, the configuration box drops its list
// and takes the choice, a right click brings a context menu, the wheel
// scrolls the editor.  The IDE starts on a workspace of one project.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using gui::Item;
using gui::Match;
using gui::Tree;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class GuiInput : public gui::GuiTest {
 protected:
  GuiInput() {
    static std::atomic<int> serial{0};
    folder_ =
        fs::temp_directory_path() / ("zelt-gui-input-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    Write(folder_ / "ws.zws", "[SIGNATURE]\r\nTYPE=Zelt_WSP\r\n[PROJECT]\r\nA=.\\a\r\n");
    Write(folder_ / "a" / "A.zpr", "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n");
    Write(folder_ / "a" / "A.zbp",
          "[PROJECT]\r\nOutput=a.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;Release;\r\nSOURCECOUNT=2\r\n"
          "SOURCE0=main.c\r\nSOURCE1=extra.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n"
          "[PROJECT!MACRO!Release]\r\nOUTPUT=.\\Release\r\n");
    std::string source = "int main(void) {\n";
    for (int i = 1; i <= 200; ++i) source += "  int v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    Write(folder_ / "a" / "main.c", source + "  return 0;\n}\n");
    Write(folder_ / "a" / "extra.c", "int extra;\n");
    // The workspace by its Windows name: the native root is drive Z:.
    std::string path = "Z:" + (folder_ / "ws.zws").string();
    for (char& c : path)
      if (c == '/') c = '\\';
    args.push_back(path);
  }
  ~GuiInput() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The file view's tree with the project's row.
  void waitForProject() { ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output(); }
  // The first item of that kind and text in the tree as it is now.
  std::optional<Item> itemNow(const std::string& kind, const std::string& text) {
    const Tree t = tree();
    if (const Item* i = t.item(kind, text)) return *i;
    return std::nullopt;
  }

  fs::path folder_;
};

TEST_F(GuiInput, TheFileViewsTreeExpandsWithAClickOnPlusAndOpensAFileWithADoubleClick) {
  waitForProject();
  shot("project");
  EXPECT_FALSE(itemNow("treeitem", "main.c")) << "the project starts closed";
  click(*itemNow("treebutton", "a.abs files"));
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
  click(*itemNow("treebutton", "a.abs files"));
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
  rightClick(itemNow("treeitem", "a.abs files")->rect.center());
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
  click(*itemNow("treebutton", "a.abs files"));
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
