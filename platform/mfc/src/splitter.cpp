#include "mfc/splitter.h"

#include <algorithm>
#include <utility>

#include "mfc/doc.h"
#include "mfc/exception.h"
#include "mfc/formview.h"
#include "mfc/gdi.h"
#include "win/syscolor.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

namespace {
constexpr int kBar = 6;  // a split bar's thickness
constexpr int kBox = 7;  // a split box's
}  // namespace

CSplitterWnd::CSplitterWnd() = default;
CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nMaxRows < 1 || nMaxRows > 2 || nMaxCols < 1 || nMaxCols > 2 || !pContext) return FALSE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_sizeMin = sizeMin;
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  m_rows.assign(static_cast<size_t>(nMaxRows), RowColInfo{});
  m_cols.assign(static_cast<size_t>(nMaxCols), RowColInfo{});
  for (auto& r : m_rows) r.nMinSize = sizeMin.cy;
  for (auto& c : m_cols) c.nMinSize = sizeMin.cx;
  m_dwScrollStyle = dwStyle & (WS_HSCROLL | WS_VSCROLL);
  if (!CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~(WS_HSCROLL | WS_VSCROLL), 0, 0, 0, 0, pParentWnd->m_hWnd,
                HMENU(nID), nullptr))
    return FALSE;
  m_nRows = m_nCols = 1;
  if (!CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), pContext)) {
    DestroyWindow();
    return FALSE;
  }
  SetActivePane(0, 0);
  RecalcLayout();
  return TRUE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nRows > 16 || nCols < 1 || nCols > 16) return FALSE;
  m_nMaxRows = m_nRows = nRows;
  m_nMaxCols = m_nCols = nCols;
  m_rows.assign(static_cast<size_t>(nRows), RowColInfo{});
  m_cols.assign(static_cast<size_t>(nCols), RowColInfo{});
  m_dwScrollStyle = dwStyle & (WS_HSCROLL | WS_VSCROLL);
  return CreateEx(0, nullptr, nullptr, (dwStyle | WS_CHILD) & ~(WS_HSCROLL | WS_VSCROLL), 0, 0, 0, 0,
                  pParentWnd->m_hWnd, HMENU(nID), nullptr);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || row >= m_nMaxRows || col < 0 || col >= m_nMaxCols || GetPane(row, col) || !pViewClass) return FALSE;
  if (sizeInit.cy > 0) m_rows[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
  if (sizeInit.cx > 0) m_cols[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
  CWnd* pWnd = zmfc::CreateObjectOf<CWnd>(pViewClass, RUNTIME_CLASS(CWnd));
  if (!pWnd) return FALSE;
  CCreateContext context;
  if (!pContext) {
    // A view for the document of the splitter's current view.
    CWnd* current = GetActivePane();
    if (current && current->IsKindOf(RUNTIME_CLASS(CView))) {
      context.m_pCurrentDoc = static_cast<CView*>(current)->GetDocument();
      if (context.m_pCurrentDoc) context.m_pNewDocTemplate = context.m_pCurrentDoc->GetDocTemplate();
    }
    pContext = &context;
  }
  return pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext);
}

namespace {

// The sizes of row or column `index` of `lines`; an index outside the
// first `count` throws.
template <class Lines>
void GetLineInfo(const Lines& lines, int count, int index, int& cur, int& min) {
  if (index < 0 || index >= count) AfxThrowInvalidArgException();
  cur = lines[static_cast<size_t>(index)].nCurSize;
  min = lines[static_cast<size_t>(index)].nMinSize;
}
template <class Lines>
void SetLineInfo(Lines& lines, int count, int index, int ideal, int min) {
  if (index < 0 || index >= count) AfxThrowInvalidArgException();
  lines[static_cast<size_t>(index)].nIdealSize = ideal;
  lines[static_cast<size_t>(index)].nMinSize = min;
}

}  // namespace

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  GetLineInfo(m_rows, m_nMaxRows, row, cyCur, cyMin);
}
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) { SetLineInfo(m_rows, m_nMaxRows, row, cyIdeal, cyMin); }
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  GetLineInfo(m_cols, m_nMaxCols, col, cxCur, cxMin);
}
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  SetLineInfo(m_cols, m_nMaxCols, col, cxIdeal, cxMin);
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!m_hWnd) return nullptr;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (!pWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
  if (id < 0 || id > 0xFF) return FALSE;
  if (pRow) *pRow = id / 16;
  if (pCol) *pCol = id % 16;
  return TRUE;
}

