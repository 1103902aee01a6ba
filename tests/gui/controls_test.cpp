// The controls as a person meets them in a new project: the group of the
// Timer Settings dialog shows its clock choices and field, a click in the
// Build Settings' optimisation drop-down picks the item under the pointer,
// and the watch window shows its heading row, whose divider sizes the name
// column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"
#include "pictures.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

using gui::ColourOf;
using gui::Highlight;

class GuiControls : public gui::SimulatorSessionTest {
 protected:
  std::optional<Window> dialogOf(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  // Build Settings on the new project's own settings, at the Compiler page.
  std::optional<Window> compilerPage() {
    if (!menu("Project>Build Settings...")) return std::nullopt;
    const auto dialog = dialogOf("Build Settings");
    // The project's own settings: its item in the dialog's tree.
    const auto project = waitItem("treeitem", "Hello.abs files");
    if (!dialog || !project) return std::nullopt;
    click(*project);
    const auto compiler = waitItem("tab", "Compiler");
    if (!compiler) return std::nullopt;
    click(*compiler);
    return dialog;
  }
  // The drop-down box on the line of a label of the dialog.
  std::optional<Window> boxBeside(const Window& dialog, const std::string& labelText) {
    const auto label = waitWindow(Match().withText(labelText).ofClass("Static").inside(dialog));
    if (!label) return std::nullopt;
    std::optional<Window> box;
    waitUntil(
        [&](const Tree& t) {
          for (const Window* w : t.findAll(Match().ofClass("ComboBox").inside(dialog)))
            if (w->visible && w->rect.top <= label->rect.center().y && w->rect.bottom > label->rect.center().y)
              box = *w;
          return box.has_value();
        },
        "the box beside " + labelText);
    return box;
  }
};

// The optimisation drop-down of the Compiler page: each item clicked where
// the list draws it is the one chosen, and the pointer's row is the one
// drawn highlighted, on the way down and back up.
TEST_F(GuiControls, AClickInTheOptimisationDropDownPicksTheItemUnderThePointer) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  const auto dialog = compilerPage();
  ASSERT_TRUE(dialog) << tree().describe();
  const auto box = boxBeside(*dialog, "&Optimisation:");
  ASSERT_TRUE(box) << tree().describe();
  shot("compiler page");

  // Down the list, then back up.
  for (int round = 0; round < 8; ++round) {
    PickByTheMouse(
        *box,
        [round](std::size_t n) {
          return round < static_cast<int>(n) ? n - 1 - static_cast<std::size_t>(round) % n
                                             : static_cast<std::size_t>(round) % n;
        },
        round == 0);
    ASSERT_FALSE(HasFatalFailure());
  }
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()));
}

// The Compiler page's Code generation category: its buttons (Sections...,
// the two Default buttons) show their captions, none under another control.
TEST_F(GuiControls, TheCodeGenerationButtonsShowTheirCaptions) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  const auto dialog = compilerPage();
  ASSERT_TRUE(dialog) << tree().describe();
  // The category, chosen by the keyboard.
  const auto box = boxBeside(*dialog, "&Category:");
  ASSERT_TRUE(box) << tree().describe();
  ASSERT_TRUE(clickToFocus(*box, "the category box"));
  int downs = 0;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(box->hwnd);
        if (now && now->text == "Code generation") return true;
        if (now && now->focused && downs < 8) {
          key("Down");
          ++downs;
        }
        settle();
        return false;
      },
      "Code generation chosen"))
      << tree().describe();
  key("Return");
  ASSERT_TRUE(waitGone(Match().ofClass("ComboLBox").topLevel()));
  ASSERT_TRUE(waitWindow(Match().withText("&Sections...").ofClass("Button").inside(*dialog))) << tree().describe();
  settle();
  shot("code generation");
  // Every push button of the dialog shows its caption in the middle of its face.
  int buttons = 0;
  const Tree shown = tree();
  for (const Window* w : shown.findAll(Match().ofClass("Button").inside(*dialog))) {
    if (!w->visible || (w->style & 0x0F) > 1) continue;  // push buttons only
    ++buttons;
    const Rect middle{w->rect.left + w->rect.width() / 4, w->rect.top + 3, w->rect.right - w->rect.width() / 4,
                      w->rect.bottom - 3};
    EXPECT_GT(inkIn(middle).width(), 6) << "the caption of " << w->text << " at " << w->rect;
  }
  EXPECT_GE(buttons, 5);
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Build Settings").ofClass("#32770").topLevel()));
}

