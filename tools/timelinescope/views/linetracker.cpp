/*
 * Tracks a vertical line that can be dragged sideways, held as a three-pixel-wide rectangle whose
 * height follows the window's client area.
 */
#include "timeline/linetracker.h"

#include "ui/messages.h"

namespace timeline {

CLineTracker::CLineTracker() { m_rect.SetRect(-1, 0, 2, 0); }

// The right edge is exclusive: x = 10 gives 9 to 12, covering pixels 9, 10 and 11.
void CLineTracker::SetLineX(int x, int height) { m_rect.SetRect(x - 1, 0, x + 2, height); }

int CLineTracker::HitTestIn(CWnd* wnd, CPoint point) {
  if (wnd && wnd->m_hWnd) {
    CRect client;
    wnd->GetClientRect(&client);
    m_rect.top = client.top;
    m_rect.bottom = client.bottom;
  }
  return HitTest(point);
}

void CLineTracker::AdjustRect(int, LPRECT lpRect) {
  // Only the line's x follows the mouse.
  lpRect->top = m_rect.top;
  lpRect->bottom = m_rect.bottom;
}

HCURSOR CLineTracker::MiddleCursor() const { return ::LoadCursorA(HINSTANCE(), IDC_SIZEWE); }

}  // namespace timeline
