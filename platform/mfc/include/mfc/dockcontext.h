// CDockContext: how a person moves a docking bar.  A drag from the bar's
// gripper (or the caption of its floating frame) shows where the bar would
// go: over a side of the frame the bar may dock at, docked there (beside
// the bar under the pointer, or in a new row next to the frame's middle);
// anywhere else, or with Ctrl held, floating in a small frame of its own.
// A double click toggles between the last docked place and the last
// floating one.  The places and the repair of a damaged saved place are
// shared by the frame's bar state and the workspace layout.
#pragma once

#include "mfc/wnd.h"

class CControlBar;
class CDockBar;
class CFrameWnd;

namespace zmfc {

// Where a bar is or would go.  dockBarID 0: nowhere yet.
struct BarPlace {
  UINT dockBarID = 0;   // AFX_IDW_DOCKBAR_TOP .. BOTTOM, or AFX_IDW_DOCKBAR_FLOAT
  int row = -1;         // docked: the row of the dock bar (-1: a new innermost one)
  int col = -1;         // the position in that row (-1: the end)
  BOOL newRow = FALSE;  // docked: a new row at index row (innermost when row is -1)
  CRect floatRect;      // floating: the small frame on the screen
};

// The row index of a dock bar that lies next to the frame's middle: the
// last for the top and left sides, the first for the bottom and right ones
// (rows run from the dock bar's top or left edge).
BOOL InnerRowIsFirst(UINT nDockBarID);

// A depth (height on the top and bottom sides, width on the left and right
// ones) that a saved state gave, made usable in the frame: one that is not
// positive, or a missing one, becomes the fallback; it is kept between a
// least usable depth and three quarters of the frame's client area.
int UsableDepth(CFrameWnd* pFrame, UINT nDockBarID, int nDepth, int nFallback);
// The least depth a restored bar gets (room for a caption and a few lines).
constexpr int kLeastUsableDepth = 60;
// A floating frame's saved rectangle made usable: an empty one takes the
// fallback size at its place; it is sized down to the work area and moved
// to lie inside it.
CRect UsableFloatRect(const CRect& rect, CSize fallback);
// The outer size of the floating frame around the bar's floating size.
CSize FloatFrameSize(CControlBar* pBar);

}  // namespace zmfc

class CDockContext {
 public:
  explicit CDockContext(CControlBar* pBar);
  virtual ~CDockContext();

  // The drag from a press at the screen point: follows the pointer with a
  // frame of where the bar would go until the button is let go, then puts
  // it there.  Escape, a right click or a lost capture leave it in place.
  // Only while a person works the mouse; a press let go where it was made
  // changes nothing.
  virtual void StartDrag(CPoint ptScreen);
  // Floating: docks at the place it last had (its own side when it never
  // docked); docked: floats where it floated last (near its place when it
  // never did).
  virtual void ToggleDocking();

  // Where the bar would go with the pointer at a screen point, the bar held
  // at grab (the pointer's offset from the bar's top-left corner);
  // bNoDock keeps it floating.  The rectangle is the frame drawn for it.
  zmfc::BarPlace PlaceAt(CPoint ptScreen, CPoint grab, BOOL bNoDock, CRect* pFeedback) const;
  // Puts the bar at the place.
  void Apply(const zmfc::BarPlace& place);
  // Remembers where the bar is now (as the place to come back to): called
  // by the frame before it docks or floats the bar elsewhere.
  void RememberPlace();

  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite = nullptr;
  zmfc::BarPlace m_mruDock;   // the last docked place
  zmfc::BarPlace m_mruFloat;  // the last floating place
  // The pointer must travel this far before a press becomes a drag.
  static constexpr int kDragStart = 4;
  // How far a side reaches into the frame's middle for a bar dragged to it.
  static constexpr int kDockZone = 24;

 protected:
  CFrameWnd* Site() const;
};
