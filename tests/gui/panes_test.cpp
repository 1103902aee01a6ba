// The frame's panes as a person meets them: the output window lies across
// the frame under the editors with its tabs and shows a whole build line of
// a hundred characters; the workspace window stands at the left, 240 wide;
// both are sized by dragging their splitters.  The status bar shows the
// lock indicators from the start, grey while their key is off, and follows
// Caps Lock as the X server has it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "harness.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Point;
using gui::Rect;
using gui::Tree;
using gui::Window;

// The output name makes the build's start line 100 characters long:
// "I-008-1400:Build of " + name + " - Debug started".
const std::string kOutput = "long_named_output_" + std::string(42, 'o') + ".abs";

class GuiPanes : public gui::GuiTest {
 protected:
  GuiPanes() {
    workspace.Write("a/A.zbp", "[PROJECT]\r\nOutput=" + kOutput +
                                   "\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nTarget=Debug;Release;\r\nSOURCECOUNT=2\r\n"
                                   "SOURCE0=main.c\r\nSOURCE1=extra.c\r\n[PROJECT!MACRO!Debug]\r\nOUTPUT=.\\Debug\r\n"
                                   "[PROJECT!MACRO!Release]\r\nOUTPUT=.\\Release\r\n");
    args.push_back(workspace.WindowsPath("ws.zws"));
  }
  void waitForProject() { ASSERT_TRUE(waitItem("treebutton", kOutput + " files")) << output(); }
  Window bar(const std::string& caption) {
    const auto w = waitWindow(Match().withText(caption).ofClass("ZmfcControlBar"));
    return w.value_or(Window{});
  }
  gui::TestWorkspace workspace;
};

TEST_F(GuiPanes, TheOutputWindowLiesAcrossTheFrameAndShowsAWholeBuildLineOfAHundredCharacters) {
  waitForProject();
  const Window frame = mainFrame();
  const Window out = bar("Output"), files = bar("Workspace");
  const auto mdi = waitWindow(Match().ofClass("MDIClient"));
  ASSERT_TRUE(mdi);
  EXPECT_EQ(frame.client.left, out.rect.left) << out.rect;
  EXPECT_EQ(frame.client.right, out.rect.right) << out.rect;
  EXPECT_GE(out.rect.top, mdi->rect.bottom) << "under the editors";
  EXPECT_GE(out.rect.height(), 12 * 12) << "room for twelve lines";
  EXPECT_EQ(240, files.rect.width()) << files.rect;
  EXPECT_LE(files.rect.bottom, out.rect.top) << "the workspace window stands above the output window";
  // Its tabs, by their labels drawn in the tab row at its foot.
  const Rect row{out.rect.left, out.rect.bottom - 20, out.rect.left + 300, out.rect.bottom};
  EXPECT_GT(inkIn(row).width(), 150) << "the tab labels";

  // Build (the Build tool bar's first button, 36705), going on as the question offers.
  const Window builds = bar("Build");
  const Tree t = tree();
  const gui::Item* build = nullptr;
  for (const gui::Item* i : t.itemsOf(builds.hwnd))
    if (i->kind == "toolbutton" && i->id == 36705) build = i;
  ASSERT_TRUE(build) << t.describe();
  click(*build);
  const auto question = waitWindow(Match().withText("Linker Command File").topLevel());
  ASSERT_TRUE(question);
  std::optional<Window> go;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        for (const char* text : {"Build", "Rebuild All"})
          if (const Window* b = now.find(Match().withText(text).ofClass("Button").inside(*question))) go = *b;
        return go.has_value();
      },
      "the question's button that builds"));
  click(*go);
  const auto pane = waitWindow(Match().withText("SECEdit").inside(out));
  ASSERT_TRUE(pane);
  // The start line is the longest: 100 characters are more than 600 pixels in
  // the pane's font; the line is whole when its ink ends short of the pane's edge.
  Rect ink;
  ASSERT_TRUE(waitUntil(
      [&](const Tree&) {
        ink = inkIn(pane->rect);
        return ink.width() > 600;
      },
      "the build's start line in the Build tab"));
  shot("built");
  EXPECT_LT(ink.right, pane->rect.right - 8) << "the line is cut at the pane's edge: " << ink << " in " << pane->rect;
  EXPECT_LT(ink.left, pane->rect.left + 16) << "the pane is scrolled: " << ink;
}

