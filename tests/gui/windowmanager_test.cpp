// The IDE on a desktop, each case both on the bare X server and with a
// window manager (openbox) running: the frame opens where the IDE places
// it with one title bar (its own); menus, context menus and drop-downs
// are windows no manager frames, right under what opened them; message
// boxes and dialogs open centred on the frame, above it, fixed in size; a
// debugger window dragged out floats where it was let go, above the frame,
// Alt+Tab goes between it and the frame, and a double click on its
// caption docks it again; maximised, by its own caption or by the manager
// as a taskbar asks, the frame fills the work area and its insides follow.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

#include "debugsettings.h"
#include "harness.h"
#include "workspace.h"

namespace windowmanager_road {

using gui::Item;
using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

bool HasAtom(const std::vector<std::string>& atoms, const std::string& atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

// Centred on the rectangle, within a pixel or two of odd sizes.
bool CentredOnRect(const Rect& box, const Rect& around) {
  return std::abs(box.center().x - around.center().x) <= 2 && std::abs(box.center().y - around.center().y) <= 2;
}

// What every case checks of a window a manager manages: it lies on the X
// server where the IDE put it, with no manager's frame round it (one
// title bar: the IDE's own), and carries the hints a manager reads.
void ExpectManagedAsPlaced(gui::XView v, const Window& w, const std::string& type, bool managed) {
  ASSERT_TRUE(v.found) << w.text;
  EXPECT_FALSE(v.overrideRedirect) << w.text;
  EXPECT_EQ(managed, v.reparented) << w.text;
  EXPECT_EQ(w.rect, v.outer) << w.text << ": the X window's outermost frame";
  EXPECT_EQ(type, v.type) << w.text;
  EXPECT_TRUE(v.undecorated) << w.text << " asks for no manager's decoration";
  constexpr long kPlaced = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
  EXPECT_EQ(kPlaced, v.hintFlags & kPlaced) << w.text << ": placed by the program and the user";
  EXPECT_EQ("zelt.Zelt", v.wmClass);
  EXPECT_GT(v.pid, 0);
}

// A part of a window's own caption: "title", "minimize", "maximize", "restore", "close".
std::optional<Item> CaptionPart(const Tree& t, std::uint32_t window, const std::string& part) {
  for (const Item* i : t.itemsOf(window))
    if (i->kind == "caption" && i->text == part) return *i;
  return std::nullopt;
}

// The top-level window a menu of the layer shows in.
const Window* MenuWindow(const Tree& t) { return t.find(Match().ofClass("#32768").topLevel()); }

class GuiWindowManager : public gui::GuiTest, public ::testing::WithParamInterface<bool> {
 protected:
  GuiWindowManager() {
    windowManager = GetParam();
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_EQ(GetParam(), managed()) << "a window manager runs exactly in the cases with one";
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* f = t.mainFrame();
          return f && f->text == "ws - Zelt";
        },
        "the workspace open"));
  }
  // The X window of a popup: override-redirect, never reparented, exactly
  // where the layer put it.
  void ExpectPopupAsPlaced(const Window& w) {
    ASSERT_TRUE(settle());  // the display has made what the tree shows
    const gui::XView v = xView(w);
    ASSERT_TRUE(v.found) << w.cls;
    EXPECT_TRUE(v.overrideRedirect) << w.cls;
    EXPECT_FALSE(v.reparented) << w.cls;
    EXPECT_EQ(w.rect, v.outer) << w.cls;
  }
  // A modal box of the frame: centred on it, above it (transient for it),
  // a dialog of a fixed size, as placed.
  void ExpectBoxOfTheFrame(const Window& box) {
    ASSERT_TRUE(settle());  // the display has made what the tree shows
    const Window frame = mainFrame();
    EXPECT_TRUE(CentredOnRect(box.rect, frame.rect)) << box.rect << " on " << frame.rect;
    EXPECT_TRUE(box.rect.inside(workArea())) << box.rect;
    const gui::XView v = xView(box);
    ExpectManagedAsPlaced(v, box, "dialog", GetParam());
    EXPECT_EQ(frame.hwnd, v.transientFor) << "it stays above the frame";
    EXPECT_EQ(box.rect.width(), v.minWidth);
    EXPECT_EQ(box.rect.width(), v.maxWidth);
    EXPECT_EQ(box.rect.height(), v.minHeight);
    EXPECT_EQ(box.rect.height(), v.maxHeight);
  }
  gui::TestWorkspace workspace;
};

