// The debugger tree's own input: the context menu as it is shown, label
// edits and timer-folder openings reflected from the parent, the drag
// start, the hover rule, row scrolling, drag scrolling and the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/droptarget.h"
#include "tree_fake.h"
#include "ui/commctrl.h"
#include "ui/zui.h"
#include "win/clock.h"
#include "win/module.h"

namespace {

using runctl::CDebugView;

std::string MenuText(HMENU menu, UINT id) {
  char text[128] = {};
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

class TreeInputTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    resources = LoadLibraryA(ZELT_RUNCTL_RES);
    ASSERT_TRUE(resources);
    partners.resources = resources;
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.list = "a.zdp;u.zdp";
    partners.files["C:\\w\\a.zdp"] = {{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}};
    partners.files["C:\\w\\u.zdp"] = {{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "3"}};
    partners.events = {{101, {2, "b1", 0, 0, {}}}, {102, {2, "b2", 0, 0, {}}}, {103, {2, "b3", 0, 0, {}}}};
    partners.breakpoints = {101, 102, 103};
    Make(CRect(0, 0, 400, 300));
  }
  void TearDown() override {
    zui::SetTrackPopupMenuHook(nullptr);
    view.reset();
    parent.reset();
    FreeLibrary(resources);
    zt::SandboxTest::TearDown();
  }
  void Make(const CRect& rect) {
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view, rect));
    view->RefreshTree(0);
  }
  HTREEITEM Entry(int n) {
    HTREEITEM item = view->GetChildItem(view->FindItemByKind(runctl::kProfileFolder));
    while (item && n-- > 0) item = view->GetNextSiblingItem(item);
    return item;
  }
  HTREEITEM Event(ULONG e) { return view->FindItemByKind(e, view->GetRootItem()); }
  void Select(HTREEITEM item) {
    view->ClearSelection();
    view->SetSelected(item, TRUE);
  }
  // The middle of an item's label in client coordinates.
  CPoint LabelPoint(HTREEITEM item) {
    CRect rect;
    view->GetItemRect(item, &rect, TRUE);
    return rect.CenterPoint();
  }
  LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }

  HMODULE resources{};
  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
};

TEST_F(TreeInputTest, TheContextMenuKeyOpensTheMenuInTheMiddleWithKeyTexts) {
  partners.keys[54000] = "F5";
  Select(Entry(1));
  struct Shown {
    int calls = 0;
    CPoint at;
    HWND owner;
    std::string refresh, activate;
  } shown;
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int x, int y, HWND owner) {
    ++shown.calls;
    shown.at = CPoint(x, y);
    shown.owner = owner;
    shown.refresh = MenuText(menu, 54000);
    shown.activate = MenuText(menu, 39438);
    return UINT{39438};
  });
  view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(view->GetSafeHwnd().v), MAKELPARAM(-1, -1));
  ASSERT_EQ(shown.calls, 1);
  EXPECT_EQ(partners.activeDock, view->GetSafeHwnd());
  CRect client;
  view->GetClientRect(&client);
  CPoint middle = client.CenterPoint();
  view->ClientToScreen(&middle);
  EXPECT_EQ(shown.at, middle);
  EXPECT_EQ(shown.owner, view->GetSafeHwnd());
  // The key text behind a tab; a command without a key keeps its caption.
  EXPECT_EQ(shown.refresh.substr(shown.refresh.size() - 3), "\tF5") << shown.refresh;
  EXPECT_EQ(shown.activate.find('\t'), std::string::npos) << shown.activate;
  // The chosen command comes back to the view: the entry is activated.
  Pump();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"QueryLeaveDebugMode", "ActivateProfile u.zdp"}));

  // While a label is edited, no menu.
  ASSERT_TRUE(view->EditLabel(Entry(1)));
  view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(view->GetSafeHwnd().v), MAKELPARAM(-1, -1));
  EXPECT_EQ(shown.calls, 1);
}

