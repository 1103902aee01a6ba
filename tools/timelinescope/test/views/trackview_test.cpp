// The time chart in the main frame: the line styles as recorded calls, its
// geometry as numbers, state pieces, the grid, relations, icons and the
// side lists as recorded drawing; the scale bar's magnifications, ranges
// and ticks; the frame's split, settings, routing and preview.
#include "timeline/trackview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fakedoc.h"
#include "gdi/gdi.h"
#include "mfc/resids.h"
#include "shell/winhelp.h"
#include "timeline/linecontrols.h"
#include "timeline/linestyle.h"
#include "timeline/mainframe.h"
#include "timeline/scalebar.h"
#include "timeline/trackobjview.h"
#include "ui/zui.h"
#include "chartfixture.h"
#include "mfc/cmdtarget.h"
#include "viewfixture.h"
#include "win/registry.h"

namespace timeline::test {
namespace {

using Ops = std::vector<zgdi::DrawOp>;

// Keeps the end points of the line operations in drawing order and drops colours, texts, fills and
// images, so tests can compare shapes alone.
std::vector<std::pair<CPoint, CPoint>> Lines(const Ops& ops) {
  std::vector<std::pair<CPoint, CPoint>> out;
  for (const auto& op : ops)
    if (op.kind == zgdi::DrawOp::Line) out.push_back({CPoint(op.pt), CPoint(op.pt2)});
  return out;
}

TEST(LineStyles, EachStyleDrawsItsShape) {
  struct Case {
    int style;
    CPoint from, to;
    std::vector<std::pair<CPoint, CPoint>> lines;
  };
  // Style 3 goes forward 2 pixels at a time, swinging one pixel to either side: y runs 10, 9, 10,
  // 11, 10. A length of 5 is no multiple of 2, so its last piece is cut to end exactly at x 5.
  // Style 6 adds two strokes from 8 pixels before the tip and 4 to each side: for a tip at (40, 5)
  // they start at (32, 1) and (32, 9). Styles 0 and 7 and a line of no length draw nothing.
  const std::vector<Case> cases = {
      {3, {0, 10}, {8, 10}, {{{0, 10}, {2, 9}}, {{2, 9}, {4, 10}}, {{4, 10}, {6, 11}}, {{6, 11}, {8, 10}}}},
      {3, {0, 10}, {5, 10}, {{{0, 10}, {2, 9}}, {{2, 9}, {4, 10}}, {{4, 10}, {5, 10}}}},
      {4, {10, 0}, {10, 4}, {{{10, 0}, {9, 2}}, {{9, 2}, {10, 4}}}},
      {1, {0, 0}, {30, 0}, {{{0, 0}, {30, 0}}}},
      {6, {20, 50}, {20, 10}, {{{20, 50}, {20, 10}}, {{16, 18}, {20, 10}}, {{24, 18}, {20, 10}}}},
      {6, {0, 5}, {40, 5}, {{{0, 5}, {40, 5}}, {{32, 1}, {40, 5}}, {{32, 9}, {40, 5}}}},
      {0, {0, 0}, {30, 0}, {}},
      {7, {0, 0}, {30, 0}, {}},
      {1, {5, 5}, {5, 5}, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.dc.MoveTo(c.from.x, c.from.y);
    DrawStyledLine(LineStyle{RGB(0, 0, 255), c.style}, &canvas.dc, c.to.x, c.to.y);
    EXPECT_EQ(Lines(canvas.ops()), c.lines) << "style " << c.style;
    // Style 0 draws nothing but still moves the current position to the end, so lines can be
    // chained across an invisible piece. The unknown style 7 leaves the position where it was.
    const bool moves = c.style >= 0 && c.style <= 6 && c.from != c.to;
    EXPECT_EQ(canvas.dc.GetCurrentPosition(), moves ? CPoint(c.to) : CPoint(c.from)) << "style " << c.style;
  }
  Canvas bold;
  bold.dc.SetBkColor(RGB(1, 2, 3));
  bold.dc.MoveTo(16, 50);
  DrawStyledLine(LineStyle{RGB(0, 255, 0), 2}, &bold.dc, 96, 50);
  const Ops ops = bold.ops();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, zgdi::DrawOp::FillRect);
  // Style 2 is a filled band three pixels high around y 50, covering 49 to 51 since the bottom
  // edge is exclusive. The caller's background colour must come through unchanged.
  EXPECT_EQ(CRect(ops[0].rect), CRect(16, 49, 96, 52));
  EXPECT_EQ(ops[0].brushColor, RGB(0, 255, 0));
  EXPECT_EQ(bold.dc.GetBkColor(), RGB(1, 2, 3));
}

TEST_F(Chart, AFirstStartSplitsAtAThirdWithMagnification8) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  CSplitterWnd& s = main->m_wndSplitter;
  ASSERT_EQ(s.GetColumnCount(), 2);
  CRect client;
  s.GetClientRect(&client);
  int cur = 0, min = 0;
  s.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, client.Width() / 3);
  EXPECT_EQ(min, 64);
  EXPECT_TRUE(tree->IsKindOf(RUNTIME_CLASS(CTrackObjView)));
  EXPECT_TRUE(chart->IsKindOf(RUNTIME_CLASS(CTrackView)));
  EXPECT_EQ(main->GetObjViewFor(chart), tree);
  EXPECT_EQ(chart->m_pObjView, tree);
  EXPECT_EQ(bar->m_nColumnWidth, 8);
  EXPECT_EQ(bar->Magnifications()->GetCount(), 6);
  // Dragging the split bar to an edge: both columns stay, the tree at 64 at least.
  s.SetColumnInfo(0, 10, 64);
  // MFC's splitter calls DeleteColumn when a bar is dragged so far that a column falls below its
  // minimum, and the base class then removes the pane. Here the width of 10 is below 64, and the
  // column must stay and come back at 64.
  s.DeleteColumn(0);
  EXPECT_EQ(s.GetColumnCount(), 2);
  s.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 64);
  s.SetColumnInfo(0, client.Width(), 64);
  s.SetColumnInfo(1, 50, 1);
  s.RecalcLayout();
  // The other edge: the tree is given the whole client width, and the chart's column must still
  // keep some room.
  s.DeleteColumn(1);
  EXPECT_EQ(s.GetColumnCount(), 2);
  s.GetColumnInfo(0, cur, min);
  EXPECT_LT(cur, client.Width());
}

