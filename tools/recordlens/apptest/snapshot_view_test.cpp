// The tree-list control and the snapshot view over the logs of compiled
// programs.
#include <functional>

#include "appworld.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "rlsnapshot.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "ui/queue.h"
#include "ui/zui.h"

namespace rltest {
namespace {

const std::string kSnapshotGolden = RECORDLENS_GOLDEN_DIR;

TEST(TreeListTexts, PiecesAndTheirSortOrder) {
  const std::string pq = std::string("P") + kTreeListSeparator + "Q";
  EXPECT_EQ("P", TreeListPiece(pq, 0));
  EXPECT_EQ("Q", TreeListPiece(pq, 1));
  EXPECT_EQ("", TreeListPiece(pq, 2));
  std::string p = "P";
  SetTreeListPiece(p, 3, "N");
  EXPECT_EQ(std::string("P") + std::string(3, kTreeListSeparator) + "N", p);
  SetTreeListPiece(p, 1, "x");
  EXPECT_EQ("x", TreeListPiece(p, 1));
  EXPECT_EQ("N", TreeListPiece(p, 3));
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {{"x9", "x10", -1}, {"x10", "x100", -1}, {"x100", "x9", 1},  {"abc", "ABC", 0},
               {"a1", "b0", -1},  {"[2]", "[10]", -1}, {"x007", "x7", -1}, {"b", "a10", 1}};
  for (const Case& c : cases) {
    const int r = CompareTreeListTexts(c.a, c.b);
    EXPECT_EQ(c.order, (r > 0) - (r < 0)) << c.a << " " << c.b;
  }
}

// Records the row buttons' commands.
class SnapshotReceiver : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
};

class RlTreeList : public RlApp {
 protected:
  // A 400 x 300 tree-list in a host window with the columns Symbol, Prev
  // and Next of 200, 150 and 150 pixels: wider than its tree.
  bool MakeWideColumns(SnapshotReceiver& host, CTLFrame& frame) {
    if (!host.CreateEx(0, "Static", "host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0)) return false;
    if (!frame.Create(&host, CRect(0, 0, 400, 300), 191)) return false;
    frame.tree.InsertColumn(0, "Symbol", 0, 200);
    frame.tree.InsertColumn(1, "Prev", 0, 150);
    frame.tree.InsertColumn(2, "Next", 0, 150);
    frame.Layout();
    return true;
  }
};

TEST_F(RlTreeList, RowsSortExportAndButtons) {
  SnapshotReceiver host;
  ASSERT_TRUE(host.CreateEx(0, "Static", "host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  CTLFrame frame;
  ASSERT_TRUE(frame.Create(&host, CRect(0, 0, 400, 300), 191));
  CNewTreeListCtrl& tree = frame.tree;
  tree.InsertColumn(0, "Symbol", 0, 200);
  tree.InsertColumn(1, "Prev", 0, 100);
  tree.InsertColumn(2, "Next", 0, 100);
  EXPECT_EQ(400, tree.totalWidth);
  for (const char* name : {"x10", "x9", "x100"}) tree.InsertRow(name);
  frame.SortAll(0, true);
  EXPECT_EQ((std::vector<std::string>{"x9", "x10", "x100"}),
            (std::vector<std::string>{tree.TopRowText(0, 0), tree.TopRowText(1, 0), tree.TopRowText(2, 0)}));
  frame.SortAll(0, false);
  EXPECT_EQ("x100", tree.TopRowText(0, 0));
  EXPECT_EQ("", tree.TopRowText(7, 0));
  // Members 1 and 2 and a nested {3, 4}.
  HTREEITEM s = tree.InsertRowWithButtons(6000, &host, "s");
  for (const char* v : {"1", "2"}) tree.SetRowTexts(tree.InsertRow("m", s), v, v, 0);
  HTREEITEM inner = tree.InsertRow("inner", s);
  for (const char* v : {"3", "4"}) tree.SetRowTexts(tree.InsertRow("n", inner), v, v, 1);
  EXPECT_EQ("{1,2,{3,4}}", tree.BracedValues(s, 1));
  EXPECT_EQ(RGB(255, 0, 0), tree.Record(tree.GetChildItem(inner))->colour);
  EXPECT_EQ(RGB(0, 0, 0), tree.Record(tree.GetChildItem(s))->colour);
  // The row's buttons reach the receiver; a number past them stays in the tree.
  EXPECT_EQ(2, tree.buttonCount);
  tree.SendMessage(WM_COMMAND, 6000, 0);
  tree.SendMessage(WM_COMMAND, 6001, 0);
  tree.SendMessage(WM_COMMAND, 6002, 0);
  EXPECT_EQ((std::vector<UINT>{6000, 6001}), host.commands);
  const int rows = tree.itemCount;
  tree.DeleteRow(s);
  EXPECT_EQ(rows - 6, tree.itemCount);
  tree.DeleteAllRows();
  EXPECT_EQ(0, tree.itemCount);
  frame.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(RlTreeList, TheExpandButtonTogglesLeftOfTheFirstColumnAndAClickElsewhereSelects) {
  SnapshotReceiver host;
  ASSERT_TRUE(host.CreateEx(0, "Static", "host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
  CTLFrame frame;
  ASSERT_TRUE(frame.Create(&host, CRect(0, 0, 400, 300), 191));
  CNewTreeListCtrl& tree = frame.tree;
  tree.InsertColumn(0, "Symbol", 0, 200);
  tree.InsertColumn(1, "Prev", 1, 100);
  HTREEITEM first = tree.InsertRow("a");
  HTREEITEM row = tree.InsertRow("s");
  tree.InsertRow("m", row);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(row, &label, TRUE));
  const int y = label.CenterPoint().y;
  int buttonX = -1;
  for (int x = 0; x < label.left && buttonX < 0; ++x) {
    UINT flags = 0;
    if (tree.HitTest(CPoint(x, y), &flags) == row && (flags & TVHT_ONITEMBUTTON)) buttonX = x;
  }
  ASSERT_GE(buttonX, 0);
  auto Click = [&](int x) { tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); };
  auto Expanded = [&] { return (tree.GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
  tree.SelectItem(first);
  Click(buttonX);
  EXPECT_TRUE(Expanded());
  Click(buttonX);
  EXPECT_FALSE(Expanded());
  // At the same height right of column 0: selected, not toggled.
  Click(250);
  EXPECT_FALSE(Expanded());
  EXPECT_EQ(row, tree.GetSelectedItem());
  // A double click right of column 0 does not expand either.
  tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(250, y));
  EXPECT_FALSE(Expanded());
  // The header's columns are owner-drawn; a pressed title moves 1 right and 2 down.
  HDITEM item{};
  item.mask = HDI_FORMAT;
  ASSERT_TRUE(frame.header.GetItem(1, &item));
  EXPECT_TRUE(item.fmt & HDF_OWNERDRAW);
  EXPECT_TRUE(item.fmt & HDF_RIGHT);
  HDC dc = CreateCompatibleDC(nullptr);
  auto Title = [&](UINT state) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_HEADER;
    d.itemID = 1;
    d.itemState = state;
    d.hDC = dc;
    d.rcItem = RECT{200, 0, 300, 20};
    const std::size_t before = zgdi::Recording(dc).size();
    frame.header.DrawItem(&d);
    for (std::size_t i = before; i < zgdi::Recording(dc).size(); ++i)
      if (zgdi::Recording(dc)[i].kind == zgdi::DrawOp::Text) return zgdi::Recording(dc)[i];
    return zgdi::DrawOp{};
  };
  const zgdi::DrawOp up = Title(0), down = Title(ODS_SELECTED);
  EXPECT_EQ("Prev", up.text);
  const int margin = up.rect.left - 200;
  EXPECT_GT(margin, 0);
  EXPECT_EQ(300 - margin, up.rect.right);  // the same margin inside each edge
  EXPECT_EQ(CRect(up.rect) + CPoint(1, 2), CRect(down.rect));
  DeleteDC(dc);
  frame.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(RlTreeList, ADraggedHeaderDividerSetsTheColumnWidthAndTheScrollBar) {
  SnapshotReceiver host;
  CTLFrame frame;
  ASSERT_TRUE(MakeWideColumns(host, frame));
  CNewTreeListCtrl& tree = frame.tree;
  EXPECT_TRUE(frame.scrollBar.GetStyle() & WS_VISIBLE);  // 500 pixels of columns in a narrower tree
  // The divider of column 0 dragged from its right edge 120 pixels left.
  const int divider = frame.header.DividerPosition(0);
  frame.header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(divider, 5));
  frame.header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(divider - 60, 5));
  frame.header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(divider - 120, 5));
  EXPECT_EQ(80, tree.widths[0]);
  EXPECT_EQ(380, tree.totalWidth);
  EXPECT_FALSE(frame.scrollBar.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(0, tree.scrollOffset);
  // Destroying the frame frees the rows' records with their buttons first.
  HTREEITEM row = tree.InsertRowWithButtons(6000, &host, "s");
  ASSERT_TRUE(tree.Record(row));
  frame.DestroyWindow();
  EXPECT_EQ(nullptr, tree.Record(row));
  EXPECT_EQ(0, tree.itemCount);
  EXPECT_EQ(0, tree.buttonCount);
  host.DestroyWindow();
}

// The horizontal scroll bar goes by the tree's client width: its range is
// what the columns exceed it by, and the header spans the columns rounded
// up to whole client widths; without the bar no range is left behind.
TEST_F(RlTreeList, TheScrollBarAndTheHeaderGoByTheTreesClientWidth) {
  SnapshotReceiver host;
  CTLFrame frame;
  ASSERT_TRUE(MakeWideColumns(host, frame));
  CNewTreeListCtrl& tree = frame.tree;
  CRect inner, header;
  tree.GetClientRect(&inner);
  ASSERT_TRUE(frame.scrollBar.GetStyle() & WS_VISIBLE);
  int low = 0, high = 0;
  frame.scrollBar.GetScrollRange(&low, &high);
  EXPECT_EQ(500 - inner.Width(), high);
  frame.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(6, frame.scrollBar.GetScrollPos());
  frame.header.GetWindowRect(&header);
  const int page = inner.Width();
  EXPECT_EQ((500 + page - 1) / page * page + 1, header.Width());
  CRect outer;
  frame.GetWindowRect(&outer);
  EXPECT_EQ(tree.scrollOffset - 1, header.left - outer.left);
  // Narrower columns: no bar, and no range left behind.
  tree.widths = {100, 100, 100};
  tree.totalWidth = 300;
  frame.Layout();
  frame.scrollBar.GetScrollRange(&low, &high);
  EXPECT_EQ(0, high);
  EXPECT_FALSE(frame.scrollBar.GetStyle() & WS_VISIBLE);
  frame.DestroyWindow();
  host.DestroyWindow();
}

class RlTreeListPictures : public RlTreeList {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    RlTreeList::SetUp();
  }
  void TearDown() override {
    if (frame.m_hWnd) frame.DestroyWindow();
    if (host.m_hWnd) host.DestroyWindow();
    RlTreeList::TearDown();
    zgdi::SetRasterEnabled(false);
  }
  static zgdi::Image Picture(CWnd& w) {
    w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    zgdi::Image image;
    EXPECT_TRUE(zui::SnapshotWindow(w.GetSafeHwnd(), &image));
    return image;
  }
  SnapshotReceiver host;
  CTLFrame frame;
};

// Scrolled right, the tree's own lines and expand boxes move with the
// column texts, and a click on the box where it is drawn toggles its row.
TEST_F(RlTreeListPictures, ScrolledRightTheTreesPictureAndItsExpandBoxesMoveWithTheColumns) {
  ASSERT_TRUE(MakeWideColumns(host, frame));
  host.ShowWindow(SW_SHOWNA);
  CNewTreeListCtrl& tree = frame.tree;
  HTREEITEM row = tree.InsertRow("s");
  tree.SetRowTexts(row, "1", "2", 0);
  for (const char* name : {"m", "n"}) tree.SetRowTexts(tree.InsertRow(name, row), "3", "4", 0);
  tree.InsertRow("t");
  tree.Expand(row, TVE_EXPAND);
  frame.Layout();
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(row, &label, TRUE));
  const int y = label.CenterPoint().y;
  int from = -1, to = -1;  // the expand box's cell, unscrolled
  for (int x = 0; x < label.left; ++x) {
    UINT flags = 0;
    if (tree.HitTest(CPoint(x, y), &flags) == row && (flags & TVHT_ONITEMBUTTON)) (from < 0 ? from : to) = to = x;
  }
  ASSERT_GE(from, 0);
  const zgdi::Image before = Picture(tree);
  frame.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  ASSERT_EQ(-6, tree.scrollOffset);
  const zgdi::Image after = Picture(tree);
  CRect client, window;
  tree.GetClientRect(&client);
  tree.GetWindowRect(&window);
  CPoint corner = client.TopLeft();
  tree.ClientToScreen(&corner);
  const int dx = corner.x - window.left, dy = corner.y - window.top;
  int moved = 0, differ = 0;
  for (int cy = 0; cy < label.bottom * 4 && cy < client.Height(); ++cy)
    for (int cx = 0; cx + 6 < client.Width(); ++cx) {
      ++moved;
      differ += after.colorAt(dx + cx, dy + cy) != before.colorAt(dx + cx + 6, dy + cy);
    }
  EXPECT_EQ(0, differ) << "of " << moved << " pixels";
  // The box now lies 6 pixels further left: a click right of where it is
  // drawn (where it was before) leaves the row, one on it toggles the row.
  auto Click = [&](int x) { tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); };
  auto Expanded = [&] { return (tree.GetItemState(row, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
  ASSERT_GE(to - from, 8);
  Click(to - 3);
  EXPECT_TRUE(Expanded());
  Click((from + to) / 2 - 6 + 1);
  EXPECT_FALSE(Expanded());
}

// The horizontal bar leaves the corner below the tree's vertical bar
// while the tree shows one.
TEST_F(RlTreeListPictures, TheScrollBarIsNarrowerBesideTheTreesVerticalBar) {
  ASSERT_TRUE(MakeWideColumns(host, frame));
  CNewTreeListCtrl& tree = frame.tree;
  auto Widths = [&] {
    CRect bar, box;
    frame.scrollBar.GetWindowRect(&bar);
    tree.GetWindowRect(&box);
    return box.Width() - bar.Width();
  };
  tree.InsertRow("one");
  frame.Layout();
  ASSERT_TRUE(frame.scrollBar.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(0, Widths());
  for (int i = 0; i < 40; ++i) tree.InsertRow("row");
  frame.Layout();
  EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), Widths());
}

// The snapshot frame and its panes.
struct SnapshotWindows {
  CSnapShotFrm* frame = nullptr;
  CSnapShotTreeView* tree = nullptr;
  CSnapShotView* values = nullptr;
  bool Open(CMainFrame& main) {
    CFrameWnd* made = main.viewList.tree.OpenView(5, nullptr);
    frame = dynamic_cast<CSnapShotFrm*>(made);
    EXPECT_TRUE(made);
    if (!frame) return false;
    tree = frame->tree();
    values = frame->values();
    return tree && values;
  }
  void CheckAll() { tree->Toggle(tree->GetTreeCtrl().GetRootItem()); }
  void At(DWORD time) {
    frame->SendMessage(kMsgSnapshotTime, time, 0);
    tree->SendMessage(kMsgSnapshotTime, time, 0);
  }
  // The rows below the top-level row of that name: {name, prev, next, red}.
  std::vector<std::string> Rows(const std::string& variable) {
    CNewTreeListCtrl& t = values->list.tree;
    std::vector<std::string> rows;
    for (HTREEITEM r = t.GetRootItem(); r; r = t.GetNextSiblingItem(r)) {
      if (t.RowText(r, 0) != variable) continue;
      auto Add = [&](HTREEITEM i) {
        rows.push_back(t.RowText(i, 0) + " " + t.RowText(i, 1) + " " + t.RowText(i, 2) +
                       (t.Record(i)->colour == RGB(255, 0, 0) ? " red" : ""));
      };
      if (!t.GetChildItem(r)) Add(r);
      for (HTREEITEM c = t.GetChildItem(r); c; c = t.GetNextSiblingItem(c)) Add(c);
    }
    return rows;
  }
};

class RlSnapshot : public RlLoggedApp {};

TEST_F(RlSnapshot, ValuesBeforeAtAndAfterWrites) {
  Start("-log " + log);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.CheckAll();
  // The third write of table[0]: 2 before, 3 after, marked.
  w.At(120);
  std::vector<std::string> rows = w.Rows("table");
  ASSERT_EQ(10u, rows.size());
  EXPECT_EQ("[0] 2 3 red", rows[0]);
  EXPECT_EQ("[1] ?? ??", rows[1]);
  EXPECT_EQ("[9] ?? ??", rows[9]);
  // Between writes: the next write's value before it, unmarked.
  w.At(125);
  EXPECT_EQ("[0] 3 3", w.Rows("table")[0]);
  // After the last write: its value after it.
  w.At(500);
  EXPECT_EQ("[0] 12 12", w.Rows("table")[0]);
  // Hex shows the values again in hexadecimal.
  w.values->SendMessage(WM_COMMAND, 32863, 0);
  EXPECT_TRUE(w.values->hex);
  const std::string hex = w.Rows("table")[0];
  EXPECT_NE("[0] 12 12", hex);
  EXPECT_NE(std::string::npos, hex.find("0x")) << hex;
  w.values->SendMessage(WM_COMMAND, 32863, 0);
  EXPECT_EQ("[0] 12 12", w.Rows("table")[0]);
  // The time bar's buttons step to the changes.
  w.frame->SendMessage(WM_COMMAND, 1045, 0);
  EXPECT_EQ(200u, w.frame->time);
  w.frame->SendMessage(WM_COMMAND, 1045, 0);
  EXPECT_EQ(190u, w.frame->time);
  w.frame->time = 100;
  w.frame->SendMessage(WM_COMMAND, 1045, 0);
  EXPECT_EQ(100u, w.frame->time);
  // The time box: the same time again or a text that is no number does nothing.
  w.frame->TakeTimeText("abc");
  EXPECT_EQ(100u, w.frame->time);
  // Enter in the box.
  w.frame->bar.SetDlgItemText(1041, "150");
  w.frame->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(150u, w.frame->time);
  EXPECT_EQ("[0] 5 6 red", w.Rows("table")[0]);
  // The export: the array's values in braces.
  ASSERT_TRUE(w.values->ExportValues("C:\\run\\snap.csv"));
  const std::string text = Read("run/snap.csv");
  EXPECT_NE(std::string::npos, text.find("Time,150\n\nSymbol,Function,Source,Attr,Type,Prev,Next\n")) << text;
  EXPECT_NE(std::string::npos, text.find(",{5,??,??,??,??,??,??,??,??,??},{6,??,??,??,??,??,??,??,??,??}\n")) << text;
}

TEST_F(RlSnapshot, AVariableDroppedOnTheValuePaneIsChecked) {
  Start("-log " + log);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  CTreeCtrl& t = w.tree->GetTreeCtrl();
  // A global lies right under the program.
  HTREEITEM table = w.tree->FindItem("table", t.GetRootItem());
  ASSERT_TRUE(table);
  CRect tree, pane;
  w.tree->GetWindowRect(&tree);
  w.values->GetWindowRect(&pane);
  // Dropped on the tree itself: nothing.
  w.tree->BeginDrag(table);
  w.tree->EndDrag(tree.CenterPoint());
  EXPECT_FALSE(w.tree->ItemOf(table)->checked);
  EXPECT_TRUE(w.Rows("table").empty());
  w.At(120);
  w.tree->BeginDrag(table);
  w.tree->EndDrag(pane.CenterPoint());
  EXPECT_TRUE(w.tree->ItemOf(table)->checked);
  EXPECT_EQ("[0] 2 3 red", w.Rows("table")[0]);
}

TEST_F(RlSnapshot, TwoSynchronousSnapshotsFollowEachOther) {
  Start("-log " + log);
  SnapshotWindows a, b;
  ASSERT_TRUE(a.Open(Frame()));
  ASSERT_TRUE(b.Open(Frame()));
  for (SnapshotWindows* w : {&a, &b}) {
    w->CheckAll();
    w->frame->SendMessage(WM_COMMAND, 32861, 0);
    EXPECT_TRUE(w->frame->synchronous);
  }
  CString caption;
  b.frame->GetWindowText(caption);
  EXPECT_EQ(std::string("Snapshot Data View - 2 [Synchronous]"), static_cast<const char*>(caption));
  // a steps to the first change; b follows, and a stays where it went.
  a.frame->SendMessage(WM_COMMAND, 1046, 0);
  EXPECT_EQ(100u, a.frame->time);
  EXPECT_EQ(100u, b.frame->time);
  EXPECT_EQ("[0] 0 1 red", b.Rows("table")[0]);
  b.frame->SendMessage(WM_COMMAND, 1046, 0);
  EXPECT_EQ(110u, a.frame->time);
  EXPECT_EQ(110u, b.frame->time);
  // Not synchronous: b no longer follows.
  b.frame->SendMessage(WM_COMMAND, 32861, 0);
  a.frame->SendMessage(WM_COMMAND, 1046, 0);
  EXPECT_EQ(120u, a.frame->time);
  EXPECT_EQ(110u, b.frame->time);
}

// The tree: the program's globals right under it, its sources, and the
// functions that hold statics (bump's calls is not logged: no item).
TEST_F(RlSnapshot, TheTreeShowsGlobalsSourcesAndFunctionsWithStatics) {
  Start("-log " + log);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  CTreeCtrl& t = w.tree->GetTreeCtrl();
  std::function<std::string(HTREEITEM)> Shape = [&](HTREEITEM item) {
    std::string out = std::string(t.GetItemText(item));
    std::string inner;
    for (HTREEITEM c = t.GetChildItem(item); c; c = t.GetNextSiblingItem(c))
      inner += (inner.empty() ? "" : " ") + Shape(c);
    return inner.empty() ? out : out + "(" + inner + ")";
  };
  EXPECT_EQ(Shape(t.GetRootItem()), program.windows + "(table logged.c(bump))");
  EXPECT_EQ(w.tree->ItemOf(w.tree->FindItem("table", t.GetRootItem()))->kind, 3);
  HTREEITEM source = w.tree->FindItem("logged.c", t.GetRootItem());
  EXPECT_EQ(w.tree->ItemOf(source)->kind, 1);
  EXPECT_EQ(w.tree->ItemOf(w.tree->FindItem("bump", source))->kind, 2);
}

// A new build of the tree (the log again, the search folders changed)
// takes the rows of the old items out of the value pane.
TEST_F(RlSnapshot, ARebuiltTreeEmptiesTheValuePane) {
  Start("-log " + log);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.CheckAll();
  w.At(120);
  ASSERT_FALSE(w.Rows("table").empty());
  app->document->UpdateAllViews(nullptr);
  EXPECT_TRUE(w.Rows("table").empty());
  EXPECT_EQ(w.values->list.tree.GetCount(), 0u);
  w.CheckAll();
  EXPECT_EQ(w.Rows("table").size(), 10u);
}

// A right click on the value pane's rows: menu 184, whose commands reach
// the pane; Synchronous carries its check mark; the pane and the tree
// take no part in the keyword search.
TEST_F(RlSnapshot, TheValuePanesMenuSynchronousMarkAndNoKeywordSearch) {
  Start("-log " + log);
  CComListView* flow = Open(7);
  ASSERT_TRUE(flow);
  flow->OnKeyword();
  ASSERT_TRUE(app->keywordDialog);
  EXPECT_EQ(app->keywordDialog->target, flow);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.CheckAll();
  w.tree->SetFocus();
  EXPECT_EQ(app->keywordDialog->target, nullptr);
  flow->SetFocus();
  w.values->SetFocus();
  EXPECT_EQ(app->keywordDialog->target, nullptr);

  std::vector<UINT> ids;
  HWND owner{};
  zui::SetTrackPopupMenuHook([&](HMENU menu, UINT, int, int, HWND to) -> UINT {
    owner = to;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
    return 32863;
  });
  CNewTreeListCtrl& rows = w.values->list.tree;
  w.frame->SetActiveView(w.tree);
  rows.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 10));
  rows.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
  zui::SetTrackPopupMenuHook(nullptr);
  zui::PumpUntilIdle();
  EXPECT_EQ(owner, Frame().m_hWnd);
  EXPECT_EQ(ids, (std::vector<UINT>{32826, 32863, UINT(-1), 32861}));
  EXPECT_TRUE(w.values->hex);

  struct Probe : CCmdUI {
    int check = -1;
    void SetCheck(int c) override { check = c; }
  } probe;
  probe.m_nID = 32861;
  probe.DoUpdate(w.frame, FALSE);
  EXPECT_EQ(probe.check, 0);
  w.frame->SendMessage(WM_COMMAND, 32861, 0);
  probe.DoUpdate(w.frame, FALSE);
  EXPECT_EQ(probe.check, 1);
}

class RlSnapshotPictures : public RlLoggedApp {
 protected:
  void SetUp() override {
    zgdi::SetRasterEnabled(true);
    RlLoggedApp::SetUp();
  }
  void TearDown() override {
    RlLoggedApp::TearDown();
    zgdi::SetRasterEnabled(false);
  }
};

TEST_F(RlSnapshotPictures, ChangedRowsAreRed) {
  Start("-log " + log);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.frame->MoveWindow(0, 0, 640, 260, TRUE);
  w.CheckAll();
  w.At(120);
  w.frame->UpdateWindow();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(w.frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, kSnapshotGolden, "snapshot_changed.png"));
}

// Four two-byte elements: a write to the third lands in "[2]" only.
class RlSnapshotHalves : public RlApp {};

TEST_F(RlSnapshotHalves, ElementsOfTwoBytes) {
  symstoretest::RunTreeProgram program =
      symstoretest::BuildRunTreeProgramFrom(sandbox(), RECORDLENS_TESTDATA, "resets");
  ASSERT_TRUE(program.built) << program.log;
  OmfWrapper w;
  const std::uint8_t id[] = {'D', 'V', 'o', 'r', 'n', '0'};
  w.SetProcessorId(id);
  ASSERT_EQ(0, w.LoadObjectFile(program.windows.c_str()));
  DWORD halves = 0;
  for (const OmfVariableInfo& v : w.GetGlobalVariables())
    if (std::string(v.name) == "halves") halves = static_cast<DWORD>(v.location);
  ASSERT_NE(0u, halves);
  LogBuilder b;
  b.Object(program.windows).Exec(Linear({X(10, w.GetFunctionInfo("main", nullptr)->startAddress)}));
  b.Data({{D(50, 1, halves + 4, 2, 0, 7)}, 0, 0}, {{1, "halves", "", "resets.c"}});
  Start("-log " + WriteLog("run\\halves.lvf", b.Build()));
  SnapshotWindows s;
  ASSERT_TRUE(s.Open(Frame()));
  s.CheckAll();
  s.At(50);
  EXPECT_EQ((std::vector<std::string>{"[0] ?? ??", "[1] ?? ??", "[2] 0 7 red", "[3] ?? ??"}), s.Rows("halves"));
}

class RlRoadSnapshot : public RlRoadSet {};

TEST_F(RlRoadSnapshot, CountersThirdWrite) {
  Start("-log C:\\logged\\quorsim.lvf");
  CDBServer& db = app->db;
  int counter = -1;
  for (const auto& [id, v] : db.loggedVariables())
    if (v.name == "counter") counter = id;
  ASSERT_GE(counter, 0);
  std::vector<DWORD> writes;
  for (int i = 0; i < db.dataCount(); ++i)
    if (db.dataRecord(i).id == counter) writes.push_back(db.dataRecord(i).stamp);
  ASSERT_GE(writes.size(), 3u);
  SnapshotWindows w;
  ASSERT_TRUE(w.Open(Frame()));
  w.CheckAll();
  w.At(writes[2]);
  EXPECT_EQ(std::vector<std::string>{"counter 1 3 red"}, w.Rows("counter"));
}

}  // namespace
}  // namespace rltest