TEST_P(GuiWindowManager, TheFrameOpensWhereTheIdePlacesItWithOneTitleBar) {
  const Window frame = mainFrame();
  EXPECT_TRUE(frame.rect.inside(workArea())) << frame.rect;
  ExpectManagedAsPlaced(xView(frame), frame, "normal", GetParam());
  const gui::XView v = xView(frame);
  EXPECT_EQ(frame.rect, v.hinted);
  EXPECT_EQ(0u, v.transientFor);
  EXPECT_GE(v.iconWidth, 16) << "the program's icon";
  EXPECT_GE(v.iconHeight, 16);
  shot("the frame");
}

TEST_P(GuiWindowManager, TheFileMenuOpensUnderFileEscapeClosesItAndAClickedItemRuns) {
  const auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  click(*file);
  ASSERT_TRUE(waitItem("menu", "New..."));
  Tree t = tree();
  const Window* menu = MenuWindow(t);
  ASSERT_TRUE(menu) << t.describe();
  EXPECT_EQ(file->rect.bottom, menu->rect.top) << "right under File";
  EXPECT_LE(std::abs(file->rect.left - menu->rect.left), 2) << file->rect << " " << menu->rect;
  ExpectPopupAsPlaced(*menu);
  shot("file menu");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& now) { return MenuWindow(now) == nullptr; }, "the menu closed"));
  shot("file menu closed");
  // A second Escape leaves the menu bar; File opens again by a click then.
  key("Escape");
  ASSERT_TRUE(waitUntil(
      [](const Tree& now) {
        for (const Item& i : now.items)
          if (i.kind == "menubar" && i.hot) return false;
        return true;
      },
      "the menu bar left"));
  // (A click elsewhere first: two clicks on File in a row would make a double click.)
  click(tree().find(Match().ofClass("MDIClient"))->rect.center());

  // Opened again, the item under the pointer runs: the New dialog.
  click(*file);
  const auto item = waitItem("menu", "New...");
  ASSERT_TRUE(item);
  click(*item);
  const auto box = waitWindow(Match().withText("New").ofClass("#32770").topLevel());
  ASSERT_TRUE(box) << tree().describe();
  ASSERT_TRUE(settle());
  ExpectBoxOfTheFrame(*box);
  shot("the new dialog");
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*box));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("New").ofClass("#32770").topLevel()));
}

TEST_P(GuiWindowManager, AContextMenuOpensAtThePointerAndAMessageBoxCentredOnTheFrame) {
  // The workspace tree's context menu, at the click.
  const auto row = waitItem("treeitem", "a.abs files");
  ASSERT_TRUE(row);
  const Point at = row->rect.center();
  rightClick(at);
  ASSERT_TRUE(waitUntil([](const Tree& now) { return MenuWindow(now) != nullptr; }, "the context menu"))
      << tree().describe();
  const Tree shown = tree();
  const Window* popup = MenuWindow(shown);
  ASSERT_TRUE(popup);
  EXPECT_TRUE(popup->rect.contains(Point{at.x + 1, at.y + 1})) << popup->rect << " at " << at.x << "," << at.y;
  ExpectPopupAsPlaced(*popup);
  shot("context menu");
  key("Escape");
  ASSERT_TRUE(waitUntil([](const Tree& now) { return MenuWindow(now) == nullptr; }, "the context menu closed"));

  // The configurations' drop-down list, under its box; a click elsewhere closes it.
  const auto combo = waitWindow(Match().ofClass("ComboBox").withText("Debug"));
  ASSERT_TRUE(combo);
  click(*combo);
  const auto list = waitWindow(Match().ofClass("ComboLBox").topLevel());
  ASSERT_TRUE(list) << tree().describe();
  ASSERT_TRUE(settle());
  EXPECT_EQ(combo->rect.bottom, list->rect.top) << combo->rect << " " << list->rect;
  ExpectPopupAsPlaced(*list);
  shot("drop-down list");
  click(mainFrame().rect.center());
  ASSERT_TRUE(waitGone(Match().ofClass("ComboLBox")));

  // A source changed and not saved: the exit asks about it.
  key("ctrl+o");
  ASSERT_TRUE(waitWindow(Match().withText("Open").ofClass("#32770").topLevel()));
  type(workspace.WindowsPath("a/main.c"));
  key("Return");
  const auto titled = [](bool modified) {
    return [modified](const Tree& t) {
      for (const Window& w : t.windows)
        if (w.visible && w.text.find("\\main.c") != std::string::npos)
          return (w.text.size() > 2 && w.text.compare(w.text.size() - 2, 2, " *") == 0) == modified;
      return false;
    };
  };
  ASSERT_TRUE(waitUntil(titled(false), "main.c open"));
  type("x");
  ASSERT_TRUE(waitUntil(titled(true), "main.c changed"));
  ASSERT_TRUE(GuiTest::menu("File>Exit"));
  const auto box = waitWindow(Match().withText("Zelt").ofClass("#32770").topLevel());
  ASSERT_TRUE(box);
  ASSERT_TRUE(settle());
  ExpectBoxOfTheFrame(*box);
  shot("the exit question");
  const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*box));
  ASSERT_TRUE(cancel);
  click(*cancel);
  EXPECT_TRUE(waitGone(Match().withText("Zelt").ofClass("#32770").topLevel()));
}

