// The state transition list and chart.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfc/gdi.h"
#include "rlchart.h"
#include "rlcoverage.h"
#include "win/syscolor.h"

namespace recordlens {

// ------------------------------------------------------------ model

int STChartModel::RowOfState(const std::string& name) const {
  // Rows are numbered from 1 here; 0 means the state has no row and belongs to the "others" row.
  // With rows {"A", "B"}, "B" gives 2 and "C" gives 0. The first match wins.
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k] == name) return static_cast<int>(k) + 1;
  return 0;
}

// Stores the unit even when the command belongs to the mode that is not active; the result only
// tells whether the active mode uses it. ApplyScale relies on this: on false it switches the mode
// and finds the new unit already set. The step units run 2, 4, 8, 16, 32 and the time units 1, 2,
// 4, 8, 16, so the fourth command gives 16 or 8.
bool STChartModel::ScaleCommand(UINT id) {
  if (id >= kCmdStepScaleFirst && id < kCmdStepScaleFirst + 5) {
    stepUnit = 2 << (id - kCmdStepScaleFirst);
    return !timeMode;
  }
  if (id >= kCmdTimeScaleFirst && id < kCmdTimeScaleFirst + 5) {
    timeUnit = 1 << (id - kCmdTimeScaleFirst);
    return timeMode;
  }
  return false;
}

UINT STChartModel::NextScaleCommand(int direction) const {
  int index = 0;
  // Counts the halvings to turn the unit back into its command index. The step unit is halved
  // first because its scale starts at 2: 32 becomes 16, which gives index 4.
  for (int u = timeMode ? timeUnit : stepUnit / 2; u > 1; u /= 2) ++index;
  // Adding 5 keeps the sum from going negative for direction -1, so the scale wraps at both ends:
  // index 0 goes back to 4, and index 4 goes on to 0. Direction 0 gives the command of the current
  // unit, which OnUpdateScale uses.
  index = (index + direction + 5) % 5;
  return (timeMode ? kCmdTimeScaleFirst : kCmdStepScaleFirst) + static_cast<UINT>(index);
}

// Finds the last transition at or before the time, or -1 when the time precedes them all. The
// early break needs transitions in ascending time order. GoToTime adds 1 to turn the index into a
// cursor position, so -1 becomes position 0.
int STChartModel::TransitionOfTime(DWORD time) const {
  int found = -1;
  for (int i = 0; i < count(); ++i) {
    if (transitions[static_cast<std::size_t>(i)].time > time) break;
    found = i;
  }
  return found;
}

int STChartModel::TransitionX(int i) const {
  // In step mode each transition takes one unit of width and is drawn on the last pixel of its
  // step: with unit 8 and no scrolling, transitions 0 and 1 lie at x 7 and 15.
  if (!timeMode) return unit() * (i + 1) - horizontal - 1;
  return XOfTime(transitions[static_cast<std::size_t>(i)].time);
}

// A cursor position c stands just after transition c - 1, and 0 stands before the first one. In
// step mode that is one pixel to the right of TransitionX(c - 1). In time mode a position without
// a transition falls back to base + 1, which is the time of record 0 as Rebind sets the base.
int STChartModel::CursorX(int c) const {
  if (!timeMode) return unit() * c - horizontal;
  if (c <= 0 || c > count()) return XOfTime(base + 1);
  return XOfTime(transitions[static_cast<std::size_t>(c - 1)].time);
}

// Width of the whole chart in pixels, whatever the scroll position. In time mode it runs from the
// base to the last transition: base 99, last time 150 and unit 4 give 51 * 4 = 204.
int STChartModel::ContentWidth() const {
  if (transitions.empty()) return 0;
  if (!timeMode) return unit() * count();
  return static_cast<int>(transitions.back().time - base) * unit();
}

int STChartModel::SnapCursor(int x, int margin) const {
  if (transitions.empty()) return 0;
  if (!timeMode) {
    // The pixel is turned into a step inside the view, then the steps scrolled off to the left are
    // added. With unit 8, horizontal 40, margin 0 and x 20 this is 2 + 5 = 7. A drag therefore
    // never yields position 0 while there are transitions.
    const int c = std::max(1, (x - margin) / unit()) + horizontal / unit();
    return std::min(c, count());
  }
  // Time mode takes the first transition at or to the right of x, compared in unscrolled chart
  // pixels. Past the last transition the cursor lands on the last one.
  for (int i = 0; i < count(); ++i)
    if (static_cast<int>(transitions[static_cast<std::size_t>(i)].time - base) * unit() >= x + horizontal)
      return std::min(i + 1, count());
  return count();
}

// Looks for the next transition into a row and returns its cursor position, or -1 if there is
// none. Row 0 matches every state without a row of its own.
int STChartModel::FindStateTransition(int c, int row, bool forward) const {
  auto Into = [&](int i) { return RowOfState(transitions[static_cast<std::size_t>(i)].to) == row; };
  if (forward) {
    // The cursor at c sits on transition c - 1, so the search starts at index c going forward and
    // at c - 2 going back. That way repeated searches move on instead of finding the same
    // transition: from c = 3 they start at indices 3 and 1.
    for (int i = std::max(c, 0); i < count(); ++i)
      if (Into(i)) return i + 1;
    return -1;
  }
  for (int i = std::min(c, count()) - 2; i >= 0; --i)
    if (Into(i)) return i + 1;
  // The state before the first transition has no transition into it, so it is tested by hand and
  // reported as position 0. Requiring c > 0 keeps a cursor already there from finding itself.
  if (c > 0 && !transitions.empty() && RowOfState(transitions.front().from) == row) return 0;
  return -1;
}

