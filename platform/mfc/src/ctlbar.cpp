// CControlBar, CDockBar and the floating frame.

#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/raster.h"
#include "mfc/ctlbar.h"
#include "mfc/dockcontext.h"
#include "mfc/gdi.h"
#include "mfc_internal.h"

namespace zmfc {

// Counts bytes, not glyphs: each takes kBarCharWidth, so the result needs no device context. Null
// gives 0.
int BarTextWidth(const char* text) {
  if (!text) return 0;
  return static_cast<int>(std::strlen(text)) * kBarCharWidth;
}

// Measures with the real GUI font only while raster drawing is on; otherwise, and for null, it
// falls back to the fixed width per character.
int PaneTextWidth(const char* text) {
  if (!text || !zgdi::RasterEnabled()) return BarTextWidth(text);
  HDC dc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
  // The old font goes back in before the context is deleted, so no font is still selected into it.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The text's margins (2 on each side) less the gap the layout adds.
  return size.cx + 2;
}

// Walks the child windows in z-order and lets each visible, aligned control bar cut its depth off
// one side of the remaining rectangle, so earlier siblings get the longer sides. In a client of
// 400 by 300, a top bar 30 deep leaves 400 by 270, and a left bar after it is 270 high. What
// remains goes to the nIDLeftOver child, or into lpRectParam for a query.
void RepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                    LPCRECT lpRectClient, BOOL bStretch) {
  HWND hParent = pParent->m_hWnd;
  CRect rect;
  if (lpRectClient)
    rect = *lpRectClient;
  else
    pParent->GetClientRect(&rect);
  // With reposExtra, lpRectParam holds four margins to take off the client, not a rectangle.
  if ((nFlag & ~CWnd::reposNoPosLeftOver) == CWnd::reposExtra && lpRectParam) {
    rect.left += lpRectParam->left;
    rect.top += lpRectParam->top;
    rect.right -= lpRectParam->right;
    rect.bottom -= lpRectParam->bottom;
  }
  // A query runs the same arithmetic but moves no window.
  BOOL bQuery = (nFlag & ~CWnd::reposNoPosLeftOver) == CWnd::reposQuery;
  for (HWND h = ::GetWindow(hParent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    UINT id = static_cast<UINT>(::GetDlgCtrlID(h));
    if (id < nIDFirst || id > nIDLast || id == nIDLeftOver) continue;
    CWnd* pWnd = CWnd::FromHandlePermanent(h);
    if (!pWnd || !pWnd->IsKindOf(RUNTIME_CLASS(CControlBar))) continue;
    auto* pBar = static_cast<CControlBar*>(pWnd);
    DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    // Hidden bars are skipped and so take no room.
    if (!align || !(pBar->GetStyle() & WS_VISIBLE)) continue;
    BOOL bHorz = (align & CBRS_ORIENT_HORZ) != 0;
    CSize sz = pBar->CalcFixedLayout(bStretch, bHorz);
    CRect place = rect;
    if (align & CBRS_ALIGN_TOP) {
      // The depth is capped at what is left, so a bar that is too deep leaves an empty rectangle
      // instead of an inverted one.
      place.bottom = place.top + std::min(static_cast<int>(sz.cy), rect.Height());
      rect.top = place.bottom;
    } else if (align & CBRS_ALIGN_BOTTOM) {
      place.top = place.bottom - std::min(static_cast<int>(sz.cy), rect.Height());
      rect.bottom = place.top;
    } else if (align & CBRS_ALIGN_LEFT) {
      place.right = place.left + std::min(static_cast<int>(sz.cx), rect.Width());
      rect.left = place.right;
    } else {
      place.left = place.right - std::min(static_cast<int>(sz.cx), rect.Width());
      rect.right = place.left;
    }
    if (!bQuery) {
      pBar->MoveWindow(&place, TRUE);
      // A dock bar must be moved first, because LayoutBars reads its client size to place the bars
      // inside it.
      if (pBar->IsDockBar()) static_cast<CDockBar*>(pBar)->LayoutBars();
    }
  }
  if (bQuery) {
    if (lpRectParam) *lpRectParam = rect;
    return;
  }
  if (nFlag & CWnd::reposNoPosLeftOver) return;
  HWND left = ::GetDlgItem(hParent, static_cast<int>(nIDLeftOver));
  if (left) ::MoveWindow(left, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

// Splits a strip of the given width off one edge of client, shrinks client in place and returns
// the strip. With HTRIGHT, width 7 and a client from 0 to 100 across, client.right becomes 93 and
// the band runs from 93 to 100. An edge code not in the table leaves client alone and gives an
// empty rectangle.
CRect CutInnerEdge(CRect* client, UINT innerEdge, int width) {
  // Per edge: the client's side that moves in, the band's side that meets
  // it there, and which way is in.
  struct Cut {
    UINT edge;
    LONG RECT::*side;
    LONG RECT::*meets;
    int in;
  };
  static constexpr Cut kCuts[] = {{HTBOTTOM, &RECT::bottom, &RECT::top, -1},
                                  {HTTOP, &RECT::top, &RECT::bottom, 1},
                                  {HTRIGHT, &RECT::right, &RECT::left, -1},
                                  {HTLEFT, &RECT::left, &RECT::right, 1}};
  for (const Cut& c : kCuts) {
    if (c.edge != innerEdge) continue;
    // The band starts as the uncut client, so it must be copied before the side moves; only the
    // side where the two meet is then changed.
    CRect band = *client;
    client->*c.side += c.in * width;
    band.*c.meets = client->*c.side;
    return band;
  }
  return CRect(0, 0, 0, 0);
}

}  // namespace zmfc

// ---------------------------------------------------------------------------
// CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

// Registers the bar with its parent frame; OnDestroy undoes this through the dock site.
int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The frame the bar was made in is its dock site.
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    // A dock site set before creation is kept.
    if (!m_pDockSite) m_pDockSite = static_cast<CFrameWnd*>(parent);
    static_cast<CFrameWnd*>(parent)->AddControlBar(this);
  }
  return 0;
}