TEST_F(Chart, ASecondRowPairsATreeWithAChart) {
  fake = std::make_unique<FakeDoc>();
  fake->Group(fake->All(), "Tasks", TRUE);
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  CMixedSplitter& s = main->m_wndSplitter;
  // The chart is made active first, so the check after the split can tell that the active view
  // really changed.
  main->SetActiveView(chart);
  ASSERT_TRUE(s.SplitRow(200));
  EXPECT_EQ(main->GetActiveView(), s.GetPane(0, 0));  // the first pane was made active first
  auto* tree2 = dynamic_cast<CTrackObjView*>(s.GetPane(1, 0));
  auto* chart2 = dynamic_cast<CTrackView*>(s.GetPane(1, 1));
  ASSERT_NE(tree2, nullptr);
  ASSERT_NE(chart2, nullptr);
  // A chart is paired with the tree in its own row, not with the first tree; anything but a chart
  // gives null.
  EXPECT_EQ(main->GetObjViewFor(chart2), tree2);
  EXPECT_EQ(chart2->m_pObjView, tree2);
  EXPECT_EQ(main->GetObjViewFor(tree2), nullptr);
  EXPECT_EQ(tree2->GetItemText(tree2->GetRootItem()), tree->GetItemText(tree->GetRootItem()));
  // With two rows and horizontal bars a tree keeps its collapsed items' widths.
  EXPECT_TRUE(tree2->GetAllWidths());
  // The second row can go again; the columns cannot.
  s.DeleteRow(1);
  EXPECT_EQ(s.GetRowCount(), 1);
  EXPECT_EQ(s.GetColumnCount(), 2);
}

TEST_F(Chart, ADocumentWithoutDataDrawsOnlyTheGrid) {
  auto empty = std::make_unique<CTrackDoc>();
  // The unique_ptr owns this document, so it must not delete itself when its last view closes.
  empty->m_bAutoDelete = FALSE;
  ASSERT_NE(MakeFrame(empty.get()), nullptr);
  EXPECT_EQ(tree->GetRootItem(), nullptr);
  EXPECT_EQ(bar->m_nEventCount, 0);
  EXPECT_EQ(bar->Ranges()->GetCount(), 1);
  // Nothing to print.
  for (UINT id : {kCmdPrint, kCmdPrintDirect, kCmdPrintPreview}) {
    zmfc::TestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(chart, TRUE);
    EXPECT_FALSE(ui.m_bEnabled) << id;
  }
  // The mark is set without any events, so drawing it must not depend on data being there.
  chart->m_nMarks[0] = 3;
  Canvas canvas;
  chart->OnDraw(&canvas.dc);
  for (const auto& op : canvas.ops()) EXPECT_EQ(op.kind, zgdi::DrawOp::Line);  // grid columns and the mark
  EXPECT_FALSE(canvas.ops().empty());
  // The document is local to this test, so the frame that shows it is destroyed first. Clearing
  // the pointer keeps the tear-down from using the destroyed frame.
  main->DestroyWindow();
  frame = nullptr;
}

