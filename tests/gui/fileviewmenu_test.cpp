// The file view's context menu leaves the editor beside it as it was: while
// the menu is open, the source window's gutter and first letters stay drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"
#include "sourcemarks.h"

namespace {

using gui::Match;
using gui::Rect;
using gui::Tree;
using gui::Window;

class GuiFileViewMenu : public gui::NewProjectTest {};

TEST_F(GuiFileViewMenu, TheEditorBesideStaysDrawnWhileTheMenuIsOpen) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last)) << last;
  CaretOnSourceLine("main.c", 3);
  ASSERT_FALSE(HasFatalFailure());
  const Tree before = tree();
  const Window* editor = gui::Child(before, "main.c");
  ASSERT_TRUE(editor) << before.describe();
  const auto row = fileViewRow("main.c");
  ASSERT_TRUE(row) << tree().describe();
  // The editor's left part; while the menu is open, what of it is beside
  // the menu (above, below and to its right) shows as before.
  // Its left part: the gutter and the lines' first letters (the caret,
  // which goes with the focus, stands further right).
  const Rect client{editor->client.left, editor->client.top, editor->client.left + 100, editor->client.bottom};
  // Another program holds the clipboard, as on a desktop.
  runOnDisplay("printf 'copied elsewhere' | xclip -i -selection clipboard >/dev/null 2>&1");
  ASSERT_TRUE(
      waitUntil([&](const Tree&) { return clipboardText() == "copied elsewhere"; }, "xclip holding the clipboard"));
  // The person was typing: the editor has the focus when the right click
  // comes, and the caret stands where the click put it.
  click(gui::Point{editor->client.left + 200, editor->client.top + 40});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* e = t.byHandle(editor->hwnd);
        if (!e) return false;
        bool caretRight = false;
        for (const gui::Item& i : t.items)
          caretRight |= i.kind == "caret" && i.rect.left >= client.right && i.rect.top < editor->client.top + 60;
        for (const Window& w : t.windows)
          if (w.focused && (w.hwnd == e->hwnd || t.isDescendant(e->hwnd, w.hwnd))) return caretRight;
        return false;
      },
      "the focus in the editor, its caret where the click put it"));
  settle();
  const std::string drawn = pixelsIn(client);
  ASSERT_TRUE(inkIn(Rect{client.left, client.top, client.left + 80, client.bottom}).width() > 0)
      << "the editor's left part shows the source";
  shot("before the menu");
  rightClick(row->rect.center());
  const auto menuWindow = waitWindow(Match().ofClass("#32768").topLevel());
  ASSERT_TRUE(menuWindow) << tree().describe();
  // The pointer goes down the menu's items, as a person reads them.
  for (const char* item : {"Open", "Open in Source Editor", "Copy", "Properties"})
    if (const auto i = waitItem("menu", item)) move(i->rect.center());
  shot("the file view's menu");
  const Rect m = menuWindow->rect;
  const Rect beside[] = {
      Rect{client.left, client.top, client.right, std::max(client.top, std::min(client.bottom, m.top))},
      Rect{client.left, std::min(client.bottom, std::max(client.top, m.bottom)), client.right, client.bottom},
      Rect{std::min(client.right, std::max(client.left, m.right)), std::max(client.top, m.top), client.right,
           std::min(client.bottom, m.bottom)}};
  const Tree now = tree();
  for (const Rect& part : beside) {
    if (part.width() <= 0 || part.height() <= 0) continue;
    // What the part showed before, as pixelsIn gives it, cut from the whole.
    std::string was;
    for (int y = part.top; y < part.bottom; ++y)
      was += drawn.substr(static_cast<std::size_t>(((y - client.top) * client.width() + (part.left - client.left)) * 4),
                          static_cast<std::size_t>(part.width() * 4));
    EXPECT_TRUE(was == pixelsIn(part)) << "the editor's part " << part << " beside the menu " << m
                                       << " changed while the menu is open";
  }
  key("Escape");
  EXPECT_TRUE(waitGone(Match().ofClass("#32768")));
  EXPECT_TRUE(drawn == pixelsIn(client)) << "the editor after the menu";
}

}  // namespace
