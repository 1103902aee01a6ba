// The chart's time cursor.
#include "rltracker.h"

#include <utility>

#include "mfc/app.h"

namespace recordlens {

CTimeTracker::CTimeTracker() {
  m_nStyle = solidLine;
  firstTop.LoadBitmap(MAKEINTRESOURCEA(195));
  firstBottom.LoadBitmap(MAKEINTRESOURCEA(194));
  secondTop.LoadBitmap(MAKEINTRESOURCEA(192));
  secondBottom.LoadBitmap(MAKEINTRESOURCEA(193));
}

CTimeTracker::~CTimeTracker() {
  firstTop.DeleteObject();
  firstBottom.DeleteObject();
  secondTop.DeleteObject();
  secondBottom.DeleteObject();
}

void CTimeTracker::DrawCursor(CDC* dc, bool outline, const PictureDrawer& drawPicture) {
  // The rectangle is drawn in device pixels, so the chart's mapping and origins are set aside here
  // and brought back by RestoreDC.
  const int saved = dc->SaveDC();
  dc->SetMapMode(MM_TEXT);
  dc->SetViewportOrg(0, 0);
  dc->SetWindowOrg(0, 0);
  CRect r = m_rect;
  // The sides are put in order first, because inflating a reversed rectangle would shrink it.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  if (m_nStyle & (solidLine | dottedLine)) {
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    r.InflateRect(1, 1);
    if (outline) {
      CPen purple(PS_SOLID, 1, RGB(128, 0, 128));
      CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
      dc->SelectObject(&purple);
      dc->Rectangle(r.left, r.top, r.right, r.bottom);
      // The purple pen must be out of the device context before it is deleted, so the stock pen is
      // selected again.
      dc->SelectStockObject(BLACK_PEN);
      if (oldBrush) dc->SelectObject(oldBrush);
      purple.DeleteObject();
    }
    dc->SetROP2(oldRop);
    if (drawPicture) {
      // For a cursor of no width at x = 100, inflating gives a left side of 99, so the 10-pixel
      // pictures cover 95 to 104.
      drawPicture(dc, firstCursor ? firstTop : secondTop, r.left - 4, r.top - 8);
      drawPicture(dc, firstCursor ? firstBottom : secondBottom, r.left - 4, r.bottom - 2);
    }
    if (oldPen) dc->SelectObject(oldPen);
  }
  dc->RestoreDC(saved);
}

bool CTimeTracker::SetTrackerCursor(CWnd* window, UINT hitTest) {
  // The base class picks the pointer and asks MiddleCursor for the one used inside the rectangle.
  if (SetCursor(window, hitTest)) return true;
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  return false;
}

HCURSOR CTimeTracker::MiddleCursor() const { return ::LoadCursorA(nullptr, IDC_SIZEWE); }

}  // namespace recordlens
