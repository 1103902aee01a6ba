// The document area of the main frame as a person arranges it: a maximised
// document fills the area as the dock rows around it change, and shows its
// restore and close buttons in the menu bar while its caption is hidden; a
// document dragged up keeps its caption in the area, and one that reaches
// past the area's edge gives the area scroll bars that bring it back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "newproject.h"
#include "windowmenu.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

const Window* Area(const Tree& t) { return t.find(gui::Class("MDIClient")); }

const Window* Document(const Tree& t, const std::string& title) {
  const Window* area = Area(t);
  if (!area) return nullptr;
  for (const Window& w : t.windows)
    if (w.visible && w.parent == area->hwnd && gui::Plain(w.text).rfind(title, 0) == 0) return &w;
  return nullptr;
}

std::optional<Item> PartOf(const Tree& t, std::uint32_t window, const std::string& kind, const std::string& text) {
  for (const Item* i : t.itemsOf(window))
    if (i->kind == kind && i->text == text) return *i;
  return std::nullopt;
}

// The docking bar titled so (not a tool bar).
const Window* Bar(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.cls != "ZmfcControlBar" || gui::Plain(w.text) != title) continue;
    bool buttons = false;
    for (const Item* i : t.itemsOf(w.hwnd)) buttons |= i->kind == "toolbutton";
    if (!buttons) return &w;
  }
  return nullptr;
}

class GuiMdiArea : public gui::NewProjectTest {
 protected:
  void SetUp() override {
    gui::NewProjectTest::SetUp();
    if (HasFatalFailure()) return;
    NewProject();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([](const Tree& t) { return Document(t, "C:\\Hello\\main.c") != nullptr; }, "main.c open"))
        << tree().describe();
  }
  // A caption part of main.c's window ("maximize", "restore", "title", ...).
  std::optional<Item> captionPart(const std::string& part) {
    std::optional<Item> found;
    waitUntil(
        [&](const Tree& t) {
          const Window* w = Document(t, "C:\\Hello\\main.c");
          if (w) found = PartOf(t, w->hwnd, "caption", part);
          return found.has_value();
        },
        "main.c's " + part + " part");
    return found;
  }
  // A button of the maximised document in the frame's menu bar ("restore",
  // "close"), once it shows.
  std::optional<Item> menuBarButton(const Window& frame, const std::string& part) {
    std::optional<Item> found;
    waitUntil([&](const Tree& t) { return (found = PartOf(t, frame.hwnd, "mdibutton", part)).has_value(); },
              part + " in the menu bar");
    return found;
  }
  // main.c's window, or the one titled so, fills the area (its client the
  // area's client).
  static bool fillsArea(const Tree& t, const std::string& title = "C:\\Hello\\main.c") {
    const Window* area = Area(t);
    const Window* w = Document(t, title);
    return area && w && w->client == area->client;
  }
};

TEST_F(GuiMdiArea, AMaximisedDocumentFollowsTheAreaAndItsButtonsAreInTheMenuBar) {
  const auto maximize = captionPart("maximize");
  ASSERT_TRUE(maximize) << tree().describe();
  click(*maximize);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return fillsArea(t); }, "main.c maximised")) << tree().describe();
  const Window frame = mainFrame();
  std::optional<Item> restore, close;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        restore = PartOf(t, frame.hwnd, "mdibutton", "restore");
        close = PartOf(t, frame.hwnd, "mdibutton", "close");
        return restore && close;
      },
      "restore and close in the menu bar"))
      << tree().describe();
  const auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->rect.top, restore->rect.top - 2) << "on the menu bar's row";
  EXPECT_GT(restore->rect.left, file->rect.right);
  EXPECT_LT(restore->rect.right, close->rect.left + 1);
  shot("maximised with its buttons in the menu bar");

  // The Output row goes: the area grows and the document with it.
  const Rect before = Area(tree())->client;
  std::optional<Item> barClose;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* output = Bar(t, "Output");
        if (!output) return false;
        for (const Item* i : t.itemsOf(output->hwnd))
          if (i->kind == "barclose") barClose = *i;
        return barClose.has_value();
      },
      "the Output bar's close button"))
      << tree().describe();
  click(*barClose);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* area = Area(t);
        return !Bar(t, "Output") && area && area->client.bottom > before.bottom && fillsArea(t);
      },
      "the area and the document grown"))
      << tree().describe();
  shot("the dock row gone, the document grown");

  // Restore from the menu bar: the caption is back, the buttons gone.
  restore = PartOf(tree(), frame.hwnd, "mdibutton", "restore");
  ASSERT_TRUE(restore);
  click(*restore);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Document(t, "C:\\Hello\\main.c");
        return w && PartOf(t, w->hwnd, "caption", "maximize") && !PartOf(t, frame.hwnd, "mdibutton", "restore");
      },
      "main.c restored"))
      << tree().describe();
  shot("restored");

  // Maximised again, the menu bar's close closes it.
  click(*captionPart("maximize"));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return fillsArea(t); }, "main.c maximised again"));
  close = menuBarButton(frame, "close");
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !Document(t, "C:\\Hello\\main.c"); }, "main.c closed"))
      << tree().describe();
}