TEST_F(Chart, GeometryFollowsMagnificationAndRange) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* task = fake->Object(0, 1, "Main");
  fake->Event(task, 0, kEvTaskStatus, {1, 1});
  fake->Event(nullptr, 1999, kEvOther, {5});
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  // The count is the highest event number plus one, not the number of events: two events, the last
  // at 1999, give 2000.
  EXPECT_EQ(bar->m_nEventCount, 2000);
  EXPECT_EQ(bar->Ranges()->GetCount(), 4);  // 0-799 400-1199 800-1599 1200-1999
  // Number 1000 lies in both 400-1199 and 800-1599, and the earlier range is taken.
  bar->SelectRangeFor(1000);
  EXPECT_EQ(chart->m_nFirst, 400);
  EXPECT_EQ(chart->m_nLast, 1199);
  EXPECT_EQ(chart->m_nMargin, 16);
  EXPECT_EQ(chart->X(400), 16);
  EXPECT_EQ(chart->X(401), 24);
  // The last column is at X(1199) = 16 + 799 * 8 = 6408, and a margin of 16 after it makes 6424.
  EXPECT_EQ(chart->GetTotalSize().cx, 6424);
  // X(401) is 24 and X(402) is 32. Pixel 27 is nearer to 24, and pixel 31 gives 401 as well
  // because EventAtOrLeft does not round up to the nearer 402.
  EXPECT_EQ(chart->NearestEvent(27), 401);
  EXPECT_EQ(chart->EventAtOrLeft(31), 401);
  EXPECT_EQ(bar->m_pScaleWnd->m_nMargin, 16);
  EXPECT_EQ(bar->m_pScaleWnd->m_nFirst, 400);
  Choose(kMagnificationCombo, 4);  // 32
  EXPECT_EQ(chart->m_nColumnWidth, 32);
  EXPECT_EQ(chart->m_nMargin, 32);
  // A width of 32 makes the ranges shorter, 200 numbers in place of 800, so the chart has to pick
  // a new range; the checks ask only that it still holds 400 and that the cursor is not before it.
  EXPECT_LE(chart->m_nFirst, 400);  // the left event stays in the range
  EXPECT_GE(chart->m_nLast, 400);
  EXPECT_GE(chart->m_nCursor, chart->m_nFirst);
}

TEST_F(Chart, StatePiecesFollowTheTasksStates) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* a = fake->Object(0, 1, "A");
  TrackObject* b = fake->Object(0, 2, "B");
  TrackObject* h = fake->Object(4, 3, "Int3");
  fake->Event(a, 10, kEvTaskStatus, {1, 1});
  fake->Event(a, 20, kEvTaskStatus, {1, 2});
  fake->Event(a, 30, kEvTaskStatus, {1, 255});
  fake->Event(h, 40, kEvHandlerBegin, {3, 4, 5});
  fake->Event(b, 50, kEvTaskStatus, {2, 1});
  fake->Event(b, 99, kEvTaskStatus, {2, 2});
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  CTrackObj* ra = fake->Ref(tasks, 0, 1);
  CTrackObj* rb = fake->Ref(tasks, 0, 2);
  CTrackObj* rh = fake->Ref(tasks, 4, 3);
  fake->Relate();
  // The grid is switched off because its horizontal lines would be line operations too.
  app->options.showGrid = FALSE;
  // Style 1 draws one line operation for each piece, and a separate colour for each state lets the
  // recorded pen tell which state was drawn.
  app->options.lines[kLineUnknown] = {RGB(1, 1, 1), 1};
  app->options.lines[kLineTaskRunning] = {RGB(2, 2, 2), 1};
  app->options.lines[kLineTaskNotRunning] = {RGB(3, 3, 3), 1};
  app->options.lines[kLineTaskInterrupted] = {RGB(4, 4, 4), 1};
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  ShowAll();
  EXPECT_EQ(chart->m_nLast, 99);
  Canvas canvas;
  chart->OnDraw(&canvas.dc);
  const Ops ops = canvas.ops();
  // Picks the horizontal lines at one row's height, as start, end and colour, in the order drawn.
  auto pieces = [&](int y) {
    std::vector<std::tuple<int, int, COLORREF>> out;
    for (const auto& op : ops)
      if (op.kind == zgdi::DrawOp::Line && op.pt.y == y && op.pt2.y == y)
        out.emplace_back(op.pt.x, op.pt2.x, op.penColor);
    return out;
  };
  const int x99 = chart->X(99);
  using P = std::vector<std::tuple<int, int, COLORREF>>;
  // With 8 pixels a column and a margin of 16, numbers 10, 20 and 30 are at 96, 176 and 256. The
  // state before the first status event is unknown; after that the status values 1, 2 and 255 give
  // running, not running and interrupted, the last one reaching the range's end.
  EXPECT_EQ(pieces(RowY(ra)),
            (P{{16, 96, RGB(1, 1, 1)}, {96, 176, RGB(2, 2, 2)}, {176, 256, RGB(3, 3, 3)}, {256, x99, RGB(4, 4, 4)}}));
  // A change at the range's last number ends the line there.
  EXPECT_EQ(pieces(RowY(rb)), (P{{16, chart->X(50), RGB(1, 1, 1)}, {chart->X(50), x99, RGB(2, 2, 2)}}));
  // A handler entered while running shows its number above the line.
  bool number = false;
  for (const auto& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == "(5)") {
      number = true;
      EXPECT_EQ(op.bkMode, TRANSPARENT);
    }
  EXPECT_TRUE(number);
  (void)rh;
}