// Keeps the marks sorted by time with at most one for each time; a later mark at the same time
// replaces the kind. OnDraw depends on this order.
void STChartModel::SetMark(DWORD time, int kind) {
  // The smallest possible kind makes the search stop at the first entry with this time, whatever
  // kind it holds.
  auto at = std::lower_bound(marks.begin(), marks.end(), std::make_pair(time, INT32_MIN));
  if (at != marks.end() && at->first == time)
    at->second = kind;
  else
    marks.insert(at, {time, kind});
}

// Returns 0 when no mark has exactly this time.
int STChartModel::MarkAt(DWORD time) const {
  auto at = std::lower_bound(marks.begin(), marks.end(), std::make_pair(time, INT32_MIN));
  return at != marks.end() && at->first == time ? at->second : 0;
}

// ------------------------------------------------------------ list

IMPLEMENT_DYNCREATE(CSTListView, CComListView)

CSTListView::CSTListView() : CComListView(kViewFunctionChanges, 176, StaticColumns()) {}

const ColumnTable& CSTListView::StaticColumns() {
  // The first argument is the column kind, on which CellText switches, so a cell's content follows
  // the kind and not the position of the column.
  static const ColumnTable table{{MakeColumn(0, 90, 0, 1, "Time"), MakeColumn(1, 90, 0, 1, "PC"),
                                  MakeColumn(2, 150, 0, 1, "From"), MakeColumn(3, 150, 0, 1, "To")}};
  return table;
}

std::string CSTListView::CellText(int row, int column) {
  const int record = RecordOfRow(row);
  if (record < 0) return std::string();
  char text[32];
  switch (ColumnKind(column)) {
    case 0:
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(db().getTime(record, LOG_EXEC)));
      return text;
    case 1:
      db().getLineGroupLength(record);
      // Prints at least eight hex digits with a prefix, so 0x1234 shows as 0x00001234. For zero,
      // the # flag adds no prefix.
      std::snprintf(text, sizeof text, "%#.8x", static_cast<unsigned>(db().getLineGroupLowAddress(record)));
      return text;
    case 2:
      return db().getFromName(record);
    case 3:
      return db().getToName(record);
    default:
      return std::string();
  }
}

// Picks the last row at or before the time. A time before the first row still gives row 0, and
// only an empty list gives -1. The break relies on the rows being in time order.
int CSTListView::FindRowByTime(DWORD time, const ItemList& rows) {
  if (rows.count() == 0) return -1;
  int found = 0;
  for (int i = 0; i < rows.count(); ++i) {
    if (db().getTime(rows.indices[static_cast<std::size_t>(i)], LOG_EXEC) > time) break;
    found = i;
  }
  return found;
}

// ------------------------------------------------------------ chart

IMPLEMENT_DYNCREATE(CSTChartView, CView)

BEGIN_MESSAGE_MAP(CSTChartView, CView)
ON_COMMAND_RANGE(32851, 32860, OnScale)
ON_UPDATE_COMMAND_UI_RANGE(32851, 32860, OnUpdateScale)
ON_COMMAND(32818, OnAll)
ON_COMMAND(32816, OnTop)
ON_COMMAND(32817, OnEnd)
ON_COMMAND(32861, OnSynchronous)
ON_UPDATE_COMMAND_UI(32861, OnUpdateSynchronous)
ON_MESSAGE(kMsgChartMode, OnMode)
ON_MESSAGE(kMsgChartNextScale, OnNextScale)
ON_MESSAGE(kMsgChartPreviousScale, OnPreviousScale)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_WM_SETCURSOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_KEYDOWN()
ON_COMMAND_RANGE(150, 156, OnOpenView)
ON_COMMAND(32815, OnJump)
ON_COMMAND(32819, OnReorder)
ON_COMMAND(32820, OnSort)
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

CSTChartView::CSTChartView() {
  cursor1.firstCursor = true;
  // Starting positions only; OnInitialUpdate lowers them when there are fewer transitions.
  cursor1.transition = 2;
  cursor2.transition = 1;
  CBitmap marks;
  // If the bitmap does not load, the image list is not created either. OnDraw tests the list's
  // handle and then leaves the marks out.
  if (marks.LoadBitmap(MAKEINTRESOURCEA(199)) && markPictures.Create(10, 10, ILC_COLOR24 | ILC_MASK, 5, 0))
    markPictures.Add(&marks, RGB(192, 192, 192));
}

CSTChartView::~CSTChartView() = default;

void CSTChartView::PostNcDestroy() {
  // The frame's tree must drop its pointer first, since CView::PostNcDestroy deletes this object.
  if (CMainFrame* frame = App().mainFrame()) frame->viewList.tree.Forget(this);
  CView::PostNcDestroy();
}

// Refills transitions, rows and time base from the database. It leaves the cursors, marks and
// scroll positions as they were, so OnInitialUpdate and OnUpdate clamp the cursors and call Layout
// and BuildMarks afterwards.
void CSTChartView::Rebind() {
  CDBServer& db = App().db;
  model.transitions.clear();
  if (std::unique_ptr<ItemList> t = db.makeList(kViewFunctionChanges, nullptr, nullptr))
    for (int record : t->indices)
      model.transitions.push_back(
          {db.getTime(record, LOG_EXEC), db.getExecAddress(record), db.getFromName(record), db.getToName(record)});
  std::vector<std::string> states;
  if (std::unique_ptr<ItemList> s = db.makeList(kViewTransitionFunctions, nullptr, nullptr))
    for (int record : s->indices) states.push_back(db.getToName(record));
  // A Reorder choice keeps its states that are still there.
  if (allStates.empty() || model.rows == allStates) {
    // Rows equal to the previous full list mean that no subset or order was chosen, so the new
    // list is taken whole. This test needs allStates to hold the old list still, which is why it
    // is assigned only after this choice.
    model.rows = states;
  } else {
    std::vector<std::string> kept;
    for (const std::string& r : model.rows)
      if (std::find(states.begin(), states.end(), r) != states.end()) kept.push_back(r);
    // A chosen order stays as it was, minus the states that are gone. States that are new do not
    // enter it and are drawn on the "others" row.
    model.rows = kept;
  }
  allStates = states;
  // One below the first time, so that a transition at the first record is one unit from the left
  // instead of at zero width: first time 100 gives base 99.
  model.base = db.getTime(0, LOG_EXEC) - 1;
}