// Sizes each row and column from its ideal size; the last takes the rest.
static void Distribute(std::vector<CSplitterWnd*>::size_type n, int total, int* cur, const int* ideal) {
  int used = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i + 1 == n) {
      cur[i] = total - used > 0 ? total - used : 0;
    } else {
      int want = ideal[i] > 0 ? ideal[i] : total / static_cast<int>(n);
      if (used + want > total) want = total - used > 0 ? total - used : 0;
      cur[i] = want;
      used += want;
    }
  }
}

void CSplitterWnd::RecalcLayout() {
  ++m_nRecalcLayoutCount;
  const CRect area = PaneArea();
  std::vector<int> h(static_cast<size_t>(m_nRows)), w(static_cast<size_t>(m_nCols));
  std::vector<int> ih, iw;
  for (int r = 0; r < m_nRows; ++r) ih.push_back(m_rows[static_cast<size_t>(r)].nIdealSize);
  for (int c = 0; c < m_nCols; ++c) iw.push_back(m_cols[static_cast<size_t>(c)].nIdealSize);
  // The bars between the lines take their room first.
  if (m_nRows)
    Distribute(static_cast<size_t>(m_nRows), std::max(0, area.Height() - (m_nRows - 1) * kBar), h.data(), ih.data());
  if (m_nCols)
    Distribute(static_cast<size_t>(m_nCols), std::max(0, area.Width() - (m_nCols - 1) * kBar), w.data(), iw.data());
  int y = area.top;
  for (int r = 0; r < m_nRows; ++r) {
    m_rows[static_cast<size_t>(r)].nCurSize = h[static_cast<size_t>(r)];
    int x = area.left;
    for (int c = 0; c < m_nCols; ++c) {
      m_cols[static_cast<size_t>(c)].nCurSize = w[static_cast<size_t>(c)];
      if (CWnd* pane = GetPane(r, c))
        pane->MoveWindow(x, y, w[static_cast<size_t>(c)], h[static_cast<size_t>(r)], FALSE);
      x += w[static_cast<size_t>(c)] + kBar;
    }
    y += h[static_cast<size_t>(r)] + kBar;
  }
  PlaceScrollBars();
  if (m_hWnd) Invalidate();
}

