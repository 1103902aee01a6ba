// CRectTracker, as far as a window's movable splitter needs it: the hit
// test of the rectangle's middle, moving the rectangle with the mouse
// (captured until the left button is released, kept inside the client
// area of the clip window) and the cursor over it.  No handles, no
// resizing, no drawn border.
#pragma once

#include "mfc/geometry.h"
#include "mfc/wnd.h"

class CDC;

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32
  };
  enum TrackerHit { hitNothing = -1, hitMiddle = 8 };

  CRectTracker() = default;
  CRectTracker(LPCRECT rect, UINT style) : m_rect(*rect), m_nStyle(style) {}
  virtual ~CRectTracker() = default;

  // hitMiddle inside m_rect (client coordinates), hitNothing elsewhere.
  int HitTest(CPoint point) const;
  // TRUE when the cursor lies over the rectangle and was set.
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Moves m_rect with the mouse from point until the left button goes up
  // (TRUE when it moved) or Escape, the right button or a lost capture
  // cancels (FALSE, m_rect as before).  Clipped to pWndClipTo's client
  // area (pWnd's without one).
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);

  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);

  CRect m_rect;
  UINT m_nStyle = 0;

 protected:
  // The cursor over the middle (the four-way arrow).
  virtual HCURSOR MiddleCursor() const;
};