void CSTChartView::Reorder(const std::vector<std::string>& states) {
  model.rows = states;
  Layout();
}

BOOL CSTChartView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CView::PreCreateWindow(cs);
}

// In step mode the page is rounded down to whole steps, so that paging does not cut a step: width
// 103 with unit 8 gives 96.
int CSTChartView::HorizontalPage() const {
  CRect client;
  GetClientRect(&client);
  return model.timeMode ? client.Width() : client.Width() / model.unit() * model.unit();
}

void CSTChartView::CentreOn(int c) {
  CRect client;
  GetClientRect(&client);
  if (model.ContentWidth() <= client.Width()) return;
  // CursorX is relative to the view, so the scroll position is added back to get the place in the
  // chart. In step mode with unit 8, position 50 lies at 400, and a page of 200 gives a scroll
  // position of 300. Only the lower bound is kept here; Layout applies the upper one.
  model.horizontal = std::max(0, model.CursorX(c) + model.horizontal - HorizontalPage() / 2);
  Layout();
}

// Brings everything that depends on scrolling, scale, rows or window size back in line: it clamps
// both scroll positions, updates the scroll bars, repaints and passes the first visible row to the
// state pane. Callers may therefore set a position out of range and leave the correction to this
// call.
void CSTChartView::Layout() {
  CRect client;
  GetClientRect(&client);
  const int page = HorizontalPage();
  model.horizontal = std::clamp(model.horizontal, 0, std::max(0, model.ContentWidth() - page));
  // One row more than the model has, for "others".
  const int content = (static_cast<int>(model.rows.size()) + 1) * rowHeight;
  // Counts only whole rows below the two top bands. With a height of 170 and rows of 16, that is
  // 138 rounded down to 128.
  const int visible = std::max(0, client.Height() - 2 * rowHeight) / rowHeight * rowHeight;
  vertical = std::clamp(vertical, 0, std::max(0, content - visible));
  if (m_hWnd) {
    // The scroll range is inclusive, hence the - 1. Windows then limits the thumb to the maximum
    // minus the page plus 1, which matches the clamp above: content 1000 and page 300 allow
    // positions 0 to 700.
    SCROLLINFO h{
        sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, model.ContentWidth() - 1), static_cast<UINT>(std::max(page, 1)),
        model.horizontal,   0};
    SetScrollInfo(SB_HORZ, &h, TRUE);
    SCROLLINFO v{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, content - 1), static_cast<UINT>(std::max(visible, 1)),
                 vertical,           0};
    SetScrollInfo(SB_VERT, &v, TRUE);
    Invalidate(TRUE);
  }
  if (statePane && statePane->m_hWnd) {
    // The pane has no vertical scrolling of its own. Its rows follow this value, and its buttons
    // search the rows counted from it.
    statePane->firstRow = vertical / rowHeight;
    statePane->SyncButtons();
    statePane->Invalidate(TRUE);
  }
}

// Needs the transitions from Rebind, because their last time bounds the marks. Where several
// messages share a time, the one with the highest record index decides the kind.
void CSTChartView::BuildMarks() {
  CDBServer& db = App().db;
  model.marks.clear();
  if (model.transitions.empty()) return;
  const DWORD first = db.getTime(0, LOG_EXEC), last = model.transitions.back().time;
  for (int i = 0; i < db.messageRecordCount(); ++i) {
    const rllink::MessageRecord& m = db.messageRecord(i);
    if (!db.getMessageFormat(m.kind)) continue;
    const DWORD time = db.getTime(i, LOG_MESSAGE);
    if (time < first || time > last) continue;
    const int kind = db.getMessageCategory(m.kind);
    if (kind == 1 || kind == 3 || kind == 5 || kind == 6 || kind == 7) model.SetMark(time, kind);
  }
}

// Position 0, or one beyond the transitions, counts as the time of the first record.
DWORD CSTChartView::CursorTime(const CTimeTracker& cursor) const {
  const int c = cursor.transition;
  if (c <= 0 || c > model.count()) return App().db.getTime(0, LOG_EXEC);
  return model.transitions[static_cast<std::size_t>(c - 1)].time;
}

void CSTChartView::TellTimes() {
  if (CFrameWnd* frame = GetParentFrame())
    frame->SendMessage(kMsgChartTimes, CursorTime(cursor1), static_cast<LPARAM>(CursorTime(cursor2)));
}

// Clamps the position, repaints and reports the times to the frame. In synchronous mode, a move of
// the first cursor is also sent to the document's other views; the second cursor stays local, and
// so does position 0.
void CSTChartView::MoveCursor(CTimeTracker& cursor, int transition) {
  cursor.transition = std::clamp(transition, 0, model.count());
  if (m_hWnd) Invalidate(TRUE);
  TellTimes();
  if (&cursor == &cursor1 && synchronous && App().document && cursor1.transition > 0) {
    CTimeHint hint;
    hint.first = hint.last = CursorTime(cursor1);
    // Every view hears it, this one too: it skips that echo once.
    skipEcho = true;
    App().document->UpdateAllViews(nullptr, kHintTime, &hint);
    // Cleared again in case OnUpdate did not consume it; otherwise the next hint from another view
    // would be skipped.
    skipEcho = false;
  }
}

void CSTChartView::GoToTime(DWORD time) {
  if (model.transitions.empty()) return;
  // A time before the first transition gives position 0.
  const int c = model.TransitionOfTime(time) + 1;
  // A hint for the position already held sends nothing further, since only MoveCursor broadcasts.
  // The view is centred in either case.
  if (cursor1.transition != c) MoveCursor(cursor1, c);
  CentreOn(c);
}

