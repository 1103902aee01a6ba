// CTimeTracker: one time cursor of the state transition chart, a
// rectangle tracker with a purple outline and a handle picture above and
// below the cursor line; the first and second cursor differ only in their
// pictures.
#pragma once

#include <functional>

#include "mfc/gdi.h"
#include "mfc/tracker.h"

namespace recordlens {

class CTimeTracker : public CRectTracker {
 public:
  // Draws a handle picture (10 x 10) with its top left at (x, y).
  using PictureDrawer = std::function<void(CDC* dc, CBitmap& picture, int x, int y)>;

  CTimeTracker();
  ~CTimeTracker() override;
  CTimeTracker(const CTimeTracker&) = delete;
  CTimeTracker& operator=(const CTimeTracker&) = delete;

  void DrawCursor(CDC* dc, bool outline, const PictureDrawer& drawPicture);
  // The horizontal sizing cursor over the tracker, else the arrow;
  // answers whether the point is on the tracker.
  bool SetTrackerCursor(CWnd* window, UINT hitTest);

  int transition = 0;
  bool firstCursor = false;
  CBitmap firstTop, firstBottom, secondTop, secondBottom;

 protected:
  HCURSOR MiddleCursor() const override;
};

}  // namespace recordlens