// With main.c maximised, the document made active in its place comes up
// maximised, by its Window menu entry, by Ctrl+F6, and when the maximised
// one closes; the one before it is restored.
TEST_F(GuiMdiArea, TheDocumentMadeActiveTakesTheMaximisedState) {
  const std::string readme = "C:\\Hello\\Readme.txt", source = "C:\\Hello\\main.c";
  const auto maximize = captionPart("maximize");
  ASSERT_TRUE(maximize) << tree().describe();
  click(*maximize);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return fillsArea(t); }, "main.c maximised")) << tree().describe();
  // Only the maximised one fills the area and it is on top; the other has
  // its caption with a maximize box.
  const auto maximisedOnTop = [&](const std::string& title, const std::string& other) {
    return waitUntil(
        [&](const Tree& t) {
          const Window* area = Area(t);
          const Window* w = Document(t, title);
          const Window* o = Document(t, other);
          if (!area || !w || !fillsArea(t, title)) return false;
          if (o && (fillsArea(t, other) || !PartOf(t, o->hwnd, "caption", "maximize"))) return false;
          for (const Window& k : t.windows)
            if (k.visible && k.parent == area->hwnd) return k.hwnd == w->hwnd;
          return false;
        },
        title + " maximised on top");
  };
  ASSERT_TRUE(menu("Window"));
  std::optional<Item> entry;
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return (entry = gui::MenuEntryHolding(t, "Readme.txt")).has_value(); },
                        "the Window menu's entry of Readme.txt"))
      << tree().describe();
  shot("main.c maximised, the Window menu");
  click(*entry);
  EXPECT_TRUE(maximisedOnTop(readme, source)) << tree().describe();
  shot("Readme.txt maximised from the Window menu");
  key("ctrl+F6");
  EXPECT_TRUE(maximisedOnTop(source, readme)) << tree().describe();
  shot("main.c maximised by Ctrl+F6");
  // The menu bar's close closes main.c: Readme.txt takes its place.
  const Window frame = mainFrame();
  const auto close = menuBarButton(frame, "close");
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !Document(t, source); }, "main.c closed")) << tree().describe();
  EXPECT_TRUE(maximisedOnTop(readme, source)) << tree().describe();
  EXPECT_TRUE(menuBarButton(frame, "restore"));
  shot("Readme.txt maximised after main.c closed");
}

TEST_F(GuiMdiArea, ADraggedDocumentKeepsItsCaptionInTheAreaAndScrollBarsReachIt) {
  auto title = captionPart("title");
  ASSERT_TRUE(title) << tree().describe();
  const Rect area = Area(tree())->client;
  const int top = Document(tree(), "C:\\Hello\\main.c")->rect.top;
  // Down a little: the caption moves the window.
  drag(Point{title->rect.left + 60, title->rect.center().y}, Point{title->rect.left + 60, title->rect.center().y + 80});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Document(t, "C:\\Hello\\main.c");
        return w && w->rect.top == top + 80;
      },
      "main.c moved down"))
      << tree().describe();
  title = captionPart("title");
  // Up past the area's top, under the tool bars.
  drag(Point{title->rect.left + 60, title->rect.center().y}, Point{title->rect.left + 60, area.top - 150});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Document(t, "C:\\Hello\\main.c");
        return w && w->rect.top == area.top;
      },
      "main.c's top at the area's top"))
      << tree().describe() << area;
  const auto kept = captionPart("title");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->rect.inside(area)) << kept->rect << " in " << area;
  shot("the caption kept in the area");

  // Down until most of it is past the area's bottom: a vertical scroll bar.
  drag(Point{kept->rect.left + 60, kept->rect.center().y}, Point{kept->rect.left + 60, area.bottom - 60});
  std::optional<Item> bar;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* a = Area(t);
        if (a)
          for (const Item* i : t.itemsOf(a->hwnd))
            if (i->kind == "scrollbar" && i->index == 1) bar = *i;
        return bar.has_value();
      },
      "the area's vertical scroll bar"))
      << tree().describe();
  shot("the area's scroll bar");
  // Its lower arrow scrolls the document up into view.
  const int topBefore = Document(tree(), "C:\\Hello\\main.c")->rect.top;
  for (int i = 0; i < 5; ++i) click(Point{bar->rect.center().x, bar->rect.bottom - 5});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Document(t, "C:\\Hello\\main.c");
        return w && w->rect.top < topBefore;
      },
      "main.c scrolled up"))
      << tree().describe();
  shot("scrolled");
}

}  // namespace
