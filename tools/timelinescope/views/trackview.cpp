/*
 * Draws the recorded events as a scrolling chart, numbers across and object rows down, and turns
 * mouse, keyboard and commands into cursor, mark, search and scroll actions. OnUpdate receives the
 * document's hints; for range and magnification OnRangeChanged copies the scale bar's column width
 * and range, from which the x positions follow. Row positions come from the object tree's item
 * rectangles. On the screen cursor and marks are exclusive-or lines, so MoveCursor and SetMark
 * remove the old line before they change its number. Scrolling has to end in SyncScale, or the
 * scale strip and mark trackers would stay behind.
 */
#include "timeline/trackview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mfc/splitter.h"
#include "timeline/finder.h"
#include "timeline/frameapi.h"
#include "timeline/linestyle.h"
#include "timeline/mainframe.h"
#include "timeline/scalebar.h"
#include "timeline/trackobjview.h"
#include "timeline/tsdialogs.h"
#include "timeline/viewutil.h"
#include "ui/imagelist.h"
#include "win/syscolor.h"

namespace timeline {

IMPLEMENT_DYNCREATE(CTrackView, CScrollView)

BEGIN_MESSAGE_MAP(CTrackView, CScrollView)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_KEYDOWN()
ON_COMMAND(kCmdPrint, CView::OnFilePrint)
ON_COMMAND(kCmdPrintDirect, CView::OnFilePrint)
ON_COMMAND(kCmdPrintPreview, CView::OnFilePrintPreview)
ON_UPDATE_COMMAND_UI(kCmdPrint, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(kCmdPrintDirect, OnUpdatePrint)
ON_UPDATE_COMMAND_UI(kCmdPrintPreview, OnUpdatePrint)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_CONTEXTMENU()
ON_WM_SETCURSOR()
ON_COMMAND_RANGE(kCmdSetMark0, kCmdSetMark0 + 3, OnSetMark)
ON_COMMAND_RANGE(kCmdGotoMark0, kCmdGotoMark0 + 3, OnGotoMark)
ON_COMMAND_RANGE(kCmdClearMark0, kCmdClearMark0 + 3, OnClearMark)
ON_COMMAND(kCmdNextMark, OnNextMark)
ON_COMMAND(kCmdPrevMark, OnPrevMark)
ON_UPDATE_COMMAND_UI_RANGE(kCmdSetMark0, kCmdSetMark0 + 3, OnUpdateSetMark)
ON_UPDATE_COMMAND_UI_RANGE(kCmdGotoMark0, kCmdClearMark0 + 3, OnUpdateMarkSet)
ON_UPDATE_COMMAND_UI(kCmdNextMark, OnUpdateNextMark)
ON_UPDATE_COMMAND_UI(kCmdPrevMark, OnUpdatePrevMark)
ON_UPDATE_COMMAND_UI(kEventNumberPane, OnUpdateEventNumber)
ON_COMMAND_EX(kCmdFindNext, OnFindNextPrev)
ON_COMMAND_EX(kCmdFindPrevious, OnFindNextPrev)
ON_UPDATE_COMMAND_UI_RANGE(kCmdFindNext, kCmdFindPrevious, OnUpdateFindNextPrev)
ON_COMMAND(kCmdProperty, OnEventProperty)
ON_UPDATE_COMMAND_UI(kCmdProperty, OnUpdateEventProperty)
END_MESSAGE_MAP()

CTrackView::CTrackView() = default;
CTrackView::~CTrackView() = default;

int CTrackView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CScrollView::OnCreate(lpcs) == -1) return -1;
  m_eventImages.Create();
  m_objectImages.Create();
  // One tool for the whole window, its text set as the mouse moves.
  if (m_toolTip.Create(this, TTS_NOPREFIX)) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND makes uId a window handle, so the whole window is one tool; TTF_SUBCLASS lets
    // the tip control watch the mouse messages itself, with no relaying from here.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    const HWND parent = ::GetParent(m_hWnd);
    ti.hwnd = parent ? parent : m_hWnd;
    ti.uId = static_cast<UINT_PTR>(m_hWnd.v);
    ti.lpszText = const_cast<LPSTR>("");
    m_toolTip.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
    m_toolTip.Activate(FALSE);
  }
  return 0;
}

void CTrackView::OnContextMenu(CWnd* pWnd, CPoint point) {
  if (pWnd && pWnd->GetSafeHwnd() != m_hWnd) return;  // only for this window
  point = ContextMenuPoint(this, point);
  CMenu menu;
  if (!menu.LoadMenu(kChartMenu)) return;
  CWnd* main = AfxGetMainWnd();
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, main ? main : this);
}

void CTrackView::OnMouseMove(UINT nFlags, CPoint point) {
  // GetTipText wants chart coordinates, hence the added scroll position. The tip is touched only
  // when its text changes; switching it off and on for each move would restart its delay and it
  // might not appear.
  const CString text = GetTipText(point + GetScrollPosition());
  if (text != m_strTip && m_toolTip.m_hWnd) {
    m_strTip = text;
    m_toolTip.Activate(FALSE);
    m_toolTip.UpdateTipText(text, this);
    if (!text.IsEmpty()) m_toolTip.Activate(TRUE);
  }
  CScrollView::OnMouseMove(nFlags, point);
}

CScaleBar* CTrackView::ScaleBar() const {
  ITimelineFrame* frame = TimelineFrameOf(this);
  return frame ? frame->GetScaleBar() : nullptr;
}

// ---- geometry ----

int CTrackView::NearestEvent(int x) const {
  // Rounds to the closest column, where EventAtOrLeft takes the column at or before x. With margin
  // 16, width 10 and first event 100, x 44 gives (44 - 16 + 5) / 10 = 3, so 103, against 28 / 10 =
  // 2 and 102. The result may lie outside the shown range; a width of 0 gives m_nFirst.
  return m_nColumnWidth ? (x - m_nMargin + m_nColumnWidth / 2) / m_nColumnWidth + m_nFirst : m_nFirst;
}

int CTrackView::EventAtOrLeft(int x) const {
  return m_nColumnWidth ? (x - m_nMargin) / m_nColumnWidth + m_nFirst : m_nFirst;
}