int CSplitterWnd::SharedBarWidth() const {
  return !m_vBars.empty() && (m_dwScrollStyle & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
}

int CSplitterWnd::SharedBarHeight() const {
  return !m_hBars.empty() && (m_dwScrollStyle & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
}

CRect CSplitterWnd::PaneArea() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  if (!m_vBars.empty()) {
    // The boxes lie on the bars.
    client.right = std::max(client.left, client.right - SharedBarWidth());
    client.bottom = std::max(client.top, client.bottom - SharedBarHeight());
    return client;
  }
  if (!GetRowBoxRect().IsRectEmpty()) client.top = std::min(client.bottom, client.top + kBox);
  if (!GetColumnBoxRect().IsRectEmpty()) client.left = std::min(client.right, client.left + kBox);
  return client;
}

CRect CSplitterWnd::GetScrollBarRect(int nBar, int index) const {
  const bool vertical = nBar == SB_VERT;
  const int count = vertical ? m_nRows : m_nCols;
  const int thick = vertical ? SharedBarWidth() : SharedBarHeight();
  if (index < 0 || index >= count || thick == 0) return CRect(0, 0, 0, 0);
  const CRect area = PaneArea();
  int from = LineStart(vertical, index);
  const int to = from + (vertical ? m_rows : m_cols)[static_cast<size_t>(index)].nCurSize;
  if (index == 0) {
    // The first bar starts past its split box.
    const CRect box = vertical ? GetRowBoxRect() : GetColumnBoxRect();
    if (!box.IsRectEmpty()) from = vertical ? box.bottom : box.right;
  }
  if (vertical) return CRect(area.right, from, area.right + thick, std::max(from, to));
  return CRect(from, area.bottom, std::max(from, to), area.bottom + thick);
}

void CSplitterWnd::PlaceScrollBars() {
  for (int bar : {SB_VERT, SB_HORZ}) {
    auto& bars = bar == SB_VERT ? m_vBars : m_hBars;
    for (size_t i = 0; i < bars.size(); ++i) {
      CScrollBar* control = bars[i].get();
      if (!control->GetSafeHwnd()) continue;
      const CRect place = GetScrollBarRect(bar, static_cast<int>(i));
      if (place.IsRectEmpty()) {
        control->ShowWindow(SW_HIDE);
        continue;
      }
      control->MoveWindow(&place, TRUE);
      control->ShowWindow(SW_SHOW);
    }
  }
}

CScrollBar* CSplitterWnd::GetPaneScrollBar(CWnd* pWnd, int nBar) {
  int row = 0, col = 0;
  if ((nBar != SB_VERT && nBar != SB_HORZ) || !m_hWnd || !IsChildPane(pWnd, &row, &col)) return nullptr;
  if (m_vBars.empty()) {
    for (int bar : {SB_VERT, SB_HORZ}) {
      const bool vertical = bar == SB_VERT;
      for (int i = 0; i < (vertical ? m_nMaxRows : m_nMaxCols); ++i) {
        auto control = std::make_unique<CScrollBar>();
        const UINT id = static_cast<UINT>((vertical ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST) + i);
        if (!control->Create(WS_CHILD | (vertical ? SBS_VERT : SBS_HORZ), CRect(0, 0, 0, 0), this, id)) return nullptr;
        (vertical ? m_vBars : m_hBars).push_back(std::move(control));
      }
    }
    RecalcLayout();
  }
  const auto& bars = nBar == SB_VERT ? m_vBars : m_hBars;
  const size_t index = static_cast<size_t>(nBar == SB_VERT ? row : col);
  return index < bars.size() ? bars[index].get() : nullptr;
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  PassScroll(WM_HSCROLL, nSBCode, nPos, pScrollBar);
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  PassScroll(WM_VSCROLL, nSBCode, nPos, pScrollBar);
}

void CSplitterWnd::PassScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  const bool rows = message == WM_VSCROLL;
  const int line =
      pScrollBar ? pScrollBar->GetDlgCtrlID() - (rows ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST) : -1;
  if (line < 0 || line >= (rows ? m_nRows : m_nCols)) return;
  // The panes of the bar's row (column) scroll together.
  for (int i = 0; i < (rows ? m_nCols : m_nRows); ++i)
    if (CWnd* pane = rows ? GetPane(line, i) : GetPane(i, line))
      pane->SendMessage(message, MAKEWPARAM(nSBCode, nPos), static_cast<LPARAM>(pScrollBar->GetSafeHwnd().v));
}

int CSplitterWnd::LineStart(bool rows, int index) const {
  const CRect area = PaneArea();
  int at = rows ? area.top : area.left;
  for (int i = 0; i < index; ++i) at += (rows ? m_rows : m_cols)[static_cast<size_t>(i)].nCurSize + kBar;
  return at;
}