// A right click on an item that is not selected makes it the selection, so
// the menu that follows is the item's own; on a selected item the
// selection stays.
TEST_F(TreeInputTest, ARightClickSelectsTheItemUnderThePointer) {
  ASSERT_TRUE(Entry(0) && Entry(1));
  view->Expand(view->FindItemByKind(runctl::kProfileFolder), TVE_EXPAND);
  Select(Entry(0));
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(LabelPoint(Entry(1))));
  view->SendMessage(WM_RBUTTONUP, 0, At(LabelPoint(Entry(1))));
  EXPECT_TRUE(view->IsSelected(Entry(1)));
  EXPECT_FALSE(view->IsSelected(Entry(0)));
  EXPECT_EQ(view->GetSelectedCount(), 1u);
  view->SetSelected(Entry(0), TRUE);
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(LabelPoint(Entry(0))));
  EXPECT_EQ(view->GetSelectedCount(), 2u) << "a right click on the selection keeps it";
}

TEST_F(TreeInputTest, ALabelEditShowsTheNameBeforeTheColonAndEndsInTheRename) {
  // The active-profile item refuses the edit.
  EXPECT_EQ(view->EditLabel(view->GetRootItem()), nullptr);
  CEdit* edit = view->EditLabel(Entry(1));
  ASSERT_NE(edit, nullptr);
  char text[64] = {};
  ::GetWindowTextA(edit->GetSafeHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "u");
  EXPECT_EQ(view->EditedLabel(), "u");
  ::SetWindowTextA(edit->GetSafeHwnd(), "v");
  view->SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"RenameProfile(u.zdp,v.zdp)"}));
  // A cancelled edit renames nothing.
  partners.calls.clear();
  ASSERT_NE(view->EditLabel(Entry(1)), nullptr);
  view->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  EXPECT_TRUE(partners.calls.empty());
}

TEST_F(TreeInputTest, TheTimerFolderIsFilledBeforeEveryOpening) {
  partners.debugMode = true;
  partners.timerEnabled = true;
  partners.mainTimers = 1;
  partners.strings[11358] = "Main";
  view->RefreshTree(0);
  HTREEITEM folder = view->FindItemByKind(runctl::kTimerFolder);
  ASSERT_TRUE(folder);
  HTREEITEM main = view->FindItemByKind(runctl::kMainTimerItem, folder);
  ASSERT_TRUE(main);
  for (const char* value : {"100", "200"}) {
    partners.mainValue = value;
    view->Expand(folder, TVE_COLLAPSE);
    view->Expand(folder, TVE_EXPAND);
    EXPECT_NE(std::string(view->GetItemText(main)).find(value), std::string::npos) << view->GetItemText(main);
  }
}

TEST_F(TreeInputTest, ADragBeginsWhenTheHeldMouseMovesAndHighlightsTheItemUnderIt) {
  view->Expand(view->FindItemByKind(runctl::kBreakFolder), TVE_EXPAND);
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  Select(Event(101));
  const CPoint start = LabelPoint(Event(101));
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(start));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(start + CPoint(2, 2)));
  EXPECT_FALSE(view->dragging);
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(LabelPoint(Event(103))));
  ASSERT_TRUE(view->dragging);
  EXPECT_EQ(view->draggedEvents, (std::vector<ULONG>{101}));
  EXPECT_TRUE(view->dragFromBreakFolder);
  // A move with the drag under way marks the item under the cursor; an
  // empty spot keeps it.
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(LabelPoint(Event(102))));
  EXPECT_EQ(view->dropTargetItem, Event(102));
  view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(CPoint(5, 290)));
  EXPECT_EQ(view->dropTargetItem, Event(102));
  view->EndDrag();
  // Without the button held nothing begins.
  view->SendMessage(WM_LBUTTONUP, 0, At(start));
  view->SendMessage(WM_MOUSEMOVE, 0, At(LabelPoint(Event(103))));
  EXPECT_FALSE(view->dragging);
}

TEST_F(TreeInputTest, ARestingCursorTogglesTheItemUnderItsLabelOnEveryTimerTick) {
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  HTREEITEM folder = view->FindItemByKind(runctl::kBreakFolder);
  ASSERT_FALSE(view->IsExpanded(folder));
  view->HoverAt(LabelPoint(folder));
  view->SendMessage(WM_TIMER, CDebugView::kHoverTimer, 0);
  EXPECT_TRUE(view->IsExpanded(folder));
  view->SendMessage(WM_TIMER, CDebugView::kHoverTimer, 0);
  EXPECT_FALSE(view->IsExpanded(folder));
  // The drop target's idle answer runs the same rule.
  view->Expand(folder, TVE_EXPAND);
  HTREEITEM leaf = Event(101);
  view->DropTarget()->m_pfnIdle(LabelPoint(leaf));
  view->SendMessage(WM_TIMER, CDebugView::kHoverTimer, 0);
  EXPECT_TRUE(view->IsExpanded(folder));
  EXPECT_FALSE(view->IsExpanded(leaf));
  view->StopHover();
}