// The watch window's properties sheet offers the context-help button in
// its caption.
TEST_F(GuiControls, TheWatchPropertiesSheetOffersContextHelp) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  const auto sheet = OpenWatchProperties();
  ASSERT_TRUE(sheet) << tree().describe();
  EXPECT_NE(0u, sheet->exStyle & 0x400u) << "no context-help button in the caption";
  shot("watch properties");
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Watch Properties").topLevel()));
}

// The watch window's heading row names its columns above the rows; a drag
// of the divider after the name column makes that column wider.
TEST_F(GuiControls, TheWatchWindowShowsItsHeadingRowAndItsDividerSizesTheColumn) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Watch"));
  std::vector<Item> headings;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        headings.clear();
        for (const Item& i : t.items)
          if (i.kind == "column" && i.rect.width() > 0) headings.push_back(i);
        return headings.size() >= 2;
      },
      "the heading row"))
      << tree().describe();
  EXPECT_EQ("Name", headings[0].text);
  EXPECT_EQ("Value", headings[1].text);
  // Drawn: the headings' texts show in their cells, and the rows begin below.
  for (const Item& h : headings) {
    const Rect ink = inkIn(Rect{h.rect.left + 2, h.rect.top + 2, h.rect.right - 2, h.rect.bottom - 2});
    EXPECT_GT(ink.width(), 8) << h.text << " at " << h.rect;
  }
  const Tree now = tree();
  for (const Item& i : now.items)
    if (i.kind == "treerow" && i.rect.left >= headings[0].rect.left && i.rect.left < headings[1].rect.right &&
        i.rect.top >= headings[0].rect.top - 400 && i.rect.bottom <= headings[0].rect.bottom + 800)
      if (i.rect.top < headings[0].rect.bottom && i.rect.bottom > headings[0].rect.top)
        ADD_FAILURE() << "the row " << i.text << " lies under the heading row at " << i.rect;
  shot("watch heading row");

  // The divider after Name, dragged 60 pixels to the right.
  const Rect name = headings[0].rect;
  drag(Point{name.right, name.center().y}, Point{name.right + 60, name.center().y});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "column" && i.text == "Name" && i.rect.left == name.left)
            return i.rect.width() == name.width() + 60;
        return false;
      },
      "the name column 60 pixels wider"))
      << tree().describe();
  shot("name column wider");
}

// Timer Settings from the run timer's menu in the debugger tree: the group
// of the simulator's clock shows its choices and its field.
TEST_F(GuiControls, TheTimerSettingsGroupShowsItsClockChoicesAndField) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TimerSettingsShowTheClock();
}

}  // namespace