TEST_P(GuiWindowManager, MaximisedTheFrameFillsTheWorkAreaAndItsInsidesFollow) {
  const Window before = mainFrame();
  const Tree t = tree();
  const Window* middle = t.find(Match().ofClass("MDIClient"));
  ASSERT_TRUE(middle);
  const Rect middleBefore = middle->rect;
  // With a manager, a panel along the foot: the work area the manager reports leaves it out.
  if (GetParam()) managerPanel(40);
  const Rect work = workArea();
  if (GetParam()) {
    EXPECT_EQ(960, work.bottom);
    managerMaximize(before, true);  // as a taskbar does
  } else {
    const std::optional<Item> maximize = CaptionPart(t, before.hwnd, "maximize");
    ASSERT_TRUE(maximize);
    click(*maximize);
  }
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        const Window* f = now.mainFrame();
        const Window* m = now.find(Match().ofClass("MDIClient"));
        // On the bare screen its sizing frame lies outside; a manager holds the whole window to the work area.
        const bool fills = GetParam() ? f && f->rect == work
                                      : f && f->client.inside(work) && f->client.bottom == work.bottom &&
                                            f->client.right == work.right;
        return fills && m && m->rect.width() > middleBefore.width() && m->rect.height() > middleBefore.height();
      },
      "the frame maximised, the middle grown"))
      << tree().describe();
  ASSERT_TRUE(settle());
  const Window big = mainFrame();
  const gui::XView v = xView(big);
  if (GetParam()) {
    EXPECT_TRUE(HasAtom(v.state, "_NET_WM_STATE_MAXIMIZED_VERT") && HasAtom(v.state, "_NET_WM_STATE_MAXIMIZED_HORZ"));
  }
  EXPECT_EQ(big.rect, *xGeometry(big));
  shot("maximised");
  // Restored the same way, it takes its place and size back.
  if (GetParam()) {
    managerMaximize(big, false);
  } else {
    const std::optional<Item> restore = CaptionPart(tree(), big.hwnd, "restore");
    ASSERT_TRUE(restore);
    click(*restore);
  }
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        const Window* f = now.mainFrame();
        return f && f->rect == before.rect && xGeometry(*f) == before.rect;
      },
      "the frame restored"))
      << tree().describe();
  if (GetParam()) {
    // The frame's own maximise button tells the manager.
    const std::optional<Item> maximize = CaptionPart(tree(), before.hwnd, "maximize");
    ASSERT_TRUE(maximize);
    click(*maximize);
    EXPECT_TRUE(waitUntil(
        [&](const Tree& now) {
          const Window* f = now.mainFrame();
          const gui::XView x = f ? xView(*f) : gui::XView();
          return f && HasAtom(x.state, "_NET_WM_STATE_MAXIMIZED_VERT") && f->rect == work;
        },
        "the manager told of the maximised frame"))
        << tree().describe();
  }
  shot("restored");
}

TEST_P(GuiWindowManager, MinimisedByItsButtonTheManagerHidesItAndATaskbarBringsItBack) {
  if (!GetParam()) GTEST_SKIP() << "without a window manager a minimised frame stays on the screen as its caption";
  constexpr std::uint32_t kMinimized = 0x20000000;  // WS_MINIMIZE
  const Window before = mainFrame();
  const std::optional<Item> minimize = CaptionPart(tree(), before.hwnd, "minimize");
  ASSERT_TRUE(minimize);
  click(*minimize);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        const Window* f = now.byHandle(before.hwnd);
        const gui::XView v = f ? xView(*f) : gui::XView();
        return f && (f->style & kMinimized) && !v.viewable && HasAtom(v.state, "_NET_WM_STATE_HIDDEN");
      },
      "the frame minimised, hidden by the manager"))
      << tree().describe();
  shot("minimised");
  managerActivate(before);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        const Window* f = now.byHandle(before.hwnd);
        const gui::XView v = f ? xView(*f) : gui::XView();
        return f && !(f->style & kMinimized) && v.viewable && f->rect == before.rect && v.outer == before.rect;
      },
      "the frame back where it was"))
      << tree().describe();
  shot("back");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiWindowManager, ::testing::Bool(), gui::DesktopName);