void CTrackView::RecalcScrollSizes() {
  if (GetMapMode() == 0) return;
  int mode = 0;
  SIZE total{}, page{}, line{};
  GetDeviceScrollSizes(mode, total, page, line);
  const int w = m_nColumnWidth;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  // The vertical sizes are kept and the horizontal ones replaced. Events 0 to 100 at width 10 with
  // margin 16 make 1000 + 32 = 1032.
  total.cx = (m_nLast - m_nFirst) * w + 2 * m_nMargin;
  if (w == 0) {
    page.cx = 0;
  } else {
    // A page is the whole columns that fit less two, so two stay in sight after paging, and never
    // under two columns: a client width of 805 at 10 gives 780.
    page.cx = (client.Width() / w - 2) * w;
    if (page.cx <= 2 * w) page.cx = 2 * w;
  }
  line.cx = w;
  SetScrollSizes(MM_TEXT, total, page, line);
}

void CTrackView::SyncScale() {
  if (CScaleBar* bar = ScaleBar()) bar->m_pScaleWnd->SetScrollX(GetScrollPosition().x);
  PlaceMarkTrackers();
}

// Gives the index in m_objectImages for a target's kind. The images do not run in step with the
// kinds (12 has image 10, 14 has image 4), so a new kind needs its own case; unlisted kinds give
// -1 and DrawRelation draws no icon.
int CTrackView::GetObjectIcon(int kind) {
  switch (kind) {
    case 0:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    case 5:
      return 5;
    case 7:
      return 6;
    case 8:
      return 7;
    case 9:
      return 8;
    case 10:
      return 9;
    case 11:
      return 11;
    case 12:
      return 10;
    case 14:
      return 4;
    case 15:
      return 12;
    default:
      return -1;
  }
}

// Gives the index in m_eventImages, or -1 for an event without an icon. Status events choose by
// p4, 7 to 12; any other value there has no icon.
int CTrackView::GetEventImage(const TrackEvent* e) const {
  if (!e) return -1;
  switch (e->nType) {
    case kEvSystemCall:
    case kEvSystemCallEnd:
      return 1;
    case kEvObjectStatus:
      switch (e->p4) {
        case 7:
          return 3;
        case 8:
          return 4;
        case 9:
          return 5;
        case 10:
          return 6;
        case 11:
          return 8;
        case 12:
          return 7;
        default:
          return -1;
      }
    case kEvInterrupt:
      return 0;
    case kEvScheduling:
      return 2;
    case kEvTimeTable:
      return 9;
    case kEvError: {
      CRTOS* rtos = GetDocument() ? GetDocument()->GetRtos() : nullptr;
      return rtos && !rtos->IsOtherError(e->p2) ? 13 : 11;
    }
    case kEvOther:
      return 12;
    case kEvTaskException:
      return 14;
    case kEvIsr:
      return 15;
    case kEvTimeOut:
      return 16;
    case kEvSystemDown:
      return 17;
    case kEvWarning:
      return 10;
    default:
      return -1;
  }
}

// Gives the middle of the row on which a node is drawn, or -1 when there is none. For a node with
// no rectangle of its own the search climbs its ancestors and takes the row of the first that has
// one and is collapsed.
int CTrackView::GetNodeRowY(CTrackObj* node) const {
  if (!m_pObjView) return -1;
  TreeNode* item = m_pObjView->FindNode(node);
  if (!item) return -1;
  CRect r;
  if (m_pObjView->GetItemRect(item, &r, 0)) return (r.top + r.bottom) / 2;
  if (!m_bShowGroupLines && !m_bShowGroupIcons) return -1;
  for (TreeNode* p = m_pObjView->GetParentItem(item); p; p = m_pObjView->GetParentItem(p)) {
    if (m_pObjView->GetItemRect(p, &r, 0) && !m_pObjView->GetItemState(p, TVIS_EXPANDED)) return (r.top + r.bottom) / 2;
    // Beyond the direct parent the nested options decide: for a node in B, itself inside the
    // collapsed A, A's row counts only with one of them on.
    if (!m_bNestedGroupLines && !m_bNestedGroupIcons) return -1;
  }
  return -1;
}

// ---- painting ----

void CTrackView::OnPaint() {
  CPaintDC dc(this);
  // Sets the scroll origin, so the clip box and the drawing after it are in chart coordinates.
  OnPrepareDC(&dc);
  CRect clip;
  dc.GetClipBox(&clip);
  const COLORREF window = ::GetSysColor(COLOR_WINDOW);
  dc.FillSolidRect(&clip, window);
  const COLORREF old = dc.SetBkColor(window);
  OnDraw(&dc);
  dc.SetBkColor(old);
  // The cursor inverts what is under it, so it comes last. It is not part of OnDraw, which
  // printing calls too.
  DrawCursor(&dc);
}

// Draws in layers: grid, state lines, relations, icons, side lists, marks. Moving a layer changes
// what covers what; icons have to follow the lines they sit on.
void CTrackView::OnDraw(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  if (clip.IsRectEmpty() || !m_pObjView) return;
  CFont* font = CFont::FromHandle(HFONT(static_cast<std::uint32_t>(m_pObjView->SendMessage(WM_GETFONT))));
  CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
  const int w = std::max(1, m_nColumnWidth);
  // The clip widened by about a column on each side and held within the shown range, so lines and
  // icons that stick out of their column are redrawn too. Clip 116 to 216 with margin 16, width 10
  // and first event 0 gives 9 to 21.
  const int e0 = std::max(m_nFirst, (clip.left - m_nMargin) / w + m_nFirst - 1);
  const int e1 = std::min(m_nLast, (w / 2 - m_nMargin + clip.right) / w + m_nFirst + 1);
  const ViewOptions& options = CurrentViewOptions();
  if (options.showGrid) DrawGrid(pDC, clip, e0, e1);
  // Visits the rows that touch the clip, from the top down; the early stop relies on that order.
  // Items without a rectangle are passed over.
  auto walk = [&](auto&& each) {
    for (TreeNode* item = m_pObjView->GetRootItem(); item; item = m_pObjView->GetNextVisibleItem(item, FALSE)) {
      CRect r;
      if (!m_pObjView->GetItemRect(item, &r, 0)) continue;
      if (r.top >= clip.bottom) break;
      if (r.bottom <= clip.top) continue;
      each(item, m_pObjView->NodeOf(item), (r.top + r.bottom) / 2);
    }
  };
  walk([&](TreeNode* item, CTrackObj* node, int y) {
    if (!node) return;
    if (!node->IsGroup())
      DrawObjectLine(pDC, node, y, FALSE);
    else if (m_bShowGroupLines && !m_pObjView->GetItemState(item, TVIS_EXPANDED))
      DrawGroupLines(pDC, node, y);
  });
  DrawRelations(pDC, e0, e1);
  walk([&](TreeNode* item, CTrackObj* node, int y) {
    if (!node) return;
    if (!node->IsGroup())
      DrawObjectIcons(pDC, clip, node, y);
    else if (m_bShowGroupIcons && !m_pObjView->GetItemState(item, TVIS_EXPANDED))
      DrawGroupIcons(pDC, clip, node, y);
  });
  DrawSideLists(pDC, clip);
  DrawMarks(pDC);
  if (oldFont) pDC->SelectObject(oldFont);
}