TEST_F(Chart, GridLinesFollowTheGridSizes) {
  fake = std::make_unique<FakeDoc>();
  for (int i = 1; i <= 8; ++i) fake->Object(0, i, "T");
  // One event far to the right gives enough numbers for the hand-made range that starts at 403.
  fake->Event(nullptr, 2999, kEvOther, {5});
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  for (int i = 1; i <= 8; ++i) fake->Ref(tasks, 0, i);
  fake->Relate();
  app->options.gridX = 10;
  app->options.gridY = 3;
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  ShowAll();
  // The start is deliberately not a multiple of the grid size 10: the lines must stay on 400, 410
  // and 420 and not be counted from 403.
  bar->m_nRangeFirst = 403;
  bar->m_nRangeEnd = 1203;
  chart->OnUpdate(nullptr, kHintRange, nullptr);
  EXPECT_EQ(chart->m_nFirst, 403);
  Canvas canvas(700, 600);
  CRect clip;
  canvas.dc.GetClipBox(&clip);
  chart->OnDraw(&canvas.dc);
  std::vector<int> xs, ys;
  for (const auto& [a, b] : Lines(canvas.ops())) {
    // Only lines over the full height or width of the clip box belong to the grid, which leaves
    // out the state lines and other short ones.
    if (a.x == b.x && a.y == 0 && b.y == clip.bottom) xs.push_back(a.x);
    if (a.y == b.y && a.x == 0 && b.x == clip.right) ys.push_back(a.y);
  }
  ASSERT_GE(xs.size(), 3u);
  EXPECT_EQ(xs[0], chart->X(400));  // left of the margin
  EXPECT_EQ(xs[1], chart->X(410));
  EXPECT_EQ(xs[2], chart->X(420));
  const int h = tree->GetRowHeight();
  // Each line lies on the last pixel above every third row, so the first is at -1. With rows of 32
  // the others are at 95, 191 and 287, and none follows at 383 although the canvas is 600 high.
  EXPECT_EQ(ys, (std::vector<int>{-1, 3 * h - 1, 6 * h - 1, 9 * h - 1}));
}

TEST_F(Chart, RelationsIconsAndSideLists) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* a = fake->Object(0, 1, "A");
  TrackObject* b = fake->Object(0, 2, "B");
  fake->Object(7, 4, "Lock");
  TrackEvent* call = fake->Event(a, 5, kEvSystemCall, {1, -49, 4, 0, 7});  // on semaphore 4
  TrackEvent* timeout = fake->Event(a, 7, kEvTimeOut, {2});                // task 2's time-out
  fake->SideEvent(&fake->Data()->interrupts, 12, kEvInterrupt, {3});
  fake->Event(b, 20, kEvTaskStatus, {2, 1});
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  CTrackObj* ra = fake->Ref(tasks, 0, 1);
  CTrackObj* rb = fake->Ref(tasks, 0, 2);
  CTrackObj* sems = fake->Group(fake->All(), "Semaphores", TRUE);
  CTrackObj* rs = fake->Ref(sems, 7, 4);
  CTrackObj* inner = fake->Group(fake->Favorites(), "Outer");
  CTrackObj* deep = fake->Group(inner, "Inner");
  CTrackObj* hidden = fake->Ref(deep, 0, 2);
  CTrackObj* shallow = fake->Ref(inner, 0, 1);
  // Called after all events and rows are in place and before the frame is made.
  fake->Relate();
  app->options.showGrid = FALSE;
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  tree->EnsureVisible(tree->FindNode(rb));
  tree->EnsureVisible(tree->FindNode(rs));
  tree->Expand(tree->FindNode(fake->Favorites()), TVE_EXPAND);
  tree->ScrollTo(CPoint(0, 0));
  // Rows of nodes in collapsed groups.
  EXPECT_EQ(chart->GetNodeRowY(shallow), RowY(inner));
  EXPECT_EQ(chart->GetNodeRowY(hidden), -1);
  EXPECT_EQ(chart->GetNodeRowY(rs), RowY(rs));
  zgdi::SetRasterEnabled(true);  // images are drawn (and recorded) in pixels only
  Canvas canvas;
  chart->OnDraw(&canvas.dc);
  const Ops ops = canvas.ops();
  const int x = chart->X(5), yA = RowY(ra), yS = RowY(rs);
  ASSERT_LT(yA, yS);
  // The call: a blue arrow down to 8 above the semaphore's middle, its icon there.
  bool arrow = false, head = false, icon = false;
  for (const auto& op : ops) {
    // X(5) is 16 + 5 * 8 = 56. The shaft runs straight down from the caller's row and stops 8
    // pixels above the semaphore's middle, where the icon begins.
    if (op.kind == zgdi::DrawOp::Line && op.pt.x == x && op.pt.y == yA && op.pt2.x == x && op.pt2.y == yS - 8) {
      arrow = true;
      EXPECT_EQ(op.penColor, RGB(0, 0, 255));
    }
    // One stroke of the arrow head is enough to know it: it starts 4 pixels left of the shaft and
    // 8 above the tip.
    if (op.kind == zgdi::DrawOp::Line && op.pt.x == x - 4 && op.pt.y == yS - 16 && op.pt2.y == yS - 8) head = true;
    if (op.kind != zgdi::DrawOp::Line && op.kind != zgdi::DrawOp::Text && op.rect.left == x - 8 &&
        op.rect.top == yS - 8)
      icon = true;
  }
  EXPECT_TRUE(arrow);
  EXPECT_TRUE(head);
  EXPECT_TRUE(icon);
  // The time-out: its icon at the target only.
  const int xt = chart->X(7);
  int atTarget = 0, atOwner = 0;
  for (const auto& op : ops) {
    // Every operation that is neither line nor text is taken as part of an image, and its left
    // edge must be 8 pixels before the event's column, so the icon is centred on it.
    if (op.kind == zgdi::DrawOp::Line || op.kind == zgdi::DrawOp::Text || op.rect.left != xt - 8) continue;
    if (op.rect.top == RowY(rb) - 8) ++atTarget;
    if (op.rect.top == yA - 8) ++atOwner;
  }
  EXPECT_GE(atTarget, 1);
  EXPECT_EQ(atOwner, 0);
  // The interrupt on the first row with its number 8 pixels right of its column.
  bool interrupt = false;
  for (const auto& op : ops)
    if (op.kind == zgdi::DrawOp::Text && op.text == "(3)") {
      interrupt = true;
      EXPECT_EQ(op.pt.x, chart->X(12) + 8);
      EXPECT_EQ(op.pt.y, RowY(fake->All()));
    }
  EXPECT_TRUE(interrupt);
  EXPECT_EQ(chart->GetEventImage(call), 1);
  EXPECT_EQ(chart->GetEventImage(timeout), 16);
  EXPECT_EQ(CTrackView::GetObjectIcon(7), 6);
  // A kind without an icon gives -1.
  EXPECT_EQ(CTrackView::GetObjectIcon(13), -1);
}

