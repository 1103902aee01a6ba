// The debugger's windows as a person arranges them, on a new Vorn project
// in debug mode on the simulator: opened from View they share a row along
// the bottom and leave the source window its room; a bar's caption drags
// it to another side, beside another bar or out into a floating frame,
// and a double click on that frame's caption docks it again; the close
// box hides a bar and View brings it back where it was; Build Mode takes
// the debugger's windows away and Debug Mode brings them back as they
// were left, also after the IDE was closed and started again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "debugsettings.h"
#include "harness.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

// Whether a window's text names the bar: its title, or its title and a
// state after " - " (the watch window's "Watch - RAM monitor: ...").
bool Names(const std::string& text, const std::string& title) {
  const std::string plain = gui::Plain(text);
  return plain == title || plain.rfind(title + " - ", 0) == 0;
}

// The docking bar of that title (its caption text), shown; a tool bar of
// that name (its buttons its own items) is not one.
const Window* Bar(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows) {
    if (!w.visible || w.cls != "ZmfcControlBar" || !Names(w.text, title)) continue;
    bool buttons = false;
    for (const Item* i : t.itemsOf(w.hwnd)) buttons |= i->kind == "toolbutton";
    if (!buttons) return &w;
  }
  return nullptr;
}

// A part of a bar's caption: "barcaption" or "barclose".
std::optional<Item> BarPart(const Tree& t, const std::string& title, const std::string& kind) {
  const Window* bar = Bar(t, title);
  if (!bar) return std::nullopt;
  for (const Item* i : t.itemsOf(bar->hwnd))
    if (i->kind == kind) return *i;
  return std::nullopt;
}

// The top-level window that holds the bar.
const Window* TopOf(const Tree& t, const Window* w) {
  while (w && !w->topLevel()) w = t.byHandle(w->parent);
  return w;
}

// The bar floats: its top-level window is a frame of its own (not the
// main frame) with a caption that names it.
bool Floats(const Tree& t, const std::string& title) {
  const Window* top = TopOf(t, Bar(t, title));
  if (!top || top == t.mainFrame()) return false;
  for (const Item* i : t.itemsOf(top->hwnd))
    if (i->kind == "caption" && i->text == "title") return Names(top->text, title);
  return false;
}

bool Docked(const Tree& t, const std::string& title) {
  const Window* bar = Bar(t, title);
  return bar && TopOf(t, bar) == t.mainFrame();
}

// The frame's middle (the MDI client) as it is now.
const Window* Middle(const Tree& t) { return t.find(Match().ofClass("MDIClient")); }

const char* const kSix[] = {"Register", "Memory", "Call Stack", "Watch", "Symbol", "Assemble"};
const char* const kRegister = "Register[0]";
const char* const kMemory = "Memory[0]";

class GuiWindowLayout : public gui::NewProjectDebugTest {
 protected:
  void EnterDebugMode() {
    NewProject();
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    ASSERT_TRUE(WaitDebugMode());
  }
  bool WaitDebugMode() {
    return waitUntil(
        [&](const Tree& t) {
          AnswerNoToTheBuilder(t);
          return gui::StoppedInDebugMode(t);
        },
        "the program written and stopped");
  }
  // The six windows opened from View, each shown once its command ran.
  void OpenSix() {
    const std::vector<std::string> titles = {kRegister, kMemory, "Call Stack", "Watch", "Symbol", "Assemble"};
    for (size_t i = 0; i < titles.size(); ++i) {
      ASSERT_TRUE(menu(std::string("View>") + kSix[i])) << kSix[i];
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            const Window* b = Bar(t, titles[i]);
            return b && b->rect.width() > 40;
          },
          titles[i] + " shown"))
          << tree().describe();
    }
  }
  // Drags a bar by its caption (left of its close box) to a point.
  void DragCaption(const std::string& title, Point to) {
    const auto cap = BarPart(tree(), title, "barcaption");
    ASSERT_TRUE(cap) << title << "\n" << tree().describe();
    drag(Point{cap->rect.left + 30, cap->rect.center().y}, to);
  }
  // The register window docked at reg, the watch window floating at watch.
  bool AsLeft(const Rect& reg, const Rect& watch, const std::string& what) {
    const bool ok = waitUntil(
        [&](const Tree& t) {
          const Window* r = Bar(t, kRegister);
          const Window* w = TopOf(t, Bar(t, "Watch"));
          return r && w && r->rect == reg && Floats(t, "Watch") && w->rect == watch;
        },
        what);
    if (!ok) ADD_FAILURE() << "register " << reg << ", watch " << watch << "\n" << tree().describe();
    return ok;
  }
  // The bars' rectangles by title, for comparisons.
  std::optional<Rect> RectOf(const std::string& title) {
    const Tree t = tree();
    const Window* b = Bar(t, title);
    return b ? std::optional<Rect>(b->rect) : std::nullopt;
  }
};