void CTrackView::DrawGrid(CDC* pDC, const CRect& clip, int e0, int e1) {
  const ViewOptions& options = CurrentViewOptions();
  const COLORREF text = pDC->GetTextColor();
  auto pale = [](int c) { return 255 - (255 - c) / 2; };
  CPen pen(PS_DASHDOTDOT, 0, RGB(pale(GetRValue(text)), pale(GetGValue(text)), pale(GetBValue(text))));
  CPen* old = pDC->SelectObject(&pen);
  const int gy = std::max(1, options.gridY), gx = std::max(1, options.gridX);
  int count = 0;
  for (TreeNode* item = m_pObjView->GetRootItem(); item; item = m_pObjView->GetNextVisibleItem(item, FALSE), ++count) {
    // count also runs over rows that are skipped or scrolled away, so with gridY 5 the lines stay
    // above rows 0, 5 and 10.
    if (count % gy) continue;
    CRect r;
    if (!m_pObjView->GetItemRect(item, &r, 0)) continue;
    if (r.top >= clip.bottom) break;
    if (r.bottom <= clip.top) continue;
    pDC->MoveTo(0, r.top - 1);
    pDC->LineTo(clip.right, r.top - 1);
  }
  // Starts at a multiple of gridX, not at e0, so the lines stay with their event numbers while
  // scrolling: e0 23 with step 10 starts at 20.
  for (int g = (e0 / gx) * gx; g <= e1; g += gx) {
    pDC->MoveTo(X(g), 0);
    pDC->LineTo(X(g), clip.bottom);
  }
  pDC->SelectObject(old);
}

// Draws from the context's current position to x, at the same height, so the segments of a row
// join up. State 1 is running, 2 not running, 255 interrupted; others, also the starting 0, use
// the unknown style.
void CTrackView::DrawStateSegment(CDC* pDC, const CTrackObj* node, int state, int x) {
  const bool task = node->m_nKind == kKindTask;
  int category = kLineUnknown;
  if (state == 1)
    category = task ? kLineTaskRunning : kLineHandlerRunning;
  else if (state == 2)
    category = kLineTaskNotRunning;
  else if (state == 255)
    category = task ? kLineTaskInterrupted : kLineHandlerInterrupted;
  DrawStyledLine(CurrentViewOptions().lines[category], pDC, x, pDC->GetCurrentPosition().y);
}

// Walks the object's events and draws each state when it ends. Events before m_nFirst just update
// s, so the line starts in the state in force at the left edge: state 1 at event 90 and state 2 at
// 105, with the range from 100, draw state 1 from the margin to 105 and state 2 from there.
void CTrackView::DrawObjectLine(CDC* pDC, const CTrackObj* node, int y, BOOL merged) {
  CTrackDoc* doc = GetDocument();
  if (!doc || node->IsGroup() || (node->m_nKind != kKindTask && !IsHandlerKind(node->m_nKind))) return;
  pDC->MoveTo(m_nMargin, y);
  int s = 0;
  for (const TrackEvent* e = doc->GetNodeFirstEvent(node); e; e = e->pNextInList) {
    const int x = X(e->nNumber);
    int t = 0;
    if (doc->GetEventState(e, &t) && t != s) {
      // Leaves s unchanged, so the last segment below runs on to m_nLast in the old state.
      if (e->nNumber >= m_nLast) break;
      if (e->nNumber >= m_nFirst) DrawStateSegment(pDC, node, s, x);
      s = t;
    }
    // On a group's shared row only the running state keeps its style; the rest becomes 0.
    if (merged) {
      if (s != 1) s = 0;
    } else if (e->nType == kEvHandlerBegin && s == 1 && e->p3 != -1) {
      char text[24];
      std::snprintf(text, sizeof text, "(%d)", e->p3);
      // Kept because the next segment starts from this position.
      const CPoint at = pDC->GetCurrentPosition();
      const UINT align = pDC->SetTextAlign(TA_RIGHT | TA_BOTTOM);
      const int mode = pDC->SetBkMode(TRANSPARENT);
      pDC->TextOut(x, y, text, static_cast<int>(std::strlen(text)));
      pDC->SetBkMode(mode);
      pDC->SetTextAlign(align);
      pDC->MoveTo(at);
    }
  }
  DrawStateSegment(pDC, node, s, X(m_nLast));
}

// Lays the lines of the members over each other at one height. Nested groups are followed whether
// or not they are expanded, since the collapsed group above hides them.
void CTrackView::DrawGroupLines(CDC* pDC, const CTrackObj* group, int y) {
  for (const CTrackObj* c = group->m_pFirstChild; c; c = c->NextSibling()) {
    if (!c->IsGroup())
      DrawObjectLine(pDC, c, y, TRUE);
    else if (m_bNestedGroupLines)
      DrawGroupLines(pDC, c, y);
  }
}

void CTrackView::DrawObjectIcons(CDC* pDC, const CRect& clip, const CTrackObj* node, int y) {
  CTrackDoc* doc = GetDocument();
  if (!doc) return;
  CRect r = clip;
  // Widened by an icon, because the test looks at the icon's top left corner and one partly in the
  // clip must still be drawn.
  r.InflateRect(m_eventImages.m_nIconWidth, m_eventImages.m_nIconHeight);
  for (const TrackEvent* e = doc->GetNodeFirstEvent(node); e; e = e->pNextInList) {
    if (e->bDerived || e->nNumber < m_nFirst) continue;
    // Relies on the numbers rising along the list: the first one past m_nLast ends the walk.
    if (e->nNumber > m_nLast) break;
    // DrawRelation puts the time-out icon on the target's row.
    if (e->nType == kEvTimeOut) continue;
    const int i = GetEventImage(e);
    const CPoint at(X(e->nNumber) - 8, y - 8);
    if (i >= 0 && r.PtInRect(at))
      ::ImageList_Draw(m_eventImages.GetSafeHandle(), i, pDC->GetSafeHdc(), at.x, at.y, ILD_TRANSPARENT);
  }
}

