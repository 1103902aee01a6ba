// The keyboard runs commands: in the editor Ctrl+Z and Alt+Backspace undo
// (typing no "z" and dropping no menu), Ctrl+S types nothing, Ctrl+A and
// Ctrl+C copy the text; Alt alone and F10 open the menu bar and Escape
// closes it, Alt and a letter open that menu.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

bool MenuOpenIn(const Tree& t) {
  for (const gui::Item& i : t.items)
    if (i.kind == "menu") return true;
  return false;
}

class GuiKeys : public gui::GuiTest {
 protected:
  GuiKeys() { args.push_back(workspace.WindowsPath("ws.zws")); }
  // Opens a source of the workspace in the editor through File > Open (Ctrl+O).
  bool openInEditor(const std::string& relative) {
    if (!waitUntil(
            [](const Tree& t) {
              const Window* f = t.mainFrame();
              return f && f->text == "ws - Zelt";
            },
            "the workspace open"))
      return false;
    key("ctrl+o");
    if (!waitWindow(Match().withText("Open").ofClass("#32770").topLevel())) return false;
    type(workspace.WindowsPath(relative));
    key("Return");
    // Its frame is titled with the path, shortened in the middle.
    const std::string name = relative.substr(relative.find_last_of('\\') + 1);
    return waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && w.text.size() > name.size() &&
                w.text.compare(w.text.size() - name.size() - 1, std::string::npos, "\\" + name) == 0)
              return true;
          return false;
        },
        "an editor window on " + name);
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiKeys, CtrlZAndAltBackspaceUndoInTheEditorAndTypeNothing) {
  ASSERT_TRUE(openInEditor("a\\main.c")) << output();
  shot("opened");
  // What the editor holds: all of it, copied (Ctrl+A, Ctrl+C), once it starts so.
  auto holds = [&](const std::string& start) {
    key("ctrl+a");
    key("ctrl+c");
    std::string text;
    const bool ok = waitUntil(
        [&](const Tree&) {
          text = clipboardText();
          return text.rfind(start, 0) == 0;
        },
        "the editor's text starting \"" + start + "\" on the clipboard");
    EXPECT_TRUE(ok) << "the clipboard holds \"" << text << "\"";
    return ok;
  };
  type("ab");
  key("ctrl+z");
  key("ctrl+s");
  key("Home");
  type("c");
  EXPECT_TRUE(holds("cint main(void) {"));
  shot("typed");
  key("Home");
  key("alt+BackSpace");
  EXPECT_TRUE(holds("int main(void) {"));
  EXPECT_FALSE(MenuOpenIn(tree())) << "Alt+Backspace opened a menu";
  shot("undone");
  // Leaving: the source is as saved and the workspace unchanged, so nothing
  // is asked and the IDE ends.
  ASSERT_TRUE(menu("File>Exit"));
  EXPECT_EQ(0, waitExit()) << output();
  EXPECT_TRUE(workspace.Locks().empty());
}

class GuiMenuKeys : public gui::GuiTest {};

TEST_F(GuiMenuKeys, AltAndF10OpenTheMenuBarAndEscapeClosesIt) {
  for (const char* chord : {"Alt_L", "F10"}) {
    key(chord);
    const auto item = waitItem("menu", "New...");
    ASSERT_TRUE(item) << chord;
    shot(std::string("menu by ") + chord);
    key("Escape");
    EXPECT_TRUE(waitUntil([](const Tree& t) { return !MenuOpenIn(t); }, std::string("the menu closed after ") + chord));
  }
  // Alt and a letter open that menu; Enter chooses its highlighted command.
  key("alt+h");
  ASSERT_TRUE(waitItem("menu", "About Zelt..."));
  key("a");
  EXPECT_TRUE(waitWindow(Match().withText("About Zelt").ofClass("#32770").topLevel()));
  key("Return");
  EXPECT_TRUE(waitGone(Match().withText("About Zelt").topLevel()));
}

}  // namespace