TEST_F(GuiWindowLayout, TheSixWindowsShareARowAndLeaveTheSourceItsRoom) {
  EnterDebugMode();
  const auto source = fileViewRow("main.c");
  ASSERT_TRUE(source) << tree().describe();
  doubleClick(source->rect.center());
  ASSERT_TRUE(waitWindow(Match().startingWith("C:\\Hello\\main.c")));
  OpenSix();
  const Tree t = tree();
  const Window* frame = t.mainFrame();
  const Window* middle = Middle(t);
  ASSERT_TRUE(frame && middle);
  // Every window docked in one row along the bottom, none wider than the
  // frame's half, each at its own place in the row.
  std::vector<Rect> rects;
  for (const char* title : {kRegister, kMemory, "Call Stack", "Watch", "Symbol", "Assemble"}) {
    const Window* b = Bar(t, title);
    ASSERT_TRUE(b) << title;
    EXPECT_TRUE(Docked(t, title)) << title;
    EXPECT_GE(b->rect.top, middle->rect.bottom) << title << " under the middle";
    EXPECT_LE(b->rect.width(), frame->client.width() / 2) << title;
    EXPECT_GE(b->rect.height(), 100) << title << " tall enough to show some lines";
    if (!rects.empty()) {
      EXPECT_EQ(rects.front().top, b->rect.top) << title << " in the row";
    }
    for (const Rect& r : rects) EXPECT_TRUE(b->rect.left >= r.right || b->rect.right <= r.left) << title;
    rects.push_back(b->rect);
  }
  // The middle keeps at least half of the room it shares with the docked windows.
  EXPECT_GE(middle->rect.height() * 2, frame->client.bottom - middle->rect.top - 60) << middle->rect;

  // The source window, maximised as a person does, shows twenty lines and
  // more beside them.
  std::optional<Item> maximize;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        if (const Window* w = now.find(Match().startingWith("C:\\Hello\\main.c")))
          for (const Item* i : now.itemsOf(w->hwnd))
            if (i->kind == "caption" && i->text == "maximize") maximize = *i;
        return maximize.has_value();
      },
      "the source window's maximize box"));
  click(*maximize);
  int lines = 0;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        const Window* w = now.find(Match().startingWith("C:\\Hello\\main.c"));
        const Window* view = w ? now.find(Match().ofClass("SECEdit").inside(*w)) : nullptr;
        if (!view) view = w;
        int height = 0;
        for (const Item& i : now.items)
          if (i.kind == "editline" && w && now.isDescendant(w->hwnd, i.window)) height = i.rect.height();
        lines = height > 0 && view ? view->client.height() / height : 0;
        const Window* mdi = Middle(now);
        return w && mdi && w->rect.top <= mdi->rect.top && lines >= 20;
      },
      "twenty lines of the source window"))
      << "room for " << lines << " lines\n"
      << tree().describe();
  shot("six windows beside the source");
}