CRect CSplitterWnd::GetRowBarRect(int row) const {
  if (row < 0 || row >= m_nRows - 1) return CRect(0, 0, 0, 0);
  const CRect area = PaneArea();
  const int top = LineStart(true, row) + m_rows[static_cast<size_t>(row)].nCurSize;
  return CRect(area.left, top, area.right, top + kBar);
}

CRect CSplitterWnd::GetColumnBarRect(int col) const {
  if (col < 0 || col >= m_nCols - 1) return CRect(0, 0, 0, 0);
  const CRect area = PaneArea();
  const int left = LineStart(false, col) + m_cols[static_cast<size_t>(col)].nCurSize;
  return CRect(left, area.top, left + kBar, area.bottom);
}

CRect CSplitterWnd::GetRowBoxRect() const {
  if (!m_hWnd || !m_pDynamicViewClass || m_nRows >= m_nMaxRows) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  if (!m_vBars.empty()) {
    // Above the first vertical bar; none without that bar.
    const int width = SharedBarWidth();
    if (width == 0) return CRect(0, 0, 0, 0);
    return CRect(client.right - width, client.top, client.right, std::min(client.bottom, client.top + kBox));
  }
  return CRect(client.left, client.top, client.right, std::min(client.bottom, client.top + kBox));
}

CRect CSplitterWnd::GetColumnBoxRect() const {
  if (!m_hWnd || !m_pDynamicViewClass || m_nCols >= m_nMaxCols) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  if (!m_vBars.empty()) {
    // At the left end of the first horizontal bar.
    const int height = SharedBarHeight();
    if (height == 0) return CRect(0, 0, 0, 0);
    return CRect(client.left, client.bottom - height, std::min(client.right, client.left + kBox), client.bottom);
  }
  return CRect(client.left, client.top, std::min(client.right, client.left + kBox), client.bottom);
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  // Bars and boxes stand out raised; the panes cover the rest.
  std::vector<CRect> parts{GetRowBoxRect(), GetColumnBoxRect()};
  for (int r = 0; r + 1 < m_nRows; ++r) parts.push_back(GetRowBarRect(r));
  for (int c = 0; c + 1 < m_nCols; ++c) parts.push_back(GetColumnBarRect(c));
  for (CRect& part : parts)
    if (!part.IsRectEmpty()) ::DrawEdge(dc.GetSafeHdc(), &part, EDGE_RAISED, BF_RECT);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  m_drag = Drag::None;
  if (GetRowBoxRect().PtInRect(point)) {
    m_drag = Drag::RowBox;
  } else if (GetColumnBoxRect().PtInRect(point)) {
    m_drag = Drag::ColumnBox;
  } else {
    for (int r = 0; r + 1 < m_nRows && m_drag == Drag::None; ++r)
      if (GetRowBarRect(r).PtInRect(point)) {
        m_drag = Drag::RowBar;
        m_dragLine = r;
      }
    for (int c = 0; c + 1 < m_nCols && m_drag == Drag::None; ++c)
      if (GetColumnBarRect(c).PtInRect(point)) {
        m_drag = Drag::ColumnBar;
        m_dragLine = c;
      }
  }
  if (m_drag == Drag::None) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_drag != Drag::None && GetCapture() == this) {
    DragTo(point);
    return;
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::DragTo(CPoint point) {
  const bool rows = m_drag == Drag::RowBar || m_drag == Drag::RowBox;
  const int at = rows ? point.y : point.x;
  if (m_drag == Drag::RowBox || m_drag == Drag::ColumnBox) {
    // Out of the box by more than a bar: the split is made there and the
    // drag goes on with its bar.
    const CRect box = rows ? GetRowBoxRect() : GetColumnBoxRect();
    if (at < (rows ? box.bottom : box.right) + kBar) return;
    // A dynamic splitter has at most two lines: the box goes with the
    // split, and the first line ends at the bar under the pointer.
    const int lines = rows ? m_nRows : m_nCols;
    const int first = std::max(1, at - kBar / 2);
    if (!(rows ? SplitRow(first) : SplitColumn(first))) {
      m_drag = Drag::None;
      ReleaseCapture();
      return;
    }
    m_drag = rows ? Drag::RowBar : Drag::ColumnBar;
    m_dragLine = lines - 1;
  }
  // The bar follows the pointer between the two lines beside it.
  std::vector<RowColInfo>& lines = rows ? m_rows : m_cols;
  const int count = rows ? m_nRows : m_nCols;
  const int line = m_dragLine;
  if (line < 0 || line + 1 >= count) return;
  RowColInfo& before = lines[static_cast<size_t>(line)];
  RowColInfo& after = lines[static_cast<size_t>(line + 1)];
  const int both = before.nCurSize + after.nCurSize;
  const int size = std::clamp(at - kBar / 2 - LineStart(rows, line), 0, both);
  if (size == before.nCurSize) return;
  before.nIdealSize = size;
  if (line + 2 < count) after.nIdealSize = both - size;
  RecalcLayout();
  UpdateWindow();
}

void CSplitterWnd::EndDrag() {
  const Drag drag = std::exchange(m_drag, Drag::None);
  if (drag != Drag::RowBar && drag != Drag::ColumnBar) return;
  if (!m_pDynamicViewClass) return;
  // A pane dragged below its minimum goes with its row or column.
  const bool rows = drag == Drag::RowBar;
  const std::vector<RowColInfo>& lines = rows ? m_rows : m_cols;
  const int line = m_dragLine;
  if (line + 1 >= (rows ? m_nRows : m_nCols)) return;
  int gone = -1;
  if (lines[static_cast<size_t>(line)].nCurSize < lines[static_cast<size_t>(line)].nMinSize)
    gone = line;
  else if (lines[static_cast<size_t>(line + 1)].nCurSize < lines[static_cast<size_t>(line + 1)].nMinSize)
    gone = line + 1;
  if (gone < 0) return;
  if (rows)
    DeleteRow(gone);
  else
    DeleteColumn(gone);
}

void CSplitterWnd::StopTracking(BOOL) { EndDrag(); }

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_drag == Drag::None) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  DragTo(point);
  StopTracking(TRUE);
  if (GetCapture() == this) ReleaseCapture();
}