void CTrackView::DrawGroupIcons(CDC* pDC, const CRect& clip, const CTrackObj* group, int y) {
  for (const CTrackObj* c = group->m_pFirstChild; c; c = c->NextSibling()) {
    if (!c->IsGroup())
      DrawObjectIcons(pDC, clip, c, y);
    else if (m_bNestedGroupIcons)
      DrawGroupIcons(pDC, clip, c, y);
  }
}

void CTrackView::DrawRelations(CDC* pDC, int e0, int e1) {
  CTrackDoc* doc = GetDocument();
  if (!doc) return;
  for (int n = e0; n <= e1; ++n)
    for (int i = 0; i < doc->GetRelationCount(n); ++i) DrawRelation(pDC, doc->GetRelation(n, i));
}

void CTrackView::DrawRelation(CDC* pDC, const CTrackRelation* relation) {
  if (!relation || !relation->pEvent) return;
  const TrackEvent* e = relation->pEvent;
  const int x = X(e->nNumber);
  const ViewOptions& options = CurrentViewOptions();
  // m_nodes holds pairs of from and to. Testing i + 1 against the size leaves out an unpaired last
  // entry and is right for an empty list, where size() - 1 would wrap round.
  for (std::size_t i = 0; i + 1 < relation->m_nodes.size(); i += 2) {
    CTrackObj* from = relation->m_nodes[i];
    CTrackObj* to = relation->m_nodes[i + 1];
    if (!from || !to) continue;
    const int yF = GetNodeRowY(from);
    int yT = GetNodeRowY(to);
    const bool line = yF >= 0 && yT >= 0;
    // With an icon on the target the line stops 8 pixels short of the row's middle, at the icon's
    // edge: from 20 down to 100 it ends at 92, from 100 up to 20 at 28.
    const int toward = yT > yF ? -8 : 8;
    if (e->nType == kEvTimeOut && yT >= 0) {
      ::ImageList_Draw(m_eventImages.GetSafeHandle(), GetEventImage(e), pDC->GetSafeHdc(), x - 8, yT - 8,
                       ILD_TRANSPARENT);
      if (line) yT += toward;
    }
    if (e->nType == kEvSystemCall && yT >= 0) {
      const int icon = to->IsGroup() ? -1 : GetObjectIcon(to->m_nKind);
      if (icon >= 0) {
        ::ImageList_Draw(m_objectImages.GetSafeHandle(), icon, pDC->GetSafeHdc(), x - 8, yT - 8, ILD_TRANSPARENT);
        if (line) yT += toward;
      }
    }
    if (!line) continue;
    int category = -1;
    if (e->nType == kEvScheduling || e->nType == kEvOther)
      category = kLineScheduling;
    else if (e->nType == kEvRunState)
      category = kLineHandlerBeginEnd;
    else if (e->nType == kEvSystemCall || e->nType == kEvTimeOut)
      category = kLineSystemCall;
    if (category < 0) continue;
    pDC->MoveTo(x, yF);
    DrawStyledLine(options.lines[category], pDC, x, yT);
  }
}

void CTrackView::DrawSideLists(CDC* pDC, const CRect& clip) {
  CTrackDoc* doc = GetDocument();
  TreeNode* first = m_pObjView ? m_pObjView->GetRootItem() : nullptr;
  CRect r;
  if (!doc || !first || !m_pObjView->GetItemRect(first, &r, 0)) return;
  // These events are drawn on the tree's first row; if it has no rectangle, none are drawn. Where
  // two share a column, the later list covers the earlier.
  const int y = (r.top + r.bottom) / 2;
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const UINT align = pDC->SetTextAlign(TA_LEFT | TA_TOP);
  DrawSideList(pDC, clip, y, doc->GetInterruptList());
  DrawSideList(pDC, clip, y, doc->GetTimeTableList());
  DrawSideList(pDC, clip, y, doc->GetOtherList());
  DrawSideList(pDC, clip, y, doc->GetWarningList());
  pDC->SetTextAlign(align);
  pDC->SetBkMode(mode);
}

void CTrackView::DrawSideList(CDC* pDC, const CRect& clip, int y, const TrackEvent* first) {
  CRect r = clip;
  r.InflateRect(m_eventImages.m_nIconWidth, m_eventImages.m_nIconHeight);
  for (const TrackEvent* e = first; e; e = e->pNextInList) {
    const int x = X(e->nNumber);
    if (x - 8 > r.right) break;
    const int i = GetEventImage(e);
    if (i >= 0) ::ImageList_Draw(m_eventImages.GetSafeHandle(), i, pDC->GetSafeHdc(), x - 8, y - 8, ILD_TRANSPARENT);
    char text[48] = {};
    if (e->nType == kEvInterrupt)
      std::snprintf(text, sizeof text, "(%u)", static_cast<unsigned>(e->p1));
    else if (e->nType == kEvTimeTable)
      std::snprintf(text, sizeof text, "(%u,%u,%u)", static_cast<unsigned>(e->p1), static_cast<unsigned>(e->p2),
                    static_cast<unsigned>(e->p3));
    if (*text) pDC->TextOut(x + 8, y, text, static_cast<int>(std::strlen(text)));
  }
}

void CTrackView::DrawMarks(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  // On the screen a white exclusive-or inverts what lies under the dots
  // (black would change nothing) and a second drawing removes them; a
  // printer page keeps no pixels to invert, so there the dots are black.
  const bool printing = pDC->IsPrinting() != FALSE;
  CPen pen(PS_DOT, 0, printing ? RGB(0, 0, 0) : RGB(255, 255, 255));
  CPen* old = pDC->SelectObject(&pen);
  const COLORREF bk = pDC->SetBkColor(RGB(255, 255, 255));
  // Leaves the gaps between the dots untouched, so a second drawing changes exactly the pixels of
  // the first.
  const int mode = pDC->SetBkMode(TRANSPARENT);
  const int rop = pDC->SetROP2(printing ? R2_COPYPEN : R2_XORPEN);
  for (int m : m_nMarks) {
    if (m < 0) continue;
    // Starts at the chart's top, not the clip's, so a partial repaint puts the dots where the full
    // drawing had them.
    pDC->MoveTo(X(m), 0);
    pDC->LineTo(X(m), clip.bottom);
  }
  pDC->SetROP2(rop);
  pDC->SetBkMode(mode);
  pDC->SetBkColor(bk);
  pDC->SelectObject(old);
}

