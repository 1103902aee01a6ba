// The menu bar as a person meets it: the conventional menus in their
// order, each command enabled as its handler says (File > Open is, Save is
// not without a document), the shortcut keys beside the commands and the
// recent workspaces in File; View lists the add-ins' windows and each opens
// by a click.  File > Save As writes the source under the name chosen in
// its dialog, File > Close closes it, and the recent-file entry opens it
// again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;
using gui::Window;

constexpr std::uint32_t kGrayed = 0x3;  // MF_GRAYED | MF_DISABLED

std::vector<std::string> BarCaptions(const Tree& t) {
  std::vector<std::string> captions;
  for (const Item& i : t.items)
    if (i.kind == "menubar") captions.push_back(gui::Plain(i.text));
  return captions;
}

// The items of the menu now shown, in order.
std::vector<Item> ShownMenu(const Tree& t) {
  std::vector<Item> items;
  for (const Item& i : t.items)
    if (i.kind == "menu") items.push_back(i);
  return items;
}

class GuiMenus : public gui::GuiTest {
 protected:
  GuiMenus() { args.push_back(workspace.WindowsPath("ws.zws")); }
  bool workspaceOpen() {
    return waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "ws - Zelt";
        },
        "the workspace open");
  }
  // Opens a menu of the bar by a click and answers its items.
  std::vector<Item> open(const std::string& caption, const std::string& firstItem) {
    auto bar = waitItem("menubar", caption);
    if (!bar) return {};
    click(*bar);
    if (!waitItem("menu", firstItem)) return {};
    return ShownMenu(tree());
  }
  static const Item* Find(const std::vector<Item>& items, const std::string& text) {
    for (const Item& i : items)
      if (gui::Names(i.text, text)) return &i;
    return nullptr;
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiMenus, TheBarHoldsTheConventionalMenusWithTheirKeysAndEnabling) {
  ASSERT_TRUE(workspaceOpen()) << output();
  // The add-ins' Build and Debug menus join the host's between Project and Tools.
  const std::vector<std::string> wanted = {"File",  "Edit",  "View",   "Project", "Build",
                                           "Debug", "Tools", "Window", "Help"};
  std::vector<std::string> captions;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        captions = BarCaptions(t);
        size_t next = 0;
        for (const std::string& c : captions)
          if (next < wanted.size() && c == wanted[next]) ++next;
        return next == wanted.size();
      },
      "the conventional menus in order"))
      << ::testing::PrintToString(captions);

  const std::vector<Item> file = open("File", "New...");
  shot("file");
  struct Entry {
    const char* text;
    const char* accel;
    bool enabled;
  };
  // Without a document the document commands are grey; the others are not.
  for (const Entry& e :
       {Entry{"New...", "Ctrl+N", true}, Entry{"Open...", "Ctrl+O", true}, Entry{"Save", "Ctrl+S", false},
        Entry{"Save As...", "", false}, Entry{"Close Workspace", "", true}, Entry{"Exit", "", true}}) {
    const Item* item = Find(file, e.text);
    ASSERT_TRUE(item) << e.text;
    EXPECT_EQ(e.accel, item->accel) << e.text;
    EXPECT_EQ(e.enabled, (item->state & kGrayed) == 0) << e.text;
  }
  // The recent workspaces: the open one is the first.
  const Item* recent = Find(file, "Recent Workspaces");
  ASSERT_TRUE(recent);
  click(*recent);
  const std::string entry = "1 " + workspace.WindowsPath("ws.zws");
  EXPECT_TRUE(waitItem("menu", entry)) << "the recent workspace entry \"" << entry << "\"";
  shot("recent workspaces");
  key("Escape");
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return ShownMenu(t).empty(); }, "the menus closed"));

  // The add-ins' menus, with the keys they bind.
  struct AddinEntry {
    const char* menu;
    const char* text;
    const char* accel;
  };
  const AddinEntry addinEntries[] = {{"Build", "Compile", "Ctrl+F7"},      {"Build", "Build", "F7"},
                                     {"Build", "Rebuild All", "Shift+F7"}, {"Debug", "Go", "F5"},
                                     {"Debug", "Stop", "Shift+F5"},        {"Debug", "Step In", "F11"},
                                     {"Debug", "Step Over", "F10"},        {"Debug", "Step Out", "Shift+F11"}};
  for (const char* caption : {"Build", "Debug"}) {
    auto bar = waitItem("menubar", caption);
    ASSERT_TRUE(bar) << caption;
    click(*bar);
    std::vector<Item> items;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          items = ShownMenu(t);
          return !items.empty();
        },
        std::string("the ") + caption + " menu"));
    shot(caption);
    for (const AddinEntry& e : addinEntries) {
      if (std::string(e.menu) != caption) continue;
      const Item* item = Find(items, e.text);
      ASSERT_TRUE(item) << caption << " > " << e.text;
      EXPECT_EQ(e.accel, item->accel) << e.text;
    }
    // Escape closes the menu, a second one leaves the menu bar.
    key("Escape");
    key("Escape");
    EXPECT_TRUE(waitUntil([](const Tree& t) { return ShownMenu(t).empty(); }, "the menu closed"));
  }

  const std::vector<Item> edit = open("Edit", "Undo");
  shot("edit");
  for (const Entry& e : {Entry{"Undo", "Ctrl+Z", false}, Entry{"Redo", "Ctrl+Y", false}, Entry{"Cut", "Ctrl+X", false},
                         Entry{"Copy", "Ctrl+C", false}, Entry{"Paste", "Ctrl+V", false}, Entry{"Delete", "Del", false},
                         Entry{"Select All", "Ctrl+A", false}, Entry{"Find...", "Ctrl+F", false},
                         Entry{"Replace...", "Ctrl+H", false}, Entry{"Go To...", "Ctrl+G", false}}) {
    const Item* item = Find(edit, e.text);
    ASSERT_TRUE(item) << e.text;
    EXPECT_EQ(e.accel, item->accel) << e.text;
  }
  key("Escape");
}