void CSplitterWnd::OnCaptureChanged(CWnd*) {
  // Another window took the pointer: the drag ends where it is.
  if (m_drag != Drag::None) StopTracking(FALSE);
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* pView = nullptr;
  if (CFrameWnd* frame = GetParentFrame()) pView = reinterpret_cast<CWnd*>(frame->GetActiveView());
  if (!pView || !IsChildPane(pView, pRow, pCol)) {
    CWnd* focus = GetFocus();
    if (focus && IsChildPane(focus, pRow, pCol)) return focus;
    return pView && IsChildPane(pView, pRow, pCol) ? pView : nullptr;
  }
  return pView;
}

void CSplitterWnd::ActivateNext(BOOL bPrev) {
  if (m_nRows < 1 || m_nCols < 1) return;
  int row = 0;
  int col = 0;
  const int count = m_nRows * m_nCols;
  int index = 0;
  if (GetActivePane(&row, &col) != nullptr) {
    index = row * m_nCols + col;
    index = (index + (bPrev ? count - 1 : 1)) % count;
  }
  SetActivePane(index / m_nCols, index % m_nCols);
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  CFrameWnd* frame = GetParentFrame();
  if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
    frame->SetActiveView(static_cast<CView*>(pane));
  else
    pane->SetFocus();
}