// ---- a debugger window floated ----

// The docking bar of that caption, shown.
const Window* DockingBar(const Tree& t, const std::string& title) {
  for (const Window& w : t.windows)
    if (w.visible && w.cls == "ZmfcControlBar" && gui::Plain(w.text) == title) return &w;
  return nullptr;
}

const Window* TopLevelOf(const Tree& t, const Window* w) {
  while (w && !w->topLevel()) w = t.byHandle(w->parent);
  return w;
}

// The floating frame that holds the bar (null while it is docked).
const Window* FloatingFrameOf(const Tree& t, const std::string& title) {
  const Window* top = TopLevelOf(t, DockingBar(t, title));
  return top && top != t.mainFrame() ? top : nullptr;
}

class GuiWindowManagerDebug : public gui::NewProjectDebugTest, public ::testing::WithParamInterface<bool> {
 protected:
  GuiWindowManagerDebug() { windowManager = GetParam(); }
  void EnterDebugMode() {
    NewProject();
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          AnswerNoToTheBuilder(t);
          return gui::StoppedInDebugMode(t);
        },
        "the program written and stopped"));
  }
};

TEST_P(GuiWindowManagerDebug, ADebuggerWindowFloatsWhereLetGoAboveTheFrameAndDocksBackByADoubleClick) {
  EnterDebugMode();
  ASSERT_TRUE(menu("View>Call Stack"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Window* b = DockingBar(t, "Call Stack");
        return b && b->rect.width() > 40;
      },
      "the call stack window"))
      << tree().describe();
  Tree t = tree();
  const Window* middle = t.find(Match().ofClass("MDIClient"));
  ASSERT_TRUE(middle);
  std::optional<Item> grip;
  for (const Item* i : t.itemsOf(DockingBar(t, "Call Stack")->hwnd))
    if (i->kind == "barcaption") grip = *i;
  ASSERT_TRUE(grip) << t.describe();
  const Point drop{middle->rect.center().x - 100, middle->rect.center().y - 50};
  drag(Point{grip->rect.left + 30, grip->rect.center().y}, drop);
  ASSERT_TRUE(waitUntil([](const Tree& now) { return FloatingFrameOf(now, "Call Stack") != nullptr; },
                        "the call stack window floating"))
      << tree().describe();
  ASSERT_TRUE(settle());
  t = tree();
  const Window floating = *FloatingFrameOf(t, "Call Stack");
  const Window frame = *t.mainFrame();
  EXPECT_TRUE(floating.rect.contains(drop)) << floating.rect << " let go at " << drop.x << "," << drop.y;
  const gui::XView v = xView(floating);
  ExpectManagedAsPlaced(v, floating, "utility", GetParam());
  EXPECT_EQ(frame.hwnd, v.transientFor) << "it stays above the frame";
  // Above the frame on the X server: later among the root's children.
  const gui::XView f = xView(frame);
  EXPECT_LT(f.stacking, v.stacking) << "the floating window lies above the frame";
  shot("call stack floating");

  if (GetParam()) {
    // Alt+Tab, the manager's, goes to the frame and back.
    const std::uint32_t first = tree().active() ? tree().active()->hwnd : 0;
    managerSwitch();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& now) {
          const Window* a = now.active();
          return a && a->hwnd != first && (a->hwnd == frame.hwnd || a->hwnd == floating.hwnd);
        },
        "the other window active"))
        << tree().describe();
    shot("alt+tab");
    managerSwitch();
    ASSERT_TRUE(waitUntil(
        [&](const Tree& now) {
          const Window* a = now.active();
          return a && a->hwnd == first;
        },
        "the first window active again"))
        << tree().describe();
  }

  // A double click on its caption docks it again.
  std::optional<Item> title;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        title = CaptionPart(now, floating.hwnd, "title");
        return title.has_value();
      },
      "the floating window's caption"))
      << tree().describe();
  doubleClick(Point{title->rect.left + 20, title->rect.center().y});
  ASSERT_TRUE(waitUntil(
      [](const Tree& now) {
        const Window* b = DockingBar(now, "Call Stack");
        return b && TopLevelOf(now, b) == now.mainFrame();
      },
      "the call stack window docked again"))
      << tree().describe();
  shot("docked again");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiWindowManagerDebug, ::testing::Bool(), gui::DesktopName);

}  // namespace windowmanager_road