// The Tools menu as the add-ins leave it: a separator never follows a
// separator, nor starts the menu (the view skips separators, so two in a
// row leave a gap of two positions between shown items).
TEST_F(GuiMenus, TheToolsMenuHasNoDoubledOrLeadingSeparators) {
  ASSERT_TRUE(workspaceOpen()) << output();
  const std::vector<Item> items = open("Tools", "Add-in Connections...");
  ASSERT_FALSE(items.empty()) << tree().describe();
  shot("tools");
  EXPECT_EQ(0, items.front().index) << items.front().text;
  for (std::size_t i = 1; i < items.size(); ++i)
    EXPECT_LE(items[i].index - items[i - 1].index, 2) << "separators in a row after " << items[i - 1].text;
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return ShownMenu(t).empty(); }, "the menu closed"));
}

TEST_F(GuiMenus, ViewListsTheWindowsTheAddinsOfferAndEachOpensByAClick) {
  ASSERT_TRUE(workspaceOpen()) << output();
  const std::vector<Item> view = open("View", "Status Bar");
  shot("view");
  std::string listed;
  for (const Item& i : view) listed += gui::Plain(i.text) + " | ";
  // The debugger's windows, the panes and the host's bars.
  const std::vector<std::string> windows = {"Symbol", "Assemble", "Call Stack", "Register", "Memory"};
  for (const std::string& name : windows) EXPECT_TRUE(Find(view, name)) << name << " in " << listed;
  for (const char* name : {"Workspace Window", "Output", "Toolbars", "Status Bar"})
    EXPECT_TRUE(Find(view, name)) << name << " in " << listed;

  for (const std::string& name : windows) {
    // The menu is open for the first; the others open it again.
    const std::string path = "View>" + name;
    if (name == windows.front()) {
      const Item* item = Find(view, name);
      ASSERT_TRUE(item);
      click(*item);
    } else {
      ASSERT_TRUE(menu(path));
    }
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && gui::Plain(w.text).find(name) != std::string::npos && w.rect.width() > 40 &&
                w.rect.height() > 40)
              return true;
          return false;
        },
        "a window " + name))
        << path;
    shot("opened " + name);
  }
}

TEST_F(GuiMenus, SaveAsWritesTheChosenFileCloseClosesItAndTheRecentEntryReopensIt) {
  ASSERT_TRUE(workspaceOpen()) << output();
  key("ctrl+o");
  ASSERT_TRUE(waitWindow(Match().withText("Open").ofClass("#32770").topLevel()));
  type(workspace.WindowsPath("a/main.c"));
  key("Return");
  // An editor titled with the name that holds the focus.
  auto editorOn = [](const std::string& name) {
    return [name](const Tree& t) {
      for (const Window& w : t.windows) {
        if (!w.visible || w.text.find("\\" + name) == std::string::npos) continue;
        for (const Window& f : t.windows)
          if (f.focused && t.isDescendant(w.hwnd, f.hwnd)) return true;
      }
      return false;
    };
  };
  ASSERT_TRUE(waitUntil(editorOn("main.c"), "an editor on main.c"));
  // Typed once the text shows, and saved once the change shows.
  auto shows = [](const std::string& line) {
    return [line](const Tree& t) {
      for (const Item& i : t.items)
        if (i.kind == "editline" && i.text == line) return true;
      return false;
    };
  };
  ASSERT_TRUE(waitUntil(shows("int main(void) {"), "main.c's text in its editor"));
  type("w");
  ASSERT_TRUE(waitUntil(shows("wint main(void) {"), "the typed w in the editor"));

  ASSERT_TRUE(menu("File>Save As..."));
  const auto dialog = waitWindow(Match().withText("Save As").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog);
  shot("save as");
  type(workspace.WindowsPath("a/copy.c"));
  key("Return");
  ASSERT_TRUE(waitGone(Match().withText("Save As").topLevel()));
  EXPECT_TRUE(waitUntil([&](const Tree&) { return workspace.Read("a/copy.c").rfind("wint main(void) {", 0) == 0; },
                        "a/copy.c written"))
      << workspace.Read("a/copy.c");
  EXPECT_EQ(0u, workspace.Read("a/main.c").rfind("int main(void) {", 0)) << "main.c is left as it was";
  ASSERT_TRUE(waitUntil(editorOn("copy.c"), "the editor titled with copy.c"));
  shot("saved as");

  // Saved: Close asks nothing.
  ASSERT_TRUE(menu("File>Close"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const Window& w : t.windows)
          if (w.visible && w.text.find("\\copy.c") != std::string::npos) return false;
        return true;
      },
      "the editor closed"));
  EXPECT_FALSE(tree().find(Match().withText("Zelt").ofClass("#32770").topLevel()));

  const std::string entry = "1 " + workspace.WindowsPath("a/copy.c");
  ASSERT_TRUE(menu("File>" + entry)) << "the recent-file entry " << entry;
  EXPECT_TRUE(waitUntil(editorOn("copy.c"), "copy.c open again"));
  shot("reopened");
}

}  // namespace