TEST_F(Chart, OpeningAndReloadingShowTheFirstEventAndTask0) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* t0 = fake->Object(0, 0, "Idle");
  TrackObject* t1 = fake->Object(0, 1, "Main");
  fake->Event(t1, 0, kEvTaskStatus, {1, 1});
  // Together with the task status at 0 this object status must be passed over: neither is of a
  // kind that opening a file stops at, so the cursor goes on to the scheduling event at 900.
  fake->Event(t1, 41, kEvObjectStatus, {1, 0, 0, 7});
  fake->Event(t1, 900, kEvScheduling, {1, 0});
  fake->Event(t0, 1400, kEvScheduling, {0, 1});
  fake->Event(nullptr, 1500, kEvOther, {5});
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  CTrackObj* r0 = fake->Ref(tasks, 0, 0);
  CTrackObj* r1 = fake->Ref(tasks, 0, 1);
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  EXPECT_EQ(chart->m_nCursor, 0);
  chart->OnUpdate(nullptr, kHintFileOpened, nullptr);
  EXPECT_EQ(chart->m_nCursor, 900);  // the first call, scheduling, handler, error or other event
  // Its owner's row is selected and its column shown in the middle.
  EXPECT_EQ(tree->NodeOf(tree->GetSelectedItem()), r1);
  CRect client;
  chart->GetClientRect(&client);
  // Scroll positions and columns are whole pixels and columns, so the event may be off the middle
  // by up to one column width.
  EXPECT_NEAR(chart->X(900) - chart->GetScrollPosition().x, client.Width() / 2, chart->m_nColumnWidth);
  // Opening selected the row of the event's owner; reloading selects task 0 and must also bring
  // its row into view.
  chart->OnUpdate(nullptr, kHintReloaded, nullptr);
  EXPECT_EQ(tree->NodeOf(tree->GetSelectedItem()), r0);
  EXPECT_FALSE(tree->IsItemHidden(tree->GetSelectedItem()));
  // Hint 7 again: the cursor back to 0, the marks cleared.
  chart->m_nMarks[1] = 30;
  chart->OnUpdate(nullptr, kHintContentsDropped, nullptr);
  EXPECT_EQ(chart->m_nCursor, 0);
  EXPECT_EQ(chart->m_nMarks[1], -1);
}

TEST_F(Chart, AChartThumbPastSixteenBitsScrollsThere) {
  fake = std::make_unique<FakeDoc>();
  CTrackObj* tasks = fake->Group(fake->All(), "Tasks", TRUE);
  // With rows of 32 pixels, 3000 tasks make the list about 96000 pixels high, more than the 65535
  // that a 16-bit scroll position can hold.
  for (int i = 1; i <= 3000; ++i) {
    fake->Object(0, static_cast<std::uint32_t>(i), "T");
    fake->Ref(tasks, 0, i);
  }
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  tree->Expand(tree->GetRootItem(), TVE_EXPAND);
  tree->Expand(tree->GetChildItem(tree->GetRootItem()), TVE_EXPAND);
  // Gives the chart the height of the expanded tree in the first row; the size check that follows
  // depends on it.
  main->SyncScrollSizes(1, tree);
  ASSERT_GT(chart->GetTotalSize().cy, 70000);
  // The low byte of the code is for the horizontal bar, and 0xFF means no action there. The
  // position 32768 arrives sign-extended as 0xFFFF8000 and must not be taken as negative.
  EXPECT_TRUE(chart->OnScroll(MAKEWORD(0xFF, SB_THUMBTRACK), 0xFFFF8000u));
  EXPECT_EQ(chart->GetScrollPosition().y, 32768);
  EXPECT_EQ(tree->GetScrollPosition().y, 32768);  // the row scrolls together
  zui::SetScrollTrackPosition(chart->m_hWnd, SB_VERT, 70000);
  // The message can carry only 70000 & 0xFFFF = 4464, so the true position has to come from the
  // scroll bar's own 32-bit track position, set just before.
  EXPECT_TRUE(chart->OnScroll(MAKEWORD(0xFF, SB_THUMBTRACK), 70000u & 0xFFFF));
  EXPECT_EQ(chart->GetScrollPosition().y, 70000);
  EXPECT_EQ(tree->GetScrollPosition().y, 70000);
}