TEST_F(GuiPanes, TheSplittersSizeTheOutputAndWorkspaceWindows) {
  waitForProject();
  const Window out = bar("Output"), files = bar("Workspace");
  const auto mdi = waitWindow(Match().ofClass("MDIClient"));
  ASSERT_TRUE(mdi);
  // The output window's top edge, 100 pixels up.
  const Point top{out.rect.center().x, out.rect.top + 2};
  drag(top, Point{top.x, top.y - 100});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* o = t.find(Match().withText("Output").ofClass("ZmfcControlBar"));
        const Window* m = t.find(Match().ofClass("MDIClient"));
        return o && m && o->rect.top == out.rect.top - 100 && o->rect.bottom == out.rect.bottom &&
               m->rect.bottom == mdi->rect.bottom - 100;
      },
      "the output window 100 pixels higher, the editors' area 100 pixels lower"))
      << tree().describe();
  shot("output higher");
  // The workspace window's right edge, 80 pixels to the right.
  const Window now = bar("Workspace");
  const Point edge{now.rect.right - 2, now.rect.center().y};
  drag(edge, Point{edge.x + 80, edge.y});
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* w = t.find(Match().withText("Workspace").ofClass("ZmfcControlBar"));
        const Window* m = t.find(Match().ofClass("MDIClient"));
        return w && m && w->rect.width() == files.rect.width() + 80 && m->rect.left == mdi->rect.left + 80;
      },
      "the workspace window 80 pixels wider"))
      << tree().describe();
  shot("workspace wider");
}

class GuiStatusBar : public gui::GuiTest {};

TEST_F(GuiStatusBar, TheLockIndicatorsShowFromTheStartAndFollowCapsLock) {
  // Each indicator's pane: grey (state 1) while its key is off.
  auto pane = [&](const Tree& t, const std::string& text) -> const gui::Item* { return t.item("statuspane", text); };
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const char* text : {"CAP", "NUM", "SCRL"}) {
          const gui::Item* p = pane(t, text);
          if (!p || p->rect.width() <= 0) return false;
        }
        return true;
      },
      "the CAP, NUM and SCRL panes"))
      << tree().describe();
  EXPECT_EQ(1u, pane(tree(), "CAP")->state) << "Caps Lock starts off on the X server";
  EXPECT_EQ(1u, pane(tree(), "SCRL")->state);
  shot("started");
  key("Caps_Lock");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto* p = pane(t, "CAP");
        return p && p->state == 0;
      },
      "CAP shown as on"));
  shot("caps on");
  key("Caps_Lock");
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto* p = pane(t, "CAP");
        return p && p->state == 1;
      },
      "CAP grey again"));
}

TEST_F(GuiPanes, TheSizesAndRowsOfTheBarsComeBackWithTheWorkspace) {
  waitForProject();
  const Window out = bar("Output"), standard = bar("Standard"), window = bar("Window");
  const Point top{out.rect.center().x, out.rect.top + 2};
  drag(top, Point{top.x, top.y - 60});
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* o = t.find(Match().withText("Output").ofClass("ZmfcControlBar"));
        return o && o->rect.height() == out.rect.height() + 60;
      },
      "the output window 60 pixels higher"));
  ASSERT_TRUE(menu("File>Save Workspace"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const auto& i : t.items)
          if (i.kind == "menu") return false;
        return true;
      },
      "the menu closed"));
  ASSERT_EQ(0, closeAnswering("No")) << output();

  restart();
  waitForProject();
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* o = t.find(Match().withText("Output").ofClass("ZmfcControlBar"));
        return o && o->rect.height() == out.rect.height() + 60;
      },
      "the output window as high as it was left"))
      << tree().describe();
  // The frame lays its bars out as the workspace comes back: their places once it is done.
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const Window* s = t.find(Match().withText("Standard").ofClass("ZmfcControlBar"));
        const Window* w = t.find(Match().withText("Window").ofClass("ZmfcControlBar"));
        return s && w && s->rect == standard.rect && w->rect == window.rect;
      },
      "the tool bars in their rows"))
      << "Standard was " << standard.rect << ", Window " << window.rect;
  shot("restored");
}

}  // namespace