// The window goes first, while the members its destruction handlers use still exist; the dock
// context is deleted after it.
CControlBar::~CControlBar() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  delete m_pDockContext;
  m_pDockContext = nullptr;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) { return m_sizeDefault; }

// Only the stretch and orientation bits of nMode count here; the length is ignored.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CControlBar::DelayShow(BOOL bShow) { ShowWindow(bShow ? SW_SHOWNA : SW_HIDE); }

// May be called again to change the permitted sides. The drag context is made once, at the first
// call that allows a side, and is kept even if a later call allows none. It receives the dock site
// as it stands at this call.
void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  if ((dwDockStyle & CBRS_ALIGN_ANY) && !m_pDockContext) m_pDockContext = new CDockContext(this);
  if (m_pDockContext) m_pDockContext->m_pDockSite = m_pDockSite;
}

// Depth is the size across the bar's run: the height of a horizontal bar, the width of a vertical
// one.
int CControlBar::GetDepthFor(BOOL bHorz) {
  const CSize sz = CalcFixedLayout(FALSE, bHorz);
  return bHorz ? sz.cy : sz.cx;
}

// A remembered size wins only if both its sides are positive. Otherwise the horizontal layout is
// used with its stretch marker of 32767 replaced, so 32767 by 40 floats at 300 by 40.
CSize CControlBar::GetFloatingSize() {
  if (m_sizeFloat.cx > 0 && m_sizeFloat.cy > 0) return m_sizeFloat;
  // A bar that stretches along its side floats at a moderate length.
  CSize sz = CalcFixedLayout(FALSE, TRUE);
  if (sz.cx >= 32767) sz.cx = 300;
  if (sz.cy >= 32767) sz.cy = 200;
  return sz;
}

void CControlBar::SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

// For a floating bar this is the frame around its dock bar, otherwise the dock site itself.
CFrameWnd* CControlBar::GetDockingFrame() const {
  if (m_pDockBar && m_pDockBar->m_bFloating) {
    CWnd* parent = m_pDockBar->GetParent();
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(parent);
  }
  return m_pDockSite;
}

BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

// Tests the bar's own style bit, so a shown bar inside a hidden parent still counts as visible.
BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