// The order matters: the row height comes first because Layout divides by it, and the pane gets
// its chart pointer before Layout makes it build its buttons. Rebind precedes the cursor clamps
// and BuildMarks, which both need the transitions. A requested time comes last, once everything is
// laid out.
void CSTChartView::OnInitialUpdate() {
  {
    CClientDC dc(this);
    // At least 16 pixels, which leaves room for the 10-pixel mark pictures in the top band.
    rowHeight = std::max(static_cast<int>(dc.GetTextExtent("A", 1).cy), 16);
  }
  if (auto* frame = dynamic_cast<CSTChartFrame*>(GetParentFrame()))
    statePane = dynamic_cast<CSTChartFuncView*>(frame->splitter.GetPane(0, 0));
  if (statePane) statePane->chart = this;
  Rebind();
  cursor1.transition = std::min(cursor1.transition, model.count());
  cursor2.transition = std::min(cursor2.transition, model.count());
  Layout();
  BuildMarks();
  TellTimes();
  const ViewOpenRequest& r = App().request;
  if (r.mode == 1 && r.time) GoToTime(r.time);
}

// Time hints only move the first cursor, and only in synchronous mode. Any other update reloads
// the data, but only when it has no sender.
void CSTChartView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  if (lHint == kHintTime || lHint == kHintRange) {
    if (pSender == this || !synchronous) return;
    if (skipEcho) {
      skipEcho = false;
      return;
    }
    if (auto* h = dynamic_cast<CTimeHint*>(pHint)) GoToTime(h->first);
    return;
  }
  if (pSender) return;
  Rebind();
  Layout();
  BuildMarks();
  cursor1.transition = std::min(cursor1.transition, model.count());
  cursor2.transition = std::min(cursor2.transition, model.count());
  TellTimes();
}

void CSTChartView::DrawPicture(CDC* dc, CBitmap& picture, int x, int y) {
  // A 10 x 10 picture with the face grey transparent.
  CImageList image;
  if (!picture.GetSafeHandle() || !image.Create(10, 10, ILC_COLOR24 | ILC_MASK, 1, 0)) return;
  image.Add(&picture, RGB(192, 192, 192));
  ::ImageList_Draw(image.GetSafeHandle(), 0, dc->GetSafeHdc(), x, y, ILD_TRANSPARENT);
}

void CSTChartView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const int h = rowHeight, width = client.Width();
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc->SelectObject(&black);
  // The lines close the two top bands: the first holds the message marks, and the rows start below
  // the second.
  for (int y : {h - 1, 2 * h - 1}) {
    dc->MoveTo(0, y);
    dc->LineTo(width, y);
  }
  if (App().db.objectFilePath().empty() || model.transitions.empty()) {
    // The old pen goes back before the local pens are destroyed, because a GDI object should not
    // be deleted while it is selected.
    dc->SelectObject(oldPen);
    return;
  }
  // The cursors.
  for (CTimeTracker* cursor : {&cursor2, &cursor1}) {
    // A cursor outside the view shows at the edge it lies beyond, by its
    // handles only.
    int x = model.CursorX(cursor->transition);
    const bool inView = x >= 0 && x <= width;
    if (x < 0) x = 4;
    if (x > width) x = width - 8;
    // The rectangle has no width and is kept after drawing. OnLButtonDown and OnSetCursor widen it
    // to find the cursor under the mouse, so a cursor shown at the edge can be grabbed there.
    cursor->m_rect = CRect(x, h + 9, x, client.bottom - 3);
    cursor->DrawCursor(dc, inView, [this](CDC* d, CBitmap& b, int px, int py) { DrawPicture(d, b, px, py); });
  }
  // The message marks, centred in the mark band.
  for (const auto& [time, kind] : model.marks) {
    int x = 0;
    if (model.timeMode) {
      x = model.XOfTime(time);
    } else {
      int j = 0;
      while (j < model.count() && model.transitions[static_cast<std::size_t>(j)].time < time) ++j;
      // Marks are in time order, so once one lies past the last transition, the rest do too.
      if (j >= model.count()) break;
      const int d = static_cast<int>(model.transitions[static_cast<std::size_t>(j)].time - time);
      // Step mode has no time axis, so the mark goes to the start of the step of the first
      // transition at or after it. A gap longer than one unit moves it left by a pixel for each
      // unit: unit 8, j = 5 and a gap of 24 give 40 - 3 = 37 without scrolling.
      x = std::max(0, model.unit() * j - model.horizontal - (d > model.unit() ? d / model.unit() : 0));
    }
    // The picture of each kind: its x in the bitmap over ten.
    int picture = -1;
    switch (kind) {
      case 1:
        picture = 4;
        break;
      case 3:
        picture = 3;
        break;
      case 5:
        picture = 0;
        break;
      case 6:
        picture = 1;
        break;
      case 7:
        picture = 2;
        break;
      default:
        break;
    }
    if (picture < 0) break;
    if (markPictures.GetSafeHandle())
      ::ImageList_Draw(markPictures.GetSafeHandle(), picture, dc->GetSafeHdc(), x - 5, (h - 10) / 2, ILD_TRANSPARENT);
  }
  // Rows and transitions below the top band.
  const int top = 2 * h;
  // Middle line of row k, where row 0 is "others". With h = 16 and no scrolling, row 1 lies at 32
  // + 8 + 16 = 56.
  auto RowY = [&](int k) { return top + h / 2 + k * h - vertical; };
  CPen navy(PS_DOT, 1, RGB(0, 0, 128));
  dc->SelectObject(&navy);
  for (int k = 0; k <= static_cast<int>(model.rows.size()); ++k) {
    // Rows scrolled up under the bands are left out.
    if (RowY(k) < top) continue;
    dc->MoveTo(0, RowY(k));
    dc->LineTo(width, RowY(k));
  }
  dc->SelectObject(&black);
  CPen red(PS_DOT, 1, RGB(255, 0, 0));
  // Keeps strokes to rows out of view between the bands and the bottom edge, so a transition still
  // shows which way it goes.
  auto Clamp = [&](int y) { return std::clamp(y, top, static_cast<int>(client.bottom)); };
  // Starting from the state before the first transition lets the first level line begin at the
  // left edge.
  std::string previous = model.transitions.front().from;
  int previousX = 0;
  for (int i = 0; i < model.count(); ++i) {
    const ChartTransition& t = model.transitions[static_cast<std::size_t>(i)];
    const int x = model.TransitionX(i);
    const int from = model.RowOfState(t.from), to = model.RowOfState(t.to);
    if (x >= 0 && previousX <= width) {
      // The level line is drawn only when this transition leaves the row the last one entered.
      // Where the two do not join, a gap stays.
      if (from == model.RowOfState(previous)) {
        dc->MoveTo(std::clamp(previousX, 0, width), Clamp(RowY(from)));
        dc->LineTo(std::clamp(x, 0, width), Clamp(RowY(from)));
      }
      if (x <= width) {
        dc->MoveTo(x, Clamp(RowY(from)));
        dc->LineTo(x, Clamp(RowY(to)));
        // LineTo leaves out its end point, so that pixel is set by hand. It is also all that shows
        // when both states share a row.
        dc->SetPixel(x, Clamp(RowY(to)), RGB(0, 0, 0));
        if (STChartModel::MarksReset(t)) {
          dc->SelectObject(&red);
          dc->MoveTo(x, top);
          dc->LineTo(x, client.bottom);
          dc->SelectObject(&black);
        }
      }
    }
    // Done for transitions outside the view as well, so the first visible one joins up correctly.
    previous = t.to;
    previousX = x;
  }
  dc->SelectObject(oldPen);
}