void CTrackView::DrawCursor(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  const int x = X(m_nCursor);
  if (x < clip.left - 3 || x > clip.right + 3) return;
  // Over a window-coloured pixel W the exclusive-or yields the highlight or face colour H, as W ^
  // (H ^ W) = H, and a second drawing brings W back. The colour depends on m_bActive, so a line
  // must be removed under the same value it was drawn with.
  const COLORREF color = ::GetSysColor(m_bActive ? COLOR_HIGHLIGHT : COLOR_BTNFACE) ^ ::GetSysColor(COLOR_WINDOW);
  CPen pen(PS_SOLID, 3, color);
  CPen* old = pDC->SelectObject(&pen);
  const int rop = pDC->SetROP2(R2_XORPEN);
  pDC->MoveTo(x, clip.top);
  pDC->LineTo(x, clip.bottom);
  pDC->SetROP2(rop);
  pDC->SelectObject(old);
}

void CTrackView::MoveCursor(int number) {
  // Numbers outside the shown range are pulled to its ends, so a caller that wants another range
  // calls EnsureEventVisible first.
  number = std::max(std::min(number, m_nLast), m_nFirst);
  if (!m_hWnd) {
    m_nCursor = number;
    return;
  }
  // Pending paints are finished while m_nCursor is still the old number; otherwise the first
  // drawing could add a line to an unpainted area instead of removing one.
  UpdateWindow();
  if (number != m_nCursor) {
    CClientDC dc(this);
    OnPrepareDC(&dc);
    DrawCursor(&dc);
    m_nCursor = number;
    DrawCursor(&dc);
  }
  if (ITimelineFrame* frame = TimelineFrameOf(this)) {
    const int mark = MarkAt(number);
    char text[32];
    std::snprintf(text, sizeof text, "Mark %d", mark);
    frame->SetStatusMessage(mark >= 0 ? text : nullptr);
  }
}

// ---- marks ----

int CTrackView::MarkAt(int number) const {
  // An unused mark holds -1, and the first test keeps a search for -1 from matching it.
  for (int i = 0; i < kMarkCount; ++i)
    if (m_nMarks[i] >= 0 && m_nMarks[i] == number) return i;
  return -1;
}

// A negative number clears the mark. An event carries at most one mark: if another holds it, the
// call beeps and changes nothing; if this one does, it just returns.
void CTrackView::SetMark(int index, int number) {
  if (index < 0 || index >= kMarkCount) return;
  if (number >= 0) {
    const int holder = MarkAt(number);
    if (holder >= 0) {
      if (holder != index) ::MessageBeep(static_cast<UINT>(-1));
      return;
    }
  }
  if (!m_hWnd) {
    m_nMarks[index] = number;
    return;
  }
  UpdateWindow();
  CClientDC dc(this);
  OnPrepareDC(&dc);
  DrawMarks(&dc);
  m_nMarks[index] = number;
  DrawMarks(&dc);
  PlaceMarkTrackers();
}

// Gives the index, not the event number, of the closest mark right of the cursor, or -1. With
// marks at 40, 12 and 25 and the cursor on 12 it is the one at 25; a mark on the cursor itself
// doesn't count.
int CTrackView::GetNextMark() const {
  int best = -1;
  for (int i = 0; i < kMarkCount; ++i)
    if (m_nMarks[i] >= 0 && m_nMarks[i] > m_nCursor && (best < 0 || m_nMarks[i] < m_nMarks[best])) best = i;
  return best;
}

int CTrackView::GetPrevMark() const {
  int best = -1;
  for (int i = 0; i < kMarkCount; ++i)
    if (m_nMarks[i] >= 0 && m_nMarks[i] < m_nCursor && (best < 0 || m_nMarks[i] > m_nMarks[best])) best = i;
  return best;
}

// Unused marks keep their tracker's old place, so hit tests must check m_nMarks first.
void CTrackView::PlaceMarkTrackers() {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int scroll = m_hWnd ? GetScrollPosition().x : 0;
  for (int i = 0; i < kMarkCount; ++i)
    if (m_nMarks[i] >= 0) m_markTrackers[i].SetLineX(X(m_nMarks[i]) - scroll, client.bottom);
}

void CTrackView::EnsureEventVisible(int number, BOOL centre) {
  // A number outside the range makes the bar choose a range for it, which OnRangeChanged takes
  // over before the position is worked out.
  if (number < m_nFirst || number > m_nLast) {
    if (CScaleBar* bar = ScaleBar()) {
      bar->SelectRangeFor(number);
      OnRangeChanged();
    }
  }
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const CPoint pos = GetScrollPosition();
  const int left = client.left + pos.x, right = client.right + pos.x;
  const int x = X(number);
  // d is how far inside the edge the event ends up: half the window when centred, else one column.
  // With 0 to 800 in view, width 10 and x 900, distance is -110, the view moves to 110 to 910, and
  // x is 10 from the right edge.
  const int d = centre ? (right - left) / 2 : m_nColumnWidth;
  if (left < x && x < right) return;
  const int distance = x >= right ? right - d - x : left - x + d;
  const CSize by(-distance, 0);
  CSplitterWnd* splitter = dynamic_cast<CSplitterWnd*>(GetParent());
  if (splitter)
    splitter->DoScrollBy(this, by, TRUE);
  else
    OnScrollBy(by, TRUE);
  SyncScale();
}

void CTrackView::GotoMark(int index) {
  // Also takes the -1 that GetNextMark and GetPrevMark give when there is no mark.
  if (index < 0 || index >= kMarkCount || m_nMarks[index] < 0) return;
  const int mark = m_nMarks[index];
  EnsureEventVisible(mark, FALSE);
  MoveCursor(mark);
}

void CTrackView::OnSetMark(UINT id) { SetMark(static_cast<int>(id - kCmdSetMark0), m_nCursor); }
void CTrackView::OnGotoMark(UINT id) { GotoMark(static_cast<int>(id - kCmdGotoMark0)); }
void CTrackView::OnClearMark(UINT id) { SetMark(static_cast<int>(id - kCmdClearMark0), -1); }
void CTrackView::OnNextMark() { GotoMark(GetNextMark()); }
void CTrackView::OnPrevMark() { GotoMark(GetPrevMark()); }