namespace {

constexpr long long kFirstPane = 0xE900;     // the splitter's and its first pane's id
constexpr long long kFirstHScroll = 0xEA00;  // the splitter's bar of its first column
constexpr long long kFirstVScroll = 0xEA10;  // and of its first row

// main.c's window split by a drag from its split box, then the bar between
// the two views dragged: each view keeps the rest, and the bar follows.
TEST_F(GuiControls, TheSourceWindowSplitsFromItsBoxAndItsSplitBarSizesTheViews) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  // The splitter of main.c's window, its panes and its scroll bars.
  struct Split {
    Window splitter;
    std::vector<Window> panes, vbars, hbars;
  };
  const auto splitOf = [](const Tree& t) -> std::optional<Split> {
    const Window* frame = t.find(Match().startingWith("C:\\Hello\\main.c"));
    if (!frame) return std::nullopt;
    for (const Window& w : t.windows)
      if (w.parent == frame->hwnd && w.id == kFirstPane && w.visible) {
        Split s{w, {}, {}, {}};
        for (const Window& p : t.windows) {
          if (p.parent != w.hwnd || !p.visible) continue;
          if (p.id >= kFirstPane && p.id < kFirstPane + 0x20) s.panes.push_back(p);
          if (p.id >= kFirstHScroll && p.id < kFirstHScroll + 0x10) s.hbars.push_back(p);
          if (p.id >= kFirstVScroll && p.id < kFirstVScroll + 0x10) s.vbars.push_back(p);
        }
        return s;
      }
    return std::nullopt;
  };
  std::optional<Split> split;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) { return (split = splitOf(t)) && split->panes.size() == 1 && split->vbars.size() == 1; },
      "main.c's window with one view and its vertical bar"))
      << tree().describe();
  const Rect whole = split->splitter.rect;
  const Rect view = split->panes[0].rect;
  const Rect vbar = split->vbars[0].rect;
  EXPECT_EQ(view.top, whole.top) << "the text reaches the window's top";
  ASSERT_GT(vbar.top, whole.top) << "the split box above the vertical bar";
  EXPECT_TRUE(split->hbars.empty()) << "no horizontal bar unless the options ask for one";
  shot("one view, the box above its bar");
  const int first = whole.height() / 3;
  // A drag down from the top edge of the text splits nothing: the window
  // still has its box when the drag from the box follows.
  drag(gui::Point{view.left + view.width() / 2, view.top + 2},
       gui::Point{view.left + view.width() / 2, whole.top + 40});
  // The box: the strip above the vertical bar.
  const gui::Point box{vbar.center().x, (whole.top + vbar.top) / 2};
  drag(box, gui::Point{box.x, whole.top + first});
  // The split comes with the drag's first steps, the bar follows the rest.
  Rect upper, lower;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (!(split = splitOf(t)) || split->panes.size() != 2) return false;
        upper = split->panes[0].rect;
        lower = split->panes[1].rect;
        if (upper.top > lower.top) std::swap(upper, lower);
        return std::abs(upper.bottom - (whole.top + first)) <= 6;
      },
      "main.c's window in two views, the upper one ending where the drag ended"))
      << tree().describe();
  EXPECT_GT(lower.top, upper.bottom) << "a bar between the views";
  EXPECT_EQ(lower.bottom, whole.bottom);
  EXPECT_EQ(split->vbars.size(), 2u) << "a vertical bar for each view";
  EXPECT_TRUE(split->hbars.empty()) << "no horizontal bar in either view";
  // The bar between them is drawn raised: ink along it.
  const Rect bar{upper.left, upper.bottom, upper.right, lower.top};
  EXPECT_GT(inkIn(bar).width(), upper.width() / 2) << bar;
  shot("split in two");

  // The bar dragged 80 pixels down.
  const gui::Point grip{bar.center().x, bar.center().y};
  drag(grip, gui::Point{grip.x, grip.y + 80});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        split = splitOf(t);
        if (!split || split->panes.size() != 2) return false;
        Rect a = split->panes[0].rect, b = split->panes[1].rect;
        if (a.top > b.top) std::swap(a, b);
        return a.height() == upper.height() + 80 && b.height() == lower.height() - 80;
      },
      "the upper view 80 pixels taller, the lower one shorter"))
      << tree().describe();
  shot("bar dragged");
}

}  // namespace

namespace {

// A tool bar dragged by its gripper into the middle of the frame floats
// there in a small frame of its own; its frame's caption drags it on.
TEST_F(GuiControls, AToolBarDraggedByItsGripperFloatsWhereItIsLetGo) {
  std::vector<Item> grippers;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        grippers.clear();
        for (const Item& i : t.items)
          if (i.kind == "gripper") grippers.push_back(i);
        return !grippers.empty();
      },
      "the tool bars' grippers"))
      << tree().describe();
  const Item grip = grippers.front();
  const Window frame = mainFrame();
  shot("grippers");
  // Each gripper stands before its bar's first button.
  const Tree bars = tree();
  for (const Item& g : grippers) {
    int firstLeft = 1 << 30;
    for (const Item& b : bars.items)
      if (b.kind == "toolbutton" && b.window == g.window) firstLeft = std::min(firstLeft, b.rect.left);
    EXPECT_LE(g.rect.right, firstLeft) << g.text;
  }
  const Point to{frame.rect.center().x, frame.rect.center().y};
  drag(grip.rect.center(), to);
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* bar = t.byHandle(grip.window);
        if (!bar || !bar->visible) return false;
        for (const Item& i : t.items)
          if (i.kind == "gripper" && i.window == grip.window) return false;
        // In a frame of its own, at the point where it was let go.
        const Window* w = bar;
        while (w && w->parent) w = t.byHandle(w->parent);
        return w && w->hwnd != frame.hwnd && w->rect.contains(to);
      },
      "the bar floating where it was let go"))
      << tree().describe();
  shot("floating");
}

}  // namespace