bool CSTChartView::ApplyScale(UINT id) {
  if (model.ScaleCommand(id)) {
    Layout();
    return true;
  }
  // A unit of the other mode switches to it.
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_COMMAND, 1047, 0);
  return false;
}

void CSTChartView::OnScale(UINT id) { ApplyScale(id); }

void CSTChartView::OnUpdateScale(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  const bool stepItem = id < kCmdTimeScaleFirst;
  const UINT current = model.NextScaleCommand(0);
  // The first test holds for items of the active mode only, so the unit remembered for the other
  // mode is not checked.
  pCmdUI->SetCheck(stepItem != model.timeMode && id == current ? 1 : 0);
}

void CSTChartView::OnAll() {
  // Leaves reorderChoice alone, so the Reorder dialog still opens with the last choice. With the
  // full list back, Rebind takes over new states again.
  model.rows = allStates;
  Layout();
}

void CSTChartView::OnTop() {
  model.horizontal = 0;
  Layout();
}

void CSTChartView::OnEnd() {
  // Deliberately past the last valid position; Layout brings it back to the content width less one
  // page.
  model.horizontal = model.ContentWidth();
  Layout();
}

void CSTChartView::OnSynchronous() {
  synchronous = !synchronous;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return;
  CString text;
  frame->GetWindowText(text);
  std::string caption = static_cast<const char*>(text);
  if (synchronous)
    caption += " [Synchronous]";
  else if (caption.size() >= 14)
    caption.resize(caption.size() - 14);
  frame->SetWindowText(caption.c_str());
}

void CSTChartView::OnUpdateSynchronous(CCmdUI* pCmdUI) { pCmdUI->SetCheck(synchronous ? 1 : 0); }

LRESULT CSTChartView::OnMode(WPARAM wParam, LPARAM) {
  model.timeMode = wParam != 0;
  Layout();
  // A cursor position names the same transition in both modes, but its pixel differs, so the view
  // is centred on it again.
  if (cursor1.transition > 0 && cursor1.transition <= model.count()) GoToTime(CursorTime(cursor1));
  return 0;
}

LRESULT CSTChartView::OnNextScale(WPARAM, LPARAM) {
  // Posts the menu command of the neighbouring unit, so the bar's button takes the same way
  // through OnScale as the menu.
  PostMessage(WM_COMMAND, model.NextScaleCommand(1), 0);
  return 0;
}

LRESULT CSTChartView::OnPreviousScale(WPARAM, LPARAM) {
  PostMessage(WM_COMMAND, model.NextScaleCommand(-1), 0);
  return 0;
}

namespace {

// Moves a scroll position for a scroll-bar code (the horizontal codes are the
// vertical ones): by a line, by a page, or to the thumb in whole units; false
// for a code that does not move it.
bool ScrollTo(UINT code, UINT thumb, int line, int page, int unit, int& position) {
  switch (code) {
    case SB_LINEUP:
      position -= line;
      return true;
    case SB_LINEDOWN:
      position += line;
      return true;
    case SB_PAGEUP:
      position -= page;
      return true;
    case SB_PAGEDOWN:
      position += page;
      return true;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Rounds down to a whole unit: thumb 37 with unit 8 gives 32. No bounds are applied to the
      // position here; the callers run Layout for that.
      position = static_cast<int>(thumb) / unit * unit;
      return true;
    default:
      return false;
  }
}

}  // namespace

void CSTChartView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  // A line is one step in step mode but four time units in time mode.
  const int u = model.unit(), line = model.timeMode ? 4 * u : u;
  if (ScrollTo(nSBCode, nPos, line, HorizontalPage(), u, model.horizontal)) Layout();
}

void CSTChartView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect client;
  GetClientRect(&client);
  // At least one row, so paging still moves in a very low window.
  const int page = std::max(rowHeight, (client.Height() - 2 * rowHeight) / rowHeight * rowHeight);
  if (ScrollTo(nSBCode, nPos, rowHeight, page, rowHeight, vertical)) Layout();
}