TEST_F(Chart, TheScaleBarsRanges) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  auto texts = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < bar->Ranges()->GetCount(); ++i) {
      CString t;
      bar->Ranges()->GetLBText(i, t);
      out.emplace_back(t);
    }
    return out;
  };
  using V = std::vector<std::string>;
  bar->SelectMagnification(8);
  bar->SetEventCount(1000);
  // A range covers 6400 pixels, which is 800 numbers at width 8, and each starts half a range
  // after the one before. The second is needed for 800 to 999 and may run past the count.
  EXPECT_EQ(texts(), (V{"0 - 799", "400 - 1199"}));
  bar->SetEventCount(100);
  EXPECT_EQ(texts(), (V{"0 - 799"}));
  bar->SelectMagnification(64);
  bar->SetEventCount(250);
  // At width 64 a range holds 100 numbers and the step is 50; the fourth ends exactly at 249, so
  // no fifth is added.
  EXPECT_EQ(texts(), (V{"0 - 99", "50 - 149", "100 - 199", "150 - 249"}));
  // A value that is not in the list takes the next larger one, 10 giving 16; beyond the largest,
  // 100 falls back to 64.
  bar->SelectMagnification(10);
  EXPECT_EQ(bar->m_nColumnWidth, 16);
  bar->SelectMagnification(100);
  EXPECT_EQ(bar->m_nColumnWidth, 64);
  bar->SelectMagnification(8);
  bar->SetEventCount(1600);
  EXPECT_EQ(texts(), (V{"0 - 799", "400 - 1199", "800 - 1599"}));
  bar->SelectRangeFor(1000);
  EXPECT_EQ(bar->m_nRangeFirst, 400);
  // The end is exclusive here, while the combo box's text shows the last number, 1199.
  EXPECT_EQ(bar->m_nRangeEnd, 1200);
  bar->Ranges()->SetCurSel(2);
  bar->m_nRangeFirst = 800;
  // Number 300 is not in the selected range 800-1599, so the selection returns to the first one.
  bar->SelectRangeFor(300);
  EXPECT_EQ(bar->Ranges()->GetCurSel(), 0);
  EXPECT_EQ(bar->m_nRangeEnd, 800);
  // Ticks.
  CScaleWnd wnd;
  // Ticks keep apart as columns change: at width 2 a tick every 10 numbers is 20 pixels, at width
  // 16 one for each number is 16. The major step is ten times the minor one in both cases.
  wnd.SetColumnWidth(2);
  EXPECT_EQ(wnd.m_nMinorStep, 10);
  EXPECT_EQ(wnd.m_nMajorStep, 100);
  wnd.SetColumnWidth(16);
  EXPECT_EQ(wnd.m_nMinorStep, 1);
  EXPECT_EQ(wnd.m_nMajorStep, 10);
  // Magnification 0 (before the first list): the widest range, no division by zero.
  bar->m_nColumnWidth = 0;
  bar->FillRanges();
  EXPECT_EQ(bar->m_nRangeEnd, 6400);
}

TEST_F(Chart, TheScaleDrawsTicksAtTheChartsColumns) {
  fake = std::make_unique<FakeDoc>();
  fake->Event(nullptr, 999, kEvOther, {5});
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  Choose(kMagnificationCombo, 0);  // 2
  CScaleWnd* scale = bar->m_pScaleWnd;
  EXPECT_EQ(scale->m_nColumnWidth, 2);
  Canvas canvas;
  scale->DrawScale(&canvas.dc);
  std::vector<std::string> numbers = zgdi::TextsDrawn(canvas.ops());
  ASSERT_GE(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], "0");
  EXPECT_EQ(numbers[1], "100");
  std::vector<int> xs;
  for (const auto& [a, b] : Lines(canvas.ops())) xs.push_back(a.x);
  ASSERT_GE(xs.size(), 2u);
  // The scale must use the same margin and column width as the chart, or its numbers would stand
  // over the wrong events.
  EXPECT_EQ(xs[0], chart->X(0));
  EXPECT_EQ(xs[1], chart->X(10));  // short ticks every 10 numbers
}

// A chart with its own handler for Find Next, always enabled, that only counts its calls. The
// count is static, so the test resets it before use. The runtime class lets MakeFrame create this
// view in place of the plain chart.
class FindingChart : public CTrackView {
  DECLARE_DYNCREATE(FindingChart)
 public:
  static int found;
  void OnFindNext() { ++found; }
  void OnUpdateFindNext(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }  // as with a finder over a track
  DECLARE_MESSAGE_MAP()
};
int FindingChart::found = 0;
IMPLEMENT_DYNCREATE(FindingChart, CTrackView)
BEGIN_MESSAGE_MAP(FindingChart, CTrackView)
ON_COMMAND(kCmdFindNext, OnFindNext)
ON_UPDATE_COMMAND_UI(kCmdFindNext, OnUpdateFindNext)
END_MESSAGE_MAP()