TEST_F(TreeInputTest, RowStepsAndDragScrollingStayWithinTheRows) {
  // Two rows high: the rows below the last shown can be scrolled to.
  Make(CRect(0, 0, 400, 2 * view->GetItemHeight()));
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  HTREEITEM top = view->GetFirstVisibleItem();
  ASSERT_EQ(top, view->GetRootItem());
  view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), top);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), view->GetNextVisibleItem(top));
  int steps = 0;
  while (view->ScrollRow(true, false)) ++steps;
  HTREEITEM last = view->GetFirstVisibleItem();
  EXPECT_EQ(view->GetNextVisibleItem(view->GetNextVisibleItem(last)), HTREEITEM()) << steps;
  view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(view->GetNextVisibleItem(view->GetFirstVisibleItem()), last);

  // Near the upper edge a drag scrolls up once the delay has passed.
  zw::ManualClock clock;
  zw::SetClock(&clock);
  runctl::CDebuggrDropTarget& target = *view->DropTarget();
  HTREEITEM before = view->GetFirstVisibleItem();
  EXPECT_NE(target.OnDragScroll(view.get(), 0, CPoint(100, 2)) & DROPEFFECT_SCROLL, 0u);
  EXPECT_EQ(view->GetFirstVisibleItem(), before);
  clock.advance(runctl::CDebuggrDropTarget::kScrollDelay + 1);
  target.OnDragScroll(view.get(), 0, CPoint(100, 2));
  EXPECT_EQ(view->GetFirstVisibleItem(), view->GetPrevVisibleItem(before));
  zw::SetClock(nullptr);
}

// The other scroll codes and the wheel go to the tree control; its bar
// follows the view's own row steps, and hits follow the rows shown.
TEST_F(TreeInputTest, TheControlScrollsTheOtherCodesAndItsBarFollowsTheRowSteps) {
  Make(CRect(0, 0, 400, 2 * view->GetItemHeight()));
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  const HTREEITEM root = view->GetRootItem();
  auto position = [&] {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(::GetScrollInfo(view->GetSafeHwnd(), SB_VERT, &si));
    return si;
  };
  const int shown = static_cast<int>(view->GetVisibleCount());
  ASSERT_GE(shown, 1);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), view->GetNextVisibleItem(root));
  EXPECT_EQ(position().nPos, 1);
  EXPECT_EQ(position().nPage, static_cast<UINT>(shown));

  // The bottom is where the row steps stop.
  view->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  const HTREEITEM bottom = view->GetFirstVisibleItem();
  EXPECT_FALSE(view->ScrollRow(true, true));
  EXPECT_EQ(view->GetNextVisibleItem(view->GetNextVisibleItem(bottom)), HTREEITEM());
  const int last = position().nMax + 1 - shown;
  EXPECT_EQ(position().nPos, last);
  UINT flags = 0;
  EXPECT_EQ(view->HitTest(CPoint(LabelPoint(bottom).x, 1), &flags), bottom);

  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(position().nPos, std::max(0, last - 3)) << "three rows a notch";
  view->SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(view->GetFirstVisibleItem(), root);
  view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(position().nPos, std::min(last, std::max(1, shown - 1))) << "a page less one row";
}

TEST_F(TreeInputTest, HorizontalLineStepsMoveFifteenPixelsWithinTheBar) {
  Make(CRect(0, 0, 40, 8 * view->GetItemHeight()));
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  auto horizontal = [&] {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(::GetScrollInfo(view->GetSafeHwnd(), SB_HORZ, &si));
    return si;
  };
  const SCROLLINFO range = horizontal();
  const int last = range.nMax - static_cast<int>(range.nPage) + 1;
  ASSERT_GT(last, 30) << "the rows are wider than the view";
  view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(horizontal().nPos, 15);
  view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(horizontal().nPos, 30);
  view->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(horizontal().nPos, 15);
  view->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  view->SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(horizontal().nPos, 0) << "not before the start";
  view->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
  view->SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(horizontal().nPos, last) << "not beyond the end";
}