// Returns 0 if the bar is in no dock bar or that dock bar has no window.
UINT CControlBar::GetDockBarID() const {
  if (!m_pDockBar || !m_pDockBar->m_hWnd) return 0;
  return static_cast<UINT>(m_pDockBar->GetDlgCtrlID());
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CControlBar::PostNcDestroy() {
  // The object may be gone after this call, so nothing may use its members afterwards.
  if (m_bAutoDelete) zmfc::DeleteWindowObject(this);
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    AfxEnsureWndClasses();
    cs.lpszClass = AFX_WNDCONTROLBAR_CLASS;
  }
  // The bar styles live in m_dwStyle, not in the window's style.
  cs.style &= ~static_cast<LONG>(CBRS_ALL);
  cs.style |= WS_CLIPSIBLINGS;
  return TRUE;
}

// Picks the target in order: dock site, then an owner that is a frame, then the parent frame. A
// hidden bar skips the update.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  // Commands of a bar go to the frame it belongs to, also while it floats.
  CFrameWnd* pTarget = m_pDockSite;
  if (!pTarget) {
    CWnd* owner = GetOwner();
    if (owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) pTarget = static_cast<CFrameWnd*>(owner);
  }
  if (!pTarget) pTarget = GetParentFrame();
  if (pTarget) OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
  return 0;
}

void CControlBar::OnDestroy() {
  // Dock bar rows and the frame hold plain pointers, so the bar must leave both before its window
  // goes, or a later layout would reach a dead bar.
  if (m_pDockBar && !IsDockBar()) {
    m_pDockBar->RemoveControlBar(this);
    m_pDockBar = nullptr;
  }
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
  }
  CWnd::OnDestroy();
}

// ---------------------------------------------------------------------------
// CDockBar

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {}

CDockBar::~CDockBar() = default;

// The outputs are written only on success, and either may be null if the caller doesn't need it.
BOOL CDockBar::FindBar(const CControlBar* pBar, int* pRow, int* pCol) const {
  for (size_t r = 0; r < m_rows.size(); ++r) {
    for (size_t c = 0; c < m_rows[r].size(); ++c) {
      if (m_rows[r][c] == pBar) {
        if (pRow) *pRow = static_cast<int>(r);
        if (pCol) *pCol = static_cast<int>(c);
        return TRUE;
      }
    }
  }
  return FALSE;
}

// Changes only the row lists; windows stay put until LayoutBars runs. With a rectangle, its top
// left corner in screen coordinates picks the bar to dock behind. Without one, or with no bar
// under the corner, pBar gets a new last row.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  // Taking the bar out first keeps it from being listed twice when it moves within this dock bar.
  RemoveControlBar(pBar);
  if (lpRect) {
    CPoint corner(lpRect->left, lpRect->top);
    for (auto& row : m_rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        CControlBar* other = row[c];
        if (!other->m_hWnd) continue;
        CRect rc;
        other->GetWindowRect(&rc);
        if (rc.PtInRect(corner)) {
          row.insert(row.begin() + static_cast<std::ptrdiff_t>(c) + 1, pBar);
          return;
        }
      }
    }
  }
  m_rows.push_back({pBar});
}

BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
  for (size_t r = 0; r < m_rows.size(); ++r) {
    auto& row = m_rows[r];
    auto it = std::find(row.begin(), row.end(), pBar);
    if (it == row.end()) continue;
    row.erase(it);
    // An emptied row is dropped at once, so row indexes after it shift down by one.
    if (row.empty()) m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(r));
    return TRUE;
  }
  return FALSE;
}

// Places the bar at an exact row and column, or in a new row of its own before nRow. The indexes
// apply to the rows as they are after the bar's removal, which may have dropped its old row. A
// column out of range means the end of the row.
void CDockBar::InsertControlBar(CControlBar* pBar, int nRow, int nCol, BOOL bNewRow) {
  RemoveControlBar(pBar);
  const int rows = static_cast<int>(m_rows.size());
  // A row past the last is a new last row; none at all a new innermost one.
  if (!bNewRow && (nRow < 0 || nRow >= rows)) bNewRow = TRUE, nRow = nRow < 0 ? -1 : rows;
  if (bNewRow) {
    const UINT id = m_hWnd ? static_cast<UINT>(GetDlgCtrlID()) : 0;
    // With two rows, a new row asked for at 5 lands at index 2, because the step above turned 5
    // into 2. A negative row becomes 0 or 2, depending on which end is innermost for this dock
    // bar's id.
    if (nRow < 0 || nRow > rows) nRow = zmfc::InnerRowIsFirst(id) ? 0 : rows;
    m_rows.insert(m_rows.begin() + nRow, std::vector<CControlBar*>{pBar});
    return;
  }
  auto& row = m_rows[static_cast<size_t>(nRow)];
  if (nCol < 0 || nCol > static_cast<int>(row.size())) nCol = static_cast<int>(row.size());
  row.insert(row.begin() + nCol, pBar);
}

