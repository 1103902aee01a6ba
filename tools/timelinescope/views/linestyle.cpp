/*
 * Draws a line from the device context's current position to a given point in one of seven styles:
 * invisible, thin, bar, two waves, dotted and arrow. A drawn line leaves the position at its end,
 * so calls can be chained. Bars, waves and arrow heads need a horizontal or vertical line.
 */
#include "timeline/linestyle.h"

#include <cstdlib>

namespace timeline {

namespace {

// Steps two pixels along the line and one across it. Going right, y runs -1, 0, +1, 0 around the
// line and repeats every 8 pixels. A slanted line is drawn straight.
void Wave(CDC* pDC, int x0, int y0, int x, int y) {
  static const int P[4] = {1, -1, -1, 1};
  int cx = x0, cy = y0;
  if (y0 == y) {
    int s = x0 > x ? -2 : 2;
    for (int k = 0; cx != x; ++k) {
      // The last step is cut to land exactly on x, which ends the loop. A length of 5 gives steps
      // 2, 2, 1, and the final 1 adds no sideways offset because 1 / 2 is 0.
      if (std::abs(s) > std::abs(x - cx)) s = x - cx;
      cx += s;
      cy -= (s / 2) * P[k % 4];
      pDC->LineTo(cx, cy);
    }
  } else if (x0 == x) {
    int s = y0 > y ? -2 : 2;
    for (int k = 0; cy != y; ++k) {
      if (std::abs(s) > std::abs(y - cy)) s = y - cy;
      cy += s;
      cx -= (s / 2) * P[k % 4];
      pDC->LineTo(cx, cy);
    }
  } else {
    pDC->LineTo(x, y);
  }
  pDC->MoveTo(x, y);
}

}  // namespace

void DrawStyledLine(const LineStyle& style, CDC* pDC, int x, int y) {
  // An unknown style leaves the position where it was, unlike style 0, which moves it.
  if (!pDC || style.style < 0 || style.style > 6) return;
  const CPoint from = pDC->GetCurrentPosition();
  const int x0 = from.x, y0 = from.y;
  if (x0 == x && y0 == y) return;
  switch (style.style) {
    case 0:
      pDC->MoveTo(x, y);
      return;
    case 2: {
      // FillSolidRect changes the background colour, so it is put back afterwards.
      const COLORREF bk = pDC->GetBkColor();
      CRect bar;
      if (y0 == y)
        bar.SetRect(x0, y - 1, x, y + 2);
      else if (x0 == x)
        bar.SetRect(x - 1, y0, x + 2, y);
      if (!bar.IsRectNull()) {
        // A line drawn leftwards or upwards gives a rectangle with swapped sides.
        bar.NormalizeRect();
        pDC->FillSolidRect(&bar, style.color);
      }
      pDC->SetBkColor(bk);
      pDC->MoveTo(x, y);
      return;
    }
    default:
      break;
  }
  CPen pen;
  switch (style.style) {
    case 4:
      pen.CreatePen(PS_SOLID, 3, style.color);
      break;
    case 5:
      pen.CreatePen(PS_DOT, 0, style.color);
      break;
    default:
      pen.CreatePen(PS_SOLID, 1, style.color);
      break;
  }
  CPen* old = pDC->SelectObject(&pen);
  if (style.style == 3 || style.style == 4) {
    Wave(pDC, x0, y0, x, y);
  } else {
    pDC->LineTo(x, y);
    if (style.style == 6) {
      if (y0 == y) {
        // The head opens against the direction of travel: a line going right to (100, 20) gets
        // strokes from (92, 16) and (92, 24) to its tip.
        const int d = x0 <= x ? -8 : 8;
        pDC->MoveTo(x + d, y - 4);
        pDC->LineTo(x, y);
        pDC->MoveTo(x + d, y + 4);
        pDC->LineTo(x, y);
      } else if (x0 == x) {
        const int d = y0 <= y ? -8 : 8;
        pDC->MoveTo(x - 4, y + d);
        pDC->LineTo(x, y);
        pDC->MoveTo(x + 4, y + d);
        pDC->LineTo(x, y);
      }
    }
  }
  // The pen is deselected before it goes out of scope and is deleted.
  pDC->SelectObject(old);
  pDC->MoveTo(x, y);
}

}  // namespace timeline
