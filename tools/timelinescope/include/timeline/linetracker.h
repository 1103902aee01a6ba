// A handle for a vertical line: a tracker 3 pixels wide around the line's
// x that answers over the whole client height and shows the horizontal
// sizing cursor.
#pragma once

#include "mfc/tracker.h"

namespace timeline {

class CLineTracker : public CRectTracker {
 public:
  CLineTracker();
  // Puts the line at client x, the handle covering height pixels.
  void SetLineX(int x, int height);
  int GetLineX() const { return m_rect.left + m_rect.Width() / 2; }
  // Hit test over the whole client height of wnd.
  int HitTestIn(CWnd* wnd, CPoint point);
  void AdjustRect(int nHandle, LPRECT lpRect) override;

 protected:
  HCURSOR MiddleCursor() const override;
};

}  // namespace timeline