TEST_F(TreeInputTest, TheViewTakesTheWorkspaceWindowsFont) {
  partners.fontFace = "Gothic";
  partners.fontHeight = -12;
  view->OnServiceNotify(0x3012, 0, false);
  CFont* font = view->GetFont();
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_TRUE(font->GetLogFont(&lf));
  EXPECT_STREQ(lf.lfFaceName, "Gothic");
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST_F(TreeInputTest, CommandStatesFollowTheSelectionAndTheSession) {
  auto state = [&](UINT id) {
    LONG flags = -1;
    return view->CommandState(id, flags) ? flags : -1L;
  };
  HTREEITEM activeEntry = Entry(0), other = Entry(1);
  HTREEITEM folder = view->FindItemByKind(runctl::kBreakFolder);
  struct Case {
    std::vector<HTREEITEM> selection;
    bool debugMode, stopped;
    UINT id;
    LONG flags;
  } cases[] = {
      {{}, false, true, 43041, 1},             // always
      {{}, false, true, 43042, 3},             // docked: checked
      {{other}, false, true, 39438, 1},        // activate another profile
      {{activeEntry}, false, true, 39438, 0},  // not the active one
      {{activeEntry}, false, true, 39439, 1},  // removing is fine outside debug mode
      {{activeEntry}, true, true, 39439, 0},   // not in debug mode
      {{folder}, false, true, 39439, 0},       // not a folder
      {{other}, false, true, 39463, 1},        // properties of one profile item
      {{folder}, false, true, 54002, 0},       // a folder's default wants debug mode
      {{folder}, true, true, 54002, 1},
      {{}, false, true, 39446, 1},           // the break folder has items
      {{}, false, false, 39446, 0},          // not while running
      {{}, false, true, 39456, 0},           // the event folder is empty
      {{Event(101)}, true, true, 39449, 1},  // one item without children
      {{Event(101), Event(102)}, true, true, 39449, 0},
      {{Event(101)}, true, true, 39460, 1},  // changeable
      {{Event(102)}, true, true, 39460, 0},  // not changeable
      {{Event(101)}, true, true, 57632, 1},  // the delete key follows its folder
      {{folder}, true, true, 57632, 0},      // not on the folder itself
      {{}, false, true, 39443, 0},           // timers want debug mode
      {{}, false, true, 12345, -1},          // not the tree's
  };
  partners.changeable[101] = true;
  view->Expand(view->GetRootItem(), TVE_EXPAND);
  for (const Case& c : cases) {
    partners.debugMode = c.debugMode;
    partners.stopped = c.stopped;
    view->ClearSelection();
    for (HTREEITEM item : c.selection) view->SetSelected(item, TRUE);
    EXPECT_EQ(state(c.id), c.flags) << c.id << " debug " << c.debugMode;
  }
  // The host asks and runs them through the command routing.
  struct UI : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = -1;
  } ui;
  partners.debugMode = false;
  Select(other);
  ui.m_nID = 39438;
  EXPECT_TRUE(view->OnCmdMsg(39438, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(ui.enabled, TRUE);
  partners.calls.clear();
  EXPECT_TRUE(view->OnCmdMsg(39438, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"QueryLeaveDebugMode", "ActivateProfile u.zdp"}));
  Select(activeEntry);
  partners.calls.clear();
  EXPECT_TRUE(view->OnCmdMsg(39438, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(partners.calls.empty());
  EXPECT_FALSE(view->OnCmdMsg(12345, CN_COMMAND, nullptr, nullptr));
  // Between the target's notices 6 and 7 the refresh waits.
  view->OnServiceNotify(0x2400, 6, false);
  EXPECT_EQ(state(54000), 0);
  view->OnServiceNotify(0x2400, 7, false);
  EXPECT_EQ(state(54000), 1);
}

TEST_F(TreeInputTest, TheViewIsTheHostsActiveDockedWindowFromFocusToDestruction) {
  view->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(partners.activeDock, view->GetSafeHwnd());
  partners.activeDock = HWND();
  view->SendMessage(WM_MOUSEACTIVATE, 0, 0);
  EXPECT_EQ(partners.activeDock, view->GetSafeHwnd());
  view->DestroyWindow();
  EXPECT_EQ(partners.activeDock, HWND());
}

}  // namespace