void CTrackView::OnUpdateSetMark(CCmdUI* pCmdUI) { pCmdUI->Enable(MarkAt(m_nCursor) < 0); }

void CTrackView::OnUpdateMarkSet(CCmdUI* pCmdUI) {
  // One handler serves both command blocks. It counts on the clear ids following the goto ids
  // directly, as an id between them would give an index above 3.
  const int index =
      static_cast<int>(pCmdUI->m_nID - (pCmdUI->m_nID >= kCmdClearMark0 ? kCmdClearMark0 : kCmdGotoMark0));
  pCmdUI->Enable(m_nMarks[index] >= 0);
}

void CTrackView::OnUpdateNextMark(CCmdUI* pCmdUI) { pCmdUI->Enable(GetNextMark() >= 0); }
void CTrackView::OnUpdatePrevMark(CCmdUI* pCmdUI) { pCmdUI->Enable(GetPrevMark() >= 0); }

void CTrackView::OnUpdateEventNumber(CCmdUI* pCmdUI) {
  char text[32];
  std::snprintf(text, sizeof text, "Event No: %4d", m_nCursor);
  pCmdUI->Enable(TRUE);
  pCmdUI->SetText(text);
}

// ---- finding ----

void CTrackView::SelectEvent(const TrackEvent* event, BOOL centre) {
  // Brings the event into view and selects its owner's row but leaves the cursor alone; callers
  // move it afterwards, once the range fits.
  if (!event) return;
  EnsureEventVisible(event->nNumber, centre);
  if (event->pOwner && m_pObjView)
    if (TreeNode* item = m_pObjView->ShowObject(event->pOwner->nKind, static_cast<int>(event->pOwner->nId)))
      m_pObjView->SelectItem(item);
}

BOOL CTrackView::OnFindNextPrev(UINT id) {
  ITimelineFrame* frame = TimelineFrameOf(this);
  ITrackFinder* finder = frame ? frame->GetFinder() : nullptr;
  // FALSE hands the command on to the next target in the routing; TRUE, also after a failed
  // search, ends it.
  if (!finder) return FALSE;
  const bool forward = id == kCmdFindNext;
  if (finder->GetDirection() != (forward ? 1 : 0)) finder->SetDirection(forward ? 1 : 0);
  CTrackDoc* doc = GetDocument();
  if (m_nLast <= 0 || !doc) return FALSE;
  bool wrapped = false;
  const TrackEvent* found = FindTrackEvent(
      *doc, m_nCursor, forward, [finder](const TrackEvent& e) { return finder->MatchEvent(&e) != FALSE; }, &wrapped);
  if (!found) {
    AfxMessageBox("Not found.", MB_OK);
    return TRUE;
  }
  if (wrapped) ::MessageBeep(static_cast<UINT>(-1));
  SelectEvent(found, FALSE);
  MoveCursor(found->nNumber);
  return TRUE;
}

// One page per event of the cursor's number that is not derived.
void CTrackView::OnEventProperty() {
  CTrackDoc* doc = GetDocument();
  if (!doc || m_nCursor >= doc->GetEventCount()) return;
  CString number, caption;
  CString format;
  if (!format.LoadString(102)) format = "Event No: %4d";
  number.Format(format, m_nCursor);
  caption.Format("Track Event Property (%s)", static_cast<LPCSTR>(number));
  CTrackPropertySheet sheet(caption, this);
  std::vector<CTrackPropertyPage*> pages;
  for (const TrackEvent* e = doc->GetFirstEventFrom(m_nCursor); e && e->nNumber == m_nCursor; e = e->pNext) {
    if (e->bDerived) continue;
    CTrackPropertyPage* page = doc->CreateEventPropertyPage(e);
    if (!page) continue;
    const int image = GetEventImage(e);
    if (image >= 0) page->m_hIcon = m_eventImages.ExtractIcon(image);
    sheet.AddPage(page);
    pages.push_back(page);
  }
  if (!pages.empty()) sheet.DoModal();
  // The view deletes the pages and destroys their icons itself. Each page leaves the sheet before
  // it is deleted, as the sheet keeps pointers to its pages.
  for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
    sheet.RemovePage(*it);
    if ((*it)->m_hIcon) ::DestroyIcon((*it)->m_hIcon);
    delete *it;
  }
}

void CTrackView::OnUpdateEventProperty(CCmdUI* pCmdUI) {
  CTrackDoc* doc = GetDocument();
  pCmdUI->Enable(doc && m_nCursor < doc->GetEventCount());
}

void CTrackView::OnUpdateFindNextPrev(CCmdUI* pCmdUI) {
  ITimelineFrame* frame = TimelineFrameOf(this);
  pCmdUI->Enable(m_nLast > 0 && frame && frame->GetFinder());
}

// ---- keyboard and mouse ----

void CTrackView::CursorKey(UINT key, BOOL shift) {
  const int count = GetDocument() ? GetDocument()->GetEventCount() : 0;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  // Paging keeps two columns of the old view: 800 wide at 10 makes 80 per page, so from 100 the
  // cursor goes to 178 or 22. The targets are taken over the whole document, not the shown range.
  const int perPage = m_nColumnWidth ? client.Width() / m_nColumnWidth : 0;
  const int c = m_nCursor;
  int n = c;
  switch (key) {
    case VK_PRIOR:
      n = std::max(0, c + 2 - perPage);
      break;
    case VK_NEXT:
      n = std::min(count, c + perPage - 2);
      break;
    case VK_END:
      n = count;
      break;
    case VK_HOME:
      n = 0;
      break;
    case VK_LEFT:
      if (shift) {
        if (const int m = GetPrevMark(); m >= 0) n = m_nMarks[m];
      } else if (c >= 1) {
        n = c - 1;
      }
      break;
    case VK_RIGHT:
      if (shift) {
        if (const int m = GetNextMark(); m >= 0) n = m_nMarks[m];
      } else if (c < count) {
        n = c + 1;
      }
      break;
    default:
      return;
  }
  if (n == c) return;
  EnsureEventVisible(n, FALSE);
  MoveCursor(n);
}