// Counts hidden bars too.
int CDockBar::GetDockedCount() const {
  int n = 0;
  for (const auto& row : m_rows) n += static_cast<int>(row.size());
  return n;
}

int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (const auto& row : m_rows)
    for (CControlBar* b : row)
      if (b->IsVisible()) ++n;
  return n;
}

// The depth is the sum over the rows of each row's deepest visible bar; a row of 26 and 30 above a
// row of 20 gives 50. With nothing visible it is 0, so the dock bar takes no room. The length is
// the stretch marker 32767.
CSize CDockBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  int depth = 0;
  for (const auto& row : m_rows) {
    int rowDepth = 0;
    for (CControlBar* b : row) {
      if (!b->IsVisible()) continue;
      CSize sz = b->CalcFixedLayout(FALSE, bHorz);
      rowDepth = std::max(rowDepth, bHorz ? static_cast<int>(sz.cy) : static_cast<int>(sz.cx));
    }
    depth += rowDepth;
  }
  return bHorz ? CSize(32767, depth) : CSize(depth, 32767);
}

namespace {
constexpr int kRowSplitBar = CDockBar::kSplitBarSize;  // between two stretching bars of a row
}  // namespace

// Places the visible bars row by row in two passes: the first measures them and adds up fixed
// lengths and shares, the second moves them and records the split bars. A floating dock bar is
// always laid out horizontally and has no split bars.
void CDockBar::LayoutBars() {
  // The split bars point to bars and depend on this layout, so they are rebuilt each time.
  m_splitBars.clear();
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  BOOL bHorz = m_bFloating ? TRUE : (align & CBRS_ORIENT_HORZ) != 0;
  int along = bHorz ? client.Width() : client.Height();
  int pos = 0;
  for (const auto& row : m_rows) {
    // Bars of a fixed length first; the stretching ones share what is left
    // after the split bars between stretching neighbours.
    std::vector<CSize> sizes;
    int fixed = 0;
    float shares = 0.0f;
    bool lastStretched = false;
    for (CControlBar* b : row) {
      if (!b->IsVisible()) continue;
      CSize sz = b->CalcFixedLayout(FALSE, bHorz);
      sizes.push_back(sz);
      const int len = bHorz ? static_cast<int>(sz.cx) : static_cast<int>(sz.cy);
      // A length of 32767 or more marks a bar that stretches instead of giving a real size.
      const bool stretches = len >= 32767;
      if (stretches)
        shares += std::max(0.01f, b->GetRowShare());
      else
        fixed += len;
      // The gap is reserved up front, under the same condition as in the second pass, so the
      // shares divide only what the bars can use. Hidden bars don't separate two stretching
      // neighbours.
      if (stretches && lastStretched && !m_bFloating) fixed += kRowSplitBar;
      lastStretched = stretches;
    }
    const int rest = std::max(0, along - fixed);
    int restLeft = rest;
    float sharesLeft = shares;
    // The bars that stretch along the row all take the row's depth.
    int rowDepth = 0;
    for (const CSize& sz : sizes)
      rowDepth = std::max(rowDepth, bHorz ? static_cast<int>(sz.cy) : static_cast<int>(sz.cx));
    int offset = 0;
    size_t k = 0;
    CControlBar* stretchedBefore = nullptr;
    for (CControlBar* b : row) {
      if (!b->IsVisible()) continue;
      // sizes holds visible bars only, so this loop must skip exactly the bars the first one
      // skipped.
      const CSize sz = sizes[k++];
      int len = bHorz ? static_cast<int>(sz.cx) : static_cast<int>(sz.cy);
      int depth = bHorz ? static_cast<int>(sz.cy) : static_cast<int>(sz.cx);
      const bool stretches = len >= 32767;
      if (stretches) {
        if (stretchedBefore && !m_bFloating) {
          const CRect gap = bHorz ? CRect(offset, pos, offset + kRowSplitBar, pos + rowDepth)
                                  : CRect(pos, offset, pos + rowDepth, offset + kRowSplitBar);
          m_splitBars.push_back(SplitBar{gap, stretchedBefore, b, bHorz});
          offset += kRowSplitBar;
        }
        const float share = std::max(0.01f, b->GetRowShare());
        // The last stretching bar takes all that is left, so rounding loses no pixel: a rest of
        // 100 over three equal shares gives 33, 33 and 34. The floor of 0.01 keeps the divisor
        // above zero.
        len = sharesLeft <= share ? restLeft : static_cast<int>(static_cast<float>(rest) * share / shares);
        len = std::min(len, restLeft);
        restLeft -= len;
        sharesLeft -= share;
        if (!m_bFloating) depth = rowDepth;
      }
      // A fixed bar in between resets this, so only directly adjacent stretching bars get a split
      // bar.
      stretchedBefore = stretches ? b : nullptr;
      // Fixed bars can exceed the row; what goes past the end is cut off, down to zero length.
      len = std::max(0, std::min(len, along - offset));
      if (bHorz)
        b->MoveWindow(offset, pos, len, depth, TRUE);
      else
        b->MoveWindow(pos, offset, depth, len, TRUE);
      offset += len;
    }
    pos += rowDepth;
  }
}