TEST_F(Chart, ChartCommandsReachTheChartFromTheTree) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get(), RUNTIME_CLASS(FindingChart)), nullptr);
  main->SetActiveView(tree);
  tree->SetFocus();
  FindingChart::found = 0;
  MSG msg{tree->m_hWnd, WM_KEYDOWN, VK_F3, 0, 0, {0, 0}};
  // F3 is turned into the Find Next command by the frame's key handling. The tree is the active
  // view, so the count proves that the frame also offers the command to the chart beside it.
  EXPECT_TRUE(main->PreTranslateMessage(&msg));
  EXPECT_EQ(FindingChart::found, 1);
  // Ctrl+Alt+M in the range combo box focuses the magnification combo box.
  bar->Ranges()->SetFocus();
  BYTE keys[256] = {};
  // The message holds only the letter; Ctrl and Alt are read from the keyboard state, where the
  // high bit 0x80 means pressed.
  keys[VK_CONTROL] = keys[VK_MENU] = 0x80;
  ::SetKeyboardState(keys);
  MSG combo{bar->Ranges()->m_hWnd, WM_SYSKEYDOWN, 'M', 0, 0, {0, 0}};
  // Goes through the thread as in the message loop, so the windows above the combo box get their
  // turn at the key.
  const BOOL handled = AfxGetThread() ? AfxGetThread()->PreTranslateMessage(&combo) : FALSE;
  // The keys are released before any check, so that a failure cannot leave Ctrl and Alt pressed
  // for later tests.
  std::fill(std::begin(keys), std::end(keys), 0);
  ::SetKeyboardState(keys);
  EXPECT_TRUE(handled);
  EXPECT_EQ(::GetFocus(), bar->Magnifications()->m_hWnd);
  // Escape's Cancel gives the focus back to the active view.
  main->SendMessage(WM_COMMAND, IDCANCEL);
  // Moving the focus into the combo boxes did not change the active view, which is still the tree.
  EXPECT_EQ(::GetFocus(), tree->m_hWnd);
}

TEST_F(Chart, PrintPreviewHidesTheScaleBarAndShowsItOnlyWhenItWasShown) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  const int pane = main->m_wndStatusBar.CommandToIndex(kEventNumberPane);
  main->OnSetPreviewMode(TRUE, nullptr);
  EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(main->m_wndStatusBar.GetPaneStyle(pane) & (SBPS_NOBORDERS | SBPS_DISABLED),
            static_cast<UINT>(SBPS_NOBORDERS | SBPS_DISABLED));
  main->OnSetPreviewMode(FALSE, nullptr);
  EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(main->m_wndStatusBar.GetPaneStyle(pane) & SBPS_DISABLED, 0u);
  // The second round starts with the bar hidden by the user. Leaving the preview must restore that
  // state and not simply show the bar.
  main->ShowControlBar(bar, FALSE, FALSE);
  main->OnSetPreviewMode(TRUE, nullptr);
  main->OnSetPreviewMode(FALSE, nullptr);
  EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE);
}

TEST_F(Chart, WithoutTheShareFlagThePlacementIsNotWritten) {
  // The key is deleted at the start of each pass, so values written by one pass cannot satisfy the
  // checks of the other.
  for (bool shared : {false, true}) {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\TimelineSuite");
    app->shared = shared;
    fake = std::make_unique<FakeDoc>();
    ASSERT_NE(MakeFrame(fake.get()), nullptr);
    Choose(kMagnificationCombo, 3);  // 16
    main->ShowControlBar(&main->m_wndStatusBar, FALSE, FALSE);
    // Closing is what writes the settings. It also destroys the frame, so the fixture's pointer is
    // cleared next.
    main->SendMessage(WM_CLOSE);
    frame = nullptr;
    EXPECT_EQ(app->GetProfileInt("Settings", "Magnification", -1), 16u);
    EXPECT_EQ(app->GetProfileInt("Settings", "ShowStatusBar", -1), 0u);
    EXPECT_EQ(app->GetProfileInt("Settings", "ShowScaleBar", -1), 1u);
    EXPECT_EQ(app->GetProfileString("Settings", "WindowPlacement", "none") == "none", !shared) << shared;
    // GetProfileInt returns an unsigned number, so the fallback -1 has to be cast back before the
    // comparison.
    EXPECT_EQ(static_cast<int>(app->GetProfileInt("Settings", "SplitWidth", -1)) == -1, !shared) << shared;
  }
}

