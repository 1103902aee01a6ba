// The editor as a person uses it: a source opened from the file view (a
// double click, Enter) is titled with its file and "*" while modified; text copied with Ctrl+C is
// what other programs read from the X clipboard (CLIPBOARD and PRIMARY);
// the Find, Replace and Jump sheet opens each time it is asked for, with
// the word at the caret.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
  // The text of a line of the editor (0: none shown).
  std::string lineText(const Tree& t, const Window& frame, int line) {
    for (const gui::Item& i : t.items)
      if (i.kind == "editline" && i.index == line && t.isDescendant(frame.hwnd, i.window)) return i.text;
    return {};
  }
  // The status bar's caret pane ("Ln 2, Col 5").
  static std::string CaretPane(const Tree& t) {
    for (const gui::Item& i : t.items)
      if (i.kind == "statuspane" && i.id == 39209) return i.text;
    return {};
  }
  // The right part of the caret pane as drawn, where its column shows.
  std::string caretPanePixels() {
    for (const gui::Item& i : tree().items)
      if (i.kind == "statuspane" && i.id == 39209)
        return pixelsIn(gui::Rect{i.rect.right - 40, i.rect.top + 3, i.rect.right - 3, i.rect.bottom - 3});
    return {};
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

// The New Window button of the editor's tool bar opens a second window on
// the source: both show its text, and text typed into one shows in both.
TEST_F(GuiEditor, TheNewWindowButtonOpensASecondWindowOnTheSource) {
  const auto frame = openMain();
  ASSERT_TRUE(frame) << output();
  std::optional<gui::Item> button;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        button.reset();
        for (const gui::Item& i : t.items)
          if (i.kind == "toolbutton" && i.id == 39213 && (i.state & 0x400) == 0) button = i;
        return button.has_value();
      },
      "the New Window button enabled"))
      << tree().describe();
  shot("main.c and the enabled New Window button");
  click(*button);
  const auto windows = [](const Tree& t) {
    std::vector<Window> found;
    for (const Window& w : t.windows)
      if (w.visible && (EndsWith(w.text, "main.c:1") || EndsWith(w.text, "main.c:2") ||
                        EndsWith(w.text, "main.c:1 *") || EndsWith(w.text, "main.c:2 *")))
        found.push_back(w);
    return found;
  };
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return windows(t).size() == 2; }, "two windows on main.c"))
      << tree().describe();
  shot("two windows on main.c");
  type("x");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto both = windows(t);
        if (both.size() != 2) return false;
        for (const Window& w : both)
          if (lineText(t, w, 1).rfind("x", 0) != 0) return false;
        return true;
      },
      "the typed text in both windows"))
      << tree().describe();
  shot("typed into one, shown in both");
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

// Edit > Delete, chosen with the mouse, deletes the selection, and without
// one the character after the caret, as the Del key does.
TEST_F(GuiEditor, EditDeleteRemovesTheSelectionOrTheCharacterAfterTheCaret) {
  const auto frame = openMain();
  ASSERT_TRUE(frame) << output();
  key("ctrl+home");
  key("shift+End");
  ASSERT_TRUE(menu("Edit>Delete"));
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return lineText(t, *frame, 1).empty(); }, "line 1 emptied"))
      << lineText(tree(), *frame, 1);
  shot("selection deleted");
  key("Down");
  key("Home");
  ASSERT_TRUE(menu("Edit>Delete"));
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return lineText(t, *frame, 2) == " return counter;"; },
                        "the first blank of line 2 deleted"))
      << lineText(tree(), *frame, 2);
  shot("character deleted");
}

// The status bar's caret pane follows the caret when a click places it and
// when a key jumps; with nothing going on, the message pane reads "Ready".
TEST_F(GuiEditor, TheStatusBarFollowsTheCaretAndReadsReadyWhenIdle) {
  const auto frame = openMain();
  ASSERT_TRUE(frame) << output();
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "statuspane" && i.index == 0) return i.text == "Ready";
        return false;
      },
      "\"Ready\" in the message pane"));
  for (const gui::Item& i : tree().items) {
    if (i.kind == "statuspane" && i.index == 0) {
      EXPECT_GT(inkIn(gui::Rect{i.rect.left + 3, i.rect.top + 3, i.rect.right - 3, i.rect.bottom - 3}).width(), 20)
          << "\"Ready\" drawn";
    }
  }
  key("ctrl+End");
  EXPECT_TRUE(waitUntil([](const Tree& t) { return CaretPane(t) == "Ln 3, Col 2"; }, "Ln 3, Col 2 after Ctrl+End"))
      << CaretPane(tree());
  const std::string before = caretPanePixels();
  // A click after the end of line 2 puts the caret at its end.
  std::optional<gui::Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "editline" && i.index == 2 && t.isDescendant(frame->hwnd, i.window)) row = i;
        return row.has_value();
      },
      "line 2 shown"));
  click(gui::Point{row->rect.right - 10, row->rect.center().y});
  EXPECT_TRUE(waitUntil([](const Tree& t) { return CaretPane(t) == "Ln 2, Col 18"; }, "Ln 2, Col 17 after the click"))
      << CaretPane(tree());
  // What the pane shows follows its text: "Col 18" is drawn where "Col 2" was.
  EXPECT_NE(caretPanePixels(), before) << "the caret pane drawn anew";
  shot("clicked");
}