// Turns a pointer position in client coordinates into new row shares for the two bars beside the
// dragged split bar, then lays out again. An index that no longer fits the list is ignored.
void CDockBar::DragSplitBar(CPoint point) {
  if (m_nDragging < 0 || m_nDragging >= static_cast<int>(m_splitBars.size())) return;
  // A copy, because LayoutBars clears and refills the list.
  const SplitBar bar = m_splitBars[static_cast<size_t>(m_nDragging)];
  CRect a, b;
  bar.before->GetWindowRect(&a);
  bar.after->GetWindowRect(&b);
  ScreenToClient(&a);
  ScreenToClient(&b);
  const BOOL bHorz = bar.bHorz;
  const int start = bHorz ? a.left : a.top;
  const int both = bHorz ? a.Width() + b.Width() : a.Height() + b.Height();
  if (both <= 0) return;
  // Each keeps a little; the split bar's middle follows the pointer.
  const int least = std::min(24, both / 2);
  const int first = std::clamp((bHorz ? point.x : point.y) - kRowSplitBar / 2 - start, least, both - least);
  // The sum of the two shares stays the same, so other bars in the row keep their lengths. Shares
  // of 1 and 1 over 400 pixels, with the first bar at 100, become 0.5 and 1.5.
  const float shares = std::max(0.01f, bar.before->GetRowShare()) + std::max(0.01f, bar.after->GetRowShare());
  const float firstShare = shares * static_cast<float>(first) / static_cast<float>(both);
  bar.before->SetRowShare(firstShare);
  bar.after->SetRowShare(shares - firstShare);
  LayoutBars();
  // Paints at once, so the picture keeps up with the drag.
  UpdateWindow();
}

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts through short keep the sign: under capture the pointer can be left of or above the
  // client, which gives negative coordinates.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  switch (message) {
    case WM_SETCURSOR:
      // Reacts only over the dock bar's own client area; over a child window wParam names that
      // child. The split bars of one layout share an orientation, so any of them gives the right
      // cursor during a drag.
      if (HWND(static_cast<std::uint32_t>(wParam)) == m_hWnd && LOWORD(lParam) == HTCLIENT) {
        CPoint at;
        ::GetCursorPos(&at);
        ScreenToClient(&at);
        for (const SplitBar& bar : m_splitBars)
          if (m_nDragging >= 0 || bar.rect.PtInRect(at)) {
            ::SetCursor(::LoadCursorA(HINSTANCE(), bar.bHorz ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
          }
      }
      break;
    case WM_LBUTTONDOWN:
      for (size_t i = 0; i < m_splitBars.size(); ++i)
        if (m_splitBars[i].rect.PtInRect(point)) {
          m_nDragging = static_cast<int>(i);
          // Capture keeps the moves and the button release coming here when the pointer leaves the
          // narrow split bar.
          SetCapture();
          return 0;
        }
      break;
    case WM_MOUSEMOVE:
      if (m_nDragging >= 0 && GetCapture() == this) {
        DragSplitBar(point);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_nDragging >= 0) {
        DragSplitBar(point);
        // Cleared before the release, because ReleaseCapture itself sends WM_CAPTURECHANGED.
        m_nDragging = -1;
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the drag; the shares set so far stay.
      m_nDragging = -1;
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// CMiniDockFrameWnd

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

// Makes the frame and then the dock bar that fills it; if the dock bar fails, the frame is
// destroyed too. The frame's starting size is only a placeholder until it is sized.
BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  AfxEnsureWndClasses();
  // A small frame with a caption (its close box hides the bars) and a
  // sizing border.
  if (!CreateEx(WS_EX_TOOLWINDOW, AFX_WNDFRAMEORVIEW_CLASS, "", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0,
                0, 100, 50, pParent ? pParent->GetSafeHwnd() : HWND(), HMENU(), nullptr))
    return FALSE;
  m_wndDockBar.m_dwStyle = (dwBarStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  if (!m_wndDockBar.CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), this,
                                 AFX_IDW_DOCKBAR_FLOAT)) {
    DestroyWindow();
    return FALSE;
  }
  // The bars belong to the parent frame, not to this small one, and OnClose lays that frame out
  // again through this pointer.
  if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    m_wndDockBar.m_pDockSite = static_cast<CFrameWnd*>(pParent);
  return TRUE;
}

// Null unless there is exactly one row with one bar. A hidden bar counts as well.
CControlBar* CMiniDockFrameWnd::GetSingleBar() const {
  if (m_wndDockBar.m_rows.size() != 1 || m_wndDockBar.m_rows[0].size() != 1) return nullptr;
  return m_wndDockBar.m_rows[0][0];
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  ++m_nRecalcLayoutCount;
  if (!m_wndDockBar.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The dock bar needs its new size before LayoutBars, which works from its client rectangle.
  m_wndDockBar.MoveWindow(&client, FALSE);
  m_wndDockBar.LayoutBars();
  // One bar fills the frame.
  if (CControlBar* bar = GetSingleBar(); bar && bar->m_hWnd && bar->IsVisible())
    bar->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
}

// GetFloatingSize later returns this client size. Minimized or empty sizes are not remembered, and
// neither is the size of a frame holding several bars.
void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // A frame the person sized gives its bar that size for the next float.
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
    if (CControlBar* bar = GetSingleBar()) bar->SetFloatingSize(CSize(cx, cy));
}

// The base handler is not called, so the frame and its bars keep their windows and can be shown
// again.
void CMiniDockFrameWnd::OnClose() {
  // Closing a floating frame hides its bars.
  for (const auto& row : m_wndDockBar.m_rows)
    for (CControlBar* b : row) b->ShowWindow(SW_HIDE);
  ShowWindow(SW_HIDE);
  // The dock site recomputes its layout now that the bars are hidden.
  if (m_wndDockBar.m_pDockSite) m_wndDockBar.m_pDockSite->RecalcLayout();
}

// A press on the caption starts a docking drag and a double click toggles docking, but only for a
// single bar that may dock somewhere. Other frames keep the system's caption handling.
LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_NCLBUTTONDOWN || message == WM_NCLBUTTONDBLCLK) && wParam == HTCAPTION) {
    CControlBar* bar = GetSingleBar();
    if (bar && bar->m_pDockContext && (bar->m_dwDockStyle & CBRS_ALIGN_ANY)) {
      // Non-client mouse messages carry screen coordinates, so StartDrag gets a screen point.
      const CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (message == WM_NCLBUTTONDOWN) {
        ::SetActiveWindow(m_hWnd);
        bar->m_pDockContext->StartDrag(at);
      } else {
        bar->m_pDockContext->ToggleDocking();
      }
      // Returning here keeps the default procedure from starting its own move of the window.
      return 0;
    }
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

// With raster drawing on, the bar paints itself through DoPaint. Messages from its controls go to
// the bar's own handlers first and, if none takes them, to the owner, whose answer is returned to
// the control.
LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      if (zgdi::RasterEnabled()) {
        PAINTSTRUCT ps;
        // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        DoPaint(CDC::FromHandle(dc));
        ::EndPaint(m_hWnd, &ps);
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
      LRESULT result = 0;
      if (OnWndMsg(message, wParam, lParam, &result)) return result;
      CWnd* owner = GetOwner();
      // The check against this stops a bar that is its own owner from sending itself the message
      // forever.
      if (owner && owner != this && owner->GetSafeHwnd()) return owner->SendMessage(message, wParam, lParam);
      return result;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