TEST_F(Chart, TheSavedPlacementSplitAndBarsAreUsedWhenShared) {
  // The last four numbers are the window's left, top, right and bottom, as the check on the
  // frame's rectangle shows.
  app->WriteProfileString("Settings", "WindowPlacement", "0 1 10 20 610 420");
  app->WriteProfileInt("Settings", "SplitWidth", 150);
  app->WriteProfileInt("Settings", "ShowToolBar", 0);
  app->WriteProfileInt("Settings", "Magnification", 10);
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  CRect r;
  main->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(10, 20, 610, 420));
  int cur = 0, min = 0;
  main->m_wndSplitter.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 150);
  EXPECT_FALSE(main->m_wndToolBar.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(main->m_wndStatusBar.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(bar->m_nColumnWidth, 16);  // the first at least 10
  // The Scale Bar command hides and shows the bar.
  main->SendMessage(WM_COMMAND, kCmdScaleBar);
  EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE);
  main->SendMessage(WM_COMMAND, kCmdScaleBar);
  EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE);
  main->DestroyWindow();
  frame = nullptr;
  // Not shared: neither the placement nor the split width is read; a bad
  // placement is no placement.
  app->shared = false;
  // The stored placement and split width are still in the registry, so the default rectangle and
  // the split at a third prove that they were ignored.
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  main->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 900, 500));
  CRect client;
  main->m_wndSplitter.GetClientRect(&client);
  main->m_wndSplitter.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, client.Width() / 3);
  main->DestroyWindow();
  frame = nullptr;
  app->shared = true;
  // With four numbers in place of six the text is refused as a whole, and the 10 and 20 are not
  // used for the position.
  app->WriteProfileString("Settings", "WindowPlacement", "0 1 10 20");
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  main->GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 900, 500));
}

TEST_F(Chart, AWarningsHelpOpensTheHelpFileAtFAQ) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  CString pending = "FAQ";
  // Both hooks capture the local keyword by reference, so the test sees the frame empty it after
  // use.
  ViewHooks().pendingHelpKeyword = [&] { return pending; };
  ViewHooks().clearHelpKeyword = [&] { pending.Empty(); };
  app->m_pszHelpFilePath = "C:\\Help\\TimelineScope.hlp>gui";
  zsh::ClearWinHelpLog();
  HELPINFO info{};
  info.cbSize = sizeof info;
  main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  auto log = zsh::WinHelpLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].command, static_cast<UINT>(HELP_KEY));
  EXPECT_EQ(log[0].keyword, "FAQ");
  EXPECT_EQ(log[0].file, "C:\\Help\\TimelineScope.hlp>gui");
  EXPECT_TRUE(pending.IsEmpty());
  main->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));  // no keyword now: the framework's
  // The keyword serves for one request only. The second finds it empty and adds nothing to the
  // log, which stays at one entry.
  EXPECT_EQ(zsh::WinHelpLog().size(), 1u);
  app->m_pszHelpFilePath = nullptr;
}

// The framework's help commands: Help Topics opens the finder; context help
// waits for a click and shows the topic of the window clicked, Escape none.
TEST_F(Chart, ContextHelpShowsTheTopicOfTheWindowClicked) {
  fake = std::make_unique<FakeDoc>();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  app->m_pszHelpFilePath = "C:\\Help\\TimelineScope.hlp>gui";
  zsh::ClearWinHelpLog();
  main->SendMessage(WM_COMMAND, ID_HELP_FINDER);
  ASSERT_EQ(zsh::WinHelpLog().size(), 1u);
  EXPECT_EQ(zsh::WinHelpLog()[0].command, static_cast<UINT>(HELP_FINDER));
  // The click is posted in the main frame's coordinates, not the target's, because the frame has
  // the mouse captured while it waits.
  const auto clickOn = [&](CWnd* w) {
    CRect r;
    w->GetClientRect(&r);
    CPoint p = r.CenterPoint();
    w->ClientToScreen(&p);
    main->ScreenToClient(&p);
    main->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  };
  const struct {
    CWnd* window;
    DWORD context;
  } cases[] = {{chart, kChartHelpContext}, {tree, kObjViewHelpContext}};
  for (const auto& c : cases) {
    zsh::ClearWinHelpLog();
    // Posted before the command, since context help runs its own message loop and returns only
    // after a click or Escape.
    clickOn(c.window);
    main->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    const auto log = zsh::WinHelpLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(log[0].data, c.context);
    // The capture must be given back, or the frame would go on receiving every mouse message.
    EXPECT_NE(::GetCapture(), main->m_hWnd);
  }
  zsh::ClearWinHelpLog();
  main->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1);
  main->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
  EXPECT_TRUE(zsh::WinHelpLog().empty());
  EXPECT_NE(::GetCapture(), main->m_hWnd);
  app->m_pszHelpFilePath = nullptr;
}

TEST(LineStyleCombo, FindStyleSearchesRoundFromAfterStart) {
  zt::Sandbox box;
  CWinApp app("LineStyleCombo");
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 200, 200, HWND(), HMENU()));
  CMiscLineComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, CRect(0, 0, 100, 200), &parent, 1010));
  EXPECT_EQ(combo.FindStyle(-1, 3), -1);  // empty
  combo.FillStyles();
  EXPECT_EQ(combo.GetCount(), 7);
  EXPECT_EQ(combo.GetCurSel(), 0);
  // The search begins after the given index and goes round the list without testing the start
  // itself, so style 3 is not found from index 3.
  EXPECT_EQ(combo.FindStyle(3, 3), -1);
  EXPECT_EQ(combo.FindStyle(-1, 3), 3);
  // From index 5 it looks at 6, then wraps to 0, 1 and 2. The seven rows hold the styles 0 to 6 in
  // order, so index and style are the same number, and style 9 is never found.
  EXPECT_EQ(combo.FindStyle(5, 2), 2);
  EXPECT_EQ(combo.FindStyle(6, 0), 0);
  EXPECT_EQ(combo.FindStyle(0, 9), -1);
  combo.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
}  // namespace timeline::test