// A box selection made with Alt and the mouse on one line shows on that
// line only; the lines below keep their look.
TEST_F(GuiEditor, ABoxSelectionOnOneLineShowsOnThatLineOnly) {
  // Window managers take Alt with a drag to move the window.
  if (managed()) GTEST_SKIP() << "Alt+drag belongs to the window manager";
  const auto frame = openMain();
  ASSERT_TRUE(frame) << output();
  std::optional<gui::Item> rows[4];
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "editline" && i.index >= 1 && i.index <= 3 && t.isDescendant(frame->hwnd, i.window))
            rows[i.index] = i;
        return rows[1] && rows[2] && rows[3];
      },
      "lines 1 to 3 shown"));
  // The lines' text area, as far as the text of line 1 reaches.
  auto area = [&](int n) {
    return gui::Rect{rows[n]->rect.left, rows[n]->rect.top, rows[n]->rect.left + 120, rows[n]->rect.bottom};
  };
  const std::string line1 = pixelsIn(area(1));
  const std::string line2 = pixelsIn(area(2));
  const std::string line3 = pixelsIn(area(3));
  shot("before");
  const int y = rows[1]->rect.center().y;
  holdModifier("alt", true);
  drag(gui::Point{rows[1]->rect.left + 20, y}, gui::Point{rows[1]->rect.left + 90, y});
  holdModifier("alt", false);
  EXPECT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(area(1)) != line1; }, "the block shown on line 1"));
  EXPECT_TRUE(pixelsIn(area(2)) == line2) << "line 2 shows no block";
  EXPECT_TRUE(pixelsIn(area(3)) == line3) << "line 3 shows no block";
  shot("box on line 1");
}

// The matching parenthesis is highlighted by default: a bracket inside a
// string at the caret and its partner take the highlight's dark red as
// brackets elsewhere do.
class GuiEditorBraces : public gui::GuiTest {
 protected:
  GuiEditorBraces() : workspace("char *s = \"f(a)\";\n") { args.push_back(workspace.WindowsPath("ws.zws")); }
  gui::TestWorkspace workspace;
};

TEST_F(GuiEditorBraces, ABracketInAStringAtTheCaretTakesTheHighlightColour) {
  const auto project = waitItem("treebutton", "a.abs files");
  ASSERT_TRUE(project) << output();
  click(*project);
  const auto file = waitItem("treeitem", "main.c");
  ASSERT_TRUE(file);
  doubleClick(file->rect.center());
  std::optional<gui::Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "editline" && i.index == 1 && i.text == "char *s = \"f(a)\";") row = i;
        return row.has_value();
      },
      "line 1 of main.c shown"));
  // The cell width from the ink of the 17 characters of the line.
  const gui::Rect ink = inkIn(row->rect);
  const int cell = (ink.width() + 8) / 17;
  ASSERT_GT(cell, 3) << ink;
  const int left = row->rect.left;
  // A click before the "(" of column 12, the first in the new editor.
  click(gui::Point{left + 12 * cell + cell / 4, row->rect.center().y});
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "statuspane" && i.id == 39209) return i.text == "Ln 1, Col 13";
        return false;
      },
      "the caret before the bracket"));
  // Dark red pixels in the cells of both brackets.
  auto reddish = [&](int column) {
    const std::string colours =
        pixelsIn(gui::Rect{left + column * cell, row->rect.top, left + (column + 1) * cell, row->rect.bottom});
    for (size_t k = 0; k + 4 <= colours.size(); k += 4) {
      const int r = static_cast<unsigned char>(colours[k]), g = static_cast<unsigned char>(colours[k + 1]),
                b = static_cast<unsigned char>(colours[k + 2]);
      if (r > g + 50 && r > b + 50) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitUntil([&](const Tree&) { return reddish(12) && reddish(14); }, "both brackets in dark red"));
  EXPECT_FALSE(reddish(13)) << "the letter between them keeps its colour";
  shot("brackets in a string");
}

}  // namespace