BOOL CSplitterWnd::AddLine(bool rows, int before) {
  int& lines = rows ? m_nRows : m_nCols;
  const int across = rows ? m_nCols : m_nRows;
  if (lines >= (rows ? m_nMaxRows : m_nMaxCols) || !m_pDynamicViewClass) return FALSE;
  const int line = lines;
  (rows ? m_rows : m_cols)[static_cast<size_t>(line - 1)].nIdealSize = before;
  // The pane of the new line at i across it.
  auto pane = [&](int i) { return rows ? std::pair{line, i} : std::pair{i, line}; };
  for (int i = 0; i < across; ++i) {
    auto [r, c] = pane(i);
    if (!CreateView(r, c, m_pDynamicViewClass, CSize(0, 0), nullptr)) {
      for (int k = 0; k < i; ++k) {
        auto [kr, kc] = pane(k);
        DeleteView(kr, kc);
      }
      return FALSE;
    }
  }
  ++lines;
  RecalcLayout();
  // The new views are made after their frame's first update: they get theirs now.
  for (int i = 0; i < across; ++i) {
    auto [r, c] = pane(i);
    if (CWnd* view = GetPane(r, c)) view->SendMessage(WM_INITIALUPDATE);
  }
  return TRUE;
}

BOOL CSplitterWnd::SplitRow(int cyBefore) { return AddLine(true, cyBefore); }

BOOL CSplitterWnd::SplitColumn(int cxBefore) { return AddLine(false, cxBefore); }

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  CFrameWnd* frame = GetParentFrame();
  if (frame && reinterpret_cast<CWnd*>(frame->GetActiveView()) == pane) {
    // Another pane becomes the active one first.
    for (int r = 0; r < m_nRows; ++r) {
      for (int c = 0; c < m_nCols; ++c) {
        CWnd* other = GetPane(r, c);
        if (other && other != pane && other->IsKindOf(RUNTIME_CLASS(CView))) {
          frame->SetActiveView(static_cast<CView*>(other));
          r = m_nRows;
          break;
        }
      }
    }
  }
  pane->DestroyWindow();
}

void CSplitterWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
  for (int c = 0; c < m_nCols; ++c) DeleteView(rowDelete, c);
  // Later rows move up.
  for (int r = rowDelete + 1; r < m_nRows; ++r) {
    for (int c = 0; c < m_nCols; ++c) {
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r - 1, c));
    }
    m_rows[static_cast<size_t>(r - 1)] = m_rows[static_cast<size_t>(r)];
  }
  --m_nRows;
  RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete) {
  if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
  for (int r = 0; r < m_nRows; ++r) DeleteView(r, colDelete);
  for (int c = colDelete + 1; c < m_nCols; ++c) {
    for (int r = 0; r < m_nRows; ++r) {
      if (CWnd* pane = GetPane(r, c)) pane->SetDlgCtrlID(IdFromRowCol(r, c - 1));
    }
    m_cols[static_cast<size_t>(c - 1)] = m_cols[static_cast<size_t>(c)];
  }
  --m_nCols;
  RecalcLayout();
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll) {
  return pViewFrom ? pViewFrom->OnScroll(nScrollCode, 0, bDoScroll) : FALSE;
}

BOOL CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll) {
  int row = 0, col = 0;
  if (!pViewFrom || !pViewFrom->IsKindOf(RUNTIME_CLASS(CScrollView))) return FALSE;
  auto* from = static_cast<CScrollView*>(pViewFrom);
  if (!IsChildPane(pViewFrom, &row, &col)) return from->OnScrollBy(sizeScroll, bDoScroll);
  const BOOL scrolled = from->OnScrollBy(sizeScroll, bDoScroll);
  if (!bDoScroll) return scrolled;
  auto follow = [](CWnd* pane, CSize by) {
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CScrollView)) && (by.cx || by.cy))
      static_cast<CScrollView*>(pane)->OnScrollBy(by, TRUE);
  };
  for (int c = 0; c < m_nCols; ++c)
    if (c != col) follow(GetPane(row, c), CSize(0, sizeScroll.cy));
  for (int r = 0; r < m_nRows; ++r)
    if (r != row) follow(GetPane(r, col), CSize(sizeScroll.cx, 0));
  return scrolled;
}