void CTrackView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (::GetKeyState(VK_CONTROL) < 0) {
    // With Ctrl the keys scroll and the cursor stays. The low byte of the code is the horizontal
    // part, the high byte the vertical, and 0xFF leaves that direction alone; 0xFFFF says the key
    // is none of these.
    const UINT code = ScrollCodeOfKey(nChar,
                                      {{VK_PRIOR, MAKEWORD(SB_PAGELEFT, 0xFF)},
                                       {VK_NEXT, MAKEWORD(SB_PAGERIGHT, 0xFF)},
                                       {VK_HOME, MAKEWORD(SB_LEFT, 0xFF)},
                                       {VK_END, MAKEWORD(SB_RIGHT, 0xFF)},
                                       {VK_LEFT, MAKEWORD(SB_LINELEFT, 0xFF)},
                                       {VK_RIGHT, MAKEWORD(SB_LINERIGHT, 0xFF)},
                                       {VK_UP, MAKEWORD(0xFF, SB_LINEUP)},
                                       {VK_DOWN, MAKEWORD(0xFF, SB_LINEDOWN)}},
                                      0xFFFF);
    if (code != 0xFFFF) {
      if (auto* splitter = dynamic_cast<CSplitterWnd*>(GetParent()))
        splitter->DoScroll(this, code, TRUE);
      else
        OnScroll(code, 0, TRUE);
    }
  } else {
    CursorKey(nChar, ::GetKeyState(VK_SHIFT) < 0);
  }
  CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTrackView::DragMark(int index, CPoint point) {
  CLineTracker& tracker = m_markTrackers[index];
  if (!tracker.Track(this, point, FALSE)) return;  // cancelled or not moved
  const int x = tracker.GetLineX() + GetScrollPosition().x;
  const int n =
      m_nColumnWidth ? std::min((x + m_nColumnWidth / 2 - m_nMargin) / m_nColumnWidth + m_nFirst, m_nLast) : m_nFirst;
  SetMark(index, n > m_nFirst ? n : m_nFirst);
  // SetMark returns early when another mark holds the event, so the dragged line is put back to
  // its mark here.
  PlaceMarkTrackers();
}

void CTrackView::OnLButtonDown(UINT nFlags, CPoint point) {
  CScrollView::OnLButtonDown(nFlags, point);
  // Marks are tried before the cursor, so a press on a mark's line drags it and leaves the cursor
  // in place.
  for (int i = 0; i < kMarkCount; ++i)
    if (m_nMarks[i] >= 0 && m_markTrackers[i].HitTestIn(this, point) == CRectTracker::hitMiddle) {
      DragMark(i, point);
      return;
    }
  if (!m_nColumnWidth) return;
  MoveCursor((m_nColumnWidth / 2 - m_nMargin + GetScrollPosition().x + point.x) / m_nColumnWidth + m_nFirst);
}

BOOL CTrackView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd == this && nHitTest == HTCLIENT) {
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    for (int i = 0; i < kMarkCount; ++i)
      if (m_nMarks[i] >= 0 && m_markTrackers[i].HitTestIn(this, CPoint(p)) == CRectTracker::hitMiddle)
        return m_markTrackers[i].SetCursor(this, nHitTest);
  }
  return CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- tool tip ----

CString CTrackView::GetTipText(CPoint point) const {
  const int nN = NearestEvent(point.x), nL = EventAtOrLeft(point.x);
  if (nN < m_nFirst || nN > m_nLast) return CString();
  CTrackDoc* doc = GetDocument();
  CString text;
  TreeNode* row = nullptr;
  if (m_pObjView) {
    for (TreeNode* item = m_pObjView->GetFirstVisibleItem(); item; item = m_pObjView->GetNextVisibleInClient(item)) {
      CRect r;
      if (!m_pObjView->GetItemRect(item, &r, 0)) continue;
      // Only the middle half of a row counts: for 100 to 120 that is y between 105 and 115.
      const int mid = (r.top + r.bottom) / 2, q = (r.bottom - r.top) / 4;
      if (mid - q < point.y && point.y < mid + q) {
        row = item;
        break;
      }
      if (r.top > point.y) break;
    }
  }
  if (row && doc) {
    auto* node = reinterpret_cast<CTrackObj*>(m_pObjView->GetItemData(row));
    if (node && !node->IsGroup()) {
      text = doc->GetNodeSummaryAt(node, nN);
      // With no text at the nearest number a run label is asked for, from the event at or left of
      // the point, since a run reaches to the right of its start.
      if (text.IsEmpty() && nL >= 0) text = doc->GetNodeRunLabel(node, nL);
    } else if (row == m_pObjView->GetRootItem()) {
      for (TrackEvent* list :
           {doc->GetInterruptList(), doc->GetTimeTableList(), doc->GetOtherList(), doc->GetWarningList()}) {
        text = doc->GetEventSummaryAt(list, nN);
        if (!text.IsEmpty()) break;
      }
    } else if (node && m_bShowGroupIcons && !(row->state & TVIS_EXPANDED)) {
      for (CTrackObj* m = node->m_pFirstChild; m && text.IsEmpty(); m = m->NextSibling())
        if (!m->IsGroup()) text = doc->GetNodeSummaryAt(m, nN);
    }
  }
  // A call's relation: on its line near the call's column, or on the row
  // of the call's target.
  if (text.IsEmpty() && doc) {
    const bool near = std::abs(point.x - X(nN)) <= std::max(1, m_nColumnWidth / 4);
    CTrackObj* rowNode = row ? reinterpret_cast<CTrackObj*>(m_pObjView->GetItemData(row)) : nullptr;
    for (int i = 0; i < doc->GetRelationCount(nN) && text.IsEmpty(); ++i) {
      const CTrackRelation* relation = doc->GetRelation(nN, i);
      if (!relation->pEvent || relation->pEvent->nType != kEvSystemCall) continue;
      for (std::size_t k = 0; k + 1 < relation->m_nodes.size(); k += 2) {
        CTrackObj* from = relation->m_nodes[k];
        CTrackObj* to = relation->m_nodes[k + 1];
        if (!from || !to) continue;
        const int yF = GetNodeRowY(from), yT = GetNodeRowY(to);
        const bool onLine = near && yF >= 0 && yT >= 0 && std::min(yF, yT) < point.y && point.y < std::max(yF, yT);
        // Equal heights also count, so a target inside a collapsed group is found through the
        // group's row.
        const bool onTarget = yT >= 0 && rowNode && (rowNode == to || GetNodeRowY(rowNode) == yT);
        if (onLine || onTarget) {
          text = doc->GetEventSummary(relation->pEvent);
          break;
        }
      }
    }
  }
  if (text.IsEmpty()) {
    const int mark = MarkAt(nN);
    if (mark >= 0) text.Format("Mark%d", mark);
  }
  return text;
}

// ---- hints ----