void CSTChartView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_PRIOR:
      OnVScroll(SB_PAGEUP, 0, nullptr);
      break;
    case VK_NEXT:
      OnVScroll(SB_PAGEDOWN, 0, nullptr);
      break;
    case VK_HOME:
      // Home and End go to the left and right ends of the chart through OnTop and OnEnd, while the
      // page keys move through the rows.
      SendMessage(WM_COMMAND, 32816, 0);
      break;
    case VK_END:
      SendMessage(WM_COMMAND, 32817, 0);
      break;
    case VK_UP:
      OnVScroll(SB_LINEUP, 0, nullptr);
      break;
    case VK_DOWN:
      OnVScroll(SB_LINEDOWN, 0, nullptr);
      break;
    case VK_LEFT:
      OnHScroll(SB_LINELEFT, 0, nullptr);
      break;
    case VK_RIGHT:
      OnHScroll(SB_LINERIGHT, 0, nullptr);
      break;
    default:
      CView::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CSTChartView::OnJump() {
  CDialogJump dialog;
  if (dialog.DoModal() == IDOK) GoToTime(dialog.number);
}

namespace {

// The states as the item dialogs' entries (titles of at most 27 characters).
ColumnTable ChartStateTable(const std::vector<std::string>& states) {
  ColumnTable table;
  for (std::size_t i = 0; i < states.size(); ++i) {
    // The kind holds the state's index in the given list, by which OnReorder gets from the
    // shortened title back to the full name.
    ColumnEntry e = MakeColumn(static_cast<int>(i), 0, 0, 1, states[i].substr(0, 27).c_str());
    e.order = static_cast<int>(i);
    table.entries.push_back(e);
  }
  return table;
}

}  // namespace

void CSTChartView::OnReorder() {
  const ColumnTable available = ChartStateTable(allStates);
  // These entries are numbered by their place in the edited list, so the loop below gives them the
  // index in allStates. With states A, B, C and the choice C, A, the kinds 0 and 1 become 2 and 0.
  ColumnTable edited = ChartStateTable(reorderChoice.empty() ? model.rows : reorderChoice);
  // The edited entries carry the kinds of the states they name.
  for (ColumnEntry& e : edited.entries)
    for (const ColumnEntry& a : available.entries)
      if (std::strcmp(a.title, e.title) == 0) e.kind = a.kind;
  CDialogEditItem dialog;
  dialog.available = &available;
  dialog.edited = &edited;
  if (dialog.DoModal() != IDOK) return;
  std::vector<std::string> rows;
  // Collects the entries by their order value. An entry whose order lies outside 0 to count - 1 is
  // left out of the chart.
  for (int p = 0; p < edited.count(); ++p)
    for (const ColumnEntry& e : edited.entries)
      if (e.order == p && e.kind >= 0 && e.kind < static_cast<int>(allStates.size()))
        rows.push_back(allStates[static_cast<std::size_t>(e.kind)]);
  reorderChoice = rows;
  Reorder(rows);
}

void CSTChartView::OnSort() {
  const ColumnTable columns{{MakeColumn(0, 0, 0, 1, "State")}};
  ItemList rows, result;
  // The dialog sorts indices into model.rows, not names. They stay valid until Reorder replaces
  // the rows, so the sorted names are collected before that.
  for (std::size_t i = 0; i < model.rows.size(); ++i) rows.indices.push_back(static_cast<int>(i));
  rows.shown = rows.count();
  CDialogSortOption dialog;
  dialog.viewKind = kViewTransitionFunctions;
  dialog.columns = &columns;
  dialog.source = &rows;
  dialog.result = &result;
  dialog.rowSorter = [this](ItemList& list, const std::vector<std::pair<int, bool>>& keys) {
    // There is one column, so only the direction of the first key counts; without a key the order
    // is ascending.
    const bool descending = !keys.empty() && keys.front().second;
    std::stable_sort(list.indices.begin(), list.indices.end(), [&](int a, int b) {
      const int order = model.rows[static_cast<std::size_t>(a)].compare(model.rows[static_cast<std::size_t>(b)]);
      return descending ? order > 0 : order < 0;
    });
  };
  if (dialog.DoModal() != IDOK) return;
  std::vector<std::string> sorted;
  for (int i : result.indices) sorted.push_back(model.rows[static_cast<std::size_t>(i)]);
  Reorder(sorted);
}

void CSTChartView::OnOpenView(UINT id) { RlOpenViewAt(id, CursorTime(cursor1)); }

// The caller counts from 0, with -1 for "others"; the model counts from 1, with 0 for "others",
// hence the + 1. Without a match the cursor and the view stay where they are.
void CSTChartView::SearchState(int row, bool forward) {
  const int c = model.FindStateTransition(cursor1.transition, row + 1, forward);
  if (c < 0) return;
  MoveCursor(cursor1, c);
  CentreOn(c);
}

void CSTChartView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  Layout();
}

void CSTChartView::OnLButtonDown(UINT, CPoint point) {
  for (CTimeTracker* cursor : {&cursor1, &cursor2}) {
    const CRect& r = cursor->m_rect;
    // The line can be grabbed within 4 pixels to either side and 9 pixels above and below. The
    // first cursor is tested first and wins where both overlap.
    if (point.x < r.left - 4 || point.x > r.right + 4 || point.y < r.top - 9 || point.y > r.bottom + 9) continue;
    CTimeTracker drag;
    // Tracks a copy 8 pixels wide around the line, so the centre of the dragged rectangle is the
    // line's new x. The real rectangle changes only at the next drawing.
    drag.m_rect = CRect(r.left - 4, r.top, r.left + 4, r.bottom);
    if (drag.Track(this, point)) MoveCursor(*cursor, model.SnapCursor(drag.m_rect.CenterPoint().x, 0));
    return;
  }
  if (point.y >= rowHeight) ShowTimeTip(point);
}