TEST_F(GuiWindowLayout, CaptionsDragTheBarsToASideBesideEachOtherAndOutToFloat) {
  EnterDebugMode();
  OpenSix();
  shot("six windows");
  const Tree before = tree();
  const Window* middle = Middle(before);
  const Window* frame = before.mainFrame();
  ASSERT_TRUE(middle && frame);

  // To the right side: the register window stands there, from the top of
  // the middle down.
  DragCaption(kRegister, Point{middle->rect.right - 6, middle->rect.center().y});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* r = Bar(t, kRegister);
        return r && r->rect.right == frame->client.right && r->rect.height() > r->rect.width() && Docked(t, kRegister);
      },
      "the register window docked at the right"))
      << tree().describe();
  shot("register at the right");
  // Its inner edge, towards the middle, sizes it.
  const Rect docked = *RectOf(kRegister);
  drag(Point{docked.left + 2, docked.center().y}, Point{docked.left - 98, docked.center().y});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* r = Bar(t, kRegister);
        return r && r->rect.width() == docked.width() + 100 && r->rect.right == docked.right;
      },
      "the register window 100 wider"))
      << tree().describe() << docked;

  // The memory window onto the register window's lower half: both share
  // that row, the register window above.
  const Rect reg = *RectOf(kRegister);
  DragCaption(kMemory, Point{reg.center().x, reg.bottom - reg.height() / 4});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* r = Bar(t, kRegister);
        const Window* m = Bar(t, kMemory);
        return r && m && r->rect.left == m->rect.left && r->rect.right == m->rect.right &&
               r->rect.bottom <= m->rect.top && m->rect.right == frame->client.right;
      },
      "the memory window beside the register window"))
      << tree().describe();
  shot("memory beside register");

  // The watch window into the middle: it floats in a frame of its own with
  // its caption, where it was let go.
  const Tree now = tree();
  const Window* mid = Middle(now);
  ASSERT_TRUE(mid);
  const Point drop{mid->rect.center().x - 100, mid->rect.center().y - 50};
  DragCaption("Watch", drop);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return Floats(t, "Watch"); }, "the watch window floating"))
      << tree().describe();
  const Tree floating = tree();
  const Window* box = TopOf(floating, Bar(floating, "Watch"));
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->rect.contains(drop)) << box->rect;
  shot("watch floating");

  // A double click on its caption docks it again, back in the bottom row.
  std::optional<Item> title;
  for (const Item* i : floating.itemsOf(box->hwnd))
    if (i->kind == "caption" && i->text == "title") title = *i;
  ASSERT_TRUE(title);
  doubleClick(Point{title->rect.left + 20, title->rect.center().y});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = Bar(t, "Watch");
        const Window* c = Bar(t, "Call Stack");
        return w && c && Docked(t, "Watch") && w->rect.top == c->rect.top;
      },
      "the watch window docked again"))
      << tree().describe();
  shot("watch docked again");

  // Ctrl held keeps a bar from docking: the symbol window dragged to the
  // left side floats there.  Ctrl is let go once the bar is seen dropped,
  // as a person does: a manager that holds the pointer's events for a
  // click of its own (xfwm4's click to focus) may pass the drag on only
  // after a key let go meanwhile, and the drop is then made without Ctrl.
  const Tree last = tree();
  const Window* m = Middle(last);
  ASSERT_TRUE(m);
  const auto cap = BarPart(last, "Symbol", "barcaption");
  ASSERT_TRUE(cap);
  holdModifier("ctrl", true);
  drag(Point{cap->rect.left + 30, cap->rect.center().y}, Point{m->rect.left + 6, m->rect.center().y});
  const bool floats = waitUntil([&](const Tree& t) { return Floats(t, "Symbol"); }, "the symbol window floating");
  holdModifier("ctrl", false);
  ASSERT_TRUE(floats) << tree().describe();
  shot("symbol floating with ctrl");
}

TEST_F(GuiWindowLayout, TheCloseBoxHidesABarAndViewBringsItBackInPlace) {
  EnterDebugMode();
  OpenSix();
  const Rect callStack = *RectOf("Call Stack");
  const auto close = BarPart(tree(), "Call Stack", "barclose");
  ASSERT_TRUE(close) << tree().describe();
  click(*close);
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !Bar(t, "Call Stack"); }, "the call stack window gone"));
  shot("call stack closed");
  // The View item is a check item: not checked now.
  auto view = waitItem("menubar", "View");
  ASSERT_TRUE(view);
  click(*view);
  const auto item = waitItem("menu", "Call Stack");
  ASSERT_TRUE(item) << tree().describe();
  EXPECT_EQ(0u, item->state & 0x8) << "not checked while hidden";
  shot("view menu");
  click(*item);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* c = Bar(t, "Call Stack");
        return c && c->rect == callStack;
      },
      "the call stack window back in its place"))
      << tree().describe() << callStack;
  shot("call stack back");
}