namespace {

// The watch window dragged by its caption onto the output window joins its
// row; the split bar between the two sizes them against each other.
TEST_F(GuiControls, TwoDockingWindowsInOneRowAreSizedByTheirSplitBar) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(menu("View>Watch"));
  std::optional<Item> watch, out;
  const auto captions = [&](const Tree& t) {
    watch.reset();
    out.reset();
    for (const Item& i : t.items)
      if (i.kind == "barcaption" && i.text == "Watch")
        watch = i;
      else if (i.kind == "barcaption" && i.text == "Output")
        out = i;
    return watch && out;
  };
  ASSERT_TRUE(waitUntil(captions, "the watch and output windows' captions")) << tree().describe();
  const Window outBar = *tree().byHandle(out->window);
  // Onto the output window's right half.
  const Point onto{outBar.rect.left + outBar.rect.width() * 3 / 4, outBar.rect.center().y};
  drag(Point{watch->rect.left + 40, watch->rect.center().y}, onto);
  std::optional<Window> left, right;
  const auto sideBySide = [&](const Tree& t) {
    if (!captions(t)) return false;
    const Window* w = t.byHandle(watch->window);
    const Window* o = t.byHandle(out->window);
    if (!w || !o || w->rect.top != o->rect.top || w->rect.bottom != o->rect.bottom) return false;
    left = w->rect.left < o->rect.left ? *w : *o;
    right = w->rect.left < o->rect.left ? *o : *w;
    return left->rect.right < right->rect.left;
  };
  ASSERT_TRUE(waitUntil(sideBySide, "the watch window beside the output window in one row")) << tree().describe();
  shot("side by side");
  const Rect gap{left->rect.right, left->rect.top, right->rect.left, left->rect.bottom};
  EXPECT_LE(gap.width(), 8) << gap;
  const int leftWidth = left->rect.width(), rightWidth = right->rect.width();
  const Point grip{gap.center().x, gap.center().y};
  drag(grip, Point{grip.x - 120, grip.y});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* l = t.byHandle(left->hwnd);
        const Window* r = t.byHandle(right->hwnd);
        return l && r && std::abs(l->rect.width() - (leftWidth - 120)) <= 1 &&
               std::abs(r->rect.width() - (rightWidth + 120)) <= 1;
      },
      "the left window 120 pixels narrower, the right one wider"))
      << tree().describe();
  shot("split bar dragged");
}

}  // namespace

namespace {

// Of the new project's two source windows, the one behind comes in front
// when its caption is clicked, once the front one was moved aside by its
// caption to show it.
TEST_F(GuiControls, AClickOnTheCaptionOfTheWindowBehindBringsItInFront) {
  NewProject();
  ASSERT_FALSE(HasFatalFailure());
  std::optional<Window> readme, source;
  const auto windows = [&](const Tree& t) {
    readme.reset();
    source.reset();
    if (const Window* w = t.find(Match().withText("C:\\Hello\\Readme.txt"))) readme = *w;
    if (const Window* w = t.find(Match().withText("C:\\Hello\\main.c"))) source = *w;
    return readme && source && readme->visible && source->visible;
  };
  ASSERT_TRUE(waitUntil(windows, "the two source windows")) << tree().describe();
  ASSERT_EQ(readme->rect, source->rect) << "one on the other";
  const Rect was = readme->rect;
  // The front one moved aside by its caption.
  const Point grab{was.left + 80, was.top + 10};
  drag(grab, Point{grab.x + 300, grab.y + 150});
  std::optional<Window> front, back;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (!windows(t) || readme->rect == source->rect) return false;
        front = readme->rect == was ? source : readme;
        back = readme->rect == was ? readme : source;
        return front->rect.left == was.left + 300;
      },
      "the front window moved aside"))
      << tree().describe();
  // Where both lie, the front one shows.
  const Rect both{front->rect.left + 40, front->rect.top + 60, front->rect.left + 200, front->rect.top + 120};
  const std::string frontShown = pixelsIn(both);
  shot("one moved aside");
  click(Point{back->rect.left + 60, back->rect.top + 10});
  EXPECT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(both) != frontShown; }, "the window behind in front"))
      << back->text;
  EXPECT_TRUE(back->rect.contains(Point{both.left, both.top})) << back->rect << " " << both;
  shot("the other in front");
}

}  // namespace

namespace {

// The debugger options' Source page, larger than the sheet's own pages:
// the sheet holds it above OK and Cancel, and its "Mixed window" group
// shows its check boxes.
TEST_F(GuiControls, TheSourcePageLiesWholeAboveTheSheetsButtonsAndItsGroupShowsItsControls) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  TheSourcePageShowsTheMixedGroup();
}

}  // namespace
