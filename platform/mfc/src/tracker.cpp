#include "mfc/tracker.h"

#include "ui/input.h"
#include "ui/messages.h"
#include "ui/queue.h"

int CRectTracker::HitTest(CPoint point) const {
  CRect r = m_rect;
  r.NormalizeRect();
  return r.PtInRect(point) ? hitMiddle : hitNothing;
}

HCURSOR CRectTracker::MiddleCursor() const { return ::LoadCursorA(HINSTANCE(), IDC_SIZEALL); }

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
  if (!pWnd || nHitTest != HTCLIENT) return FALSE;
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(pWnd->m_hWnd, &p);
  if (HitTest(CPoint(p.x, p.y)) != hitMiddle) return FALSE;
  ::SetCursor(MiddleCursor());
  return TRUE;
}

void CRectTracker::AdjustRect(int, LPRECT) {}
void CRectTracker::OnChangedRect(const CRect&) {}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL, CWnd* pWndClipTo) {
  if (!pWnd || !pWnd->m_hWnd) return FALSE;
  const CRect original = m_rect;
  CRect clip;
  ::GetClientRect((pWndClipTo ? pWndClipTo : pWnd)->m_hWnd, &clip);
  ::SetCapture(pWnd->m_hWnd);
  BOOL moved = FALSE, done = FALSE;
  MSG msg{};
  while (!done) {
    if (::GetCapture() != pWnd->m_hWnd) break;
    const BOOL got = ::GetMessageA(&msg, HWND(), 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        const CPoint at(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
        CRect r = original;
        r.OffsetRect(at.x - point.x, at.y - point.y);
        if (r.left < clip.left) r.OffsetRect(clip.left - r.left, 0);
        if (r.right > clip.right) r.OffsetRect(clip.right - r.right, 0);
        if (r.top < clip.top) r.OffsetRect(0, clip.top - r.top);
        if (r.bottom > clip.bottom) r.OffsetRect(0, clip.bottom - r.bottom);
        AdjustRect(hitMiddle, &r);
        const CRect before = m_rect;
        m_rect = r;
        if (m_rect != before) OnChangedRect(before);
        if (msg.message == WM_LBUTTONUP) {
          moved = m_rect != original;
          done = TRUE;
        }
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) done = TRUE;
        break;
      case WM_RBUTTONDOWN:
        done = TRUE;
        break;
      default:
        ::DispatchMessageA(&msg);
        break;
    }
  }
  if (!moved) m_rect = original;
  if (::GetCapture() == pWnd->m_hWnd) ::ReleaseCapture();
  return moved;
}