// In time mode each unit of pixels is one time step: base 99, unit 4 and x 10 give 101 without
// scrolling, and times past the last transition are possible. Step mode gives the time of the
// transition whose step is hit, or nothing to the right of the last.
std::optional<DWORD> CSTChartView::TimeAt(int x) const {
  if (model.transitions.empty()) return std::nullopt;
  const int u = model.unit();
  if (model.timeMode) return model.base + static_cast<DWORD>((x + model.horizontal) / u);
  const int i = (x + model.horizontal) / u;
  if (i < 0 || i >= model.count()) return std::nullopt;
  return model.transitions[static_cast<std::size_t>(i)].time;
}

void CSTChartView::ShowTimeTip(CPoint point) {
  // Only one tip exists at a time.
  RemoveTimeTip();
  const std::optional<DWORD> time = TimeAt(point.x);
  if (!time) return;
  const std::string text = std::to_string(static_cast<unsigned>(*time));
  CRect client;
  GetClientRect(&client);
  const int width = static_cast<int>(text.size()) * 8 + 8, height = rowHeight;
  // Moves the tip left where it would cross the right edge. Five digits make it 48 wide, so in a
  // client 400 wide it starts at 352 at most.
  const int left = std::min(point.x, static_cast<int>(client.right) - width);
  timeTip = std::make_unique<CStatic>();
  if (!timeTip->Create(text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | SS_CENTER,
                       CRect(left, point.y, left + width, point.y + height), this, 5000))
    timeTip.reset();
  else if (CFont* font = GetFont())
    timeTip->SetFont(font);
}

void CSTChartView::RemoveTimeTip() {
  // Can be called with no tip present. The window is destroyed before its object is released.
  if (timeTip && timeTip->m_hWnd) timeTip->DestroyWindow();
  timeTip.reset();
}

void CSTChartView::OnLButtonUp(UINT nFlags, CPoint point) {
  RemoveTimeTip();
  CView::OnLButtonUp(nFlags, point);
}

void CSTChartView::OnRButtonDown(UINT, CPoint point) {
  RemoveTimeTip();
  ClientToScreen(&point);
  App().showPopupMenu(point.x, point.y, 168, this);
}

void CSTChartView::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CView::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (!bSysMenu && pPopupMenu) CFrameWnd::UpdateMenuItems(pPopupMenu, this, FALSE);
}

BOOL CSTChartView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint p;
  ::GetCursorPos(&p);
  // The cursor rectangles are in client coordinates. The same widening by 4 pixels and the same
  // order as in OnLButtonDown make the pointer match the cursor a click would grab.
  ScreenToClient(&p);
  for (CTimeTracker* cursor : {&cursor1, &cursor2}) {
    CTimeTracker probe;
    probe.m_rect = CRect(cursor->m_rect.left - 4, cursor->m_rect.top, cursor->m_rect.left + 4, cursor->m_rect.bottom);
    if (probe.HitTest(p) != CRectTracker::hitNothing) return probe.SetTrackerCursor(this, nHitTest) ? TRUE : FALSE;
  }
  return CView::OnSetCursor(pWnd, nHitTest, message);
}

// ------------------------------------------------------------ state pane

IMPLEMENT_DYNCREATE(CSTChartFuncView, CScrollView)

BEGIN_MESSAGE_MAP(CSTChartFuncView, CScrollView)
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
constexpr int kPaneIndent = 2;
}

CSTChartFuncView::CSTChartFuncView() = default;

int CSTChartFuncView::ScrollWidth() const {
  if (!chart || !m_hWnd) return 0;
  CClientDC dc(const_cast<CSTChartFuncView*>(this));
  // Characters times the width of "A"; a proportional font may draw a
  // name wider than that, and the buttons must not cover it.
  const int character = static_cast<int>(dc.GetTextExtent("A", 1).cx);
  std::size_t longest = std::strlen("others");
  int widest = static_cast<int>(dc.GetTextExtent("others", 6).cx);
  for (const std::string& name : chart->model.rows) {
    longest = std::max(longest, name.size());
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(name.c_str(), static_cast<int>(name.size())).cx));
  }
  const int h = chart->RowHeight();
  // The longest text, an indent on each side, and two square buttons of a row's height with one
  // pixel of space each. With h = 16 this adds 4 + 34 to the text.
  return std::max(static_cast<int>(longest) * character, widest) + 2 * kPaneIndent + 2 * (h + 1);
}

void CSTChartFuncView::UpdateScrollWidth() {
  if (!m_hWnd) return;
  const int width = ScrollWidth();
  // Layout comes here often through SyncButtons, so the sizes are set only when the width changed.
  // The height is 0 because the chart decides which rows show.
  if (width != GetTotalSize().cx)
    SetScrollSizes(MM_TEXT, CSize(width, 0), CSize(std::max(1, width / 2), 0), CSize(8, 0));
}

int CSTChartFuncView::ButtonsRight() const {
  CRect client;
  GetClientRect(&client);
  // Right edge of the wider of content and client, in client coordinates. A client of 100 with
  // content 160 scrolled by 20 gives 140.
  return std::max<int>(client.right, GetTotalSize().cx) - GetScrollPosition().x;
}

void CSTChartFuncView::MakeButtons() {
  buttons.clear();
  if (!chart || !m_hWnd) return;
  const int h = chart->RowHeight();
  const int pairs = WantedPairs();
  const int right = ButtonsRight();
  for (int k = 0; k < pairs; ++k) {
    const int y = 2 * h + k * h;
    for (int b = 0; b < 2; ++b) {
      auto button = std::make_unique<CButton>();
      // With h = 16 and the right edge at 100, the "<" button spans 66 to 82 and the ">" button 83
      // to 99.
      const CRect r(right - (2 - b) * (h + 1), y, right - (2 - b) * (h + 1) + h, y + h);
      if (!button->Create(b == 0 ? "<" : ">", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, r, this,
                          static_cast<UINT>(6000 + 2 * k + b))) {
        App().db.addMessage("FATAL, Insufficient memory");
        // Drops the buttons already made, so no partial set remains; the count then differs from
        // the wanted one, and SyncButtons tries again.
        buttons.clear();
        return;
      }
      RlSetButtonIcon(button.get(), b == 0 ? 208 : 209);
      buttons.push_back(std::move(button));
    }
  }
}