TEST_F(GuiWindowLayout, BuildModeTakesTheDebugWindowsAwayAndDebugModeBringsThemBack) {
  EnterDebugMode();
  OpenSix();
  const Tree t0 = tree();
  const Window* middle = Middle(t0);
  ASSERT_TRUE(middle);
  // The register window moved to the right, the watch window floating.
  DragCaption(kRegister, Point{middle->rect.right - 6, middle->rect.center().y});
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Docked(t, kRegister); }, "the register window docked"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* r = Bar(t, kRegister);
        return r && r->rect.height() > r->rect.width();
      },
      "the register window at the right"));
  const Tree t1 = tree();
  DragCaption("Watch", Point{Middle(t1)->rect.center().x, Middle(t1)->rect.center().y});
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Floats(t, "Watch"); }, "the watch window floating"));
  const Tree debugLayout = tree();
  const Rect reg = Bar(debugLayout, kRegister)->rect;
  const Rect watch = TopOf(debugLayout, Bar(debugLayout, "Watch"))->rect;
  shot("debug layout");

  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        if (gui::PaneShows(t, "STOP")) return false;
        for (const char* title : {kRegister, kMemory, "Call Stack", "Watch", "Symbol", "Assemble", "Coverage"})
          if (Bar(t, title)) return false;
        return true;
      },
      "every debugger window gone in build mode"))
      << tree().describe();
  const Tree buildLayout = tree();
  EXPECT_TRUE(Bar(buildLayout, "Output")) << "the build layout's windows stay";
  EXPECT_TRUE(Bar(buildLayout, "Workspace"));
  shot("build mode");

  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(WaitDebugMode()) << output();
  ASSERT_TRUE(AsLeft(reg, watch, "the debug layout as it was left"));
  shot("debug layout again");

  // Both layouts outlive the IDE: closed in build mode, started again.
  ASSERT_TRUE(menu("Debug>Build Mode"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return !Bar(t, kRegister) && !Bar(t, "Watch"); }, "build mode"));
  ASSERT_EQ(0, closeAnswering("Yes")) << output();
  restart();
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Bar(t, "Output") && Bar(t, "Workspace"); }, "the build layout"))
      << tree().describe();
  EXPECT_FALSE(Bar(tree(), kRegister));
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  ASSERT_TRUE(WaitDebugMode()) << output();
  ASSERT_TRUE(AsLeft(reg, watch, "the debug layout after the restart"));
  shot("debug layout after the restart");
}

// Where a message box lies: centred on the rectangle (within a pixel or
// two of the box's odd sizes) and inside the screen.
bool CentredOn(const Rect& box, const Rect& around) {
  return std::abs(box.center().x - around.center().x) <= 2 && std::abs(box.center().y - around.center().y) <= 2 &&
         box.inside(Rect{0, 0, 1600, 1000});
}

TEST_F(GuiWindowLayout, AMessageBoxOfADebugWindowOpensCentredOnTheFrame) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Console"));
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Bar(t, "Console") != nullptr; }, "the console window"));
  // Its Clear asks first: the question opens centred on the frame, also
  // while the console floats in a frame of its own.
  for (const bool floating : {false, true}) {
    if (floating) {
      const Tree t = tree();
      DragCaption("Console", Middle(t)->rect.center());
      ASSERT_TRUE(waitUntil([](const Tree& now) { return Floats(now, "Console"); }, "the console floating"));
    }
    std::optional<Window> text;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* console = Bar(t, "Console");
          const Window* edit = console ? t.find(Match().ofClass("Edit").withId(0xE900).inside(*console)) : nullptr;
          if (edit) text = *edit;
          return edit != nullptr;
        },
        "the console's text"));
    rightClick(text->rect.center());
    const auto clear = waitItem("menu", "Clear");
    ASSERT_TRUE(clear) << tree().describe();
    click(*clear);
    std::optional<Window> box;
    ASSERT_TRUE(waitUntil(
        [&](const Tree& now) {
          for (const Window* w : now.findAll(Match().ofClass("#32770").topLevel()))
            if (now.find(Match().withText("Clear the console?").inside(*w))) box = *w;
          return box.has_value();
        },
        "the question"))
        << tree().describe();
    EXPECT_TRUE(CentredOn(box->rect, mainFrame().rect)) << box->rect << " on " << mainFrame().rect;
    shot(floating ? "the question of the floating console" : "the question of the console");
    const auto no = waitWindow(Match().withText("No").ofClass("Button").inside(*box));
    ASSERT_TRUE(no);
    click(*no);
    ASSERT_TRUE(
        waitUntil([&](const Tree& now) { return now.byHandle(box->hwnd) == nullptr; }, "the question answered"));
  }
}

}  // namespace
