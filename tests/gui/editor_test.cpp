// The editor as a person uses it: a source opened from the file view (a
// double click, Enter) is titled with its file and "*" while modified; text copied with Ctrl+C is
// what other programs read from the X clipboard (CLIPBOARD and PRIMARY);
// the Find, Replace and Jump sheet opens each time it is asked for, with
// the word at the caret.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class GuiEditor : public gui::GuiTest {
 protected:
  GuiEditor() : workspace("int main(void) {\n  return counter;\n}\n") {
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  // Opens a/main.c with a double click in the file view; its frame.
  std::optional<Window> openMain() {
    const auto project = waitItem("treebutton", "a.abs files");
    if (!project) return std::nullopt;
    click(*project);
    const auto file = waitItem("treeitem", "main.c");
    if (!file) return std::nullopt;
    doubleClick(file->rect.center());
    return editorFrame("main.c");
  }
  // The visible window whose title ends with the text.
  std::optional<Window> editorFrame(const std::string& end) {
    std::optional<Window> found;
    waitUntil(
        [&](const Tree& t) {
          for (const Window& w : t.windows)
            if (w.visible && EndsWith(w.text, end)) found = w;
          return found.has_value();
        },
        "an editor window titled \"..." + end + "\"");
    return found;
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiEditor, TheTitleShowsTheFileAndAStarWhileModified) {
  const auto frame = openMain();
  ASSERT_TRUE(frame) << output();
  EXPECT_TRUE(EndsWith(frame->text, "\\main.c")) << frame->text;
  type("x");
  ASSERT_TRUE(editorFrame("main.c *")) << "typing marks the title";
  shot("modified");
  key("ctrl+z");
  EXPECT_TRUE(editorFrame("\\main.c")) << "undone, the mark goes";
}

TEST_F(GuiEditor, EnterOnAFileOfTheFileViewOpensIt) {
  const auto project = waitItem("treebutton", "a.abs files");
  ASSERT_TRUE(project) << output();
  click(*project);
  const auto file = waitItem("treeitem", "extra.c");
  ASSERT_TRUE(file);
  click(*file);
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        const gui::Item* i = t.item("treeitem", "extra.c");
        return i && i->hot;
      },
      "extra.c selected"));
  key("Return");
  EXPECT_TRUE(editorFrame("\\extra.c")) << "an editor on extra.c";
  shot("opened");
}

TEST_F(GuiEditor, CopiedTextReachesOtherProgramsThroughTheXClipboard) {
  ASSERT_TRUE(openMain()) << output();
  key("ctrl+a");
  key("ctrl+c");
  // The lines as other programs write them, with LF.
  const std::string all = "int main(void) {\n  return counter;\n}";
  std::string clipboard, primary;
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        clipboard = runOnDisplay("xclip -o -selection clipboard 2>/dev/null");
        return clipboard.rfind("int main(void) {", 0) == 0;
      },
      "the text on CLIPBOARD for xclip"))
      << "xclip read \"" << clipboard << "\"";
  EXPECT_EQ(all, clipboard);
  primary = runOnDisplay("xclip -o -selection primary 2>/dev/null");
  EXPECT_EQ(all, primary);
  // Text another program puts on the clipboard is what Ctrl+V pastes.
  runOnDisplay("printf 'pasted\\n' | xclip -i -selection clipboard >/dev/null 2>&1");
  EXPECT_TRUE(waitUntil([&](const Tree&) { return clipboardText() == "pasted\n"; }, "xclip holding the clipboard"));
  key("ctrl+home");
  key("ctrl+v");
  key("ctrl+a");
  key("ctrl+c");
  EXPECT_TRUE(waitUntil(
      [&](const Tree&) {
        return runOnDisplay("xclip -o -selection clipboard 2>/dev/null").rfind("pasted\nint main", 0) == 0;
      },
      "the pasted text at the start of the source"));
  shot("pasted");
}

TEST_F(GuiEditor, TheFindSheetOpensEachTimeWithTheWordAtTheCaret) {
  ASSERT_TRUE(openMain()) << output();
  // The caret into "counter": line 2, past "  return co".
  key("Down");
  key("Home");
  for (int i = 0; i < 11; ++i) key("Right");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    key("ctrl+f");
    const auto sheet = waitWindow(Match().withText("Find, Replace and Jump").topLevel());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(waitWindow(Match().withText("counter").ofClass("ComboBox").inside(*sheet))) << tree().describe();
    shot("find " + std::to_string(round));
    key("Escape");
    ASSERT_TRUE(waitGone(Match().withText("Find, Replace and Jump").topLevel()));
  }
}

TEST_F(GuiEditor, OpenInTheFileViewsContextMenuOpensTheFile) {
  const auto project = waitItem("treebutton", "a.abs files");
  ASSERT_TRUE(project) << output();
  click(*project);
  const auto file = waitItem("treeitem", "extra.c");
  ASSERT_TRUE(file);
  rightClick(file->rect.center());
  const auto open = waitItem("menu", "Open");
  ASSERT_TRUE(open);
  shot("context menu");
  click(*open);
  EXPECT_TRUE(editorFrame("\\extra.c")) << "an editor on extra.c";
  shot("opened");
}

TEST_F(GuiEditor, AnEditorRestoredWithTheWorkspaceHasItsTitleAndTakesTyping) {
  ASSERT_TRUE(openMain()) << output();
  ASSERT_TRUE(menu("File>Save Workspace"));
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const auto& i : t.items)
          if (i.kind == "menu") return false;
        return true;
      },
      "the menu closed"));
  ASSERT_EQ(0, closeAnswering("No")) << output();

  restart();
  const auto frame = editorFrame("\\main.c");
  ASSERT_TRUE(frame) << "the editor comes back with the workspace";
  shot("restored");
  click(frame->client.center());
  type("q");
  EXPECT_TRUE(editorFrame("main.c *")) << "the restored editor takes typing";
  shot("typed");
}

}  // namespace
