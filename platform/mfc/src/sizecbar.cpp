// CSizingControlBar: three remembered sizes and the dragged inner edge.

#include "mfc/sizecbar.h"

#include <algorithm>

#include "gdi/gdi.h"
#include "mfc/frame.h"
#include "mfc/resids.h"
#include "ui/input.h"

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CSizingControlBar::CSizingControlBar() : m_szHorz(200, 200), m_szVert(200, 200), m_szFloat(200, 200), m_szMin(32, 32) {}

CSizingControlBar::~CSizingControlBar() = default;

BOOL CSizingControlBar::Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL /*bHasGripper*/,
                               UINT nID, DWORD dwStyle) {
  if (!pParentWnd) return FALSE;
  m_szHorz = m_szVert = m_szFloat = CSize(std::max(sizeDefault.cx, m_szMin.cx), std::max(sizeDefault.cy, m_szMin.cy));
  m_dwStyle = dwStyle & CBRS_ALL;
  m_sizeDefault = m_szHorz;
  const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPCHILDREN;
  return CWnd::Create(nullptr, lpszWindowName, windowStyle, CRect(0, 0, m_szHorz.cx, m_szHorz.cy), pParentWnd, nID);
}

BOOL CSizingControlBar::Create(LPCSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  return Create(lpszWindowName, pParentWnd, CSize(200, 200), TRUE, nID, dwStyle);
}

BOOL CSizingControlBar::IsHorzDocked() const {
  const UINT id = GetDockBarID();
  return !IsFloating() && (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM);
}

BOOL CSizingControlBar::IsVertDocked() const {
  const UINT id = GetDockBarID();
  return !IsFloating() && (id == AFX_IDW_DOCKBAR_LEFT || id == AFX_IDW_DOCKBAR_RIGHT);
}

UINT CSizingControlBar::GetInnerEdge() const {
  if (IsFloating()) return HTNOWHERE;
  switch (GetDockBarID()) {
    case AFX_IDW_DOCKBAR_TOP:
      return HTBOTTOM;
    case AFX_IDW_DOCKBAR_BOTTOM:
      return HTTOP;
    case AFX_IDW_DOCKBAR_LEFT:
      return HTRIGHT;
    case AFX_IDW_DOCKBAR_RIGHT:
      return HTLEFT;
    default:
      return HTNOWHERE;
  }
}

CRect CSizingControlBar::GetEdgeRect() const {
  CRect client;
  if (!m_hWnd) return CRect(0, 0, 0, 0);
  GetClientRect(&client);
  return zmfc::CutInnerEdge(&client, GetInnerEdge(), m_cxEdge);
}

CRect CSizingControlBar::GetInsideRect() const {
  CRect client;
  if (!m_hWnd) return CRect(0, 0, 0, 0);
  GetClientRect(&client);
  zmfc::CutInnerEdge(&client, GetInnerEdge(), m_cxEdge);
  return client;
}

CSize CSizingControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  // Docked, the bar runs the whole length of its side.
  if (IsFloating()) return m_szFloat;
  if (bHorz) return CSize(32767, m_szHorz.cy);
  return CSize(m_szVert.cx, 32767);
}

CSize CSizingControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  if (nLength > 0) {
    if (nMode & LM_LENGTHY)
      m_szFloat.cy = std::max(static_cast<LONG>(nLength), m_szMin.cy);
    else
      m_szFloat.cx = std::max(static_cast<LONG>(nLength), m_szMin.cx);
  }
  return m_szFloat;
}

void CSizingControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  const CRect edge = GetEdgeRect();
  if (edge.IsRectEmpty() || !edge.PtInRect(point)) {
    CControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  m_bTracking = TRUE;
  m_ptStart = m_ptTrack = point;
  m_nTrackDelta = 0;
  ::SetCapture(m_hWnd);
  DrawTrackLine();
}

void CSizingControlBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CControlBar::OnMouseMove(nFlags, point);
    return;
  }
  DrawTrackLine();
  m_ptTrack = point;
  const UINT edge = GetInnerEdge();
  const BOOL horz = edge == HTTOP || edge == HTBOTTOM;
  int delta = horz ? point.y - m_ptStart.y : point.x - m_ptStart.x;
  // Moving the top or left edge outwards grows the bar.
  if (edge == HTTOP || edge == HTLEFT) delta = -delta;
  const CSize& size = horz ? m_szHorz : m_szVert;
  const int now = horz ? size.cy : size.cx;
  const int least = horz ? m_szMin.cy : m_szMin.cx;
  m_nTrackDelta = std::max(delta, least - now);
  DrawTrackLine();
}

void CSizingControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  OnMouseMove(nFlags, point);
  EndTracking(TRUE);
}

void CSizingControlBar::OnCaptureChanged(CWnd*) {
  if (m_bTracking) EndTracking(FALSE);
}

BOOL CSizingControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(m_hWnd, &p);
  if (GetEdgeRect().PtInRect(CPoint(p.x, p.y))) {
    const UINT edge = GetInnerEdge();
    ::SetCursor(::LoadCursorA(HINSTANCE(), edge == HTTOP || edge == HTBOTTOM ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

void CSizingControlBar::DrawTrackLine() {
  CFrameWnd* frame = m_pDockSite;
  if (!frame || !frame->m_hWnd) return;
  const UINT edge = GetInnerEdge();
  CRect line = GetEdgeRect();
  if (edge == HTTOP || edge == HTLEFT)
    line.OffsetRect(edge == HTLEFT ? -m_nTrackDelta : 0, edge == HTTOP ? -m_nTrackDelta : 0);
  else
    line.OffsetRect(edge == HTRIGHT ? m_nTrackDelta : 0, edge == HTBOTTOM ? m_nTrackDelta : 0);
  ClientToScreen(&line);
  frame->ScreenToClient(&line);
  HDC dc = ::GetDC(frame->m_hWnd);
  if (!dc) return;
  ::PatBlt(dc, line.left, line.top, line.Width(), line.Height(), DSTINVERT);
  ::ReleaseDC(frame->m_hWnd, dc);
}

void CSizingControlBar::EndTracking(BOOL bApply) {
  DrawTrackLine();
  m_bTracking = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (!bApply || m_nTrackDelta == 0) return;
  const UINT edge = GetInnerEdge();
  if (edge == HTTOP || edge == HTBOTTOM)
    m_szHorz.cy = std::max(m_szHorz.cy + m_nTrackDelta, m_szMin.cy);
  else
    m_szVert.cx = std::max(m_szVert.cx + m_nTrackDelta, m_szMin.cx);
  m_nTrackDelta = 0;
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}