void CTrackView::OnInitialUpdate() {
  CView::OnInitialUpdate();  // the plain view's: OnUpdate(null, 0) is replaced by hint 7 below
  OnUpdate(nullptr, kHintContentsDropped, nullptr);
}

void CTrackView::Reset() {
  ITimelineFrame* frame = TimelineFrameOf(this);
  m_pObjView = frame ? frame->GetObjViewFor(this) : nullptr;
  m_nCursor = 0;
  for (int& m : m_nMarks) m = -1;
  // A first size gives the view a mapping mode; until then RecalcScrollSizes returns at once.
  if (GetMapMode() == 0) SetScrollSizes(MM_TEXT, CSize(100, 100));
  ScrollToPosition(CPoint(0, 0));
  if (frame && m_pObjView) frame->SyncScrollSizes(1, m_pObjView);
  CScaleBar* bar = ScaleBar();
  // The count goes in first, as OnRangeChanged reads range and count back from the bar.
  if (bar && GetDocument()) bar->SetEventCount(GetDocument()->GetEventCount());
  OnRangeChanged();
  Invalidate(TRUE);
}

void CTrackView::OnRangeChanged() {
  CScaleBar* bar = ScaleBar();
  if (!bar) return;
  const int w = bar->m_nColumnWidth;
  // With a bar end of 200 and 150 events the last number is 149; with no events it equals first.
  const int first = bar->m_nRangeFirst;
  // The last event number the range shows (the bar's end and count are one past it).
  const int last = std::max(first, std::min(bar->m_nRangeEnd, bar->m_nEventCount) - 1);
  // Repeated calls with nothing new end here, so several hints for one change do no harm.
  if (w == m_nColumnWidth && first == m_nFirst && last == m_nLast) return;
  m_nColumnWidth = w;
  m_nFirst = first;
  m_nLast = last;
  // At least 16, so an icon at the first event, drawn from 8 pixels left of it, has room.
  m_nMargin = std::max(16, w);
  ScrollToPosition(CPoint(0, GetScrollPosition().y));
  RecalcScrollSizes();
  if (m_nCursor < m_nFirst || m_nCursor > m_nLast) MoveCursor(m_nFirst);
  Invalidate(TRUE);
  SyncScale();
  CScaleWnd* scale = bar->m_pScaleWnd;
  scale->m_nMargin = m_nMargin;
  scale->SetColumnWidth(w);
  scale->SetEventRange(m_nFirst, m_nLast);
  scale->Invalidate(TRUE);
}

void CTrackView::OnMagnificationChanged() {
  CScaleBar* bar = ScaleBar();
  if (!bar) return;
  // The event at the left edge is worked out with the old width, before OnRangeChanged replaces
  // it.
  const int left = m_nColumnWidth ? (m_nColumnWidth / 2 + GetScrollPosition().x) / m_nColumnWidth + m_nFirst : 0;
  bar->SelectRangeFor(left);
  OnRangeChanged();  // when no document passed the hint on
  if (m_nCursor < m_nFirst)
    MoveCursor(m_nFirst);
  else if (m_nCursor > m_nLast)
    MoveCursor(m_nLast);
  CRect client;
  GetClientRect(&client);
  const CSize total = GetTotalSize();
  if (total.cx > client.Width()) {
    // Puts that event back at the left edge: event 150 in a range from 100 at width 20 scrolls to
    // 1000, limited to the last full window.
    int x = (left - m_nFirst) * m_nColumnWidth;
    x = std::min<int>(x, total.cx - client.Width());
    if (x < 1) x = 0;
    ScrollToPosition(CPoint(x, GetScrollPosition().y));
  }
  Invalidate(TRUE);
  SyncScale();
}

void CTrackView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  switch (lHint) {
    case kHintRowsChanged:
      if (pSender && reinterpret_cast<CWnd*>(pSender) == reinterpret_cast<CWnd*>(m_pObjView)) Invalidate(TRUE);
      return;
    case kHintMagnification:
      OnMagnificationChanged();
      return;
    case kHintRange:
      OnRangeChanged();
      return;
    case kHintContentsDropped:
      Reset();
      return;
    case kHintFileOpened: {
      CTrackDoc* doc = GetDocument();
      for (TrackEvent* e = doc ? doc->GetFirstEventFrom(0) : nullptr; e; e = e->pNext) {
        const int t = e->nType;
        if (t == 1 || t == 6 || t == 7 || t == 9 || t == 10 || t == 11) {
          SelectEvent(e, TRUE);
          MoveCursor(e->nNumber);
          break;
        }
      }
      return;
    }
    case kHintReloaded:
      if (m_pObjView)
        if (TreeNode* item = m_pObjView->ShowObject(0, 0)) m_pObjView->SelectItem(item);
      Invalidate(TRUE);
      return;
    default:
      Invalidate(TRUE);
  }
}

void CTrackView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (bActivate == m_bActive || !m_hWnd) return;
  CClientDC dc(this);
  OnPrepareDC(&dc);
  DrawCursor(&dc);
  m_bActive = bActivate;
  DrawCursor(&dc);
}

// ---- scrolling and size ----

BOOL CTrackView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // A sign-extended thumb position is taken unsigned, past 16 bits from the bar.
  const BOOL scrolled = CScrollView::OnScroll(nScrollCode, ThumbPosition32(m_hWnd, nScrollCode, nPos), bDoScroll);
  // With bDoScroll FALSE the call just asks whether scrolling is possible, and the scale must not
  // move.
  if (scrolled && bDoScroll) SyncScale();
  return scrolled;
}

void CTrackView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  if (CScaleBar* bar = ScaleBar()) bar->LayoutScale();
  RecalcScrollSizes();
  SyncScale();
}

// ---- the frame ----

ITimelineFrame* TimelineFrameOf(const CWnd* wnd) {
  // Starts at the parent and returns the closest ancestor that is an ITimelineFrame; a null
  // pointer or a window not yet created gives null, so callers check.
  for (CWnd* p = wnd && wnd->m_hWnd ? wnd->GetParent() : nullptr; p; p = p->GetParent())
    if (auto* frame = dynamic_cast<ITimelineFrame*>(p)) return frame;
  return nullptr;
}

LRESULT CTrackView::OnHelpHitTest(WPARAM, LPARAM) { return static_cast<LRESULT>(kChartHelpContext); }

void CTrackView::OnUpdatePrint(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nLast >= 1); }

}  // namespace timeline