int CSTChartFuncView::WantedPairs() const {
  if (!chart || !m_hWnd) return 0;
  CRect client;
  GetClientRect(&client);
  // One pair for each row including "others", but no more than fit the height, plus one for a row
  // cut off at the bottom.
  return std::min(static_cast<int>(chart->model.rows.size()) + 1, client.Height() / chart->RowHeight() + 1);
}

void CSTChartFuncView::SyncButtons() {
  UpdateScrollWidth();
  // Scrolling through the rows does not move the buttons. They stay in place, and firstRow changes
  // which state each pair searches, so they are rebuilt here only when their number changes.
  if (static_cast<int>(buttons.size()) != 2 * WantedPairs()) MakeButtons();
}

void CSTChartFuncView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  UpdateScrollWidth();
  MakeButtons();
}

BOOL CSTChartFuncView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  const BOOL scrolled = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
  // With bDoScroll false, the call only asks whether scrolling is possible, so nothing may move.
  if (scrolled && bDoScroll) {
    // The buttons move with the names.
    const int h = chart ? chart->RowHeight() : 0;
    const int right = ButtonsRight();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      CRect r;
      buttons[i]->GetWindowRect(&r);
      ScreenToClient(&r);
      // MakeButtons stores the buttons in pairs, so an even index is "<" and an odd one ">".
      const int b = static_cast<int>(i % 2);
      buttons[i]->MoveWindow(right - (2 - b) * (h + 1), r.top, h, r.Height(), TRUE);
    }
    Invalidate(TRUE);
  }
  return scrolled;
}

BOOL CSTChartFuncView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (chart && id >= 6000 && id < 6000 + static_cast<int>(buttons.size())) {
    // Row k of the visible rows; row 0 is "others" (-1).
    const int k = (id - 6000) / 2 + firstRow;
    chart->SearchState(k - 1, (id - 6000) % 2 == 1);
    return TRUE;
  }
  return CScrollView::OnCommand(wParam, lParam);
}

void CSTChartFuncView::OnDraw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  if (!chart) return;
  const int h = chart->RowHeight();
  const int x = kPaneIndent - GetScrollPosition().x;
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(x, 0, "Cause", 5);
  for (int y : {h - 1, 2 * h - 1}) {
    dc->MoveTo(0, y);
    dc->LineTo(client.right, y);
  }
  // Same top and row height as in the chart's drawing and in MakeButtons, which keeps names,
  // buttons and chart rows level.
  const int top = 2 * h;
  for (int k = firstRow; k <= static_cast<int>(chart->model.rows.size()); ++k) {
    const int y = top + (k - firstRow) * h;
    if (y > client.bottom) break;
    const std::string name = k == 0 ? "others" : chart->model.rows[static_cast<std::size_t>(k - 1)];
    dc->TextOut(x, y, name.c_str(), static_cast<int>(name.size()));
  }
}

// ------------------------------------------------------------ frame

IMPLEMENT_DYNCREATE(CSTChartFrame, CComListFrame)

CSTChartFrame::CSTChartFrame() = default;

BOOL CSTChartFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  bar.Create(this, 117, WS_VISIBLE | CBRS_TOP, 118);
  RlSetButtonIcon(bar.GetDlgItem(1045), 211);
  RlSetButtonIcon(bar.GetDlgItem(1046), 210);
  RlSetButtonIcon(bar.GetDlgItem(1047), 214);
  // The pane positions matter: OnInitialUpdate looks for the state pane at (0, 0), and chart() for
  // the chart at (0, 1).
  return SplitClient(splitter, RUNTIME_CLASS(CSTChartFuncView), 100, RUNTIME_CLASS(CSTChartView), 100, pContext, 1);
}

CSTChartView* CSTChartFrame::chart() const { return dynamic_cast<CSTChartView*>(splitter.GetPane(0, 1)); }

BOOL CSTChartFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  CSTChartView* view = chart();
  if (view && id == 1047) {
    // The frame holds the mode that the button shows and sends it to the view, which copies it
    // into its model. The view's ApplyScale also sends this command, so both ways of switching
    // meet here.
    timeMode = !timeMode;
    if (CWnd* button = bar.GetDlgItem(1047)) {
      button->SetWindowText(timeMode ? "T" : "S");
      RlSetButtonIcon(button, timeMode ? 215 : 214);
    }
    view->SendMessage(kMsgChartMode, timeMode ? 1 : 0, 0);
    return TRUE;
  }
  if (view && (id == 1045 || id == 1046)) {
    view->SendMessage(id == 1046 ? kMsgChartNextScale : kMsgChartPreviousScale, 0, 0);
    return TRUE;
  }
  return CComListFrame::OnCommand(wParam, lParam);
}

LRESULT CSTChartFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMsgChartTimes) {
    char text[3][32];
    std::snprintf(text[0], sizeof text[0], "%11u", static_cast<unsigned>(wParam));
    std::snprintf(text[1], sizeof text[1], "%11u", static_cast<unsigned>(lParam));
    std::snprintf(text[2], sizeof text[2], "%11d",
                  static_cast<int>(static_cast<DWORD>(wParam) - static_cast<DWORD>(lParam)));
    for (int i = 0; i < 3; ++i) {
      // The texts are kept even while the bar has no window to show them.
      times[i] = text[i];
      if (bar.m_hWnd) bar.SetDlgItemText(1042 + i, text[i]);
    }
    return 0;
  }
  return CComListFrame::WindowProc(message, wParam, lParam);
}

}  // namespace recordlens
